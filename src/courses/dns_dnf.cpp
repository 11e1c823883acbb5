// DNS and DNF: a racer's run ends with a status instead of a finish time. He
// heads the last finishers with the status, his record gets it for the run,
// the ranks lose his values, the boards show the status and the timing log
// gets his run lines.

#include <optional>

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "courses/dns_row.h"
#include "courses/pulse_routines.h"
#include "courses/run_log_lines.h"
#include "courses/start_gate.h"
#include "racefiles/cat_bibs.h"
#include "ranking/ranking.h"
#include "ranking/section_ranks.h"
#include "ranking/text_columns.h"
#include "ranking/time_arithmetic.h"

namespace vexal {

namespace {

constexpr int kMsgDnsNotOnCourse = 22;
constexpr int kMsgNoCategory = 29;
constexpr int kMsgAlreadyFinished = 30;
constexpr int kMsgAlreadyOnCourse = 31;

// The penalty a DNS of a single-trigger race gets as its run time while the
// category's penalty runs last; none for any DNF and in other races.
std::optional<double> dnsPenalty(const RaceSettings& s, int cat, bool dns) {
    if (!dns || !isSingleTriggerRace(s) || cat < 1 || cat > s.catTableBound() || s.cat(cat).CatPenaltyRuns < s.CurRun)
        return std::nullopt;
    return s.cat(cat).CatPenaltyTime;
}

// The racer's run lines of a status as the log takes them: in run 1 the
// run-1 line with the status; in run 2 his run 1 above the run-2 line with
// the status.
RunLogLines statusLogLines(const Texts& texts, int run, const std::string& bibText, const std::string& kind,
                           const RacerRec& racer) {
    RunLogLines lines;
    if (run == 1) {
        lines.run1 = runOneLogLine(texts, bibText, kind);
    } else {
        const std::string stat1 = TrimStr(racer.Stat1);
        // Run 1 as a clock text without empty places ("46.93", "1:02.34").
        const std::string run1 = stat1.empty() ? SecsToTime(SafeVal(racer.E1Sec), 2, 0) : stat1;
        lines.run1 = runOneLogLine(texts, bibText, run1);
        lines.run2 = runTwoLogLine(texts, kind);
    }
    return lines;
}

}  // namespace

bool PulseRoutines::DnsDnfRacer(Course course, const std::string& kind, int& countBlue, int& countRed,
                                const std::string& heading) {
    std::vector<std::string> above;
    if (!heading.empty()) above.push_back(heading);
    const size_t ci = static_cast<size_t>(courseIndex(course));
    const bool blue = course == Course::Blue;
    if (loop_.ActiveCourse != (blue ? 1 : 2)) return false;
    if (kind != "DNS" && kind != "DNF") return false;
    const bool dns = kind == "DNS";
    CourseTables& t = tables(course);

    int bib = 0;
    if (!loop_.CommandBib.empty()) {
        bib = static_cast<int>(LeadingNumber(loop_.CommandBib));
    } else {
        std::string typed;
        bib = ops_.AskBibOrCat(text(dns ? 3167 : 3168), typed);
        loop_.QueryBibText = typed;
        if (TrimView(typed) == "000") loop_.CommandBib = "000";
    }
    if (TrimView(loop_.CommandBib) == "000") {
        loop_.CommandBib.clear();
        if (dns) {
            // He leaves the gate (the timing pass logs that he left it).
            refreshGate(course, false);
        } else {
            int section = 0, slot = 0;
            // No record keeps the ghost racer: the run lines of his DNF, as
            // any racer's DNF writes them, are what tells a run continued
            // after a stop that he left the course.
            if (t.ONCOURSE(0, section, slot, OnCourseOp::Remove) > 0) {
                RunLogLines lines = statusLogLines(boxes_.texts(), s_.CurRun,
                                                   std::string(charColumns(ghostStartEntry(), 1, 4)), kind, RacerRec{});
                LogRunLines(std::string(35, '.'), lines, {}, above);
            }
        }
        return false;
    }
    loop_.CommandBib.clear();
    if (bib < 1) return false;
    // Racer records and the rank tables hold bibs 1..999 only.
    if (bib > kMaxBib) {
        boxes_.ShowMsg(kMsgNoCategory);
        return false;
    }

    RacerRec racer;
    if (!readRacer(bib, racer)) return false;
    const int oldCat = s_.CurCat[ci];
    bool switched = false;
    auto switchBack = [&] {
        if (switched) buildRunList(course, oldCat);
    };
    if (gate_.FindStartBib(course, bib) == 0) {
        const int c = CategoryOfBib(s_, bib);
        if (c == 0 || c == s_.CurCat[ci]) {
            boxes_.ShowMsg(kMsgNoCategory);
            return false;
        }
        if (dns && !askYes(replacePlaceholder(text(3169), "XbbbX", std::to_string(bib)))) return false;
        switched = true;
        buildRunList(course, c);
        if (!readRacer(bib, racer)) {
            switchBack();
            return false;
        }
    }
    if (racer.FinFlg == s_.CurRun) {
        boxes_.ShowMsg(kMsgAlreadyFinished);
        switchBack();
        return false;
    }
    int section = 0, slot = 0;
    const int found = t.ONCOURSE(bib, section, slot, OnCourseOp::Check);
    if (!dns && found == 0) {
        boxes_.ShowMsg(kMsgDnsNotOnCourse);
        switchBack();
        return false;
    }
    if (dns && found > 0) {
        boxes_.ShowMsg(kMsgAlreadyOnCourse);
        switchBack();
        return false;
    }

    // In a parallel race the operator decides the heat of a DNS before
    // anything of it is written: a ghost racer or a bye is logged with the
    // DNS, where a continued run reads back what no file keeps of it.
    const ParallelDnsAnswer heat = dns ? ops_.AskParallelDns(course, bib) : ParallelDnsAnswer{};

    // The log shows the status (with the heat a DNS decided), his points
    // past where he stood on course cleared by a DNF among them.
    const std::string bibText = bibField(bib);
    RunLogLines lines = statusLogLines(boxes_.texts(), s_.CurRun, bibText, kind, racer);
    LogRunLines(std::string(35, '.'), lines, heat.logLines, above);

    // The head entry of the last finishers.
    double start = -1;
    if (dns) {
        headWithDns(course, racer, blue ? countBlue : countRed);
    } else {
        OnCourseEntry head = t.CourseTable[static_cast<size_t>(section)][static_cast<size_t>(slot)];
        start = head.StartTime;
        head.setRunText(kind);
        head.setSpeed(6, "");
        pushLastFinisher(course, blue ? countBlue : countRed, head);
        ops_.ClearSectionTimes(course, section, slot);
        t.ONCOURSE(bib, section, slot, OnCourseOp::Remove);
    }

    boxes_.runGuarded(
        [&] {
            ranking_.FinishRank(course, bib, 0, kind);
            if (blue) {
                ranking_.IntRank(kFinishColumn, bib, 0);
                ranking_.RankFromStation(bib, 0);
            }
        },
        "FinishRank", true);
    if (blue && !dns) live_.LiveSectionRemove(section, std::to_string(bib));

    if (!readRacer(bib, racer)) {
        switchBack();
        return false;
    }
    t.LastFinishers[1].setRacerText(fitText(racer.Bib + " " + racer.Name, 22));
    statusInRecord(course, kind, start, racer);
    writeRacer(bib, racer);

    if (s_.CurRun == 2) {
        loop_.courses[ci].FinisherTotalText2 = loop_.courses[ci].FinisherTotalText1;
        loop_.courses[ci].FinisherTotalText1.clear();
    }

    boxes_.runGuarded(
        [&] {
            int category = 0;
            const std::string rowText = ranking_.RowBibText(bibText, category);
            ops_.SendDisplayBoards(blue ? 1 : 2, rowText, kind, category);
        },
        "SendDisplayBoards");

    switchBack();
    if (!dns) return true;

    if (bib == t.gateBib()) t.GatePos = gate_.NextToStart(course, t.GatePos);
    refreshGate(course, false);
    ops_.ParallelDns(course, bib, countBlue, countRed, heat);
    return true;
}

OnCourseEntry dnsFinisherRow(const RaceSettings& s, const CourseTables& t, Course course, const RacerRec& racer) {
    const int dec = s.KeepDecimals;
    const std::optional<double> penalty = dnsPenalty(s, s.CurCat[static_cast<size_t>(courseIndex(course))], true);
    OnCourseEntry head = t.blankEntry();
    head.StartTime = racer.S1Tod;
    head.setRunText(penalty ? SecsToTime(*penalty, dec, 0) : "DNS");
    if (s.CurRun == 2) {
        // His run-1 time, or the status that ended his run 1.
        const std::string stat1 = TrimStr(racer.Stat1), e1 = TrimStr(racer.E1Sec);
        head.setRun1Text(!stat1.empty() ? stat1 : e1.empty() ? "" : SecsToTime(SafeVal(e1), dec, 0));
    }
    head.StartPcTime = 999.99;
    head.setRacerText(fitText(racer.Bib + " " + racer.Name, 22));
    return head;
}

void PulseRoutines::headWithDns(Course course, const RacerRec& racer, int& count) {
    pushLastFinisher(course, count, dnsFinisherRow(s_, tables(course), course, racer));
}

void PulseRoutines::statusInRecord(Course course, const std::string& kind, double start, RacerRec& racer) const {
    const int dec = s_.KeepDecimals;
    const std::optional<double> penalty =
        dnsPenalty(s_, s_.CurCat[static_cast<size_t>(courseIndex(course))], kind == "DNS");
    if (s_.CurRun == 1) {
        setRunStart(racer, 1, start);
        racer.F1Tod = -1;
        // A penalised DNS of a single-trigger race keeps the penalty as a
        // time in seconds, which is how every reader takes these fields.
        const std::string penaltyText = penalty ? secondsText(*penalty, dec) : (isSingleTriggerRace(s_) ? kind : "");
        racer.E1Sec = fitText(penaltyText, 9);
        racer.Total = fitText(penaltyText, 9);
        racer.Stat1 = fitText(kind, 3);
    } else if (s_.CurRun == 2) {
        setRunStart(racer, 2, start);
        racer.F2Tod = -1;
        racer.E2Sec = std::string(9, ' ');
        racer.Total = std::string(9, ' ');
        racer.Stat2 = fitText(kind, 3);
    }
    if (s_.CurRun == 1 || s_.CurRun == 2) {
        racer.TotalKey =
            fitText(BetterRunTime(racer.E1Sec, racer.E2Sec, TrimStr(racer.Stat1), TrimStr(racer.Stat2)), 9);
        racer.FinFlg = s_.CurRun;
    }
}

}  // namespace vexal
