// An unlisted first display board set up in the program, as the operator
// does it from the board's menu: its serial settings first, and only after
// their Okay the template form; serial settings left with Exit leave the
// board as it was and open no template form. An unlisted board of either
// menu set up on a race that had none is driven on the port picked: the
// racers' times reach its cable.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "boards/ui/frm_display_other.h"
#include "boards/ui/frm_displays.h"
#include "common/text_routines.h"
#include "devices/ui/frm_choice_panels.h"
#include "devices/ui/frm_com_settings.h"
#include "platform/qt_ui_entry_field.h"
#include "support_qt/timing_program.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

// The 1st (board 1) or 2nd board as the race file holds it.
BoardCfg storedBoard(const std::string& racePath, int board = 1) {
    RaceSettings s;
    s.RaceFilePath = racePath;
    EXPECT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 0).ok());
    return board == 1 ? s.DspBoard : s.MtxBoard;
}

// Timing starts with the boards on, a racer starts, and his running time
// comes out on the board's cable.
void startsARacerAndShowsHisRunningTime(TimingProgram& t) {
    ASSERT_NO_FATAL_FAILURE(t.startTiming());
    EXPECT_EQ(t.app().boards.BoardsOn, 1) << t.op.report();
    ASSERT_NO_FATAL_FAILURE(t.takePulses());
    ASSERT_NO_FATAL_FAILURE(t.armFinish());
    ASSERT_TRUE(t.pair->write(TimerSimulator("Timy").pulse("C0", tod(10, 5, 0))));
    CourseTables& blue = t.program->timing.ranking().tables(Course::Blue);
    ASSERT_TRUE(waitUntil([&] { return blue.NumOnCourse() == 1; })) << t.op.report() << t.log();
    // The racer's running time on the board's cable.
    std::string sent;
    ASSERT_TRUE(waitUntil([&] {
        sent += t.board->read(100);
        return sent.find(':') != std::string::npos;
    })) << sent;
}

TEST(OtherBoardProgram, TheTemplateFormFollowsOnlyTheSerialSettingsOkay) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    struct Case {
        const char* name;
        bool serialOkay;
    };
    for (const Case& c : {Case{"serial settings Okay", true}, Case{"serial settings Exit", false}}) {
        SCOPED_TRACE(c.name);
        TimingProgram t("test_app_ui");
        ASSERT_NO_FATAL_FAILURE(t.openRaceWithDisplayBoard({.racers = 5}));

        // F2 Choose Devices, "Choose 1st Display Board".
        t.clickPanel(1, 2);
        ASSERT_TRUE(waitUntil([&] { return t.program->timerWindows.devicePanel() != nullptr; }));
        t.program->timerWindows.devicePanel()->cmdFunc(2)->click();
        frmDisplays* menu = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (menu = qobject_cast<frmDisplays*>(t.window().panel())) != nullptr; }));

        std::string serialTitle;
        t.op.then("", [&, c](QWidget* w) {
            auto* form = qobject_cast<frmComSettings*>(w);
            if (!form) return;
            serialTitle = form->windowTitle().toStdString();
            if (!c.serialOkay) {
                form->cmdExit()->click();
                return;
            }
            const int com3 = form->list(0)->findText(QStringLiteral("COM3"), Qt::MatchStartsWith);
            ASSERT_GE(com3, 0);
            for (int k : {0, 1}) {
                form->list(k)->setFocus(Qt::TabFocusReason);
                test::waitUntil([&] { return form->list(k)->hasFocus(); });
                form->list(k)->setCurrentIndex(k == 0 ? com3 : 6);
            }
            form->cmdOkay()->setFocus(Qt::TabFocusReason);
            test::waitUntil([&] { return form->cmdOkay()->hasFocus(); });
            form->cmdOkay()->click();
        });
        bool templateShown = false;
        if (c.serialOkay) {
            t.op.then("", [&](QWidget* w) {
                auto* form = qobject_cast<frmDisplayOther*>(w);
                if (!form) return;
                templateShown = true;
                form->cmdNext()->click();
                form->DspLen()->setText("12");
                form->Template()->setText("BBB M:SS.DD");
                form->cmdOkay()->click();
            });
        }
        menu->cmdFunc(26)->click();
        ASSERT_TRUE(waitUntil([&] { return t.op.done(); })) << t.op.report();
        // Exit on the serial settings: no other window follows.
        test::waitUntil([&] {
            return t.op.unexpected.empty() && serialTitle == "Comm Settings for Display" &&
                   templateShown == c.serialOkay;
        });
        EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
        EXPECT_EQ(serialTitle, "Comm Settings for Display");
        EXPECT_EQ(templateShown, c.serialOkay);

        const BoardCfg stored = storedBoard(t.racePath);
        if (c.serialOkay) {
            EXPECT_EQ(t.app().boards.DspBoard.Model, "OTHER");
            EXPECT_EQ(stored.Model, "OTHER");
            EXPECT_EQ(TrimStr(stored.Template), "BBB M:SS.DD");
            EXPECT_EQ(stored.Width, 12);
            EXPECT_EQ(stored.Settings.rfind("COM3: 9600,", 0), 0u) << stored.Settings;
            EXPECT_NE(menu->frameCaption().toStdString().find("OTHER DISPLAY BOARD"), std::string::npos)
                << menu->frameCaption().toStdString();
        } else {
            EXPECT_EQ(t.app().boards.DspBoard.Model, "ALGE ");
            EXPECT_EQ(stored.Model, "ALGE ");
            EXPECT_NE(menu->frameCaption().toStdString().find("ALGE DISPLAY BOARD"), std::string::npos)
                << menu->frameCaption().toStdString();
        }
        // The serial settings are the timer's again for its own forms.
        EXPECT_EQ(t.program->timers.comSettings.ComSettingsDevice, "Timer");
    }
}

