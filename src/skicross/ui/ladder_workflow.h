#pragma once
// The ski cross ladders wired into the program: the race choice of a ski
// cross race answered LADDER reads the race's ladder control file, opens the
// qualification races and shows the ladder screen; the ladder's dialogs,
// timing log, report viewer and PDF viewer are the program's own.

#include <functional>
#include <string>

#include "platform/progress_window.h"
#include "shell/pickers.h"
#include "skicross/ski_cross.h"

namespace vexal {

class App;
class RaceWorkflow;

class LadderWorkflow {
public:
    LadderWorkflow(App& app, RaceWorkflow& races, FileDialogPort& dialogs, PdfConverter* converter);
    LadderWorkflow(const LadderWorkflow&) = delete;
    LadderWorkflow& operator=(const LadderWorkflow&) = delete;

    App& app;
    RaceWorkflow& races;
    SkiCross skiCross;
    // The progress of a ladder built from a qualification race.
    ProgressWindow progress;

    // The program's windows: load the ladder screen in the main window, and
    // take it down again.
    std::function<void()> showScreen;
    std::function<void()> hideScreen;

    // Puts the ladder in place of the race choice's stand-ins.
    void install();
    // The shell's copies of the ladder flags follow the ladder's.
    void syncFlags();
    // The screen is up: the main menu goes, with its function-key bars.
    void ShowLadderScreen();
    // "Exit Ladder Processing": the screen goes and the main menu comes back.
    void leaveLadderScreen();
    bool screenUp() const { return screenUp_; }

private:
    bool screenUp_ = false;
};

}  // namespace vexal
