// The live standings as the program starts timing, offscreen: a race of two
// categories whose names come through the program's racer import, timed on
// its Timy over a virtual serial pair, with a listener on 127.0.0.1 playing
// the live-timing manager.

#include <gtest/gtest.h>

#include <QPointer>
#include <filesystem>

#include "boards/board_models.h"
#include "common/text_routines.h"
#include "exchange/import_fixture.h"
#include "exchange/racer_import.h"
#include "live/two_category_race.h"
#include "live/ui/live_manager.h"
#include "platform/qt_ui_entry_field.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"
#include "shell/ui/frm_bib_query.h"
#include "support/timer_simulator.h"
#include "support_qt/timing_program.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

// The last STANDINGS frame of a codex, its time of day cut out.
std::string standingsOf(const LiveManager& m, const std::string& codex) {
    std::string last;
    for (const std::string& f : m.frames("STANDINGS"))
        if (f.find("{2}" + codex + "{") != std::string::npos) last = f;
    return withoutTime(last);
}

struct LiveProgram : TimingProgram {
    LiveProgram() : TimingProgram("test_app_ui") {}

    LiveLink& live() { return program->timing.core.live(); }

    // Category 1: bibs 1-3 (XY7101); category 2: bibs 4-6 (XY7102).
    void openTwoCategoryRace(int port) {
        openRace({.racers = 6}, makeTwoLiveCategories);
        live().LivePort = port;
    }
    // The race opened again from the race choice panel.
    void reopen() { ASSERT_NO_FATAL_FAILURE(openRaceFile(racePath)); }
    // The category's names through the program's racer import; the offer to
    // send them to the manager is closed unanswered.
    void loadNames(int category, const std::string& csvText) {
        const std::string file = dir.file("cat" + std::to_string(category) + ".csv");
        TempDir::writeFile(file, csvText);
        op.file(file);
        op.okay("Racers Names were Loaded");
        op.then("Load the names of these racers into the Live Timing manager now?", [](QWidget* w) {
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        });
        std::string folder = dir.path().string();
        int format = importformat::Comma;
        NoLoadWizard noWizard;
        program->racerImport.LoadRacers(folder, category, format, {"2", "1"}, noWizard);
        ASSERT_TRUE(waitUntil([&] { return op.done(); })) << op.report();
        ASSERT_EQ(program->racerImport.loadedCount(), 3) << op.report();
    }
    // F1 on the timing screen, the bib typed into the query, and Yes to the
    // change of category.
    void inGate(int bib) {
        op.then("INSERT IN GATE", [bib](QWidget* w) {
            auto* query = qobject_cast<frmBibQuery*>(w);
            if (!query) return;
            for (char digit : std::to_string(bib))
                pressKey(query->txtQuery, Qt::Key_0 + (digit - '0'), Qt::NoModifier, QString(QChar(digit)));
            pressKey(query->txtQuery, Qt::Key_Return);
        });
        op.button("YOU ARE CHANGING CATEGORIES CORRECT", 1);
        pressKey(screen(), Qt::Key_F1);
        CourseTables& blue = program->timing.ranking().tables(Course::Blue);
        ASSERT_TRUE(waitUntil([&] { return TrimStr(blue.InGateText.substr(0, 4)) == std::to_string(bib); }))
            << op.report();
    }
    bool finished(int bib) {
        auto r = ReadRacerRec(app().race, bib);
        return r.ok() && r->F1Tod > 0;
    }
    // F10 and the run left without a results file.
    void leaveTiming() {
        op.button("Dump Out results to File", NoButton);
        op.button("Exit Run", YesButton);
        pressKey(screen(), Qt::Key_F10);
        ASSERT_TRUE(waitUntil([&] { return !app().neighbours.TimingActive && app().state.MenuActive; })) << op.report();
    }

    TimerSimulator timy{"Timy"};
};

