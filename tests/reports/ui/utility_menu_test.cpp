// The utility menu as the operator uses it: an option and Okay start that
// utility with the menu out of sight, Cancel and Okay without a choice start
// nothing, each way back refreshes the main menu; a failed analysis is said.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>

#include "common/error_state.h"
#include "reports/ui/frm_utility_menu.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support_qt/qt_app.h"

namespace vexal::test {
namespace {

// Twips as the form lays them out.
int px(int twips) {
    return twips * 96 / 1440;
}

struct MenuFixture {
    QApplication& qt = testQtApp("test_reports_ui");
    ScriptedUi ui;
    MemorySettings store;
    ErrorState errors;
    Texts texts{ui, store};
    Boxes boxes{ui, texts, errors};
    UtilityMenu menu{boxes};
    std::vector<std::string> ran;
    int refreshes = 0;
    bool menuHiddenWhileRunning = false;
    frmUtilityMenu* form = nullptr;

    MenuFixture() {
        texts.LoadButtonTexts();
        auto record = [this](const char* what) {
            return [this, what] {
                ran.push_back(what);
                menuHiddenWhileRunning = form && !form->isVisible();
            };
        };
        menu.hooks.eetForm = record("eet");
        menu.hooks.resultsOutput = record("output");
        menu.hooks.finishOrderReport = record("finish order");
        menu.hooks.analyzeCompetitors = [this] {
            ran.push_back("analysis");
            return 0;
        };
        menu.hooks.refreshMenuState = [this] { ++refreshes; };
    }
    // Opens the menu, picks an option (0: none) and presses a button.
    void use(int option, bool okay) {
        frmUtilityMenu f(menu, texts);
        form = &f;
        f.show();
        EXPECT_EQ(f.windowTitle(), "Output Race Results");
        EXPECT_EQ(f.choice(), 0);
        if (option > 0) f.optOutput[static_cast<std::size_t>(option)]->click();
        (okay ? f.cmdOkay : f.cmdCancel)->click();
        EXPECT_FALSE(f.isVisible());
        form = nullptr;
    }
};

TEST(UtilityMenu, EachOptionStartsItsUtility) {
    const std::vector<std::pair<int, std::string>> cases = {
        {1, "analysis"}, {2, "eet"}, {3, "output"}, {4, "finish order"}};
    for (const auto& [option, utility] : cases) {
        MenuFixture f;
        f.use(option, true);
        EXPECT_EQ(f.ran, (std::vector<std::string>{utility}));
        EXPECT_EQ(f.refreshes, 1);
    }
    MenuFixture f;
    f.use(4, true);
    EXPECT_TRUE(f.menuHiddenWhileRunning);
    // The analysis that fails is said so.
    f.use(1, true);
    EXPECT_EQ(f.ui.lastBoxText(), "Analysis of Competitors Aborted");
}

TEST(UtilityMenu, CancelOrNoChoiceStartsNothing) {
    MenuFixture f;
    f.use(3, false);
    f.use(0, true);
    EXPECT_TRUE(f.ran.empty());
    EXPECT_EQ(f.refreshes, 2);
    EXPECT_TRUE(f.ui.shown.empty());
}

TEST(UtilityMenu, AnAnalysisThatIsMadeSaysNothing) {
    MenuFixture f;
    f.menu.hooks.analyzeCompetitors = [&f] {
        f.ran.push_back("analysis");
        return -1;
    };
    f.use(1, true);
    EXPECT_EQ(f.ran, (std::vector<std::string>{"analysis"}));
    EXPECT_TRUE(f.ui.shown.empty());
    EXPECT_EQ(f.refreshes, 1);
}

// Over the main window the menu opens a quarter higher than centred, and
// keeps that top for every later opening.
TEST(UtilityMenu, TheFirstOpeningSitsAQuarterHigherThanCentred) {
    MenuFixture f;
    QWidget main;
    main.setGeometry(0, 0, 1200, 900);
    main.show();
    QDialog centred(&main);
    centred.setFixedSize(px(4740), px(3255));
    centred.show();
    const int centredTop = centred.y();
    centred.hide();
    ASSERT_GT(centredTop, 100);
    frmUtilityMenu first(f.menu, f.texts, &main);
    first.show();
    EXPECT_EQ(f.menu.rememberedTop, centredTop * 3 / 4);
    EXPECT_EQ(first.y(), centredTop * 3 / 4);
    first.hide();
    frmUtilityMenu again(f.menu, f.texts, &main);
    again.show();
    EXPECT_EQ(again.y(), centredTop * 3 / 4);
}

TEST(UtilityMenu, LaterOpeningsTakeTheFirstRaisedTop) {
    MenuFixture f;
    f.use(0, false);
    const int top = f.menu.rememberedTop;
    frmUtilityMenu again(f.menu, f.texts);
    again.show();
    EXPECT_EQ(again.y(), top);
    EXPECT_EQ(f.menu.rememberedTop, top);
}

}  // namespace
}  // namespace vexal::test
