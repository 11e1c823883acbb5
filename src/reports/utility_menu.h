#pragma once
// The utility menu behind the main menu's "Utility Menu" step: the four
// post-race utilities (analysis of competitors, equivalent electronic times,
// results output, finish order), one of which the operator picks and starts.

#include <functional>

#include "common/boxes.h"

namespace vexal {

struct UtilityMenuHooks {
    // The analysis of competitors: 0 when it failed or was aborted.
    std::function<int()> analyzeCompetitors;
    std::function<void()> eetForm;        // the EET calculation form, modal
    std::function<void()> resultsOutput;  // the results output form, modal
    std::function<void()> finishOrderReport;
    std::function<void()> refreshMenuState;
    std::function<void()> focusMainWindow;
};

class UtilityMenu {
public:
    UtilityMenu(Boxes& boxes, UtilityMenuHooks hooks = {}) : boxes(boxes), hooks(std::move(hooks)) {}

    Boxes& boxes;
    UtilityMenuHooks hooks;
    // The top the menu form takes on every opening after the first (three
    // quarters of its first, centred top); 0 until then.
    int rememberedTop = 0;

    // Runs the utility chosen (1..4; 0 runs nothing).
    void runChoice(int choice);
    // The menu closed (after its utility, or cancelled): the main menu again.
    void closed();
};

}  // namespace vexal
