// The rig times a race with the real finish side: finish rows on the screen
// grid, finish lines no racer took on the course's stack, the F6 command
// giving a stacked line to a racer, and each finisher's line to the board.

#include <gtest/gtest.h>

#include "boards/board_models.h"
#include "common/text_routines.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::tod;

struct WiredRace : test::TimingRace {
    WiredRace() {
        start();
        openCourses();
    }
    const PanelRows& blue() const { return session.rows.panel[0]; }
    std::string textAt(int slot) const {
        const ScreenLabel* l = session.grid.label(Zone::Blue, slot);
        EXPECT_NE(l, nullptr) << "slot " << slot;
        return l ? TrimStr(l->text) : std::string{};
    }
    std::string finishRunText(int row) const { return textAt(blue().FinishRows[static_cast<std::size_t>(row)][4]); }
    std::string finishRacerText(int row) const { return textAt(blue().FinishRows[static_cast<std::size_t>(row)][1]); }
};

TEST(RigWiring, AFinishShowsInTheFinishRowsAndAStrayFinishGoesOnTheStack) {
    WiredRace race;
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    race.pulse("C1", tod(10, 2, 5, 50));
    race.tick();
    EXPECT_EQ(race.finishRunText(1), "1:05.50");
    EXPECT_NE(race.finishRacerText(1).find("Racer 1"), std::string::npos) << race.finishRacerText(1);

    race.pulse("C1", tod(10, 2, 40, 25));
    race.tick();
    // The newest finisher on row 1, the one before him below.
    EXPECT_EQ(race.finishRunText(1), "1:10.25");
    EXPECT_EQ(race.finishRunText(2), "1:05.50");

    // Nobody is on course: the next finish line is stacked and shown.
    race.pulse("C1", tod(10, 3, 0, 10));
    race.tick();
    ASSERT_EQ(race.rig.stacks().count(Course::Blue), 1);
    EXPECT_NE(race.rig.stacks().lines(Course::Blue)[0].find("10:03:00.10"), std::string::npos)
        << race.rig.stacks().lines(Course::Blue)[0];
    EXPECT_EQ(race.textAt(race.blue().PulseTitle), "UNASSIGNED FINISH PULSES < 1 >");
}

TEST(RigWiring, F6GivesTheStackedLineToTheRacerTypedAndEmptiesTheStack) {
    WiredRace race;
    race.pulse("C0", tod(10, 1, 0));
    // The finish is disarmed: the racer's finish line is stacked.
    race.command("A");
    race.pulse("C1", tod(10, 2, 12, 34));
    race.tick();
    ASSERT_EQ(race.rig.stacks().count(Course::Blue), 1);
    EXPECT_EQ(race.onCourse(), std::vector<int>{1});
    race.command("A");

    // The operator picks the stacked line and types bib 1.
    race.ui.listAnswers = {race.rig.stacks().lines(Course::Blue)[0]};
    race.rig.bibAnswers = {1};
    race.command("F6");
    race.tick();
    EXPECT_EQ(race.rig.stacks().count(Course::Blue), 0);
    EXPECT_TRUE(race.onCourse().empty());
    EXPECT_EQ(TrimStr(race.racer(1).E1Sec), "00072.34");
    EXPECT_EQ(race.finishRunText(1), "1:12.34");
    EXPECT_EQ(race.textAt(race.blue().PulseTitle), "UNASSIGNED FINISH PULSES");
}

