// F9 (did not finish) before the partner rules of a heat: which races ask
// for the racer's course at all, and what a bib on no course, or no bib,
// leaves behind.

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

int boxesWith(const ScriptedUi& ui, const std::string& words) {
    int n = 0;
    for (const auto& b : ui.shown) n += b.text.find(words) != std::string::npos;
    return n;
}

// One start for both courses: the racer's course is looked up. A bib on no
// course, or the question left with Esc (no racer named), is told with
// "Racer NOT on ANY Course"; nothing changes, and the answer is not left for
// the next command: F8 right after it asks its own bib.
TEST(DnfOnCourse, ABibOnNoCourseOrNoBibIsToldAndLeftForNoLaterCommand) {
    struct Case {
        const char* what;
        std::vector<int> answers;
    } cases[] = {{"bib 7, on no course", {7}}, {"the question left with Esc", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
        race.start();
        race.openCourses();
        race.pulse("C3", tod(10, 1, 0));  // Red racer 5 starts
        ASSERT_EQ(race.onCourse(Course::Red), std::vector<int>{5});
        race.rig.race.StartTrigger = "S";
        race.ui.shown.clear();
        race.ui.buttonAnswers = {2};  // asked from the Blue course
        race.rig.bibAnswers = c.answers;
        race.command("F9");
        EXPECT_EQ(boxesWith(race.ui, "Racer NOT on ANY Course"), 1);
        EXPECT_TRUE(race.rig.loop().CommandBib.empty());
        EXPECT_EQ(race.onCourse(Course::Red), std::vector<int>{5});
        EXPECT_EQ(TrimStr(race.racer(5).Stat1), "");
        EXPECT_TRUE(race.run.PendingDnfBibs.empty());

        // F8 asks for its bib; left unanswered, nothing moves.
        race.ui.buttonAnswers = {1};  // the Red course
        race.rig.bibAnswers = {};
        race.rig.TimingCommand = "F8";
        race.tick();
        EXPECT_EQ(race.onCourse(Course::Red), std::vector<int>{5});
    }
}

// A race of one course has no partner rules, whatever its start trigger
// field holds (a race file from before the field was written holds a
// blank): F9 gives the plain DNF of the racer named, and no finish of a
// partner is made up on a course the race does not have.
TEST(DnfOnCourse, OneCourseGivesThePlainDnfWhateverItsTriggerField) {
    for (const char* trigger : {"Y", " ", "S"}) {
        SCOPED_TRACE(std::string("trigger \"") + trigger + "\"");
        TimingRace race;
        race.start();
        race.openCourses();
        race.pulse("C0", tod(10, 1, 0));
        race.pulse("C0", tod(10, 1, 30));
        race.rig.race.StartTrigger = trigger;
        race.ui.shown.clear();
        race.rig.bibAnswers = {1};
        race.command("F9");
        EXPECT_EQ(TrimStr(race.racer(1).Stat1), "DNF");
        EXPECT_EQ(race.onCourse(), std::vector<int>{2});
        EXPECT_EQ(race.racer(2).FinFlg, 0) << "no finish handed to anyone";
        EXPECT_EQ(boxesWith(race.ui, "Racer NOT on ANY Course"), 0);
        EXPECT_EQ(race.ui.ofKind("button").size(), 0u) << "no course and no heat question";
        const OnCourseEntry& red = race.rig.ranking().tables(Course::Red).LastFinishers[1];
        EXPECT_EQ(TrimStr(red.RunText), "");
        EXPECT_LT(red.StartTime, 0.0) << "no start stands against the Red course";
    }
}

// Two courses, each with its own start (trigger "Y"): a racer's DNF is his
// own, under no partner rules of a heat. F9 gives the plain DNF of the racer
// named on the course chosen, asks nothing of a heat, and makes nothing up
// on the other course, whose racer stays on course.
TEST(DnfOnCourse, TwoCoursesOfTheirOwnStartsGiveThePlainDnf) {
    struct Case {
        const char* what;
        int courseButton;  // of the course question: 1 Red, 2 Blue
        int bib, other;
        Course course;
    } cases[] = {{"on Blue", 2, 1, 5, Course::Blue}, {"on Red", 1, 5, 1, Course::Red}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
        race.start();
        race.openCourses();
        ASSERT_EQ(TrimStr(race.rig.race.StartTrigger), "Y");
        race.pulse("C0", tod(10, 1, 0));      // Blue racer 1 starts
        race.pulse("C3", tod(10, 1, 0, 50));  // Red racer 5 starts
        ASSERT_EQ(race.onCourse(Course::Blue), std::vector<int>{1});
        ASSERT_EQ(race.onCourse(Course::Red), std::vector<int>{5});
        race.ui.shown.clear();
        race.ui.buttonAnswers = {c.courseButton};
        race.rig.bibAnswers = {c.bib};
        race.command("F9");
        EXPECT_EQ(TrimStr(race.racer(c.bib).Stat1), "DNF");
        EXPECT_TRUE(race.onCourse(c.course).empty());
        const Course other = c.course == Course::Blue ? Course::Red : Course::Blue;
        EXPECT_EQ(race.onCourse(other), std::vector<int>{c.other});
        EXPECT_EQ(race.racer(c.other).FinFlg, 0) << "no finish handed to the other racer";
        EXPECT_TRUE(race.run.PendingDnfBibs.empty());
        EXPECT_EQ(race.ui.ofKind("button").size(), 1u) << "the course question alone";
        const OnCourseEntry& made = race.rig.ranking().tables(other).LastFinishers[1];
        EXPECT_EQ(TrimStr(made.RunText), "");
        EXPECT_LT(made.StartTime, 0.0) << "no start stands against the other course";
    }
}

}  // namespace
}  // namespace vexal::test
