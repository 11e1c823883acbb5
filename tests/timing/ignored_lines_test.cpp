// Lines a course does not take while it ignores its pulses, racers put back
// on course by a continued run while the courses ignore pulses, and the
// questions about a line of an unconfigured channel: nothing the timer sent
// leaves no trace, the operator sees why finishes are not taken, and a
// question asked once for a race neither comes back nor holds the lines that
// wait behind it.

#include <gtest/gtest.h>

#include <algorithm>

#include "common/text_routines.h"
#include "support/grid_text.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::RaceSpec;
using test::TimingRace;
using test::tod;

constexpr const char* IgnoredMark = "... IGNORED - THE COURSE IGNORED ITS PULSES (ALT I)";

int logCount(const std::vector<std::string>& log, const std::string& what) {
    return static_cast<int>(
        std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(what) != std::string::npos; }));
}

std::string gridLine(const TimingGrid& grid, int row) {
    const std::string all = gridText(grid);
    std::size_t from = 0;
    for (int r = 1; r < row; ++r) from = all.find('\n', from) + 1;
    return all.substr(from, all.find('\n', from) - from);
}

// Each line dropped because its course ignores pulses is in the timing log
// with the mark; a line the other course takes is not marked; lines that
// carry no time (a bib entry) are no pulse and are not logged as one.
TEST(IgnoredLines, EveryLineACourseIgnoresIsLoggedAsIgnored) {
    struct Case {
        const char* name;
        int dualType;
        int takingCourse;                                 // 0 none, 1 Blue, 2 Red: the course that takes pulses
        std::vector<std::pair<std::string, bool>> lines;  // channel, logged as ignored
    };
    const std::vector<Case> cases{
        {"one course: starts, finishes and other channels", 0, 0, {{"C0", true}, {"C1", true}, {"C9", true}}},
        {"two courses, both ignoring", 1, 0, {{"C0", true}, {"C1", true}, {"C3", true}, {"C4", true}}},
        {"two courses, Blue taking", 1, 1, {{"C0", false}, {"C1", false}, {"C3", true}, {"C4", true}}},
        {"two courses, Red taking", 1, 2, {{"C0", true}, {"C1", true}, {"C3", false}, {"C4", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimingRace race({.racers = 4, .raceType = c.dualType ? 3 : 1, .dualType = c.dualType});
        race.start();
        if (c.takingCourse > 0) {
            race.rig.loop().ActiveCourse = c.takingCourse;
            race.command("I");
            race.rig.loop().ActiveCourse = c.takingCourse;
            race.command("A");
        }
        race.rig.timerLink.queue("n0012\r", 0);
        race.drain();
        int second = 0;
        for (const auto& [channel, ignored] : c.lines) {
            race.pulse(channel, tod(10, 1, ++second));
            const std::string last = race.log().back();
            SCOPED_TRACE(channel);
            EXPECT_EQ(last.find(IgnoredMark) != std::string::npos, ignored) << last;
            if (ignored) {
                EXPECT_NE(last.find(channel + "  10:01:0" + std::to_string(second)), std::string::npos) << last;
            }
        }
        EXPECT_EQ(logCount(race.log(), "n0012"), 0);
        EXPECT_EQ(race.rig.stacks().count(Course::Blue) + race.rig.stacks().count(Course::Red), 0)
            << "an ignored finish is not stacked";
    }
}

// A run continued with two racers on course: the banner says their pulses
// are ignored until Alt+I and covers neither of them; the finish that comes
// meanwhile is logged as ignored, to be given back by hand; Alt+I lets the
// next finish in and the banner says again what it always says.
TEST(IgnoredLines, AContinuedRunWithRacersOnCourseSaysPulsesAreIgnoredUntilAltI) {
    TimingRace race;
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    ASSERT_TRUE(race.rig.saveHeaders().ok());
    race.session.Unload();
    race.ui.buttonAnswers = {1};  // "Are ALL of them on course?" Yes
    race.start();                 // the run goes on: both are put back on course
    ASSERT_EQ(race.onCourse(), (std::vector<int>{2, 1}));
    const TimingGrid& grid = race.session.grid;
    EXPECT_TRUE(grid.IgnoreBanner[0].visible);
    EXPECT_EQ(grid.IgnoreBanner[0].text,
              "RACERS ARE BACK ON COURSE - ALL PULSES ARE IGNORED UNTIL ALT  'I' - NO FINISH IS TAKEN BEFORE");
    race.tick();
    // Both racers on course are shown, the newest starter on the LAST ON row.
    const std::string screen = gridText(grid);
    EXPECT_NE(screen.find("RACERS ARE BACK ON COURSE"), std::string::npos) << screen;
    const auto lastOn = screen.find("LAST ON     2 Racer 2");
    EXPECT_NE(lastOn, std::string::npos) << screen;
    EXPECT_NE(screen.find("2nd LST     1 Racer 1"), std::string::npos) << screen;
    const int bannerRow = grid.bannerPlace(0, false).row;
    EXPECT_EQ(gridLine(grid, bannerRow).find("LAST ON"), std::string::npos);

    race.pulse("C1", tod(10, 2, 0));
    EXPECT_EQ(race.onCourse(), (std::vector<int>{2, 1}));
    const auto log = race.log();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) {
                                return l.find("C1  10:02:00.0000") != std::string::npos &&
                                       l.find(IgnoredMark) != std::string::npos;
                            }),
              1);

    race.command("I");
    race.command("A");
    EXPECT_FALSE(grid.IgnoreBanner[0].visible);
    race.pulse("C1", tod(10, 2, 10));
    EXPECT_EQ(race.onCourse(), std::vector<int>{2});
    EXPECT_EQ(TrimStr(race.racer(1).E1Sec), "00070.00");
    race.command("I");
    EXPECT_EQ(grid.IgnoreBanner[0].text,
              "ALL PULSES FROM ALL DEVICES ARE BEING IGNORED -- ALT  'I' TO TOGGLE ON / OFF");
}

