/*
 * Computes window placement, form scaling and panel widths from plain numbers, and holds the fixed
 * table of timing panels; nothing here touches a real window.
 */
#include "shell/main_window_layout.h"

#include <cmath>

namespace vexal {

WindowPlace mainWindowPlace(double screenHeightTwips) {
    WindowPlace p;
    double h = std::round(screenHeightTwips);
    // Half the height beyond 9000: a height of 12000 gives c = 1500, top = 1200 and left = 2023.
    // Without extra height, left stays 0.
    double c = std::floor((h - 9000) / 2);
    p.top = static_cast<int>(c * 0.8);
    p.left = c > 0 ? static_cast<int>(std::floor((12140.0 * h / 9000 - 12140) / 2)) : 0;
    return p;
}

double FormScaleFactor(double mainWindowHeightTwips) {
    double h = std::round(mainWindowHeightTwips);
    // Both bounds are exclusive, so 9200 already scales, to about 1.02.
    double f = (h > 8800 && h < 9200) ? 1.0 : h / 9000;
    return f < 0.5 ? 0.5 : f;
}

std::vector<int> statusPanelWidths(int windowWidth, int panelCount) {
    std::vector<int> widths;
    if (panelCount <= 0) return widths;
    // Width 1000 with 4 panels: w = 250, g = 6.25, three panels of 243 (truncated), and the last
    // gets 994 - 729 = 265.
    double w = static_cast<double>(windowWidth) / panelCount;
    double g = w * 0.025;
    for (int k = 1; k < panelCount; ++k) widths.push_back(static_cast<int>(w - g));
    int used = 0;
    for (int x : widths) used += x;
    // The last panel takes what is left, so rounding never leaves a gap.
    widths.push_back(static_cast<int>(std::lround(windowWidth - g)) - used);
    return widths;
}

const std::array<TimingPanel, 16>& timingPanels() {
    static const std::array<TimingPanel, 16> panels = {{
        {"ALT I", 4101, 4201},
        {"CTRL S", 4102, 4202},
        {"F1", 4103, 4203},
        {"F2", 4104, 4204},
        {"F3", 4105, 4205},
        {"F4", 0, 4206},
        {"ALT S", 4107, 4207},
        {"F5", 4108, 4208},
        {"F6", 0, 4209},
        {"F7", 4110, 4210},
        {"F9", 0, 4212},
        {"ALT F", 4113, 4213},
        {"SHFT F", 4122, 4222},
        {"CTRL F", 4115, 4215},
        {"F10", 4114, 4214},
        {"'A'", 4116, 4216},
    }};
    return panels;
}

}  // namespace vexal
