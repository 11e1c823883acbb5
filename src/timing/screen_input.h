#pragma once
// The operator's keys and mouse on the timing screen. Nothing here changes a
// racer, a course table or a time: a key, click, double-click, pop-up item
// or drop stores one command for the next pass of the loop (through the
// shell's dispatcher, or straight into the queued command with its bib),
// makes a course the active one, or, in three cases only, acts at once: the
// ignore banner stops ignoring pulses, the arm banner arms a finish, and a
// confirmed false-finish drop puts the racer's finish line on the stack.
//
// The events are plain: Windows key codes with the Shift 1 / Ctrl 2 / Alt 4
// bits, typed character codes, and mouse events at a grid cell with their
// button. The Qt widget of the screen only turns its events into these. The
// pressed control keeps the mouse while a button is held, so the moves and
// the release of a press go to the row where it began, as a drag expects.

#include <array>
#include <optional>
#include <string>

#include "common/boxes.h"
#include "common/texts.h"
#include "courses/course_timing.h"
#include "racefiles/race_settings.h"
#include "timing/timing_grid.h"

namespace vexal {

class Boxes;
class CourseOps;
class PulseRoutines;
class PulseStacks;
class Ranking;
class Texts;
class TimingSession;
struct PulseLoopState;
struct RaceSettings;
struct TimingRunState;

// Key codes the screen acts on (Windows virtual-key codes).
namespace vk {
inline constexpr int Enter = 13, Shift = 16, Ctrl = 17, Alt = 18, Escape = 27;
inline constexpr int Left = 37, Right = 39;
inline constexpr int A = 65, F = 70, I = 73, S = 83;
inline constexpr int F1 = 112, F10 = 121;
}  // namespace vk

// Mouse buttons as bits.
enum MouseButton { LeftButton = 1, RightButton = 2, MiddleButton = 4 };

// The three pop-up menus of the racer rows; each holds one item.
enum class PopUp { DNS, DNF, EDIT };

// The pointer over the screen.
enum class Pointer { Default, Drag, NoDrop };

// The shell's dispatcher, which turns a command's caption into the queued
// command (or leaves timing).
class ScreenCommands {
public:
    virtual ~ScreenCommands() = default;
    // Compares the caption with the key commands' captions first; nothing
    // while no menu is active.
    virtual void CommandFromKey(const std::string& caption) = 0;
    virtual void DoMenuCommand(const std::string& caption) = 0;
    // The activity printed while timing ends its page (a form feed), unless
    // the printer is a generic text printer.
    virtual void NewActivityPage() = 0;
};

// The window side: the pop-up menus and the pointer. The timing screen's
// window builds the input over itself and owns it: the two end together.
class ScreenInputView {
public:
    virtual ~ScreenInputView() = default;
    // Shows the pop-up at the pointer and returns once it closed; true when
    // its item was chosen.
    virtual bool showPopUp(PopUp menu, const std::string& itemCaption) = 0;
    virtual void setPointer(Pointer pointer) = 0;
};

// What lies under a grid cell, topmost first: a banner, the board button, a
// label (with its zone), a course-information frame, a course panel, or the
// bare form.
struct ScreenTarget {
    enum class Kind { Form, Panel, Label, Header, CourseInfo, IgnoreBanner, ArmBanner, DisplayButton };
    Kind kind = Kind::Form;
    int course = 0;  // 0 Blue, 1 Red: of a panel, its labels and its banners
    int slot = 0;    // the label's slot, or the frame's number
    bool operator==(const ScreenTarget&) const = default;
};

// What the keys and mouse reach of timing: the race and the operator's
// boxes; the command they queue for the next pass, with its bib and course in
// the loop's state (also the keys held, each course's banners); the session's
// screen (its rows and labels, the course selected, the heads shown); the
// keyboard pulse and a stacked line's text from the pulse routines; the
// finish stacks a confirmed drop adds to; the course's last racer on course;
// the pulse a drop chose; the course tables' counts.
struct ScreenInputParts {
    RaceSettings& race;
    Boxes& boxes;
    Texts& texts;
    std::string& TimingCommand;
    PulseLoopState& loop;
    TimingSession& session;
    PulseRoutines& pulses;
    PulseStacks& stacks;
    CourseOps& ops;
    TimingRunState& run;
    Ranking& ranking;
};

class ScreenInput {
public:
    // view: the screen's window, which shows the pop-ups and the pointer.
    ScreenInput(ScreenInputParts parts, ScreenCommands& commands, ScreenInputView& view);
    ScreenInput(const ScreenInput&) = delete;
    ScreenInput& operator=(const ScreenInput&) = delete;

    // Timing starts: no drag, no press, the modifiers released; in a
    // two-course race the active course is chosen on the screen.
    void reset();

    // --- Keyboard ---
    void keyDown(int keyCode, int shift);
    void keyUp(int keyCode);
    void keyPress(int charCode);
    // The screen lost the keyboard: the releases of Alt and Ctrl will not
    // reach it, so it no longer counts them as held.
    void focusLost();

    // --- Mouse (row and column of the grid, from 1) ---
    void mouseDown(int row, int col, int button);
    void mouseUp(int row, int col, int button);
    void mouseMove(int row, int col);
    void doubleClick(int row, int col, int button);
    // The timing menu's "Exit Timing Race".
    void exitTimingMenu();

    ScreenTarget targetAt(int row, int col) const;

    // The pop-up's racer while it is open ("000" the ghost racer).
    std::string MenuBib;
    // The drag of each panel: begun, its button released, where it began.
    std::array<int, 2> DragActive{}, DragReleased{}, DragSource{};

    // A position in the course's row list `step` positions from the label's
    // own (0 + step for a label that is no on-course row), kept in 0..12.
    int NeighbourRow(int course, int label, int step) const;

private:
    void HandleTimingKey(int keyCode, int shift, int altFlag);
    void press(const ScreenTarget& t, int button);
    void click(const ScreenTarget& t);
    void labelDoubleClick(int course, int slot);
    void rightPress(int course, int slot);
    void popUpItem(PopUp menu);
    void dragStart(int course, int slot);
    void dropOnPanel(int course, int target);
    void dropAcross(int targetCourse, int target);
    void assignPulse(int course, int source, const std::string& targetBib);
    void falseFinishDrop(int course, const std::string& sourceBib);
    void endDrop(int course);
    void selectCourse(int course);
    void pointer(Pointer p);
    bool ask(int textId, const std::string& bib, bool yesAlone = false, const std::string& above = {});
    void queue(const std::string& code, const std::optional<std::string>& bib = std::nullopt);
    std::string labelText(int course, int slot) const;
    std::string labelBib(int course, int slot) const;
    // The full stacked line a pulse row shows (its caption is cut short).
    std::string pulseRowLine(int course, int slot) const;
    // The finish line of the racer's current run, "" when he has none.
    std::string finishLineOf(int course, const std::string& bibText, const std::string& lineName);
    int bottomRow(int course);
    bool isOnCourseRow(int course, int slot) const;
    bool isPulseRow(int course, int slot) const;
    int firstOnCourse() const;
    std::string caption(int textId) const;

    ScreenInputParts p_;
    // What timing keeps of each course: the banners and the finish zone
    // change it through its operations.
    CourseTimings& courses_;
    ScreenCommands& commands_;
    ScreenInputView& view_;
    // The control that holds the mouse while a button is down.
    std::optional<ScreenTarget> pressed_;
};

}  // namespace vexal
