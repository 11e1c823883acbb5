// The operator's corrections on a running course: a racer who did not really
// start goes back into the gate, one who did not really finish goes back on
// course; two racers who started or finished together share the time; a
// finish given to the wrong racer is moved to the one it belonged to. Each
// changes exactly the racers concerned, in their records, the course tables,
// the best and rank lists and the timing log.

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "courses/course_operations.h"
#include "courses/finished_run.h"
#include "courses/pulse_routines.h"
#include "courses/run_log_lines.h"
#include "racefiles/cat_bibs.h"
#include "ranking/best_lists.h"
#include "ranking/ranking.h"
#include "ranking/section_ranks.h"
#include "ranking/text_columns.h"
#include "ranking/time_arithmetic.h"

namespace vexal {

namespace {

constexpr int kMsgUseInGate = 25;
constexpr int kMsgNoRacerToGate = 28;
constexpr int kMsgNoFinisherToPutBack = 32;
constexpr int kMsgNoFinisherToCopy = 33;
constexpr int kMsgNoRacerToCopyTo = 34;
constexpr int kMsgNoRacerForSameStart = 37;
constexpr int kMsgNeverStarted = 40;

int bibIn(const std::string& text) {
    return static_cast<int>(LeadingNumber(text));
}

std::string first4(const std::string& racerText) {
    return std::string(charColumns(racerText, 1, 4));
}

// The run's fields of a record, by the current run.
double& startTod(RacerRec& r, int run) {
    return run == 2 ? r.S2Tod : r.S1Tod;
}
double& finishTod(RacerRec& r, int run) {
    return run == 2 ? r.F2Tod : r.F1Tod;
}
double finishTod(const RacerRec& r, int run) {
    return run == 2 ? r.F2Tod : r.F1Tod;
}
std::string& runText(RacerRec& r, int run) {
    return run == 2 ? r.E2Sec : r.E1Sec;
}
std::string& runStatus(RacerRec& r, int run) {
    return run == 2 ? r.Stat2 : r.Stat1;
}

}  // namespace

void takeOverRun(RacerRec& a, const RacerRec& b, int run) {
    const bool two = run == 2;
    setRunStart(a, run, two ? b.S2Tod : b.S1Tod);
    finishTod(a, run) = two ? b.F2Tod : b.F1Tod;
    runText(a, run) = two ? b.E2Sec : b.E1Sec;
    runStatus(a, run) = two ? b.Stat2 : b.Stat1;
    a.Sect = b.Sect;
}

std::string PulseRoutines::maxOnCourseText(Course course) {
    return replacePlaceholder(text(3173), "XnnnX", std::to_string(tables(course).MaxPerSection));
}

// ---- False start ----

bool PulseRoutines::FalseStart(Course course, double& lastStartTime) {
    const std::size_t ci = static_cast<std::size_t>(courseIndex(course));
    CourseTables& t = tables(course);
    if (t.OnCourseCount[0] < 1) {
        boxes_.ShowMsg(kMsgNoRacerToGate);
        loop_.CtrlHeld = 0;
        return false;
    }
    const std::string bibText = first4(t.CourseTable[0][1].RacerText);
    const int b = bibIn(bibText);
    const bool ghost = b == 0;
    if (!ghost) {
        const int c = CategoryOfBib(s_, b);
        if (c != s_.CurCat[ci]) buildRunList(course, c);
        t.GatePos = gate_.FindStartBib(course, b);
    }
    int section = 0, slot = 0;
    if (t.ONCOURSE(b, section, slot, OnCourseOp::Remove) == 0) return false;
    // The operator, who sees it logged, does not give it again.
    logLine(replacePlaceholder(text(3163), "XbbbX", ghost ? std::string(" 000") : bibField(b)));
    if (!ghost) {
        // His start time stays: the same start can still take him back. The
        // record says the start was taken back, so that a run continued
        // after the program stopped has him in the gate, not on course.
        RacerRec r;
        if (readRacer(b, r)) {
            finishTod(r, s_.CurRun) = -1;
            r.FalseStartRun = static_cast<std::int16_t>(s_.CurRun);
            writeRacer(b, r);
        }
    }
    saveHeader(course);
    refreshGate(course, ghost);
    if (course == Course::Blue) view_.LiveFalseStart(section, slot);
    --ranking_.counters().StartedCount;
    t.NextStartDue = static_cast<double>(clock_.now().msOfDay()) / 1000.0 + s_.StartInterval;
    lastStartTime = 0;
    return true;
}

// ---- False finish ----

namespace {

// The last section whose timing point is in use: a finisher put back on
// course goes there.
int lastSectionInUse(const CourseTables& t) {
    for (int k = t.IntCount; k >= 0; --k)
        if (t.SectionOn[static_cast<std::size_t>(k)] == 'Y') return k;
    return 0;
}

}  // namespace

bool PulseRoutines::falseFinishAllowed(Course course, int lastFinishersCount) {
    CourseTables& t = tables(course);
    if (TrimView(t.LastFinishers[1].RunText) == "DNS") {
        boxes_.ShowMsg(kMsgUseInGate);
        return false;
    }
    if (lastFinishersCount < 1) {
        boxes_.ShowMsg(kMsgNoFinisherToPutBack);
        loop_.CtrlHeld = 0;
        return false;
    }
    if (t.OnCourseCount[static_cast<std::size_t>(lastSectionInUse(t))] >= t.MaxPerSection) {
        boxes_.ShowMsg(0, maxOnCourseText(course));
        return false;
    }
    return true;
}

std::string PulseRoutines::falseFinishText(const std::string& bibText) {
    return replacePlaceholder(text(3161), "XbbbX", bibText);
}

bool PulseRoutines::FalseFinish(Course course, int& lastFinishersCount, int& finishAlarmCount, bool logged) {
    const std::size_t ci = static_cast<std::size_t>(courseIndex(course));
    CourseTables& t = tables(course);
    const OnCourseEntry head = t.LastFinishers[1];
    if (!falseFinishAllowed(course, lastFinishersCount)) return false;
    const int s = lastSectionInUse(t);
    const std::size_t ss = static_cast<std::size_t>(s);
    const std::string bibText = first4(head.RacerText);
    // The operator, who sees it logged, does not give it again.
    if (!logged) logLine(falseFinishText(bibText));
    const int n = ++t.OnCourseCount[ss];
    OnCourseEntry& back = t.CourseTable[ss][static_cast<std::size_t>(n)];
    back = head;
    back.setSpeed(6, "");
    ops_.RemoveFromLastFinishers(course, bibText, lastFinishersCount);
    ops_.UpdateBestAndRank(course, bibText, "FINI");
    const int b = bibIn(bibText);
    if (course == Course::Blue) {
        if (b >= 1 && b <= kMaxBib) boxes_.runGuarded([&] { ranking_.IntRank(kFinishColumn, b, 0); }, "IntRank", true);
        // The live course view has him back as the farthest racer of the section.
        live_.LiveSectionEnter(s, TrimStr(bibText));
        view_.setLiveChanged();
    }
    if (s == 0 && n == 1) loop_.courses[ci].LastStartTod = SecsToTime(back.StartTime, s_.TimerLayout.FracLen, 1);
    // The course's lists without his finish go to the race file with his
    // record: a run continued after this pass reads them from there.
    saveHeader(course);
    finishAlarmCount = 0;
    return true;
}

// ---- Same start ----

void PulseRoutines::SameStart(Course course, int& startedBib, double& lastStartTime) {
    CourseTables& t = tables(course);
    if (t.GatePos < 1 || t.GatePos > t.StartCount) return;
    const bool ghostInGate = !t.InGateText.empty() && TrimStr(t.InGateText).rfind("000", 0) == 0;
    const std::string aText =
        ghostInGate ? std::string("000") : first4(t.StartList[static_cast<std::size_t>(t.GatePos)]);
    const int a = bibIn(aText);
    RacerRec racerA;
    double sa = -1;
    if (a > 0 && readRacer(a, racerA)) sa = startTod(racerA, s_.CurRun);

    // A false start kept his start time: he may start again with it, when
    // the start routine would take it past the course's newest start.
    if (sa > -1 && !insideAcceptanceDelay(sa, lastStartTime, s_.StartDelay) &&
        askCorrection(replacePlaceholder(text(3186), "XrrrX", aText), "LoadREs")) {
        const double i0 = racerA.Sect[0].IntTod;
        std::string line = BuildPulseLine("START", sa);
        // The log shows the reversal above his start. The start routine
        // takes it (he is in the gate, past the delay), logging it as this
        // line.
        logLines({"*** REVERSE False Start ***", pulseLogLine(boxes_.texts(), cutLine(strippedLine(line)), 0, aText)});
        StartPulse(course, line, startedBib, lastStartTime);
        if (s_.TrapDistance[0] > 0 && i0 > -1) {
            t.LastSpeedPulse[0] = 0;
            logLine(SpeedPulse(course, BuildPulseLine(text(5053), i0), 0));
        }
        return;
    }

    if (t.NumOnCourse() == 0) {
        boxes_.ShowMsg(kMsgNoRacerForSameStart);
        loop_.AltHeld = 0;
        return;
    }
    int section = 0, slot = 0;
    const int b = t.FirstOnCourse(section, slot);
    if (slot == 0) return;
    const bool ghostB =
        TrimStr(first4(t.CourseTable[static_cast<std::size_t>(section)][static_cast<std::size_t>(slot)].RacerText)) ==
        "000";
    const std::string bText = ghostB ? std::string(" 000") : bibField(b);
    const std::string q = replacePlaceholder(
        fillPlaceholders(text(3166), {{"XrrrX", aText}, {"XnnnX", bText}}) + "\r\n\r\n" + text(3185), "XnnnX", bText);
    if (!askCorrection(q, text(1100))) return;
    if (t.ONCOURSE(b, section, slot, OnCourseOp::Check) == 0) return;
    OnCourseEntry& entry = t.CourseTable[static_cast<std::size_t>(section)][static_cast<std::size_t>(slot)];
    const double sb = entry.StartTime;

    // The log shows the same start whole, above what it does to the racers.
    logLines({CenterText(replacePlaceholder(text(3163), "XbbbX", bText), 36, 1), std::string(35, '.'),
              CenterText(replacePlaceholder(text(3164), "XbbbX", aText), 36, 1),
              pulseLogLine(boxes_.texts(), BuildPulseLine("START", sb).substr(0, 24) + "00", 0,
                           rightText(TrimStr(aText), 4))});

    // The racer who started is A, as after his own start pulse; the gate
    // moves on from his place.
    const int aPos = t.GatePos;
    startedBib = ghostInGate ? 0 : a;
    entry.setRacerText(ghostInGate ? t.StartList[0] : t.StartList[static_cast<std::size_t>(t.GatePos)]);

    // A takes over B's run: his start, finish, run time and status of this
    // run and the timing points B passed. Everything else stays his own.
    if (a > 0 && !ghostB) {
        RacerRec racerB;
        if (readRacer(b, racerB) && readRacer(a, racerA)) {
            const int run = s_.CurRun;
            takeOverRun(racerA, racerB, run);
            writeRacer(a, racerA);
            // B's start was taken back: he is not on course. He keeps its
            // time, as after a false start, and a continued run does not
            // put him back on course beside A.
            racerB.FalseStartRun = static_cast<std::int16_t>(run);
            writeRacer(b, racerB);
        }
    }
    if (a > 0) {
        for (int n = 1; n <= section; ++n) {
            // A point he was moved past by hand holds no time of day (-1):
            // no timer line stands for it.
            const std::string tod = TrimStr(ranking_.RacerField(a, "I" + std::to_string(n) + "TOD"));
            if (tod.empty() || SafeVal(tod) < 0) continue;
            const std::string name = text(5054) + " " + std::to_string(n);
            const std::string secs = TrimStr(ranking_.RacerField(a, "I" + std::to_string(n) + "SEC"));
            logLine(BuildPulseLine(name, TimeToSecs(tod)) + " " + name + " " + aText + " " +
                    SecsToTime(SafeVal(secs), 2, 0));
        }
    }
    t.GatePos = gate_.NextToStart(course, aPos);
    saveHeader(course);
    refreshGate(course, false);
    if (course == Course::Blue) {
        view_.setLiveChanged();
        // The live course view takes the section's new occupant.
        live_.LiveSectionRefresh(section);
    }
}

// ---- Same finish ----

void PulseRoutines::SameFinish(Course course, int& countBlue, int& countRed, double& lastFinishTime,
                               const std::string& lastFinishPulse) {
    const bool blue = course == Course::Blue;
    int& count = blue ? countBlue : countRed;
    CourseTables& t = tables(course);
    const int run = s_.CurRun;
    const int dec = s_.KeepDecimals;

    int section = 0, slot = 0;
    const int a = t.LastOnCourse(section, slot);
    if (a == 0) {
        boxes_.ShowMsg(kMsgNoRacerToCopyTo);
        loop_.AltHeld = 0;
        return;
    }
    RacerRec racerA;
    if (!readRacer(a, racerA)) return;
    const double fa = finishTod(racerA, run);
    const std::string aText = bibField(a);
    OnCourseEntry& entryA = t.CourseTable[static_cast<std::size_t>(section)][static_cast<std::size_t>(slot)];

    // A false finish kept his finish time: he may finish again with it.
    if ((TrimView(entryA.RunText) == "DNF" || fa > -1) &&
        askCorrection(replacePlaceholder(text(3189), "XrrrX", std::to_string(a)), text(1100))) {
        std::string line = BuildPulseLine(blue ? "FINISH" : "FINISH RED", fa);
        lastFinishTime = 0;
        const double t6 = racerA.Sect[6].TrapTod;
        if (TrimView(entryA.RunText) == "DNF") {
            // The reversal lands in the log with the DNF's lines, in one
            // write.
            loop_.CommandBib = aText;
            DnsDnfRacer(course, "DNF", countBlue, countRed, text(3248));
            return;
        }
        std::string unassigned;
        RunLogLines lines;
        // The log shows the reversal and his finish line; his run lines
        // follow below them.
        logLines({text(3248), pulseLogLine(boxes_.texts(), cutLine(strippedLine(line)), 6, first4(entryA.RacerText))});
        FinishRacer(course, line, count, lastFinishTime, unassigned, lines);
        LogRunTimes(lines);
        if (s_.TrapDistance[6] > 0 && t6 > -1) {
            t.LastSpeedPulse[6] = 0;
            logLine(SpeedPulse(course, BuildPulseLine("SPD6", t6), 6));
        }
        return;
    }

    const OnCourseEntry head = t.LastFinishers[1];
    if (TrimView(head.RacerText).empty()) {
        boxes_.ShowMsg(kMsgNoFinisherToCopy);
        return;
    }
    const std::string bText = first4(head.RacerText);
    const int b = bibIn(bText);
    const std::string headStatus = TrimStr(head.RunText);
    std::string q = text(3175);
    if (headStatus == "DNS" || headStatus == "DNF")
        q += "\r\n\r\n" + replacePlaceholder(text(3176), "XsssX", headStatus);
    q += "\r\n\r\n" + text(3174);
    q = fillPlaceholders(q, {{"XnnnX", TrimStr(bText)}, {"XrrrX", TrimStr(aText)}});
    if (!askCorrection(q, text(1100))) return;

    RacerRec racerB;
    if (!readRacer(b, racerB)) return;
    if (!readRacer(a, racerA)) return;
    const TakenFinish taken = finishTaken(s_, racerA, racerB, entryA.StartTime);
    const double rt = taken.run;
    const std::string& st = taken.status;
    const std::string shown = st.empty() ? SecsToTime(rt, dec, 0) : st;
    if (st.empty()) {
        const std::string who = TrimStr(aText);
        if (rt < 0) {
            boxes_.ButtonBox(replacePlaceholder(text(3177), "XbbbX", who) + "\r\n\r\n" + text(3178), text(1102),
                             text(1082));
            return;
        }
        auto limitAsked = [&](int textId, double limit) {
            return askCorrection(
                fillPlaceholders(text(textId), {{"XbbbX", who}, {"XrrrX", shown}, {"XmmmX", SecsToTime(limit, 2, 0)}}) +
                    "\r\n\r\n" + text(3181),
                text(1100));
        };
        if (toUnits(rt) < toUnits(s_.MinOnCourse) && !limitAsked(3179, s_.MinOnCourse)) return;
        if (toUnits(rt) > toUnits(s_.MaxOnCourse) && !limitAsked(3180, s_.MaxOnCourse)) return;
    }

    // The swap: B goes back on course where A stood, A takes B's place at the
    // head of the finishers.
    const OnCourseEntry aside = entryA;
    entryA = head;
    OnCourseEntry& top = t.LastFinishers[1];
    top = aside;
    // His row shows his run as the finish shows it: a run continued after
    // a stop rebuilds it from his record the same way.
    if (st.empty()) {
        showFinishedRun(s_, racerA, rt, top);
    } else {
        top.setRunText(shown);
        if (run == 2) top.setRun1Text(SecsToTime(SafeVal(racerA.E1Sec), dec, 0));
    }

    // The log shows the same finish whole; then A takes B's finish, and
    // only then is B's undone.
    logLines({std::string(35, '.'), fillPlaceholders(text(3336), {{"XbbbX", bText}, {"XnnnX", TrimStr(aText)}}),
              std::string(35, '.')});
    const std::string heading =
        (lastFinishPulse.size() >= 4 ? lastFinishPulse.substr(0, lastFinishPulse.size() - 4) : std::string()) + aText;

    const double total = takeOverFinish(s_, racerA, taken);
    writeRacer(a, racerA);

    // B's finish is undone as every undo of a finish is: out of the lists
    // and ranks, his run cleared in his record; then his finish time goes.
    ops_.UpdateBestAndRank(course, bText, "FINI");
    if (!readRacer(b, racerB)) return;
    finishGivenAway(racerB, run);
    writeRacer(b, racerB);

    RunLogLines lines;
    const std::string e = taken.runText;
    if (run == 1) {
        lines.run1 = runOneLogLine(boxes_.texts(), aText, st.empty() ? SecsToMinSec(SafeVal(e), dec) : TrimStr(st));
    } else {
        const double r1 = SafeVal(racerA.E1Sec);
        lines.run1 = runOneLogLine(boxes_.texts(), aText, SecsToMinSec(r1, dec));
        lines.run2 = runTwoLogLine(boxes_.texts(), st.empty() ? SecsToMinSec(SafeVal(e), dec) : TrimStr(st));
        if (st.empty())
            lines.total = std::string(8, ' ') + replacePlaceholder(text(3172), "XtttX", SecsToTime(total, dec, 0));
    }
    // A racer who took over a status has no time to file.
    if (filesInBestLists(total)) {
        std::string bibOut = racerA.Bib;
        ranking_.StoreEditedTime(course, rt, total, bibIn(racerA.Start1), bibOut, racerA.Name);
    } else if (!st.empty()) {
        boxes_.runGuarded([&] { ranking_.FinishRank(course, a, 0, TrimStr(st)); }, "FinishRank", true);
    }
    // A takes B's place in the counts of the category.
    if (st.empty())
        ++ranking_.counters().FinishedCount;
    else
        ++ranking_.counters().StatusCount;
    LogRunLines(heading, lines);
}

TakenFinish finishTaken(const RaceSettings& s, const RacerRec& a, const RacerRec& b, double aStart) {
    const int run = s.CurRun;
    TakenFinish f;
    f.start = aStart;
    f.finish = finishTod(b, run);
    const std::string& bStatus = run == 2 ? b.Stat2 : b.Stat1;
    f.status = TrimStr(bStatus).empty() ? std::string() : bStatus;
    if (TrimView(f.status) == "DNS") f.start = -1;
    if (f.status.empty()) {
        std::string factor = a.Factor;
        f.run = RunTime(f.start, f.finish, factor, s);
        // The stored run time keeps the race's decimals, as a finish does.
        f.runText = STRNUM(f.run, 5, s.KeepDecimals);
    }
    return f;
}

double takeOverFinish(const RaceSettings& s, RacerRec& a, const TakenFinish& f) {
    const int run = s.CurRun;
    const int dec = s.KeepDecimals;
    const std::string& st = f.status;
    double total = 0;
    setRunStart(a, run, f.start);
    finishTod(a, run) = f.finish;
    runText(a, run) = fitText(f.runText, 9);
    runStatus(a, run) = fitText(st, 3);
    if (run == 1) {
        a.Total = std::string(9, ' ');
        a.TotalKey = std::string(9, ' ');
        if (st.empty()) {
            a.Total = fitText(STRNUM(f.run, 5, dec), 9);
            a.TotalKey = a.Total;
            total = f.run;
        }
        a.FinFlg = 1;
    } else {
        if (st.empty()) {
            total = SafeVal(a.E1Sec) + f.run;
            a.Total = fitText(STRNUM(total, 5, dec), 9);
        } else {
            a.Total = std::string(9, ' ');
        }
        a.TotalKey = fitText(BetterRunTime(a.E1Sec, a.E2Sec, TrimStr(a.Stat1), TrimStr(a.Stat2)), 9);
        a.FinFlg = 2;
    }
    return total;
}

void finishGivenAway(RacerRec& b, int run) {
    // His start stays, in run 2 as in run 1: he is back on course, and a run
    // continued after a stop finds him there from it.
    finishTod(b, run) = -1;
}

// ---- Move finish ----

void PulseRoutines::MoveFinish(Course course, int& lastFinishersCount, double& lastFinishTime, int& finishAlarmCount) {
    CourseTables& t = tables(course);
    const std::string fText = first4(t.LastFinishers[1].RacerText);
    const std::string f = TrimStr(fText);
    const std::string b = TrimStr(first4(t.LastFinishers[2].RacerText));
    if (f.empty() || b.empty()) return;
    const std::string q = replacePlaceholder(text(3338), "XfffX", f) + "\r\n\r\n" +
                          fillPlaceholders(text(3339), {{"XbbbX", b}, {"XfffX", f}});
    if (!askCorrection(q, text(1101))) return;
    // The bib asked for is this move's own: nothing of it is left behind for
    // the next command, whatever the move does.
    const int refinished = bibIn(b);
    const double when = lastFinishTime;
    if (!(when > -1)) return;
    std::string line = BuildPulseLine(course == Course::Blue ? "FINISH" : "FINISH RED", when);
    // A "DNS" at the head of the finishers holds no finish pulse: the false
    // finish refuses it with its message, and the racer before still takes
    // the last finish. Any other refusal leaves F finished with that pulse,
    // and it is not given to a second racer.
    const bool headIsDns = TrimView(t.LastFinishers[1].RunText) == "DNS";
    const bool falseFinishes = falseFinishAllowed(course, lastFinishersCount);
    if (!falseFinishes && !headIsDns) return;
    // Both halves are checked before anything changes: a move refused half
    // way would leave F's finish taken and B's not given.
    const bool fJoinsLast = falseFinishes && lastSectionInUse(t) == t.IntCount;
    if (!refinishAllowed(course, lastFinishersCount, refinished, fJoinsLast ? 1 : 0)) {
        // The false finish alone, as its own command makes it.
        if (falseFinishes) FalseFinish(course, lastFinishersCount, finishAlarmCount);
        logLine(text(3248));
        return;
    }
    // The line moved goes with them: no record keeps it where a "DNS" headed
    // the finishers.
    std::vector<std::string> said;
    if (falseFinishes) said.push_back(falseFinishText(fText));
    said.push_back(text(3248));
    said.push_back(movedFinishText(f, refinished));
    said.push_back(line);
    logLines(said);
    if (falseFinishes) FalseFinish(course, lastFinishersCount, finishAlarmCount, true);
    std::string heading;
    RunLogLines lines;
    RefinishRacer(course, lastFinishersCount, refinished, line, heading, lines, lastFinishTime);
}

std::string PulseRoutines::movedFinishText(const std::string& movedFrom, int bib) {
    const int width = s_.RacerLoadCols.BibLen > 0 ? s_.RacerLoadCols.BibLen : 3;
    auto aligned = [&](const std::string& v) {
        const std::string r = rightText(TrimStr(v), width);
        return r.size() > static_cast<std::size_t>(width) ? r.substr(r.size() - static_cast<std::size_t>(width)) : r;
    };
    return fillPlaceholders(text(3337), {{"XfffX", aligned(movedFrom)}, {"XbbbX", aligned(std::to_string(bib))}});
}

bool PulseRoutines::refinishAllowed(Course course, int count, int bib, int joiningLast) {
    CourseTables& t = tables(course);
    if (t.ONCOURSE(bib, OnCourseOp::Check) >= 1) return false;
    RacerRec r;
    if (!readRacer(bib, r)) return false;
    if (s_.DualType >= 1 && tables(otherCourse(course)).ONCOURSE(bib, OnCourseOp::Check) >= 1) return false;
    if (r.FinFlg < s_.CurRun) {
        boxes_.ShowMsg(kMsgNeverStarted);
        return false;
    }
    if (finisherEntry(course, count, bib) == 0) return false;
    // He goes back as the racer expected next at the finish; the last section
    // must have room for him.
    if (t.OnCourseCount[static_cast<std::size_t>(t.IntCount)] + joiningLast >= t.MaxPerSection) {
        boxes_.ShowMsg(0, maxOnCourseText(course));
        return false;
    }
    return true;
}

int PulseRoutines::finisherEntry(Course course, int count, int bib) {
    CourseTables& t = tables(course);
    for (int i = 1; i <= count && i <= kLastFinishersSize; ++i)
        if (firstNumberIn(t.LastFinishers[static_cast<std::size_t>(i)].RacerText) == bib) return i;
    return 0;
}

bool PulseRoutines::RefinishRacer(Course course, int& count, int bib, std::string& line, std::string& heading,
                                  RunLogLines& lines, double& lastFinishTime) {
    CourseTables& t = tables(course);
    heading.clear();
    if (!refinishAllowed(course, count, bib, 0)) return false;
    const int k = finisherEntry(course, count, bib);
    const std::size_t last = static_cast<std::size_t>(t.IntCount);
    const std::string bibText = first4(t.LastFinishers[static_cast<std::size_t>(k)].RacerText);
    const int n = ++t.OnCourseCount[last];
    t.CourseTable[last][static_cast<std::size_t>(n)] = t.LastFinishers[static_cast<std::size_t>(k)];
    ops_.RemoveFromLastFinishers(course, bibText, count);
    ops_.UpdateBestAndRank(course, bibText, "FINI");
    finishAtTheEnd(course, count, line, heading, lines, lastFinishTime);
    return true;
}

bool PulseRoutines::RefinishFromCourse(Course course, int& count, int bib, std::string& line, std::string& heading,
                                       RunLogLines& lines, double& lastFinishTime) {
    CourseTables& t = tables(course);
    heading.clear();
    int section = 0, slot = 0;
    if (bib < 1 || t.ONCOURSE(bib, section, slot, OnCourseOp::Check) < 1) return false;
    const OnCourseEntry entry = t.CourseTable[static_cast<std::size_t>(section)][static_cast<std::size_t>(slot)];
    if (t.ONCOURSE(bib, section, slot, OnCourseOp::Remove) == 0) return false;
    // His record shows the finish undone; the stored lists may still hold
    // it (the stop came before they were saved): it leaves them, as the
    // undoing took it out, before he is filed again.
    ops_.UpdateBestAndRank(course, first4(entry.RacerText), "BOTH");
    const std::size_t last = static_cast<std::size_t>(t.IntCount);
    const int n = ++t.OnCourseCount[last];
    t.CourseTable[last][static_cast<std::size_t>(n)] = entry;
    finishAtTheEnd(course, count, line, heading, lines, lastFinishTime);
    return true;
}

void PulseRoutines::finishAtTheEnd(Course course, int& count, std::string& line, std::string& heading,
                                   RunLogLines& lines, double& lastFinishTime) {
    const std::size_t ci = static_cast<std::size_t>(courseIndex(course));
    line += '\n';
    const int armed = loop_.courses[ci].FinishArmed;
    loop_.courses[ci].FinishArmed = 1;
    loop_.ForcePulse = -1;
    std::string unassigned;
    heading = FinishRacer(course, line, count, lastFinishTime, unassigned, lines);
    loop_.courses[ci].FinishArmed = armed;
    LogRunTimes(lines);
    boxes_.ui().playSound("Ding");
    saveHeader(course);
}

}  // namespace vexal
