// Whole-unit rules of times of day and run keys: a time of day lies in
// 0 up to (not including) 24 h, on both sides of midnight to the unit; the
// timer's time of day from the PC clock wraps there too; and the better-run
// key counts a run as 999.99 s only when it has no time and a "D" status.

#include <gtest/gtest.h>

#include <string>

#include "common/time_units.h"

namespace vexal {
namespace {

constexpr TimeUnits S = kUnitsPerSecond;
constexpr TimeUnits Day = 86400 * S;

TEST(TimeUnitRules, ATimeOfDayWrapsAtMidnightToTheUnit) {
    struct Case {
        TimeUnits units, wrapped;
    };
    const Case cases[] = {
        {0, 0},
        {1, 1},
        {Day - 1, Day - 1},
        {Day, 0},
        {Day + 1, 1},
        {2 * Day - 1, Day - 1},
        {2 * Day, 0},
        {-1, Day - 1},
        {-Day + 1, 1},
        {-Day, 0},
        {-Day - 1, Day - 1},
        {36000 * S, 36000 * S},
    };
    for (const Case& c : cases) EXPECT_EQ(wrapToDay(c.units), c.wrapped) << c.units;
}

TEST(TimeUnitRules, TheTimersTimeOfDayFromThePcClockWrapsAtMidnight) {
    struct Case {
        double pc, stamp, offset, timer;
    };
    const Case cases[] = {
        // Synchronised at 10:00:00 with the timer 0.25 s ahead.
        {36010.0, 36000.0, 36000.25, 36010.25},
        // Synchronised at 23:59:50 with the timer 9.99999 s ahead: just
        // before, at and just after the timer's midnight.
        {86390.00001, 86390.0, 86399.99999, 0.0},
        {86390.00001, 86390.0, 86399.99998, 86399.99999},
        {86390.00002, 86390.0, 86399.99998, 0.0},
        {86390.00003, 86390.0, 86399.99998, 0.00001},
        // The PC clock past its own midnight: seconds since midnight again.
        {5.0, 86390.0, 86390.0, 5.0},
        // The timer behind the PC across midnight.
        {0.5, 0.0, 86399.5, 0.0},
        {0.49999, 0.0, 86399.5, 86399.99999},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toUnits(timerTimeOfDay(c.pc, c.stamp, c.offset)), toUnits(c.timer))
            << c.pc << " " << c.stamp << " " << c.offset;
}

TEST(TimeUnitRules, TheBetterRunCountsAMissingTimeWithADStatusAs999) {
    struct Case {
        const char *run1, *run2, *status1, *status2, *better;
    };
    const Case cases[] = {
        // A status beside a time kept (a disqualification after the finish)
        // leaves the time as it is, in either run.
        {"00061.20", "00065.00", "DSQ", "", "00061.20"},
        {"00061.20", "00059.00", "", "DSQ", "00059.00"},
        {"00061.20", "00059.00", "DSQ", "DSQ", "00059.00"},
        // Without a time, a "D" status counts 999.99 s, in either run.
        {"", "00059.00", "DNF", "", "00059.00"},
        {"00061.20", "", "", "DNS", "00061.20"},
        {"01000.00", "", "", "DNF", "00999.99"},
        {"", "01000.00", "DNF", "", "00999.99"},
        // A status of another letter counts nothing, in either run: a run 1
        // over 999.99 s stays the key beside a run 2 with no time.
        {"", "00059.00", "HND", "", "         "},
        {"00061.20", "", "", "HND", "00061.20"},
        {"01000.00", "", "", "HND", "01000.00"},
        {"01000.00", "", "", "", "01000.00"},
        // Three decimals: the third decides.
        {"00061.205", "00061.204", "", "", "00061.204"},
        {"00061.204", "00061.205", "", "", "00061.204"},
        // No time and no status in run 1: no key.
        {"", "00059.00", "", "", "         "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BetterRunTime(c.run1, c.run2, c.status1, c.status2), c.better)
            << "'" << c.run1 << "' '" << c.run2 << "' '" << c.status1 << "' '" << c.status2 << "'";
}

}  // namespace
}  // namespace vexal
