// A run continued with racers on course puts each of them back with the row
// timing showed: his start entry, his time at the last intermediate passed,
// his trap speeds and, in run 2, his run-1 time. The row is compared slot
// by slot with the one the session that never stopped had.

#include <gtest/gtest.h>

#include <algorithm>

#include "common/text_routines.h"
#include "racefiles/race_file.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::RaceSpec;
using test::TimingRace;
using test::tod;

std::vector<OnCourseEntry> rows(TimingRace& race) {
    std::vector<OnCourseEntry> out;
    CourseTables& t = race.rig.ranking().tables(Course::Blue);
    for (int s = 0; s <= t.IntCount; ++s)
        for (int k = 1; k <= t.OnCourseCount[static_cast<std::size_t>(s)]; ++k)
            out.push_back(t.CourseTable[static_cast<std::size_t>(s)][static_cast<std::size_t>(k)]);
    return out;
}

TEST(ContinuedRows, EachRacerPutBackShowsTheRowTimingShowed) {
    TimingRace race({.racers = 4, .intCount = 2, .raceType = 2, .traps = {{0, 10}, {1, 20}}});
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("D0", tod(10, 1, 1, 25));
    race.pulse("C5", tod(10, 1, 30, 12));  // racer 1: intermediate 1 after 30.12
    race.pulse("D1", tod(10, 1, 31, 0));
    race.pulse("C0", tod(10, 1, 40));
    race.pulse("C6", tod(10, 2, 5, 32));   // racer 1: intermediate 2 after 1:05.32
    race.pulse("C5", tod(10, 2, 11, 7));   // racer 2: intermediate 1 after 31.07
    race.pulse("C0", tod(10, 2, 20));      // racer 3 in the start section
    race.pulse("D0", tod(10, 2, 21, 10));  // through the start trap
    const std::vector<OnCourseEntry> before = rows(race);
    ASSERT_EQ(before.size(), 3u);
    // Racer 3 in the start section, 2 past intermediate 1, 1 past intermediate 2.
    EXPECT_EQ(TrimStr(before[1].IntervalText), "31.07");
    EXPECT_EQ(TrimStr(before[2].IntervalText), "1:05.32");
    EXPECT_NE(TrimStr(before[2].Speed[1]), "");
    ASSERT_TRUE(race.rig.saveHeaders().ok());
    race.session.Unload();

    race.ui.shown.clear();
    race.ui.buttonAnswers = {1};  // "Are ALL of them on course?" Yes
    race.start();
    // Each racer's last point: a trap time is no point of the course.
    const auto asked = race.ui.ofKind("button");
    ASSERT_FALSE(asked.empty());
    for (const char* point :
         {"Bib 3  last point: start at 10:02:20.00", "Bib 2  last point: intermediate 1 at 10:02:11.07",
          "Bib 1  last point: intermediate 2 at 10:02:05.32"})
        EXPECT_NE(asked[0].text.find(point), std::string::npos) << point << "\n" << asked[0].text;
    const std::vector<OnCourseEntry> after = rows(race);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i].RacerText);
        EXPECT_EQ(after[i].RacerText, before[i].RacerText);
        EXPECT_EQ(after[i].IntervalText, before[i].IntervalText);
        EXPECT_EQ(after[i].Run1Text, before[i].Run1Text);
        EXPECT_EQ(after[i].Speed, before[i].Speed);
        EXPECT_DOUBLE_EQ(after[i].StartTime, before[i].StartTime);
    }
}

// The fewest racers a category can hold: one, on course, is put back; so
// is each of two.
TEST(ContinuedRows, EveryRacerOnCourseIsPutBackInTheSmallestCategories) {
    for (const int racers : {1, 2}) {
        SCOPED_TRACE(racers);
        TimingRace race({.racers = racers});
        race.start();
        race.openCourses();
        for (int i = 0; i < racers; ++i) race.pulse("C0", tod(10, 1, 30 * i));
        const std::vector<int> onCourse = race.onCourse();
        ASSERT_EQ(static_cast<int>(onCourse.size()), racers);
        ASSERT_TRUE(race.rig.saveHeaders().ok());
        race.session.Unload();
        race.ui.buttonAnswers = {1};  // "Are ALL of them on course?" Yes
        race.start();
        EXPECT_EQ(race.onCourse(), onCourse);
    }
}

