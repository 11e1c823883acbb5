#pragma once
// Every layout of the race file's category record and best-time record a
// release of the program has written, each kept as its own table under the
// tag of the race file version that first wrote it, frozen, oldest first;
// the last is the current record's (describeCategoryRec,
// describeBestTimesRec, race_records.h), field for field. Beside the tables
// stands one upgrade step for each two neighbouring layouts of a record,
// copying, making and dropping fields as layout_steps.h sets out, and the
// table of which layouts the files of each released race file version hold
// (kRecordsOfRaceVersion). A category or best-time record of an older layout
// is taken through every step after its own.
//
// The compiler checks: a field added to or moved in a current record does
// not build until its layout is added at the end of its list and the step
// to it names every field it does not copy; a race file version added to
// kReleasedRaceLayouts does not build until it names the layouts of its
// records, and the current version names the last ones. A released table is
// never edited: race files of it exist on the race sites' disks (the
// racefiles tests hold a digest of each).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "racefiles/layout_steps.h"
#include "racefiles/race_layouts.h"
#include "racefiles/race_records.h"

namespace vexal::racerecords {

using layout::LaidOutRecord;
using layout::ReleasedLayout;
using layout::Spot;
using layout::Spots;

// ---- The released layouts. Frozen: never edited, only added to. ----
namespace released {

// n pairs of a time and a bib ("BestTime"(k), "BestBib"(k), k from 1) from at.
template <class D>
constexpr void timeList(D& d, const char* time, const char* bib, int at, int n) {
    for (int k = 1; k <= n; ++k) {
        d.dbl(FieldName(time, k), at + 10 * (k - 1));
        d.int16(FieldName(bib, k), at + 8 + 10 * (k - 1));
    }
}

// The racer count, the bib pad and a bib list of `bibList` characters, as
// every release laid them out from byte 0.
template <class D>
constexpr void categoryStart(D& d, int bibList) {
    d.int16("CatRacers", 0);
    d.int16("CatBibPad", 2);
    d.text("CatBibList", 4, bibList);
}

// The four settings of run 2 and of pairs from at.
template <class D>
constexpr void run2Settings(D& d, int at) {
    d.int16("Run2Invert", at);
    d.int16("Run2Reverse", at + 2);
    d.int16("Run2ByFinish", at + 4);
    d.int16("PairRacers", at + 6);
}

// "V003": 768-byte records; a bib list of 750.
template <class D>
constexpr void categoryV003(D& d) {
    categoryStart(d, 750);
    run2Settings(d, 754);
}

// "V004": 1280-byte records; a bib list of 1264.
template <class D>
constexpr void categoryV004(D& d) {
    categoryStart(d, 1264);
    run2Settings(d, 1268);
}

// "V005": the penalty of the category and whether run 2 takes those who did
// not finish run 1, the bib list cut to 1254.
template <class D>
constexpr void categoryV005(D& d) {
    categoryStart(d, 1254);
    d.dbl("CatPenaltyTime", 1258);
    d.int16("CatPenaltyRuns", 1266);
    run2Settings(d, 1268);
    d.int16("Run2IncludeDnx", 1276);
}

// The next start position, then the best times and the top-ranked times,
// `pairs` of each, the second list from topAt.
template <class D>
constexpr void bestTimesLists(D& d, int pairs, int topAt) {
    d.int16("NextStartPos", 0);
    timeList(d, "BestTime", "BestBib", 2, pairs);
    timeList(d, "TopTime", "TopBib", topAt, pairs);
}

// The fifteen spare texts of six from at, the text of the best times, the
// codex of `codex` characters and the forerunners' mark.
template <class D>
constexpr void bestTimesTexts(D& d, int at, int codex) {
    d.text("SpareTexts", at, 90);
    d.text("BestTimesText", at + 90, 12);
    d.text("CatCodex", at + 102, codex);
    d.text("CatForerunner", at + 102 + codex, 1);
}

// "V003": 768-byte records; ten pairs to a list.
template <class D>
constexpr void bestTimesV003(D& d) {
    bestTimesLists(d, 10, 102);
    bestTimesTexts(d, 202, 8);
}

// "V004": 1280-byte records; fifteen pairs to a list.
template <class D>
constexpr void bestTimesV004(D& d) {
    bestTimesLists(d, 15, 152);
    bestTimesTexts(d, 302, 8);
}

// "V005": a codex of 10.
template <class D>
constexpr void bestTimesV005(D& d) {
    bestTimesLists(d, 15, 152);
    bestTimesTexts(d, 302, 10);
}

}  // namespace released

// A released layout of a record: the tag of the race file version that
// first wrote it, its fields and its record's size (records carry no tag
// of their own).
template <class Describe>
constexpr ReleasedLayout recordLayout(std::string_view tag, int size, Describe describe) {
    ReleasedLayout l;
    l.tag = tag;
    describe(l.spots);
    l.size = size;
    return l;
}

// Oldest first. A new layout is added at the end.
inline constexpr std::array kReleasedCategoryLayouts = {
    recordLayout("V003", 768, [](Spots& d) { released::categoryV003(d); }),
    recordLayout("V004", 1280, [](Spots& d) { released::categoryV004(d); }),
    recordLayout("V005", 1280, [](Spots& d) { released::categoryV005(d); }),
};
inline constexpr std::array kReleasedBestTimesLayouts = {
    recordLayout("V003", 768, [](Spots& d) { released::bestTimesV003(d); }),
    recordLayout("V004", 1280, [](Spots& d) { released::bestTimesV004(d); }),
    recordLayout("V005", 1280, [](Spots& d) { released::bestTimesV005(d); }),
};

// The layouts of the category and best-time records the files of a race
// file version hold, each by its tag; "" where no layout of them is known:
// such a file's categories start blank.
struct RecordsOfVersion {
    std::string_view categories;
    std::string_view bestTimes;
};
// In the order of kReleasedRaceLayouts. A new race file version is added at
// the end with the layouts its program writes.
inline constexpr std::array kRecordsOfRaceVersion = {
    RecordsOfVersion{"", ""},          // no tag
    RecordsOfVersion{"", ""},          // "V001"
    RecordsOfVersion{"", ""},          // "V002"
    RecordsOfVersion{"V003", "V003"},  // "V003"
    RecordsOfVersion{"V004", "V004"},  // "V004"
    RecordsOfVersion{"V005", "V005"},  // "V005"
    RecordsOfVersion{"V005", "V005"},  // "V006"
    RecordsOfVersion{"V005", "V005"},  // "V007"
    RecordsOfVersion{"V004", "V005"},  // "V008": its program wrote categories as "V004" did
    RecordsOfVersion{"V005", "V005"},  // "V009"
    RecordsOfVersion{"V005", "V005"},  // "V010"
};

// The place of the layout of that tag in a list; -1 when none.
template <class Layouts>
constexpr int placeOf(const Layouts& layouts, std::string_view tag) {
    for (std::size_t i = 0; i < layouts.size(); ++i)
        if (layouts[i].tag == tag) return static_cast<int>(i);
    return -1;
}

// The fields of a current record as its layout names them, and those of a
// released layout the record reads: all but the spare texts, which it keeps
// as bytes.
template <class Describe>
constexpr Spots spotsOf(Describe describe) {
    Spots s;
    describe(s);
    return s;
}
constexpr Spots fieldsTheRecordReads(const Spots& all) {
    Spots s;
    for (std::size_t i = 0; i < all.count(); ++i) {
        const Spot& f = all[i];
        if (f.group.empty() && f.name == "SpareTexts") continue;
        if (f.kind == FieldKind::Double) s.dbl(FieldName(f.name.data(), f.nameIndex), f.offset);
        if (f.kind == FieldKind::Int16) s.int16(FieldName(f.name.data(), f.nameIndex), f.offset);
        if (f.kind == FieldKind::Text) s.text(FieldName(f.name.data(), f.nameIndex), f.offset, f.width);
    }
    return s;
}

// Each released layout's fields stand in order within its record; its tag
// is the tag of the first race file version whose files hold it, and those
// files' records are of its size.
template <class Layouts, class Which>
constexpr bool recordLayoutsHold(const Layouts& layouts, Which which) {
    if (kRecordsOfRaceVersion.size() != kReleasedRaceLayouts.size()) return true;  // the check above says so
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        const ReleasedLayout& l = layouts[i];
        if (!l.spots.inOrderWithin(l.size) || placeOf(layouts, l.tag) != static_cast<int>(i)) return false;
        int first = -1;
        for (std::size_t v = 0; v < kRecordsOfRaceVersion.size() && first < 0; ++v)
            if (which(kRecordsOfRaceVersion[v]) == l.tag) first = static_cast<int>(v);
        if (first < 0 || kReleasedRaceLayouts[static_cast<std::size_t>(first)].tag != l.tag) return false;
    }
    for (std::size_t v = 0; v < kRecordsOfRaceVersion.size(); ++v) {
        const std::string_view tag = which(kRecordsOfRaceVersion[v]);
        const int at = placeOf(layouts, tag);
        if (tag.empty() ? v >= static_cast<std::size_t>(placeOf(kReleasedRaceLayouts, layouts[0].tag))
                        : at < 0 || layouts[static_cast<std::size_t>(at)].size != kReleasedRaceLayouts[v].recordSize)
            return false;
    }
    return which(kRecordsOfRaceVersion[kCurrentRaceLayout]) == layouts.back().tag;
}
constexpr std::string_view categoriesOf(const RecordsOfVersion& r) {
    return r.categories;
}
constexpr std::string_view bestTimesOf(const RecordsOfVersion& r) {
    return r.bestTimes;
}

