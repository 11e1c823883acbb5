#pragma once
// What the race set-up needs of the program around it: the windows that show
// its two forms, and a few hooks into the main window's menu. The Qt program
// implements the view with frmRaceParms and frmCategory; tests script it.

#include <array>
#include <functional>

namespace vexal {

class RaceParmsForm;
class CategoryForm;

class SetupView {
public:
    virtual ~SetupView() = default;
    // Loads and shows frmRaceParms over the form's rules; it stays open (not
    // modal) until the form's OK, Cancel or Escape unloads it. The form
    // announces every later change through raceParmsChanged.
    virtual void showRaceParms(RaceParmsForm& form) = 0;
    // The race-parameter form's rules changed what its window must show.
    virtual void raceParmsChanged() = 0;
    // The form was unloaded: close its window.
    virtual void closeRaceParms() = 0;
    // Shows frmCategory modally over the form's rules and returns when the
    // form has closed (Done, Exit or Esc). The form is loaded and activated
    // before this is called.
    virtual void showCategoryForm(CategoryForm& form) = 0;
    // The category form's rules changed what its window must show.
    virtual void categoryFormChanged() = 0;
};

// The main menu's workflow steps 1..10 (entry 0 unused).
using StepFlags = std::array<bool, 11>;

// What the set-up asks of the shell around it: the main menu's state and
// caption, the timing screen, and the rest of the full reset.
class SetupHooks {
public:
    virtual ~SetupHooks() = default;
    // The menu runs its steps only while this is true (the shell's
    // CommandsEnabled); false while frmRaceParms is open.
    virtual bool menuFree() = 0;
    virtual void setMenuFree(bool free) = 0;
    // The enabled workflow steps, read when frmRaceParms loads and put back
    // when it closes with OK or Cancel.
    virtual StepFlags menuSteps() = 0;
    virtual void setMenuSteps(const StepFlags& steps) = 0;
    // Recomputes the steps from the race state.
    virtual void refreshMenuState() = 0;
    // The main window's caption without a race name.
    virtual void clearRaceCaption() = 0;
    // The timing screen is running.
    virtual bool timingActive() = 0;
    // The rest of the full reset: course tables, pulse stacks, rank tables,
    // and the boards' defaults (SetDeviceDefaults).
    virtual void resetNeighbours() = 0;
};

// Defines the parallel races of a new race (their number given): 0 when they
// were defined. The program always gives it to the set-up.
using ParallelRaceSetup = std::function<int(int races)>;

}  // namespace vexal
