// In run 2 the newest total moves on one place a tick, beside the newest
// finisher and then beside the one before him; in run 1 there is no total
// to move.

#include <gtest/gtest.h>

#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::TimingRace;
using test::tod;

TEST(RunTwoTotals, TheNewestTotalMovesOnOnePlaceATickInRunTwoOnly) {
    for (const int run : {1, 2}) {
        SCOPED_TRACE(run);
        TimingRace race({.racers = 4});
        race.start();
        race.openCourses();
        race.pulse("C0", tod(10, 1, 0));
        race.pulse("C1", tod(10, 2, 0));
        race.rig.race.CurRun = static_cast<std::int16_t>(run);
        auto& loop = race.rig.loop();
        loop.courses[0].LastTotalText = "2:01.50";
        loop.courses[0].FinisherTotalText1 = "1:59.00";
        loop.courses[0].FinisherTotalText2 = "";
        race.tick();
        if (run == 2) {
            EXPECT_EQ(loop.courses[0].LastTotalText, "");
            EXPECT_EQ(loop.courses[0].FinisherTotalText1, "2:01.50");
            EXPECT_EQ(loop.courses[0].FinisherTotalText2, "1:59.00");
            race.tick();
            EXPECT_EQ(loop.courses[0].FinisherTotalText1, "");
            EXPECT_EQ(loop.courses[0].FinisherTotalText2, "2:01.50");
        } else {
            EXPECT_EQ(loop.courses[0].LastTotalText, "2:01.50");
            EXPECT_EQ(loop.courses[0].FinisherTotalText1, "1:59.00");
        }
    }
}

}  // namespace
}  // namespace vexal
