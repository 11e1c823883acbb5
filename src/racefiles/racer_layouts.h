#pragma once
// Every layout of the racer record a release of the program has written,
// each kept as its own table under its version tag, frozen, oldest first in
// kReleasedLayouts: a racer file's version is the place of its layout there,
// and the last is the current record's (describeRacerRec, racer_rec.h), field
// for field. Beside the tables stands one upgrade step for each two
// neighbouring layouts; a racer file of an older layout is taken through
// every step after its own. The compiler checks all three below: a field
// added to or moved in the current record does not build until the record
// has a new tag, its layout is added at the end of kReleasedLayouts, and the
// step to it names every field it does not copy.
//
// A released table is never edited: racer files of its layout exist on the
// race sites' disks (the racefiles tests hold a digest of each). The files
// under tests/fixtures/todays_files were written by the program in today's
// layout; every build opens, times and upgrades them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "racefiles/racer_rec.h"
#include "racefiles/record_codec.h"

namespace vexal::racerlayout {

// One field of a layout: its part of the record ("Sect", 3) or none, its
// name, where it stands and what it holds.
struct Spot {
    std::string_view group;
    int groupIndex = -1;
    std::string_view name;
    int nameIndex = -1;
    int offset = 0;
    int width = 0;
    FieldKind kind = FieldKind::Text;
    constexpr bool operator==(const Spot&) const = default;
};

// The fields a layout function names, in its order.
class Spots {
public:
    static constexpr std::size_t kMost = 160;

    constexpr void group(const char* g = nullptr, int k = -1) {
        group_ = g ? std::string_view(g) : std::string_view();
        groupIndex_ = g ? k : -1;
    }
    template <class... Rest>
    constexpr void text(FieldName n, int offset, int width, Rest&&...) {
        add(n, offset, width, FieldKind::Text);
    }
    template <class... Rest>
    constexpr void dbl(FieldName n, int offset, Rest&&...) {
        add(n, offset, 8, FieldKind::Double);
    }
    template <class... Rest>
    constexpr void int16(FieldName n, int offset, Rest&&...) {
        add(n, offset, 2, FieldKind::Int16);
    }

