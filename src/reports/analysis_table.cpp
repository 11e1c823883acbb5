/*
 * Builds the competitor analysis table one column at a time. FillAnalysisTable sizes the rows,
 * reads the racer records once and writes their stored values; AnalysisLine then works on those
 * kept records, rewrites one column's cells in display form, sorts one fixed-width line per racer
 * and turns the sorted positions into ranks. The fill must therefore come before any column, and
 * CountTrapsInUse before the trap columns, because an unmarked trap is skipped. Rows and records
 * share the racer-list index counted from 1; RankOrder, set by the run time column alone, leads
 * from a place back to that index.
 */
#include "reports/analysis_table.h"

#include <cmath>
#include <cstdio>

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "ranking/result_sort.h"
#include "ranking/text_columns.h"

namespace vexal {

namespace {

constexpr int kSortLineWidth = 68;
// Where a sort line keeps its racer's list index (never compared).
constexpr int kIndexColumn = 20;
// The first character places the markers in character order: '!' comes before the digits, so a
// missing speed ends up last in a descending sort, while 'E' and 'N' come after them, so missing
// times and intervals end up last in an ascending one.
constexpr const char* kSpeedError = "!ERROR*";
constexpr const char* kTimeError = "ERROR**";
constexpr const char* kNoIntervals = "NO INTS";

std::string seven(const std::string& text) {
    return fitText(text, 7);
}

// A time field of the racer record in seconds (either stored form).
double secondsOf(const std::string& field) {
    // A blank field counts as 0, which the callers treat as no time.
    const std::string t = TrimStr(field);
    return t.empty() ? 0.0 : TimeToSecs(t);
}

// " 10", " 12.5", " .5": a limit as the warnings write it.
std::string limitText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    // Zeros are stripped only as far as the decimal point, so 10.000000 ends as 10 and not 1;
    // 0.500000 becomes .5, and a plain 0 stays 0.
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
    return (v >= 0 ? " " : "") + s;
}

bool isOutStatus(const std::string& s) {
    return s == "DNF" || s == "DNS" || s == "DSQ" || s == "DNQ" || s == "NPS";
}

}  // namespace

// The arrays have no padded default of their own, so they are filled here; a column that is not in
// use then still prints at full width.
AnalysisRow::AnalysisRow() {
    for (auto* group : {&Int, &Spd, &Dif}) group->fill(std::string(7, ' '));
    for (auto* group : {&IntRank, &SpdRank, &DifRank}) group->fill(std::string(3, ' '));
}

AnalysisTable::AnalysisTable(UtilityReports& util_) : util(util_) {}

int AnalysisTable::CountTrapsInUse() {
    TrapMarks.fill(0);
    TrapCount = 0;
    for (std::size_t k = 0; k <= 6; ++k) {
        if (util.race.TrapDistance[k] > 0) {
            TrapMarks[k] = 1;
            ++TrapCount;
        }
    }
    return TrapCount;
}

void AnalysisTable::FillAnalysisTable() {
    const int n = util.UtilRacerCount;
    rows.assign(static_cast<std::size_t>(std::max(n, 0)) + 2, AnalysisRow{});
    racers_.assign(static_cast<std::size_t>(std::max(n, 0)) + 1, RacerRec{});
    auto time = [](const std::string& field) { return seven(SecsToMinSec(secondsOf(field), 2)); };
    for (int i = 1; i <= n && i < static_cast<int>(util.UtilBibs.size()); ++i) {
        const RacerRec r = util.reportRacer(util.UtilBibs[static_cast<std::size_t>(i)]);
        racers_[static_cast<std::size_t>(i)] = r;
        AnalysisRow& row = rows[static_cast<std::size_t>(i)];
        // The bib of the bib list: the record's bib text may still be blank.
        const int shown = util.UtilBibs[static_cast<std::size_t>(i)] + util.UtilBibPads[static_cast<std::size_t>(i)];
        row.Bib = rightText((shown >= 0 ? " " : "") + std::to_string(shown), 3);
        row.Name = fitText(r.Name, 29);
        row.Club = fitText(r.NatClb, 5);
        row.PushTime = time(r.Sect[0].IntSec);
        // Point 1 has no interval before it, so Dif starts at 2. The ranks and FinDif stay blank
        // until AnalysisLine fills them.
        for (std::size_t k = 1; k <= 5; ++k) {
            row.Int[k] = time(r.Sect[k].IntSec);
            if (k >= 2) row.Dif[k] = time(r.Sect[k].IntDif);
            row.Spd[k] = seven(r.Sect[k].TrapSpd);
        }
        row.PushSpd = seven(r.Sect[0].TrapSpd);
        row.Fin = time(util.UtilRun == 1 ? r.E1Sec : r.E2Sec);
        row.FinSect = time(r.Sect[6].IntSec);
        row.FinSpd = seven(r.Sect[6].TrapSpd);
    }
}

