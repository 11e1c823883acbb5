// Timing in the program as main() builds it, offscreen: the race opened from
// the race choice panel, its Timy on a virtual serial pair, "Time Race" from
// the step bar, and what the operator sees when a link fails while timing.

#include "support_qt/timing_program.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "boards/board_models.h"
#include "common/text_routines.h"
#include "common/time_routines.h"
#include "live/ui/live_manager.h"
#include "racefiles/racer_file.h"
#include "support/timer_simulator.h"

namespace vexal::test {
namespace {

bool socatMissing() {
    return !VirtualSerialPair::socatInstalled();
}

// The first board on its own serial port fails while a racer runs: the
// boards go off, the operator is told the likely cause, and the screen's
// switch says OFF, so that its click (which switches them back on) means
// what it reads.
TEST(TimingProgram, AFailedBoardShowsItsSwitchOff) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    std::filesystem::create_directories(t.dir.path() / "board");
    auto board = std::make_unique<VirtualSerialPair>((t.dir.path() / "board").string());
    ASSERT_TRUE(board->available());
    t.settings.saveSetting(SerialPortMap::Section, "COM3", board->programEnd());
    ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5}, [](RaceSettings& s) {
        s.DspBoard = listedBoard("ALGE ");
        s.DspBoard.Parity = "N";
        s.DspBoard.DataBits = "8";
        s.DspBoard.StopBits = "1";
    }));
    ASSERT_NO_FATAL_FAILURE(t.startTiming());
    TimingSession& session = t.session();
    EXPECT_EQ(t.app().boards.BoardsOn, 1);
    EXPECT_NE(session.grid.DisplayButton.text.find("= ON"), std::string::npos) << session.grid.DisplayButton.text;

    // ALT I: the course takes pulses; racer 1 starts and runs.
    ASSERT_NO_FATAL_FAILURE(t.takePulses());
    TimerSimulator timy("Timy");
    ASSERT_TRUE(t.pair->write(timy.pulse("C0", tod(10, 5, 0))));
    CourseTables& blue = t.program->timing.ranking.tables(Course::Blue);
    ASSERT_TRUE(waitUntil([&] { return blue.NumOnCourse() == 1; })) << t.op.report() << t.log();
    // The board took the running time.
    EXPECT_FALSE(board->read(5000).empty());

    // The board's cable is pulled.
    t.op.okay("");  // the port's own words
    t.op.okay("Possible cause - USB");
    board.reset();
    ASSERT_TRUE(waitUntil([&] { return t.op.done(); })) << t.op.report();
    EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
    EXPECT_EQ(t.app().boards.BoardsOn, 0);
    EXPECT_NE(session.grid.DisplayButton.text.find("= OFF"), std::string::npos) << session.grid.DisplayButton.text;
    EXPECT_TRUE(session.timerLinkOpen()) << "a board's failure does not end timing";
}

// Timing set-up starts from every default before it reads the race again:
// nothing left in memory from before (here the board's display delay, which
// the race file does not hold) survives into the run.
TEST(TimingProgram, TimingSetUpResetsEveryDefaultBeforeReadingTheRace) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5}));
    t.settings.saveSetting("Settings", "DisplayDelay", "12.5");
    t.app().boards.DspDelay = 99;
    ASSERT_NO_FATAL_FAILURE(t.startTiming());
    EXPECT_DOUBLE_EQ(t.app().boards.DspDelay, 12.5);
    EXPECT_EQ(TrimStr(t.app().race.TimerModel), "Timy") << "the race's own settings are read again";
    EXPECT_EQ(TrimStr(t.app().race.ChannelCodes[kChanStart]), "C0");
}

