#include "shell/race_workflow.h"

#include "shell/app.h"

namespace vexal {

RaceWorkflow::RaceWorkflow(App& app_, FileDialogPort& dialogs_, TimingCore& timing, RaceChoiceSteps steps)
    : app(app_),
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
      parallel(app_.race, app_.boxes, app_.clock, timing) {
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

    ParallelHooks& p = parallel.hooks;
    p.refreshMenuState = refresh;
    p.focusMainWindow = focus;
    p.copyRace = [this] { return runs.copyRace(); };
    p.chooseLayoutFile = [this](const std::string& title) {
        return this->dialogs.saveFileName(title, "Layout (*.Lot)|*.Lot", app.state.HomeFolder);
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

}  // namespace vexal
