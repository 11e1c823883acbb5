#include "common/time_units.h"

#include <cmath>
#include <limits>

namespace vexal {

namespace {

constexpr TimeUnits kMaxUnits = std::numeric_limits<TimeUnits>::max() / 2;

int clampDecimals(int decimals) {
    return decimals < 0 ? 0 : (decimals > kUnitDecimals ? kUnitDecimals : decimals);
}

}  // namespace

TimeUnits toUnits(double seconds) {
    if (std::isnan(seconds)) return 0;
    const double scaled = seconds * static_cast<double>(kUnitsPerSecond);
    // The product is off by at most a fraction of an ulp, far below half a
    // unit, so rounding it to the nearest integer gives the intended unit.
    if (scaled >= static_cast<double>(kMaxUnits)) return kMaxUnits;
    if (scaled <= -static_cast<double>(kMaxUnits)) return -kMaxUnits;
    return static_cast<TimeUnits>(std::llround(scaled));
}

double fromUnits(TimeUnits units) {
    // One correctly rounded division: the double nearest to units / 100000.
    return static_cast<double>(units) / static_cast<double>(kUnitsPerSecond);
}

TimeUnits unitsPerStep(int decimals) {
    TimeUnits step = 1;
    for (int k = clampDecimals(decimals); k < kUnitDecimals; ++k) step *= 10;
    return step;
}

TimeUnits cutUnits(TimeUnits units, int decimals) {
    const TimeUnits step = unitsPerStep(decimals);
    return units / step * step;  // integer division truncates toward zero
}

double cutSeconds(double seconds, int decimals) {
    return fromUnits(cutUnits(toUnits(seconds), decimals));
}

TimeUnits roundUnits(TimeUnits units, int decimals) {
    const TimeUnits step = unitsPerStep(decimals);
    if (step == 1) return units;
    // Halves up (toward plus infinity): floor((units + step/2) / step).
    TimeUnits shifted = units + step / 2;
    TimeUnits q = shifted / step;
    if (shifted % step != 0 && shifted < 0) --q;
    return q * step;
}

double roundSeconds(double seconds, int decimals) {
    return fromUnits(roundUnits(toUnits(seconds), decimals));
}

double timeDiff(double a, double b) {
    return fromUnits(toUnits(a) - toUnits(b));
}

int compareTimes(double a, double b) {
    const TimeUnits ua = toUnits(a), ub = toUnits(b);
    return ua < ub ? -1 : (ua > ub ? 1 : 0);
}

bool sameTime(double a, double b) {
    return toUnits(a) == toUnits(b);
}

}  // namespace vexal