    constexpr std::size_t count() const { return count_; }
    constexpr const Spot& operator[](std::size_t i) const { return spots_[i]; }
    constexpr bool overflowed() const { return overflow_; }
    constexpr bool operator==(const Spots& o) const {
        if (count_ != o.count_ || overflow_ || o.overflow_) return false;
        for (std::size_t i = 0; i < count_; ++i)
            if (!(spots_[i] == o.spots_[i])) return false;
        return true;
    }
    // The field of that name among the record's own fields (no part); null when none.
    constexpr const Spot* find(std::string_view name) const {
        for (std::size_t i = 0; i < count_; ++i)
            if (spots_[i].group.empty() && spots_[i].name == name) return &spots_[i];
        return nullptr;
    }
    // The end of the last field: the record's size.
    constexpr int size() const {
        int end = 0;
        for (std::size_t i = 0; i < count_; ++i)
            end = end > spots_[i].offset + spots_[i].width ? end : spots_[i].offset + spots_[i].width;
        return end;
    }
    // Whether the fields, in their order, follow one another from byte 0
    // without a gap or an overlap.
    constexpr bool tiles() const {
        int at = 0;
        for (std::size_t i = 0; i < count_; ++i) {
            if (spots_[i].offset != at) return false;
            at += spots_[i].width;
        }
        return count_ > 0 && !overflow_;
    }

private:
    constexpr void add(FieldName n, int offset, int width, FieldKind kind) {
        if (count_ == kMost) {
            overflow_ = true;
            return;
        }
        spots_[count_++] = Spot{group_, groupIndex_, std::string_view(n.name), n.index, offset, width, kind};
    }
    std::array<Spot, kMost> spots_{};
    std::size_t count_ = 0;
    std::string_view group_;
    int groupIndex_ = -1;
    bool overflow_ = false;
};

// ---- The released layouts. Frozen: never edited, only added to. ----
namespace released {

// The run times S1Tod .. Total as every release laid them out, from at.
template <class D>
constexpr void runTimes(D& d, int at) {
    d.dbl("S1Tod", at);
    d.dbl("F1Tod", at + 8);
    d.text("E1Sec", at + 16, 9);
    d.text("H1Calc", at + 25, 1);
    d.text("H1STod", at + 26, 12);
    d.text("H1FTod", at + 38, 12);
    d.dbl("S2Tod", at + 50);
    d.dbl("F2Tod", at + 58);
    d.text("E2Sec", at + 66, 9);
    d.text("H2Calc", at + 75, 1);
    d.text("H2STod", at + 76, 12);
    d.text("H2FTod", at + 88, 12);
    d.text("Total", at + 100, 9);
}

// Seven timing points of 40 bytes from at, as every release laid them out.
template <class D>
constexpr void timingPoints(D& d, const char* group, int at) {
    for (int k = 0; k < 7; ++k) {
        const int base = at + 40 * k;
        d.group(group, k);
        d.dbl("IntTod", base);
        d.text("IntSec", base + 8, 9);
        d.text("IntDif", base + 17, 9);
        d.dbl("TrapTod", base + 26);
        d.text("TrapSpd", base + 34, 6);
        d.group();
    }
}

// Seven points of both runs together (18 bytes each) from at.
template <class D>
constexpr void sumPoints(D& d, int at) {
    for (int k = 0; k < 7; ++k) {
        d.group("SumSect", k);
        d.text("SumSec", at + 18 * k, 9);
        d.text("SumDif", at + 18 * k + 9, 9);
        d.group();
    }
}

// The racer's own texts Start1 .. Factor (87 bytes) of V001 and later.
template <class D>
constexpr void racerTexts(D& d) {
    d.text("Start1", 0, 3);
    d.text("Start2", 3, 3);
    d.text("Cat", 6, 3);
    d.text("Bib", 9, 4);
    d.text("Name", 13, 30);
    d.text("Card", 43, 7);
    d.text("NatClb", 50, 5);
    d.text("Club", 55, 5);
    d.text("Birth", 60, 4);
    d.text("CatText", 64, 3);
    d.text("ParaClass", 67, 10);
    d.text("Factor", 77, 10);
}

// The statuses, edit marks and finish values from at (12 bytes).
template <class D>
constexpr void statuses(D& d, int at) {
    d.text("Stat1", at, 3);
    d.text("Stat2", at + 3, 3);
    d.text("Edit1", at + 6, 1);
    d.text("Edit2", at + 7, 1);
    d.int16("FinFlg", at + 8);
    d.int16("FinPos", at + 10);
}

// The first version: 449 bytes, no version tag, no card, club, birth year,
// category text, class or factor.
template <class D>
constexpr void first(D& d) {
    d.text("Start1", 0, 3);
    d.text("Start2", 3, 3);
    d.text("Cat", 6, 3);
    d.text("Bib", 9, 4);
    d.text("Name", 13, 30);
    d.text("NatClb", 43, 5);
    runTimes(d, 48);
    timingPoints(d, "Sect", 157);
    statuses(d, 437);
}

// "V001": 492 bytes.
template <class D>
constexpr void v001(D& d) {
    racerTexts(d);
    runTimes(d, 87);
    timingPoints(d, "Sect", 196);
    statuses(d, 476);
    d.text("Version", 488, 4);
}

// "V002": 898 bytes; both runs' points and the run-1 points added.
template <class D>
constexpr void v002(D& d) {
    racerTexts(d);
    runTimes(d, 87);
    timingPoints(d, "Sect", 196);
    sumPoints(d, 476);
    timingPoints(d, "Run1Sect", 602);
    statuses(d, 882);
    d.text("Version", 894, 4);
}

// "V003": 909 bytes; the better run's key and the false start's run added.
template <class D>
constexpr void v003(D& d) {
    racerTexts(d);
    runTimes(d, 87);
    d.text("TotalKey", 196, 9);
    timingPoints(d, "Sect", 205);
    sumPoints(d, 485);
    timingPoints(d, "Run1Sect", 611);
    statuses(d, 891);
    d.int16("FalseStartRun", 903);
    d.text("Version", 905, 4);
}

}  // namespace released

// A released layout: its tag ("" for the first version, which had none),
// its fields, its size and where its tag stands (-1: nowhere).
struct ReleasedLayout {
    std::string_view tag;
    Spots spots;
    int size = 0;
    int tagAt = -1;
};

template <class Describe>
constexpr ReleasedLayout releasedLayout(std::string_view tag, Describe describe) {
    ReleasedLayout l;
    l.tag = tag;
    describe(l.spots);
    l.size = l.spots.size();
    if (const Spot* v = l.spots.find("Version")) l.tagAt = v->offset;
    return l;
}

// Oldest first: a racer file's version is its layout's place here, and the
// last is the layout the program writes. A new layout is added at the end.
inline constexpr std::array kReleasedLayouts = {
    releasedLayout("", [](Spots& d) { released::first(d); }),
    releasedLayout("V001", [](Spots& d) { released::v001(d); }),
    releasedLayout("V002", [](Spots& d) { released::v002(d); }),
    releasedLayout("V003", [](Spots& d) { released::v003(d); }),
};
inline constexpr std::size_t kCurrentLayout = kReleasedLayouts.size() - 1;

// The fields of the current record as its layout names them.
constexpr Spots currentSpots() {
    Spots s;
    describeRacerRec(s);
    return s;
}

// Every released layout fills its record without a gap or an overlap; each
// but the first (which had none) holds its tag in its last four bytes.
constexpr bool releasedLayoutsTile() {
    for (std::size_t i = 0; i < kReleasedLayouts.size(); ++i) {
        const ReleasedLayout& l = kReleasedLayouts[i];
        if (!l.spots.tiles() || (i > 0 && (l.tag.size() != 4 || l.tagAt != l.size - 4))) return false;
    }
    return kReleasedLayouts[0].tag.empty() && kReleasedLayouts[0].tagAt < 0;
}

static_assert(releasedLayoutsTile(),
              "Every released racer layout fills its record without a gap or an overlap, each but the first with its "
              "tag in its last four bytes");
static_assert(std::string_view(RacerRec::kVersion) == kReleasedLayouts[kCurrentLayout].tag,
              "The racer record's version tag is not the tag of the last released layout: add the record's layout "
              "under its new tag at the end of kReleasedLayouts (racer_layouts.h), keep the earlier ones, and write "
              "the upgrade step to it");
static_assert(currentSpots() == kReleasedLayouts[kCurrentLayout].spots,
              "The racer record's fields differ from the last released layout: racer files written before would no "
              "longer be read. Give the changed record a new version tag, add its layout at the end of "
              "kReleasedLayouts (racer_layouts.h) beside the released ones, never editing those, and write the "
              "upgrade step to it");

// ---- The upgrade from each released layout to the next ----

// What a step knows besides the racer's record: the run the race times when
// the file is upgraded, and what an earlier step learnt of the record.
struct UpgradeRun {
    int curRun = 0;
    // The record's one block of timing points is run 1's whatever run is
    // timed (so it was in the first version).
    bool pointsOfRunOne = false;
};

// One racer's record in a released layout, its fields reached by name: a
// field of the record itself ("TotalKey") or of a group of points
// ("Sect(1).IntSec"). A name the layout does not hold throws
// std::logic_error naming it and the layout.
class LaidOutRecord {
public:
    // The blank record of the layout: texts spaces, times of day -1 (none),
    // numbers 0; its tag written.
    explicit LaidOutRecord(const ReleasedLayout& layout);
    // The record held in `bytes` (layout.size of them).
    LaidOutRecord(const ReleasedLayout& layout, const std::uint8_t* bytes);