TEST(RigWiring, F6WithNothingStackedOrNothingPickedChangesNothing) {
    WiredRace race;
    race.pulse("C0", tod(10, 1, 0));
    race.command("F6");
    EXPECT_EQ(race.onCourse(), std::vector<int>{1});
    EXPECT_TRUE(race.ui.listAnswers.empty());
    // Nothing chosen but a racer on course named: said, nothing given.
    race.run.ChosenPulse.clear();
    race.command("F6", "1");
    EXPECT_EQ(race.ui.lastBoxText(), "There is no stacked finish pulse to give to racer 1.");
    EXPECT_EQ(race.onCourse(), std::vector<int>{1});

    race.command("A");
    race.pulse("C1", tod(10, 2, 12, 34));
    race.command("A");
    // The pick list is cancelled: the line stays, the racer stays on course.
    race.ui.listAnswers = {std::nullopt};
    race.rig.bibAnswers = {1};
    race.ui.shown.clear();
    race.command("F6");
    EXPECT_EQ(race.rig.stacks().count(Course::Blue), 1);
    EXPECT_EQ(race.onCourse(), std::vector<int>{1});
    EXPECT_EQ(race.rig.bibAnswers.size(), 1u) << "no bib is asked for without a line";
    EXPECT_TRUE(race.ui.ofKind("button").empty()) << "nothing to say: the operator cancelled";
}

TEST(RigWiring, AStackedLineDroppedOnARacerIsHisWithoutThePickList) {
    WiredRace race;
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    race.command("A");
    race.pulse("C1", tod(10, 2, 20));
    race.command("A");
    ASSERT_EQ(race.rig.stacks().count(Course::Blue), 1);

    // Dropped on racer 2 (not the one the finish expects next).
    race.run.ChosenPulse = race.rig.stacks().lines(Course::Blue)[0];
    race.command("F6", "2");
    race.tick();
    EXPECT_EQ(race.rig.stacks().count(Course::Blue), 0);
    EXPECT_EQ(race.onCourse(), std::vector<int>{1});
    EXPECT_EQ(TrimStr(race.racer(2).E1Sec), "00050.00");
    EXPECT_EQ(race.finishRunText(1), "0:50.00");
    EXPECT_TRUE(race.rig.loop().CommandBib.empty());
    EXPECT_TRUE(race.ui.ofKind("list").empty());
}

// What the session says of each course's running racer, in place of the
// finish side.
class RunningRecorder : public FinishSide {
public:
    std::vector<std::string> running;
    void refreshFinishSide() override {}
    void runningTimeToBoard(const std::string&, const std::string&, int) override {}
    void runningRacer(Course c, const std::string& bib, const std::string& time) override {
        running.push_back((c == Course::Blue ? "B " : "R ") + TrimStr(bib.substr(0, 4)) + " " + TrimStr(time));
    }
};

