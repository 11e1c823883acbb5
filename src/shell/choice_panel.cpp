/*
 * Describes the race choice as plain data, with texts and twips, and computes where the panel sits
 * on the main window.
 */
#include "shell/choice_panel.h"

#include "common/text_routines.h"

namespace vexal {

namespace {

std::string hotKeyFree(const Texts& texts, int id) {
    return StripHotKeys(texts.ResText(id));
}

}  // namespace

ChoicePanel racePanel(const Texts& texts) {
    ChoicePanel p;
    p.name = "frmRaces";
    p.frameCaption = hotKeyFree(texts, 2401);
    p.panelWidth = 2600;
    p.panelHeight = 2100;
    const int tops[] = {200, 600, 1200};
    // Captions keep their hot-key marks here, unlike the frame's. Button 3, the exit, takes text
    // 2303 at top 1200.
    for (int i = 1; i <= 3; ++i) p.buttons.push_back({i, texts.ResText(2300 + i), tops[i - 1], 120, 2055, 400});
    p.exitButton = 3;
    return p;
}

void centrePanel(int mainWidth, int mainHeight, const ChoicePanel& panel, int& left, int& top) {
    top = (mainHeight - 2000 - panel.panelHeight) / 2;
    left = (mainWidth - panel.panelWidth) / 2;
}

}  // namespace vexal
