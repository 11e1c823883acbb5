#pragma once
// Exact time arithmetic. Times travel as seconds in doubles (-1 = no time), but
// a double cannot hold 0.29 or 63.07 exactly, so every difference, cut to the
// race's decimals and comparison is done on whole units of 1/100000 s in a
// 64-bit integer. A run time cut through floor(x * 100) on the double loses a
// hundredth now and then (0.29 * 100 is 28.999...); these helpers never do.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace vexal {

using TimeUnits = std::int64_t;

inline constexpr TimeUnits kUnitsPerSecond = 100000;
inline constexpr int kUnitDecimals = 5;

inline constexpr TimeUnits kMaxTimeUnits = std::numeric_limits<TimeUnits>::max() / 2;

// Seconds to whole units, rounded to the nearest unit (halves away from zero).
// NaN gives 0; values beyond the 64-bit range are clamped.
inline TimeUnits toUnits(double seconds) {
    if (std::isnan(seconds)) return 0;
    const double scaled = seconds * static_cast<double>(kUnitsPerSecond);
    // The product is off by at most a fraction of an ulp, far below half a
    // unit, so rounding it to the nearest integer gives the intended unit.
    if (scaled >= static_cast<double>(kMaxTimeUnits)) return kMaxTimeUnits;
    if (scaled <= -static_cast<double>(kMaxTimeUnits)) return -kMaxTimeUnits;
    // Nearest, halves away from zero, as llround, without a library call on
    // every comparison of two times: the cast cuts toward zero, and the
    // fraction left over is exact, since the whole part is a double too.
    TimeUnits units = static_cast<TimeUnits>(scaled);
    const double fraction = scaled - static_cast<double>(units);
    if (fraction >= 0.5)
        ++units;
    else if (fraction <= -0.5)
        --units;
    return units;
}

// Whole units back to seconds: the double nearest to the exact decimal value
// (one correctly rounded division).
inline double fromUnits(TimeUnits units) {
    return static_cast<double>(units) / static_cast<double>(kUnitsPerSecond);
}

// 10^decimals in units for decimals 0..5 (100000 for 0, 1 for 5); decimals
// outside that range are clamped.
TimeUnits unitsPerStep(int decimals);

// Cuts (truncates) to the given decimals toward zero, so a negative time keeps
// its sign and its magnitude is cut like a positive one: 59.8895 s to 2
// decimals is 59.88 and -59.8895 is -59.88.
TimeUnits cutUnits(TimeUnits units, int decimals);

// Rounds to the given decimals, halves up (toward plus infinity), the way a
// time text shows a time: 5.125 to 2 decimals is 5.13, -5.125 is -5.12.
TimeUnits roundUnits(TimeUnits units, int decimals);

// A time of day moved into one day, 0 up to (not including) 24 h: past
// midnight it starts again from 0, before midnight it counts back from 24 h.
TimeUnits wrapToDay(TimeUnits units);

// The timer's time of day at a moment of the PC clock (seconds since
// midnight): pcSeconds - syncStamp + syncOffset, computed in whole units and
// wrapped into the day.
double timerTimeOfDay(double pcSeconds, double syncStamp, double syncOffset);

// A time text in seconds ("00061.20", " 61.2 ") in whole units; nothing
// when it is blank or not a number.
std::optional<TimeUnits> textUnits(std::string_view text);

// The better (smaller) of a racer's run-1 and run-2 times, the sort key of
// rankings by best run: both trimmed; a missing time whose status (trimmed
// here) begins with "D" counts as "00999.99"; the run-1 text unless the
// run-2 text is a number and strictly smaller (a tie keeps run 1); nine
// spaces when the run-1 text is not a number. Compared in whole units, so
// equal times compare equal whatever their texts.
std::string BetterRunTime(std::string_view run1Time, std::string_view run2Time, std::string_view run1Status,
                          std::string_view run2Status);

// a - b in seconds, computed in whole units.
inline double timeDiff(double a, double b) {
    return fromUnits(toUnits(a) - toUnits(b));
}

// -1, 0 or 1 as a is below, equal to or above b, compared in whole units.
inline int compareUnits(TimeUnits a, TimeUnits b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}
inline int compareTimes(double a, double b) {
    return compareUnits(toUnits(a), toUnits(b));
}
inline bool sameTime(double a, double b) {
    return toUnits(a) == toUnits(b);
}

}  // namespace vexal
