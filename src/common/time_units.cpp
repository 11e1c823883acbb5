/*
 * Does time arithmetic on whole integer units: cutting, rounding, wrapping into a day and
 * comparing. Cutting and rounding share one step size derived from the decimals. Seconds and texts
 * are converted to units before they are subtracted or compared. The functions keep no state
 * between calls.
 */
#include "common/time_units.h"

#include "common/text_routines.h"

namespace vexal {

namespace {

int clampDecimals(int decimals) {
    return decimals < 0 ? 0 : (decimals > kUnitDecimals ? kUnitDecimals : decimals);
}

}  // namespace

TimeUnits unitsPerStep(int decimals) {
    TimeUnits step = 1;
    for (int k = clampDecimals(decimals); k < kUnitDecimals; ++k) step *= 10;
    return step;
}

TimeUnits cutUnits(TimeUnits units, int decimals) {
    const TimeUnits step = unitsPerStep(decimals);
    return units / step * step;  // integer division truncates toward zero
}

TimeUnits roundUnits(TimeUnits units, int decimals) {
    const TimeUnits step = unitsPerStep(decimals);
    if (step == 1) return units;
    // Halves up (toward plus infinity): floor((units + step/2) / step).
    TimeUnits shifted = units + step / 2;
    TimeUnits q = shifted / step;
    // Division truncates toward zero, so an inexact negative quotient drops by one to become a
    // floor: -512600 at 2 decimals shifts to -512100, divides to -512 and becomes -513, giving
    // -513000.
    if (shifted % step != 0 && shifted < 0) --q;
    return q * step;
}

TimeUnits wrapToDay(TimeUnits units) {
    constexpr TimeUnits day = 86400 * kUnitsPerSecond;
    const TimeUnits r = units % day;
    // The remainder takes the dividend's sign, so -1 unit becomes 8639999999.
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
    // Substituted before parsing, so a missing run 1 with this status still reaches the comparison
    // and loses to a run-2 time below 999.99.
    if (t1.empty() && !s1.empty() && s1.front() == 'D') t1 = "00999.99";
    if (t2.empty() && !s2.empty() && s2.front() == 'D') t2 = "00999.99";
    const auto u1 = textUnits(t1);
    if (!u1) return std::string(9, ' ');
    const auto u2 = textUnits(t2);
    if (u2 && *u2 < *u1) return t2;
    return t1;
}

}  // namespace vexal
