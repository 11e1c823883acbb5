/*
 * Describes the choice panels as plain data and turns a pressed button into a caption for a hook.
 * Button numbers and text numbers are tied by a fixed offset, 2420 for devices and 2440 for
 * timers, so the number drawn on a panel must be the one handed back to DevicePanels.
 */
#include "shell/device_panels.h"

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
    for (int i = 1; i <= 3; ++i) p.buttons.push_back({i, texts.ResText(2300 + i), tops[i - 1], 120, 2055, 400});
    p.exitButton = 3;
    return p;
}

ChoicePanel devicePanel(const Texts& texts) {
    ChoicePanel p;
    p.name = "frmDevices";
    p.frameCaption = hotKeyFree(texts, 2402);
    p.panelWidth = 2600;
    p.panelHeight = 2500;
    const int tops[] = {200, 600, 1000, 1600};
    for (int i = 1; i <= 4; ++i) p.buttons.push_back({i, hotKeyFree(texts, 2420 + i), tops[i - 1], 120, 2055, 400});
    p.exitButton = 4;
    return p;
}

ChoicePanel timerPanel(const Texts& texts, int timerMenuId) {
    ChoicePanel p;
    p.name = "frmTimers";
    p.frameCaption = hotKeyFree(texts, 2421);
    // With a timer chosen, its name replaces the mark XtttX in text 2471; with 0 or less the plain
    // frame text stays.
    if (timerMenuId > 0)
        p.frameCaption = replacePlaceholder(texts.ResText(2471), "XtttX", hotKeyFree(texts, timerMenuId));
    p.panelWidth = 10100;
    p.panelHeight = 6000;
    // Rows are 400 twips apart: button 9 lands at 300 + 8 * 400 = 3500. The height is left out, so
    // PanelButton's default of 400 applies.
    for (int i = 1; i <= 9; ++i) p.buttons.push_back({i, hotKeyFree(texts, 2440 + i), 300 + (i - 1) * 400, 100, 4750});
    for (int i = 10; i <= 15; ++i) {
        // The last model's button keeps its caption as the form's translation gave it.
        std::string caption = i == 15 ? texts.ResText(2455) : hotKeyFree(texts, 2440 + i);
        p.buttons.push_back({i, caption, 300 + (i - 10) * 400, 4950, 4750});
    }
    // Level with button 9 in the other column; 27 fits the offset, since 2440 + 27 = 2467.
    p.buttons.push_back({27, hotKeyFree(texts, 2467), 3500, 4950, 4750});
    p.buttons.push_back({28, hotKeyFree(texts, 2468), 4300, 100, 9600});
    p.buttons.push_back({29, hotKeyFree(texts, 2469), 5100, 100, 9600});
    p.exitButton = 29;
    return p;
}

void centrePanel(int mainWidth, int mainHeight, const ChoicePanel& panel, int& left, int& top) {
    top = (mainHeight - 2000 - panel.panelHeight) / 2;
    left = (mainWidth - panel.panelWidth) / 2;
}

// The texts are held by reference and must outlive this object.
DevicePanels::DevicePanels(const Texts& texts, DevicePanelHooks hooks_) : hooks(std::move(hooks_)), texts_(texts) {}

void DevicePanels::deviceButton(int i) {
    if (i < 1 || i > 4) return;
    if (hooks.deviceChoice) hooks.deviceChoice(hotKeyFree(texts_, 2420 + i));
}

void DevicePanels::timerButton(int i) {
    // Numbers 16 to 26 have no button and are dropped before any hook runs.
    if (!((i >= 1 && i <= 15) || (i >= 27 && i <= 29))) return;
    const bool hide = i == 27 || i == 28;
    // Each hook is tested before use, so an unset one is skipped. The panel comes back once
    // timerChoice has returned.
    if (hide && hooks.showTimerPanel) hooks.showTimerPanel(false);
    if (hooks.timerChoice) hooks.timerChoice(hotKeyFree(texts_, 2440 + i), 1);
    if (hide && hooks.showTimerPanel) hooks.showTimerPanel(true);
}

}  // namespace vexal
