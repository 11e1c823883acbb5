#pragma once
// The panels of big buttons with which the operator chooses with mouse or
// keyboard: the race-choice panel, the device-choice panel and the
// timer-choice panel. A panel only turns a button into a caption and hands
// it on; the device code does the work. What each panel shows is built here,
// so the Qt forms only lay the buttons out.

#include <functional>
#include <string>
#include <vector>

#include "common/texts.h"

namespace vexal {

struct PanelButton {
    int index = 0;        // the button's number: 1.. (the timer panel also 27, 28, 29)
    std::string caption;  // as the button shows it
    int top = 0;          // place in the panel's frame, twips
    int left = 0;
    int width = 0;
    int height = 400;
};

struct ChoicePanel {
    std::string name;  // "frmRaces", "frmDevices", "frmTimers"
    std::string frameCaption;
    int panelWidth = 0;  // twips
    int panelHeight = 0;
    std::vector<PanelButton> buttons;
    int exitButton = 0;  // the button that Esc and the menu's exit press
};

// frmRaces: "Choose Race" with New Race, Open Race and the exit.
ChoicePanel racePanel(const Texts& texts);
// frmDevices: "Choose Devices" with the timer, both boards and the exit.
ChoicePanel devicePanel(const Texts& texts);
// frmTimers: the fifteen timer models, other timer, pulse test and the exit;
// the frame names the active timer when one is chosen (timerMenuId > 0).
ChoicePanel timerPanel(const Texts& texts, int timerMenuId);

// The panel centred on the main window (twips): top = (height - 2000 - panel
// height) / 2, left = (width - panel width) / 2, whole twips.
void centrePanel(int mainWidth, int mainHeight, const ChoicePanel& panel, int& left, int& top);

// What pressing a button of the device or timer panel does.
struct DevicePanelHooks {
    // The device choice with the hot-key-free caption of a device button.
    std::function<void(const std::string& caption)> deviceChoice;
    // The timer choice with the hot-key-free caption of a timer button and the show flag.
    std::function<void(const std::string& caption, int show)> timerChoice;
    // The panel hides itself while the other-timer set-up or the pulse test runs.
    std::function<void(bool visible)> showTimerPanel;
};

class DevicePanels {
public:
    DevicePanels(const Texts& texts, DevicePanelHooks hooks);

    // Button i of frmDevices (1..4): the device choice with text 2420 + i.
    void deviceButton(int i);
    // Button i of frmTimers (1..15, 27, 28, 29): the timer choice with text
    // 2440 + i, the panel hidden around the other-timer set-up and the pulse test.
    void timerButton(int i);
    // Esc and the menus' exit entries.
    void deviceExit() { deviceButton(4); }
    void timerExit() { timerButton(29); }
    void timerTest() { timerButton(28); }

    DevicePanelHooks hooks;

private:
    const Texts& texts_;
};

}  // namespace vexal
