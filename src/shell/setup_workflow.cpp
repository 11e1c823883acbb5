#include "shell/setup_workflow.h"

#include "shell/app.h"
#include "shell/race_workflow.h"

namespace vexal {

namespace {
StepFlags toStepFlags(const MenuSteps& steps) {
    StepFlags flags{};
    for (int k = 1; k <= MenuStepCount && k < static_cast<int>(flags.size()); ++k) flags[k] = steps[k];
    return flags;
}

MenuSteps toMenuSteps(const StepFlags& flags) {
    MenuSteps steps;
    for (int k = 1; k <= MenuStepCount && k < static_cast<int>(flags.size()); ++k) steps.enabled[k] = flags[k];
    return steps;
}
}  // namespace

SetupWorkflow::SetupWorkflow(App& app_, RaceWorkflow& races_)
    : app(app_),
      races(races_),
      // The parallel races of a new race, entered on the set-up's own forms; a
      // file error ends their set-up as not defined.
      setup(app_.race, app_.boxes, app_.clock, [this](int count) {
          int result = -1;
          app.boxes.runGuarded([&] { result = races.parallel.SetupParallelRace(count); }, "SetupParallelRace");
          return result;
      }) {
    SetupHooks& h = setup.hooks;
    h.menuFree = [this] { return app.state.CommandsEnabled; };
    h.setMenuFree = [this](bool free) { app.state.CommandsEnabled = free; };
    h.menuSteps = [this] { return toStepFlags(app.state.Steps); };
    h.setMenuSteps = [this](const StepFlags& flags) { app.SetMenuSteps(toMenuSteps(flags)); };
    h.refreshMenuState = [this] { app.refreshUnlessLadder(); };
    h.clearRaceCaption = [this] {
        if (app.view()) app.view()->setMainCaption(app.mainCaption());
    };
    h.timingActive = [this] { return app.neighbours.TimingActive; };
    // The boards go back to their defaults with the rest of the race.
    h.resetNeighbours = [this] { app.boards.SetDeviceDefaults(app.settings); };
}

void SetupWorkflow::install() {
    RaceChoiceHooks& h = races.chooser.hooks;
    h.discardNewRace = [this] { setup.discardNewRace(); };
    h.unloadRaceParms = [this] { setup.parms.Unload(); };
}

}  // namespace vexal