std::string AnalysisTable::AnalysisCell(const std::string& value, const std::string& code,
                                        const RacerRec& racer) const {
    const bool speed = !code.empty() && code[0] == 'T';
    if (value == kSpeedError) return "MISSED ";
    if (value == kNoIntervals) return seven(SecsToMinSec(0, 2));
    // A missing time is left blank for a racer who did not start or finish, and reads MISSED for
    // the others, DSQ included. In run 2 an empty second status falls back on a DNF or DNS from
    // run 1.
    if (value == kTimeError) {
        const std::string stat1 = TrimStr(racer.Stat1), stat2 = TrimStr(racer.Stat2);
        const std::string status = util.UtilRun == 2 ? stat2 : stat1;
        const bool out = status == "DNF" || status == "DNS" ||
                         (util.UtilRun == 2 && stat2.empty() && (stat1 == "DNF" || stat1 == "DNS"));
        return out ? std::string(7, ' ') : "MISSED ";
    }
    const double v = SafeVal(value);
    return speed ? seven(TrimStr(STRNUM(v, -4, 1))) : seven(SecsToMinSec(v, 2));
}

bool AnalysisTable::AnalysisLine(const std::string& letter, const std::string& number) {
    const int num = static_cast<int>(LeadingNumber(number));
    // Points beyond the last intermediate are skipped as a success. The finish trap (6) and the
    // run time are exempt, because their numbers do not stand for an intermediate.
    if (num > util.race.IntCount && number != "6" && letter != "E") return true;
    if (letter == "T" && (num < 0 || num > 6 || TrapMarks[static_cast<std::size_t>(num)] < 1)) return true;
    const std::string code = letter + number;
    const int n = util.UtilRacerCount;
    const bool run2 = util.UtilRun == 2;
    const std::size_t k = static_cast<std::size_t>(std::clamp(num, 0, 6));

    // Which value and which fields of the row a column is.
    auto valueField = [&](AnalysisRow& row) -> std::string& {
        if (letter == "T") return k == 0 ? row.PushSpd : k == 6 ? row.FinSpd : row.Spd[k];
        if (letter == "I") return row.Int[k];
        if (letter == "D") return number == "F" ? row.FinDif : row.Dif[k];
        return row.Fin;
    };
    auto rankField = [&](AnalysisRow& row) -> std::string& {
        if (letter == "T") return k == 0 ? row.PushRank : k == 6 ? row.FinSpdRank : row.SpdRank[k];
        if (letter == "I") return row.IntRank[k];
        if (letter == "D") return number == "F" ? row.FinDifRank : row.DifRank[k];
        return row.FinRank;
    };

    // Entry 0 is a blank filler, so that line i belongs to racer i before the sort. The value has
    // to start at column 8, where both the sort and the rank loop read it.
    std::vector<std::string> lines(1, std::string(kSortLineWidth, ' '));
    lines.reserve(static_cast<std::size_t>(std::max(n, 0)) + 1);
    for (int i = 1; i <= n; ++i) {
        const RacerRec& r = racers_[static_cast<std::size_t>(i)];
        const std::string status = TrimStr(run2 ? r.Stat2 : r.Stat1);
        std::string x;
        if (code == "DF") {
            x = run2 ? r.E2Sec : r.E1Sec;
            if (status == "DSQ") {
                // A disqualified racer's run time is taken as finish minus start time of day if
                // that is positive; otherwise the stored run time stands.
                const double d = run2 ? r.F2Tod - r.S2Tod : r.F1Tod - r.S1Tod;
                if (d > 0) x = STRNUM(d, 4, 2);
            }
            if (TrimView(x).empty() || !(secondsOf(x) > 0)) {
                x = kTimeError;
            } else {
                const double fin = secondsOf(x);
                const int last = util.race.IntCount;
                // Without an intermediate the run time is compared with itself, which gives 0 and
                // so ends as NO INTS.
                const std::string y = last >= 1 && last <= 5 ? r.Sect[static_cast<std::size_t>(last)].IntSec : x;
                if (TrimView(y).empty() || !(secondsOf(y) > 0)) {
                    x = kTimeError;
                } else {
                    // The intermediate is brought to hundredths before subtracting: a run of 85.34
                    // with the last intermediate at 62.10 gives 23.24. Zero or a negative result
                    // becomes NO INTS.
                    x = STRNUM(fin - SafeVal(STRNUM(secondsOf(y), 4, 2)), 4, 2);
                    if (TrimView(x).empty() || !(SafeVal(x) > 0)) x = kNoIntervals;
                }
            }
        } else {
            if (letter == "T")
                x = r.Sect[k].TrapSpd;
            else if (letter == "I")
                x = r.Sect[k].IntSec;
            else if (letter == "D")
                x = r.Sect[k].IntDif;
            else
                x = number == "2" ? r.E2Sec : r.E1Sec;
            if (TrimView(x).empty() || !(secondsOf(x) > 0))
                x = letter == "T" ? kSpeedError : kTimeError;
            else
                x = STRNUM(secondsOf(x), 4, 2);
        }
        // The racer's list index rides along: his record's bib text may be blank.
        lines.push_back(
            fitText(fitText(fitText(r.Bib, 4) + startField(r.Start1) + seven(x), kIndexColumn - 1) + std::to_string(i),
                    kSortLineWidth));
        // The cell is stored while i is still the racer's own index; after the sort only the index
        // carried in the line leads back to him.
        valueField(rows[static_cast<std::size_t>(i)]) = AnalysisCell(x, code, r);
    }
    // Speeds rank from the highest down, times from the lowest up, with columns 5 to 7, the start
    // position, as second key. A failed sort is only reported, and ranking goes on with the lines
    // as they stand.
    if (!SORTRSLT(lines, n, 8, 7, 5, 3, letter == "T" ? "D" : "A")) util.boxes.ShowMsg(0, kSortRsltCountNotSet);

    const bool finish = letter == "E";
    if (finish) RankOrder.assign(static_cast<std::size_t>(std::max(n, 0)) + 1, 0);
    for (int f = 1; f <= n; ++f) {
        const std::string& line = lines[static_cast<std::size_t>(f)];
        const int j = static_cast<int>(LeadingNumber(charColumns(line, kIndexColumn, 5)));
        if (j < 1 || j > n) {
            // The list and the table disagree: this report cannot go on.
            util.boxes.ShowMsg(0, "SETORDER " + util.boxes.texts().ResText(1285));
            return false;
        }
        if (finish) RankOrder[static_cast<std::size_t>(f)] = j;
        const RacerRec& r = racers_[static_cast<std::size_t>(j)];
        const std::string status = TrimStr(util.UtilRun > 1 ? r.Stat2 : r.Stat1);
        const std::string value(charColumns(line, 8, 7));
        std::string rank = std::to_string(f);
        if (value.find("ERROR") != std::string::npos) rank = "???";
        if (value.find("NO INTS") != std::string::npos) rank = "NIL";
        if (rank == "???" && isOutStatus(status)) rank = status;
        AnalysisRow& row = rows[static_cast<std::size_t>(j)];
        rankField(row) = fitText(rank, 3);
        // This rank arises only where the stored run time is missing, so the cell that reads
        // MISSED is replaced by the time between start and finish.
        if (finish && rank == "DSQ") {
            const double d = number == "2" ? r.F2Tod - r.S2Tod : r.F1Tod - r.S1Tod;
            if (d > 0) row.Fin = seven(SecsToMinSec(d, 2));
        }
        if (code == "DF" && (rank == "DNF" || rank == "DNS")) row.FinDif = std::string(7, ' ');
    }
    return true;
}

