#include "ranking/time_arithmetic.h"

#include <cmath>

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "ranking/text_columns.h"

namespace vexal {

namespace {

constexpr TimeUnits kHourUnits = 3600 * kUnitsPerSecond;

// Floor division for a positive divisor.
long long floorDiv(long long a, long long b) {
    long long q = a / b;
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}

}  // namespace

double sameOrNextDay(double timeOfDay, double reference) {
    if (toUnits(timeOfDay) < toUnits(reference) - toUnits(kSecondsPerDay / 2)) return timeOfDay + kSecondsPerDay;
    return timeOfDay;
}

bool insideAcceptanceDelay(double pulseTod, double lastAcceptedTod, double delay) {
    if (lastAcceptedTod <= 0) return false;
    const double pulse = sameOrNextDay(pulseTod, lastAcceptedTod);
    return toUnits(lastAcceptedTod) + toUnits(delay) >= toUnits(pulse);
}

bool isSingleTriggerRace(const RaceSettings& s) {
    const std::string t = TrimStr(s.StartTrigger);
    return t == "S" || t == "T";
}

bool refusesRun(const RaceSettings& s, double run) {
    return TrimStr(s.StartTrigger) == "Y" && toUnits(run) == 0;
}

double RunTime(double start, double finish, std::string& factor, const RaceSettings& s) {
    // 1. The factor: only a para event applies one.
    if (TrimStr(factor).empty() || LeadingNumber(factor) == 0 || TrimStr(s.ParaEvent) == "0") {
        factor = RacerRec::kNeutralFactor;
    }
    // 2. A finish more than 12 h before the start is on the next day.
    finish = sameOrNextDay(finish, start);
    const TimeUnits su = toUnits(start);
    const TimeUnits fu = toUnits(finish);
    if (fu < su) return 0;
    // 3. The difference as the timer shows it, then cut to the kept decimals.
    // A race without a timer layout (no decimals known) keeps the difference
    // as typed rather than rounding it to whole seconds.
    const int timerDecimals = s.TimerLayout.FracLen > 0 ? s.TimerLayout.FracLen : kUnitDecimals;
    TimeUnits d = roundUnits(fu - su, timerDecimals);
    if (timerDecimals > s.KeepDecimals) d = cutUnits(d, s.KeepDecimals);
    // 4. Below one hour; exactly one hour stays.
    while (d > kHourUnits) d -= kHourUnits;
    // 5. The racer's factor, rounded half up to hundredths.
    if (factor == RacerRec::kNeutralFactor) return fromUnits(d);
    // Factors are small (0.5 .. 2 in practice); the bound keeps the product in range.
    const double value = std::fmax(-1000.0, std::fmin(1000.0, SafeVal(TrimStr(factor))));
    const long long factorE7 = std::llround(value * 1e7);
    const long long product = d * factorE7;                         // units x 1e7
    const long long stepE7 = (kUnitsPerSecond / 100) * 10000000LL;  // one hundredth
    const long long hundredths = floorDiv(product + stepE7 / 2, stepE7);
    return fromUnits(hundredths * (kUnitsPerSecond / 100));
}

std::string RunTimeText(const std::string& startText, const std::string& finishText, RacerRec& racer,
                        const RaceSettings& s) {
    const std::string st = TrimStr(startText), ft = TrimStr(finishText);
    if (st.empty() || ft.empty()) return {};
    const double start = TimeToSecs(st);
    const double finish = TimeToSecs(ft);
    if (start == 0 || finish == 0) return {};
    if (compareTimes(sameOrNextDay(finish, start), start) < 0) return {};
    std::string factor = racer.Factor;
    const double run = RunTime(start, finish, factor, s);
    racer.Factor = fitText(factor, 10);
    return SecsToMinSec(run, 2);
}

std::string ElapsedText(const std::string& text1, const std::string& text2) {
    const std::string a = TrimStr(text1), b = TrimStr(text2);
    if (a.empty() || b.empty()) return {};
    const double t1 = TimeToSecs(a), t2 = TimeToSecs(b);
    if (t1 == 0 || t2 == 0) return {};
    const double d = timeDiff(t2, t1);
    if (d <= 0) return {};
    return SecsToMinSec(d, 2);
}

double SectionSpeed(int trap, const std::string& startText, const std::string& endText, const RaceSettings& s) {
    const std::string a = TrimStr(startText), b = TrimStr(endText);
    if (a.empty() || b.empty()) return 0;
    const double start = TimeToSecs(a), end = TimeToSecs(b);
    if (start == 0 || end == 0 || compareTimes(end, start) < 0) return 0;
    const double distance = (trap >= 0 && trap <= 6) ? s.TrapDistance[static_cast<size_t>(trap)] : 0.0;
    if (distance == 0) return 0;
    const TimeUnits d = toUnits(end) - toUnits(start);
    // A section of 0 s has no speed, like one of more than 10 s.
    if (d <= 0 || d > 10 * kUnitsPerSecond) return 0;
    return distance / fromUnits(d) * 3.6;
}

namespace {

// toUnits(TextToSecs(text)): a plain time or number text read in whole
// numbers, any other through TextToSecs.
TimeUnits runTextUnits(std::string_view text) {
    if (const auto units = plainTimeUnits(text)) return *units;
    return toUnits(TextToSecs(text));
}

}  // namespace

std::string TotalTime(const std::string& kind, const std::string& first, const std::string& second,
                      const RaceSettings& s) {
    const bool st = isSingleTriggerRace(s);
    const std::string firstText = TrimStr(first);
    std::string secondText = TrimStr(second);
    if (!st && kind == "TOT" && startsWithD(secondText)) return secondText;
    if (firstText.empty()) return firstText;
    std::string a = firstText;
    if (startsWithD(a)) {
        if (!st) return a;
        a = "1800.000";
    }
    if (!IsNumText(a, true, false)) return firstText;
    const TimeUnits av = runTextUnits(a);
    TimeUnits bv = 0;
    if (!secondText.empty()) {
        if (startsWithD(secondText)) secondText = "1800.000";
        if (!IsNumText(secondText, true, false)) return firstText;
        bv = runTextUnits(secondText);
    }
    const TimeUnits total = av + bv;
    if (st && total >= 1800 * kUnitsPerSecond) return "DNF";
    return SecsToMinSec(fromUnits(total), s.KeepDecimals);
}

std::string secondsText(double seconds, int decimals) {
    return STRNUM(seconds, 5, decimals);
}

}  // namespace vexal
