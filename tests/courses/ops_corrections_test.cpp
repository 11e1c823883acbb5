// Corrections in run 2 on the course routines themselves: a racer who takes
// over the newest finisher's status files nothing in the best lists, and the
// finisher's finish is undone as every undo of a finish is.

#include <gtest/gtest.h>

#include "courses/pulse_race.h"

namespace vexal {
namespace {

using test::PulseRace;
using test::todUnits;

TEST(SameFinishRun2, TakingOverAStatusFilesNothingInTheBestLists) {
    PulseRace race{{"1-3"}, "Y", 2};
    for (int b = 1; b <= 3; ++b) {
        RacerRec r = test::makeRacer({b, b});
        r.E1Sec = "00060.00 ";
        r.Total = "00060.00 ";
        r.FinFlg = 1;
        race.writeRecord(b, r);
    }
    race.beginTiming(1);
    race.start(todUnits(10, 0, 0));   // racer 1
    race.start(todUnits(10, 0, 30));  // racer 2
    race.loop.CommandBib = "1";
    race.pulses.DnsDnfRacer(Course::Blue, "DNF", race.values[0].lastFinishersCount, race.values[1].lastFinishersCount);
    ASSERT_EQ(TrimStr(race.blue.LastFinishers[1].RunText), "DNF");
    race.ops.bestAndRank.clear();

    race.ui.buttonAnswers = {0};  // "&Yes", the question's cancel button
    double lastFinish = 0;
    race.pulses.SameFinish(Course::Blue, race.values[0].lastFinishersCount, race.values[1].lastFinishersCount,
                           lastFinish, "");
    const RacerRec a = race.read(2);
    EXPECT_EQ(TrimStr(a.Stat2), "DNF");
    EXPECT_EQ(TrimStr(a.E2Sec), "");
    EXPECT_EQ(a.FinFlg, 2);
    for (int i = 1; i <= 15; ++i) {
        EXPECT_EQ(race.s.best(Course::Blue).BestBib[static_cast<std::size_t>(i)], 0) << i;
        EXPECT_EQ(race.s.best(Course::Blue).TopBib[static_cast<std::size_t>(i)], 0) << i;
    }
    // Racer 1's finish is undone through the lists and ranks, and he is back
    // on course where racer 2 stood, with the start his record keeps.
    EXPECT_EQ(race.ops.bestAndRank, (std::vector<std::pair<std::string, std::string>>{{"   1", "FINI"}}));
    EXPECT_DOUBLE_EQ(race.read(1).S2Tod, 36000);
    EXPECT_EQ(race.blue.CourseTable[0][1].bib(), 1);
    EXPECT_EQ(race.blue.LastFinishers[1].bib(), 2);
}

}  // namespace
}  // namespace vexal
