#pragma once
// Which of the main menu's ten workflow steps the race state allows.

#include <array>

namespace vexal {

struct RaceSettings;

// The workflow steps, by their number on the function keys F1..F10.
enum MenuStep : int {
    StepChooseRace = 1,
    StepChooseDevices,
    StepConfigTimer,
    StepLoadRacers,
    StepSyncTime,
    StepShowCats,
    StepEditRacers,
    StepUtilityMenu,
    StepTimeRace,
    StepExit,
};
inline constexpr int MenuStepCount = 10;

// Caption text of step n: 2400 + n ("Choose &Race" ... "E&xit Vexal").
inline constexpr int menuStepTextId(int step) {
    return 2400 + step;
}

// Entries 1..10 are the steps; entry 0 is unused.
struct MenuSteps {
    std::array<bool, MenuStepCount + 1> enabled{};
    bool operator[](int step) const { return step >= 1 && step <= MenuStepCount && enabled[step]; }
    bool operator==(const MenuSteps&) const = default;
};

// The steps the race state allows: choosing a race and leaving always; the
// devices once a race is open; the timer's configuration once its serial
// settings are made; racers, synchronisation and categories once the START
// channel has a code; timing once the clocks are synchronised; editing and
// the utilities once a run has been chosen.
MenuSteps computeMenuSteps(const RaceSettings& race);

}  // namespace vexal
