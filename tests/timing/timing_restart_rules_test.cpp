// Each start of timing begins with empty course tables, the last accepted
// intermediate and speed-trap pulses included: with the program left
// running overnight, the next morning's race passes its timing points
// earlier in the day than yesterday's last racer did, and every pulse of it
// must still be taken.

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

TEST(TimingRestartRules, TheNextMorningsPulsesAreTakenAtEveryPoint) {
    TimingRace race({.racers = 4, .intCount = 2, .raceType = 2, .traps = {{0, 10}, {1, 20}, {2, 20}}});
    race.start();
    race.openCourses();
    // Yesterday afternoon's race: racer 1 passes every point.
    race.pulse("C0", tod(14, 0, 0));
    race.pulse("D0", tod(14, 0, 1));
    race.pulse("C5", tod(14, 0, 30));
    race.pulse("D1", tod(14, 0, 31));
    race.pulse("C6", tod(14, 1, 0));
    race.pulse("D2", tod(14, 1, 1));
    race.pulse("C1", tod(14, 1, 30));
    ASSERT_TRUE(race.onCourse().empty());
    ASSERT_TRUE(race.rig.saveHeaders().ok());
    race.session.Unload();

    // This morning's race, opened in the same program.
    TempDir today;
    ASSERT_TRUE(race.rig.openRace(writeRace(today, {.racers = 4, .intCount = 2, .raceType = 2,
                                                    .traps = {{0, 10}, {1, 20}, {2, 20}}}))
                    .ok());
    race.clock.setMsOfDay(10 * 3600 * 1000);
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));  // racer 1 of today
    race.pulse("D0", tod(10, 1, 1, 25));
    race.pulse("C5", tod(10, 1, 30, 12));
    race.pulse("D1", tod(10, 1, 31));
    race.pulse("C6", tod(10, 2, 5, 32));
    race.pulse("D2", tod(10, 2, 6));

    const CourseTables& t = race.rig.blue();
    ASSERT_EQ(t.OnCourseCount[2], 1) << "today's racer 1 is past intermediate 2";
    const OnCourseEntry& e = t.CourseTable[2][1];
    EXPECT_EQ(e.bib(), 1);
    EXPECT_EQ(TrimStr(e.IntervalText), "1:05.32");
    for (int trap : {0, 1, 2}) EXPECT_NE(TrimStr(e.Speed[static_cast<std::size_t>(trap)]), "") << "trap " << trap;
    EXPECT_DOUBLE_EQ(t.LastIntPulse[1], 36090.12);
    EXPECT_DOUBLE_EQ(t.LastIntPulse[2], 36125.32);
    EXPECT_DOUBLE_EQ(t.LastSpeedPulse[1], 36091.0);
    EXPECT_DOUBLE_EQ(t.LastSpeedPulse[2], 36126.0);
}

}  // namespace
}  // namespace vexal::test
