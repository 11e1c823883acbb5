#include "racefiles/racer_layouts.h"

#include <cstring>
#include <stdexcept>

#include "common/text_routines.h"
#include "common/time_units.h"

namespace vexal::racerlayout {

namespace {

std::string pointField(const char* group, int k, const char* name) {
    return std::string(group) + "(" + std::to_string(k) + ")." + name;
}

// The points of both runs together, from a record's one block of points
// (those of the run being timed, or of run 1 when the record says so).
// Before and during run 1 they are the run-1 points themselves; during run 2
// the run-1 points were never kept, so only point 1 can be combined: the
// whole run-1 time plus the run-2 time there, every other point blank.
void pointsOfBothRuns(LaidOutRecord& r, const UpgradeRun& run) {
    r.setBlank("SumSect");
    if (run.pointsOfRunOne || run.curRun != 2) {
        for (int k = 0; k < 7; ++k) {
            r.setText(pointField("SumSect", k, "SumSec"), r.text(pointField("Sect", k, "IntSec")));
            r.setText(pointField("SumSect", k, "SumDif"), r.text(pointField("Sect", k, "IntDif")));
        }
        return;
    }
    const auto run1 = textUnits(r.text("E1Sec"));
    const auto at1 = textUnits(r.text(pointField("Sect", 1, "IntSec")));
    if (run1 && at1) r.setText(pointField("SumSect", 1, "SumSec"), STRNUM(fromUnits(*run1 + *at1), 5, 2));
}

}  // namespace

void RacerUpgradeStep<1>::make(const LaidOutRecord&, LaidOutRecord& to, UpgradeRun& run) {
    for (const char* none : {"Card", "Club", "Birth", "CatText", "ParaClass"}) to.setBlank(none);
    to.setText("Factor", RacerRec::kNeutralFactor);
    // The first version kept the points of run 1 only.
    run.pointsOfRunOne = true;
}

// The record's one block of points is taken for the current run's: the
// run-1 points start blank.
void RacerUpgradeStep<2>::make(const LaidOutRecord&, LaidOutRecord& to, UpgradeRun& run) {
    to.setBlank("Run1Sect");
    pointsOfBothRuns(to, run);
}

// The "V002" record's own run-1 points are not taken: as from a "V001"
// record, the run-1 points start blank.
void RacerUpgradeStep<3>::make(const LaidOutRecord&, LaidOutRecord& to, UpgradeRun& run) {
    to.setBlank("Run1Sect");
    pointsOfBothRuns(to, run);
    to.setText("TotalKey", BetterRunTime(to.text("E1Sec"), to.text("E2Sec"), to.text("Stat1"), to.text("Stat2")));
    // No false start was kept before.
    to.setInt16("FalseStartRun", 0);
}

namespace {

template <std::size_t To>
LaidOutRecord runStep(const LaidOutRecord& from, UpgradeRun& run) {
    return layout::runStep<RacerUpgradeStep<To>>(kReleasedLayouts[To], from, run);
}

using StepRun = LaidOutRecord (*)(const LaidOutRecord&, UpgradeRun&);

template <std::size_t... To>
constexpr std::array<StepRun, sizeof...(To)> stepRuns(std::index_sequence<To...>) {
    return {&runStep<To + 1>...};
}
// kSteps[i] takes a record of the layout at i to the one at i + 1.
constexpr auto kSteps = stepRuns(std::make_index_sequence<kCurrentLayout>{});

}  // namespace

void upgradeRecord(std::size_t from, const std::uint8_t* bytes, int curRun, std::uint8_t* out) {
    if (from >= kReleasedLayouts.size())
        throw std::logic_error("No released racer layout stands at place " + std::to_string(from) + ".");
    UpgradeRun run;
    run.curRun = curRun;
    LaidOutRecord r(kReleasedLayouts[from], bytes);
    for (std::size_t i = from; i < kCurrentLayout; ++i) r = kSteps[i](r, run);
    std::memcpy(out, r.bytes().data(), r.bytes().size());
}

}  // namespace vexal::racerlayout