// A race opened from its file with a listed model on either board: "other"
// on the board's menu, then Exit on the serial settings. The board keeps its
// model and settings, in memory and in the race file, the menu's title still
// names its model, and no box comes up on the way (the entry the board was
// chosen by is not kept with the race).
TEST(OtherBoardProgram, SerialSettingsLeftOnAnOpenedRaceKeepTheBoardAndShowNoBox) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    struct Case {
        int board;
        const char* model;
        const char* title;  // the model's entry in the menu's title
    };
    for (const Case& c : {Case{1, "ALGE ", "ALGE DISPLAY BOARD"}, Case{2, "HL970", "TAG HL970"}}) {
        SCOPED_TRACE(c.board);
        TimingProgram t("test_app_ui");
        if (c.board == 1) {
            ASSERT_NO_FATAL_FAILURE(t.openRaceWithDisplayBoard({.racers = 5}, c.model));
        } else {
            ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5}, [&c](RaceSettings& s) {
                s.MtxBoard = listedBoard(c.model);
                s.MtxBoard.ComPort = "COM4";
                s.MtxBoard.Parity = "N";
                s.MtxBoard.DataBits = "8";
                s.MtxBoard.StopBits = "1";
            }));
        }
        const BoardCfg before = storedBoard(t.racePath, c.board);
        ASSERT_EQ(before.Model, c.model);

        t.clickPanel(1, 2);
        ASSERT_TRUE(waitUntil([&] { return t.program->timerWindows.devicePanel() != nullptr; }));
        t.program->timerWindows.devicePanel()->cmdFunc(c.board == 1 ? 2 : 3)->click();
        frmDisplays* menu = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (menu = qobject_cast<frmDisplays*>(t.window().panel())) != nullptr; }));

        bool serialLeft = false;
        t.op.then("", [&](QWidget* w) {
            auto* form = qobject_cast<frmComSettings*>(w);
            if (!form) return;
            serialLeft = true;
            form->cmdExit()->click();
        });
        menu->cmdFunc(26)->click();
        ASSERT_TRUE(waitUntil([&] { return t.op.done(); })) << t.op.report();
        EXPECT_TRUE(serialLeft);
        EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();

        const BoardCfg& held = c.board == 1 ? t.app().boards.DspBoard : t.app().boards.MtxBoard;
        for (const BoardCfg& b : {held, storedBoard(t.racePath, c.board)}) {
            EXPECT_EQ(b.Model, before.Model);
            EXPECT_EQ(b.Link, before.Link);
            EXPECT_EQ(b.Settings, before.Settings);
            EXPECT_EQ(b.Template, before.Template);
            EXPECT_EQ(b.Width, before.Width);
            EXPECT_EQ(b.Codes, before.Codes);
        }
        EXPECT_NE(menu->frameCaption().toStdString().find(c.title), std::string::npos)
            << menu->frameCaption().toStdString();
    }
}

