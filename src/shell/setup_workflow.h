#pragma once
// The race set-up of the program, wired to the App: the new-race wizard behind
// the race choice's "New Race", the race-parameter form behind its menu entry,
// "Show Cats", and the full reset of every default.

#include "setup/race_setup.h"

namespace vexal {

class App;
class RaceWorkflow;

class SetupWorkflow : private SetupHooks {
public:
    // view: the set-up's windows (the program's, or a test's).
    SetupWorkflow(App& app, RaceWorkflow& races, SetupView& view);
    SetupWorkflow(const SetupWorkflow&) = delete;
    SetupWorkflow& operator=(const SetupWorkflow&) = delete;

    App& app;
    RaceWorkflow& races;
    RaceSetup setup;

private:
    // --- SetupHooks: the App's main menu, caption and boards ---
    bool menuFree() override;
    void setMenuFree(bool free) override;
    StepFlags menuSteps() override;
    void setMenuSteps(const StepFlags& steps) override;
    void refreshMenuState() override;
    void clearRaceCaption() override;
    bool timingActive() override;
    void resetNeighbours() override;
};

}  // namespace vexal