// Day one times racers 1 and 2 of category 1, then racer 4 of category 2.
// Next morning the race is opened again and timing starts on category 2
// before the manager PC is up: the operator hears so once. He puts racer 3
// of category 1 in the gate, the manager comes up and the program's polls
// reach it; racer 3's finish sends category 1's standings with racers 1
// and 2 from the file in them.
TEST(LiveStandingsProgram, EveryCategoryIsPostedWhenTimingStartsWithTheManagerAway) {
    if (!VirtualSerialPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
    LiveProgram t;
    LiveManager manager;
    const quint16 port = static_cast<quint16>(manager.port());
    ASSERT_NO_FATAL_FAILURE(t.openTwoCategoryRace(port));
    ASSERT_NO_FATAL_FAILURE(t.loadNames(1, "1,Anna Berg\r\n2,Lea Moser\r\n3,Eva Huber\r\n"));
    ASSERT_NO_FATAL_FAILURE(t.loadNames(2, "4,Mia Gruber\r\n5,Ida Wolf\r\n6,Zoe Kern\r\n"));

    ASSERT_NO_FATAL_FAILURE(t.startTiming());
    ASSERT_TRUE(t.live().LiveLinkOpen);
    ASSERT_NO_FATAL_FAILURE(t.takePulses());
    ASSERT_NO_FATAL_FAILURE(t.armFinish());
    ASSERT_TRUE(t.pair->write(t.timy.pulse("C0", tod(10, 5, 0)) + t.timy.pulse("C0", tod(10, 5, 30)) +
                              t.timy.pulse("C1", tod(10, 6, 23, 45)) + t.timy.pulse("C1", tod(10, 6, 54, 1))));
    ASSERT_TRUE(waitUntil([&] { return t.finished(2); })) << t.op.report() << t.log();
    ASSERT_NO_FATAL_FAILURE(t.inGate(4));
    ASSERT_TRUE(t.pair->write(t.timy.pulse("C0", tod(10, 8, 0)) + t.timy.pulse("C1", tod(10, 9, 21))));
    ASSERT_TRUE(waitUntil([&] { return t.finished(4); })) << t.op.report() << t.log();
    ASSERT_TRUE(waitUntil([&] { return !standingsOf(manager, "XY7102").empty(); })) << manager.bytes;
    ASSERT_NO_FATAL_FAILURE(t.leaveTiming());

    // Next morning: the manager PC is not up yet.
    manager.stop();
    ASSERT_NO_FATAL_FAILURE(t.reopen());
    ASSERT_NO_FATAL_FAILURE(t.synchronise());
    t.op.button("Continue Run", 2);
    t.op.okay("TCPIP - Communications Error with");
    t.op.button("Activity to Log File Output", 1);
    t.clickPanel(1, 9);
    ASSERT_TRUE(waitUntil([&] { return t.program->timeMenu() != nullptr && t.app().neighbours.TimingActive; }))
        << t.op.report();
    ASSERT_TRUE(waitUntil([&] { return t.session().timerLinkOpen() && t.op.done(); })) << t.op.report();
    EXPECT_FALSE(t.live().LiveLinkOpen);
    EXPECT_EQ(t.app().race.CurCat[0], 2);
    ASSERT_NO_FATAL_FAILURE(t.takePulses());
    ASSERT_NO_FATAL_FAILURE(t.armFinish());

    ASSERT_NO_FATAL_FAILURE(t.inGate(3));
    ASSERT_TRUE(t.pair->write(t.timy.pulse("C0", tod(10, 30, 0))));
    CourseTables& blue = t.program->timing.ranking().tables(Course::Blue);
    ASSERT_TRUE(waitUntil([&] { return blue.NumOnCourse() == 1; })) << t.op.report() << t.log();
    LiveManager back(port);
    ASSERT_EQ(back.port(), port);
    ASSERT_TRUE(waitUntil([&] { return t.live().LiveLinkOpen; }));
    ASSERT_TRUE(t.pair->write(t.timy.pulse("C1", tod(10, 31, 22))));
    // The standings that waited for the manager go out as it is reached;
    // racer 3's finish sends them again, with him.
    ASSERT_TRUE(waitUntil([&] { return standingsOf(back, "XY7101").find("{12}") != std::string::npos; })) << back.bytes;
    EXPECT_EQ(standingsOf(back, "XY7101"),
              "{0}STANDINGS{1}T{2}XY7101{10}1,3,00:01:22.000,,00:01:22.000,,{11}2,1,00:01:23.450,,00:01:23.450,+1.450,"
              "{12}3,2,00:01:24.010,,00:01:24.010,+2.010,{EOP}");
    EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
}

// One category (XY7101) of racers 1, 2, 3, 4 and 7, starting in that order.
// Racers 1 and 2 finish with the manager PC up; it goes away, and 3 (the
// fastest of all), 4 and 7 finish while it is down. Once the program's
// polls reach it again, the whole current standings go out at once, before
// any later finisher: 3 leads and nobody is left out.
TEST(LiveStandingsProgram, RacersWhoFinishWhileTheManagerIsAwayAreInTheStandingsWhenItIsBack) {
    if (!VirtualSerialPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
    LiveProgram t;
    auto manager = std::make_unique<LiveManager>();
    const quint16 port = static_cast<quint16>(manager->port());
    ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5, .bibs = {1, 2, 3, 4, 7}}, [](RaceSettings& s) {
        s.cat(1).CatCodex = "XY7101";
        s.LiveLinkOn = true;
        s.LivePcAddress = "127.0.0.1";
    }));
    t.live().LivePort = port;
    ASSERT_NO_FATAL_FAILURE(t.startTiming());
    ASSERT_TRUE(t.live().LiveLinkOpen);
    ASSERT_NO_FATAL_FAILURE(t.takePulses());
    ASSERT_NO_FATAL_FAILURE(t.armFinish());
    ASSERT_TRUE(t.pair->write(t.timy.pulse("C0", tod(10, 5, 0)) + t.timy.pulse("C0", tod(10, 5, 30)) +
                              t.timy.pulse("C0", tod(10, 6, 0)) + t.timy.pulse("C0", tod(10, 6, 30)) +
                              t.timy.pulse("C0", tod(10, 7, 0))));
    CourseTables& blue = t.program->timing.ranking().tables(Course::Blue);
    ASSERT_TRUE(waitUntil([&] { return blue.NumOnCourse() == 5; })) << t.op.report() << t.log();
    ASSERT_TRUE(t.pair->write(t.timy.pulse("C1", tod(10, 6, 23, 45)) + t.timy.pulse("C1", tod(10, 6, 54, 1))));
    ASSERT_TRUE(waitUntil([&] { return standingsOf(*manager, "XY7101").find("{11}2,2,") != std::string::npos; }))
        << manager->bytes;

    // The manager PC goes away (the next HEARTBEAT finds it gone); 3, 4 and
    // 7 finish.
    manager.reset();
    ASSERT_TRUE(waitUntil([&] { return !t.live().LiveLinkOpen; }));
    ASSERT_TRUE(t.pair->write(t.timy.pulse("C1", tod(10, 7, 20)) + t.timy.pulse("C1", tod(10, 7, 55)) +
                              t.timy.pulse("C1", tod(10, 8, 22))));
    ASSERT_TRUE(waitUntil([&] { return t.finished(3) && t.finished(4) && t.finished(7); })) << t.op.report() << t.log();

    LiveManager back(port);
    ASSERT_EQ(back.port(), port);
    ASSERT_TRUE(waitUntil([&] { return !standingsOf(back, "XY7101").empty(); })) << back.bytes;
    EXPECT_EQ(standingsOf(back, "XY7101"),
              "{0}STANDINGS{1}T{2}XY7101{10}1,3,00:01:20.000,,00:01:20.000,,"
              "{11}2,7,00:01:22.000,,00:01:22.000,+2.000,{12}3,1,00:01:23.450,,00:01:23.450,+3.450,"
              "{13}4,2,00:01:24.010,,00:01:24.010,+4.010,{14}5,4,00:01:25.000,,00:01:25.000,+5.000,{EOP}");
    // Sent once, not once per racer who waited.
    EXPECT_EQ(back.frames("STANDINGS").size(), 1u) << back.bytes;
    EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
}

