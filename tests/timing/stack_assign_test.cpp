// A stacked finish line given with F6 to a racer while the last section of
// the course is full: the racer the finish expects next is set aside for the
// assignment and must end where he was, whether the line finishes the racer
// or is timed before his start and leaves him on course.

#include <gtest/gtest.h>

#include <algorithm>

#include "common/cp1252.h"
#include "common/text_routines.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::tod;

// One course without intermediates (10 places), start trigger "Y": bib 1
// started at 10:01:00 and finished at 10:01:50, bibs 2..11 started every 30 s
// from 10:02:00, so the only section holds 10 of 10.
struct FullCourse : test::TimingRace {
    FullCourse() {
        start();
        openCourses();
        pulse("C0", tod(10, 1, 0));
        pulse("C1", tod(10, 1, 50));
        for (int bib = 2; bib <= 11; ++bib) pulse("C0", tod(10, 2, 0) + (bib - 2) * 30 * 100000);
        tick();
    }
    // Stacks a finish line of this time and gives it to the bib with F6.
    void giveStacked(std::int64_t units, int bib) {
        std::string l = rig.pulses.BuildPulseLine("FINISH", static_cast<double>(units) / 100000.0);
        rig.stacks.push(Course::Blue, l);
        ui.listAnswers = {rig.stacks.lines(Course::Blue)[0]};
        rig.bibAnswers = {bib};
        command("F6");
        tick();
    }
    std::vector<int> without(std::vector<int> bibs, int bib) {
        std::erase(bibs, bib);
        return bibs;
    }
};

TEST(StackAssign, TheCourseStartsFull) {
    FullCourse race;
    EXPECT_EQ(race.rig.blue.MaxPerSection, 10);
    EXPECT_EQ(race.onCourse(), (std::vector<int>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    EXPECT_EQ(TrimStr(race.racer(1).E1Sec), "00050.00");
}

struct Given {
    const char* name;
    int bib;
    std::int64_t line;
    const char* runTime;  // his stored run time afterwards ("" none)
    bool finished;        // the line finished him
};

class FullSection : public ::testing::TestWithParam<Given> {};

TEST_P(FullSection, TheRacerSetAsideEndsWhereHeWas) {
    const Given& g = GetParam();
    FullCourse race;
    const std::vector<int> before = race.onCourse();
    const int finishersBefore = race.loop.courses[0].LastFinishersCount;
    race.giveStacked(g.line, g.bib);

    if (g.finished) {
        // He finished with the line: everybody else is on course as before,
        // the racer set aside (bib 2) in the last slot again.
        EXPECT_EQ(race.onCourse(), race.without(before, g.bib));
        EXPECT_EQ(race.rig.stacks.count(Course::Blue), 0);
    } else {
        // The line lies before his start: nothing moves, the line stays.
        EXPECT_EQ(race.onCourse(), before);
        EXPECT_EQ(race.loop.courses[0].LastFinishersCount, finishersBefore);
        EXPECT_EQ(race.rig.stacks.count(Course::Blue), 1);
        // The box wraps its text: the words are looked for one after another.
        std::string said = race.ui.lastBoxText();
        std::replace(said.begin(), said.end(), '\n', ' ');
        EXPECT_NE(said.find("is not later than the start of racer " + std::to_string(g.bib)), std::string::npos)
            << said;
        // And the timing log keeps it, in the words of the operator's text set.
        const std::string refusal =
            fillPlaceholders(race.rig.texts.ResText(7671),
                             {{"XlllX", race.rig.stacks.lines(Course::Blue)[0]}, {"XbbbX", std::to_string(g.bib)}});
        const auto log = race.log();
        EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                                [&](const std::string& line) { return line.find(refusal) != std::string::npos; }))
            << refusal;
    }
    EXPECT_EQ(race.rig.blue.OnCourseCount[0], static_cast<int>(race.onCourse().size()));
    EXPECT_LE(race.rig.blue.OnCourseCount[0], race.rig.blue.MaxPerSection);
    EXPECT_EQ(TrimStr(race.racer(g.bib).E1Sec), g.runTime);

    // The course goes on: the racer expected next (bib 2) takes the next finish.
    race.pulse("C1", tod(10, 8, 0));
    EXPECT_EQ(TrimStr(race.racer(2).E1Sec), "00360.00");
}

