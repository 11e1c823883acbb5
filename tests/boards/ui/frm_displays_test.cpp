// The board menu screens: the title names the board's model, each button
// sets its board up through the board set-up (which renames the title), the
// 2nd board's "other" button passes its own board's text, and Escape leaves
// the menu like its exit button.

#include "boards/ui/frm_displays.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QMouseEvent>
#include <QApplication>
#include <algorithm>
#include <vector>
#include <QPushButton>
#include <QWidget>
#include <string>

#include "boards/board_setup.h"
#include "boards/scripted_board_hooks.h"
#include "common/text_routines.h"
#include "racefiles/race_file.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support_qt/qt_app.h"

namespace vexal {
namespace {

class FrmDisplaysTest : public ::testing::Test {
protected:
    FrmDisplaysTest() {
        test::testQtApp("test_boards_ui");
        race.RaceFilePath = dir.file("race.cfg");
        EXPECT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
        hooks.on.chooseComPort = [](const std::string&) { return std::string("COM3"); };
        // The serial settings form's Okay with a port picked.
        hooks.on.otherBoardSerial = [this](int board) {
            (board == 1 ? race.DspBoard : race.MtxBoard).ComPort = "COM4";
            return true;
        };
        hooks.on.leaveMenu = [this] { ++left; };
    }
    test::TempDir dir;
    test::ScriptedUi ui;
    test::MemorySettings store;
    Texts texts{ui, store};
    ErrorState errors;
    Boxes boxes{ui, texts, errors};
    RaceSettings race;
    BoardSettings boards{race};
    test::CheckedRaceHeader header{race};
    test::ScriptedBoardHooks hooks;
    BoardSetup setup{race, boards, boxes, header, hooks};
    int left = 0;
};

TEST_F(FrmDisplaysTest, EachButtonSetsItsBoardUpAndTheTitleFollows) {
    frmDisplays menu(setup, boards.DspBoard, 1, texts);
    hooks.on.setFrameCaption = [&](const std::string& c) { menu.setFrameCaption(QString::fromStdString(c)); };
    menu.show();
    EXPECT_EQ(menu.frameCaption(), "1st Display < NONE  >");
    EXPECT_EQ(menu.cmdFunc(7)->text(), "&g) TAG HL980");

    ui.buttonAnswers = {1};  // 9600 baud
    menu.cmdFunc(1)->click();
    EXPECT_EQ(boards.DspBoard.Model, "ALGE ");
    EXPECT_EQ(menu.frameCaption(), "1st Display  < ALGE DISPLAY BOARD - Thumb Wheel = 0 >");

    frmDisplays again(setup, boards.DspBoard, 1, texts);
    EXPECT_EQ(again.frameCaption(), "1st Display < ALGE DISPLAY BOARD - Thumb Wheel = 0 >");

    test::pressKey(&menu, Qt::Key_Escape);
    EXPECT_EQ(left, 1);
}

TEST_F(FrmDisplaysTest, TheSecondBoardsOtherButtonSetsAnUnlistedSecondBoard) {
    frmDisplays menu(setup, boards.MtxBoard, 2, texts);
    hooks.on.setFrameCaption = [&](const std::string& c) { menu.setFrameCaption(QString::fromStdString(c)); };
    EXPECT_EQ(menu.cmdFunc(26)->text(), "&o) OTHER DISPLAY BOARD");
    menu.cmdFunc(26)->click();
    EXPECT_EQ(boards.MtxBoard.Model, "OTHER");
    EXPECT_EQ(menu.frameCaption(), "2nd Display  < Other 2nd Display Board >");
    EXPECT_TRUE(ui.ofKind("button").empty()) << ui.lastBoxText();
}

// The menu's title names the board's model by its own menu entry, on both
// menus; any code that is not a model's reads "NONE " (two blanks before the
// bracket).
TEST_F(FrmDisplaysTest, TheTitleNamesEveryModelByItsEntry) {
    const struct {
        const char* model;
        int entry;  // 0: no model
    } cases[] = {
        {"ALGE ", 1}, {"ALGEA", 2}, {"DLINE", 3},  {"RTNM ", 4},  {"OMEGA", 5}, {"HL970", 6}, {"HL980", 7},
        {"HL990", 8}, {"TTECH", 9}, {"SMART", 10}, {"OTHER", 26}, {"NONE ", 0}, {"", 0},      {"ALGE", 0},
    };
    for (const int board : {1, 2}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(board) + ": '" + c.model + "'");
            BoardCfg& record = board == 1 ? boards.DspBoard : boards.MtxBoard;
            record.Model = c.model;
            frmDisplays menu(setup, record, board, texts);
            const std::string word = board == 1 ? "1st Display" : "2nd Display";
            const std::string model =
                c.entry ? StripHotKeys(texts.ResText((board == 1 ? 2340 : 1940) + c.entry)) : std::string("NONE ");
            EXPECT_EQ(menu.frameCaption().toStdString(), word + " < " + model + " >");
        }
    }
}