// A race with no board: F2, the board's menu, "other", its serial port
// picked from the list (which names the device each port opens), the
// template, then timing. The board is sent the running time of the racer who
// starts, on the port the operator picked, on both menus.
TEST(OtherBoardProgram, AnUnlistedBoardSetUpOnARaceWithoutBoardsIsDrivenOnItsPort) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    for (const int board : {1, 2}) {
        SCOPED_TRACE(board);
        TimingProgram t("test_app_ui");
        std::filesystem::create_directories(t.dir.path() / "board");
        t.board = std::make_unique<VirtualSerialPair>((t.dir.path() / "board").string());
        ASSERT_TRUE(t.board->available());
        t.settings.saveSetting(SerialPortMap::Section, "COM3", t.board->programEnd());
        ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5}));
        ASSERT_FALSE(boardInUse(t.app().boards.DspBoard));
        ASSERT_FALSE(boardInUse(t.app().boards.MtxBoard));

        t.clickPanel(1, 2);
        ASSERT_TRUE(waitUntil([&] { return t.program->timerWindows.devicePanel() != nullptr; }));
        t.program->timerWindows.devicePanel()->cmdFunc(board == 1 ? 2 : 3)->click();
        frmDisplays* menu = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (menu = qobject_cast<frmDisplays*>(t.window().panel())) != nullptr; }));

        std::string portLine;
        t.op.then("", [&](QWidget* w) {
            auto* form = qobject_cast<frmComSettings*>(w);
            if (!form) return;
            const int com3 = form->list(0)->findText(QStringLiteral("COM3"), Qt::MatchStartsWith);
            ASSERT_GE(com3, 0);
            portLine = form->list(0)->itemText(com3).toStdString();
            // COM3, 9600, N, 8, 1.
            const int picks[] = {com3, 6, 2, 1, 0};
            for (int k = 0; k < 5; ++k) {
                focusOn(form->list(k), Qt::TabFocusReason);
                form->list(k)->setCurrentIndex(picks[k]);
            }
            focusOn(form->cmdOkay(), Qt::TabFocusReason);
            form->cmdOkay()->click();
        });
        std::string settingsShown;
        t.op.then("", [&](QWidget* w) {
            auto* form = qobject_cast<frmDisplayOther*>(w);
            if (!form) return;
            if (auto* com = form->findChild<QLabel*>("lblCom")) settingsShown = com->text().toStdString();
            form->cmdNext()->click();
            form->DspLen()->setText("12");
            form->Template()->setText("BBB M:SS.DD");
            form->cmdOkay()->click();
        });
        menu->cmdFunc(26)->click();
        ASSERT_TRUE(waitUntil([&] { return t.op.done(); })) << t.op.report();
        EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
        EXPECT_NE(portLine.find(t.board->programEnd()), std::string::npos) << portLine;
        // The template form names the board's port by the device picked, as
        // the port list showed it, not by the name the race file keeps.
        EXPECT_EQ(settingsShown, t.board->programEnd() + ": 9600,N,8,1");

        const BoardCfg stored = storedBoard(t.racePath, board);
        EXPECT_EQ(stored.Model, "OTHER");
        EXPECT_EQ(TrimStr(stored.Link), "RS232");
        EXPECT_EQ(TrimStr(stored.ComPort), "COM3");

        // Back through the device choice to the main menu, and timing.
        menu->cmdFunc(29)->click();
        ASSERT_TRUE(waitUntil([&] { return t.program->timerWindows.devicePanel() != nullptr; }));
        t.program->timerWindows.devicePanel()->cmdFunc(4)->click();
        ASSERT_TRUE(waitUntil([&] { return t.app().state.MenuActive; }));
        ASSERT_NO_FATAL_FAILURE(startsARacerAndShowsHisRunningTime(t));
    }
}