static_assert(kRecordsOfRaceVersion.size() == kReleasedRaceLayouts.size(),
              "A released race file version does not name the layouts of its category and best-time records: add "
              "them for it at the end of kRecordsOfRaceVersion (race_record_layouts.h)");
static_assert(recordLayoutsHold(kReleasedCategoryLayouts, categoriesOf) &&
                  recordLayoutsHold(kReleasedBestTimesLayouts, bestTimesOf),
              "The released category and best-time layouts stand in order, each under the tag of the first race "
              "file version that holds it, and every race file version from the first that held one names the "
              "layouts of its records, of its records' size (the current version the last ones)");
static_assert(spotsOf([](Spots& d) { describeCategoryRec(d); }) ==
                  fieldsTheRecordReads(kReleasedCategoryLayouts.back().spots),
              "The category record's fields differ from its last released layout: race files written before would "
              "no longer be read. Give the race file a new version tag, add the record's layout under that tag at "
              "the end of kReleasedCategoryLayouts (race_record_layouts.h) beside the released ones, never editing "
              "those, and write the upgrade step to it");
static_assert(spotsOf([](Spots& d) { describeBestTimesRec(d); }) ==
                  fieldsTheRecordReads(kReleasedBestTimesLayouts.back().spots),
              "The best-time record's fields differ from its last released layout: race files written before would "
              "no longer be read. Give the race file a new version tag, add the record's layout under that tag at "
              "the end of kReleasedBestTimesLayouts (race_record_layouts.h) beside the released ones, never editing "
              "those, and write the upgrade step to it");

