#pragma once
// The race choice, run control, pickers, choice panels and bib query of the
// program, wired to the App: the App's menu entries, workflow steps and exit
// from timing reach them through the App's services once install() has run.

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
    // timing is left, and whose run lines a round robin start empties.
    RaceWorkflow(App& app, FileDialogPort& dialogs, TimingCore& timing);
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

    // Puts the race choice ("New Race", "Open Race"), run control (the
    // "Time Race" step and the exit from timing) in place of the App's
    // stand-ins; the timing screen's unload then also closes the timing log.
    // Run control asks the parallel races' round control before a run.
    void install();
};

}  // namespace vexal
