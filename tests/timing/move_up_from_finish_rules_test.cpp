// F8 on a racer who is not on course: a finisher of this run who is still
// among the kept last finishers goes back on course as the racer expected
// next at the finish; every other racer, or a course with no room, is
// refused with its own message and nothing moves.

#include <gtest/gtest.h>

#include <functional>

#include "common/text_routines.h"
#include "timing/run_two_races.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

TEST(MoveUpFromFinishRules, OnlyAKeptFinisherOfThisRunGoesBackOnCourseWhileThereIsRoom) {
    struct Case {
        const char* what;
        std::function<void(TimingRace&)> before;
        const char* bib;
        const char* message;  // "" when he goes back on course
    };
    // Racer r starts at 10:0r:00 and finishes 50 s later.
    auto run = [](TimingRace& race, int first, int last) {
        for (int r = first; r <= last; ++r) {
            race.pulse("C0", tod(10, r, 0));
            race.pulse("C1", tod(10, r, 50));
        }
    };
    const Case cases[] = {
        {"the newest finisher", [&](TimingRace& race) { run(race, 1, 2); }, "2", ""},
        {"the tenth-newest finisher", [&](TimingRace& race) { run(race, 1, 10); }, "1", ""},
        {"the eleventh-newest finisher", [&](TimingRace& race) { run(race, 1, 11); }, "1",
         "REQUIRED DATA NOT KEPT - EDIT RACER"},
        {"a racer who never started", [&](TimingRace& race) { run(race, 1, 1); }, "5", "RACER NEVER STARTED RUN"},
        {"a racer given a DNS",
         [&](TimingRace& race) {
             run(race, 1, 1);
             race.command("F4", "2");
         },
         "2", "USE F1 - IN GATE"},
        {"a finisher with nine on course",
         [&](TimingRace& race) {
             run(race, 1, 1);
             for (int r = 2; r <= 10; ++r) race.pulse("C0", tod(10, 10 + r, 0));
         },
         "1", ""},
        {"a finisher with ten on course",
         [&](TimingRace& race) {
             run(race, 1, 1);
             for (int r = 2; r <= 11; ++r) race.pulse("C0", tod(10, 10 + r, 0));
         },
         "1", "MAXIMUM OF 10 RACERS ON COURSE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimingRace race({.racers = 14});
        race.start();
        race.openCourses();
        c.before(race);
        const std::vector<int> onCourse = race.onCourse();
        const int bib = static_cast<int>(SafeVal(c.bib));
        const RacerRec was = race.racer(bib);
        race.ui.shown.clear();
        race.command("F8", c.bib);
        std::vector<std::string> shown;
        for (const auto& b : race.ui.ofKind("button")) shown.push_back(b.text);
        if (*c.message) {
            EXPECT_EQ(shown, std::vector<std::string>{c.message});
            EXPECT_EQ(race.onCourse(), onCourse);
            EXPECT_EQ(race.racer(bib).E1Sec, was.E1Sec);
        } else {
            EXPECT_TRUE(shown.empty());
            ASSERT_FALSE(race.onCourse().empty());
            EXPECT_EQ(race.onCourse().back(), bib) << "expected next at the finish";
            EXPECT_EQ(TrimStr(race.racer(bib).E1Sec), "");
            EXPECT_EQ(race.log().back(), "False Finish " + rightText(c.bib, 4));
        }
    }
}

// A racer given a DNS in the run being timed goes in the gate with F1,
// never back on course with F8: in run 2 his run-2 status says so.
TEST(MoveUpFromFinishRules, ARacerGivenADnsInThisRunIsRefusedInEitherRun) {
    const struct {
        const char* what;
        std::string (*race)(TempDir&);
    } cases[] = {{"run 1", sixRacers}, {"run 2", sixRacersInRunTwo}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        Timing t(c.race(dir), 10 * 3600 * 1000);
        t.openCourses();
        t.feed(timy("C0", 1, 0));
        t.feed(timyMs("C1", 1, 50, 125));
        t.command("F4", "2");
        const RacerRec was = ReadRacerRec(t.rig.race, 2).value();
        const int run = t.rig.race.CurRun;
        ASSERT_EQ(TrimStr(run == 2 ? was.Stat2 : was.Stat1), "DNS");
        ASSERT_EQ(was.FinFlg, run);
        const CourseState before = t.state(Course::Blue);
        t.ui.lastText.clear();
        t.command("F8", "2");
        EXPECT_EQ(t.ui.lastText, "USE F1 - IN GATE");
        EXPECT_EQ(t.state(Course::Blue), before);
        const RacerRec now = ReadRacerRec(t.rig.race, 2).value();
        EXPECT_EQ(now.FinFlg, was.FinFlg);
        EXPECT_EQ(now.Stat1, was.Stat1);
        EXPECT_EQ(now.Stat2, was.Stat2);
    }
}

}  // namespace
}  // namespace vexal::test
