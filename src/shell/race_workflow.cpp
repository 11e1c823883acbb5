#include "shell/race_workflow.h"

#include "shell/app.h"

namespace vexal {

RaceWorkflow::RaceWorkflow(App& app_, FileDialogPort& dialogs_, TimingCore& timing, RaceChoiceSteps steps)
    : app(app_),
      dialogs(dialogs_),
      pickers(app_.boxes, app_.settings, dialogs_),
      chooser(app_.race, app_.boxes, app_.settings, app_.clock, pickers, app_.devices.traps, std::move(steps), *this),
      // A file error inside the round control ends it without timing.
      runs(
          app_.race, app_.boxes, app_.clock,
          [this] {
              bool goOn = false;
              app.boxes.runGuarded([&] { goOn = parallel.RoundControl(); }, "RoundControl");
              return goOn;
          },
          *this),
      parallel(app_.race, app_.boxes, app_.clock, timing),
      timing_(timing) {
    auto refresh = [this] { app.refreshUnlessLadder(); };
    auto focus = [this] {
        if (app.view()) app.view()->focusMainWindow();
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
    r2.resetLiveState = [this] { timing_.live.ResetLiveState(); };
}

void RaceWorkflow::refreshMenuState() {
    app.refreshUnlessLadder();
}

void RaceWorkflow::focusMainWindow() {
    if (app.view()) app.view()->focusMainWindow();
}

void RaceWorkflow::backToMainMenu() {
    // A race choice that ends on the ladder screen leaves it in front: the
    // race choice's panel goes, and the main menu stays away (its steps
    // would run behind the screen on the function keys).
    if (app.services.LadderScreenShown()) {
        if (app.view()) app.view()->closePanel();
        return;
    }
    app.returnToMainMenu();
}

void RaceWorkflow::unloadRaceParms() {
    app.services.UnloadRaceParms();
}

void RaceWorkflow::updateCaption() {
    if (app.view()) app.view()->setMainCaption(app.mainCaption());
}

bool RaceWorkflow::commandsEnabled() {
    return app.state.CommandsEnabled;
}

void RaceWorkflow::resetAllDefaults() {
    // A new race starts from fresh settings, then the set-up's defaults.
    app.race = RaceSettings{};
    app.services.ResetAllDefaults();
}

void RaceWorkflow::discardNewRace() {
    app.services.DiscardNewRace();
}

void RaceWorkflow::resetLiveState() {
    // Opening a race forgets every live-results table of the last one, and
    // the answer about lines of unconfigured channels, which belongs to the race.
    timing_.live.ResetLiveState();
    timing_.session.forgetStrayAnswer();
}

void RaceWorkflow::readLadderControl(const std::string& racePath) {
    app.services.ReadLadderControl(racePath);
}

void RaceWorkflow::showLadderScreen() {
    app.services.ShowLadderScreen();
}

bool RaceWorkflow::ladderActive() {
    return app.services.LadderLoaded();
}

int RaceWorkflow::numOnCourse() {
    return timing_.blue.NumOnCourse() + (app.race.DualType > 0 ? timing_.red.NumOnCourse() : 0);
}

int RaceWorkflow::commsError() {
    return app.devices.CommsError;
}

void RaceWorkflow::closeTimer() {
    app.devices.CloseTimer();
}

}  // namespace vexal
