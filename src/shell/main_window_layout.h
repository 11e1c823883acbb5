#pragma once
// The main window's measures and the texts of its status bars, in twips
// (1440 to the inch) as the window's design gives them.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vexal {

// Where the main window goes on a screen of the given height (twips): 8600
// high, 12140 wide, 80 % of the way down to the vertical middle, shifted
// right on screens taller than 9000 twips in proportion to their height.
struct WindowPlace {
    int top = 0;
    int left = 0;
    int width = 12140;
    int height = 8600;
};
WindowPlace mainWindowPlace(double screenHeightTwips);

// Size factor of forms that scale their fonts with the main window's height
// (twips): 1 near the design height of 9000, else height / 9000, at least 0.5.
double FormScaleFactor(double mainWindowHeightTwips);

// Widths of the n panels of a bar across a window W wide: each W / n less a
// small gap, the last one taking up the gaps, so the bar is W - gap wide.
std::vector<int> statusPanelWidths(int windowWidth, int panelCount);

// The timing bars' 16 panels: the key name, the upper and the lower word's
// text number (0: the panel stays empty).
struct TimingPanel {
    std::string_view keyName;
    int upperWordId;
    int lowerWordId;
};
const std::array<TimingPanel, 16>& timingPanels();

}  // namespace vexal