// A framing error on the timer's line while timing: the operator is asked,
// Okay carries on, and the line that came with it is timed. A parity error
// answered with Cancel ends timing.
TEST(TimingProgram, ASerialLineErrorWhileTimingAsksTheOperator) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5}));
    ASSERT_NO_FATAL_FAILURE(t.startTiming());
    ASSERT_NO_FATAL_FAILURE(t.takePulses());
    const Texts& texts = t.app().texts;
    CourseTables& blue = t.program->timing.ranking.tables(Course::Blue);
    TimerSimulator timy("Timy");

    t.op.button(texts.ResText(1263), 1);  // Okay
    t.timerPort().lineError = LineEvent::Framing;
    ASSERT_TRUE(t.pair->write(timy.pulse("C0", tod(10, 5, 0))));
    ASSERT_TRUE(waitUntil([&] { return t.op.done(); })) << t.op.report();
    ASSERT_TRUE(waitUntil([&] { return blue.NumOnCourse() == 1; })) << t.op.report() << t.log();
    EXPECT_TRUE(t.session().timerLinkOpen());
    EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();

    // Cancel on a parity error ends timing.
    t.op.button(texts.ResText(1266), 0);
    t.op.button("Dump Out results to File", NoButton);
    t.op.okay("Racers still ON COURSE");  // the failed link leaves timing all the same
    t.timerPort().lineError = LineEvent::Parity;
    ASSERT_TRUE(waitUntil([&] { return !t.app().neighbours.TimingActive && t.app().state.MenuActive; }))
        << t.op.report() << "timing " << t.app().neighbours.TimingActive << " menu " << t.app().state.MenuActive
        << " screen " << (t.program->timeMenu() != nullptr) << " link " << t.session().timerLinkOpen();
    EXPECT_TRUE(t.op.done()) << t.op.report();
}

// The racer editor's DNQ bib is the live link's: while the editor holds a
// racer whose run-2 DNQ it is committing, his posted standings entry sorts
// after every finisher and shows his total in the run-1 column.
TEST(TimingProgram, TheEditorsDnqBibRulesThePostedStandings) {
    ProgramRig b("test_app_ui");
    Program& p = b.build();
    LiveManager manager;
    RaceSettings& s = p.app.race;
    s.RaceFilePath = b.dir.file("race.cfg");
    s.LiveLinkOn = true;
    s.LivePcAddress = "127.0.0.1";
    s.NumCats = 1;
    s.CurRun = 2;
    s.Cats.assign(2, CategorySettings{});
    CategorySettings& c = s.cat(1);
    c.CatCodex = "XY7100";
    c.CatBibPad = 100;
    c.CatBibList = "101-102";
    c.CatRacers = 2;
    s.CurCat[0] = 1;
    ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    ASSERT_TRUE(RacerFile::open(racerFilePath(s.RaceFilePath), 1, true).ok());
    struct Row {
        const char *e1, *e2, *total;
    };
    const Row rows[] = {{"00060.00", "00061.00", "00121.00"}, {"00059.00", "00060.00", "00119.00"}};
    for (int i = 0; i < 2; ++i) {
        RacerRec r;
        r.Bib = " " + std::to_string(101 + i);
        r.Start1 = "  " + std::to_string(i + 1);
        r.Start2 = "  " + std::to_string(2 - i);
        r.Cat = "  1";
        r.Name = "Racer " + std::to_string(101 + i);
        r.Name.resize(30, ' ');
        r.E1Sec = rows[i].e1;
        r.E2Sec = rows[i].e2;
        r.Total = rows[i].total;
        ASSERT_TRUE(WriteRacerRec(s, 101 + i, r).ok());
    }
    p.timing.core.live.LivePort = manager.port();

    p.editing.editor.DnqBib = 102;
    p.resultsExport.services().updateStandings(1);
    ASSERT_TRUE(waitUntil([&] { return !manager.frames("STANDINGS").empty(); })) << manager.bytes;
    const std::string standings = manager.frames("STANDINGS").back();
    // Racer 102 (the faster) sorts after 101, with his run-1 time as his total.
    EXPECT_NE(standings.find("{10}1,1,"), std::string::npos) << standings;
    EXPECT_NE(standings.find("{11}2,2,00:00:59.000,00:01:00.000,00:00:59.000,"), std::string::npos) << standings;
}

}  // namespace
}  // namespace vexal::test
