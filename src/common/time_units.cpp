#include "common/time_units.h"

#include <cmath>
#include <limits>

#include "common/text_routines.h"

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

TimeUnits wrapToDay(TimeUnits units) {
    constexpr TimeUnits day = 86400 * kUnitsPerSecond;
    const TimeUnits r = units % day;
    return r < 0 ? r + day : r;
}

double timerTimeOfDay(double pcSeconds, double syncStamp, double syncOffset) {
    return fromUnits(wrapToDay(toUnits(pcSeconds) - toUnits(syncStamp) + toUnits(syncOffset)));
}

std::optional<TimeUnits> textUnits(std::string_view text) {
    const std::string t = TrimStr(text);
    if (!IsNumText(t, false, false)) return std::nullopt;
    return toUnits(SafeVal(t));
}

std::string BetterRunTime(std::string_view run1Time, std::string_view run2Time, std::string_view run1Status,
                          std::string_view run2Status) {
    std::string t1 = TrimStr(run1Time);
    std::string t2 = TrimStr(run2Time);
    const std::string s1 = TrimStr(run1Status), s2 = TrimStr(run2Status);
    if (t1.empty() && !s1.empty() && s1.front() == 'D') t1 = "00999.99";
    if (t2.empty() && !s2.empty() && s2.front() == 'D') t2 = "00999.99";
    const auto u1 = textUnits(t1);
    if (!u1) return std::string(9, ' ');
    const auto u2 = textUnits(t2);
    if (u2 && *u2 < *u1) return t2;
    return t1;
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
