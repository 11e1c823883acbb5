/*
 * Lets the operator correct one racer's statuses, times of day and section times, and commits the
 * result. EditRacerFromTiming chooses the bib and run and shows the form; FormLoad copies the
 * record into text members and boxes and keeps the opening values. LostFocus hands each field left
 * to its rule, which checks the text, recalculates times and totals and notes the change for the
 * log. Okay turns the texts back into the record and writes log, record and ranking in one pass.
 * The working copy racer_ is shared by the rules, and a category switched in for the racer is put
 * back on closing.
 */
#include "editing/racer_editor.h"

#include <algorithm>

#include "common/entry_field.h"
#include "common/pass_journal.h"
#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/race_list.h"
#include "ranking/text_columns.h"
#include "ranking/time_arithmetic.h"

namespace vexal {

namespace {

const std::string kNine(9, ' ');
// Times of day carry no date. A gap of more than half a day is therefore read as one across
// midnight.
constexpr TimeUnits kHalfDayUnits = 12LL * 3600 * kUnitsPerSecond;
constexpr TimeUnits kDayUnits = 2 * kHalfDayUnits;

// Message table entries of the opening.
constexpr int MsgRaceNotStarted = 44;
constexpr int MsgNoCategories = 45;
constexpr int MsgBibInNoCategory = 29;

bool blankText(const std::string& text) {
    return TrimStr(text).empty();
}

bool isOneOf(const std::string& t, std::initializer_list<const char*> list) {
    for (const char* s : list)
        if (t == s) return true;
    return false;
}

// Seconds of a time-of-day text for the record: -1 for none.
double todOf(const std::string& text) {
    return blankText(text) ? -1.0 : TimeToSecs(TrimStr(text));
}

// The search goes on behind the inserted text, so a replacement that itself contains the mark
// cannot loop for ever.
std::string replaced(std::string text, const std::string& mark, const std::string& by) {
    for (std::size_t p = text.find(mark); p != std::string::npos; p = text.find(mark, p + by.size()))
        text.replace(p, mark.size(), by);
    return text;
}

}  // namespace

RacerEditor::RacerEditor(TimingEditParts timing, RacerEditorHooks& h)
    : hooks(h), DnqBib(timing.DnqBib), timing_(timing), courses_(timing.loop.courses), race_(timing.race) {
    BoxEnabled.fill(true);
    BoxVisible.fill(true);
    ReadoutVisible.fill(true);
    LabelVisible.fill(true);
}

// ---- Small helpers ----

std::string RacerEditor::text(int id) const {
    return timing_.texts.ResText(id);
}

// Only the value 1 counts as open here, while other places test for anything but 0. The two tests
// differ for other values, so they must not be swapped.
bool RacerEditor::linkOpen() const {
    return timing_.devices.TimerLinkOpen == 1;
}

// The flag tells BoxClicked that a message was just shown, so a click then does not cancel the
// pending return to the refused field.
void RacerEditor::showText(int textId, const std::string& status) {
    RefocusAfterMessage = true;
    timing_.boxes.ShowMsg(0, replaced(text(textId), "XsssX", status));
}

void RacerEditor::logLine(const std::string& line) {
    timing_.pulses.logLine(line);
}

// The timer's time of day is the PC clock moved by the gap found at the synchronization. With
// offset 36005 and stamp 36000 the result is 5 seconds ahead of the PC; without a positive offset
// the PC clock counts alone.
double RacerEditor::timerNow() const {
    const double pc = static_cast<double>(timing_.clock.now().msOfDay()) / 1000.0;
    return race_.SyncOffset > 0 ? pc + (race_.SyncOffset - race_.SyncStamp) : pc;
}

double RacerEditor::runTime(const std::string& start, const std::string& finish) {
    // A run needs both ends: a finish alone is no run time.
    if (blankText(start) || blankText(finish)) return 0;
    // The factor goes into RunTime as a working copy and back into the record at its field width
    // of 10, so calculating a time can also change racer_.
    std::string factor = racer_.Factor;
    const double t = RunTime(TimeToSecs(TrimStr(start)), TimeToSecs(TrimStr(finish)), factor, race_);
    racer_.Factor = fitText(factor, 10);
    return t;
}

// Minutes and seconds are preferred, but a text over nine characters would not fit the record's
// time field, so such a time is written in plain seconds.
std::string RacerEditor::runText(double seconds) const {
    std::string t = SecsToMinSec(seconds, race_.KeepDecimals);
    if (t.size() > 9) t = STRNUM(seconds, 6, race_.KeepDecimals);
    return t;
}

// A speed of 0 means none was measured and is shown as blank.
std::string RacerEditor::speedText(double speed) const {
    return speed == 0 ? std::string() : STRNUM(speed, -3, 2);
}

// One time of day fills four neighbouring boxes starting at first; joinBoxes reads them back in
// the same order.
void RacerEditor::splitToBoxes(int first, const std::string& time) {
    const auto parts = splitTimeText(time);
    for (int k = 0; k < 4; ++k) Box[static_cast<std::size_t>(first + k)] = parts[static_cast<std::size_t>(k)];
}

std::string RacerEditor::joinBoxes(int first) const {
    auto b = [&](int k) { return Box[static_cast<std::size_t>(first + k)]; };
    return JoinTimeFields(b(0), b(1), b(2), b(3), race_.TimerLayout.FracLen);
}

// ---- Opening ----

void RacerEditor::EditRacerFromTiming(std::string* lineInHand) {
    Boxes& b = timing_.boxes;
    timing_.devices.CommsError = 0;
    if (race_.CurRun == 0) {
        b.ShowMsg(MsgRaceNotStarted);
        return;
    }
    if (race_.CurCat[0] == 0) {
        b.ShowMsg(MsgNoCategories);
        return;
    }
    // A timing line that still waits goes before editing: with the link not closed the editor only
    // sounds and returns. A caller that passes its own line is judged by that line alone,
    // otherwise the held line and the keyboard pulse decide.
    const bool lineWaits =
        lineInHand ? !lineInHand->empty() : timing_.session.hasHeldLine() || !timing_.loop.KeyboardPulse.empty();
    if (lineWaits && timing_.devices.TimerLinkOpen != 0) {
        timing_.desk.playSound("");
        return;
    }
    int bib = 0;
    // A bib left by a command is used once and cleared, so the next opening asks the operator
    // again.
    std::string& commandBib = timing_.loop.CommandBib;
    if (!blankText(commandBib)) {
        bib = static_cast<int>(SafeVal(TrimStr(commandBib)));
        commandBib.clear();
    } else {
        bib = hooks.askBib(text(3501));
    }
    if (bib < 1) return;
    if (CategoryOfBib(race_, bib) == 0) {
        b.ShowMsg(MsgBibInNoCategory);
        return;
    }
    Bib2Edit = bib;
    // EditRuns names the run whose section times are edited. It differs from the current run only
    // in run 2 with the link closed, when intermediates are in use and the operator picks run 1.
    EditRuns = race_.CurRun;
    if (race_.CurRun == 2 && timing_.devices.TimerLinkOpen == 0 && AnyIntermediateUsed(race_)) {
        const int answer = b.ButtonBox(text(5301), text(1100), text(6205), text(6206));
        if (answer == 0) return;
        EditRuns = answer == 1 ? 1 : 2;
    }
    DnqBib = 0;
    // Emptied before the form is shown, so what it holds afterwards belongs to this edit.
    madeLine_.clear();
    hooks.showForm(*this);
    // A line made during the edit goes back by the way the caller reads lines: into its own
    // string, or into the keyboard pulse when it passed none.
    if (!madeLine_.empty()) {
        if (lineInHand)
            *lineInHand = madeLine_;
        else
            timing_.loop.KeyboardPulse = madeLine_;
    }
    // Runs after a cancelled edit as well, since the form gives no result to tell the two apart.
    hooks.updateStandings(race_.CurCat[0], bib);
}

// ---- Form Load ----

void RacerEditor::mapChannelRows(const std::string& keyword, bool visible, bool enabled) {
    RowControls r;
    // A keyword without controls changes nothing.
    if (!rowControls(keyword, r)) return;
    for (int i = r.firstBox; i <= r.lastBox; ++i) BoxEnabled[static_cast<std::size_t>(i)] = enabled;
    for (int i = r.firstLabel; i <= r.lastLabel; ++i) LabelVisible[static_cast<std::size_t>(i)] = visible;
    for (int i = r.firstReadout; i <= r.lastReadout; ++i) ReadoutVisible[static_cast<std::size_t>(i)] = visible;
    for (int i = r.firstBox; i <= r.lastBox; ++i) BoxVisible[static_cast<std::size_t>(i)] = visible;
}

// Returns false when the form must not be shown; the operator's category is then left or put back
// as it was. The steps build on each other: category, course, run list, visible rows, record,
// opening values, boxes.
bool RacerEditor::FormLoad() {
    Boxes& b = timing_.boxes;
    Box.fill({});
    Readout.fill({});
    BoxEnabled.fill(true);
    BoxVisible.fill(true);
    ReadoutVisible.fill(true);
    LabelVisible.fill(true);
    b.OvertypeMode = 1;
    unloaded_ = false;
    edits_.clear();

    CatSwitched = 0;
    RacerCat = CategoryOfBib(race_, Bib2Edit);
    if (RacerCat == 0) {
        b.ShowMsg(MsgBibInNoCategory);
        unloaded_ = true;
        return false;
    }
    // A two-course race without its race list cannot tell the racer's
    // course: the editor does not open rather than guess the Blue one.
    const bool courseKnown =
        b.runGuarded(
            [&] {
                auto onCourse = CourseOfCategory(race_, RacerCat);
                if (!onCourse) throw VexalError(errnum::PathFileAccess, onCourse.message(), "CourseOfCategory");
                EditCourse = *onCourse;
            },
            "frmEditRacer") == Boxes::Outcome::Done;
    if (!courseKnown) {
        unloaded_ = true;
        return false;
    }
    const std::size_t k = courseSlot();
    // The racer's category is not the one now running on his course. Its run list is built for the
    // edit, and SavedCat remembers what formUnload has to bring back.
    if (RacerCat != race_.CurCat[k]) {
        CatSwitched = 1;
        SavedCat = race_.CurCat[k];
        timing_.ranking.BuildRunList(course(), RacerCat, -1);
    }
    if (linkOpen()) timing_.session.showCourseHeaders("1", "1");

    const int run = race_.CurRun;
    // In run 1 the second run's status, start and finish have no meaning yet and are hidden.
    if (run == 1)
        for (const char* kw : {"STATUS2", "START2", "FINI2"}) mapChannelRows(kw, false, true);
    // With the link open in run 2, the run-1 status in box 0 and the run-1 times in boxes 2 to 9
    // are locked. Box 1, the run-2 status, is left out on purpose.
    const bool run1Boxes = !(linkOpen() && run > 1);
    BoxEnabled[0] = run1Boxes;
    for (int i = 2; i <= 9; ++i) BoxEnabled[static_cast<std::size_t>(i)] = run1Boxes;

    auto code = [&](int c) { return !blankText(race_.ChannelCodes[static_cast<std::size_t>(c)]); };
    if (!code(kChanSpd0)) mapChannelRows("SPEED0", false, true);
    if (!code(kChanSpd6)) mapChannelRows("SPEED6", false, true);
    // All five sections are hidden first, and the loop further down shows those the race uses
    // again.
    for (int n = 1; n <= 5; ++n) {
        mapChannelRows("INT" + std::to_string(n), false, true);
        mapChannelRows("SPD" + std::to_string(n), false, true);
    }
    const bool sectionsEnabled = !linkOpen();
    if (code(kChanSpd0)) mapChannelRows("SPEED0", true, sectionsEnabled);
    if (code(kChanSpd6)) mapChannelRows("SPEED6", true, sectionsEnabled);
    // The clamp keeps a count outside 0 to 5 from addressing rows the form does not have.
    const int ic = std::clamp<int>(race_.IntCount, 0, 5);
    for (int n = 1; n <= ic; ++n) {
        mapChannelRows("INT" + std::to_string(n), true, sectionsEnabled);
        if (code(kChanSpd1 + n - 1)) mapChannelRows("SPD" + std::to_string(n), true, sectionsEnabled);
    }
    // Each unused section takes 500 off the layout: three sections give 1000. With no section at
    // all, 2500 is raised to 3000.
    LayoutShrink = (5 - ic) * 500;
    if (LayoutShrink == 2500) LayoutShrink = 3000;

    // The record is read after the category switch, which reads other racers.
    bool read = false;
    b.runGuarded(
        [&] {
            racer_ = timing_.ranking.readRacer(Bib2Edit);
            read = true;
        },
        "frmEditRacer");
    if (!read) {
        // The category may already be switched, so this exit has to go through formUnload, unlike
        // the two above.
        formUnload();
        return false;
    }
    S1Changed = S2Changed = F1Changed = F2Changed = 0;
    S1Logged = S2Logged = F1Logged = F2Logged = 0;

    const RacerRec& r = racer_;
    Start1Text = r.Start1;
    Start2Text = r.Start2;
    StartPos1 = static_cast<int>(SafeVal(TrimStr(r.Start1)));
    StartPos2 = static_cast<int>(SafeVal(TrimStr(r.Start2)));
    BibText = r.Bib;
    NameText = r.Name;
    CatText = r.Cat;
    const int frac = race_.TimerLayout.FracLen;
    S1TodText = editorTimeOfDay(r.S1Tod, frac);
    F1TodText = editorTimeOfDay(r.F1Tod, frac);
    S2TodText = editorTimeOfDay(r.S2Tod, frac);
    F2TodText = editorTimeOfDay(r.F2Tod, frac);
    auto timeText = [&](const std::string& t) {
        return blankText(t) ? std::string() : SecsToMinSec(TimeToSecs(TrimStr(t)), race_.KeepDecimals);
    };
    Run1Text = timeText(r.E1Sec);
    Run2Text = timeText(r.E2Sec);
    TotalText = timeText(r.Total);
    H1CalcText = r.H1Calc;
    H2CalcText = r.H2Calc;
    Edit1Text = r.Edit1;
    Edit2Text = r.Edit2;
    Stat1Text = TrimStr(r.Stat1);
    Stat2Text = TrimStr(r.Stat2);
    FinFlgValue = r.FinFlg;
    // The opening values are copied after formatting, so later comparisons set texts of the same
    // form against each other.
    OrigS1Tod = S1TodText;
    OrigF1Tod = F1TodText;
    OrigS2Tod = S2TodText;
    OrigF2Tod = F2TodText;
    OrigTotal = TotalText;
    OrigStat1 = Stat1Text;
    OrigStat2 = Stat2Text;
    // The order is start, finish and time of run 1, the same of run 2, then the total. statusRule1
    // relies on index 5 being the run-2 time.
    OrigSecs = {TimeToSecs(S1TodText), TimeToSecs(F1TodText), TimeToSecs(Run1Text), TimeToSecs(S2TodText),
                TimeToSecs(F2TodText), TimeToSecs(Run2Text),  TimeToSecs(TotalText)};
    // Remembers a racer opened as DNQ; closeForm resets this when the status is still DNQ.
    if (OrigStat2 == "DNQ") DnqBib = static_cast<int>(SafeVal(TrimStr(BibText)));

    // Must come before LoadIntermediates, which fills only sections the race uses and would leave
    // the previous racer's texts in the others.
    IntTodText.fill({});
    IntSecText.fill({});
    IntDifText.fill({});
    TrapTodText.fill({});
    TrapSpdText.fill({});
    SavedSect = {};
    LoadIntermediates();
    FinishedThisRun = FinFlgValue == run ? 1 : 0;

    Readout[kBibReadout] = BibText;
    Readout[kNameReadout] = NameText;
    Box[0] = Stat1Text;
    splitToBoxes(kStart1Box, S1TodText);
    splitToBoxes(kFinish1Box, F1TodText);
    Readout[kRun1Readout] = Run1Text;
    if (run == 2) {
        Box[1] = Stat2Text;
        splitToBoxes(kStart2Box, S2TodText);
        splitToBoxes(kFinish2Box, F2TodText);
        Readout[kRun2Readout] = Run2Text;
    }
    Readout[kTotalReadout] = TotalText;
    if (code(kChanSpd0)) showIntermediateRow(0);
    for (int n = 1; n <= ic; ++n) showIntermediateRow(n);
    if (code(kChanSpd6)) showIntermediateRow(6);

    ChangeSeen = 0;
    PendingGroup = 0;
    // A run-2 status locks the run-1 status box; statusRule2 can unlock it when the run-2 status
    // is cleared.
    if (Stat2Text.size() == 3) BoxEnabled[0] = false;
    RacerEditOpen = -1;
    RefocusPending = -1;
    RefocusField = run == 2 ? 1 : 0;
    RefocusAfterMessage = false;
    StatusReplaced = false;
    return true;
}

// Sections 0 and 6 are the speed traps at start and finish and have only trap boxes; sections 1 to
// 5 also have an interval time. Section 1 shows no difference, as no interval comes before it.
void RacerEditor::showIntermediateRow(int n) {
    const std::size_t s = static_cast<std::size_t>(n);
    if (n >= 1 && n <= 5) {
        splitToBoxes(intervalBox(n), IntTodText[s]);
        Readout[static_cast<std::size_t>(elapsedReadout(n))] = IntSecText[s];
        if (n >= 2) Readout[static_cast<std::size_t>(differenceReadout(n))] = IntDifText[s];
    }
    const int trap = n == 0 ? kTrapStartBox : n == 6 ? kTrapFinishBox : sectionTrapBox(n);
    splitToBoxes(trap, TrapTodText[s]);
    Readout[static_cast<std::size_t>(speedReadout(n))] = TrapSpdText[s];
}

// ---- Focus ----

std::string RacerEditor::GotFocus(int i, const std::string& boxText) {
    if (i < 0 || i >= kEditBoxCount) return boxText;
    // The start boxes of a run calculated by hand are left as they are.
    if ((i == kStart1Box && TrimStr(Box[0]) == "HND") || (i == kStart2Box && TrimStr(Box[1]) == "HND")) return boxText;
    std::string t = TrimStr(boxText);
    if (i == 0) {
        // Reaching box 0 fulfils a pending return, unless box 1 is the one awaited.
        if (RefocusPending && RefocusField != 1) RefocusPending = 0;
    } else if (i == 1) {
    } else if (isDecimalsBox(i)) {
        t = StripTrailZeros(t);
    } else {
        // Leading zeros go for easier typing, but a field that held only zeros becomes "0": blank
        // would read as no entry.
        const bool leadingZero = !t.empty() && t[0] == '0';
        t = StripLeadZeros(t);
        if (t.empty() && leadingZero) t = "0";
    }
    Box[static_cast<std::size_t>(i)] = t;
    return t;
}

// Gives the awaited field once and forgets it; -1 means the focus may stay where it is.
int RacerEditor::RefocusRacerEdit() {
    if (!RefocusPending) return -1;
    RefocusPending = 0;
    return RefocusField;
}

void RacerEditor::BoxClicked() {
    if (!RefocusAfterMessage) RefocusPending = 0;
}

void RacerEditor::ButtonGotFocus() {
    RefocusPending = 0;
    RefocusField = 0;
}

// ---- Field exit ----

void RacerEditor::LostFocus(int i) {
    // focus starts at 99, which sends nobody back. Each rule may replace it with a group code: 1
    // and 2 for the statuses, 3 to 6 for the starts and finishes.
    RefocusAfterMessage = false;
    int focus = 99;
    if (i == 0) {
        focus = 1;
        statusRule1(focus);
    } else if (i == 1) {
        focus = 2;
        statusRule2(focus);
    } else if (i >= 2 && i <= 5) {
        focus = 3;
        start1Rule(focus);
    } else if (i >= 6 && i <= 9) {
        focus = 4;
        finish1Rule(focus);
    } else if (i >= 10 && i <= 13) {
        focus = 5;
        start2Rule(focus);
    } else if (i >= 14 && i <= 17) {
        focus = 6;
        finish2Rule(focus);
    } else if (i >= 18 && i <= 21) {
        focus = 7;
        trapEndRule(kTrapStartBox, 0);
    } else if (i >= 22 && i <= 25) {
        focus = 7;
        trapEndRule(kTrapFinishBox, 6);
    } else if (i >= 26 && i <= 65) {
        // From box 26 each section owns eight boxes, four for its interval and four for its trap.
        // Box 43 gives (43 - 26) / 8 + 1 = 3 with remainder 1, so it belongs to the interval of
        // section 3.
        const int n = (i - 26) / 8 + 1;
        if ((i - 26) % 8 < 4) {
            focus = 8;
            intervalRule(n);
        } else {
            focus = 9;
            trapRule(n);
        }
    }
    // Turns a group code into the first box of the group: 3 leads to box 2 and 5 to box 10.
    // Finishes, code 4, are not returned to, and codes outside 1 to 5 set nothing.
    static constexpr int back[] = {-1, 0, 1, 2, -1, 10};
    if (focus >= 1 && focus <= 5 && back[focus] >= 0) {
        RefocusField = back[focus];
        RefocusPending = -1;
    }
}

void RacerEditor::logStatus(const std::string& run, const std::string& oldStatus, const std::string& newStatus) {
    LogEdit(run, "STATUS", oldStatus, newStatus);
}

// What a status may do depends on the timer link. With the link open it can hardly be changed
// here, and a refused text gives way to the status kept; without the link it is taken and the
// racer's times are blanked.
void RacerEditor::statusRule1(int& focus) {
    std::string t = TrimStr(Box[0]);
    // A console key is no status: its mapped value only steers the focus, and the statuses and
    // times stay untouched.
    if (const int key = MapConsoleKey(t, 0, 0, 1, 1, 1, 99); key != 0) {
        focus = key;
        return;
    }
    t = TrimStr(t);
    const int run = race_.CurRun;
    if (t.empty()) {
        focus = 3;
        // Clearing is allowed without the link, or for a racer opened as DNF who is marked as
        // finished in this run. Otherwise a three-letter status is kept and the operator is told.
        if (!linkOpen() || (OrigStat1 == "DNF" && FinishedThisRun == 1)) {
            Stat1Text.clear();
            focus = run == 2 ? 2 : 3;
            if (Stat1Text != OrigStat1) logStatus("1", OrigStat1, Stat1Text);
            // Times come back only when neither run has a status and run 1 has both ends; run 2
            // joins the total only with both of its own.
            if (blankText(Stat1Text) && blankText(Stat2Text) && !blankText(S1TodText) && !blankText(F1TodText)) {
                Run1Text.clear();
                Run2Text.clear();
                const double r1 = runTime(S1TodText, F1TodText);
                Run1Text = runText(r1);
                double total = r1;
                if (!blankText(S2TodText) && !blankText(F2TodText)) {
                    const double r2 = runTime(S2TodText, F2TodText);
                    Run2Text = runText(r2);
                    total = fromUnits(toUnits(r1) + toUnits(r2));
                }
                TotalText = runText(total);
                Readout[kRun1Readout] = Run1Text;
                Readout[kRun2Readout] = Run2Text;
                Readout[kTotalReadout] = TotalText;
                FinishedThisRun = 0;
            }
        } else if (Stat1Text.size() == 3) {
            showText(3502, Stat1Text);
            Stat1Text = OrigStat1;
            focus = 1;
        }
        Box[0] = Stat1Text;
        return;
    }
    if (t.size() != 3 || !isOneOf(t, {"DNS", "DNF", "DSQ", "NPS"})) {
        focus = 1;
        // "HND" may stand in the box but cannot be set by typing: nothing is changed, and no
        // message is shown.
        if (t == "HND") return;
        // The typed text stays in the box for the operator to correct; the
        // status kept is still the one before.
        showText(3504);
        return;
    }
    // Leaving an unchanged status in run 2 gives run 1 a penalty of 60 minutes, so that run 2
    // still counts. A run-2 time of 58.21 makes a total of 3600 + 58.21 = 3658.21 seconds.
    if (t == OrigStat1 && run == 2 && OrigSecs[5] != 0) {
        Stat1Text = t;
        Run1Text = "060:00.00";
        TotalText = SecsToMinSec(fromUnits(toUnits(3600.0) + toUnits(OrigSecs[5])), race_.KeepDecimals);
        Readout[kRun1Readout] = Run1Text;
        Readout[kTotalReadout] = TotalText;
        focus = 1;
        return;
    }
    if (!linkOpen()) {
        Stat1Text = t;
        focus = 1;
        Run1Text = TotalText = Run2Text = kNine;
        Readout[kRun1Readout] = Run1Text;
        Readout[kRun2Readout] = Run2Text;
        Readout[kTotalReadout] = TotalText;
        if (Stat1Text != OrigStat1) {
            // FinFlgValue 1 marks run 1 as done, which a status does just as a finish does; a
            // higher value is kept.
            if (FinFlgValue == 0) FinFlgValue = 1;
            logStatus("1", OrigStat1, Stat1Text);
            // The new status becomes the one compared with, so leaving the box again does not log
            // the same change twice.
            OrigStat1 = Stat1Text;
        }
        return;
    }
    focus = 3;
    // In run 2 with the link open, a run-1 status goes back to the one kept without a message.
    if (run != 1) {
        Box[0] = Stat1Text;
        return;
    }
    if (t != OrigStat1) {
        if (t == "DNS" || t == "DNF")
            showText(3502, t);
        else
            showText(3503);
        Stat1Text = OrigStat1;
        Box[0] = OrigStat1;
    }
    focus = 1;
}

void RacerEditor::statusRule2(int& focus) {
    std::string t = TrimStr(Box[1]);
    if (const int key = MapConsoleKey(t, 0, 0, 1, 2, 2, 99); key != 0) {
        focus = key;
        return;
    }
    t = TrimStr(t);
    focus = 2;
    if (t.empty()) {
        Stat2Text.clear();
        focus = 5;
        // The run-1 status box opens again once run 2 has no status, except with the link open in
        // run 2, when FormLoad locks it too.
        if (race_.CurRun == 1 || !linkOpen()) BoxEnabled[0] = true;
        if (OrigStat1 == "HND") {
            H2CalcText = " ";
            Run2Text = kNine;
            TotalText = Run1Text;
            Readout[kRun2Readout] = Run2Text;
            Readout[kTotalReadout] = TotalText;
        }
        // Run 2 is worked out again only when its time had been blanked and both its ends are
        // known.
        if (blankText(Run2Text) && !Run1Text.empty() && !blankText(S2TodText) && !blankText(F2TodText)) {
            const double r2 = runTime(S2TodText, F2TodText);
            Run2Text = runText(r2);
            // Run 1 cleared by a run-1 status gives no total: run 2 alone
            // would rank him ahead of every racer with both runs.
            TotalText =
                blankText(Run1Text) ? kNine : runText(fromUnits(toUnits(r2) + toUnits(TimeToSecs(TrimStr(Run1Text)))));
            Readout[kRun2Readout] = Run2Text;
            Readout[kTotalReadout] = TotalText;
            StatusReplaced = false;
            const std::string stored = TrimStr(racer_.Stat2);
            if (!stored.empty() && stored[0] == 'D') {
                logStatus("2", OrigStat2, Stat2Text);
                StatusReplaced = true;
            }
        }
        if (!blankText(Run2Text) && !blankText(Run1Text)) Readout[kRun1Readout] = Run1Text;
        Box[1] = Stat2Text;
        return;
    }
    if (!isOneOf(t, {"DNS", "DNF", "DSQ", "DNQ", "NPS"})) {
        if (t == "HND") return;
        showText(3504);
        return;
    }
    if (!linkOpen()) {
        if (blankText(TotalText)) {
            // Nothing to replace: the status is not taken, and the box shows
            // the status kept, never one the commit would not store.
            Box[1] = Stat2Text;
            return;
        }
        Stat2Text = t;
        Run2Text = TotalText = kNine;
        Readout[kRun2Readout] = Run2Text;
        Readout[kTotalReadout] = TotalText;
        // At least 2, the value that marks run 2 as done.
        if (FinFlgValue < 2) FinFlgValue = 2;
        if (Stat2Text != OrigStat2) logStatus("2", OrigStat2, Stat2Text);
        return;
    }
    if (t != OrigStat2) {
        if (t == "DNS" || t == "DNF")
            showText(3502, t);
        else
            showText(3503);
        Stat2Text = OrigStat2;
        Box[1] = OrigStat2;
    } else if (!blankText(TotalText)) {
        TotalText.clear();
        Readout[kTotalReadout] = TotalText;
    }
}

// ---- Time-of-day rules ----

bool RacerEditor::linkTests(TodGroup g, int& focus) {
    struct GroupRef {
        std::string* member;
        const std::string* opening;
        int code;
        int first;
    };
    // Indexed by the value of TodGroup, so the rows must keep the enum's order. Codes 3 to 6 are
    // the ones TrackTodChange puts into PendingGroup.
    const GroupRef ref[] = {{&S1TodText, &OrigS1Tod, 3, kStart1Box},
                            {&F1TodText, &OrigF1Tod, 4, kFinish1Box},
                            {&S2TodText, &OrigS2Tod, 5, kStart2Box},
                            {&F2TodText, &OrigF2Tod, 6, kFinish2Box}};
    const GroupRef& r = ref[static_cast<int>(g)];
    std::string& m = *r.member;
    const bool start = g == TodGroup::Start1 || g == TodGroup::Start2;

    // One change at a time.
    if (PendingGroup > 0 && PendingGroup != r.code && m != *r.opening) {
        showText(3505);
        m = *r.opening;
        splitToBoxes(r.first, m);
        if (g == TodGroup::Finish1 && FinFlgValue == 0) FinFlgValue = 1;
        if (g == TodGroup::Start1) focus = 3;
        if (g == TodGroup::Start2) focus = 5;
        return false;
    }
    // Not later than the timer's clock now. Times of day wrap at midnight:
    // one more than 12 h ahead of the clock is yesterday's.
    TimeUnits ahead = toUnits(TimeToSecs(TrimStr(m))) - toUnits(timerNow());
    // With the clock at 00:00:10, a text of 23:59:50 is 86380 seconds ahead; less a day that is
    // -20, so it passes as just before midnight. The next line does the reverse: 00:00:10 typed at
    // 23:59:50 counts as 20 seconds ahead and is refused.
    if (ahead > kHalfDayUnits) ahead -= kDayUnits;
    if (ahead <= -kHalfDayUnits) ahead += kDayUnits;
    if (!blankText(m) && ahead > 0) {
        const bool run1Current = race_.CurRun < 2;
        switch (g) {
            case TodGroup::Start1:
                if (run1Current) {
                    showText(3506);
                    focus = 3;
                }
                m = *r.opening;
                break;
            case TodGroup::Start2:
                showText(3506);
                focus = 5;
                m = *r.opening;
                break;
            case TodGroup::Finish1:
                if (!run1Current) break;
                [[fallthrough]];
            case TodGroup::Finish2:
                // The refused finish goes back to what it was: nothing later
                // than the timer is ever stored.
                showText(3506);
                m = *r.opening;
                splitToBoxes(r.first, m);
                return false;
        }
    }
    (void)start;
    // No blank start for a racer on course.
    if (g == TodGroup::Start1 && blankText(m)) {
        int section = 0, slot = 0;
        // The check only looks the racer up. While he is on course his start is needed for his run
        // time, so the opening start is put back.
        if (timing_.ranking.tables(course()).ONCOURSE(Bib2Edit, section, slot, OnCourseOp::Check) > 0) {
            showText(3508);
            m = *r.opening;
            splitToBoxes(r.first, m);
            focus = 3;
            return false;
        }
    }
    return true;
}

// Replaces the total the calling rule has set, so it must run after it. It acts only in run 2,
// with a positive run-1 time and no run-2 status; until run 2 has both ends, run 1 alone is the
// total.
void RacerEditor::totalWithRun2(double r1) {
    if (race_.CurRun != 2 || !(r1 > 0) || !blankText(Stat2Text)) return;
    if (!blankText(S2TodText) && !blankText(F2TodText)) {
        const double r2 = runTime(S2TodText, F2TodText);
        TotalText = SecsToMinSec(fromUnits(toUnits(r1) + toUnits(r2)), race_.KeepDecimals);
        if (!blankText(Stat1Text) || !blankText(Stat2Text)) TotalText = kNine;
    } else {
        TotalText = Run1Text;
    }
    Readout[kTotalReadout] = TotalText;
}

void RacerEditor::penaltyRun1(double r2) {
    double r1 = runTime(S1TodText, F1TodText);
    // A run 1 without a valid time still needs a value for the total: 60 minutes, or 30 minutes in
    // a single-trigger race when a three-letter status is set. A run-2 time of 45.30 then totals
    // 3645.30 or 1845.30 seconds. In a single-trigger race without such a status the calculated
    // value stands.
    if (startsWithD(Stat1Text) || r1 <= 0) {
        if (!isSingleTriggerRace(race_)) {
            Run1Text = "060:00.00";
            r1 = 3600;
        } else if (Stat1Text.size() == 3) {
            Run1Text = "030:00.00";
            r1 = 1800;
        }
    }
    TotalText = runText(fromUnits(toUnits(r1) + toUnits(r2)));
}

void RacerEditor::start1Rule(int& focus) {
    focus = 0;
    S1TodText = joinBoxes(kStart1Box);
    if (linkOpen() && !linkTests(TodGroup::Start1, focus)) return;
    const bool st = isSingleTriggerRace(race_);
    const double r1 = runTime(S1TodText, F1TodText);
    // A missing start or finish also gives 0, so 0 is accepted only in a single-trigger race. A
    // negative time is not accepted.
    if (r1 > 0 || (r1 == 0 && st)) {
        Run1Text = runText(r1);
        // A total that rests on a hand-calculated run 2 is not replaced by run 1 alone.
        if (Stat2Text != "HND") TotalText = Run1Text;
        if (!blankText(Stat1Text) || !blankText(Stat2Text)) {
            const std::string& s = race_.CurRun == 2 ? Stat2Text : Stat1Text;
            if (s != "HND") {
                if (!blankText(Stat1Text)) Run1Text = kNine;
                TotalText = kNine;
            }
        }
        splitToBoxes(kStart1Box, S1TodText);
        Readout[kRun1Readout] = Run1Text;
        // Elapsed times count from the start, so a new start changes each section of the run being
        // edited, along with the speed at the start trap.
        if (EditRuns == 1) {
            showEndSpeed(0, S1TodText);
            for (int n = 1; n <= std::clamp<int>(race_.IntCount, 0, 5); ++n) {
                const std::size_t s = static_cast<std::size_t>(n);
                IntSecText[s] = RunTimeText(S1TodText, IntTodText[s], racer_, race_);
                IntDifText[s] = ElapsedText(IntSecText[s - 1], IntSecText[s]);
                Readout[static_cast<std::size_t>(elapsedReadout(n))] = IntSecText[s];
                if (n >= 2) Readout[static_cast<std::size_t>(differenceReadout(n))] = IntDifText[s];
            }
        }
        if (race_.CurRun == 2 && blankText(Stat1Text) && blankText(Stat2Text) && !blankText(S2TodText) && !blankText(F2TodText)) {
            const double r2 = runTime(S2TodText, F2TodText);
            if (r2 > 0 || (r2 == 0 && st)) {
                Run2Text = runText(r2);
                Readout[kRun2Readout] = Run2Text;
            }
        }
        Readout[kTotalReadout] = TotalText;
    } else {
        splitToBoxes(kStart1Box, S1TodText);
    }
    totalWithRun2(r1);
    // The change is noted first. LogTimeEdits then skips this group and logs others still open, so
    // a start corrected several times in a row gives one entry, written when another group is left
    // or at Okay.
    TrackTodChange(kStart1Box);
    LogTimeEdits(kStart1Box);
}

void RacerEditor::finish1Rule(int& focus) {
    const std::string x = joinBoxes(kFinish1Box);
    F1TodText = x;
    if (linkOpen() && !linkTests(TodGroup::Finish1, focus)) return;
    const double r1 = runTime(S1TodText, F1TodText);
    // A run time of 0 passes unless the race has a start trigger; a finish before the start does
    // not.
    if (r1 >= 0 && (r1 != 0 || TrimStr(race_.StartTrigger) != "Y")) {
        Run1Text = runText(r1);
        TotalText = Run1Text;
        if (!blankText(Stat1Text) || !blankText(Stat2Text)) Run1Text = TotalText = kNine;
        splitToBoxes(kFinish1Box, F1TodText);
        Readout[kRun1Readout] = Run1Text;
        Readout[kTotalReadout] = TotalText;
        totalWithRun2(r1);
        TrackTodChange(kFinish1Box);
        LogTimeEdits(kFinish1Box);
        if (EditRuns == 1) {
            showEndSpeed(6, F1TodText);
        }
    } else if (blankText(Stat1Text) && !blankText(OrigF1Tod) &&
               std::all_of(Box.begin() + kFinish1Box, Box.begin() + kFinish1Box + 4,
                           [](const std::string& s) { return !blankText(s); })) {
        // Only a completely filled finish is refused, and only when there is an opening value to
        // return to.
        showText(3507);
        F1TodText = OrigF1Tod;
    }
    splitToBoxes(kFinish1Box, F1TodText);
}

void RacerEditor::start2Rule(int& focus) {
    if (race_.CurRun != 2) return;
    focus = 0;
    S2TodText = joinBoxes(kStart2Box);
    if (linkOpen() && !linkTests(TodGroup::Start2, focus)) return;
    // Run 2 counts when it has no status and run 1 either has none or still carries a time, such
    // as the 60-minute penalty. start2Rule and finish2Rule share this condition.
    if (blankText(Stat2Text) && (blankText(Stat1Text) || !blankText(Run1Text))) {
        const double r2 = runTime(S2TodText, F2TodText);
        if (r2 > 0) {
            Run2Text = runText(r2);
            // Sets the total, taking the penalty for run 1 where that run has no valid time.
            penaltyRun1(r2);
        }
    }
    settleRun2(kStart2Box, S2TodText);
    if (EditRuns == 2) {
        showEndSpeed(0, S2TodText);
        for (int n = 1; n <= std::clamp<int>(race_.IntCount, 0, 5); ++n) {
            const std::size_t s = static_cast<std::size_t>(n);
            IntSecText[s] = RunTimeText(S2TodText, IntTodText[s], racer_, race_);
            Readout[static_cast<std::size_t>(elapsedReadout(n))] = IntSecText[s];
        }
    }
}

void RacerEditor::finish2Rule(int& focus) {
    if (race_.CurRun != 2) return;
    F2TodText = joinBoxes(kFinish2Box);
    if (linkOpen() && !linkTests(TodGroup::Finish2, focus)) return;
    if (blankText(Stat2Text) && (blankText(Stat1Text) || !blankText(Run1Text))) {
        const double r2 = runTime(S2TodText, F2TodText);
        if (r2 > 0) {
            Run2Text = runText(r2);
            penaltyRun1(r2);
            settleRun2(kFinish2Box, F2TodText);
        } else if (blankText(Stat2Text) && !blankText(OrigF2Tod)) {
            // A finish that gives no positive run time goes back to the opening one.
            showText(3507);
            F2TodText = OrigF2Tod;
        }
    }
    splitToBoxes(kFinish2Box, F2TodText);
    if (EditRuns == 2) {
        showEndSpeed(6, F2TodText);
    }
}

// A run-2 time of day that made it here: the total follows the statuses,
// the boxes and readouts show it, and the change is audited.
void RacerEditor::settleRun2(int box, const std::string& tod) {
    // A status in run 2, or one in run 1 without a time to count, leaves the racer without a
    // total.
    if (!blankText(Stat2Text) || (!blankText(Stat1Text) && blankText(Run1Text))) TotalText = kNine;
    splitToBoxes(box, tod);
    Readout[kRun2Readout] = Run2Text;
    Readout[kTotalReadout] = TotalText;
    TrackTodChange(box);
    LogTimeEdits(box);
}

// The speed of the trap at the start (section 0) or finish (6), measured
// from the run's own time of day there.
void RacerEditor::showEndSpeed(int section, const std::string& reference) {
    const std::size_t s = static_cast<std::size_t>(section);
    TrapSpdText[s] = speedText(SectionSpeed(section, reference, IntTodText[s], race_));
    Readout[static_cast<std::size_t>(speedReadout(section))] = TrapSpdText[s];
}

void RacerEditor::trapEndRule(int first, int section) {
    const std::size_t s = static_cast<std::size_t>(section);
    const std::string x = joinBoxes(first);
    // Both members get the same text: showEndSpeed measures with the interval time, while the trap
    // time is what the row shows.
    IntTodText[s] = x;
    TrapTodText[s] = x;
    splitToBoxes(first, IntTodText[s]);
    showEndSpeed(section, section == 0 ? runStart(EditRuns) : runFinish(EditRuns));
}

void RacerEditor::intervalRule(int n) {
    const std::size_t s = static_cast<std::size_t>(n);
    const int first = intervalBox(n);
    IntTodText[s] = joinBoxes(first);
    TrapTodText[s] = joinBoxes(first + 4);
    // The interval is timed from the start of the run being edited, which need not be the current
    // run.
    IntSecText[s] = RunTimeText(runStart(EditRuns), IntTodText[s], racer_, race_);
    IntDifText[s] = ElapsedText(IntSecText[s - 1], IntSecText[s]);
    TrapSpdText[s] = speedText(SectionSpeed(n, IntTodText[s], TrapTodText[s], race_));
    splitToBoxes(first, IntTodText[s]);
    Readout[static_cast<std::size_t>(elapsedReadout(n))] = IntSecText[s];
    if (n >= 2) Readout[static_cast<std::size_t>(differenceReadout(n))] = IntDifText[s];
    Readout[static_cast<std::size_t>(speedReadout(n))] = TrapSpdText[s];
    // The next section's difference starts from this one. When this time moves from 20.00 to 20.50
    // and the next stays at 35.00, the next difference falls from 15.00 to 14.50.
    if (n < race_.IntCount && n < 5) {
        IntDifText[s + 1] = ElapsedText(IntSecText[s], IntSecText[s + 1]);
        Readout[static_cast<std::size_t>(differenceReadout(n + 1))] = IntDifText[s + 1];
    }
}

// A trap time affects only the speed of its own section; elapsed time and difference come from the
// interval time.
void RacerEditor::trapRule(int n) {
    const std::size_t s = static_cast<std::size_t>(n);
    const int first = sectionTrapBox(n);
    TrapTodText[s] = joinBoxes(first);
    TrapSpdText[s] = speedText(SectionSpeed(n, IntTodText[s], TrapTodText[s], race_));
    splitToBoxes(first, TrapTodText[s]);
    if (!blankText(TrapSpdText[s])) Readout[static_cast<std::size_t>(speedReadout(n))] = TrapSpdText[s];
}

// ---- Section rows and the audit of time changes ----

void RacerEditor::LoadIntermediates() {
    RacerRec& r = racer_;
    // To edit run 1 during run 2, its sections take the place of the current ones, so the code
    // below serves both runs. SavedSect holds run 2's until StoreIntermediates swaps them back.
    if (race_.CurRun == 2 && EditRuns == 1) {
        SavedSect = r.Sect;
        r.Sect = r.Run1Sect;
    }
    const int frac = race_.TimerLayout.FracLen;
    auto loadEnd = [&](int k) {
        TimingPoint& p = r.Sect[static_cast<std::size_t>(k)];
        // -1 stands for no elapsed time, which keeps it apart from a real 0; further down it is
        // shown as empty text.
        if (blankText(p.IntSec)) p.IntSec = fitText("-1", 9);
        IntTodText[static_cast<std::size_t>(k)] = editorTimeOfDay(p.IntTod, frac);
        TrapTodText[static_cast<std::size_t>(k)] = editorTimeOfDay(p.TrapTod, frac);
        TrapSpdText[static_cast<std::size_t>(k)] = TrimStr(p.TrapSpd);
    };
    auto code = [&](int c) { return !blankText(race_.ChannelCodes[static_cast<std::size_t>(c)]); };
    if (code(kChanSpd0)) loadEnd(0);
    for (int n = 1; n <= std::clamp<int>(race_.IntCount, 0, 5); ++n) {
        loadEnd(n);
        const std::size_t s = static_cast<std::size_t>(n);
        const TimingPoint& p = r.Sect[s];
        IntSecText[s] =
            SafeVal(TrimStr(p.IntSec)) > -1 ? SecsToMinSec(TimeToSecs(TrimStr(p.IntSec)), race_.KeepDecimals) : "";
        if (n >= 2)
            IntDifText[s] = blankText(p.IntDif) ? "" : SecsToMinSec(TimeToSecs(TrimStr(p.IntDif)), race_.KeepDecimals);
    }
    if (code(kChanSpd6)) loadEnd(6);
}

void RacerEditor::StoreIntermediates() {
    RacerRec& r = racer_;
    const int kd = race_.KeepDecimals;
    // A time too wide for its field is still written, so the operator is told.
    const FieldLimitSink tooLarge = timing_.boxes.fieldLimit();
    // A blank text is stored as nine blanks, the width of the field, and not as a time of 0.
    auto secText = [&](const std::string& t) {
        return blankText(t) ? kNine : fitText(STRNUM(TimeToSecs(TrimStr(t)), 5, kd, tooLarge), 9);
    };
    auto storeEnd = [&](int k) {
        const std::size_t s = static_cast<std::size_t>(k);
        TimingPoint& p = r.Sect[s];
        p.IntTod = todOf(IntTodText[s]);
        p.TrapTod = todOf(TrapTodText[s]);
        p.TrapSpd = fitText(TrapSpdText[s], 6);
    };
    auto code = [&](int c) { return !blankText(race_.ChannelCodes[static_cast<std::size_t>(c)]); };
    if (code(kChanSpd0)) storeEnd(0);
    for (int n = 1; n <= std::clamp<int>(race_.IntCount, 0, 5); ++n) {
        storeEnd(n);
        const std::size_t s = static_cast<std::size_t>(n);
        r.Sect[s].IntSec = secText(IntSecText[s]);
        if (n >= 2) r.Sect[s].IntDif = secText(IntDifText[s]);
    }
    if (code(kChanSpd6)) storeEnd(6);

    // Undoes the exchange made in LoadIntermediates. It must happen before the sums below, which
    // expect run 1 in Run1Sect and run 2 in Sect.
    if (race_.CurRun == 2 && EditRuns == 1) {
        r.Run1Sect = r.Sect;
        r.Sect = SavedSect;
    }

    // The two-run texts the section ranks over both runs read.
    if (race_.CurRun == 1) {
        for (std::size_t k = 0; k <= 5; ++k) r.SumSect[k] = {r.Sect[k].IntSec, r.Sect[k].IntDif};
    } else {
        r.SumSect[0] = {r.Sect[0].IntSec, r.Sect[0].IntDif};
        auto sum = [&](const std::string& a, const std::string& b, int width) {
            return fitText(
                STRNUM(fromUnits(toUnits(SafeVal(TrimStr(a))) + toUnits(SafeVal(TrimStr(b)))), width, 2, tooLarge), 9);
        };
        for (std::size_t k = 1; k <= 5; ++k) {
            const TimingPoint& one = r.Run1Sect[k];
            const TimingPoint& two = r.Sect[k];
            // Point 1 adds the whole run-1 time, as timing does, so an edit
            // never moves the section ranks over both runs.
            const std::string& run1 = k == 1 ? r.E1Sec : one.IntSec;
            // A sum needs both runs, otherwise it is blank. At point 1 a run-1 time of 61.47 and a
            // run-2 interval of 20.10 give 81.57.
            r.SumSect[k].SumSec = !blankText(run1) && !blankText(two.IntSec) ? sum(run1, two.IntSec, 5) : kNine;
            r.SumSect[k].SumDif = !blankText(one.IntDif) && !blankText(two.IntDif) ? sum(one.IntDif, two.IntDif, 4) : kNine;
        }
    }
    r.SumSect[6] = {r.Sect[6].IntSec, r.Sect[6].IntDif};
}

void RacerEditor::TrackTodChange(int first) {
    struct G {
        int first;
        const std::string* current;
        const std::string* opening;
        int* changed;
        int* logged;
        int code;
        std::string* mark;
    };
    const G groups[] = {{kStart1Box, &S1TodText, &OrigS1Tod, &S1Changed, &S1Logged, 3, &Edit1Text},
                        {kFinish1Box, &F1TodText, &OrigF1Tod, &F1Changed, &F1Logged, 4, &Edit1Text},
                        {kStart2Box, &S2TodText, &OrigS2Tod, &S2Changed, &S2Logged, 5, &Edit2Text},
                        {kFinish2Box, &F2TodText, &OrigF2Tod, &F2Changed, &F2Logged, 6, &Edit2Text}};
    for (const G& g : groups) {
        if (g.first != first) continue;
        // Times are compared by value, so the same time written differently is no change.
        const bool differs = !sameTime(TimeToSecs(TrimStr(*g.current)), TimeToSecs(TrimStr(*g.opening)));
        if (differs) {
            *g.changed = 1;
            ChangeSeen = 1;
        } else {
            // The opening time is back. Clearing the logged flag lets a later change of this group
            // be logged again.
            if (*g.changed) *g.logged = 0;
            *g.changed = 0;
        }
        if (ChangeSeen == 0) return;
        // While a change stands, linkTests refuses one in another group; putting the opening time
        // back releases it.
        PendingGroup = differs ? g.code : 0;
        *g.mark = "*";
        return;
    }
}

void RacerEditor::LogTimeEdits(int skip) {
    struct G {
        int first;
        const std::string* current;
        const std::string* opening;
        int* changed;
        int* logged;
        const char* run;
        const char* field;
    };
    const G groups[] = {{kStart1Box, &S1TodText, &OrigS1Tod, &S1Changed, &S1Logged, "1", "START TOD"},
                        {kFinish1Box, &F1TodText, &OrigF1Tod, &F1Changed, &F1Logged, "1", "FINISH TOD"},
                        {kStart2Box, &S2TodText, &OrigS2Tod, &S2Changed, &S2Logged, "2", "TIME"},
                        {kFinish2Box, &F2TodText, &OrigF2Tod, &F2Changed, &F2Logged, "2", "TIME"}};
    for (const G& g : groups) {
        // The group just left is skipped because it may still be corrected; a change already
        // logged is not logged again.
        if (g.first == skip || !*g.changed || *g.logged) continue;
        LogEdit(g.run, g.field, *g.opening, *g.current);
        *g.logged = 1;
    }
}

std::vector<std::string> editAuditLines(int fracLen, const std::string& bib, const std::string& name,
                                        const std::string& run, const std::string& field, const std::string& oldText,
                                        const std::string& newText) {
    // A status takes three characters. A time takes nine for hours, minutes, seconds and their
    // separators, plus the fraction, but at least 12: four decimals give 13.
    const int width = field == "STATUS" ? 3 : std::max(12, fracLen + 9);
    return {std::string(38, '*'), "*** EDIT BIB " + bib + " " + name, "*** RACER RUN " + run + " " + field,
            "*** '" + fitText(oldText, width) + "' to '" + fitText(newText, width) + "'"};
}

// Lines are only collected here; they reach the log in writeEdits, and formUnload throws away
// those of a cancelled edit.
void RacerEditor::LogEdit(const std::string& run, const std::string& field, const std::string& oldText,
                          const std::string& newText) {
    for (const std::string& line :
         editAuditLines(race_.TimerLayout.FracLen, BibText, NameText, run, field, oldText, newText))
        edits_.push_back(line);
}

void RacerEditor::writeEdits() {
    // An edit's lines land in the log together: a stop cannot leave half of
    // one there.
    if (!edits_.empty()) timing_.pulses.logLines(edits_);
    edits_.clear();
}

// ---- Leaving the form ----

void RacerEditor::Cancel() {
    // Nothing needs undoing in the record, since the rules changed only racer_ and the form's
    // texts.
    formUnload();
}

void RacerEditor::formUnload() {
    // Okay and Cancel both end here; a second call on a form already closed does nothing.
    if (unloaded_ && RacerEditOpen == 0) return;
    const std::size_t k = courseSlot();
    // The run list is rebuilt only if the course does not show the saved category already, as it
    // may after closeForm.
    if (CatSwitched > 0 && SavedCat > 0 && SavedCat != race_.CurCat[k])
        timing_.ranking.BuildRunList(course(), SavedCat, -1);
    if (linkOpen()) timing_.session.showCourseHeaders("1", "1");
    RacerEditOpen = 0;
    RefocusPending = 0;
    RefocusField = 0;
    edits_.clear();
    unloaded_ = true;
}

bool RacerEditor::nothingToCommit() const {
    // A changed start or finish always goes to the record and the log, even
    // when the statuses and total stayed (a finish moved within the kept
    // hundredth): the form took the time, so Okay must not drop it unsaid.
    auto same = [](const std::string& a, const std::string& b) {
        return sameTime(TimeToSecs(TrimStr(a)), TimeToSecs(TrimStr(b)));
    };
    const bool timesSame = same(S1TodText, OrigS1Tod) && same(F1TodText, OrigF1Tod) && same(S2TodText, OrigS2Tod) &&
                           same(F2TodText, OrigF2Tod);
    // Only a run-1 racer with a finish and no change, edited with the link open, is passed over.
    // In run 2 or without the link, Okay writes the record in any case.
    return linkOpen() && Stat1Text == OrigStat1 && TotalText == OrigTotal && Stat2Text == OrigStat2 &&
           race_.CurRun == 1 && !blankText(F1TodText) && timesSame;
}

void RacerEditor::fillRecord() {
    RacerRec& r = racer_;
    const int kd = race_.KeepDecimals;
    // A time too wide for its field is still written, so the operator is told.
    const FieldLimitSink tooLarge = timing_.boxes.fieldLimit();
    // Times are stored as seconds, so the shown penalty of 060:00.00 becomes 3600 seconds in the
    // record.
    auto secs = [&](const std::string& t) {
        return blankText(t) ? kNine : fitText(STRNUM(TimeToSecs(TrimStr(t)), 5, kd, tooLarge), 9);
    };
    r.Start1 = rightText(TrimStr(Start1Text), 3);
    r.Start2 = rightText(TrimStr(Start2Text), 3);
    r.Bib = rightText(BibText, 4);
    r.Cat = rightText(TrimStr(CatText), 3);
    r.Name = fitText(TrimStr(NameText), 30);
    r.S1Tod = todOf(S1TodText);
    r.F1Tod = todOf(F1TodText);
    r.S2Tod = todOf(S2TodText);
    // A start the operator typed is the racer's start of that run: a start
    // taken back as false before is no longer his.
    if (S1TodText != OrigS1Tod) setRunStart(r, 1, r.S1Tod);
    if (S2TodText != OrigS2Tod) setRunStart(r, 2, r.S2Tod);
    r.F2Tod = todOf(F2TodText);
    r.E1Sec = secs(Run1Text);
    r.H1Calc = fitText(H1CalcText, 1);
    r.H2Calc = fitText(H2CalcText, 1);
    // In run 1 the run-2 time is stored blank, whatever its text holds.
    r.E2Sec = race_.CurRun == 2 ? secs(Run2Text) : kNine;
    r.Total = secs(TotalText);
    r.Stat1 = fitText(Stat1Text, 3);
    r.Stat2 = fitText(Stat2Text, 3);
    // Built from the run times and statuses just stored, so those lines must come before it.
    r.TotalKey = fitText(BetterRunTime(r.E1Sec, r.E2Sec, r.Stat1, r.Stat2), 9);
    r.Edit1 = fitText(Edit1Text, 1);
    r.Edit2 = fitText(Edit2Text, 1);
    r.FinFlg = static_cast<std::int16_t>(FinFlgValue);
}

void RacerEditor::Okay() {
    if (unloaded_) return;
    const bool commit = !nothingToCommit();
    const bool timing = timing_.devices.TimerLinkOpen != 0;
    madeFinish_ = putOn_ = toFinish_ = runLinesLogged_ = false;
    // No group begins at kEditBoxCount, so none is skipped and the group edited last is logged as
    // well.
    if (commit) LogTimeEdits(kEditBoxCount);
    // Asked before the pass begins, so no question to the operator is open while it runs.
    if (commit && timing) askCourseMoves();
    if (commit) {
        // Has to come before StoreIntermediates, whose sum at point 1 reads the run-1 time stored
        // here.
        fillRecord();
        StoreIntermediates();
        // The log shows what the commit gives him before his record takes
        // it: his run's lines go with the edit's when nothing written after
        // can change them.
        if (runLinesKnownBeforeWrite()) {
            for (std::string& line : rerankLines()) edits_.push_back(std::move(line));
            runLinesLogged_ = true;
        }
    }
    {
        // The commit is one pass: its log lines, his record and what the
        // moves and the re-ranking write reach the race's files together,
        // or none of them when the pass cannot end.
        guarded::Pass pass;
        writeEdits();
        if (commit) {
            timing_.boxes.runGuarded([&] { timing_.ranking.writeRacer(Bib2Edit, racer_); }, "frmEditRacer");
            if (timing) onCourseMoves();
            rerank();
        }
        // The end is where the pass can fail as a whole; the operator is then told, and the form
        // closes in either case.
        if (const guarded::PassEnd ended = pass.end(); !ended) timing_.boxes.ShowMsg(0, ended.error);
    }
    closeForm();
}

void RacerEditor::closeForm() {
    if (CatSwitched != 0) timing_.ranking.BuildRunList(course(), SavedCat, -1);
    // After Okay, DnqBib stays set only for a racer opened as DNQ who no longer has that status.
    if (Stat2Text == "DNQ") DnqBib = 0;
    formUnload();
}

}  // namespace vexal
