// The main window's place, the form scale factor and the status panel widths.

#include "shell/main_window_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace vexal::test {
namespace {

// Checks layout arithmetic that takes plain numbers and gives plain numbers back, so no window is
// opened. Window place and scale factor are measured against a design height of 9000 twips, while
// panel widths depend on bar width and panel count alone. The tests share no state.
TEST(MainWindowLayout, PlaceOnScreensOfSeveralHeights) {
    struct Case {
        double screenTwips;
        int top, left;
    };
    for (const auto& c : std::vector<Case>{
             {900 * 15, 1800, 3035},  // 900 pixels at 15 twips a pixel
             {600 * 15, 0, 0},        // exactly the design height
             {8000, -400, 0},         // a lower screen: the top goes above it
             {9001, 0, 0},            // (9001 - 9000) / 2 rounds down to 0
             {9002, 0, 1},
             {1080 * 15, 2880, 4856},
         }) {
        auto p = mainWindowPlace(c.screenTwips);
        EXPECT_EQ(p.top, c.top) << c.screenTwips;
        EXPECT_EQ(p.left, c.left) << c.screenTwips;
        EXPECT_EQ(p.width, 12140);
        EXPECT_EQ(p.height, 8600);
    }
}

// Heights less than 200 twips from 9000 keep the factor 1.0; at exactly 200 away the plain ratio
// applies. The factor stops at 0.5 below, so 100 gives 0.5 and not 0.011.
TEST(MainWindowLayout, FormScaleFactor) {
    EXPECT_DOUBLE_EQ(FormScaleFactor(8801), 1.0);
    EXPECT_DOUBLE_EQ(FormScaleFactor(9199), 1.0);
    EXPECT_DOUBLE_EQ(FormScaleFactor(8800), 8800.0 / 9000);
    EXPECT_DOUBLE_EQ(FormScaleFactor(9200), 9200.0 / 9000);
    EXPECT_NEAR(FormScaleFactor(8600), 0.9556, 1e-4);
    EXPECT_DOUBLE_EQ(FormScaleFactor(4500), 0.5);
    EXPECT_DOUBLE_EQ(FormScaleFactor(100), 0.5);
    EXPECT_DOUBLE_EQ(FormScaleFactor(18000), 2.0);
}

TEST(MainWindowLayout, PanelsFillTheBarLessOneGap) {
    for (int n : {10, 16}) {
        for (int width : {809, 1000, 1280, 333}) {
            auto w = statusPanelWidths(width, n);
            ASSERT_EQ(static_cast<int>(w.size()), n);
            // The gap is a fortieth of one panel's even share: for width 1000 and 10 panels, 100 *
            // 0.025 = 2.5, so the widths add up to lround(997.5) = 998.
            double gap = width / static_cast<double>(n) * 0.025;
            EXPECT_EQ(std::accumulate(w.begin(), w.end(), 0), static_cast<int>(std::lround(width - gap)))
                << n << " " << width;
            for (int k = 0; k + 1 < n; ++k) EXPECT_EQ(w[k], w[0]);
            // The other panels are equal, so the last one holds whatever is left of the sum.
            EXPECT_GT(w.back(), w[0]);
        }
    }
    EXPECT_TRUE(statusPanelWidths(800, 0).empty());
}

TEST(MainWindowLayout, TimingPanelsHaveNoF8AndCountUpSkippingIt) {
    std::vector<std::string> names;
    for (const auto& p : timingPanels()) names.emplace_back(p.keyName);
    // Order counts as well as content: the indexes below are positions in this list, from 0.
    EXPECT_EQ(names, (std::vector<std::string>{"ALT I", "CTRL S", "F1", "F2", "F3", "F4", "ALT S", "F5", "F6", "F7",
                                               "F9", "ALT F", "SHFT F", "CTRL F", "F10", "'A'"}));
    // The empty upper cells of F4, F6 and F9.
    EXPECT_EQ(timingPanels()[5].upperWordId, 0);
    EXPECT_EQ(timingPanels()[8].upperWordId, 0);
    EXPECT_EQ(timingPanels()[10].upperWordId, 0);
}

}  // namespace
}  // namespace vexal::test
