// A two-course run continued after the course categories changed: a racer
// on course whose category runs on neither course now goes back on the
// course he started on, as the log's start line shows it, and takes its
// finish pulses there; the operator is told of nobody left off.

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

TEST(UnplacedCategories, ARacerOfACategoryOnNeitherCourseGoesBackOnTheCourseHeStartedOn) {
    struct Case {
        const char* name;
        std::array<std::int16_t, 2> cats;  // Blue, Red after the change
        int back;                          // the racer of the category on neither course
        Course backOn;                     // where he started
    };
    for (const Case& c : {Case{"category 1 off: Blue runs 2", {2, 0}, 1, Course::Blue},
                          Case{"category 2 off: Red runs 1", {0, 1}, 5, Course::Red}}) {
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
        race.ui.buttonAnswers = {1, 1};  // "Are ALL of them on course?" Yes, on each course
        race.start();
        EXPECT_EQ(told(race.ui, 1), 0);
        EXPECT_EQ(told(race.ui, 5), 0);
        const std::vector<int> there = race.onCourse(c.backOn);
        EXPECT_NE(std::find(there.begin(), there.end(), c.back), there.end()) << "racer " << c.back;
        const std::vector<int> other = race.onCourse(c.backOn == Course::Blue ? Course::Red : Course::Blue);
        EXPECT_EQ(std::find(other.begin(), other.end(), c.back), other.end()) << "racer " << c.back;
    }
}

}  // namespace
}  // namespace vexal
