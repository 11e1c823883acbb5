#pragma once
// The main menu's workflow steps as ten digits ("1100000001"), so a test can
// say in one line which steps the race state allows.

#include <string>

#include "shell/menu_steps.h"

namespace vexal {

inline std::string menuStepsText(const MenuSteps& steps) {
    std::string out;
    for (int n = 1; n <= MenuStepCount; ++n) out += steps[n] ? '1' : '0';
    return out;
}

}  // namespace vexal
