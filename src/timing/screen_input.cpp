/*
 * Turns keys and mouse gestures on the timing screen into race commands. Keys run a command at
 * once by its caption, while most mouse gestures leave a code in TimingCommand, with a bib in
 * CommandBib or a pulse line in ChosenPulse where the command needs one. A press is resolved by
 * targetAt and remembered in pressed_, so that later moves and the release belong to the control
 * it began on. A drag passes through three calls: dragStart marks the source, mouseUp marks it
 * released, and a later mouseMove over a label carries out the drop. Drops and pop-up questions
 * hold the passes while they run and must let them go again at the end.
 */
#include "timing/screen_input.h"

#include <algorithm>
#include <span>

#include "common/boxes.h"
#include "common/text_routines.h"
#include "common/texts.h"
#include "courses/course_operations.h"
#include "courses/pulse_routines.h"
#include "racefiles/race_settings.h"
#include "racefiles/racer_file.h"
#include "ranking/ranking.h"
#include "timing/pulse_stacks.h"
#include "timing/timing_run_state.h"
#include "timing/timing_session.h"

namespace vexal {

namespace {

// Courses are passed about here as 0 for Blue and 1 for Red, which is also their index in the
// panel and drag arrays. ActiveCourse counts differently, from 1.
Course courseOf(int k) {
    return k == 0 ? Course::Blue : Course::Red;
}

// A slot of 0 or less is never found, even if the list holds zeros: looking for 0 in {0, 7, 9}
// gives false. A click on no slot therefore can't match a list entry that is 0.
bool contains(const auto& values, int slot) {
    return slot > 0 && std::find(std::begin(values), std::end(values), slot) != std::end(values);
}

}  // namespace

ScreenInput::ScreenInput(ScreenInputParts parts, ScreenCommands& commands, ScreenInputView& view)
    : p_(parts), courses_(parts.loop.courses), commands_(commands), view_(view) {}

// Commands are named by their caption, so the hot key marks must come off before the text is
// handed to the command methods.
std::string ScreenInput::caption(int textId) const {
    return StripHotKeys(p_.texts.ResText(textId));
}

// Without a bib the earlier CommandBib stays as it was; a bib that is given replaces it, even an
// empty one. There is room for one code, so a second call replaces the first.
void ScreenInput::queue(const std::string& code, const std::optional<std::string>& bib) {
    if (bib) p_.loop.CommandBib = *bib;
    p_.TimingCommand = code;
}

void ScreenInput::selectCourse(int course) {
    if (course == 0)
        p_.session.SelectBlueCourse();
    else
        p_.session.SelectRedCourse();
}

void ScreenInput::pointer(Pointer p) {
    view_.setPointer(p);
}

// Brings the input back to rest: no drag on either course, no pop-up racer, no pressed control, no
// held modifier and the default pointer.
void ScreenInput::reset() {
    const bool twoCourses = p_.race.DualType > 0;
    // A two-course race: the course the commands act on is the one marked on
    // the screen, and the commands take it without asking (the ghost racer
    // still asks).
    p_.loop.CourseFromScreen = twoCourses ? 1 : 0;
    DragActive = {};
    DragReleased = {};
    DragSource = {};
    MenuBib.clear();
    pressed_.reset();
    focusLost();
    pointer(Pointer::Default);
}

// ---- Keyboard ----

void ScreenInput::keyDown(int keyCode, int shift) {
    PulseLoopState& loop = p_.loop;
    // Alt and Ctrl run nothing themselves. Their flags stay set between key events, and
    // HandleTimingKey reads them when the next key comes.
    if (keyCode == vk::Alt) {
        loop.AltHeld = 1;
        return;
    }
    if (keyCode == vk::Ctrl) {
        loop.CtrlHeld = 1;
        return;
    }
    // Escape gives the same caption as F10 but goes through DoMenuCommand, and returns before the
    // Ctrl and Alt handling.
    if (keyCode == vk::Escape) {
        commands_.DoMenuCommand(caption(4014));
        return;
    }
    HandleTimingKey(keyCode, shift, loop.AltHeld);
}

void ScreenInput::keyUp(int keyCode) {
    if (keyCode == vk::Alt) p_.loop.AltHeld = 0;
    if (keyCode == vk::Ctrl) p_.loop.CtrlHeld = 0;
}

// A modifier let go while another window has the focus sends no keyUp here. Without this its flag
// would stay set and the next plain key would be taken as a Ctrl or Alt key.
void ScreenInput::focusLost() {
    p_.loop.AltHeld = 0;
    p_.loop.CtrlHeld = 0;
}

// Works in two independent steps: first the shift value picks a plain or shifted command, then the
// Ctrl and Alt flags are looked at. A key that ran a command in the first step still reaches the
// second.
void ScreenInput::HandleTimingKey(int keyCode, int shift, int altFlag) {
    PulseLoopState& loop = p_.loop;
    const RaceSettings& race = p_.race;
    if (shift == 0) {
        // F1 to F10 in order, then A.
        static constexpr int functionKeyTexts[] = {4003, 4004, 4005, 4006, 4008, 4009, 4010, 4011, 4012, 4014};
        // The key's distance from F1 is the table index, so the ten entries must stay in key
        // order. F5 gives index 4 and text 4008, not 4007: the text numbers have gaps, since 4007
        // and 4013 belong to Alt letters.
        if (keyCode >= vk::F1 && keyCode <= vk::F10)
            commands_.CommandFromKey(caption(functionKeyTexts[keyCode - vk::F1]));
        else if (keyCode == vk::A)
            commands_.CommandFromKey(caption(4016));
        else if ((keyCode == vk::Left || keyCode == vk::Right) && race.DualType > 0 && loop.CourseFromScreen == 1) {
            // Either arrow flips the active course.
            loop.ActiveCourse = loop.ActiveCourse == 1 ? 2 : 1;
            // ActiveCourse has just changed between 1 and 2, so the headers are shown anew to mark
            // the course that commands now act on.
            p_.session.showCourseHeaders("1", "1");
        }
    } else if (shift == 1 && keyCode == vk::F) {
        commands_.CommandFromKey(caption(4022));
    }

    // Ctrl is tested first and so wins over Alt. While a keyboard pulse is waiting, an Alt letter
    // runs nothing and is not stored for later.
    if (loop.CtrlHeld == 1) {
        // A key that makes no pulse leaves one that still waits for the loop.
        p_.pulses.ManualPulseKeys(keyCode);
    } else if (!loop.KeyboardPulse.empty()) {
        // A keyboard pulse waits for the loop: the Alt letters wait too.
    } else if (altFlag == 1) {
        if (keyCode == vk::F) commands_.CommandFromKey(caption(4013));
        if (keyCode == vk::I) commands_.CommandFromKey(caption(4001));
        if (keyCode == vk::S) commands_.CommandFromKey(caption(4007));
    }
}

// Takes characters rather than key codes: Ctrl with a letter arrives as the letter's place in the
// alphabet, so F is 6, G is 7 and S is 19. Any other character returns before a caption is looked
// up.
void ScreenInput::keyPress(int charCode) {
    int textId = 0;
    switch (charCode) {
        case 6:  // Ctrl+F
            textId = 4015;
            break;
        case 7:  // Ctrl+G
            textId = 4021;
            break;
        case 19:  // Ctrl+S
            textId = 4002;
            break;
        case 'A':
        case 'a':
            textId = 4016;
            break;
        case 'B':
        case 'b':
            textId = 4018;
            break;
        case 'R':
        case 'r':
            textId = 4019;
            break;
        case 'T':
        case 't':
            textId = 4020;
            break;
        default:
            return;
    }
    commands_.DoMenuCommand(caption(textId));
}

// ---- What lies under the pointer ----

ScreenTarget ScreenInput::targetAt(int row, int col) const {
    const TimingGrid& grid = p_.session.grid;
    using Kind = ScreenTarget::Kind;
    // The order of the tests decides what wins where things overlap: the display button, then
    // course info, then the banners, then the other labels, and the bare panel last.
    if (grid.DisplayButton.visible && TimingGrid::DisplayButtonPlace.intersects({row, col, 1}))
        return {Kind::DisplayButton, 0, 0};
    // The label is looked up once but used on both sides of the banner test, because course info
    // goes before a banner while header and panel labels lie beneath it.
    const std::optional<LabelHit> hit = grid.hitTest(row, col);
    if (hit && hit->zone == Zone::CourseInfo) return {Kind::CourseInfo, 0, hit->slot};
    // The banner's first value is its course index; the second tells an arm banner (true) from an
    // ignore banner (false).
    if (const auto banner = grid.bannerAt(row, col))
        return {banner->second ? Kind::ArmBanner : Kind::IgnoreBanner, banner->first, 0};
    if (hit) {
        switch (hit->zone) {
            case Zone::Header:
                return {Kind::Header, 0, hit->slot};
            case Zone::Blue:
                return {Kind::Label, 0, hit->slot};
            case Zone::Red:
                return {Kind::Label, 1, hit->slot};
            default:
                break;
        }
    }
    // A place with no usable label still counts as its panel, so pressing an empty part selects
    // that course. Outside the panels the default target is returned.
    if (const auto panel = grid.panelAt(row, col)) return {Kind::Panel, *panel == Zone::Blue ? 0 : 1, 0};
    return {};
}

// ---- Mouse ----

void ScreenInput::mouseDown(int row, int col, int button) {
    const ScreenTarget t = targetAt(row, col);
    // Kept until the release, so that mouseMove and mouseUp go on using this control even when the
    // pointer has left it.
    pressed_ = t;
    press(t, button);
}

// The course is selected on the press, before a drag or pop-up starts, so that what they queue
// finds the right course active.
void ScreenInput::press(const ScreenTarget& t, int button) {
    using Kind = ScreenTarget::Kind;
    switch (t.kind) {
        case Kind::Panel:
            selectCourse(t.course);
            break;
        case Kind::CourseInfo:
            // Course info slots alternate between the courses: slot 3 is odd and selects Blue,
            // slot 4 selects Red. Slots outside 1 to 6 select nothing.
            if (t.slot >= 1 && t.slot <= 6) selectCourse(t.slot % 2 == 1 ? 0 : 1);
            break;
        case Kind::Label:
            selectCourse(t.course);
            if (button == LeftButton) dragStart(t.course, t.slot);
            if (button == RightButton) rightPress(t.course, t.slot);
            break;
        default:
            break;
    }
}

void ScreenInput::mouseUp(int row, int col, int button) {
    // The release belongs to the control the press began on.
    const ScreenTarget t = pressed_.value_or(targetAt(row, col));
    // A click needs the pointer back on the very target that was pressed. This must be worked out
    // before pressed_ is cleared on the next line.
    const bool clicked = pressed_ && targetAt(row, col) == *pressed_;
    // Once this is empty, mouseMove looks at what really lies under the pointer, and that is how a
    // drop finds its target.
    pressed_.reset();
    if (t.kind == ScreenTarget::Kind::Label) {
        const std::size_t k = static_cast<std::size_t>(t.course);
        // The flags use -1 for set. The release is noted only if a drag is under way, and
        // DragActive stays set because the drop itself is still to come in mouseMove.
        DragReleased[k] = DragActive[k] ? -1 : 0;
    }
    if (clicked && button == LeftButton) click(t);
}

void ScreenInput::click(const ScreenTarget& t) {
    using Kind = ScreenTarget::Kind;
    TimingSession& session = p_.session;
    const bool two = p_.race.DualType > 0;
    switch (t.kind) {
        case Kind::Label:
            selectCourse(t.course);
            break;
        case Kind::Header:
            // Header clicks choose a course in two-course races alone; CatHeaderRow stands for
            // Blue and CatHeaderRowR for Red.
            if (two && t.slot == session.rows.CatHeaderRow) selectCourse(0);
            if (two && t.slot == session.rows.CatHeaderRowR) selectCourse(1);
            break;
        case Kind::IgnoreBanner: {
            // The banner stops the course ignoring pulses; the other course is left active.
            const std::size_t k = static_cast<std::size_t>(t.course);
            // If the course refuses, nothing changes: the banner stays, no sound is played and the
            // active course is kept.
            if (!courses_.letPulsesIn(courseOf(t.course))) break;
            selectCourse(t.course);
            session.grid.IgnoreBanner[k].visible = false;
            p_.boxes.ui().playSound("Ding");
            selectCourse(1 - t.course);
            break;
        }
        case Kind::ArmBanner: {
            const std::size_t k = static_cast<std::size_t>(t.course);
            // Armed only while the course takes its pulses.
            if (!courses_.armFinish(courseOf(t.course))) break;
            selectCourse(t.course);
            session.grid.ArmBanner[k].visible = false;
            p_.boxes.ui().playSound("Ding");
            break;
        }
        case Kind::DisplayButton:
            session.DisplayButtonClick();
            break;
        default:
            break;
    }
}

void ScreenInput::doubleClick(int row, int col, int button) {
    const ScreenTarget t = targetAt(row, col);
    // The release that follows goes to the same control; the second press
    // of a double-click begins no drag.
    pressed_ = t;
    // The pressed control is stored before this test, so the release after a double-click with
    // another button is also matched to it.
    if (button != LeftButton) return;
    const ScreenRows& rows = p_.session.rows;
    if (t.kind == ScreenTarget::Kind::Header) {
        if (p_.race.DualType <= 0) return;
        if (t.slot != rows.CatHeaderRow && t.slot != rows.CatHeaderRowR) return;
        selectCourse(t.slot == rows.CatHeaderRow ? 0 : 1);
        // The bib "0" replaces whatever CommandBib held, whereas a double-click on a gate row
        // queues the same code and leaves CommandBib alone.
        queue("F1", "0");
    } else if (t.kind == ScreenTarget::Kind::Label) {
        selectCourse(t.course);
        labelDoubleClick(t.course, t.slot);
    }
}

// The tests run from the gate to the finish to the pulses, and the first match ends the method, so
// a slot gives at most one command.
void ScreenInput::labelDoubleClick(int course, int slot) {
    const PanelRows& pr = p_.session.rows.panel[static_cast<std::size_t>(course)];
    const int gateTitles[] = {pr.OnDeckTitle, pr.NextUpTitle, pr.InGateTitle};
    const int gateRows[] = {pr.OnDeckRow, pr.NextUpRow, pr.InGateRow};
    if (contains(gateTitles, slot)) {
        queue("GB");
        return;
    }
    if (contains(gateRows, slot)) {
        queue("F1");
        return;
    }
    if (course == 0 && p_.race.DualType <= 0 && slot == p_.session.rows.CatHeaderRow) {
        queue("F1", "0");
        return;
    }
    // The finish zone is the title plus the cells and captions of all three finishers. Both arrays
    // count from 1, so element 0 is cut off before the search.
    bool finishZone = slot == pr.FinishTitle;
    for (int i = 1; i <= 3; ++i) {
        const auto& cells = pr.FinishRows[static_cast<std::size_t>(i)];
        const auto& captions = pr.FinishCaptions[static_cast<std::size_t>(i)];
        finishZone =
            finishZone || contains(std::span(cells).subspan(1), slot) || contains(std::span(captions).subspan(1), slot);
    }
    if (finishZone) {
        // Only disarms: arming is the banner's.
        if (courses_.finishArmed(courseOf(course))) queue("A");
        return;
    }
    if (slot == pr.PulseTitle || isPulseRow(course, slot)) {
        // With no line on the course's stack there is no pulse to assign, so nothing is queued.
        if (p_.stacks.count(courseOf(course)) > 0) queue("F6");
    }
}

// ---- Pop-up menus ----

void ScreenInput::rightPress(int course, int slot) {
    const PanelRows& pr = p_.session.rows.panel[static_cast<std::size_t>(course)];
    std::optional<PopUp> menu;
    // The racer the pop-up is for: the row's own, or for the cells of a
    // finisher's pair (speed, run and total times) the pair's racer.
    int racerSlot = slot;
    if (slot == pr.InGateRow)
        menu = PopUp::DNS;
    else if ((slot == pr.NextUpRow || slot == pr.OnDeckRow) && p_.race.StartTrigger == "Y")
        menu = PopUp::DNS;
    else if (isOnCourseRow(course, slot))
        menu = PopUp::DNF;
    else
        for (int i = 1; i <= 3; ++i) {
            const auto& cells = pr.FinishRows[static_cast<std::size_t>(i)];
            // Relies on a pair's cells having consecutive slots. With cells 1 to 6 on slots 20 to
            // 25, a press on 23 falls in the pair and the bib is read from slot 20. A first cell
            // of 0 means the pair is skipped.
            if (cells[1] > 0 && slot >= cells[1] && slot <= cells[6]) {
                menu = PopUp::EDIT;
                racerSlot = cells[1];
            }
        }
    if (!menu) return;
    // The bib is kept for popUpItem while the menu is open and cleared afterwards. An empty row
    // gives an empty bib, and then no menu is shown.
    MenuBib = labelBib(course, racerSlot);
    static constexpr int itemTexts[] = {4206, 4212, 4218};
    // The menu's enum value is the index here, so the order of the texts must follow the order of
    // the PopUp values.
    const std::string item = p_.texts.ResText(itemTexts[static_cast<int>(*menu)]);
    if (!MenuBib.empty() && view_.showPopUp(*menu, item)) popUpItem(*menu);
    MenuBib.clear();
}

void ScreenInput::popUpItem(PopUp menu) {
    TimingSession& session = p_.session;
    if (menu == PopUp::EDIT) {
        // The bib "000" is not edited. For the other two menus it skips the question instead, and
        // the command is queued at once.
        if (MenuBib != "000") queue("F7", MenuBib);
        return;
    }
    // The loop waits while the operator answers.
    session.holdPasses(true);
    const bool dns = menu == PopUp::DNS;
    if (MenuBib != "000" && !ask(dns ? 3190 : 3191, MenuBib)) {
        // The passes are let go on the refusal path too; a return without this would leave them
        // held.
        session.holdPasses(false);
        return;
    }
    queue(dns ? "F4" : "F9", MenuBib);
    session.holdPasses(false);
}

void ScreenInput::exitTimingMenu() {
    // Leaving by the timing menu ends the printed activity's page first.
    commands_.NewActivityPage();
    commands_.DoMenuCommand(caption(4014));
}

// Counts as yes when the answer is exactly the Yes text; any other answer is a no. The text in
// above, such as a pulse line, is put over the question with a blank line between.
bool ScreenInput::ask(int textId, const std::string& bib, bool yesAlone, const std::string& above) {
    Texts& texts = p_.texts;
    std::string prompt = replacePlaceholder(texts.ResText(textId), "XrrrX", bib);
    if (!above.empty()) prompt = above + "\r\n\r\n" + prompt;
    const std::string only = yesAlone ? texts.YesText : texts.NoText;
    return p_.boxes.QueryButtons(prompt, texts.ResText(1100), only) == texts.YesText;
}

// ---- Rows ----

std::string ScreenInput::labelText(int course, int slot) const {
    // A slot without a label gives an empty text, so callers treat it like an empty row.
    const ScreenLabel* l = p_.session.grid.label(course == 0 ? Zone::Blue : Zone::Red, slot);
    return l ? l->text : std::string();
}

// The bib is read from the first four characters of the row. For a pulse row these are merely the
// start of its line, which is why the pulse drops use the target's bib.
std::string ScreenInput::labelBib(int course, int slot) const {
    return TrimStr(labelText(course, slot).substr(0, 4));
}

// RowList counts from 1, so the search leaves out element 0 and covers the next RowListLen
// entries.
bool ScreenInput::isOnCourseRow(int course, int slot) const {
    const auto& list = p_.session.rows.panel[static_cast<std::size_t>(course)].RowList;
    return contains(std::span(list).subspan(1, RowListLen), slot);
}

bool ScreenInput::isPulseRow(int course, int slot) const {
    const auto& rows = p_.session.rows.panel[static_cast<std::size_t>(course)].PulseRows;
    return contains(std::span(rows).subspan(1), slot);
}

std::string ScreenInput::pulseRowLine(int course, int slot) const {
    const std::string shown = labelText(course, slot);
    const auto& rows = p_.session.rows.panel[static_cast<std::size_t>(course)].PulseRows;
    const Course c = courseOf(course);
    const auto& stack = p_.stacks.PulseStack[static_cast<std::size_t>(course)];
    // Row i shows stack line i, both counted from 1. The loop stops at the shorter of the two, so
    // rows beyond the stack's present lines are not looked at.
    for (int i = 1; i < static_cast<int>(rows.size()) && i <= p_.stacks.count(c); ++i) {
        if (rows[static_cast<std::size_t>(i)] != slot) continue;
        // The row shows the line's first 40 characters; the command needs all of it.
        const std::string& line = stack[static_cast<std::size_t>(i)];
        // The full line is taken only if its start still matches what the row shows. If the stack
        // has moved on since the row was drawn, the shown text is returned instead of another
        // pulse's line.
        if (TrimStr(line.substr(0, 40)) == TrimStr(shown)) return TrimStr(line);
    }
    return shown;
}

// Gives the RowList index of the first on-course row, which the drop methods compare their targets
// with.
int ScreenInput::firstOnCourse() const {
    return p_.race.IntCount == 4 ? 2 : 1;
}

// Returns an index into RowList, not a slot. With neither intermediates nor a second course only
// indexes 1, 3, 5 and so on are searched. A label found at 5 with step 2 gives 7; one not found
// counts as 0, and the result is kept within 0 to RowListLen.
int ScreenInput::NeighbourRow(int course, int label, int step) const {
    const RaceSettings& race = p_.race;
    const auto& list = p_.session.rows.panel[static_cast<std::size_t>(course)].RowList;
    const int stride = (race.IntCount != 0 || race.DualType != 0) ? 1 : 2;
    int p = 0;
    for (int k = 1; k <= RowListLen; k += stride)
        if (list[static_cast<std::size_t>(k)] == label) {
            p = k;
            break;
        }
    return std::clamp(p + step, 0, RowListLen);
}

// Gives the slot of the last racer on course, or 0 if there is none or the place has no row on the
// screen. Section and slot are checked against the map before they index it.
int ScreenInput::bottomRow(int course) {
    int section = 0, slot = 0;
    if (p_.ops.LastOnCourse(courseOf(course), section, slot) == 0) return 0;
    const auto& map = p_.session.rows.CourseRowMap;
    if (section < 0 || section >= static_cast<int>(map.size()) || slot < 0 || slot >= static_cast<int>(map[0].size()))
        return 0;
    const int row = map[static_cast<std::size_t>(section)][static_cast<std::size_t>(slot)];
    if (row < 1 || row > RowListLen) return 0;
    return p_.session.rows.panel[static_cast<std::size_t>(course)].OnCourseRows[static_cast<std::size_t>(row)][1];
}

// An empty result means there is no line to give: the bib has no number of at least 1, the racer
// has no record, or the current run has no finish time above zero.
std::string ScreenInput::finishLineOf(int course, const std::string& bibText, const std::string& lineName) {
    (void)course;
    const int bib = static_cast<int>(LeadingNumber(bibText));
    if (bib < 1) return {};
    auto racer = ReadRacerRec(p_.race, bib);
    if (!racer) return {};
    // The finish of the run being timed, never the other run's.
    const double t = p_.race.CurRun == 2 ? racer->F2Tod : racer->F1Tod;
    if (t <= 0) return {};
    return p_.pulses.BuildPulseLine(lineName, t);
}

// ---- Drag and drop ----

void ScreenInput::dragStart(int course, int slot) {
    const std::size_t k = static_cast<std::size_t>(course);
    const PanelRows& pr = p_.session.rows.panel[k];
    // Both flags are cleared before the slot is judged, so a drag left over from an earlier press
    // can't drop once a new press has begun.
    DragReleased[k] = 0;
    DragActive[k] = 0;
    if (slot == 0) return;
    const int gateRows[] = {pr.InGateRow, pr.NextUpRow, pr.OnDeckRow};
    // Only the first cell of each finisher, which holds the racer, can be dragged; the speed and
    // time cells can't.
    const int finishers[] = {pr.FinishRows[1][1], pr.FinishRows[2][1], pr.FinishRows[3][1]};
    if (isOnCourseRow(course, slot) || contains(gateRows, slot) || contains(finishers, slot)) {
        p_.session.showCourseHeaders("1", "1");
        DragActive[k] = -1;
        DragSource[k] = slot;
        // The pointer is all that differs here: the drag is active whether or not the course
        // ignores pulses.
        pointer(courses_.ignoresPulses(courseOf(course)) ? Pointer::NoDrop : Pointer::Drag);
    } else if (isPulseRow(course, slot)) {
        p_.session.showCourseHeaders("1", "1");
        DragActive[k] = -1;
        DragSource[k] = slot;
        pointer(Pointer::Drag);
    } else if (slot == pr.OnCourseTitle || slot == pr.FinishTitle) {
        p_.session.showCourseHeaders("1", "1");
    }
}

void ScreenInput::mouseMove(int row, int col) {
    // While a button is held the moves belong to the pressed control.
    const ScreenTarget t = pressed_.value_or(targetAt(row, col));
    // Away from the labels nothing is dropped. A released drag stays pending until the pointer
    // moves over a label.
    if (t.kind != ScreenTarget::Kind::Label) return;
    const int here = t.course, other = 1 - t.course;
    // While the button is down the target is the pressed label itself and DragReleased is still 0,
    // so no drop can happen on the racer's own panel before the release.
    if (DragActive[static_cast<std::size_t>(here)] && DragReleased[static_cast<std::size_t>(here)])
        dropOnPanel(here, t.slot);
    // A drag from the other course's panel lands here, and only in races of type 3.
    if (DragActive[static_cast<std::size_t>(other)] && p_.race.RaceType == 3) dropAcross(here, t.slot);
}

// Takes the course the drag came from, since the flags are kept by source. It also undoes the
// holdPasses(true) made when the drop began.
void ScreenInput::endDrop(int course) {
    const std::size_t k = static_cast<std::size_t>(course);
    DragReleased[k] = 0;
    DragActive[k] = 0;
    pointer(Pointer::Default);
    p_.session.holdPasses(false);
}

void ScreenInput::dropOnPanel(int course, int target) {
    TimingSession& session = p_.session;
    const RaceSettings& race = p_.race;
    // Held so that the rows stay put while bibs are read and questions answered. No branch below
    // returns early, so endDrop is reached every time.
    session.holdPasses(true);
    const PanelRows& pr = session.rows.panel[static_cast<std::size_t>(course)];
    const int source = DragSource[static_cast<std::size_t>(course)];
    const std::string sourceBib = labelBib(course, source);
    const std::string targetBib = labelBib(course, target);
    const int bottom = bottomRow(course);
    const int F = firstOnCourse();
    const int first = pr.RowList[static_cast<std::size_t>(F)];
    const int newest = pr.FinishRows[1][1];
    const int older[] = {pr.FinishRows[2][1], pr.FinishRows[3][1]};
    const int finishers[] = {pr.FinishRows[1][1], pr.FinishRows[2][1], pr.FinishRows[3][1]};
    const bool pulseSource = isPulseRow(course, source);
    // Tells whether a slot is an on-course row after the first one, which has its own branch with
    // different commands.
    auto otherOnCourse = [&](int slot) {
        for (int p = F + 1; p <= std::min(F + 11, RowListLen + 1); ++p)
            if (slot > 0 && pr.RowList[static_cast<std::size_t>(p)] == slot) return true;
        return false;
    };

    if (target == 0) {
        // Nothing.
    } else if (target == pr.InGateRow) {
        if (source == pr.NextUpRow || source == pr.OnDeckRow) {
            if (!sourceBib.empty() && ask(3216, sourceBib)) queue("F1", sourceBib);
        } else if (source == first) {
            // A row without a bib goes back to the gate without a question, as there is no racer
            // to name in it.
            if (sourceBib.empty() || ask(3187, sourceBib)) queue("FS");
        } else if (contains(finishers, source)) {
            if (!sourceBib.empty()) queue("F1", sourceBib);
        }
    } else if (target == first) {
        if (source == pr.InGateRow)
            queue("SS");
        else if (pulseSource)
            assignPulse(course, source, targetBib);
        else if (source != first && isOnCourseRow(course, source) && !sourceBib.empty())
            queue("F8", sourceBib);
    } else if (otherOnCourse(target)) {
        if (source == pr.InGateRow) {
            // Nothing.
        } else if (pulseSource) {
            assignPulse(course, source, targetBib);
        } else if (source == newest) {
            falseFinishDrop(course, sourceBib);
        } else {
            // The move rule: below the row's lower neighbour is an overtake,
            // above its upper neighbour a move up.
            const auto& list = pr.RowList;
            // The lower neighbour is two entries on where rows are searched in steps of two,
            // otherwise one. A source at index 5 then has its lower neighbour at 7 or at 6.
            const int stride = (race.DualType == 0 && race.IntCount == 0) ? 2 : 1;
            const bool fromOlder = contains(older, source);
            const int up = list[static_cast<std::size_t>(NeighbourRow(course, source, -1))];
            const int down = list[static_cast<std::size_t>(NeighbourRow(course, source, stride))];
            // Slots are compared as positions, a larger one lying lower. Dropping on the lower
            // neighbour or beyond queues F5, on the upper neighbour or above it F8. A target
            // between the two, the source row included, does nothing.
            if (up < target) {
                if (target >= down && !fromOlder && !sourceBib.empty()) queue("F5", sourceBib);
            } else if (!fromOlder && !sourceBib.empty()) {
                queue("F8", sourceBib);
            }
        }
    } else if (target == newest) {
        if (source == pr.OnDeckRow || source == pr.NextUpRow || source == pr.InGateRow) {
            if (ask(3190, sourceBib)) queue("F4", sourceBib);
        } else if (source == bottom && bottom != 0) {
            // Only the last racer on course can be taken to the finish this way; the test for 0
            // rules out an empty course.
            queue("SF");
        } else if (pulseSource) {
            assignPulse(course, source, targetBib);
        }
    } else if (contains(older, target)) {
        if (pulseSource) {
            if (race.StartTrigger == "Y") assignPulse(course, source, targetBib);
        } else if (source == newest && target == pr.FinishRows[2][1]) {
            // The newest finisher's row text becomes the chosen pulse, but an empty target row
            // leaves it empty and then nothing is queued.
            p_.run.ChosenPulse = targetBib.empty() ? std::string() : labelText(course, source);
            if (!p_.run.ChosenPulse.empty()) queue("WF");
        }
    }
    endDrop(course);
}

void ScreenInput::assignPulse(int course, int source, const std::string& targetBib) {
    // The line is stored before the question because it is shown above it. A refusal clears it
    // again, so no later command finds a pulse nobody confirmed.
    p_.run.ChosenPulse = targetBib.empty() ? std::string() : pulseRowLine(course, source);
    if (TrimStr(p_.run.ChosenPulse).empty()) {
        p_.run.ChosenPulse.clear();
        return;
    }
    // Red has its own question; Blue has one for two-course races and another for a single course.
    // Course 0 with DualType 0 asks 3316.
    const int question = course == 1 ? 3404 : (p_.race.DualType != 0 ? 3304 : 3316);
    if (ask(question, targetBib, false, p_.run.ChosenPulse))
        queue("F6", targetBib);
    else
        p_.run.ChosenPulse.clear();
}

void ScreenInput::falseFinishDrop(int course, const std::string& sourceBib) {
    if (sourceBib.empty()) {
        queue("FF");
        return;
    }
    if (!ask(3188, sourceBib)) return;
    const Course here = courseOf(course), there = courseOf(1 - course);
    const auto& counts = [&](Course c) { return p_.ranking.tables(c).OnCourseCount[0]; };
    // The lead is measured in racers on course: 5 there against 3 here is 2 and offers to keep the
    // line, while 4 against 3 goes straight to FF.
    if (counts(there) - counts(here) >= 2) {
        // The other course is well ahead: the finish line is kept on this
        // course's stack, behind the lines already there.
        p_.run.ChosenPulse = finishLineOf(course, sourceBib, course == 0 ? "Finish Blue" : "Finish Red");
        if (ask(3294, TrimStr(sourceBib), true)) {
            const std::size_t k = static_cast<std::size_t>(course);
            int& count = p_.stacks.PulseStackCount[k];
            // A full stack takes no more: the drop ends with nothing queued.
            if (count >= kStackSize) return;
            if (!p_.run.ChosenPulse.empty()) {
                // Lines count from 1, so the count goes up first and is then the index: from 3 it
                // becomes 4 and the line goes to place 4. The name is a reference, so the stack's
                // own count changes.
                ++count;
                std::string line = p_.run.ChosenPulse;
                // Stack lines have a fixed width, so a shorter line is filled with blanks and a
                // longer one is cut.
                line.resize(kStackLineWidth, ' ');
                p_.stacks.PulseStack[k][static_cast<std::size_t>(count)] = line;
            }
        } else {
            p_.run.ChosenPulse.clear();
        }
    }
    queue("FF");
}

void ScreenInput::dropAcross(int targetCourse, int target) {
    TimingSession& session = p_.session;
    const int from = 1 - targetCourse;
    session.holdPasses(true);
    const PanelRows& pr = session.rows.panel[static_cast<std::size_t>(targetCourse)];
    const int source = DragSource[static_cast<std::size_t>(from)];
    const std::string sourceBib = labelBib(from, source);
    const std::string targetBib = labelBib(targetCourse, target);
    const int bottom = bottomRow(targetCourse);
    const int F = firstOnCourse();
    bool onCourse = false;
    for (int p = F; p <= F + 4; ++p)
        onCourse = onCourse || (target > 0 && pr.RowList[static_cast<std::size_t>(p)] == target);
    // A pulse from the other panel is accepted only on the last racer on the target course;
    // dropped anywhere else it just ends the drag.
    if (onCourse && target == bottom) {
        p_.run.ChosenPulse = labelText(from, source);
        // A racer row (its caption starts with his bib) is no stacked line:
        // his own finish of this run is given instead.
        if (!TrimStr(p_.run.ChosenPulse).empty() && LeadingNumber(p_.run.ChosenPulse) == LeadingNumber(sourceBib))
            p_.run.ChosenPulse.clear();
        // The finish line is named after the course it was dropped on, although the time is read
        // for the racer on the source course. A stacked pulse goes the other way, where its shown
        // text is exchanged for the full line.
        if (p_.run.ChosenPulse.empty())
            p_.run.ChosenPulse = finishLineOf(from, sourceBib, targetCourse == 0 ? "FINISH BLUE" : "FINISH RED");
        else
            p_.run.ChosenPulse = pulseRowLine(from, source);
        if (!p_.run.ChosenPulse.empty()) queue("F6", targetBib);
    }
    // The flags to clear are those of the course the drag started on, not of the panel it was
    // dropped on.
    endDrop(from);
}

}  // namespace vexal
