#include "editing/eet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/boxes.h"
#include "common/page_writer.h"
#include "common/pass_journal.h"
#include "common/path_routines.h"
#include "common/text_routines.h"
#include "common/texts.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/racer_file.h"
#include "ranking/text_columns.h"
#include "ranking/time_arithmetic.h"
#include "reports/report_frame.h"

namespace vexal {

namespace {

// One hundredth of a second in whole units.
constexpr TimeUnits kHundredth = kUnitsPerSecond / 100;

bool blankEntry(const std::string& text) {
    return TrimStr(text).empty();
}

double secondsOf(const std::string& text) {
    return TimeToSecs(TrimStr(text));
}

// The trimmed text right-aligned in a report column of width; a wider text
// keeps every character (the line grows) rather than losing its leading
// digits, which would turn 10:00.00 into 0:00.00.
std::string right(const std::string& text, int width) {
    const std::string t = TrimStr(text);
    if (textLength(t) >= width) return t;
    return rightText(t, width);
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
    // The positions found stand in the last entries, in start order.
    const int first = 11 - r.count;
    for (int i = 0; i < r.count; ++i)
        r.entries[static_cast<std::size_t>(first + i)] = found[static_cast<std::size_t>(i)];
    return r;
}

std::string eetSecondaryText(double net, const FieldLimitSink& tooLarge) {
    return STRNUM(net, -5, 3, tooLarge);
}

std::string eetDiffText(double primary, double net) {
    return STRNUM(fromUnits(toUnits(primary) - toUnits(net)), -5, 2);
}

EetComputation ComputeEet(const std::array<EetRow, 11>& rows, EetResult& out) {
    TimeUnits sum = 0;
    for (int row = 1; row <= 10; ++row) {
        const std::string& d = rows[static_cast<std::size_t>(row)].diff;
        if (blankEntry(d)) return EetComputation::DifferencesMissing;
        // The difference as shown, to the hundredth.
        sum += roundUnits(toUnits(secondsOf(d)), 2);
    }
    if (blankEntry(rows[0].secondary)) return EetComputation::RacerTimeMissing;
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

EetApplied ApplyEet(RacerRec& r, int run, const EetResult& result, const EetRow& racerRow, const RaceSettings& race) {
    // The seconds text every run time and total is stored as (00061.47):
    // run-2 start orders and running ranks compare these texts, so a time
    // in fewer whole digits would sort after slower ones. The race's
    // decimals keep a total the exact sum of runs kept to thousandths.
    const int kd = race.KeepDecimals;
    auto stored = [&](double seconds) { return fitText(STRNUM(seconds, 5, kd), 9); };
    const TimeUnits eetUnits = roundUnits(toUnits(result.eet), 2);
    TimeUnits other = 0;
    if (run == 2) {
        // Run 1's stored time, whatever its status; none counts as 0.
        other = toUnits(secondsOf(r.E1Sec));
    } else {
        // Run 2's time counts when it has one and no status; "HND" marks a
        // hand-timed run (an earlier EET), which counts as a time.
        const bool timed = blankEntry(r.Stat2) || TrimStr(r.Stat2) == "HND";
        if (!blankEntry(r.E2Sec) && timed) other = toUnits(secondsOf(r.E2Sec));
    }
    const TimeUnits totalUnits = eetUnits + other;
    EetApplied applied;
    applied.total = fromUnits(totalUnits);
    // Four whole digits: hand start and finish a day apart (00:00:00.000
    // against 23:59:59.990) would otherwise store a run of 24 hours with HND
    // and put the racer at the head of run 2's order.
    const TimeUnits limit = roundUnits(toUnits(EetLimitSeconds), 2);
    if (eetUnits > limit || -eetUnits > limit) {
        applied.outcome = EetApplied::Outcome::EetTooLarge;
        return applied;
    }
    if (totalUnits > limit || -totalUnits > limit) {
        applied.outcome = EetApplied::Outcome::TotalTooLarge;
        return applied;
    }
    const std::string eetText = stored(fromUnits(eetUnits));
    const std::string totalText = stored(applied.total);
    if (run == 2) {
        r.H2Calc = "*";
        r.H2STod = fitText(racerRow.start, 12);
        r.H2FTod = fitText(racerRow.finish, 12);
        r.Edit2 = "H";
        r.E2Sec = eetText;
        r.Stat2 = "HND";
    } else {
        r.H1Calc = "*";
        r.H1STod = fitText(racerRow.start, 12);
        r.H1FTod = fitText(racerRow.finish, 12);
        r.Edit1 = "H";
        r.E1Sec = eetText;
        r.Stat1 = "HND";
    }
    r.Total = totalText;
    r.TotalKey = fitText(BetterRunTime(r.E1Sec, r.E2Sec, r.Stat1, r.Stat2), 9);
    return applied;
}

std::string toggleTimeText(const std::string& text) {
    const std::string t = TrimStr(text);
    if (!t.empty() && t.find(':') != std::string::npos) return STRNUM(TimeToSecs(t), -5, 3);
    return SecsToTime(TimeToSecs(t), 3, 0);
}

std::string FormatEetLine(const EetRow& row) {
    return "BIB# " + right(row.bib, 3) + " = " + right(row.primary, 7) + " - (" + fitText(row.finish, 12) + " - " +
           fitText(row.start, 12) + " = " + right(row.secondary, 7) + ") =" + right(row.diff, 7) + " ";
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

std::string WriteEetReport(UtilityReports& util, const std::vector<std::string>& buffer) {
    ReportFrame& f = util.frame;
    util.SetupReport("CALCEET" + std::to_string(util.race.CurRun), f.ReportPage, f.ReportMargin, f.ReportWidth,
                     f.ReportLineCount, "");
    ReportWriter& writer = util.writer;
    const std::string path = writer.ReportPath;
    int blocks = 0;
    const std::string blockStart(80, '-');
    for (const std::string& line : buffer) {
        if (line == blockStart && ++blocks == 3) {
            // Two blocks a page: the third begins the next one.
            writer.ReportFooter(f.heading.subtitle, f.ReportPage, f.ReportMargin, f.ReportWidth, f.ReportLineCount);
            writer.OpenReport(f.heading, f.ReportPage, f.ReportMargin, f.ReportWidth, f.ReportLineCount, path);
            blocks = 1;
        }
        writer.ReportLine(f.heading, line, f.ReportPage, f.ReportMargin, f.ReportWidth, f.ReportLineCount, path);
    }
    if (f.ReportPage > 0)
        writer.ReportFooter(f.heading.subtitle, f.ReportPage, f.ReportMargin, f.ReportWidth, f.ReportLineCount);
    writer.close();
    return path;
}

std::string secondaryTimeText(double seconds) {
    const std::string t = SecsToTime(seconds, 3, 0);
    switch (t.size()) {
        case 6:
            return "00:00:" + t;
        case 8:
            return "00:0" + t;
        case 9:
            return "00:" + t;
        case 11:
            return "0" + t;
        default:
            return t;
    }
}

int LoadSecondaryFile(const std::vector<std::string>& lines, const SecondaryFileExpect& expect, int category,
                      RaceSettings& race, Boxes& boxes) {
    Texts& tx = boxes.texts();
    auto fieldsOf = [](const std::string& line) {
        std::vector<std::string> f{""};
        std::size_t from = 0;
        for (std::size_t at = line.find(','); at != std::string::npos; at = line.find(',', from)) {
            f.push_back(line.substr(from, at - from));
            from = at + 1;
        }
        f.push_back(line.substr(from));
        f.resize(std::max<std::size_t>(f.size(), 10));
        return f;
    };
    auto withMark = [&](int id, const std::string& mark, const std::string& value) {
        return replacePlaceholder(tx.ResText(id), mark, value);
    };
    const int pad =
        category >= 1 && category <= race.catTableBound() ? std::max<int>(0, race.cat(category).CatBibPad) : 0;
    int applied = 0;
    bool first = true;
    // The racers' times reach the racer file in one pass: every line
    // applied, or none when the pass cannot end.
    guarded::Pass pass;
    for (const std::string& raw : lines) {
        const std::string line = TrimStr(raw);
        if (line.empty()) continue;
        const auto f = fieldsOf(line);
        const std::string kind = f[1];
        if (first) {
            first = false;
            if (kind.size() != 4) {
                boxes.ShowMsg(48);
                return -1;
            }
            if (kind.substr(1, 2) != expect.discipline) {
                boxes.ShowMsg(0, withMark(6215, "XdddX", kind.substr(1, 2)));
                return -1;
            }
            if (kind.substr(0, 1) != expect.gender) {
                boxes.ShowMsg(0, withMark(6216, "XgggX", kind.substr(0, 1)));
                return -1;
            }
            if (kind.substr(3, 1) != expect.run) {
                boxes.ShowMsg(0, withMark(6217, "XrrrX", kind.substr(3, 1)));
                return -1;
            }
            if (f[2] != expect.date) {
                const std::string q = tx.ResText(6218) + "\r" + withMark(6219, "XdddX", expect.date) + "\r" +
                                      withMark(6220, "XdddX", f[2]) + "\r" + tx.ResText(6221) + "\r\n\r\n" +
                                      tx.ResText(6222) + "\r";
                if (boxes.QueryButtons(q, tx.ResText(textid::QueryTitle), tx.YesText) == tx.YesText) return -1;
            }
        }
        const bool runOne = kind.size() >= 4 && kind[3] == '1';
        const std::string time = TrimStr(runOne ? f[4] : f[7]);
        const std::string status = TrimStr(runOne ? f[5] : f[8]);
        if (!status.empty() && status[0] == 'D') continue;
        const long bib = std::lround(LeadingNumber(TrimStr(f[3]))) + pad;
        // Only racers of the chosen category: a line of another category,
        // bib 0 or a bib beyond the racer records changes nobody. Another
        // category's racers keep the hand times typed for them, and this
        // category's bib pad would take another category's line to a racer
        // it is not.
        if (bib < 1 || bib > 999 || CategoryOfBib(race, static_cast<int>(bib)) != category) continue;
        bool written = false;
        boxes.runGuarded(
            [&] {
                auto read = ReadRacerRec(race, static_cast<int>(bib));
                if (!read) throw VexalError(errnum::PathFileAccess, read.message(), "ReadRacerRec");
                RacerRec r = read.value();
                const std::string finish = time.empty() ? std::string(12, ' ') : secondaryTimeText(LeadingNumber(time));
                (runOne ? r.H1FTod : r.H2FTod) = fitText(finish, 12);
                (runOne ? r.H1STod : r.H2STod) = "00:00:00.000";
                const FileStatus st = WriteRacerRec(race, static_cast<int>(bib), r);
                if (!st) throw VexalError(errnum::PathFileAccess, st.message(), "WriteRacerRec");
                written = true;
            },
            "PrepareEet");
        if (written) ++applied;
    }
    if (const guarded::PassEnd ended = pass.end(); !ended) {
        boxes.ShowMsg(0, ended.error);
        return 0;
    }
    return applied;
}

}  // namespace vexal
