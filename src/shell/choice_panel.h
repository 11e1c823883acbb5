#pragma once
// The panel of big buttons with which the operator chooses a race with
// mouse or keyboard. What it shows is built here, so the Qt form only lays
// the buttons out. The device and timer choice panels are the devices'.

#include <string>
#include <vector>

#include "common/texts.h"

namespace vexal {

struct PanelButton {
    int index = 0;        // the button's number: 1..
    std::string caption;  // as the button shows it
    int top = 0;          // place in the panel's frame, twips
    int left = 0;
    int width = 0;
    int height = 400;
};

struct ChoicePanel {
    std::string name;  // "frmRaces"
    std::string frameCaption;
    int panelWidth = 0;  // twips
    int panelHeight = 0;
    std::vector<PanelButton> buttons;
    int exitButton = 0;  // the button that Esc and the menu's exit press
};

// frmRaces: "Choose Race" with New Race, Open Race and the exit.
ChoicePanel racePanel(const Texts& texts);

// The panel centred on the main window (twips): top = (height - 2000 - panel
// height) / 2, left = (width - panel width) / 2, whole twips.
void centrePanel(int mainWidth, int mainHeight, const ChoicePanel& panel, int& left, int& top);

}  // namespace vexal
