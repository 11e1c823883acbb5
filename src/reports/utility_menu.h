#pragma once
// The utility menu behind the main menu's "Utility Menu" step: the four
// post-race utilities (analysis of competitors, equivalent electronic times,
// results output, finish order), one of which the operator picks and starts.

#include "common/boxes.h"

namespace vexal {

// The utilities the menu starts and the main window it returns to.
class UtilityMenuHooks {
public:
    virtual ~UtilityMenuHooks() = default;
    // The analysis of competitors: 0 when it failed or was aborted.
    virtual int analyzeCompetitors() = 0;
    virtual void eetForm() = 0;        // the EET calculation form, modal
    virtual void resultsOutput() = 0;  // the results output form, modal
    virtual void finishOrderReport() = 0;
    virtual void refreshMenuState() = 0;
    virtual void focusMainWindow() = 0;
};

class UtilityMenu {
public:
    UtilityMenu(Boxes& boxes, UtilityMenuHooks& hooks) : boxes(boxes), hooks(hooks) {}

    Boxes& boxes;
    UtilityMenuHooks& hooks;
    // The top the menu form takes on every opening after the first (three
    // quarters of its first, centred top); 0 until then.
    int rememberedTop = 0;

    // Runs the utility chosen (1..4; 0 runs nothing).
    void runChoice(int choice);
    // The menu closed (after its utility, or cancelled): the main menu again.
    void closed();
};

}  // namespace vexal