// Each course of a parallel race is asked about under its own name: the
// list of its racers and, answered No, each racer's question. Blue is
// answered Yes; on Red, racer 6 is said not to be on course and stands in
// the Red gate again.
TEST(ContinuedRows, EachCourseOfAParallelRaceIsAskedAboutUnderItsOwnName) {
    TimingRace race({.racers = 4, .raceType = 3, .dualType = 1, .maxOnCourse = 300});
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C3", tod(10, 1, 5));
    race.pulse("C0", tod(10, 1, 30));
    race.pulse("C3", tod(10, 1, 35));
    ASSERT_EQ(race.onCourse(Course::Blue), (std::vector<int>{2, 1}));
    ASSERT_EQ(race.onCourse(Course::Red), (std::vector<int>{6, 5}));
    ASSERT_TRUE(race.rig.saveHeaders().ok());
    race.session.Unload();

    race.ui.shown.clear();
    race.ui.buttonAnswers = {1, 2, 1, 2};  // Blue: all on course; Red: No, 5 yes, 6 no
    race.start();
    const auto asked = race.ui.ofKind("button");
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].text.rfind("RUN 1 CONTINUED - Blue course:", 0), 0u) << asked[0].text;
    EXPECT_NE(asked[0].text.find("Bib 1 "), std::string::npos) << asked[0].text;
    EXPECT_EQ(asked[0].text.find("Bib 5 "), std::string::npos) << asked[0].text;
    EXPECT_EQ(asked[1].text.rfind("RUN 1 CONTINUED - Red course:", 0), 0u) << asked[1].text;
    EXPECT_NE(asked[1].text.find("Bib 5 "), std::string::npos) << asked[1].text;
    EXPECT_EQ(asked[1].text.find("Bib 1 "), std::string::npos) << asked[1].text;
    EXPECT_EQ(asked[2].text.rfind("Racer 5 (Red course) shows a start in this run at 10:01:05.00", 0), 0u)
        << asked[2].text;
    EXPECT_EQ(asked[3].text.rfind("Racer 6 (Red course) shows a start in this run at 10:01:35.00", 0), 0u)
        << asked[3].text;
    EXPECT_EQ(race.onCourse(Course::Blue), (std::vector<int>{2, 1}));
    EXPECT_EQ(race.onCourse(Course::Red), std::vector<int>{5});
    EXPECT_EQ(TrimStr(race.rig.red().InGateText.substr(0, 4)), "6");
    const auto log = race.log();
    EXPECT_NE(std::find(log.begin(), log.end(), "RUN CONTINUED - BACK ON COURSE (Blue course): 1 2"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "RUN CONTINUED - BACK ON COURSE (Red course): 5"), log.end());
}

// Racers said not to be on course go back to the start; the gate holds the
// one of them who started last, whatever his place in the bib list. Racer 3
// was put in the gate before racer 2, so the bib order (2, 3) and the start
// order (3, 2) differ.
TEST(ContinuedRows, TheGateHoldsTheRacerLeftOffWhoStartedLast) {
    TimingRace race({.racers = 5});
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));
    race.command("F1", "3");
    race.pulse("C0", tod(10, 1, 30));
    race.command("F1", "2");
    race.pulse("C0", tod(10, 2, 0));
    ASSERT_EQ(race.onCourse(), (std::vector<int>{2, 3, 1}));
    ASSERT_TRUE(race.rig.saveHeaders().ok());
    race.session.Unload();

    // No: asked racer by racer; 1 is on course, 2 and 3 are not.
    race.ui.buttonAnswers = {2, 1, 2, 2};
    race.start();
    EXPECT_EQ(race.onCourse(), std::vector<int>{1});
    EXPECT_EQ(TrimStr(race.rig.blue().InGateText.substr(0, 4)), "2");
    // Enter answers each question Yes: the racer goes back on course, and
    // nothing of his run is lost.
    const auto asked = race.ui.ofKind("button");
    ASSERT_EQ(asked.size(), 4u);
    for (const auto& box : asked) EXPECT_EQ(box.defaultButton, 1) << box.text;
}

// A racer who started and was given his DNF on course is neither asked
// about nor put back, and the finisher after him is still the course's
// last finish.
TEST(ContinuedRows, ARacerGivenHisDnfOnCourseIsNotPutBack) {
    TimingRace race({.racers = 5});
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    race.pulse("C0", tod(10, 2, 0));
    race.command("F9", "2");
    race.pulse("C1", tod(10, 2, 10, 5));
    ASSERT_EQ(race.onCourse(), std::vector<int>{3});
    ASSERT_EQ(TrimStr(race.racer(2).Stat1), "DNF");
    ASSERT_TRUE(race.rig.saveHeaders().ok());
    race.session.Unload();

    race.ui.shown.clear();
    race.ui.buttonAnswers = {1};  // "Are ALL of them on course?" Yes
    race.start();
    const auto asked = race.ui.ofKind("button");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].text.find("Bib 3 "), std::string::npos) << asked[0].text;
    EXPECT_EQ(asked[0].text.find("Bib 2 "), std::string::npos) << asked[0].text;
    EXPECT_EQ(race.onCourse(), std::vector<int>{3});
    EXPECT_EQ(race.rig.blue().LastFinishers[1].bib(), 1);
    EXPECT_NEAR(race.loop.courses[0].LastFinishTime, 36130.05, 1e-6);
}