// Each course's running racer is the one furthest down its course: the
// earliest starter still on it, also when more racers are on a course than
// its panel has rows (the last row shows the furthest racer).
TEST(RigWiring, ATwoCourseRaceNamesEachCoursesRunningRacer) {
    struct Case {
        const char* what;
        int blueStarts;  // 10 s apart from 10:01:00
        std::vector<std::string> running;
    };
    const Case cases[] = {
        {"one racer on each course", 1, {"B 1 12.", "R 11 11."}},
        {"seven racers on the Blue course, five rows", 7, {"B 1 1:12.", "R 11 11."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TimingRace race({.racers = 10, .raceType = 3, .dualType = 1});
        race.start();
        race.openCourses();
        race.clock.setMsOfDay((10 * 3600 + 60) * 1000);
        const int last = (c.blueStarts - 1) * 10;
        for (int n = 0; n < c.blueStarts; ++n) race.pulse("C0", tod(10, 1, 0) + n * 10 * 100000LL);
        race.pulse("C3", tod(10, 1, last, 50));
        ASSERT_EQ(race.onCourse().size(), static_cast<std::size_t>(c.blueStarts));
        race.clock.setMsOfDay((10 * 3600 + 60 + last + 12) * 1000);
        // The screen refreshed as the session refreshes it, over the race as it
        // stands, naming the running racers to a recording finish side.
        RunningRecorder finish;
        TimingRig& rig = race.rig;
        TimingScreen screen{{.race = rig.race,
                             .texts = rig.texts,
                             .clock = race.clock,
                             .ranking = rig.ranking(),
                             .pulses = rig.pulses(),
                             .loop = rig.loop(),
                             .devices = rig.devices,
                             .finish = finish,
                             .live = rig.live(),
                             .run = rig.run()}};
        // No boards are configured: the layout never touches their switch.
        struct : LayoutBoardSwitch {
            void ShowBoardStatus(const std::string&) override {}
        } boardSwitch;
        screen.build({false, boardSwitch});
        screen.refresh("", false);
        ASSERT_EQ(finish.running.size(), 2u) << ::testing::PrintToString(finish.running);
        // The Blue racer's time on course, the Red racer's 0.5 s less.
        for (std::size_t k = 0; k < 2; ++k)
            EXPECT_EQ(finish.running[k].substr(0, c.running[k].size()), c.running[k]) << finish.running[k];
    }
}

TEST(RigWiring, EachFinisherGoesToTheDisplayBoardOnce) {
    WiredRace race;
    test::useAlgeDisplayBoard(race.rig.race.DspBoard, race.rig.boards);

    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    race.pulse("C1", tod(10, 2, 5, 50));
    race.pulse("C1", tod(10, 2, 40, 25));
    for (int i = 0; i < 50; ++i) race.tick();

    const std::string& sent = race.rig.displayLink.written;
    auto count = [&](const std::string& what) {
        int n = 0;
        for (std::size_t at = sent.find(what); at != std::string::npos; at = sent.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("001" + std::string(9, ' ') + "1:05.50"), 1) << sent;
    EXPECT_EQ(count("002" + std::string(9, ' ') + "1:10.25"), 1) << sent;
}

// A parallel race through the whole tick: each course's two newest finishers
// show on its own finish rows, and each course's finisher goes to the
// display board once.
TEST(RigWiring, InAParallelRaceEachCoursesFinishersShowOnItsRowsAndGoToTheBoard) {
    test::TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
    race.start();
    race.openCourses();
    test::useAlgeDisplayBoard(race.rig.race.DspBoard, race.rig.boards);

    // Two heats: racers 1 and 5, then 2 and 6.
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C3", tod(10, 1, 0));
    race.pulse("C1", tod(10, 1, 50, 10));
    race.pulse("C4", tod(10, 1, 52, 20));
    for (int i = 0; i < 50; ++i) race.tick();
    race.pulse("C0", tod(10, 2, 30));
    race.pulse("C3", tod(10, 2, 30));
    race.pulse("C1", tod(10, 3, 21, 30));
    race.pulse("C4", tod(10, 3, 19, 40));
    for (int i = 0; i < 50; ++i) race.tick();

    const auto racerOnRow = [&](Zone z, int row) {
        const PanelRows& p = race.session.rows.panel[z == Zone::Blue ? 0 : 1];
        const ScreenLabel* l = race.session.grid.label(z, p.FinishRows[static_cast<std::size_t>(row)][1]);
        return l ? static_cast<int>(LeadingNumber(TrimStr(l->text).substr(0, 4))) : -1;
    };
    EXPECT_EQ(racerOnRow(Zone::Blue, 1), 2);
    EXPECT_EQ(racerOnRow(Zone::Blue, 2), 1);
    EXPECT_EQ(racerOnRow(Zone::Red, 1), 6);
    EXPECT_EQ(racerOnRow(Zone::Red, 2), 5);

    const std::string& sent = race.rig.displayLink.written;
    auto count = [&](const std::string& what) {
        int n = 0;
        for (std::size_t at = sent.find(what); at != std::string::npos; at = sent.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("001" + std::string(9, ' ') + "0:50.10"), 1) << sent;
    EXPECT_EQ(count("005" + std::string(9, ' ') + "0:52.20"), 1) << sent;
    EXPECT_EQ(count("002" + std::string(9, ' ') + "0:51.30"), 1) << sent;
    EXPECT_EQ(count("006" + std::string(9, ' ') + "0:49.40"), 1) << sent;
}

// While a racer is on the only course his running time goes to the display
// board, tick by tick; his result replaces it at the finish.
TEST(RigWiring, TheRacerOnCourseRunsOnTheBoardUntilHisResult) {
    WiredRace race;
    test::useAlgeDisplayBoard(race.rig.race.DspBoard, race.rig.boards);

    race.pulse("C0", tod(10, 1, 0));
    for (int i = 0; i < 30; ++i) race.tick();
    // Racer 1 about 3 s on course, shown to the tenth.
    const std::string& sent = race.rig.displayLink.written;
    EXPECT_NE(sent.find("001" + std::string(9, ' ') + "0:01.0"), std::string::npos) << sent;
    EXPECT_NE(sent.find("001" + std::string(9, ' ') + "0:02.0"), std::string::npos) << sent;
    race.pulse("C1", tod(10, 1, 3, 55));
    for (int i = 0; i < 5; ++i) race.tick();
    EXPECT_NE(sent.find("001" + std::string(9, ' ') + "0:03.55"), std::string::npos) << sent;
}

// The board is given a moment before a result: the tick that sends a
// finisher's result waits a tenth of a second more than one that sends a
// running time before the line goes out.
TEST(RigWiring, ABoardResultWaitsATenthOfASecondMoreThanARunningTime) {
    WiredRace race;
    test::useAlgeDisplayBoard(race.rig.race.DspBoard, race.rig.boards);
    const std::string& sent = race.rig.displayLink.written;
    // One tick of the loop as the screen's timer runs it: what it sent and
    // how long it took on the clock.
    auto timedTick = [&] {
        const std::size_t mark = sent.size();
        const std::int64_t before = race.clock.msOfDay();
        race.session.Timer1();
        const std::int64_t took = race.clock.msOfDay() - before;
        race.clock.advanceMs(100);
        return std::pair{sent.substr(mark), took};
    };
    race.pulse("C0", tod(10, 1, 0));
    std::int64_t running = -1;
    for (int i = 0; i < 5; ++i) {
        const auto [line, took] = timedTick();
        if (line.find("001") != std::string::npos) running = took;
    }
    ASSERT_GE(running, 0) << "no running time went out: " << sent;
    race.rig.timerLink.queue(race.timy.pulse("C1", tod(10, 1, 3, 55)), 0);
    race.rig.timerLink.deliverDue();
    bool resultSent = false;
    for (int i = 0; i < 10 && !resultSent; ++i) {
        const auto [line, took] = timedTick();
        if (line.find("001" + std::string(9, ' ') + "0:03.55") == std::string::npos) continue;
        resultSent = true;
        EXPECT_EQ(took - running, 100) << line;
    }
    EXPECT_TRUE(resultSent) << sent;
}

// A DNS or DNF goes to the display board like a result, through the port the
// running times keep open: the status line leaves that port open for the
// next running time.
TEST(RigWiring, AStatusOnTheBoardLeavesTheBoardsPortOpen) {
    struct Case {
        const char* what;
        std::string code, bib, status, boardBib;
    };
    const Case cases[] = {
        {"DNF of the racer on course", "F9", "1", "DNF", "001"},
        {"DNS of the racer in the gate", "F4", "2", "DNS", "002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WiredRace race;
        test::useAlgeDisplayBoard(race.rig.race.DspBoard, race.rig.boards);
        race.pulse("C0", tod(10, 1, 0));
        for (int i = 0; i < 5; ++i) race.tick();
        const std::string& sent = race.rig.displayLink.written;
        ASSERT_NE(sent.find("001"), std::string::npos) << "racer 1 runs on the board: " << sent;
        ASSERT_EQ(race.rig.displayLink.state(), LinkState::Open);
        const std::size_t mark = sent.size();
        race.ui.buttonAnswers = {0, 0};
        race.command(c.code, c.bib);
        ASSERT_EQ(TrimStr(race.racer(std::stoi(c.bib)).Stat1), c.status);
        // The board's line: the racer's bib, his status in the time field.
        const std::string line = sent.substr(mark);
        EXPECT_NE(line.find(c.boardBib), std::string::npos) << line;
        EXPECT_NE(line.find(c.status.substr(1)), std::string::npos) << line;
        EXPECT_EQ(race.rig.displayLink.state(), LinkState::Open);
    }
}

}  // namespace
}  // namespace vexal
