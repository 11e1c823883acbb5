// The racer editor's commit while a race is timed: the edited racer is put
// on course or into the finish through a made-up timer line, his on-course
// entry follows his edited start, and after the record is written he is
// re-ranked, listed among the last finishers and his times are logged.

#include <algorithm>

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"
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

std::string RacerEditor::madePulseLine(bool finish, const std::string& timeText) const {
    const TimerLineLayout& lay = race_.TimerLayout;
    std::string line(80, ' ');
    auto put = [&](const std::string& part, int start, int len) {
        if (start > 0 && len > 0) line = PutField(line, part, start, len);
    };
    if (lay.FilterStart > 0) put(lay.FilterText, lay.FilterStart, lay.FilterLen);
    const bool red = course() == Course::Red;
    const int channel = finish ? (red ? kChanFinish2 : kChanFinish) : (red ? kChanStart2 : kChanStart);
    put(race_.ChannelCodes[static_cast<std::size_t>(channel)], lay.ChanStart, lay.ChanLen);
    const auto parts = splitTimeText(timeText);
    std::string fraction;
    if (const auto dot = timeText.find('.'); dot != std::string::npos)
        fraction = TrimStr(timeText.substr(dot + 1)).substr(0, 3);
    put(parts[0], lay.HourStart, lay.HourLen);
    put(parts[1], lay.MinStart, lay.MinLen);
    put(parts[2], lay.SecStart, lay.SecLen);
    put(fraction, lay.FracStart, lay.FracLen);
    if (race_.TimerLineLen > 0) line = line.substr(0, static_cast<std::size_t>(race_.TimerLineLen));
    if (race_.TimerEol > 0)
        line = PutField(line, std::string(1, static_cast<char>(race_.TimerEol)), race_.TimerLineLen, 1);
    return line;
}

void RacerEditor::onCourseMoves() {
    Boxes& b = timing_.boxes;
    Texts& tx = timing_.texts;
    const Course c = course();
    CourseTables& t = timing_.ranking.tables(c);
    int section = 0, slot = 0;
    slot = t.ONCOURSE(Bib2Edit, section, slot, OnCourseOp::Check);

    const int run = race_.CurRun;
    const std::string& startText = runStart(run);
    const std::string& finishText = runFinish(run);
    const double S = TimeToSecs(TrimStr(startText));
    const double F = TimeToSecs(TrimStr(finishText));
    const double S0 = OrigSecs[run == 2 ? 3 : 0];
    const double F0 = OrigSecs[run == 2 ? 4 : 1];
    auto yes = [&](int id) { return b.QueryButtons(text(id), text(1101), tx.YesText) == tx.YesText; };
    auto withBib = [&](int id) {
        std::string s = text(id);
        if (const auto p = s.find("XbbbX"); p != std::string::npos) s.replace(p, 5, BibText);
        return s;
    };

    bool putOn = false, toFinish = false;
    if (F == 0 && S > 0 && slot == 0 && FinishedThisRun == 0 && yes(3217)) {
        logLine(withBib(3218));
        putOn = true;
    }
    if (F > 0 && S > 0 && compareTimes(sameOrNextDay(F, S), S) > 0 && slot > 0) {
        const int last = t.LastActiveSection();
        const auto& entry = t.CourseTable[static_cast<std::size_t>(section)][static_cast<std::size_t>(slot)];
        if (section == last && slot == t.OnCourseCount[static_cast<std::size_t>(last)] && entry.bib() == Bib2Edit &&
            yes(3219)) {
            logLine(withBib(3220));
            toFinish = true;
        }
    }

    std::string line;
    if (!sameTime(S, S0) || putOn) {
        if (slot == 0 && FinishedThisRun == 0) {
            if (entryBib(t.InGateText) != Bib2Edit) {
                int work = Bib2Edit;
                std::string categoryText;
                // As the In Gate command: the log names him put in the gate
                // before his record is made ready, for a run continued after
                // a stop before his start.
                timing_.pulses.StartRacer(c, work, courses_.lastFinishersCount(c), categoryText, true);
                if (CatSwitched) CatSwitched = 0;
            }
            // Only the edited racer may be started with his edited time:
            // whoever else stands in the gate keeps waiting for his own start.
            if (entryBib(t.InGateText) == Bib2Edit) line = madePulseLine(false, startText);
        } else if (slot > 0) {
            auto& entry = t.CourseTable[static_cast<std::size_t>(section)][static_cast<std::size_t>(slot)];
            entry.StartPcTime = S - race_.SyncOffset + race_.SyncStamp;
            entry.StartTime = S;
            if (section == 0 && slot == 1) courses_.startEdited(c, startText);
        }
    }
    if (!sameTime(F, F0) || toFinish) {
        if (slot > 0) {
            if (courses_.finishArmed(c)) t.MoveOnCourseEntry(section, slot, t.IntCount);
            line = madePulseLine(true, finishText);
            timing_.loop.ForcePulse = -1;
        } else if (racer_.FinFlg < run) {
            racer_.FinFlg = static_cast<std::int16_t>(run);
            b.runGuarded([&] { timing_.ranking.writeRacer(Bib2Edit, racer_); }, "frmEditRacer");
            FinishedThisRun = 1;
        } else {
            // He finished this run before: his listed finish goes; the
            // re-ranking lists him again at the top.
            timing_.ops.RemoveFromLastFinishers(c, BibText, courses_.lastFinishersCount(c));
        }
    }
    madeLine_ = line;
}

