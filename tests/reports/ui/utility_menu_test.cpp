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

// The utilities as the menu starts them: each recorded with whether the
// menu was out of sight then; the analysis answers as scripted.
struct RecordedUtilities final : UtilityMenuHooks {
    std::vector<std::string> ran;
    int refreshes = 0;
    int focused = 0;
    int analysisAnswer = 0;
    bool menuHiddenWhileRunning = false;
    QWidget* form = nullptr;

    void record(const char* what) {
        ran.push_back(what);
        menuHiddenWhileRunning = form && !form->isVisible();
    }
    int analyzeCompetitors() override {
        ran.push_back("analysis");
        return analysisAnswer;
    }
    void eetForm() override { record("eet"); }
    void resultsOutput() override { record("output"); }
    void finishOrderReport() override { record("finish order"); }
    void refreshMenuState() override { ++refreshes; }
    void focusMainWindow() override { ++focused; }
};

struct MenuFixture {
    QApplication& qt = testQtApp("test_reports_ui");
    ScriptedUi ui;
    MemorySettings store;
    ErrorState errors;
    Texts texts{ui, store};
    Boxes boxes{ui, texts, errors};
    RecordedUtilities utilities;
    UtilityMenu menu{boxes, utilities};
    std::vector<std::string>& ran = utilities.ran;
    int& refreshes = utilities.refreshes;
    bool& menuHiddenWhileRunning = utilities.menuHiddenWhileRunning;

    MenuFixture() { texts.LoadButtonTexts(); }
    // Opens the menu, picks an option (0: none) and presses a button.
    void use(int option, bool okay) {
        frmUtilityMenu f(menu, texts);
        utilities.form = &f;
        f.show();
        EXPECT_EQ(f.windowTitle(), "Output Race Results");
        EXPECT_EQ(f.cmdOkay->text(), "&Okay");
        EXPECT_EQ(f.cmdCancel->text(), "&Cancel");
        const char* options[] = {"", "Analysis of the Competitors", "Calculate Equivalent Electronic Times (EET)",
                                 "Output Race Results to a Results System", "Print Racers in Finish Time Order"};
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(f.optOutput[static_cast<std::size_t>(k)]->text(), options[k]) << k;
        EXPECT_EQ(f.choice(), 0);
        if (option > 0) f.optOutput[static_cast<std::size_t>(option)]->click();
        (okay ? f.cmdOkay : f.cmdCancel)->click();
        EXPECT_FALSE(f.isVisible());
        utilities.form = nullptr;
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
        EXPECT_EQ(f.utilities.focused, 1);
    }
    MenuFixture f;
    f.use(4, true);
    EXPECT_TRUE(f.menuHiddenWhileRunning);
    // The analysis that fails is said so.
    f.use(1, true);
    EXPECT_EQ(f.ui.lastBoxText(), "Analysis of Competitors Aborted");
}

// Every option and both buttons stand whole inside the menu, the options
// one above the other over the buttons, none on another; Okay left of Cancel.
TEST(UtilityMenu, EveryOptionAndButtonStandsWholeInsideTheMenu) {
    MenuFixture f;
    frmUtilityMenu form(f.menu, f.texts);
    form.show();
    std::vector<QWidget*> controls;
    for (int k = 1; k <= 4; ++k) controls.push_back(form.optOutput[static_cast<std::size_t>(k)]);
    controls.push_back(form.cmdOkay);
    controls.push_back(form.cmdCancel);
    for (std::size_t a = 0; a < controls.size(); ++a) {
        EXPECT_TRUE(form.rect().contains(controls[a]->geometry())) << a;
        for (std::size_t b = a + 1; b < controls.size(); ++b)
            if (a < 4) {
                EXPECT_FALSE(controls[a]->geometry().intersects(controls[b]->geometry())) << a << " and " << b;
            }
    }
    EXPECT_LT(form.cmdOkay->geometry().left(), form.cmdCancel->geometry().left());
    for (int k = 1; k <= 3; ++k)
        EXPECT_LT(form.optOutput[static_cast<std::size_t>(k)]->geometry().top(),
                  form.optOutput[static_cast<std::size_t>(k + 1)]->geometry().top());
    EXPECT_LT(form.optOutput[4]->geometry().bottom(), form.cmdOkay->geometry().top());
    form.cmdCancel->click();
}

TEST(UtilityMenu, CancelOrNoChoiceStartsNothing) {
    MenuFixture f;
    f.use(3, false);
    f.use(0, true);
    EXPECT_TRUE(f.ran.empty());
    EXPECT_EQ(f.refreshes, 2);
    EXPECT_EQ(f.utilities.focused, 2);
    EXPECT_TRUE(f.ui.shown.empty());
}

TEST(UtilityMenu, AnAnalysisThatIsMadeSaysNothing) {
    MenuFixture f;
    f.utilities.analysisAnswer = -1;
    f.use(1, true);
    EXPECT_EQ(f.ran, (std::vector<std::string>{"analysis"}));
    EXPECT_TRUE(f.ui.shown.empty());
    EXPECT_EQ(f.refreshes, 1);
}

// Over the main window the menu opens a quarter higher than centred, and
// keeps that top for every later opening, the main window resized or not.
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
    // The main window made lower since: the menu keeps the first top.
    main.setGeometry(0, 0, 1200, 700);
    frmUtilityMenu again(f.menu, f.texts, &main);
    again.show();
    EXPECT_EQ(again.y(), centredTop * 3 / 4);
    EXPECT_EQ(f.menu.rememberedTop, centredTop * 3 / 4);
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