std::string AnalysisTable::CheckIntervalTime(const std::string& value, double minimum, double maximum) const {
    const std::string v = TrimStr(value);
    if (v.empty() || upperAscii(v) == "MISSED") return {};
    const double t = v.find(':') != std::string::npos ? TimeToSecs(v) : SafeVal(v);
    if (t == -1) return "  Missed";
    std::string warning;
    // The limits themselves pass. With limits 5 and 30 a cell of 32.1 gives "  > 30 Secs".
    if (t < minimum)
        warning = "  <" + limitText(minimum) + " Secs";
    else if (t > maximum)
        warning = "  >" + limitText(maximum) + " Secs";
    if (!warning.empty()) util.boxes.ui().playSound("Chord");
    return warning;
}

std::string AnalysisTable::IntervalLegend() const {
    // The last letter is the stretch to the finish and the earlier ones run from intermediate 2
    // on, the same lettering that the printed blocks use.
    switch (util.race.IntCount) {
        case 1:
            return "Ia = FIN - INT1";
        case 2:
            return "Ia = INT2 - INT1    Ib = FIN - INT2";
        case 3:
            return "Ia = INT2 - INT1    Ib = INT3 - INT2    Ic = FIN - INT3";
        case 4:
            return "Ia = INT2 - INT1    Ib = INT3 - INT2    Ic = INT4 - INT3    Id = FIN - INT4";
        case 5:
            return "Ia=INT2 - INT1  Ib=INT3 - INT2  Ic=INT4 - INT3  Id=FNT5 - INT4  Ie=FIN - INT5";
        default:
            return "ANALYSIS FOR RUN <" + std::to_string(util.UtilRun) + "> ONLY";
    }
}

}  // namespace vexal