INSTANTIATE_TEST_SUITE_P(StackedLine, FullSection,
                         ::testing::Values(Given{"FinishedRacerGivenALineBeforeHisStart", 1, tod(10, 0, 30), "00050.00",
                                                 false},
                                           Given{"FinishedRacerGivenALaterLine", 1, tod(10, 1, 45), "00045.00", true},
                                           Given{"RacerOnCourseGivenALineBeforeHisStart", 5, tod(10, 3, 0), "", false},
                                           Given{"RacerOnCourseGivenALaterLine", 5, tod(10, 4, 0), "00030.00", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A refused stacked line is told and logged in the operator's language.
TEST(StackAssign, ARefusalIsToldInTheOperatorsLanguage) {
    FullCourse race;
    race.rig.texts.setLanguageNo(1);
    race.giveStacked(tod(10, 3, 0), 5);  // before his start
    const std::string refusal = fillPlaceholders(
        race.rig.texts.ResText(7671), {{"XlllX", race.rig.stacks.lines(Course::Blue)[0]}, {"XbbbX", "5"}});
    EXPECT_EQ(refusal.rfind("L'impulsion d'arrivée en pile ", 0), 0u) << refusal;
    // The box wraps its text: its opening words.
    EXPECT_EQ(race.ui.lastBoxText().rfind("L'impulsion d'arrivée en pile", 0), 0u) << race.ui.lastBoxText();
    // The timing log is written in Windows-1252.
    const auto log = race.log();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) {
        return line.find(singleByteText(refusal)) != std::string::npos;
    })) << refusal;
    EXPECT_EQ(race.rig.stacks.count(Course::Blue), 1);
}

// A Blue racer who finished is given a stacked line: his old finish line is
// offered to the Red stack only while a racer is on the Red course.
TEST(StackAssign, TheOldLineIsOfferedToTheOtherCourseOnlyWhileItHasARacerOnIt) {
    for (const bool redRacing : {true, false}) {
        SCOPED_TRACE(redRacing ? "a Red racer on course" : "the Red course empty");
        test::TimingRace race({.racers = 10, .raceType = 3, .dualType = 1});
        race.start();
        race.openCourses();
        race.pulse("C0", tod(10, 1, 0));
        race.pulse("C3", tod(10, 1, 0, 2));
        race.pulse("C1", tod(10, 1, 50));  // Blue racer 1 finishes
        if (!redRacing) race.pulse("C4", tod(10, 1, 55));
        ASSERT_EQ(race.onCourse(Course::Red).empty(), !redRacing);
        const int redStacked = race.rig.stacks.count(Course::Red);

        std::string l = race.rig.pulses.BuildPulseLine("FINISH", 36000 + 115);
        race.rig.stacks.push(Course::Blue, l);
        race.rig.loop.ActiveCourse = 1;
        race.ui.listAnswers = {race.rig.stacks.lines(Course::Blue)[0]};
        race.rig.bibAnswers = {1};
        race.ui.buttonAnswers = {2, 1};  // the Blue course; yes, if asked
        race.command("F6");
        race.tick();
        EXPECT_EQ(TrimStr(race.racer(1).E1Sec), "00055.00");

        int asked = 0;
        for (const auto& b : race.ui.shown)
            if (b.text.find("In the RED Course Stack") != std::string::npos) ++asked;
        EXPECT_EQ(asked, redRacing ? 1 : 0);
        EXPECT_EQ(race.rig.stacks.count(Course::Red), redStacked + (redRacing ? 1 : 0));
    }
}

