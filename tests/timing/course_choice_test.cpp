// The course question of a two-course race: the command acts on the course
// the operator answers, whichever course was active before, and that course
// becomes the active one.

#include <gtest/gtest.h>

#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::TimingRace;
using test::tod;

TEST(CourseChoice, TheCourseAnsweredTakesTheCommandWhicheverWasActive) {
    struct Case {
        const char* name;
        int activeBefore;
        int button;  // 1 "&Red", 2 "&Blue"
        Course acted;
    };
    for (const Case& c : {Case{"Blue answered while Red is active", 2, 2, Course::Blue},
                          Case{"Red answered while Blue is active", 1, 1, Course::Red}}) {
        SCOPED_TRACE(c.name);
        TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
        race.start();
        race.openCourses();
        race.pulse("C0", tod(10, 1, 0));
        race.pulse("C3", tod(10, 1, 5));
        race.pulse("C0", tod(10, 1, 30));
        race.pulse("C3", tod(10, 1, 35));
        ASSERT_EQ(race.onCourse(Course::Blue), (std::vector<int>{2, 1}));
        ASSERT_EQ(race.onCourse(Course::Red), (std::vector<int>{6, 5}));
        race.rig.loop().ActiveCourse = c.activeBefore;
        race.ui.buttonAnswers = {c.button};
        race.command("FS");  // false start: the newest starter back in the gate
        const Course other = c.acted == Course::Blue ? Course::Red : Course::Blue;
        EXPECT_EQ(race.onCourse(c.acted), std::vector<int>{c.acted == Course::Blue ? 1 : 5});
        EXPECT_EQ(race.onCourse(other), (other == Course::Blue ? std::vector<int>{2, 1} : std::vector<int>{6, 5}));
        EXPECT_EQ(race.rig.loop().ActiveCourse, c.acted == Course::Blue ? 1 : 2);
    }
}

}  // namespace
}  // namespace vexal