// A race saved before the unlisted board's set-up stored its link: the board
// is OTHER on a serial port, its link field empty. Opened from the race
// choice, the operator is told the board is driven on its port, named by the
// device he gave for it (not the name the race file keeps), and the racer's
// running time reaches that port's cable, on either board. With no port
// stored he is told the board is sent nothing.
TEST(OtherBoardProgram, AnOldRaceWhoseUnlistedBoardHasNoLinkDrivesItOnItsPortOrSaysWhyNot) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    struct Case {
        int board;
        bool port;
    };
    for (const Case c : {Case{1, true}, Case{2, true}, Case{2, false}}) {
        SCOPED_TRACE(std::to_string(c.board) + (c.port ? " on COM3" : " on no port"));
        TimingProgram t("test_app_ui");
        std::filesystem::create_directories(t.dir.path() / "board");
        t.board = std::make_unique<VirtualSerialPair>((t.dir.path() / "board").string());
        ASSERT_TRUE(t.board->available());
        t.settings.saveSetting(SerialPortMap::Section, "COM3", t.board->programEnd());
        const std::string told = c.port ? "was stored without its link" : "no serial port stored";
        ASSERT_EQ(t.app().Main(), StartupResult::Running);
        t.window().resize(1280, 760);
        t.racePath = writeRace(t.dir, {.racers = 5});
        {
            // The board as the race file of an earlier set-up holds it.
            RaceSettings s;
            s.RaceFilePath = t.racePath;
            ASSERT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
            BoardCfg& b = c.board == 1 ? s.DspBoard : s.MtxBoard;
            b.Model = "OTHER";
            b.Link = "     ";
            b.ComPort = c.port ? "COM3 " : "     ";
            b.Baud = "9600";
            b.Parity = "N";
            b.DataBits = "8";
            b.StopBits = "1";
            b.Settings = c.port ? "COM3: 9600,N,8,1" : "";
            b.Width = 12;
            b.Template = "BBB M:SS.DD";
            ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
        }
        // F1, Open Race, the race file, and the box that tells of the board.
        ChoicePanelForm* races = t.raceChoicePanel();
        ASSERT_NE(races, nullptr);
        t.op.file(t.racePath);
        // The box tells of the race being opened, under that race's name.
        std::string titleDuringNotice;
        t.op.then(told, [&](QWidget* w) {
            titleDuringNotice = t.window().windowTitle().toStdString();
            ScriptedOperator::acknowledging()(w);
        });
        races->press(2);
        ASSERT_TRUE(waitUntil([&] { return t.op.done(); })) << t.op.report();
        EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
        EXPECT_EQ(titleDuringNotice, t.app().mainCaption(t.racePath));
        bool namesTheBoard = false;
        for (const std::string& seen : t.op.seen)
            if (seen.find(told) != std::string::npos)
                namesTheBoard =
                    seen.find(c.board == 1 ? "1st display board" : "2nd display board") != std::string::npos &&
                    (!c.port || seen.find("port " + t.board->programEnd()) != std::string::npos);
        EXPECT_TRUE(namesTheBoard) << t.op.report();

        const BoardCfg stored = storedBoard(t.racePath, c.board);
        EXPECT_EQ(TrimStr(stored.Link), c.port ? "RS232" : "") << "the open keeps the board's link with the race";
        if (!c.port) continue;

        ASSERT_NO_FATAL_FAILURE(startsARacerAndShowsHisRunningTime(t));
    }
}

}  // namespace
}  // namespace vexal::test
