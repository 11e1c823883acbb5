// The ghost racer put in a gate by the command leaves it by a start of his
// (a same start given him in the gate) or by a command that takes him out
// (his DNS there), and stays there through a command on the other course.
// No file keeps him in a gate: the log says he left it only when he did
// leave it and did not start, for a run continued after a stop reads it
// back; a start of his is his start, and he is on course.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "common/text_routines.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::tod;

std::string gateOf(const CourseTables& t) {
    return TrimStr(t.InGateText.substr(0, std::min<std::size_t>(4, t.InGateText.size())));
}

TEST(GhostGateLogRules, TheLogSaysTheGhostLeftTheGateOnlyWhenHeLeftItWithoutAStart) {
    struct Case {
        const char* what;
        Course course;
        const char* code;
        const char* bib;          // "=": the other course's gate racer
        std::deque<int> answers;  // the course question (1 Red, 2 Blue), then the command's own (0 "&Yes")
        bool inGate;              // the ghost racer afterwards
        bool onCourse;
        int leftLines;            // "the ghost racer taken out of the gate" lines
    };
    const Case cases[] = {
        {"same start on Blue", Course::Blue, "SS", "", {2, 0}, false, true, 0},
        {"same start on Red", Course::Red, "SS", "", {1, 0}, false, true, 0},
        {"DNS on Blue", Course::Blue, "F4", "000", {2}, false, false, 1},
        {"DNS on Red", Course::Red, "F4", "000", {1}, false, false, 1},
        {"In Gate on Red while he waits on Blue", Course::Blue, "F1", "=", {1}, true, false, 0},
        {"In Gate on Blue while he waits on Red", Course::Red, "F1", "=", {2}, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TimingRace race({.racers = 6, .raceType = 3, .dualType = 1});
        race.start();
        race.openCourses();
        race.pulse("C0", tod(10, 1, 0));
        race.pulse("C3", tod(10, 1, 0, 50));
        race.pulse("C0", tod(10, 1, 30));
        race.pulse("C3", tod(10, 1, 30, 50));
        const CourseTables& t = race.rig.ranking().tables(c.course);
        const Course other = c.course == Course::Blue ? Course::Red : Course::Blue;
        const std::string bib = std::string(c.bib) == "=" ? gateOf(race.rig.ranking().tables(other)) : c.bib;
        race.ui.buttonAnswers = {c.course == Course::Blue ? 2 : 1};
        race.command("G");
        ASSERT_EQ(gateOf(t), "000");
        const std::size_t logBefore = race.log().size();

        race.ui.buttonAnswers = c.answers;
        race.command(c.code, bib);
        race.tick();
        EXPECT_EQ(gateOf(t) == "000", c.inGate) << gateOf(t);
        const std::vector<int> on = race.onCourse(c.course);
        EXPECT_EQ(std::count(on.begin(), on.end(), 0), c.onCourse ? 1 : 0);
        const std::string left = std::string(c.course == Course::Blue ? "Blue" : "Red") +
                                 " course: the ghost racer taken out of the gate";
        const std::vector<std::string> log = race.log();
        int lines = 0;
        for (std::size_t i = logBefore; i < log.size(); ++i) {
            if (log[i].find("the ghost racer taken out of the gate") == std::string::npos) continue;
            ++lines;
            EXPECT_EQ(TrimStr(log[i]), left);
        }
        EXPECT_EQ(lines, c.leftLines);
    }
}

}  // namespace
}  // namespace vexal
