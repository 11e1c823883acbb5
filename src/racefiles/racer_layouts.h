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

#include "racefiles/layout_steps.h"
#include "racefiles/racer_rec.h"
#include "racefiles/record_codec.h"

namespace vexal::racerlayout {

using layout::LaidOutRecord;
using layout::ReleasedLayout;
using layout::Spot;
using layout::Spots;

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

using layout::releasedLayout;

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

// The step from the layout at To - 1 in kReleasedLayouts to the one at To,
// copying, making and dropping fields as layout_steps.h sets out.
// `make(from, to, run)` sees the earlier record whole and the later one with
// the copied fields in place, and sets every field the step names (a step
// that only adds fields takes the empty madeAgain and dropped of
// AddingStep). A new layout has no upgrade until its
// step is written: the compiler asks for it.
template <std::size_t To>
struct RacerUpgradeStep;

using layout::AddingStep;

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

// Whether the step to To copies the field t of the later layout as the
// earlier one holds it (not made, not made again, held alike).
template <std::size_t To>
constexpr bool stepCopies(const Spot& t) {
    return layout::stepCopies<RacerUpgradeStep<To>>(kReleasedLayouts[To - 1].spots, t);
}
using layout::alikeAt;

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
        layout::checkStepNames<RacerUpgradeStep<To>, kReleasedLayouts[To - 1].spots, kReleasedLayouts[To].spots>();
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