// The same on a parallel race: the banner of the course whose racer went
// back on course names it; the other course's banner is its usual one.
TEST(IgnoredLines, AContinuedParallelRunNamesTheCourseWithRacersOnIt) {
    TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
    race.start();
    race.openCourses();
    race.pulse("C3", tod(10, 1, 0));
    ASSERT_TRUE(race.rig.saveHeaders().ok());
    race.session.Unload();
    race.ui.buttonAnswers = {1};
    race.start();
    ASSERT_EQ(race.onCourse(Course::Red), std::vector<int>{5});
    const TimingGrid& grid = race.session.grid;
    EXPECT_EQ(grid.IgnoreBanner[1].text, "Red course: Racers on Course - Pulses Ignored - ALT I");
    EXPECT_EQ(grid.IgnoreBanner[0].text, "Blue Course Ignore Pulses --- ALT I");
    EXPECT_LE(grid.IgnoreBanner[1].text.size(), 56u) << "it fits its course's panel";
}

// The answer to the questions about a line of an unconfigured channel is the
// race's: timing the race again, even after the program was started again
// (opening the race forgets what the program held), asks nothing and does
// what was answered.
TEST(StrayLines, TheAnswerIsKeptWithTheRaceAcrossAProgramRestart) {
    struct Case {
        const char* name;
        std::deque<int> answers;  // "Turn OFF These Warnings", "Print Warnings to Printer Only" (0 Yes, 1 No)
        int mode;
    };
    const std::vector<Case> cases{
        {"warnings off", {0, 1}, 1},
        {"warnings to the log only", {1, 0}, 2},
        {"both answered No", {1, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimingRace race;
        race.start();
        race.openCourses();
        race.ui.buttonAnswers = c.answers;
        race.pulse("RT", tod(0, 0, 59, 76));
        ASSERT_EQ(race.session.strayLineAnswer(), c.mode);
        race.session.Unload();
        // The program started again: the race opened afresh.
        ASSERT_TRUE(race.rig.openRace(race.rig.race.RaceFilePath).ok());
        race.session.forgetStrayAnswer();
        race.start();
        race.openCourses();
        EXPECT_EQ(race.session.strayLineAnswer(), c.mode);
        const std::size_t asked = race.ui.ofKind("button").size();
        const std::size_t logged = race.log().size();
        race.ui.buttonAnswers = {1, 1};
        race.pulse("RT", tod(0, 1, 2, 11));
        EXPECT_EQ(race.ui.ofKind("button").size(), asked + (c.mode == 0 ? 2 : 0));
        EXPECT_EQ(race.log().size(), logged + (c.mode == 1 ? 0 : 1));
        if (c.mode == 2) {
            EXPECT_NE(race.log().back().find("... UNCONFIGURED - CHANNEL"), std::string::npos);
        }
    }
}

// The lines that arrived while the questions were open wait in the link and
// are taken one a tick once they are answered, in the order sent: each
// finisher shows in the finish rows before the next is taken.
TEST(StrayLines, LinesWaitingWhenTheQuestionsCloseAreTakenOneATick) {
    TimingRace race;
    race.start();
    race.openCourses();
    auto finishRow = [&](int r) {
        const ScreenLabel* l =
            race.session.grid.label(Zone::Blue, race.session.rows.panel[0].FinishRows[static_cast<std::size_t>(r)][1]);
        return l ? TrimStr(l->text.substr(0, 4)) : std::string("none");
    };
    race.ui.buttonAnswers = {0, 1};
    race.arrive("RT", tod(0, 0, 59, 76));
    race.arrive("C0", tod(10, 1, 0));
    race.arrive("C0", tod(10, 1, 30));
    race.arrive("C1", tod(10, 2, 0));
    race.arrive("C1", tod(10, 2, 5));
    race.tick();
    EXPECT_EQ(race.ui.ofKind("button").size(), 2u);
    EXPECT_EQ(race.session.counters().linesRead, 1u) << "only the line that asked";
    race.tick();
    EXPECT_EQ(race.onCourse(), std::vector<int>{1});
    race.tick();
    EXPECT_EQ(race.onCourse(), (std::vector<int>{2, 1}));
    race.tick();
    EXPECT_EQ(race.onCourse(), std::vector<int>{2});
    EXPECT_EQ(TrimStr(race.racer(1).E1Sec), "00060.00");
    // The next pass shows the first finisher before it takes the second.
    race.tick();
    EXPECT_TRUE(race.onCourse().empty());
    EXPECT_EQ(finishRow(1), "1");
    race.tick();
    EXPECT_EQ(finishRow(1), "2");
    EXPECT_EQ(finishRow(2), "1");
    EXPECT_EQ(TrimStr(race.racer(2).E1Sec), "00035.00");
    EXPECT_EQ(race.session.counters().linesRead, 5u);
}

// The recorded Timy run arriving all at once, as a backlog: its first "RT"
// line asks the two questions; once the operator has answered, the rest of
// the recording is taken one line a tick, and every racer's run time is the
// timer's own.
TEST(StrayLines, ARecordedRunWaitingBehindTheQuestionsIsTimedWholeOnceTheyAreAnswered) {
    const std::string bytes = test::timyRecording();
    const auto recorded = test::recordingLines(bytes);
    ASSERT_EQ(recorded.size(), 260u) << "fixture missing";
    const test::RecordedRun run = test::recordedRun(recorded);
    TimingRace race(RaceSpec{.maxOnCourse = 300, .bibs = run.starters});
    race.start();
    race.openCourses();
    race.ui.buttonAnswers = {0, 1};  // warnings off; not to the printer
    race.rig.timerLink.queue(bytes, 0);
    race.rig.timerLink.deliverDue();
    // One line a tick, the questions' line included.
    for (int i = 0; i < 260; ++i) race.tick();
    race.drain();
    EXPECT_EQ(race.session.counters().linesRead, 260u);
    EXPECT_EQ(race.ui.ofKind("button").size(), 2u);
    for (int bib : run.starters) {
        const RacerRec r = race.racer(bib);
        EXPECT_EQ(r.E1Sec, STRNUM(run.timerRunTime.at(bib), 5, 2) + " ") << "bib " << bib;
    }
}

}  // namespace
}  // namespace vexal