// Timing starts with the manager PC away and a display board on: the
// send-error flash stands at the window's foot, clear of every row of the
// timing screen (the switch that says whether the boards are on, the top
// three, the category lines), and its X takes it away.
TEST(LiveStandingsProgram, TheLostManagersFlashLeavesTheBoardSwitchInSight) {
    if (!VirtualSerialPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
    LiveProgram t;
    quint16 port = 0;
    {
        LiveManager away;
        port = static_cast<quint16>(away.port());
    }
    std::filesystem::create_directories(t.dir.path() / "board");
    t.board = std::make_unique<VirtualSerialPair>((t.dir.path() / "board").string());
    ASSERT_TRUE(t.board->available());
    t.settings.saveSetting(SerialPortMap::Section, "COM3", t.board->programEnd());
    ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5}, [](RaceSettings& s) {
        s.cat(1).CatCodex = "XY7101";
        s.LiveLinkOn = true;
        s.LivePcAddress = "127.0.0.1";
        s.DspBoard = listedBoard("ALGE ");
        s.DspBoard.Parity = "N";
        s.DspBoard.DataBits = "8";
        s.DspBoard.StopBits = "1";
    }));
    t.live().LivePort = port;
    ASSERT_NO_FATAL_FAILURE(t.synchronise());
    t.op.button("Continue Run", 2);
    t.op.okay("TCPIP - Communications Error with");
    t.op.button("Activity to Log File Output", 1);
    t.clickPanel(1, 9);
    ASSERT_TRUE(waitUntil([&] { return t.program->timeMenu() != nullptr && t.app().neighbours.TimingActive; }))
        << t.op.report();
    ASSERT_TRUE(waitUntil([&] { return t.session().timerLinkOpen() && t.op.done(); })) << t.op.report();
    EXPECT_FALSE(t.live().LiveLinkOpen);
    ASSERT_TRUE(t.session().grid.DisplayButton.visible);
    frmFlashMsg* flash = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frmFlashMsg*>(w); f && f->isVisible()) flash = f;
        return flash != nullptr;
    }));
    TimingScreenWidget* screen = t.screen();
    ASSERT_NE(screen, nullptr);
    const QRect header = screen->placeRect(TimingGrid::DisplayButtonPlace);
    const QRect onScreen(screen->mapToGlobal(header.topLeft()), header.size());
    EXPECT_FALSE(flash->frameGeometry().intersects(onScreen))
        << "flash " << flash->frameGeometry().y() << "+" << flash->frameGeometry().height() << ", switch "
        << onScreen.y() << "+" << onScreen.height();
    // Over the keys' legend and the screen's last row, which no layout uses.
    const QRect lastRow = screen->placeRect({28, 1, 114});
    const int usedRowsEnd = screen->mapToGlobal(lastRow.topLeft()).y();
    EXPECT_GE(flash->frameGeometry().top(), usedRowsEnd)
        << "flash " << flash->frameGeometry().y() << "+" << flash->frameGeometry().height() << ", row 28 at "
        << usedRowsEnd;
    EXPECT_EQ(flash->frameGeometry().bottom(), t.window().frameGeometry().bottom());
    QPointer<frmFlashMsg> kept(flash);
    flash->exitButton()->click();
    test::waitUntil([&] { return (kept.isNull() || !kept->isVisible()) && t.op.unexpected.empty(); });
    EXPECT_TRUE(kept.isNull() || !kept->isVisible());
    EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
}

}  // namespace
}  // namespace vexal::test
