#pragma once
// The race set-up of the program, wired to the App: the new-race wizard behind
// the race choice's "New Race", the race-parameter form behind its menu entry,
// "Show Cats", and the full reset of every default.

#include "setup/race_setup.h"

namespace vexal {

class App;
class RaceWorkflow;

class SetupWorkflow {
public:
    SetupWorkflow(App& app, RaceWorkflow& races);
    SetupWorkflow(const SetupWorkflow&) = delete;
    SetupWorkflow& operator=(const SetupWorkflow&) = delete;

    App& app;
    RaceWorkflow& races;
    RaceSetup setup;

    // Gives the race choice the rest of its new-race hooks (the set-up itself,
    // setup.NewRace(), is given where the race choice is built) and run 2 its
    // number question.
    void install();
};

}  // namespace vexal