// A section holds no more racers than its slots (10, or 8 on a course with
// intermediates). The race got an intermediate between two sessions: the
// earliest starters fill the 8 slots of the start section and each racer
// beyond is named to the operator, not put back; at the limit nobody is.
TEST(ContinuedRows, RacersBeyondTheSlotsOfTheirSectionAreNamedAndLeftOff) {
    for (const int started : {8, 10}) {
        SCOPED_TRACE(std::to_string(started) + " on course");
        TimingRace race({.racers = 10, .maxOnCourse = 3000});
        race.start();
        race.openCourses();
        for (int i = 0; i < started; ++i) race.pulse("C0", tod(10, 1, 0) + i * 1000000LL);
        ASSERT_EQ(static_cast<int>(race.onCourse().size()), started);
        race.rig.race.IntCount = 1;
        race.rig.race.RaceType = 2;
        ASSERT_TRUE(race.rig.saveHeaders().ok());
        race.session.Unload();
        race.ui.shown.clear();
        race.ui.buttonAnswers = {1};  // "Are ALL of them on course?" Yes
        race.start();
        EXPECT_EQ(race.onCourse(), (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1}));
        for (int bib = 1; bib <= started; ++bib) {
            int named = 0;
            for (const auto& box : race.ui.shown)
                named += box.text.find("Racer " + std::to_string(bib) + " is NOT put back on course: his section") !=
                         std::string::npos;
            EXPECT_EQ(named, bib > 8 ? 1 : 0) << "racer " << bib;
        }
        // The log names only the racers put back.
        const auto log = race.log();
        EXPECT_NE(std::find(log.begin(), log.end(), "RUN CONTINUED - BACK ON COURSE (Blue course): 1 2 3 4 5 6 7 8"),
                  log.end());
    }
}

// The course's last finish comes back as the newest finish pulse, not the
// finish of the highest bib: racer 3 ran before racer 2.
TEST(ContinuedRows, TheLastFinishIsTheNewestWhateverTheBibOrder) {
    TimingRace race({.racers = 5});
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));
    race.command("F1", "3");
    race.pulse("C0", tod(10, 1, 30));
    race.command("F1", "2");
    race.pulse("C0", tod(10, 2, 0));
    race.pulse("C1", tod(10, 2, 10));
    race.pulse("C1", tod(10, 2, 40));
    race.pulse("C1", tod(10, 3, 10, 55));
    ASSERT_TRUE(race.onCourse().empty());
    ASSERT_EQ(race.racer(2).F1Tod, 36190.55);
    ASSERT_TRUE(race.rig.saveHeaders().ok());
    race.session.Unload();
    race.start();
    EXPECT_NEAR(race.loop.courses[0].LastFinishTime, 36190.55, 1e-6);
    EXPECT_EQ(race.loop.courses[0].LastFinishersCount, 3);
    EXPECT_EQ(race.rig.blue().LastFinishers[1].bib(), 2);
    EXPECT_EQ(race.rig.blue().LastFinishers[2].bib(), 3);
    EXPECT_EQ(race.rig.blue().LastFinishers[3].bib(), 1);
}

// Racers whose bibs are the highest the racer file holds come back as any
// other: the finisher as the course's last finish, the others on course.
TEST(ContinuedRows, TheHighestBibsOfTheRacerFileComeBack) {
    const int top = kRacerFileRecords;
    TimingRace race({.racers = 3, .bibs = {top - 2, top - 1, top}});
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    race.pulse("C0", tod(10, 2, 0));
    race.pulse("C1", tod(10, 2, 10, 45));
    const std::vector<int> onCourse{top, top - 1};
    ASSERT_EQ(race.onCourse(), onCourse);
    ASSERT_TRUE(race.rig.saveHeaders().ok());
    race.session.Unload();

    race.ui.buttonAnswers = {1};  // "Are ALL of them on course?" Yes
    race.start();
    EXPECT_EQ(race.onCourse(), onCourse);
    EXPECT_EQ(race.rig.blue().LastFinishers[1].bib(), top - 2);
}

}  // namespace
}  // namespace vexal
