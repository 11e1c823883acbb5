#include "shell/race_workflow.h"

#include "shell/app.h"

namespace vexal {

RaceWorkflow::RaceWorkflow(App& app_, FileDialogPort& dialogs_, TimingCore& timing, RaceChoiceSteps steps,
                           ParallelForms& parallelForms, LayoutView& layoutView, PortNames& ports)
    : parallelWindows_(*this),
      run2Windows_(*this),
      app(app_),
      dialogs(dialogs_),
      pickers(app_.boxes, app_.settings, dialogs_),
      chooser(app_.race, app_.boxes, app_.settings, app_.clock, pickers, app_.devices.traps, ports, std::move(steps),
              *this),
      // A file error inside the round control ends it without timing.
      runs(
          app_.race, app_.boxes, app_.clock,
          [this] {
              bool goOn = false;
              app.boxes.runGuarded([&] { goOn = parallel.RoundControl(); }, "RoundControl");
              return goOn;
          },
          run2Windows_, *this),
      parallel(app_.race, app_.boxes, app_.clock, timing, parallelWindows_, parallelForms, layoutView),
      timing_(timing) {}

void RaceWorkflow::refreshMenuState() {
    app.refreshUnlessLadder();
}

void RaceWorkflow::focusMainWindow() {
    app.view().focusMainWindow();
}

void RaceWorkflow::backToMainMenu() {
    // A race choice that ends on the ladder screen leaves it in front: the
    // race choice's panel goes, and the main menu stays away (its steps
    // would run behind the screen on the function keys).
    if (app.services.LadderScreenShown()) {
        app.view().closePanel();
        return;
    }
    app.returnToMainMenu();
}

void RaceWorkflow::unloadRaceParms() {
    app.services.UnloadRaceParms();
}

void RaceWorkflow::updateCaption() {
    app.view().setMainCaption(app.mainCaption());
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
    timing_.live().ResetLiveState();
    timing_.session().forgetStrayAnswer();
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
    Ranking& ranking = timing_.ranking();
    return ranking.tables(Course::Blue).NumOnCourse() +
           (app.race.DualType > 0 ? ranking.tables(Course::Red).NumOnCourse() : 0);
}

int RaceWorkflow::commsError() {
    return app.devices.CommsError;
}

void RaceWorkflow::closeTimer() {
    app.devices.CloseTimer();
}

// The parallel races go back to the main window as the race choice does.
void RaceWorkflow::ParallelWindows::refreshMenuState() {
    r_.refreshMenuState();
}

void RaceWorkflow::ParallelWindows::focusMainWindow() {
    r_.focusMainWindow();
}

bool RaceWorkflow::ParallelWindows::copyRace() {
    return r_.runs.copyRace();
}

std::optional<std::string> RaceWorkflow::ParallelWindows::chooseLayoutFile(const std::string& title) {
    return r_.dialogs.saveFileName(title, "Layout (*.Lot)|*.Lot", r_.app.state.HomeFolder);
}

// The plan of run 2 is shown on the main menu while it is confirmed.
void RaceWorkflow::Run2Windows::showPlan(const std::vector<std::string>& lines) {
    r_.app.view().showPlanList(lines);
}

void RaceWorkflow::Run2Windows::hidePlan() {
    r_.app.view().hidePlanList();
}

// The live results start run 2 afresh as they start a newly opened race.
void RaceWorkflow::Run2Windows::resetLiveState() {
    r_.timing_.live().ResetLiveState();
}

}  // namespace vexal
