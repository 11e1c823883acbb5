#pragma once
// The race choice, run control, pickers, choice panels and bib query of the
// program, wired to the App: the App's menu entries, workflow steps and exit
// from timing reach them through the program's shell services.

#include <functional>

#include "parallel/parallel_races.h"
#include "shell/pickers.h"
#include "shell/queries.h"
#include "shell/race_choice.h"
#include "shell/run_control.h"
#include "timing/timing_core.h"

namespace vexal {

class App;

class RaceWorkflow {
public:
    // dialogs: the program's file dialogs (the Qt ones, or a test's script);
    // timing: the courses run control asks who is still on course when
    // timing is left, and whose run lines a round robin start empties;
    // steps: the new-race set-up and the ski cross ladder a chosen race goes on to.
    RaceWorkflow(App& app, FileDialogPort& dialogs, TimingCore& timing, RaceChoiceSteps steps);
    RaceWorkflow(const RaceWorkflow&) = delete;
    RaceWorkflow& operator=(const RaceWorkflow&) = delete;

    App& app;
    FileDialogPort& dialogs;
    Pickers pickers;
    RaceChooser chooser;
    RunControl runs;
    BibQuery bibQuery;
    // Parallel races: their set-up, rounds and round robins.
    ParallelRaces parallel;
};

}  // namespace vexal
