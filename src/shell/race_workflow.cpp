#include "shell/race_workflow.h"

#include "shell/app.h"

namespace vexal {

RaceWorkflow::RaceWorkflow(App& app_, FileDialogPort& dialogs_, TimingCore& timing, RaceChoiceSteps steps,
                           ParallelForms& parallelForms)
    : parallelWindows_(*this),
      run2Windows_(*this, timing),
      app(app_),
      dialogs(dialogs_),
      pickers(app_.boxes, app_.settings, dialogs_),
      chooser(app_.race, app_.boxes, app_.settings, app_.clock, pickers, app_.devices.traps, std::move(steps)),
      // A file error inside the round control ends it without timing.
      runs(
          app_.race, app_.boxes, app_.clock,
          [this] {
              bool goOn = false;
              app.boxes.runGuarded([&] { goOn = parallel.RoundControl(); }, "RoundControl");
              return goOn;
          },
          run2Windows_),
      bibQuery(app_.boxes, app_.race),
      parallel(app_.race, app_.boxes, app_.clock, timing, parallelWindows_, parallelForms) {
    auto refresh = [this] { app.refreshUnlessLadder(); };
    auto focus = [this] {
        if (app.view()) app.view()->focusMainWindow();
    };

    RaceChoiceHooks& h = chooser.hooks;
    h.refreshMenuState = refresh;
    h.focusMainWindow = focus;
    h.backToMainMenu = [this] { app.returnToMainMenu(); };
    h.updateCaption = [this] {
        if (app.view()) app.view()->setMainCaption(app.mainCaption());
    };
    h.commandsEnabled = [this] { return app.state.CommandsEnabled; };
    // A new race starts from fresh settings, then the set-up's defaults.
    h.resetAllDefaults = [this] {
        app.race = RaceSettings{};
        app.services.ResetAllDefaults();
    };
    h.ladderActive = [this] { return app.services.LadderLoaded(); };

    RunControlHooks& r = runs.hooks;
    r.refreshMenuState = refresh;
    r.focusMainWindow = focus;
    r.commsError = [this] { return app.devices.CommsError; };
    r.closeTimer = [this] { app.devices.CloseTimer(); };
    r.numOnCourse = [this, &timing] {
        return timing.blue.NumOnCourse() + (app.race.DualType > 0 ? timing.red.NumOnCourse() : 0);
    };
}

void RaceWorkflow::ParallelWindows::refreshMenuState() {
    r_.app.refreshUnlessLadder();
}

void RaceWorkflow::ParallelWindows::focusMainWindow() {
    if (r_.app.view()) r_.app.view()->focusMainWindow();
}

bool RaceWorkflow::ParallelWindows::copyRace() {
    return r_.runs.copyRace();
}

std::optional<std::string> RaceWorkflow::ParallelWindows::chooseLayoutFile(const std::string& title) {
    return r_.dialogs.saveFileName(title, "Layout (*.Lot)|*.Lot", r_.app.state.HomeFolder);
}

// The plan of run 2 is shown on the main menu while it is confirmed.
void RaceWorkflow::Run2Windows::showPlan(const std::vector<std::string>& lines) {
    if (r_.app.view()) r_.app.view()->showPlanList(lines);
}

void RaceWorkflow::Run2Windows::hidePlan() {
    if (r_.app.view()) r_.app.view()->hidePlanList();
}

// The live results start run 2 afresh as they start a newly opened race.
void RaceWorkflow::Run2Windows::resetLiveState() {
    timing_.live.ResetLiveState();
}

}  // namespace vexal
