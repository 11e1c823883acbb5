// The finish pulse: the racer expected at the finish leaves the course, heads
// the last finishers, and his run time goes into his record, the best lists
// and the ranks. A pulse that nobody can take is handed back for the pulse
// stack, never lost.

#include <algorithm>
#include <cmath>

#include "common/error_state.h"
#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "courses/finished_run.h"
#include "courses/pulse_routines.h"
#include "courses/run_log_lines.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/pairing_file.h"
#include "ranking/best_lists.h"
#include "ranking/ranking.h"
#include "ranking/text_columns.h"
#include "ranking/time_arithmetic.h"

namespace vexal {

namespace {

// secondsText of a time, written from its whole units when it is a whole
// number of units (a run time always is; a penalty time typed with more
// decimals, or a time below zero, goes the long way).
std::string runSecondsText(double seconds, int decimals) {
    const TimeUnits units = toUnits(seconds);
    if (std::signbit(seconds) || fromUnits(units) != seconds) return secondsText(seconds, decimals);
    return fixedNumberText(units, kUnitDecimals, 5, decimals);
}

}  // namespace

std::string PulseRoutines::FinishRacer(Course course, std::string& line, int& lastFinishersCount,
                                       double& lastFinishTime, std::string& unassigned, RunLogLines& runLines,
                                       int* givenBib) {
    const size_t ci = static_cast<size_t>(courseIndex(course));
    const Course other = otherCourse(course);
    CourseTables& t = tables(course);
    const int entryCat = s_.CurCat[ci];

    const std::string stripped = strippedLine(line);
    unassigned = stripped;
    const double pulseTime = pulseSeconds(unassigned);
    std::string handed = line;
    bool switchBack = false;
    auto finishUp = [&]() -> std::string {
        if (switchBack && s_.CurCat[ci] != entryCat) buildRunList(course, entryCat);
        loop_.ForcePulse = 0;
        loop_.MadeFinishLead.clear();
        loop_.MadeFinishBib = 0;
        line = handed;
        return handed;
    };

    // A forced finish (one the program or the operator made: a parallel
    // DNF's penalty or partner finish, a stacked, moved or edited finish) is
    // taken inside the acceptance delay and is no timer pulse whose bounce
    // the delay guards against: it leaves the course's last finish time as
    // it was. A penalty finish half an hour ahead would otherwise put every
    // real finish after it inside the delay.
    const bool forced = loop_.ForcePulse != 0;
    // The finish a DNF made in a parallel heat (the penalty, or the win of
    // the racer left) is the operator's command, for the racer it was made
    // for.
    const bool madeFinish = loop_.ForcePulse == PulseLoopState::kMadeFinish;
    if (!forced && insideAcceptanceDelay(pulseTime, lastFinishTime, s_.FinishDelay)) return finishUp();

    if (t.NumOnCourse() <= 0 || loop_.courses[ci].FinishArmed == 0) {
        handed.clear();
        return finishUp();
    }
    unassigned.clear();
    int point = 6, section = 0, slot = 0;
    if (const int named = madeFinish ? loop_.MadeFinishBib : 0;
        named > 0 && t.ONCOURSE(named, section, slot, OnCourseOp::Check) > 0) {
        // A DNF's finish is for the racer it was made for. With an earlier
        // heat's racer still on his course (his DNF due), the racer longest
        // on it is another: the one named goes to the end of his section,
        // where the finish takes its racer from.
        OnCourseEntry his = t.CourseTable[static_cast<size_t>(section)][static_cast<size_t>(slot)];
        t.ONCOURSE(named, section, slot, OnCourseOp::Remove);
        slot = ++t.OnCourseCount[static_cast<size_t>(section)];
        t.CourseTable[static_cast<size_t>(section)][static_cast<size_t>(slot)] = std::move(his);
    } else if (ConfirmPulse(course, point, section, slot) == 0) {
        handed = cutLine(stripped);
        return finishUp();
    }
    OnCourseEntry& entry = t.CourseTable[static_cast<size_t>(section)][static_cast<size_t>(slot)];
    const std::string bibText = std::string(charColumns(entry.RacerText, 1, 4));
    const int bib = entry.bib();
    if (TrimView(bibText) == "000") {
        t.ONCOURSE(0, section, slot, OnCourseOp::Remove);
        // No record keeps the ghost racer: the log's line of his finish is
        // what tells a run continued after a stop that he left the course.
        logLine(pulseLogLine(boxes_.texts(), cutLine(stripped), 6, "000"));
        handed.clear();
        return finishUp();
    }
    if (bib <= 0 || bib > kMaxBib) {
        handed = cutLine(stripped);
        return finishUp();
    }

    const int c = CategoryOfBib(s_, bib);
    if (c > 0 && c != s_.CurCat[ci]) {
        buildRunList(course, c);
        switchBack = true;
    }

    const std::string marked = pulseLogLine(boxes_.texts(), cutLine(stripped), 6, bibText);
    double start = entry.StartTime;
    const double finish = pulseTime;

    // Everything the finish needs is read before anything is written: a
    // racer that cannot be read leaves his partner as he was too.
    RacerRec* read = pulseRacer(bib);
    if (!read) {
        handed = cutLine(stripped);
        return finishUp();
    }
    RacerRec& racer = *read;

    // Parallel race started by one trigger: the run is the time behind the
    // partner; the first of a pair to finish starts his partner's clock.
    // The partner's new start is written after this racer's finish: a run
    // continued after a kill between the two finds the finish of the first
    // of the pair (his run of 0) and gives the partner his start from it.
    int partnerToStart = 0;
    if (isSingleTriggerRace(s_)) {
        int partner = 0;
        auto paired = readPairedBib(pairingFilePath(s_.RaceFilePath), bib);
        if (paired && paired.value() <= kMaxBib) partner = paired.value();
        if (partner <= 0) {
            start = finish;
        } else if (tables(other).ONCOURSE(partner, OnCourseOp::Check) > 0) {
            start = finish;
            partnerToStart = partner;
            entry.StartTime = finish;
        } else {
            RacerRec p;
            if (readRacer(partner, p)) {
                const std::string pstat = TrimStr(s_.CurRun == 1 ? p.Stat1 : p.Stat2);
                if (startsWithD(pstat)) {
                    start = finish;
                    partnerToStart = partner;
                }
            }
        }
    }

    const double run = finishedRun(s_, course, start, finish, racer.Factor);
    racer.Factor = fitText(racer.Factor, 10);
    const int dec = s_.KeepDecimals;
    const std::string runSecs = runSecondsText(run, dec);
    const std::string runMins = SecsToMinSec(run, dec);

    handed = marked;
    if (givenBib) *givenBib = bib;
    if (refusesRun(s_, run)) return finishUp();

    OnCourseEntry finished = std::move(entry);
    entry = t.blankEntry();
    showFinishedRun(s_, racer, run, finished);
    pushLastFinisher(course, lastFinishersCount, std::move(finished));
    if (t.OnCourseCount[static_cast<size_t>(section)] > 0) --t.OnCourseCount[static_cast<size_t>(section)];

    double resultTime = 0;
    int startPos = 0;
    if (s_.CurRun == 1) {
        setRunStart(racer, 1, start);
        racer.F1Tod = finish;
        racer.E1Sec = fitText(runSecs, 9);
        racer.Sect[6].TrapSpd = std::string(6, ' ');
        racer.Total = fitText(runMins, 9);
        racer.TotalKey = fitText(runSecs, 9);
        loop_.courses[ci].LastTotalText.clear();
        resultTime = run;
    } else if (s_.CurRun == 2) {
        setRunStart(racer, 2, start);
        racer.F2Tod = finish;
        racer.E2Sec = fitText(runSecs, 9);
        racer.Sect[6].TrapSpd = std::string(6, ' ');
        const RunOneCounted one = runOneCounted(racer);
        const double r1 = one.seconds;
        const double best = compareTimes(r1, run) < 0 ? r1 : run;
        const double total = fromUnits(toUnits(r1) + toUnits(run));
        racer.Total = fitText(runSecondsText(total, dec), 9);
        racer.TotalKey = fitText(runSecondsText(best, dec), 9);
        loop_.courses[ci].LastTotalText = SecsToTime(total, dec, 0);
        resultTime = total;
        runLines.run1 =
            runOneLogLine(boxes_.texts(), bibText, one.shownStatus.empty() ? SecsToMinSec(r1, dec) : one.shownStatus);
        runLines.run2 = runTwoLogLine(boxes_.texts(), runMins);
        runLines.total = std::string(8, ' ') + replacePlaceholder(text(3172), "XtttX", SecsToTime(total, dec, 0));
    }
    if (s_.CurRun == 1 || s_.CurRun == 2) {
        racer.FinFlg = s_.CurRun;
        startPos = static_cast<int>(LeadingNumber(racer.Start1));
    }
    if (s_.CurRun == 1) {
        runLines.run1 = runOneLogLine(boxes_.texts(), bibText, runMins);
        runLines.run2.clear();
        runLines.total.clear();
    }
    // The DNF a made finish left due heads the finish's line in the log.
    if (madeFinish) runLines.above = loop_.MadeFinishLead;
    writeRacer(bib, racer);
    if (partnerToStart > 0) {
        int psection = 0, pslot = 0;
        SetStartTime(other, partnerToStart, psection, pslot, finish);
    }

    if (startPos > 0 || filesInBestLists(resultTime)) {
        std::string bibArg = bibText;
        auto store = [&] { ranking_.StoreEditedTime(course, run, resultTime, startPos, bibArg, racer.Name); };
        boxes_.runGuarded(std::ref(store), "StoreEditedTime");  // by reference: no copy of the lambda to the heap
    }
    saveHeader(course);
    if (!forced) lastFinishTime = pulseTime;
    ++ranking_.counters().FinishedCount;
    switchBack = true;
    return finishUp();
}

}  // namespace vexal
