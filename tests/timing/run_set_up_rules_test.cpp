// What a timing session opened over a run in progress puts in each gate of
// a parallel race: the racer a false start sent back stands in the gate
// again, with the racers due after him, in start order, as NEXT UP and ON
// DECK, on the Blue course and on the Red.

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

}  // namespace
}  // namespace vexal::test
