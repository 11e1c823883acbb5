// The guards in front of the channel table: while no category is on the
// Blue course every line is logged and nobody takes it; once a category is
// back, the same channels move racers again.

#include <gtest/gtest.h>

#include <algorithm>

#include "common/text_routines.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::TimingRace;
using test::tod;

int logCount(const std::vector<std::string>& log, const std::string& what) {
    return static_cast<int>(
        std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(what) != std::string::npos; }));
}

TEST(DispatchGuards, WithoutACategoryOnTheBlueCourseEveryLineIsLoggedAndNobodyTakesIt) {
    TimingRace race({.racers = 4});
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));
    ASSERT_EQ(race.onCourse(), std::vector<int>{1});

    race.rig.race.CurCat[0] = 0;
    race.pulse("C0", tod(10, 1, 30));
    race.pulse("C1", tod(10, 1, 45));
    EXPECT_EQ(race.onCourse(), std::vector<int>{1}) << "no start, no finish";
    EXPECT_EQ(race.racer(1).FinFlg, 0);
    EXPECT_EQ(race.rig.stacks.count(Course::Blue), 0) << "nor stacked";
    const auto log = race.log();
    EXPECT_EQ(logCount(log, "C0  10:01:30"), 1);
    EXPECT_EQ(logCount(log, "C1  10:01:45"), 1);

    // The category back: the next finish is racer 1's.
    race.rig.race.CurCat[0] = 1;
    race.pulse("C1", tod(10, 2, 0));
    EXPECT_TRUE(race.onCourse().empty());
    EXPECT_EQ(race.racer(1).FinFlg, 1);
}

}  // namespace
}  // namespace vexal