// A line stacked on one course given to a racer who runs on the other: the
// operator is asked whether the line is his; Yes finishes him on his own
// course with it and takes the line off the stack it lay on. Either way round.
TEST(StackAssign, ALineOfOneCourseGoesToTheOtherCoursesRacerWhenTheOperatorSaysSo) {
    for (const bool red : {false, true}) {
        SCOPED_TRACE(red ? "a Red line for a Blue racer" : "a Blue line for a Red racer");
        test::TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
        race.start();
        race.openCourses();
        race.pulse("C0", tod(10, 1, 0));  // Blue racer 1
        race.pulse("C3", tod(10, 1, 0));  // Red racer 5
        const Course stack = red ? Course::Red : Course::Blue;
        const int bib = red ? 1 : 5;
        std::string l = race.rig.pulses.BuildPulseLine("FINISH", 36000 + 112.5);
        race.rig.stacks.push(stack, l);
        race.ui.shown.clear();
        race.ui.listAnswers = {race.rig.stacks.lines(stack)[0]};
        race.rig.bibAnswers = {bib};
        race.ui.buttonAnswers = {red ? 1 : 2, 1};  // the stack's course; Yes
        race.command("F6");
        race.tick();

        std::string question;
        for (const auto& b : race.ui.shown)
            if (b.text.find("ASSIGN Pulse") != std::string::npos) question = b.text;
        EXPECT_NE(question.find("ASSIGN Pulse to Racer  <  " + std::to_string(bib) + "  >"), std::string::npos)
            << question;
        EXPECT_EQ(TrimStr(race.racer(bib).E1Sec), "00052.50");
        EXPECT_TRUE(race.onCourse(red ? Course::Blue : Course::Red).empty());
        EXPECT_EQ(race.rig.stacks.count(stack), 0);
        EXPECT_EQ(race.onCourse(red ? Course::Red : Course::Blue).size(), 1u) << "the other racer runs on";
    }
}

// A racer given a stacked line while he is still in an earlier section is
// moved to the finish first: the line is his, not the finish of the racer
// the last section holds, even when both stand in slot 1 of their section.
TEST(StackAssign, ARacerInAnEarlierSectionTakesTheLineNotTheRacerAheadOfHim) {
    test::TimingRace race({.racers = 4, .intCount = 1, .raceType = 2});
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C5", tod(10, 1, 30));  // racer 1 past the intermediate
    race.pulse("C0", tod(10, 1, 40));  // racer 2 in the start section
    ASSERT_EQ(race.onCourse(), (std::vector<int>{2, 1}));
    std::string l = race.rig.pulses.BuildPulseLine("FINISH", 36000 + 165);
    race.rig.stacks.push(Course::Blue, l);
    race.ui.listAnswers = {race.rig.stacks.lines(Course::Blue)[0]};
    race.rig.bibAnswers = {2};
    race.command("F6");
    race.tick();
    EXPECT_EQ(TrimStr(race.racer(2).E1Sec), "00065.00");
    EXPECT_EQ(TrimStr(race.racer(1).E1Sec), "");
    EXPECT_EQ(race.onCourse(), (std::vector<int>{1}));
}

// With the finish disarmed a finish pulse finishes nobody: it goes on the
// stack, and F6 gives it to the racer it belongs to. The finish stays
// disarmed afterwards.
TEST(StackAssign, ALineStackedWhileTheFinishIsDisarmedFinishesTheRacerItIsGiven) {
    test::TimingRace race({.racers = 4});
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    race.pulse("C1", tod(10, 1, 40));  // racer 1 finishes: the finish is armed
    ASSERT_NE(race.loop.courses[0].FinishArmed, 0);
    race.command("A");
    ASSERT_EQ(race.loop.courses[0].FinishArmed, 0);
    race.pulse("C1", tod(10, 2, 15, 25));
    ASSERT_EQ(race.rig.stacks.count(Course::Blue), 1);
    ASSERT_EQ(TrimStr(race.racer(2).E1Sec), "");
    ASSERT_EQ(race.onCourse(), (std::vector<int>{2}));

    race.ui.listAnswers = {race.rig.stacks.lines(Course::Blue)[0]};
    race.rig.bibAnswers = {2};
    race.command("F6");
    race.tick();
    EXPECT_EQ(TrimStr(race.racer(2).E1Sec), "00045.25");
    EXPECT_TRUE(race.onCourse().empty());
    EXPECT_EQ(race.rig.stacks.count(Course::Blue), 0);
    EXPECT_EQ(race.loop.courses[0].FinishArmed, 0);
}

}  // namespace
}  // namespace vexal
