/*
 * Turns the number of the option picked into a call of the matching hook, and afterwards hands
 * control back to the main window.
 */
#include "reports/utility_menu.h"

#include "common/texts.h"

namespace vexal {

namespace {
constexpr int AnalysisAborted = 6410;
}

void UtilityMenu::runChoice(int choice) {
    Texts& texts = boxes.texts();
    switch (choice) {
        case 1:
            // The other utilities return nothing, so only this one can bring up a message here.
            if (hooks.analyzeCompetitors() == 0)
                boxes.ButtonBox(texts.ResText(AnalysisAborted), texts.ResText(textid::MessageTitle), {},
                                texts.ResText(textid::Okay));
            break;
        case 2:
            hooks.eetForm();
            break;
        case 3:
            hooks.resultsOutput();
            break;
        case 4:
            hooks.finishOrderReport();
            break;
        default:
            break;
    }
}

void UtilityMenu::closed() {
    hooks.refreshMenuState();
    hooks.focusMainWindow();
}

}  // namespace vexal
