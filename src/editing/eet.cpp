#include "editing/eet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "courses/run_compare.h"
#include "ranking/text_columns.h"
#include "ranking/time_arithmetic.h"

namespace vexal {

namespace {

// One hundredth of a second in whole units.
constexpr TimeUnits kHundredth = kUnitsPerSecond / 100;

bool blank(const std::string& text) {
    return TrimStr(text).empty();
}

double secondsOf(const std::string& text) {
    return TimeToSecs(TrimStr(text));
}

std::string right(const std::string& text, int width) {
    return rightText(TrimStr(text), width);
}

std::string pad80(const std::string& line) {
    return fitText(line, 80);
}

}  // namespace

EetReferences PickEetReferences(int p, int positions, const std::function<bool(int)>& usable) {
    EetReferences r;
    // Up to five who started before him, nearest first, kept in start order.
    std::vector<int> before;
    for (int n = p - 1; n >= 1 && before.size() < 5; --n)
        if (usable(n)) before.push_back(n);
    std::reverse(before.begin(), before.end());
    std::vector<int> found = before;
    for (int n = std::max(p + 1, 1); n <= positions && found.size() < 10; ++n)
        if (n != p && usable(n)) found.push_back(n);
    if (found.size() < 10 && !before.empty()) {
        // Too few after him: more from before the earliest one taken.
        std::vector<int> more;
        for (int n = before.front() - 1; n >= 1 && found.size() + more.size() < 10; --n)
            if (usable(n)) more.push_back(n);
        std::reverse(more.begin(), more.end());
        found.insert(found.begin(), more.begin(), more.end());
    }
    r.count = static_cast<int>(found.size());
    // The positions found stand in the last slots, in start order.
    const int first = 11 - r.count;
    for (int i = 0; i < r.count; ++i) r.slots[static_cast<std::size_t>(first + i)] = found[static_cast<std::size_t>(i)];
    return r;
}

std::string eetSecondaryText(double net) {
    return STRNUM(net, -5, 3);
}

std::string eetDiffText(double primary, double net) {
    return STRNUM(fromUnits(toUnits(primary) - toUnits(net)), -5, 2);
}

EetComputation ComputeEet(const std::array<EetRow, 11>& rows, EetResult& out) {
    TimeUnits sum = 0;
    for (int row = 1; row <= 10; ++row) {
        const std::string& d = rows[static_cast<std::size_t>(row)].diff;
        if (blank(d)) return EetComputation::DifferencesMissing;
        // The difference as shown, to the hundredth.
        sum += roundUnits(toUnits(secondsOf(d)), 2);
    }
    if (blank(rows[0].secondary)) return EetComputation::RacerTimeMissing;
    // The mean to the hundredth: its magnitude rounded half up, its sign
    // kept. Differences are whole hundredths, so ten times the magnitude of
    // the mean is exact in units.
    const TimeUnits magnitude = (std::llabs(sum) + 5 * kHundredth) / (10 * kHundredth) * kHundredth;
    const TimeUnits mean = sum < 0 ? -magnitude : magnitude;
    const TimeUnits eet = roundUnits(toUnits(secondsOf(rows[0].secondary)) + mean, 2);
    out.sum = fromUnits(sum);
    out.average = fromUnits(mean);
    out.eet = fromUnits(eet);
    out.Calculated = SecsToTime(out.sum, 2, 0);
    out.CalcDiff = STRNUM(out.average, -5, 2);
    out.CalcPrim = SecsToTime(out.eet, 2, 0);
    return EetComputation::Done;
}

void ApplyEet(RacerRec& r, int run, const EetResult& result, const EetRow& racerRow, const RaceSettings& race) {
    const int kd = race.KeepDecimals;
    const std::string eetText = fitText(secondsText(result.eet, kd), 9);
    // The other run counts in the total when it has a time and no status.
    auto otherRun = [](const std::string& time, const std::string& status) {
        return !blank(time) && blank(status) ? toUnits(secondsOf(time)) : TimeUnits{0};
    };
    if (run == 2) {
        r.H2Calc = "*";
        r.H2STod = fitText(racerRow.start, 12);
        r.H2FTod = fitText(racerRow.finish, 12);
        r.Edit2 = "H";
        r.E2Sec = eetText;
        r.Stat2 = "HND";
        r.Total = fitText(secondsText(fromUnits(toUnits(result.eet) + otherRun(r.E1Sec, r.Stat1)), kd), 9);
    } else {
        r.H1Calc = "*";
        r.H1STod = fitText(racerRow.start, 12);
        r.H1FTod = fitText(racerRow.finish, 12);
        r.Edit1 = "H";
        r.E1Sec = eetText;
        r.Stat1 = "HND";
        r.Total = fitText(secondsText(fromUnits(toUnits(result.eet) + otherRun(r.E2Sec, r.Stat2)), kd), 9);
    }
    r.TotalKey = fitText(BetterRunTime(r.E1Sec, r.E2Sec, r.Stat1, r.Stat2), 9);
}

std::string FormatEetLine(const EetRow& row) {
    return "BIB# " + right(row.bib, 3) + " = " + right(row.primary, 7) + " - (" + fitText(row.finish, 12) + " - " +
           fitText(row.start, 12) + " = " + right(row.secondary, 7) + ") =" + right(row.diff, 7) + " ";
}

std::string CenterLine(const std::string& text, int limit) {
    std::string t = text;
    if (static_cast<int>(t.size()) > limit) t = t.substr(0, 80);
    // (80 - length) / 2 to the nearest whole number, a half to the even one.
    const int twice = 80 - static_cast<int>(t.size());
    int blanks = twice / 2;
    if (twice % 2 != 0 && blanks % 2 != 0) ++blanks;
    return blanks >= 1 ? std::string(static_cast<std::size_t>(blanks), ' ') + t : t;
}

std::vector<std::string> eetReportBlock(const std::array<EetRow, 11>& rows, const EetResult& result,
                                        const std::string& header) {
    std::vector<std::string> lines;
    auto add = [&](const std::string& line) { lines.push_back(pad80(line)); };
    const std::string rule(header.size(), '=');
    add(CenterLine(std::string(80, '-'), 80));
    add(CenterLine(rule, 80));
    add(CenterLine(header, 80));
    add(CenterLine(rule, 80));
    add(CenterLine(std::string(header.size(), ' '), 80));
    for (int row = 1; row <= 10; ++row) add(FormatEetLine(rows[static_cast<std::size_t>(row)]));
    const std::string underline = std::string(61, ' ') + "----------";
    add(underline);
    add("");
    add(std::string(61, ' ') + right(result.Calculated, 7) + "/10 = " + TrimStr(result.CalcDiff));
    add("");
    const EetRow& racer = rows[0];
    add(std::string(5, ' ') + right(racer.bib, 3) + " = " + racer.finish + " - " + racer.start + " = " +
        right(racer.secondary, 7) + (result.average < 0 ? "  - " : "  + ") +
        rightText(STRNUM(std::fabs(result.average), -4, 2), 7) + "  = " + right(result.CalcPrim, 7));
    return lines;
}

}  // namespace vexal
