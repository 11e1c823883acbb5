// The first display board's menu in the program, as the operator reaches it:
// F2 Choose Devices, the 1st board's entry, the board test with a bib and a
// time sent down the board's cable (a socat pair) and Done, then the menu's
// exit back to the device choice and F10 back to the main menu.

#include <gtest/gtest.h>

#include <QPushButton>

#include "boards/ui/frm_display_test.h"
#include "boards/ui/frm_displays.h"
#include "devices/ui/frm_choice_panels.h"
#include "platform/qt_ui_entry_field.h"
#include "support_qt/timing_program.h"

namespace vexal::test {
namespace {

TEST(BoardMenuProgram, TheOperatorTestsTheFirstBoardFromItsMenuAndLeavesForTheDeviceChoice) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRaceWithDisplayBoard({.racers = 5}));

    // F2 Choose Devices, then "Choose 1st Display Board".
    t.clickPanel(1, 2);
    ASSERT_TRUE(waitUntil([&] { return t.program->timerWindows.devicePanel() != nullptr; }));
    t.program->timerWindows.devicePanel()->cmdFunc(2)->click();
    frmDisplays* menu = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (menu = qobject_cast<frmDisplays*>(t.window().panel())) != nullptr; }));
    EXPECT_NE(menu->frameCaption().toStdString().find("ALGE"), std::string::npos) << menu->frameCaption().toStdString();

    // A change the race file does not hold (a choice abandoned half-way):
    // the 1st board's test starts from the board as the file has it.
    const std::string savedTemplate = t.app().race.DspBoard.Template;
    t.app().race.DspBoard.Template = "changed in memory";

    // The board test: bib 7 in 1:02.34 sent, then Done.
    std::string sent, templateInTest;
    t.op.then("", [&](QWidget* w) {
        auto* test = qobject_cast<frmDisplayTest*>(w);
        if (!test) return;
        templateInTest = t.app().race.DspBoard.Template;
        test->txtDsp(0)->setText("7");
        test->txtDsp(1)->setText("1:02.34");
        test->cmdSend()->click();
        sent = t.board->read(5000);
        test->cmdExit()->click();
    });
    menu->cmdFunc(28)->click();
    ASSERT_TRUE(waitUntil([&] { return t.op.done(); })) << t.op.report();
    EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
    EXPECT_EQ(templateInTest, savedTemplate);
    EXPECT_NE(sent.find('7'), std::string::npos) << sent;
    EXPECT_NE(sent.find("1:02.34"), std::string::npos) << sent;
    // Done blanks the board as the test leaves it.
    EXPECT_FALSE(t.board->read(5000).empty());
    EXPECT_EQ(t.app().boards.BoardTestActive, 0);

    // The menu's exit goes back to the device choice; F10 there to the main menu.
    ASSERT_EQ(qobject_cast<frmDisplays*>(t.window().panel()), menu);
    menu->cmdFunc(29)->click();
    ASSERT_TRUE(waitUntil([&] { return t.program->timerWindows.devicePanel() != nullptr; }));
    EXPECT_EQ(t.window().panel(), t.program->timerWindows.devicePanel());
    pressKey(t.program->timerWindows.devicePanel(), Qt::Key_F10);
    ASSERT_TRUE(waitUntil([&] { return t.app().state.MenuActive; })) << "F10 leaves the device panel";
}

}  // namespace
}  // namespace vexal::test

namespace vexal::test {
namespace {

// The main menu's test entries of the two boards, as the program wires them:
// each looks at its own board only. With that board off, the operator is told
// there is no board to test, and the other board, ALGE on both sides, stays
// as it was.
TEST(BoardMenuProgram, EachBoardsTestEntryLooksAtItsOwnBoard) {
    for (const int board : {1, 2}) {
        SCOPED_TRACE(board);
        TimingProgram t("test_app_ui");
        ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5}, [board](RaceSettings& s) {
            s.DspBoard = listedBoard("ALGE ");
            s.MtxBoard = listedBoard("ALGE ");
            (board == 1 ? s.DspBoard : s.MtxBoard).Model = "NONE ";
        }));
        t.op.okay("NO DISPLAY BOARD CHOSEN TO TEST");
        if (board == 1)
            t.app().DisplayTestEntry();
        else
            t.app().MatrixTestEntry();
        ASSERT_TRUE(waitUntil([&] { return t.op.done(); })) << t.op.report();
        EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
        EXPECT_EQ(t.app().race.DspBoard.Model, board == 1 ? "NONE " : "ALGE ");
        EXPECT_EQ(t.app().race.MtxBoard.Model, board == 2 ? "NONE " : "ALGE ");
    }
}

}  // namespace
}  // namespace vexal::test

namespace vexal::test {
namespace {

// Between races the main menu's clock goes to a first board of a
// time-of-day model down its own cable (a socat pair), through the
// program's own services.
TEST(BoardMenuProgram, TheMainMenuClockReachesAFirstBoardThatShowsTheTimeOfDay) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    std::filesystem::create_directories(t.dir.path() / "board");
    t.board = std::make_unique<VirtualSerialPair>((t.dir.path() / "board").string());
    ASSERT_TRUE(t.board->available());
    t.settings.saveSetting(SerialPortMap::Section, "COM3", t.board->programEnd());
    ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5}, [](RaceSettings& s) {
        s.DspBoard = listedBoard("HL970");
        s.DspBoard.Parity = "N";
        s.DspBoard.DataBits = "8";
        s.DspBoard.StopBits = "1";
    }));
    ASSERT_TRUE(t.app().firstBoardShowsTimeOfDay());
    t.board->read(500);  // whatever opening the race sent
    t.app().boards.BoardsOn = 1;
    t.app().MenuClockTick();
    EXPECT_FALSE(t.board->read(5000).empty()) << "the menu clock sent nothing to the board";
}

}  // namespace
}  // namespace vexal::test
