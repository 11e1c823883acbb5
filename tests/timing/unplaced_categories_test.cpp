// A two-course run continued after the course categories changed: a racer
// on course whose category runs on neither course now is not put back, and
// the operator is told so, racer by racer; racers of the categories on a
// course are put back and nobody tells him about them.

#include <gtest/gtest.h>

#include <algorithm>

#include "common/text_routines.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::TimingRace;
using test::tod;

int told(const test::ScriptedUi& ui, int bib) {
    const std::string what = "Racer " + std::to_string(bib) + " started in this run, but his category runs on neither";
    int n = 0;
    for (const auto& box : ui.shown) n += box.text.find(what) != std::string::npos;
    return n;
}

TEST(UnplacedCategories, ARacerWhoseCategoryRunsOnNeitherCourseIsToldAndLeftOff) {
    struct Case {
        const char* name;
        std::array<std::int16_t, 2> cats;  // Blue, Red after the change
        int left;                          // the racer told and left off
        int back;                          // the racer put back on course
        Course backOn;
    };
    for (const Case& c : {Case{"category 1 off: Blue runs 2", {2, 0}, 1, 5, Course::Blue},
                          Case{"category 2 off: Red runs 1", {0, 1}, 5, 1, Course::Red}}) {
        SCOPED_TRACE(c.name);
        TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
        race.start();
        race.openCourses();
        race.pulse("C0", tod(10, 1, 0));  // racer 1 on Blue
        race.pulse("C3", tod(10, 1, 5));  // racer 5 on Red
        ASSERT_EQ(race.onCourse(Course::Blue), std::vector<int>{1});
        ASSERT_EQ(race.onCourse(Course::Red), std::vector<int>{5});
        ASSERT_TRUE(race.rig.saveHeaders().ok());
        race.session.Unload();

        race.services.onParRace = [&] {
            race.rig.race.CurCat = c.cats;
            test::parallelCategoriesInGates(race.rig);
        };
        race.ui.shown.clear();
        race.ui.buttonAnswers = {1};  // "Are ALL of them on course?" Yes
        race.start();
        EXPECT_EQ(told(race.ui, c.left), 1);
        EXPECT_EQ(told(race.ui, c.back), 0);
        EXPECT_EQ(race.onCourse(c.backOn), std::vector<int>{c.back});
        const Course other = c.backOn == Course::Blue ? Course::Red : Course::Blue;
        EXPECT_TRUE(race.onCourse(other).empty());
    }
}

}  // namespace
}  // namespace vexal
