#pragma once
// The steps a race choice goes on to, for tests whose program is built
// without some of the program's workflows.

#include <functional>
#include <string>

#include "shell/race_choice.h"

namespace vexal::test {

// What the program gives the race choice, for a test that builds no set-up
// wizard: a new race keeps the default header its file was written with; a
// ski cross race opens its qualification races through ladder.
inline RaceChoiceSteps stepsWithoutWizard(std::function<bool(const std::string&)> ladder) {
    return RaceChoiceSteps{[](NewRaceFiles&) { return true; }, std::move(ladder)};
}

// The same without a ladder: no qualification races open.
inline RaceChoiceSteps stepsWithoutWizard() {
    return stepsWithoutWizard([](const std::string&) { return false; });
}

}  // namespace vexal::test
