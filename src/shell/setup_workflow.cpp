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

SetupWorkflow::SetupWorkflow(App& app_, RaceWorkflow& races_, SetupView& view)
    : app(app_),
      races(races_),
      // The parallel races of a new race, entered on the set-up's own forms; a
      // file error ends their set-up as not defined.
      setup(
          app_.race, app_.boxes, app_.clock,
          [this](int count) {
              int result = -1;
              app.boxes.runGuarded([&] { result = races.parallel.SetupParallelRace(count); }, "SetupParallelRace");
              return result;
          },
          *this, view) {}

bool SetupWorkflow::menuFree() {
    return app.state.CommandsEnabled;
}

void SetupWorkflow::setMenuFree(bool free) {
    app.state.CommandsEnabled = free;
}

StepFlags SetupWorkflow::menuSteps() {
    return toStepFlags(app.state.Steps);
}

void SetupWorkflow::setMenuSteps(const StepFlags& steps) {
    app.SetMenuSteps(toMenuSteps(steps));
}

void SetupWorkflow::refreshMenuState() {
    app.refreshUnlessLadder();
}

void SetupWorkflow::clearRaceCaption() {
    app.view().setMainCaption(app.mainCaption());
}

bool SetupWorkflow::timingActive() {
    return app.neighbours.TimingActive;
}

void SetupWorkflow::resetNeighbours() {
    // The boards go back to their defaults with the rest of the race.
    app.boards.SetDeviceDefaults(app.settings);
}

}  // namespace vexal
