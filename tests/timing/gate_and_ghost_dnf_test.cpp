// F1 with bib 0 and F9 for the ghost racer: a bib of 0 loads the next
// parallel race only where there is one; the ghost racer on course takes
// his DNF without any partner rules.

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

TEST(InsertInGateRules, BibZeroLoadsTheNextParallelRaceOnlyInATwoCourseRace) {
    struct Case {
        const char* what;
        RaceSpec spec;
        std::deque<int> answers;
        int loads;
    } cases[] = {
        {"one course", {.racers = 4}, {}, 0},
        {"two courses", {.racers = 4, .raceType = 3, .dualType = 1}, {2}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimingRace race(c.spec);
        race.start();
        race.openCourses();
        int loads = 0;
        race.services.onParRace = [&] { ++loads; };
        race.ui.buttonAnswers = c.answers;
        race.command("F1", "0");
        EXPECT_EQ(loads, c.loads);
        EXPECT_TRUE(race.rig.loop().CommandBib.empty());
    }
}

// One start for both courses; the ghost racer runs on the Red course. F9
// for "000" finds him there and gives him his DNF: no heat question, no
// finish handed to anyone.
TEST(DnfOnCourse, TheGhostRacerOnCourseTakesHisDnfWithoutThePartnerRules) {
    TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
    race.start();
    race.openCourses();
    race.ui.buttonAnswers = {1};  // the ghost into the Red gate
    race.command("G");
    ASSERT_EQ(TrimStr(race.rig.red().InGateText.substr(0, 4)), "000");
    race.pulse("C3", tod(10, 1, 0));
    ASSERT_EQ(race.rig.red().NumOnCourse(), 1);
    race.rig.race.StartTrigger = "S";
    race.ui.shown.clear();
    race.ui.buttonAnswers = {1};  // the Red course
    race.command("F9", "000");
    EXPECT_EQ(race.rig.red().NumOnCourse(), 0) << "the ghost left the course";
    EXPECT_EQ(race.ui.ofKind("button").size(), 1u) << "only the course was asked";
    EXPECT_EQ(race.rig.loop().ForcePulse, 0);
    EXPECT_TRUE(race.run.PendingDnfBibs.empty());
    EXPECT_TRUE(race.rig.loop().CommandBib.empty());
}

}  // namespace
}  // namespace vexal::test