// ---- The upgrade from each released layout of a record to the next ----

// The step of the category record from the layout at To - 1 in
// kReleasedCategoryLayouts to the one at To, and of the best-time record in
// kReleasedBestTimesLayouts: `make(from, to)` sees the earlier record whole
// and the later one with the copied fields in place, and sets the fields the
// step names. A new layout has no upgrade until its step is written: the
// compiler asks for it.
template <std::size_t To>
struct CategoryStep;
template <std::size_t To>
struct BestTimesStep;

// "V003" -> "V004": the bib list of 750 widened to 1264.
template <>
struct CategoryStep<1> : layout::AddingStep {
    static constexpr std::array<std::string_view, 1> made = {"CatBibList"};
    static void make(const LaidOutRecord& from, LaidOutRecord& to);
};

// "V004" -> "V005": the bib list cut to its first 1254 characters to make
// room for the category's penalty; no penalty, and run 2 without those who
// did not finish run 1.
template <>
struct CategoryStep<2> : layout::AddingStep {
    static constexpr std::array<std::string_view, 4> made = {"CatBibList", "CatPenaltyTime", "CatPenaltyRuns",
                                                             "Run2IncludeDnx"};
    static void make(const LaidOutRecord& from, LaidOutRecord& to);
};

// "V003" -> "V004": slots 11 to 15 of both lists added.
template <>
struct BestTimesStep<1> : layout::AddingStep {
    static constexpr std::array<std::string_view, 20> made = {
        "BestTime(11)", "BestTime(12)", "BestTime(13)", "BestTime(14)", "BestTime(15)", "BestBib(11)", "BestBib(12)",
        "BestBib(13)",  "BestBib(14)",  "BestBib(15)",  "TopTime(11)",  "TopTime(12)",  "TopTime(13)", "TopTime(14)",
        "TopTime(15)",  "TopBib(11)",   "TopBib(12)",   "TopBib(13)",   "TopBib(14)",   "TopBib(15)"};
    static void make(const LaidOutRecord& from, LaidOutRecord& to);
};

