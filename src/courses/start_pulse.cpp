// The START pulse: the racer in the gate (or the ghost racer) enters the
// first section of the course with the pulse's time of day, and the gate
// moves on to the next racer.

#include "common/error_state.h"
#include "common/text_routines.h"
#include "common/time_routines.h"
#include "courses/pulse_routines.h"
#include "courses/run_log_lines.h"
#include "devices/timer_lines.h"
#include "devices/timer_settings.h"
#include "racefiles/pairing_file.h"
#include "ranking/ranking.h"
#include "ranking/text_columns.h"
#include "ranking/time_arithmetic.h"

namespace vexal {

std::string PulseRoutines::StartPulse(Course course, std::string& line, int& startedBib, double& lastStartTime) {
    const size_t ci = static_cast<size_t>(courseIndex(course));
    const bool blue = course == Course::Blue;
    CourseTables& t = tables(course);
    const std::string cleaned = strippedLine(line);
    const std::string todText = pulseTimeOfDay(cleaned);
    const double tod = pulseSeconds(cleaned);
    // The start on the PC clock: the timer's time less the timer-minus-PC offset.
    const double clockOffset = s_.SyncOffset > 0 ? syncDiff(s_) : 0.0;
    const double pcStart = tod - clockOffset;

    // A start within StartDelay of the last one is a bounce of the wand. The
    // test wraps at midnight, so a race timed across it keeps its starts.
    if (insideAcceptanceDelay(tod, lastStartTime, s_.StartDelay)) return cleaned;

    const std::string inGate = TrimStr(t.InGateText);
    const bool ghost = inGate.rfind("000", 0) == 0;
    if (!(ghost || (t.GatePos > 0 && t.GatePos <= t.StartCount))) return cleaned;

    const std::string bibText =
        ghost ? std::string("000") : std::string(charColumns(t.StartList[static_cast<size_t>(t.GatePos)], 1, 4));
    const int bib = ghost ? 0 : static_cast<int>(LeadingNumber(bibText));

    // A racer who has finished this run never takes another start in it (a
    // parallel racer starts once per heat): the
    // gate is not where the timer's starts are (lines the timer sent while
    // its link was closed, or a gate moved by hand). The line is logged as
    // not given and the operator told.
    // The racer read for this check is the one the start writes below: one
    // read of him per start.
    RacerRec* racer = nullptr;
    if (s_.RaceType <= 2 && !ghost && bib > 0 && bib <= kMaxBib && s_.CurRun > 0) {
        racer = pulseRacer(bib);
        if (racer && racer->FinFlg >= s_.CurRun) {
            const std::string note = replacePlaceholder(text(7411), "XbbbX", std::to_string(bib));
            boxes_.ShowMsg(0, note + "\r\n" + cleaned + "\r\n" + text(7412));
            return cleaned + " " + note;
        }
    }
    if (s_.RaceType > 2 && !ghost && tables(otherCourse(course)).ONCOURSE(bib, OnCourseOp::Check) > 0) {
        boxes_.ShowMsg(0, text(blue ? 3407 : 3307));
        line.clear();
        return cleaned;
    }
    std::string result = pulseLogLine(boxes_.texts(), cutLine(cleaned), 0, bibText);
    if (!blue && isSingleTriggerRace(s_)) {
        boxes_.runGuarded(
            [&] {
                auto st = PutPair(pairingFilePath(s_.RaceFilePath), bib, startedBib, s_.PairedBib);
                if (!st) throw VexalError(errnum::DeviceIo, st.message(), "PutPair");
            },
            "PutPair");
    }

    startedBib = ghost ? 0 : t.GatePos;
    loop_.courses[ci].LastStartTod = todText;
    t.NextStartDue = pcStart + s_.StartInterval;

    if (t.OnCourseCount[0] + 1 > t.MaxPerSection) {
        boxes_.ShowMsg(0, replacePlaceholder(text(1296), "XnnnX", std::to_string(t.MaxPerSection)));
        boxes_.ShowMsg(0, text(1297));
    } else {
        const int count = ++t.OnCourseCount[0];
        auto& sec = t.CourseTable[0];
        for (int a = count; a >= 2; --a) sec[static_cast<size_t>(a)] = std::move(sec[static_cast<size_t>(a - 1)]);
        OnCourseEntry entry = t.blankEntry();
        // A ghost start always carries the ghost's entry, so that the finish
        // finds him by his bib text "000".
        entry.setRacerText(ghost ? ghostStartEntry() : t.StartList[static_cast<size_t>(t.GatePos)]);
        entry.StartTime = tod;
        entry.StartPcTime = pcStart;
        if (bib > 0 && bib <= kMaxBib) {
            if (racer || (racer = pulseRacer(bib))) {
                setRunStart(*racer, s_.CurRun == 1 ? 1 : 2, tod);
                if (s_.CurRun == 1) {
                    if (blue) racer->Stat1 = std::string(3, ' ');
                } else {
                    if (blue) racer->Stat2 = std::string(3, ' ');
                    const std::string e1 = TrimStr(racer->E1Sec);
                    racer->E1Sec = fitText(e1, 9);
                    if (!e1.empty()) entry.setRun1Text(SecsToTime(SafeVal(e1), s_.KeepDecimals, 0));
                }
                writeRacer(bib, *racer);
            }
        }
        sec[1] = std::move(entry);
        if (count == t.MaxPerSection)
            boxes_.ShowMsg(0, replacePlaceholder(text(1295), "XnnnX", std::to_string(t.MaxPerSection)));
        startedBib = bib;
        // The gate moves on from the position of the racer who just left it.
        t.GatePos = gate_.NextToStart(course, t.GatePos);
        ++ranking_.counters().StartedCount;
    }
    saveHeader(course);
    refreshGate(course, false);
    if (blue) view_.setLiveChanged();
    lastStartTime = tod;
    return result;
}

void PulseRoutines::SetStartTime(Course course, int bib, int& section, int& slot, double startTime) {
    if (bib < 1 || bib > kMaxBib) return;
    RacerRec racer;
    if (readRacer(bib, racer)) {
        setRunStart(racer, s_.CurRun == 1 ? 1 : 2, startTime);
        writeRacer(bib, racer);
    }
    CourseTables& t = tables(course);
    if (t.ONCOURSE(bib, section, slot, OnCourseOp::Check) == 0) return;
    OnCourseEntry& e = t.CourseTable[static_cast<size_t>(section)][static_cast<size_t>(slot)];
    if (e.bib() != bib) return;
    e.StartTime = startTime;
}

}  // namespace vexal
