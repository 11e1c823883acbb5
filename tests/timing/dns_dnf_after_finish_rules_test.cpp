// A DNF of a racer who had finished this run and was moved back up the
// course: his old finish leaves the finish ranks and the finish speed shown
// with it goes; the DNF's entry at the head of the finishers shows no speed.

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "ranking/section_ranks.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

TEST(DnfAfterFinishRules, AFinisherMovedBackUpAndGivenADnfKeepsNoFinishRankOrSpeed) {
    TimingRace race({.racers = 4, .traps = {{6, 20}}});
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    race.pulse("C1", tod(10, 2, 0));      // racer 1: 60.00
    race.pulse("D6", tod(10, 2, 0, 90));  // his speed after the finish
    race.pulse("C1", tod(10, 2, 40));     // racer 2: 70.00
    const SectionRankTables& ranks = race.rig.ranking().sectionRanks();
    ASSERT_EQ(ranks.rowOf(kFinishColumn, 1), 1);
    ASSERT_NE(TrimStr(race.rig.blue().LastFinishers[2].Speed[6]), "");

    race.ui.buttonAnswers = {1, 1};
    race.command("F8", "1");  // racer 1 back on course, expected next at the finish
    ASSERT_EQ(race.onCourse(), std::vector<int>{1});
    race.command("F9", "1");
    EXPECT_EQ(TrimStr(race.racer(1).Stat1), "DNF");
    EXPECT_EQ(race.rig.blue().LastFinishers[1].bib(), 1);
    EXPECT_EQ(TrimStr(race.rig.blue().LastFinishers[1].RunText), "DNF");
    EXPECT_EQ(TrimStr(race.rig.blue().LastFinishers[1].Speed[6]), "");
    EXPECT_EQ(ranks.rowOf(kFinishColumn, 2), 1);
    EXPECT_NE(ranks.rowOf(kFinishColumn, 1), 1);
}

}  // namespace
}  // namespace vexal::test
