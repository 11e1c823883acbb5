// A stacked finish line given with F6 to a racer while the last section of
// the course is full: the racer the finish expects next is set aside for the
// assignment and must end where he was, whether the line finishes the racer
// or is timed before his start and leaves him on course.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "common/cp1252.h"
#include "common/guarded_files.h"
#include "common/text_routines.h"
#include "common/time_units.h"
#include "racefiles/pairing_file.h"
#include "racefiles/racer_file.h"
#include "ranking/best_lists.h"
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
        std::string l = rig.pulses().BuildPulseLine("FINISH", static_cast<double>(units) / 100000.0);
        rig.stacks().push(Course::Blue, l);
        ui.listAnswers = {rig.stacks().lines(Course::Blue)[0]};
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
    EXPECT_EQ(race.rig.blue().MaxPerSection, 10);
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
        EXPECT_EQ(race.rig.stacks().count(Course::Blue), 0);
    } else {
        // The line lies before his start: nothing moves, the line stays.
        EXPECT_EQ(race.onCourse(), before);
        EXPECT_EQ(race.loop.courses[0].LastFinishersCount, finishersBefore);
        EXPECT_EQ(race.rig.stacks().count(Course::Blue), 1);
        // The box wraps its text: the words are looked for one after another.
        std::string said = race.ui.lastBoxText();
        std::replace(said.begin(), said.end(), '\n', ' ');
        EXPECT_NE(said.find("is not later than the start of racer " + std::to_string(g.bib)), std::string::npos)
            << said;
        // And the timing log keeps it, in the words of the operator's text set.
        const std::string refusal =
            fillPlaceholders(race.rig.texts.ResText(7671),
                             {{"XlllX", race.rig.stacks().lines(Course::Blue)[0]}, {"XbbbX", std::to_string(g.bib)}});
        const auto log = race.log();
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) {
            return line.find(refusal) != std::string::npos;
        })) << refusal;
    }
    EXPECT_EQ(race.rig.blue().OnCourseCount[0], static_cast<int>(race.onCourse().size()));
    EXPECT_LE(race.rig.blue().OnCourseCount[0], race.rig.blue().MaxPerSection);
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
    const std::string refusal = fillPlaceholders(race.rig.texts.ResText(7671),
                                                 {{"XlllX", race.rig.stacks().lines(Course::Blue)[0]}, {"XbbbX", "5"}});
    EXPECT_EQ(refusal.rfind("L'impulsion d'arrivée en pile ", 0), 0u) << refusal;
    // The box wraps its text: its opening words.
    EXPECT_EQ(race.ui.lastBoxText().rfind("L'impulsion d'arrivée en pile", 0), 0u) << race.ui.lastBoxText();
    // The timing log is written in Windows-1252.
    const auto log = race.log();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) {
        return line.find(singleByteText(refusal)) != std::string::npos;
    })) << refusal;
    EXPECT_EQ(race.rig.stacks().count(Course::Blue), 1);
}

