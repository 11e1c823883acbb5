// Parallel races: a bye for the racer in the gate, the winner of a pair, and
// the category that names a code in its bib list.

#include <gtest/gtest.h>

#include "courses/course_operations.h"
#include "courses/ops_hooks.h"
#include "courses/pulse_race.h"
#include "racefiles/pairing_file.h"

namespace vexal {
namespace {

using test::PulseRace;

// A bye as the DNS pass of a parallel race gives it: the lines the timing
// log gets (before any record), then the bye at the time it is due.
std::vector<std::string> giveBye(CourseOps& ops, Course course, int& count) {
    std::vector<std::string> lines = ops.ByeLines(course);
    ops.AwardBye(course, count, ops.ByeTime());
    return lines;
}

TEST(Byes, Run1ByeFinishesTheRacerInTheGateAtOnce) {
    PulseRace race{{"1-12"}};
    for (int b = 1; b <= 12; ++b) race.write({b, b, "Racer " + std::to_string(b)});
    race.beginTiming(1);
    race.clock.setTimeOfDay(10, 0, 5);
    race.s.SyncStamp = 36000;
    race.s.SyncOffset = 36000.5;  // the timer runs half a second ahead
    test::OpsHooks hooks;
    const int& saved = hooks.saved;
    CourseOps ops{race.context(), *race.ranking, race.gate, race.loop, hooks, hooks};
    int& count = race.values[0].lastFinishersCount;

    const std::vector<std::string> lines = giveBye(ops, Course::Blue, count);
    EXPECT_EQ(count, 1);
    const RacerRec r = race.read(1);
    EXPECT_EQ(TrimStr(r.E1Sec), "000.000");
    // His total: no time, at the race's two decimals.
    EXPECT_EQ(r.Total, "00000.00 ");
    EXPECT_DOUBLE_EQ(r.S1Tod, 36005.5);
    EXPECT_DOUBLE_EQ(r.F1Tod, r.S1Tod);
    EXPECT_EQ(r.FinFlg, 1);
    EXPECT_EQ(r.Bib, "   1");
    EXPECT_EQ(race.inGateBib(), "2");
    const OnCourseEntry& e = race.ranking->tables(Course::Blue).LastFinishers[1];
    EXPECT_EQ(e.bib(), 1);
    EXPECT_EQ(TrimStr(e.RunText), "000.000");
    EXPECT_EQ(lines,
              (std::vector<std::string>{std::string(22, '.'), "   1 -- Run 1 Time: 000.000 -- Racer awarded a BY"}));
    EXPECT_EQ(saved, 1);

    // A full list keeps ten: the oldest drops off.
    for (int i = 0; i < 10; ++i) giveBye(ops, Course::Blue, count);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(race.ranking->tables(Course::Blue).LastFinishers[1].bib(), 11);
    EXPECT_EQ(race.ranking->tables(Course::Blue).LastFinishers[10].bib(), 2);

    // An empty gate leaves everything as it is.
    race.ranking->tables(Course::Blue).InGateText = std::string(35, ' ');
    EXPECT_TRUE(giveBye(ops, Course::Blue, count).empty()) << "no lines for the log";
    EXPECT_EQ(race.ranking->tables(Course::Blue).LastFinishers[1].bib(), 11);
}

// Bibs 1 to 999 get a bye; the ghost racer in the gate (bib 0) none.
TEST(Byes, TheHighestBibGetsHisByeAndTheGhostNone) {
    PulseRace race{{"998,999,1"}};
    for (int b : {1, 998, 999}) race.write({b, b == 1 ? 3 : b - 997, "Racer " + std::to_string(b)});
    race.beginTiming(1);
    race.clock.setTimeOfDay(10, 0, 5);
    test::OpsHooks hooks;
    CourseOps ops{race.context(), *race.ranking, race.gate, race.loop, hooks, hooks};
    int& count = race.values[0].lastFinishersCount;
    CourseTables& t = race.ranking->tables(Course::Blue);

    t.InGateText = race.gate.UpcomingRacer(Course::Blue, 0, -1);  // the ghost racer
    EXPECT_TRUE(giveBye(ops, Course::Blue, count).empty());
    EXPECT_EQ(count, 0);

    for (int bib : {998, 999}) {
        SCOPED_TRACE(bib);
        t.InGateText = t.StartList.at(static_cast<std::size_t>(race.gate.FindStartBib(Course::Blue, bib)));
        EXPECT_EQ(giveBye(ops, Course::Blue, count).size(), 2u);
        EXPECT_EQ(t.LastFinishers[1].bib(), bib);
        EXPECT_EQ(race.read(bib).FinFlg, 1);
        EXPECT_EQ(TrimStr(race.read(bib).E1Sec), "000.000");
    }
    EXPECT_EQ(count, 2);
}

// Run 2: the bye's total is his run-1 time. With one start for both
// courses the log asks for the pulse that finished him to be stacked and
// gives the total at three decimals; with a start on each course it names
// the bib and gives the total as a clock time at two. A racer who had a bye
// in run 1 as well has a run-1 time of 0. Either course gives byes alike.
TEST(Byes, Run2ByeKeepsTheFirstRunAsTotal) {
    struct Case {
        const char* name;
        const char* trigger;
        Course course;
        const char* e1Sec;   // his run 1 as his record holds it
        const char* bibField;  // his record's bib field before the bye
        const char* total, *lastTotal, *run1Text;
        std::vector<std::string> log;  // after the line of dots
    } cases[] = {
        {"one start, Blue", "S", Course::Blue, "00051.250", "   1", "00051.250", "0:51.250", "51.25",
         {"Place the pulse that Finished Racer< 2 > into the stack", "     -- Run 2 Time: 0:51.25 -- Racer awarded a BY",
          "        Total Time: 051.250"}},
        {"a start on each course, Blue", "Y", Course::Blue, "00051.25 ", "   1", "00051.25", "0:51.25", "51.25",
         {"   1 -- Run 2 Time: 0:51.25 -- Racer awarded a BY", "     -- Run 2 Time: 0:51.25 -- Racer awarded a BY",
          "        Total Time: 0:51.25"}},
        {"a bye in run 1 too, Red", "T", Course::Red, "000.000  ", "1   ", "00000.000", "0:00.000", "00.00",
         {"Place the pulse that Finished Racer< 2 > into the stack", "     -- Run 2 Time: 0:00.00 -- Racer awarded a BY",
          "        Total Time: 000.000"}},
        {"a start on each course, Red", "Y", Course::Red, "   102.37", "   1", "00102.37", "1:42.37", "1:42.37",
         {"   1 -- Run 2 Time: 1:42.37 -- Racer awarded a BY", "     -- Run 2 Time: 1:42.37 -- Racer awarded a BY",
          "        Total Time: 1:42.37"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PulseRace race{{"1-5"}, c.trigger, 2};
        race.s.RaceType = 3;
        race.s.DualType = 2;
        ASSERT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());
        for (int b = 1; b <= 5; ++b) race.write({b, b, "Racer " + std::to_string(b), 1, "", "", 1});
        RacerRec r = race.read(1);
        r.E1Sec = c.e1Sec;
        r.Bib = c.bibField;
        race.writeRecord(1, r);
        race.beginTiming(1);
        race.ranking->BuildRunList(Course::Red, 1);
        race.openGate(Course::Red);
        const CourseTables& other = race.ranking->tables(otherCourse(c.course));
        test::OpsHooks hooks;
        CourseOps ops{race.context(), *race.ranking, race.gate, race.loop, hooks, hooks};
        int count = 0;
        ASSERT_EQ(race.inGateBib(c.course), "1");
        const std::vector<std::string> lines = giveBye(ops, c.course, count);
        EXPECT_EQ(count, 1);
        r = race.read(1);
        EXPECT_EQ(r.FinFlg, 2);
        EXPECT_EQ(r.Bib, "   1");
        EXPECT_EQ(TrimStr(r.E2Sec), "000.000");
        // His run-1 time is stored trimmed.
        EXPECT_EQ(r.E1Sec, fitText(TrimStr(c.e1Sec), 9));
        EXPECT_DOUBLE_EQ(r.F2Tod, r.S2Tod);
        EXPECT_EQ(TrimStr(r.Total), c.total);
        EXPECT_EQ(race.loop.courses[c.course].LastTotalText, c.lastTotal);
        EXPECT_EQ(race.loop.courses[otherCourse(c.course)].LastTotalText, "");
        const OnCourseEntry& head = race.ranking->tables(c.course).LastFinishers[1];
        EXPECT_EQ(head.bib(), 1);
        EXPECT_EQ(TrimStr(head.RunText), "000.000");
        EXPECT_EQ(TrimStr(head.Run1Text), c.run1Text);
        EXPECT_EQ(race.inGateBib(c.course), "2");
        EXPECT_EQ(race.inGateBib(otherCourse(c.course)), "1");
        EXPECT_EQ(other.LastFinishers[1].bib(), 0);
        EXPECT_EQ(lines, [&] {
            std::vector<std::string> want{std::string(22, '.')};
            want.insert(want.end(), c.log.begin(), c.log.end());
            return want;
        }());
    }
}

// The newest finishers of the two courses, set straight into the lists; bibs 1
// and 6 paired in the race's pairing file, made as the parallel set-up makes
// it and filled as a start on both courses fills it.
class WinnerTest : public ::testing::Test {
protected:
    PulseRace race{{"1-5", "6-10"}, "S"};
    test::OpsHooks hooks;
    CourseOps ops{race.context(), *race.ranking, race.gate, race.loop, hooks, hooks};

    void SetUp() override {
        const std::string path = pairingFilePath(race.s.RaceFilePath);
        ASSERT_TRUE(createPairingFile(path).ok());
        int paired = 0;
        ASSERT_TRUE(PutPair(path, 6, 1, paired).ok());
        ASSERT_EQ(readPairedBib(path, 1).value(), 6);
        ASSERT_EQ(readPairedBib(path, 6).value(), 1);
    }
    void newest(Course c, const std::string& racer, const std::string& run, const std::string& run1 = {}) {
        OnCourseEntry& e = race.ranking->tables(c).LastFinishers[1];
        e.setRacerText(racer);
        e.setRunText(run);
        e.setRun1Text(run1);
    }
    std::pair<bool, bool> winners() {
        int second = 7;
        const bool blue = ops.ParallelWinner("BLU", second);
        EXPECT_EQ(second, 0);
        return {blue, ops.ParallelWinner("RED", second)};
    }
};

TEST_F(WinnerTest, PairsAreDecidedByTheirTimes) {
    struct Case {
        const char* name;
        const char* blueRacer;
        const char* blueRun;
        const char* redRacer;
        const char* redRun;
        bool blue, red;
    } cases[] = {
        {"tie: both win", "   1 A", "50.123", "   6 F", "50.123", true, true},
        {"blue faster", "   1 A", "49.999", "   6 F", "50.000", true, false},
        {"red faster", "   1 A", "1:00.001", "   6 F", "1:00.000", false, true},
        {"not partners", "   2 B", "40.000", "   6 F", "50.000", false, false},
        {"a status is no time", "   1 A", "DNF", "   6 F", "50.000", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newest(Course::Blue, c.blueRacer, c.blueRun);
        newest(Course::Red, c.redRacer, c.redRun);
        EXPECT_EQ(winners(), std::make_pair(c.blue, c.red));
    }
}

TEST_F(WinnerTest, Run2AddsTheFirstRunAndSeparateStartsHaveNoWinner) {
    race.s.CurRun = 2;
    newest(Course::Blue, "   1 A", "52.000", "50.000");
    newest(Course::Red, "   6 F", "50.000", "51.000");
    EXPECT_EQ(winners(), std::make_pair(false, true));
    // The run 1 of either course turns a faster run 2 into a slower total.
    struct Case {
        const char* blueRun, *blueRun1, *redRun, *redRun1;
        bool blue, red;
    } cases[] = {
        {"50.001", "50.000", "49.999", "50.003", true, false},
        {"49.999", "50.003", "50.001", "50.000", false, true},
        {"50.000", "1:00.001", "1:00.000", "50.001", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.blueRun) + "+" + c.blueRun1 + " against " + c.redRun + "+" + c.redRun1);
        newest(Course::Blue, "   1 A", c.blueRun, c.blueRun1);
        newest(Course::Red, "   6 F", c.redRun, c.redRun1);
        EXPECT_EQ(winners(), std::make_pair(c.blue, c.red));
    }
    newest(Course::Blue, "   1 A", "52.000", "50.000");
    newest(Course::Red, "   6 F", "50.000", "");
    EXPECT_EQ(winners(), std::make_pair(false, false));
    race.s.StartTrigger = "Y";
    newest(Course::Red, "   6 F", "10.000", "10.000");
    EXPECT_EQ(winners(), std::make_pair(false, false));
}

TEST_F(WinnerTest, ABlankNewestFinisherIsNoWinner) {
    newest(Course::Blue, "   1 A", "50.000");
    newest(Course::Red, "", "");
    EXPECT_EQ(winners(), std::make_pair(false, false));
    newest(Course::Blue, "", "");
    newest(Course::Red, "   6 F", "50.000");
    EXPECT_EQ(winners(), std::make_pair(false, false));
}

TEST(Winner, PartnersComeFromTheRacesPairingFile) {
    PulseRace race{{"1-5", "6-10"}, "T"};
    const std::string path = pairingFilePath(race.s.RaceFilePath);
    ASSERT_TRUE(createPairingFile(path).ok());
    int paired = 0;
    ASSERT_TRUE(PutPair(path, 3, 8, paired).ok());
    test::OpsHooks hooks;
    CourseOps ops{race.context(), *race.ranking, race.gate, race.loop, hooks, hooks};
    race.ranking->tables(Course::Blue).LastFinishers[1].setRacerText("   3 C");
    race.ranking->tables(Course::Blue).LastFinishers[1].setRunText("41.500");
    race.ranking->tables(Course::Red).LastFinishers[1].setRacerText("   8 H");
    race.ranking->tables(Course::Red).LastFinishers[1].setRunText("41.600");
    int second = 0;
    EXPECT_TRUE(ops.ParallelWinner("BLU", second));
    EXPECT_FALSE(ops.ParallelWinner("RED", second));
}

}  // namespace
}  // namespace vexal
