#include "shell/race_workflow.h"

#include "shell/app.h"

namespace vexal {

RaceWorkflow::RaceWorkflow(App& app_, FileDialogPort& dialogs_, TimingCore& timing, RaceChoiceSteps steps,
                           ParallelForms& parallelForms)
    : parallelWindows_(*this),
      app(app_),
      dialogs(dialogs_),
      pickers(app_.boxes, app_.settings, dialogs_),
      chooser(app_.race, app_.boxes, app_.settings, app_.clock, pickers, app_.devices.traps, std::move(steps)),
      // A file error inside the round control ends it without timing.
      runs(app_.race, app_.boxes, app_.clock,
           [this] {
               bool goOn = false;
               app.boxes.runGuarded([&] { goOn = parallel.RoundControl(); }, "RoundControl");
               return goOn;
           }),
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

    // The plan of run 2 is shown on the main menu while it is confirmed; the
    // live results start run 2 afresh as they start a newly opened race.
    Run2SetupHooks& r2 = runs.run2.hooks;
    r2.showPlan = [this](const std::vector<std::string>& lines) {
        if (app.view()) app.view()->showPlanList(lines);
    };
    r2.hidePlan = [this] {
        if (app.view()) app.view()->hidePlanList();
    };
    r2.resetLiveState = [this] {
        if (chooser.hooks.resetLiveState) chooser.hooks.resetLiveState();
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

}  // namespace vexal
