// The racer editor's commit while a race is timed: the edited racer is put
// on course or into the finish through a made-up timer line, his on-course
// entry follows his edited start, and after the record is written he is
// re-ranked, listed among the last finishers and his times are logged.

#include <algorithm>

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "courses/run_log_lines.h"
#include "editing/racer_editor.h"
#include "ranking/text_columns.h"
#include "ranking/time_arithmetic.h"

namespace vexal {

namespace {

bool blank(const std::string& text) {
    return TrimStr(text).empty();
}

std::string lastChars(const std::string& text, std::size_t n) {
    return text.size() <= n ? text : text.substr(text.size() - n);
}

// The bib in the first four characters of a start or gate entry.
int entryBib(const std::string& entry) {
    return static_cast<int>(SafeVal(TrimStr(entry.substr(0, std::min<std::size_t>(4, entry.size())))));
}

}  // namespace

RacerEditor::CommitPlace RacerEditor::commitPlace() {
    CommitPlace p;
    p.slot = timing_.ranking.tables(course()).ONCOURSE(Bib2Edit, p.section, p.slot, OnCourseOp::Check);
    const int run = race_.CurRun;
    p.start = TimeToSecs(TrimStr(runStart(run)));
    p.finish = TimeToSecs(TrimStr(runFinish(run)));
    p.start0 = OrigSecs[run == 2 ? 3 : 0];
    p.finish0 = OrigSecs[run == 2 ? 4 : 1];
    return p;
}

void RacerEditor::askCourseMoves() {
    Boxes& b = timing_.boxes;
    Texts& tx = timing_.texts;
    const Course c = course();
    CourseTables& t = timing_.ranking.tables(c);
    const CommitPlace at = commitPlace();
    auto yes = [&](int id) { return b.QueryButtons(text(id), text(1101), tx.YesText) == tx.YesText; };
    auto withBib = [&](int id) { return replacePlaceholder(text(id), "XbbbX", BibText); };

    putOn_ = toFinish_ = false;
    if (at.finish == 0 && at.start > 0 && at.slot == 0 && FinishedThisRun == 0 && yes(3217)) {
        edits_.push_back(withBib(3218));
        putOn_ = true;
    }
    if (at.finish > 0 && at.start > 0 && compareTimes(sameOrNextDay(at.finish, at.start), at.start) > 0 &&
        at.slot > 0) {
        const int last = t.LastActiveSection();
        const auto& entry = t.CourseTable[static_cast<std::size_t>(at.section)][static_cast<std::size_t>(at.slot)];
        if (at.section == last && at.slot == t.OnCourseCount[static_cast<std::size_t>(last)] &&
            entry.bib() == Bib2Edit && yes(3219)) {
            edits_.push_back(withBib(3220));
            toFinish_ = true;
        }
    }
    // The start or the finish the timing loop is to give him: a run
    // continued after a stop before its pass gives it to him from the log.
    if ((!sameTime(at.start, at.start0) || putOn_) && at.slot == 0 && FinishedThisRun == 0)
        edits_.push_back(typedTimeLogLine(tx, {c, Bib2Edit, false, runStart(race_.CurRun)}));
    else if ((!sameTime(at.finish, at.finish0) || toFinish_) && at.slot > 0)
        edits_.push_back(typedTimeLogLine(tx, {c, Bib2Edit, true, runFinish(race_.CurRun)}));
}

void RacerEditor::onCourseMoves() {
    const Course c = course();
    CourseTables& t = timing_.ranking.tables(c);
    const CommitPlace p = commitPlace();
    const int run = race_.CurRun;
    const int section = p.section, slot = p.slot;
    const double S = p.start, F = p.finish, S0 = p.start0, F0 = p.finish0;
    const std::string& startText = runStart(run);
    const std::string& finishText = runFinish(run);

    std::string line;
    if (!sameTime(S, S0) || putOn_) {
        if (slot == 0 && FinishedThisRun == 0) {
            if (entryBib(t.InGateText) != Bib2Edit) {
                int work = Bib2Edit;
                std::string categoryText;
                // As the In Gate command: the log names him put in the gate.
                timing_.pulses.StartRacer(c, work, courses_.lastFinishersCount(c), categoryText, true);
                if (CatSwitched) CatSwitched = 0;
            }
            // Only the edited racer may be started with his edited time:
            // whoever else stands in the gate keeps waiting for his own start.
            if (entryBib(t.InGateText) == Bib2Edit) line = typedTimerLine(race_, c, false, startText);
        } else if (slot > 0) {
            auto& entry = t.CourseTable[static_cast<std::size_t>(section)][static_cast<std::size_t>(slot)];
            entry.StartPcTime = S - race_.SyncOffset + race_.SyncStamp;
            entry.StartTime = S;
            if (section == 0 && slot == 1) courses_.startEdited(c, startText);
        }
    }
    if (!sameTime(F, F0) || toFinish_) {
        if (slot > 0) {
            if (courses_.finishArmed(c)) t.MoveOnCourseEntry(section, slot, t.IntCount);
            line = typedTimerLine(race_, c, true, finishText);
            madeFinish_ = true;
            timing_.loop.ForcePulse = -1;
        } else if (racer_.FinFlg < run) {
            racer_.FinFlg = static_cast<std::int16_t>(run);
            timing_.boxes.runGuarded([&] { timing_.ranking.writeRacer(Bib2Edit, racer_); }, "frmEditRacer");
            FinishedThisRun = 1;
        } else {
            // He finished this run before: his listed finish goes; the
            // re-ranking lists him again at the top.
            timing_.ops.RemoveFromLastFinishers(c, BibText, courses_.lastFinishersCount(c));
        }
    }
    madeLine_ = line;
}

std::vector<std::string> RacerEditor::rerankLines() const {
    std::vector<std::string> lines;
    const double total = TimeToSecs(TrimStr(TotalText));
    if (sameTime(total, OrigSecs[6])) return lines;
    const int run = race_.CurRun;
    const bool timing = timing_.devices.TimerLinkOpen != 0;
    const std::string bibField = lastChars("   " + BibText, 3);
    auto lineA = [&](const std::string& v) { lines.push_back(bibField + " " + text(2221) + " " + v); };
    auto lineB = [&](const std::string& v) { lines.push_back(std::string(7, ' ') + text(2222) + " " + v); };
    auto lineC = [&](const std::string& v) { lines.push_back(std::string(7, ' ') + text(2223) + " " + v); };

    if (FinishedThisRun == 1) {
        // A start or finish line waits for the loop: it logs his run itself.
        if (!madeLine_.empty()) return lines;
        if (timing) {
            const std::string timeText = shownRunText();
            if (run == 1) {
                lineA(timeText);
            } else {
                lineA(Run1Text);
                lineB(timeText);
                lineC(TotalText);
            }
        } else if (StatusReplaced) {
            // Plain numbers, always with a decimal point, whatever the machine's locale.
            auto number = [](const std::string& field) { return numberText(TimeToSecs(TrimStr(field))); };
            lineA(number(racer_.E1Sec));
            if (run == 2) {
                lineB(number(racer_.E2Sec));
                lineC(number(racer_.Total));
            }
        }
        return lines;
    }
    // A finish line waits for the loop: that finish logs his run.
    if (madeFinish_) return lines;
    auto minutes = [](const std::string& field) { return SecsToMinSec(SafeVal(TrimStr(field)), 2); };
    if (!blank(racer_.E1Sec)) lineA(minutes(racer_.E1Sec));
    if (run == 2) {
        if (!blank(racer_.E2Sec)) lineB(minutes(racer_.E2Sec));
        if (!blank(racer_.Total)) lineC(minutes(racer_.Total));
    }
    return lines;
}

std::string RacerEditor::shownRunText() const {
    // His run's time, or the status that ended it when it has no time.
    const int run = race_.CurRun;
    const std::string& timeText = run == 1 ? Run1Text : Run2Text;
    const std::string& status = run == 1 ? Stat1Text : Stat2Text;
    if (toUnits(TimeToSecs(TrimStr(timeText))) == 0 &&
        (status == "DNS" || status == "DNF" || status == "DSQ" || status == "NPS"))
        return status;
    return timeText;
}

bool RacerEditor::runLinesKnownBeforeWrite() {
    // Off course, a finisher of this run stays one whatever the commit
    // gives him: the lines of his run are known before his record is
    // written. (A racer on course, or one the commit puts on course or
    // into the finish, is filed by the loop or after the moves.)
    if (timing_.devices.TimerLinkOpen == 0) return true;
    return FinishedThisRun == 1 && commitPlace().slot == 0;
}

void RacerEditor::rerank() {
    const double total = TimeToSecs(TrimStr(TotalText));
    if (sameTime(total, OrigSecs[6])) return;
    const Course c = course();
    const int run = race_.CurRun;
    const bool timing = timing_.devices.TimerLinkOpen != 0;
    const double runSecs = TimeToSecs(TrimStr(run == 2 ? Run2Text : Run1Text));
    // The lines of his run, unless the edit's lines took them to the log.
    const std::vector<std::string> lines = runLinesLogged_ ? std::vector<std::string>{} : rerankLines();
    auto logRun = [&] {
        for (const std::string& line : lines) logLine(line);
    };
    std::string mode = "CHK&RMV";
    std::string bibText = BibText;

    if (FinishedThisRun == 1) {
        // A start or finish line waits for the loop: it files the racer itself.
        if (!madeLine_.empty()) return;
        timing_.ops.UpdateBestAndRank(c, BibText, mode);
        int& count = courses_.lastFinishersCount(c);
        // His own earlier entry goes, wherever it stands, so he is listed
        // once and nobody else drops off the list.
        if (timing) timing_.ops.RemoveFromLastFinishers(c, BibText, count);
        timing_.ranking.StoreEditedTime(c, runSecs, total, StartPos1, bibText, NameText);
        if (timing) {
            CourseTables& t = timing_.ranking.tables(c);
            OnCourseEntry e;
            e.setRacerText(BibText + " " + NameText);
            e.StartTime = TimeToSecs(TrimStr(runStart(run)));
            e.setRun1Text(run == 1 ? std::string() : Run1Text);
            e.setRunText(shownRunText());
            e.StartPcTime = TimeToSecs(TrimStr(runFinish(run)));
            count = std::min(count + 1, kLastFinishersSize);
            for (int i = count - 1; i >= 1; --i)
                t.LastFinishers[static_cast<std::size_t>(i + 1)] = t.LastFinishers[static_cast<std::size_t>(i)];
            t.LastFinishers[1] = e;
            logRun();
            courses_.newestTotal(c, run == 1 ? std::string() : TotalText);
        } else if (StatusReplaced) {
            logRun();
            if (run == 2) {
                if (c == Course::Red) courses_.newestTotal(c, TotalText);
            } else {
                courses_.newestTotal(c, "");
            }
        }
        return;
    }
    // A finish line waits for the loop: that finish files him in the lists
    // and logs his run; filed here as well, he would stand in the best
    // times twice.
    if (madeFinish_) return;
    timing_.ops.UpdateBestAndRank(c, BibText, mode);
    timing_.ranking.StoreEditedTime(c, runSecs, total, StartPos1, bibText, NameText);
    logRun();
}

}  // namespace vexal
