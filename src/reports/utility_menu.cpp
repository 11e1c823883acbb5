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
            if (hooks.analyzeCompetitors && hooks.analyzeCompetitors() == 0)
                boxes.ButtonBox(texts.ResText(AnalysisAborted), texts.ResText(textid::MessageTitle), {},
                                texts.ResText(textid::Okay));
            break;
        case 2:
            if (hooks.eetForm) hooks.eetForm();
            break;
        case 3:
            if (hooks.resultsOutput) hooks.resultsOutput();
            break;
        case 4:
            if (hooks.finishOrderReport) hooks.finishOrderReport();
            break;
        default:
            break;
    }
}

void UtilityMenu::closed() {
    if (hooks.refreshMenuState) hooks.refreshMenuState();
    if (hooks.focusMainWindow) hooks.focusMainWindow();
}

}  // namespace vexal