// The menu lists its entries top to bottom: the ten models, then (after a
// gap) "other" and the entry that clears the board, then (after a gap) the
// last two; every entry has a place of its own. A mouse click on a model's
// entry sets that model's code, on both menus.
TEST_F(FrmDisplaysTest, TheMenuListsEveryEntryInOrderAndEachModelEntrySetsItsModel) {
    const int order[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 26, 27, 28, 29};
    const char* codes[] = {"ALGE ", "ALGEA", "DLINE", "RTNM ", "OMEGA", "HL970", "HL980", "HL990", "TTECH", "SMART"};
    for (const int board : {1, 2}) {
        SCOPED_TRACE(board);
        BoardCfg& record = board == 1 ? boards.DspBoard : boards.MtxBoard;
        frmDisplays menu(setup, record, board, texts);
        menu.resize(500, 700);
        menu.show();
        QApplication::processEvents();
        std::vector<QPushButton*> shown;
        for (QPushButton* b : menu.findChildren<QPushButton*>())
            if (b->isVisible()) shown.push_back(b);
        std::sort(shown.begin(), shown.end(), [&](QPushButton* a, QPushButton* b) {
            return a->mapTo(&menu, QPoint(0, 0)).y() < b->mapTo(&menu, QPoint(0, 0)).y();
        });
        ASSERT_EQ(shown.size(), std::size(order));
        const int base = board == 1 ? 2340 : 1940;
        // The room between an entry and the one above it: the same between
        // entries of a group, more above "other" and above the last two.
        std::vector<int> gaps;
        for (size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(order[i]);
            const int entry = order[i] == 26 ? 2366 : base + order[i];
            EXPECT_EQ(shown[i]->text().toStdString(), texts.ResText(entry));
            if (i > 0)
                gaps.push_back(shown[i]->mapTo(&menu, QPoint(0, 0)).y() -
                               (shown[i - 1]->mapTo(&menu, QPoint(0, 0)).y() + shown[i - 1]->height()));
        }
        for (size_t i = 1; i < shown.size(); ++i) {
            SCOPED_TRACE(order[i]);
            EXPECT_GE(gaps[i - 1], 0);
            if (order[i] == 26 || order[i] == 28)
                EXPECT_GE(gaps[i - 1], gaps[0] + 10);
            else
                EXPECT_EQ(gaps[i - 1], gaps[0]);
        }
        for (int m = 0; m < 10; ++m) {
            SCOPED_TRACE(codes[m]);
            record.Model = "NONE ";
            ui.buttonAnswers = {1, 1, 1, 1};
            QWidget* b = shown[m];
            const QPoint at(b->width() / 2, b->height() / 2);
            QMouseEvent press(QEvent::MouseButtonPress, at, b->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(b, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, at, b->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QApplication::sendEvent(b, &release);
            EXPECT_EQ(record.Model, codes[m]);
        }
    }
}

// Escape leaves the menu as its exit entry does; no other key does, on
// either board's menu.
TEST_F(FrmDisplaysTest, OnlyEscapeLeavesTheMenu) {
    const struct {
        int key;
        bool leaves;
    } keys[] = {{Qt::Key_Escape, true}, {Qt::Key_X, false},      {Qt::Key_Delete, false},
                {Qt::Key_F2, false},    {Qt::Key_Space, false}, {Qt::Key_Escape, true}};
    for (const int board : {1, 2}) {
        SCOPED_TRACE(board);
        frmDisplays menu(setup, board == 1 ? boards.DspBoard : boards.MtxBoard, board, texts);
        int before = left;
        for (const auto& k : keys) {
            SCOPED_TRACE(k.key);
            test::pressKey(&menu, k.key);
            EXPECT_EQ(left, before + (k.leaves ? 1 : 0));
            before = left;
        }
        EXPECT_TRUE(ui.ofKind("button").empty()) << ui.lastBoxText();
    }
}

}  // namespace
}  // namespace vexal