void RacerEditor::rerank() {
    const double total = TimeToSecs(TrimStr(TotalText));
    if (sameTime(total, OrigSecs[6])) return;
    const Course c = course();
    const int run = race_.CurRun;
    const bool timing = timing_.devices.TimerLinkOpen != 0;
    const double runSecs = TimeToSecs(TrimStr(run == 2 ? Run2Text : Run1Text));
    const std::string bibField = lastChars("   " + BibText, 3);
    auto lineA = [&](const std::string& v) { logLine(bibField + " " + text(2221) + " " + v); };
    auto lineB = [&](const std::string& v) { logLine(std::string(7, ' ') + text(2222) + " " + v); };
    auto lineC = [&](const std::string& v) { logLine(std::string(7, ' ') + text(2223) + " " + v); };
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
            std::string timeText = run == 1 ? Run1Text : Run2Text;
            const std::string& status = run == 1 ? Stat1Text : Stat2Text;
            if (toUnits(TimeToSecs(TrimStr(timeText))) == 0 &&
                (status == "DNS" || status == "DNF" || status == "DSQ" || status == "NPS"))
                timeText = status;
            e.setRunText(timeText);
            e.StartPcTime = TimeToSecs(TrimStr(runFinish(run)));
            count = std::min(count + 1, kLastFinishersSize);
            for (int i = count - 1; i >= 1; --i)
                t.LastFinishers[static_cast<std::size_t>(i + 1)] = t.LastFinishers[static_cast<std::size_t>(i)];
            t.LastFinishers[1] = e;
            if (run == 1) {
                lineA(timeText);
                courses_.newestTotal(c, "");
            } else {
                lineA(Run1Text);
                lineB(timeText);
                lineC(TotalText);
                courses_.newestTotal(c, TotalText);
            }
        } else if (StatusReplaced) {
            // Plain numbers, always with a decimal point, whatever the machine's locale.
            auto number = [](const std::string& field) { return numberText(TimeToSecs(TrimStr(field))); };
            lineA(number(racer_.E1Sec));
            if (run == 2) {
                lineB(number(racer_.E2Sec));
                lineC(number(racer_.Total));
                if (c == Course::Red) courses_.newestTotal(c, TotalText);
            } else {
                courses_.newestTotal(c, "");
            }
        }
        return;
    }
    timing_.ops.UpdateBestAndRank(c, BibText, mode);
    timing_.ranking.StoreEditedTime(c, runSecs, total, StartPos1, bibText, NameText);
    auto minutes = [](const std::string& field) { return SecsToMinSec(SafeVal(TrimStr(field)), 2); };
    if (!blank(racer_.E1Sec)) lineA(minutes(racer_.E1Sec));
    if (run == 2) {
        if (!blank(racer_.E2Sec)) lineB(minutes(racer_.E2Sec));
        if (!blank(racer_.Total)) lineC(minutes(racer_.Total));
    }
}

}  // namespace vexal
