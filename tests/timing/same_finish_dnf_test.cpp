// A racer given a DNF and put back on course with F8 keeps "DNF" on his
// entry: the same finish offers to take that back, and "Yes" gives him his
// DNF again, on either course.

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

TEST(SameFinishDnf, ADnfPutBackOnCourseIsGivenHisDnfAgain) {
    for (const bool red : {false, true}) {
        SCOPED_TRACE(red ? "Red" : "Blue");
        TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
        race.start();
        race.openCourses();
        const Course course = red ? Course::Red : Course::Blue;
        const int courseButton = red ? 1 : 2;
        const int a = red ? 5 : 1, b = red ? 6 : 2;
        race.pulse(red ? "C3" : "C0", tod(10, 1, 0));
        race.pulse(red ? "C3" : "C0", tod(10, 1, 30));
        race.ui.buttonAnswers = {courseButton};
        race.command("F9", std::to_string(a));
        ASSERT_EQ(TrimStr(race.racer(a).Stat1), "DNF");
        race.ui.buttonAnswers = {courseButton};
        race.command("F8", std::to_string(a));
        ASSERT_EQ(race.onCourse(course), (std::vector<int>{b, a}));
        ASSERT_EQ(TrimStr(race.racer(a).Stat1), "");
        race.ui.shown.clear();
        race.ui.buttonAnswers = {courseButton, 0};  // the course; "&Yes"
        race.command("SF");
        bool offered = false;
        for (const auto& box : race.ui.shown)
            offered = offered || box.text == "REVERSE False Finish for Racer " + std::to_string(a);
        EXPECT_TRUE(offered);
        EXPECT_EQ(race.onCourse(course), std::vector<int>{b});
        EXPECT_EQ(TrimStr(race.racer(a).Stat1), "DNF");
        EXPECT_EQ(race.rig.ranking().tables(course).LastFinishers[1].bib(), a);
        EXPECT_EQ(race.racer(b).FinFlg, 0) << "racer " << b << " keeps running";
    }
}

}  // namespace
}  // namespace vexal::test