    const ReleasedLayout& layout() const { return *layout_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

    std::string text(std::string_view field) const;
    void setText(std::string_view field, std::string_view utf8);  // fitted to the field's width
    double dbl(std::string_view field) const;
    void setDbl(std::string_view field, double value);
    std::int16_t int16(std::string_view field) const;
    void setInt16(std::string_view field, std::int16_t value);

private:
    const Spot& spot(std::string_view field, FieldKind kind) const;
    const ReleasedLayout* layout_;
    std::vector<std::uint8_t> bytes_;
};

// The step from the layout at To - 1 in kReleasedLayouts to the one at To.
// Every field the two hold alike (same name, width and kind) is copied as it
// stands and the later tag is written; a step names every other field, each
// a field of the record itself ("TotalKey") or a whole group ("SumSect"):
//   made       the parts the later layout has and the earlier one does not
//              hold alike; they start blank and `make` sets them;
//   madeAgain  parts both hold alike whose earlier values are not taken:
//              blank, then set by `make`, like the made ones;
//   dropped    parts of the earlier layout the later one does not have.
// `make(from, to, run)` sees the earlier record whole and the later one with
// the copied fields in place (a step that only adds fields takes the empty
// madeAgain and dropped of AddingStep). A new layout has no upgrade until its
// step is written: the compiler asks for it.
template <std::size_t To>
struct RacerUpgradeStep;

// What a step that only adds fields names besides them: nothing made again,
// nothing dropped.
struct AddingStep {
    static constexpr std::array<std::string_view, 0> madeAgain{};
    static constexpr std::array<std::string_view, 0> dropped{};
};

// First version -> "V001": the card number, club, birth year, category
// text, class and factor added after the name.
template <>
struct RacerUpgradeStep<1> : AddingStep {
    static constexpr std::array<std::string_view, 6> made = {"Card", "Club", "Birth", "CatText", "ParaClass", "Factor"};
    static void make(const LaidOutRecord& from, LaidOutRecord& to, UpgradeRun& run);
};

// "V001" -> "V002": the points of both runs together and the run-1 points
// added.
template <>
struct RacerUpgradeStep<2> : AddingStep {
    static constexpr std::array<std::string_view, 2> made = {"SumSect", "Run1Sect"};
    static void make(const LaidOutRecord& from, LaidOutRecord& to, UpgradeRun& run);
};

// "V002" -> "V003": the better run's key and the false start's run added;
// the "V002" points of both runs and of run 1 are made again from its one
// block of points, as from a "V001" record.
template <>
struct RacerUpgradeStep<3> : AddingStep {
    static constexpr std::array<std::string_view, 2> made = {"TotalKey", "FalseStartRun"};
    static constexpr std::array<std::string_view, 2> madeAgain = {"SumSect", "Run1Sect"};
    static void make(const LaidOutRecord& from, LaidOutRecord& to, UpgradeRun& run);
};

// ---- What the compiler checks of the steps ----

// The part of the record a step's name stands for: the group, or the field
// of the record itself.
constexpr std::string_view partOf(const Spot& s) {
    return s.group.empty() ? s.name : s.group;
}
constexpr bool isTag(const Spot& s) {
    return s.group.empty() && s.name == "Version";
}
template <class Names>
constexpr bool namesPart(const Names& names, const Spot& s) {
    for (std::string_view n : names)
        if (n == partOf(s)) return true;
    return false;
}
constexpr bool sameField(const Spot& a, const Spot& b) {
    return a.group == b.group && a.groupIndex == b.groupIndex && a.name == b.name && a.nameIndex == b.nameIndex;
}
// Where `in` holds the field s alike (same name, width and kind); -1 when nowhere.
constexpr int alikeAt(const Spots& in, const Spot& s) {
    for (std::size_t i = 0; i < in.count(); ++i)
        if (sameField(in[i], s) && in[i].width == s.width && in[i].kind == s.kind) return static_cast<int>(i);
    return -1;
}
constexpr bool holdsField(const Spots& in, const Spot& s) {
    for (std::size_t i = 0; i < in.count(); ++i)
        if (sameField(in[i], s)) return true;
    return false;
}

// Every field of the later layout is copied, made or made again.
template <std::size_t To>
constexpr bool stepMakesEveryNewField() {
    using Step = RacerUpgradeStep<To>;
    const Spots& from = kReleasedLayouts[To - 1].spots;
    const Spots& to = kReleasedLayouts[To].spots;
    for (std::size_t i = 0; i < to.count(); ++i)
        if (!isTag(to[i]) && alikeAt(from, to[i]) < 0 && !namesPart(Step::made, to[i]) &&
            !namesPart(Step::madeAgain, to[i]))
            return false;
    return true;
}
// `made` names only parts of the later layout that the earlier one does not
// wholly hold alike, `madeAgain` only parts it does.
template <std::size_t To>
constexpr bool stepNamesItsPartsRightly() {
    using Step = RacerUpgradeStep<To>;
    const Spots& from = kReleasedLayouts[To - 1].spots;
    const Spots& to = kReleasedLayouts[To].spots;
    auto check = [&](std::string_view part, bool again) {
        bool there = false, allAlike = true;
        for (std::size_t i = 0; i < to.count(); ++i) {
            if (partOf(to[i]) != part || isTag(to[i])) continue;
            there = true;
            allAlike = allAlike && alikeAt(from, to[i]) >= 0;
        }
        return there && allAlike == again;
    };
    for (std::string_view n : Step::made)
        if (!check(n, false)) return false;
    for (std::string_view n : Step::madeAgain)
        if (!check(n, true) || namesPart(Step::made, Spot{{}, -1, n})) return false;
    return true;
}
// Every part of the earlier layout the later one lacks is named dropped, and
// nothing else is.
template <std::size_t To>
constexpr bool stepDropsOnlyWhatIsGone() {
    using Step = RacerUpgradeStep<To>;
    const Spots& from = kReleasedLayouts[To - 1].spots;
    const Spots& to = kReleasedLayouts[To].spots;
    for (std::size_t i = 0; i < from.count(); ++i)
        if (!isTag(from[i]) && holdsField(to, from[i]) == namesPart(Step::dropped, from[i])) return false;
    for (std::string_view n : Step::dropped) {
        bool there = false;
        for (std::size_t i = 0; i < from.count(); ++i) there = there || partOf(from[i]) == n;
        if (!there) return false;
    }
    return true;
}

// Whether the step to To copies the field t of the later layout as the
// earlier one holds it (not made, not made again, held alike).
template <std::size_t To>
constexpr bool stepCopies(const Spot& t) {
    using Step = RacerUpgradeStep<To>;
    return !isTag(t) && !namesPart(Step::made, t) && !namesPart(Step::madeAgain, t) &&
           alikeAt(kReleasedLayouts[To - 1].spots, t) >= 0;
}

template <class Step>
concept WrittenStep = requires(const LaidOutRecord& from, LaidOutRecord& to, UpgradeRun& run) {
    Step::made;
    Step::madeAgain;
    Step::dropped;
    Step::make(from, to, run);
};

template <std::size_t To>
constexpr bool checkUpgradeStep() {
    static_assert(WrittenStep<RacerUpgradeStep<To>>,
                  "A released racer layout has no upgrade step from the layout before it (To is its place in "
                  "kReleasedLayouts): write RacerUpgradeStep<To> beside the others in racer_layouts.h, naming the "
                  "fields it makes, and its make in racer_layouts.cpp");
    if constexpr (WrittenStep<RacerUpgradeStep<To>>) {
        static_assert(stepMakesEveryNewField<To>(),
                      "The upgrade step to this racer layout leaves a field of it neither copied nor made: name the "
                      "new or changed field (or its group) in the step's made and set it in its make");
        static_assert(stepNamesItsPartsRightly<To>(),
                      "The upgrade step to this racer layout names among made a part the layout before holds alike "
                      "(it is copied as it stands: name it in madeAgain only if the earlier values must not be "
                      "kept), or among madeAgain a part that is new or changed, or a part the layout does not have");
        static_assert(stepDropsOnlyWhatIsGone<To>(),
                      "The upgrade step to this racer layout loses a field of the layout before it: a field the "
                      "later layout no longer has is named in the step's dropped, and only such a field");
    }
    return true;
}
template <std::size_t... To>
constexpr bool checkUpgradeSteps(std::index_sequence<To...>) {
    return (checkUpgradeStep<To + 1>() && ...);
}
static_assert(checkUpgradeSteps(std::make_index_sequence<kCurrentLayout>{}));

// One racer of the layout at `from` in kReleasedLayouts taken through every
// step after it: `out` receives the current record's bytes
// (kReleasedLayouts[kCurrentLayout].size of them). curRun: the run the race
// times.
void upgradeRecord(std::size_t from, const std::uint8_t* bytes, int curRun, std::uint8_t* out);

}  // namespace vexal::racerlayout