// A racer who finished is given a stacked line: his old finish line is
// offered to the other course's stack only while a racer is on that course,
// and goes there only when the operator says Yes. A racer still on course
// has no old line: nothing is offered. Either course: the Red course runs
// category 2.
TEST(StackAssign, TheOldLineIsOfferedToTheOtherCourseOnlyWhileItHasARacerOnIt) {
    for (const bool red : {false, true})
        for (const bool finished : {true, false})
            for (const bool otherRacing : {true, false})
                for (const bool yes : {true, false}) {
                    SCOPED_TRACE(std::string(red ? "a Red " : "a Blue ") + (finished ? "finisher" : "racer on course") +
                                 (otherRacing ? ", a racer on the other course" : ", the other course empty") +
                                 (yes ? ", Yes" : ", No"));
                    test::TimingRace race({.racers = 10, .raceType = 3, .dualType = 1});
                    race.start();
                    race.openCourses();
                    const Course own = red ? Course::Red : Course::Blue;
                    const Course other = red ? Course::Blue : Course::Red;
                    const int bib = red ? 11 : 1;
                    race.pulse("C0", tod(10, 1, 0));
                    race.pulse("C3", tod(10, 1, 0, 2));
                    if (finished) race.pulse(red ? "C4" : "C1", tod(10, 1, 50));  // the racer finishes
                    if (!otherRacing) race.pulse(red ? "C1" : "C4", tod(10, 1, 55));
                    ASSERT_EQ(race.onCourse(other).empty(), !otherRacing);
                    const int otherStacked = race.rig.stacks().count(other);

                    std::string l = race.rig.pulses().BuildPulseLine("FINISH", 36000 + 115.52);
                    race.rig.stacks().push(own, l);
                    race.rig.loop().ActiveCourse = red ? 2 : 1;
                    race.ui.listAnswers = {race.rig.stacks().lines(own)[0]};
                    race.rig.bibAnswers = {bib};
                    // The course asked for F6; the old line's question.
                    race.ui.buttonAnswers = {red ? 1 : 2, yes ? 1 : 2};
                    race.command("F6");
                    race.tick();
                    EXPECT_EQ(TrimStr(race.racer(bib).E1Sec), red ? "00055.50" : "00055.52");

                    const std::string question = red ? "In the BLUE Course Stack" : "In the RED Course Stack";
                    int asked = 0;
                    for (const auto& b : race.ui.shown)
                        if (b.text.find(question) != std::string::npos) ++asked;
                    EXPECT_EQ(asked, finished && otherRacing ? 1 : 0);
                    const bool placed = finished && otherRacing && yes;
                    EXPECT_EQ(race.rig.stacks().count(other), otherStacked + (placed ? 1 : 0));
                    if (placed && !race.rig.stacks().lines(other).empty()) {
                        // Behind the lines already there: the old finish on the other course's channel.
                        std::string old =
                            race.rig.pulses().BuildPulseLine(red ? "FINISH BLUE" : "FINISH RED", 36000 + 110);
                        while (!old.empty() && old.back() == ' ') old.pop_back();
                        EXPECT_EQ(race.rig.stacks().lines(other).back(), old);
                    }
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
        std::string l = race.rig.pulses().BuildPulseLine("FINISH", 36000 + 112.5);
        race.rig.stacks().push(stack, l);
        race.ui.shown.clear();
        race.ui.listAnswers = {race.rig.stacks().lines(stack)[0]};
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
        EXPECT_EQ(race.rig.stacks().count(stack), 0);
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
    std::string l = race.rig.pulses().BuildPulseLine("FINISH", 36000 + 165);
    race.rig.stacks().push(Course::Blue, l);
    race.ui.listAnswers = {race.rig.stacks().lines(Course::Blue)[0]};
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
    ASSERT_EQ(race.rig.stacks().count(Course::Blue), 1);
    ASSERT_EQ(TrimStr(race.racer(2).E1Sec), "");
    ASSERT_EQ(race.onCourse(), (std::vector<int>{2}));

    race.ui.listAnswers = {race.rig.stacks().lines(Course::Blue)[0]};
    race.rig.bibAnswers = {2};
    race.command("F6");
    race.tick();
    EXPECT_EQ(TrimStr(race.racer(2).E1Sec), "00045.25");
    EXPECT_TRUE(race.onCourse().empty());
    EXPECT_EQ(race.rig.stacks().count(Course::Blue), 0);
    EXPECT_EQ(race.loop.courses[0].FinishArmed, 0);
}

// F6 for a racer with no finish to undo: one who never started the run is
// told so (message 40), one who finished but is no longer among his course's
// last ten finishers is told to edit the racer (message 41). Nothing moves
// and the line stays on the stack.
TEST(StackAssign, ARacerWithNoFinishToUndoIsToldWhyAndTheLineStays) {
    struct Case {
        const char* name;
        int bib;
        const char* said;
    };
    for (const Case& c : {Case{"a racer who never started", 13, "Racer Never Started Run"},
                          Case{"a finisher past the last ten", 1, "Clear Racer from Stack - Edit Racer"}}) {
        SCOPED_TRACE(c.name);
        test::TimingRace race({.racers = 14});
        race.start();
        race.openCourses();
        // Bibs 1..11 start and finish in turn: bib 1 leaves the last ten.
        for (int bib = 1; bib <= 11; ++bib) {
            race.pulse("C0", tod(10, bib, 0));
            race.pulse("C1", tod(10, bib, 40));
        }
        race.pulse("C0", tod(10, 20, 0));  // bib 12 on course; bib 13 never starts
        ASSERT_EQ(race.loop.courses[0].LastFinishersCount, 10);
        ASSERT_EQ(TrimStr(race.racer(1).E1Sec), "00040.00");
        const std::vector<int> before = race.onCourse();
        std::string l = race.rig.pulses().BuildPulseLine("FINISH", 36000 + 25 * 60 + 12.5);
        race.rig.stacks().push(Course::Blue, l);
        race.ui.listAnswers = {race.rig.stacks().lines(Course::Blue)[0]};
        race.rig.bibAnswers = {c.bib};
        race.command("F6");
        race.tick();
        EXPECT_NE(race.ui.lastBoxText().find(c.said), std::string::npos) << race.ui.lastBoxText();
        EXPECT_EQ(race.onCourse(), before);
        EXPECT_EQ(race.rig.stacks().count(Course::Blue), 1);
        EXPECT_EQ(TrimStr(race.racer(1).E1Sec), "00040.00");
    }
}

// A finisher given a slower stacked line: his old finish is undone before the
// line finishes him, so the best-times and top-ranked lists hold him once,
// with the new time, and he is counted as one finisher.
TEST(StackAssign, AFinisherGivenASlowerLineKeepsOneEntryWithTheNewTime) {
    FullCourse race;
    const BestTimes& lists = race.rig.race.best(Course::Blue);
    ASSERT_EQ(race.rig.ranking().counters().FinishedCount, 1);
    ASSERT_EQ(lists.BestBib[1], 1);
    race.giveStacked(tod(10, 1, 57, 25), 1);
    EXPECT_EQ(TrimStr(race.racer(1).E1Sec), "00057.25");
    EXPECT_EQ(toUnits(lists.BestTime[1]), toUnits(57.25));
    EXPECT_EQ(lists.BestBib[1], 1);
    EXPECT_EQ(lists.BestTime[2], kEmptyBestTime) << "his old 50.00 is gone";
    EXPECT_EQ(toUnits(lists.TopTime[1]), toUnits(57.25));
    EXPECT_EQ(lists.TopTime[2], kEmptyBestTime);
    EXPECT_EQ(race.rig.ranking().counters().FinishedCount, 1);
}

// The finish refuses the stacked line when the racer's record cannot be read
// at that moment (a parallel race started by one wand: nothing reads him
// before the finish): the course is put back as it was, with the racer the
// finish expects next where he was; the refusal is said and the line stays.
TEST(StackAssign, ALineTheFinishCannotTakeLeavesTheCourseAsItWas) {
    test::TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    race.rig.race.StartTrigger = "S";
    race.rig.race.KeepDecimals = 3;
    const std::vector<int> before = race.onCourse();
    ASSERT_EQ(before, (std::vector<int>{2, 1}));
    std::string l = race.rig.pulses().BuildPulseLine("FINISH", 36000 + 125.125);
    race.rig.stacks().push(Course::Blue, l);
    const std::string chosen = race.rig.stacks().lines(Course::Blue)[0];
    const std::string racers = racerFilePath(race.rig.race.RaceFilePath);
    std::filesystem::rename(racers, racers + ".away");
    std::string inHand;
    RunLogLines lines;
    EXPECT_FALSE(test::inTimingPass([&] { return race.rig.assign().AssignStackPulse(Course::Blue, 2, chosen, inHand, lines); }));
    std::filesystem::rename(racers + ".away", racers);
    EXPECT_EQ(race.onCourse(), before);
    EXPECT_EQ(race.loop.courses[0].LastFinishersCount, 0);
    EXPECT_EQ(race.rig.stacks().count(Course::Blue), 1);
    // After the error box of the racer file, the refusal (the box wraps its text).
    bool refused = false;
    for (auto b : race.ui.shown) {
        std::replace(b.text.begin(), b.text.end(), '\n', ' ');
        if (b.text.find("was not taken by racer 2") != std::string::npos) refused = true;
    }
    EXPECT_TRUE(refused);
    // The course goes on: bib 1, due next, takes the next finish.
    race.pulse("C1", tod(10, 3, 0));
    EXPECT_EQ(race.racer(1).FinFlg, 1);
    EXPECT_EQ(race.racer(2).FinFlg, 0);
    EXPECT_EQ(race.onCourse(), std::vector<int>{2});
}

// A finish line timed before the heat's start (10:00:30.37; the heat starts
// at 10:01:00), given with F6 to a racer of a parallel race, is treated as
// the same line arriving from the timer: one finish rule for both. Courses
// started by one trigger (the wand "S", the key "T") score the time behind
// the partner, so the line finishes him either way: the first of the pair
// gets 0 and his line starts his partner, who is then timed behind it; after
// his partner's finish a line before it (before his start) gives him 0, not
// a negative time or one rolled over. With separate starts ("Y") a line not
// later than his start gives him no run: he stays on course; the stacked
// line is refused, told, and stays on the stack, the live one is used up.
// Either course: Blue racer 1 and Red racer 5 run the heat as a pair.
TEST(StackAssign, ALineBeforeTheHeatsStartIsTakenAsTheSameLineFromTheTimer) {
    struct Case {
        const char* name;
        const char* trigger;
        bool partnerFirst;       // the partner finishes before the line is given
        const char* runTime;     // the racer's stored run time ("" none: he stays on course)
        std::int64_t start;      // the racer's stored start
        const char* partnerRun;  // the partner's run once he finished (10:02:00.25)
        std::int64_t partnerStart;
    };
    const std::int64_t line = tod(10, 0, 30, 37), heat = tod(10, 1, 0), partnerFinish = tod(10, 2, 0, 25);
    const Case cases[] = {
        {"wand, first of the pair", "S", false, "00000.000", line, "00089.880", line},
        {"wand, after his partner", "S", true, "00000.000", partnerFinish, "00000.000", partnerFinish},
        {"typed start, first of the pair", "T", false, "00000.000", line, "00089.880", line},
        {"typed start, after his partner", "T", true, "00000.000", partnerFinish, "00000.000", partnerFinish},
        {"separate starts", "Y", false, "", heat, "00060.25", heat},
        {"separate starts, after his partner", "Y", true, "", heat, "00060.25", heat},
    };
    for (const Case& c : cases)
        for (const bool red : {false, true})
            for (const bool stacked : {true, false}) {
                SCOPED_TRACE(std::string(c.name) + (red ? ", Red" : ", Blue") + (stacked ? ", stacked" : ", live"));
                test::TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
                race.start();
                race.openCourses();
                RaceSettings& s = race.rig.race;
                s.StartTrigger = c.trigger;
                const bool oneTrigger = std::string(c.trigger) != "Y";
                if (oneTrigger) {
                    s.KeepDecimals = 3;
                    ASSERT_TRUE(createPairingFile(pairingFilePath(s.RaceFilePath)).ok());
                }
                const Course own = red ? Course::Red : Course::Blue;
                const int bib = red ? 5 : 1, partner = red ? 1 : 5;
                if (std::string(c.trigger) == "T") {
                    race.clock.setMsOfDay(heat / 100);
                    race.command("T");
                    race.drain();
                } else {
                    race.pulse("C0", heat);
                    if (!oneTrigger) race.pulse("C3", heat);
                }
                ASSERT_EQ(race.onCourse(Course::Blue), std::vector<int>{1});
                ASSERT_EQ(race.onCourse(Course::Red), std::vector<int>{5});
                const char* partnerFinishes = red ? "C1" : "C4";
                if (c.partnerFirst) race.pulse(partnerFinishes, partnerFinish);

                if (stacked) {
                    std::string l = race.rig.pulses().BuildPulseLine(red ? "FINISH RED" : "FINISH",
                                                                     static_cast<double>(line) / 100000.0);
                    race.rig.stacks().push(own, l);
                    race.ui.listAnswers = {race.rig.stacks().lines(own)[0]};
                    race.rig.bibAnswers = {bib};
                    race.ui.buttonAnswers = {red ? 1 : 2};  // the course asked for F6
                    race.command("F6");
                    race.tick();
                } else {
                    race.arrive(red ? "C4" : "C1", line);
                    race.drain();
                }
                if (!c.partnerFirst) race.pulse(partnerFinishes, partnerFinish);

                const bool taken = *c.runTime != '\0';
                const RacerRec r = race.racer(bib);
                EXPECT_EQ(TrimStr(r.E1Sec), c.runTime);
                EXPECT_EQ(r.FinFlg, taken ? 1 : 0);
                EXPECT_EQ(toUnits(r.S1Tod), c.start);
                EXPECT_EQ(toUnits(r.F1Tod), taken ? line : toUnits(-1));
                EXPECT_EQ(race.onCourse(own), taken ? std::vector<int>{} : std::vector<int>{bib});
                const RacerRec p = race.racer(partner);
                EXPECT_EQ(TrimStr(p.E1Sec), c.partnerRun);
                EXPECT_EQ(toUnits(p.S1Tod), c.partnerStart);
                EXPECT_EQ(toUnits(p.F1Tod), partnerFinish);
                // Only a refused stacked line is left on the stack, and the operator is told.
                EXPECT_EQ(race.rig.stacks().count(own), stacked && !taken ? 1 : 0);
                std::string said = race.ui.lastBoxText();
                std::replace(said.begin(), said.end(), '\n', ' ');
                EXPECT_EQ(said.find("is not later than the start of racer " + std::to_string(bib)) != std::string::npos,
                          stacked && !taken)
                    << said;
            }
}

// How the racer file fails the assignment given with F6 in the timing pass.
enum class RacerFileFault {
    GoesAtPassEnd,        // it goes away at the pass's first step of the disk
    GoneBeforeCommand,    // it is away when F6 is given
    ItsWriteFailsAtPassEnd,  // the pass's write to it fails (EIO), after the journal is on the disk
};
RacerFileFault faultKind = RacerFileFault::GoesAtPassEnd;
std::string racerFileFaulted;
bool faultDue = false;
int faultAtStep(guarded::DiskStep step, const std::string& path) {
    if (!faultDue) return 0;
    if (faultKind == RacerFileFault::GoesAtPassEnd) {
        faultDue = false;
        std::filesystem::rename(racerFileFaulted, racerFileFaulted + ".away");
        return 0;
    }
    if (faultKind == RacerFileFault::ItsWriteFailsAtPassEnd && step == guarded::DiskStep::Write &&
        path == racerFileFaulted) {
        faultDue = false;
        return EIO;
    }
    return 0;
}

// A stacked line given with F6 to a finisher whose racer file fails. Gone
// once the pass has read his record, at the pass's end: the pass keeps what
// it read and wrote, and the assignment is made whole, in the file held
// open. Gone before F6, so that his record cannot be read: his finish is not
// made with the line and his old finish stands, the course is as it was,
// the operator is told why, nothing is logged, and the line stays on the
// stack. (Inside the pass no step of the disk comes between the assignment's
// log lines and its reads, so the file cannot go between them: a line
// refused after the assignment is logged is the finish's refusal, above.)
// His record's write failing at the pass's end, once the pass's journal is
// on the disk: the step is kept whole in its journal, said (the box and
// the log name the racer file), and the race's files take it before the
// next step, so the line is his and timing goes on. Either way no other racer takes the line,
// the finish rows show each racer's rank, and the racer on course takes the
// next finish.
TEST(StackAssign, AFinisherWhoseRecordCannotBeReadAfterTheLogKeepsHisFinishAndNoOtherRacerTakesTheLine) {
    struct Case {
        const char* name;
        RacerFileFault fault;
        const char* runOne;  // racer 1's run 1 afterwards
        const char* shown;   // his newest finisher's row
        int stacked;         // lines left on the stack
        bool refused;          // "was not taken" said and logged below the assignment
        bool assignedLogged;   // the log shows the assignment
        const char* why;       // what the operator is told of the file ("" nothing)
        const char* ranks[2];  // the ranks the finish rows show once racer 2 finished, newest first
    };
    for (const Case& c : {Case{"gone at the pass's end",
                               RacerFileFault::GoesAtPassEnd,
                               "00052.125",
                               "0:52.125",
                               0,
                               false,
                               true,
                               "",
                               {"RNK 1  ", "RNK 2  "}},
                          Case{"gone before F6",
                               RacerFileFault::GoneBeforeCommand,
                               "00040.370",
                               "0:40.370",
                               1,
                               false,
                               false,
                               "does not exist",
                               {"RNK 2  ", "RNK 1  "}},

                          Case{"his record's write failing at the pass's end",
                               RacerFileFault::ItsWriteFailsAtPassEnd,
                               "00052.125",
                               "0:52.125",
                               0,
                               false,
                               true,
                               "kept in the pass journal",
                               {"RNK 1  ", "RNK 2  "}}}) {
        SCOPED_TRACE(c.name);
        test::TimingRace race({.racers = 4});
        race.start();
        race.openCourses();
        race.rig.race.KeepDecimals = 3;
        race.pulse("C0", tod(10, 1, 0));
        race.pulse("C0", tod(10, 1, 30));
        race.pulse("C1", tod(10, 1, 40, 37));  // racer 1 finishes
        ASSERT_EQ(TrimStr(race.racer(1).E1Sec), "00040.370");
        ASSERT_EQ(race.onCourse(), std::vector<int>{2});
        std::string l = race.rig.pulses().BuildPulseLine("FINISH", 36000 + 112.125);
        race.rig.stacks().push(Course::Blue, l);
        const std::string chosen = race.rig.stacks().lines(Course::Blue)[0];
        const std::string racers = racerFilePath(race.rig.race.RaceFilePath);
        const std::size_t logBefore = race.log().size();
        const std::size_t boxesBefore = race.ui.shown.size();
        faultKind = c.fault;
        racerFileFaulted = racers;
        const bool goneFirst = c.fault == RacerFileFault::GoneBeforeCommand;
        faultDue = !goneFirst;
        if (goneFirst) std::filesystem::rename(racers, racers + ".away");
        guarded::watchWrites(&faultAtStep);
        race.ui.listAnswers = {chosen};
        race.rig.bibAnswers = {1};
        race.command("F6");
        guarded::watchWrites(nullptr);
        const bool faultCame = !faultDue;
        faultDue = false;
        ASSERT_TRUE(faultCame) << "the fault never came";
        if (c.fault != RacerFileFault::ItsWriteFailsAtPassEnd) std::filesystem::rename(racers + ".away", racers);
        // What the screen shows of his finish: his rank in the category.
        race.tick();
        const auto& newest = race.session.rows.panel[0].FinishRows[1];
        ASSERT_NE(race.session.grid.label(Zone::Blue, newest[0]), nullptr);
        EXPECT_EQ(race.session.grid.label(Zone::Blue, newest[0])->text, "RNK 1  ");

        EXPECT_EQ(TrimStr(race.racer(1).E1Sec), c.runOne);
        EXPECT_EQ(race.racer(1).FinFlg, 1);
        EXPECT_EQ(race.racer(2).FinFlg, 0);
        EXPECT_EQ(race.racer(2).F1Tod, -1);
        EXPECT_EQ(race.onCourse(), std::vector<int>{2});
        EXPECT_EQ(race.rig.stacks().count(Course::Blue), c.stacked);
        ASSERT_EQ(race.loop.courses[0].LastFinishersCount, 1);
        EXPECT_EQ(race.rig.blue().LastFinishers[1].bib(), 1);
        EXPECT_EQ(TrimStr(race.rig.blue().LastFinishers[1].RunText), c.shown);
        EXPECT_EQ(race.rig.ranking().counters().FinishedCount, 1);
        bool told = false, why = false;
        for (std::size_t i = boxesBefore; i < race.ui.shown.size(); ++i) {
            std::string text = race.ui.shown[i].text;
            std::replace(text.begin(), text.end(), '\n', ' ');
            if (text.find("was not taken by racer 1") != std::string::npos) told = true;
            if (*c.why && text.find(c.why) != std::string::npos) why = true;
        }
        EXPECT_EQ(told, c.refused);
        EXPECT_EQ(why, *c.why != '\0');
        EXPECT_TRUE(race.session.TimingActive);
        // The log: the assignment, then its refusal when refused; a step kept
        // in its journal is said below it, naming the racer file.
        const std::vector<std::string> log = race.log();
        std::string added;
        for (std::size_t i = logBefore; i < log.size(); ++i) added += log[i] + "\n";
        const std::size_t assigned = added.find("ASSIGNED FROM STACK TO 1");
        EXPECT_EQ(assigned != std::string::npos, c.assignedLogged) << added;
        EXPECT_EQ(added.find("was not taken by racer 1") != std::string::npos, c.refused) << added;
        if (c.refused) {
            EXPECT_GT(added.find("was not taken by racer 1"), assigned) << added;
        }
        EXPECT_EQ(added.find("race.VXL") != std::string::npos,
                  c.fault == RacerFileFault::ItsWriteFailsAtPassEnd)
            << added;
        // The course goes on: racer 2 takes the next finish.
        race.pulse("C1", tod(10, 2, 20, 45));
        EXPECT_EQ(TrimStr(race.racer(2).E1Sec), "00050.450");
        EXPECT_EQ(TrimStr(race.racer(1).E1Sec), c.runOne);
        EXPECT_TRUE(race.onCourse().empty());
        // The finish rows: racer 2 newest, each with his rank in the category.
        race.tick();
        for (int r = 1; r <= 2; ++r) {
            const auto& row = race.session.rows.panel[0].FinishRows[static_cast<std::size_t>(r)];
            const ScreenLabel* bib = race.session.grid.label(Zone::Blue, row[1]);
            const ScreenLabel* title = race.session.grid.label(Zone::Blue, row[0]);
            ASSERT_TRUE(bib && title);
            EXPECT_EQ(TrimStr(bib->text).substr(0, 1), r == 1 ? "2" : "1");
            EXPECT_EQ(title->text, c.ranks[r - 1]) << "finish row " << r;
        }
        // The section ranks' finish column (the reference of the gaps) ranks
        // them the same: racer 1 starts first, racer 2 second.
        const bool twoAhead = std::string(c.ranks[0]) == "RNK 1  ";
        EXPECT_EQ(race.rig.ranking().FindBibRow(kFinishColumn, 1), twoAhead ? 2 : 1);
        EXPECT_EQ(race.rig.ranking().FindBibRow(kFinishColumn, 2), twoAhead ? 1 : 2);
    }
}

}  // namespace
}  // namespace vexal
