// What a timing session opened over a run in progress puts in each gate of
// a parallel race, on the Blue course and on the Red: the racer a false
// start sent back, with the racers due after him in start order as NEXT UP
// and ON DECK; the ghost racer a DNS put there.

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

struct GateCase {
    const char* what;
    Course course;
    const char* start;
    const char* finish;
    int first;  // the course's first bib
};

// The gate's three rows, each by its bib alone.
std::string gateRows(TimingRace& race, Course c) {
    const CourseTables& t = race.rig.ranking.tables(c);
    auto bib = [](const std::string& row) { return TrimStr(row.substr(0, std::min<std::size_t>(4, row.size()))); };
    return bib(t.InGateText) + " / " + bib(t.NextUpText) + " / " + bib(t.OnDeckText);
}

TEST(ContinuedGateRules, TheFalseStartedRacerStandsInTheGateWithTheRacersDueAfterHim) {
    const GateCase cases[] = {
        {"Blue", Course::Blue, "C0", "C1", 1},
        {"Red", Course::Red, "C3", "C4", 7},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.what);
        TimingRace race({.racers = 6, .raceType = 3, .dualType = 1, .maxOnCourse = 3000});
        race.start();
        race.openCourses();
        const bool blue = c.course == Course::Blue;
        // The first racer starts and finishes; the second starts early and
        // is sent back by the operator's false start.
        race.pulse(c.start, tod(10, 1, 0));
        race.pulse(c.start, tod(10, 1, 30));
        race.pulse(c.finish, tod(10, 1, 45, 37));
        race.ui.buttonAnswers = {blue ? 2 : 1};  // the course: 1 Red, 2 Blue
        race.command("FS");
        const std::string due = std::to_string(c.first + 1) + " / " + std::to_string(c.first + 2) + " / " +
                                std::to_string(c.first + 3);
        ASSERT_EQ(gateRows(race, c.course), due);
        ASSERT_TRUE(race.onCourse(c.course).empty());
        ASSERT_TRUE(race.rig.saveHeaders().ok());
        race.session.Unload();

        race.ui.buttonAnswers.clear();
        race.start();
        EXPECT_EQ(gateRows(race, c.course), due);
        EXPECT_TRUE(race.onCourse(c.course).empty());
    }
}

// The ghost racer a DNS put in one gate stands there again in a session
// opened over the run, also when a DNS on the other course was reversed
// after it: the reversal puts its racer back in his own gate and leaves the
// ghost where he was. The ghost on Blue and on Red.
TEST(ContinuedGateRules, TheGhostRacerStaysInHisGatePastAReversedDnsOnTheOtherCourse) {
    for (const bool red : {false, true}) {
        SCOPED_TRACE(red ? "the ghost on Red" : "the ghost on Blue");
        TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
        race.rig.race.ParRound = 1;  // the qualification: a DNS asks what becomes of the heat
        ASSERT_TRUE(race.rig.saveHeaders().ok());
        race.start();
        race.openCourses();
        const Course ghostCourse = red ? Course::Red : Course::Blue;
        const Course otherCourse = red ? Course::Blue : Course::Red;
        const int ghosted = red ? 5 : 1, reversed = red ? 1 : 5;
        // The course (1 Red, 2 Blue); Yes: the ghost racer races.
        race.ui.buttonAnswers = {red ? 1 : 2, 2};
        race.command("F4", std::to_string(ghosted));
        // The other course; Cancel: the DNS reversed, the restart confirmed.
        race.ui.buttonAnswers = {red ? 2 : 1, 0, 1, 1};
        race.command("F4", std::to_string(reversed));
        ASSERT_EQ(gateRows(race, ghostCourse).substr(0, 6), "000 / ");
        ASSERT_EQ(gateRows(race, otherCourse).substr(0, 4), std::to_string(reversed) + " / ");
        ASSERT_EQ(TrimStr(race.racer(reversed).Stat1), "");
        const std::string ghostRows = gateRows(race, ghostCourse), otherRows = gateRows(race, otherCourse);
        ASSERT_TRUE(race.rig.saveHeaders().ok());
        race.session.Unload();

        // The log ends with the reversal: the continued run takes it up
        // again, and the operator confirms the restart again.
        race.ui.buttonAnswers = {1, 1};
        race.start();
        EXPECT_EQ(gateRows(race, ghostCourse), ghostRows);
        EXPECT_EQ(gateRows(race, otherCourse), otherRows);
        EXPECT_EQ(TrimStr(race.racer(reversed).Stat1), "");
    }
}

}  // namespace
}  // namespace vexal::test