// "V004" -> "V005": the codex of 8 widened to 10.
template <>
struct BestTimesStep<2> : layout::AddingStep {
    static constexpr std::array<std::string_view, 1> made = {"CatCodex"};
    static void make(const LaidOutRecord& from, LaidOutRecord& to);
};

// ---- What the compiler checks of the steps ----

template <class Step>
concept WrittenRecordStep = requires(const LaidOutRecord& from, LaidOutRecord& to) {
    Step::made;
    Step::madeAgain;
    Step::dropped;
    Step::make(from, to);
};

template <class Step, const auto& Layouts, std::size_t To>
constexpr bool checkRecordStep() {
    static_assert(WrittenRecordStep<Step>,
                  "A released layout of the race file's category or best-time record has no upgrade step from the "
                  "layout before it (To is its place in kReleasedCategoryLayouts or kReleasedBestTimesLayouts): "
                  "write CategoryStep<To> or BestTimesStep<To> beside the others in race_record_layouts.h, naming "
                  "the fields it makes, and its make in race_record_layouts.cpp");
    if constexpr (WrittenRecordStep<Step>) {
        layout::checkStepNames<Step, Layouts[To - 1].spots, Layouts[To].spots>();
    }
    return true;
}
template <std::size_t... To>
constexpr bool checkCategorySteps(std::index_sequence<To...>) {
    return (checkRecordStep<CategoryStep<To + 1>, kReleasedCategoryLayouts, To + 1>() && ...);
}
template <std::size_t... To>
constexpr bool checkBestTimesSteps(std::index_sequence<To...>) {
    return (checkRecordStep<BestTimesStep<To + 1>, kReleasedBestTimesLayouts, To + 1>() && ...);
}
static_assert(checkCategorySteps(std::make_index_sequence<kReleasedCategoryLayouts.size() - 1>{}) &&
              checkBestTimesSteps(std::make_index_sequence<kReleasedBestTimesLayouts.size() - 1>{}));

// Whether the step to To copies the field t of the later layout as the
// earlier one holds it.
template <std::size_t To>
constexpr bool categoryStepCopies(const Spot& t) {
    return layout::stepCopies<CategoryStep<To>>(kReleasedCategoryLayouts[To - 1].spots, t);
}
template <std::size_t To>
constexpr bool bestTimesStepCopies(const Spot& t) {
    return layout::stepCopies<BestTimesStep<To>>(kReleasedBestTimesLayouts[To - 1].spots, t);
}

// The layout (its place in kReleasedCategoryLayouts) of category record
// `bytes` of a file of the race version at `version` in kReleasedRaceLayouts;
// -1 when no layout of that version's records is known. Files of the
// versions that hold the "V005" layout may still hold a record of the "V004"
// layout: its penalty runs read other than 0, 1 or 2 (where a "V004" record
// holds the end of its bib list).
int categoryLayoutOf(std::size_t version, const std::uint8_t* bytes);
// The layout of the best-time records of that version's files; -1 when none.
int bestTimesLayoutOf(std::size_t version);

// A category or best-time record of the layout at `from` taken through every
// step after it, as the current record (its bytes in raw).
CategoryRec upgradeCategoryRecord(std::size_t from, const std::uint8_t* bytes);
BestTimesRec upgradeBestTimesRecord(std::size_t from, const std::uint8_t* bytes);

}  // namespace vexal::racerecords
