// The commands the timing screen queues, each run by the next pass of the
// loop: in a race on two courses each asks the course it acts on (Cancel
// changes nothing anywhere), acts on the course answered and leaves the other
// alone; the finish arming and the ignoring of pulses act on the active
// course; the best-time lists are logged line by line; a same start takes
// what the newest starter had, or restarts a false starter with his kept time.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "common/text_routines.h"
#include "racefiles/pairing_file.h"
#include "racefiles/race_file.h"
#include "ranking/text_columns.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

int countOf(const std::vector<std::string>& log, const std::string& what) {
    int n = 0;
    for (const auto& l : log) n += l.find(what) != std::string::npos;
    return n;
}

std::string gateOf(const CourseTables& t) {
    return TrimStr(t.InGateText.substr(0, std::min<std::size_t>(4, t.InGateText.size())));
}

// Everything a command may change on one course: who is on course in which
// order, the gate, the finishers, and the run fields of its racers.
std::string courseState(TimingRace& race, Course c, int firstBib, int lastBib) {
    std::ostringstream o;
    for (int b : race.onCourse(c)) o << b << ",";
    const CourseTables& t = race.rig.ranking().tables(c);
    o << "|gate " << gateOf(t) << "|fin " << race.loop.courses[c].LastFinishersCount;
    for (int b = firstBib; b <= lastBib; ++b) {
        const RacerRec r = race.racer(b);
        o << "|" << b << ":" << r.S1Tod << "/" << r.F1Tod << "/" << TrimStr(r.E1Sec) << "/" << TrimStr(r.Stat1) << "/"
          << r.FinFlg;
    }
    return o.str();
}

// A parallel race with both courses open and the first racer of each started:
// Blue racer 1 at 10:01:00, Red racer 7 at 10:01:10.
void startBothCourses(TimingRace& race) {
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C3", tod(10, 1, 10));
}

// A parallel race: Blue racer 1 on course, racer 2 in the gate; on Red
// racers 7 to 10 started, 7 and 8 finished, 10 and 9 on course, 11 in the
// gate.
void redHeat(TimingRace& race) {
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C3", tod(10, 1, 0, 50));
    race.pulse("C3", tod(10, 1, 30, 50));
    race.pulse("C3", tod(10, 2, 0, 50));
    race.pulse("C3", tod(10, 2, 30, 50));
    race.pulse("C4", tod(10, 3, 0, 50));
    race.pulse("C4", tod(10, 3, 10, 50));
}

struct CommandCase {
    const char* code;
    const char* bib;
    std::deque<int> answersAfterTheCourse;
    std::function<void(TimingRace&)> onRed;
    // Run on the Red course first (a false finish before its reversal).
    const char* before = nullptr;
};

std::vector<CommandCase> redCases() {
    auto red = [](TimingRace& r) -> CourseTables& { return r.rig.red(); };
    return {
        {"FF",
         "",
         {},
         [](TimingRace& r) {
             EXPECT_EQ(r.onCourse(Course::Red), (std::vector<int>{10, 9, 8}));
             EXPECT_EQ(r.loop.courses[1].LastFinishersCount, 1);
         }},
        {"FS",
         "",
         {},
         [red](TimingRace& r) {
             EXPECT_EQ(r.onCourse(Course::Red), std::vector<int>{9});
             EXPECT_EQ(gateOf(red(r)), "10");
         }},
        {"SS",
         "",
         {0},  // "&Yes", the question's cancel button
         [](TimingRace& r) {
             EXPECT_EQ(r.onCourse(Course::Red), (std::vector<int>{11, 9}));
             EXPECT_DOUBLE_EQ(r.racer(11).S1Tod, 36150.5);
         }},
        {"SF",
         "",
         {0},  // "&Yes", the question's cancel button
         [](TimingRace& r) {
             EXPECT_DOUBLE_EQ(r.racer(9).F1Tod, 36190.5);
             EXPECT_EQ(r.onCourse(Course::Red), (std::vector<int>{10, 8}));
         }},
        {"WF",
         "",
         {0},  // "&Yes", the question's cancel button
         [](TimingRace& r) {
             EXPECT_DOUBLE_EQ(r.racer(7).F1Tod, 36190.5);
             EXPECT_EQ(r.racer(8).FinFlg, 0);
         }},
        {"F5",
         "10",
         {},
         [](TimingRace& r) {
             EXPECT_EQ(r.onCourse(Course::Red), (std::vector<int>{9, 10}));
         }},
        {"F8",
         "8",
         {},
         [](TimingRace& r) {
             EXPECT_EQ(r.racer(8).FinFlg, 0);
             EXPECT_EQ(r.loop.courses[1].LastFinishersCount, 1);
         }},
        {"F4",
         "11",
         {},
         [](TimingRace& r) {
             EXPECT_EQ(TrimStr(r.racer(11).Stat1), "DNS");
             EXPECT_EQ(r.rig.output().HeldBoardTime[1], "DNS");
             EXPECT_EQ(r.rig.output().HeldBoardTime[0], "");
         }},
        {"F9",
         "10",
         {},
         [](TimingRace& r) {
             EXPECT_EQ(TrimStr(r.racer(10).Stat1), "DNF");
             EXPECT_EQ(r.onCourse(Course::Red), std::vector<int>{9});
             EXPECT_EQ(r.rig.output().HeldBoardTime[1], "DNF");
         }},
        {"F1", "12", {}, [red](TimingRace& r) { EXPECT_EQ(gateOf(red(r)), "12"); }},
        {"G", "", {}, [red](TimingRace& r) { EXPECT_EQ(gateOf(red(r)), "000"); }},
        // Racer 8's false finish reversed: he finishes again with his kept time.
        {"SF",
         "",
         {0},  // "&Yes", the question's cancel button
         [](TimingRace& r) {
             EXPECT_EQ(r.racer(8).FinFlg, 1);
             EXPECT_DOUBLE_EQ(r.racer(8).F1Tod, 36190.5);
             EXPECT_EQ(r.loop.courses[1].LastFinishersCount, 2);
         },
         "FF"},
    };
}

// The Red heat with the command the case needs first (given on Red).
void redHeatBefore(TimingRace& race, const CommandCase& c) {
    redHeat(race);
    if (c.before) {
        race.ui.buttonAnswers = {1};
        race.command(c.before);
    }
}

// Cancel at the course question: nothing changes on either course.
TEST(TwoCourseCommands, EachCommandAsksTheCourseAndCancelChangesNothing) {
    for (const CommandCase& c : redCases()) {
        SCOPED_TRACE(c.code);
        TimingRace race({.racers = 6, .raceType = 3, .dualType = 1});
        redHeatBefore(race, c);
        const std::string blue = courseState(race, Course::Blue, 1, 6), red = courseState(race, Course::Red, 7, 12);
        const int statuses = race.rig.ranking().counters().StatusCount;
        race.ui.shown.clear();
        race.ui.buttonAnswers = {0};
        race.command(c.code, c.bib);
        const auto asked = race.ui.ofKind("button");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(asked[0].text.find("SELECT COURSE"), std::string::npos);
        EXPECT_EQ(asked[0].title, "Vexal Query");
        EXPECT_EQ(asked[0].buttons.size() >= 2 ? asked[0].buttons[0] + asked[0].buttons[1] : "", "&Red&Blue");
        EXPECT_EQ(courseState(race, Course::Blue, 1, 6), blue);
        EXPECT_EQ(courseState(race, Course::Red, 7, 12), red);
        EXPECT_EQ(race.rig.loop().ActiveCourse, c.before ? 2 : 1) << "the course stays as it was";
        EXPECT_EQ(race.rig.ranking().counters().StatusCount, statuses);
        EXPECT_EQ(race.rig.output().HeldBoardTime[0] + race.rig.output().HeldBoardTime[1], "");
    }
}

// In Gate cancelled at the course question still ends the pass: a start
// read in that pass is taken by the next one, on either course.
TEST(TwoCourseCommands, InGateCancelledStillEndsThePassAndTheLineInHandWaits) {
    for (Course course : {Course::Blue, Course::Red}) {
        const bool red = course == Course::Red;
        SCOPED_TRACE(red ? "Red" : "Blue");
        TimingRace race({.racers = 6, .raceType = 3, .dualType = 1});
        race.start();
        race.openCourses();
        const std::string gates = gateOf(race.rig.blue()) + "/" + gateOf(race.rig.red());
        race.arrive(red ? "C3" : "C0", tod(10, 1, 0));
        race.ui.buttonAnswers = {0};
        race.command("F1", "3");
        EXPECT_TRUE(race.onCourse(course).empty()) << "not taken in the pass of the command";
        EXPECT_TRUE(race.session.hasHeldLine());
        EXPECT_EQ(gateOf(race.rig.blue()) + "/" + gateOf(race.rig.red()), gates);
        race.tick();
        EXPECT_EQ(race.onCourse(course), std::vector<int>{red ? 7 : 1});
        EXPECT_TRUE(race.onCourse(red ? Course::Blue : Course::Red).empty());
    }
}

// A false finish, a moved finish and a finish taken again act on the kept
// values of the course answered only: its newest finisher is new again for
// the live link, its last finish time is the finish taken again; the other
// course keeps its own.
TEST(TwoCourseCommands, FinishCorrectionsKeepTheValuesOfTheCourseAnsweredApart) {
    struct Case {
        const char* code;
        std::deque<int> answersAfterTheCourse;
        const char* before;
    } cases[] = {{"FF", {}, nullptr}, {"WF", {0}, nullptr}, {"SF", {0}, "FF"}};
    for (const Case& c : cases) {
        for (Course course : {Course::Blue, Course::Red}) {
            const bool red = course == Course::Red;
            const std::size_t k = red ? 1 : 0, other = 1 - k;
            SCOPED_TRACE(std::string(c.code) + (red ? " Red" : " Blue"));
            TimingRace race({.racers = 6, .raceType = 3, .dualType = 1});
            startBothCourses(race);
            race.pulse("C1", tod(10, 2, 0, 50));
            race.pulse("C4", tod(10, 2, 20, 50));
            const double finish = red ? 36140.5 : 36120.5;
            const int courseButton = red ? 1 : 2;
            if (c.before) {
                race.ui.buttonAnswers = {courseButton};
                race.command(c.before);
            }
            auto& out = race.rig.output();
            race.loop.courses[other].LastFinishTime = 12345;
            // As the ticks keep them: each course's newest finisher.
            out.LiveLastBib = {"1", "7"};
            const std::string otherBib = out.LiveLastBib[other];
            race.ui.buttonAnswers = {courseButton};
            for (int a : c.answersAfterTheCourse) race.ui.buttonAnswers.push_back(a);
            race.command(c.code);
            EXPECT_DOUBLE_EQ(race.loop.courses[other].LastFinishTime, 12345);
            if (std::string(c.code) == "SF") {
                EXPECT_DOUBLE_EQ(race.racer(red ? 7 : 1).F1Tod, finish);
                EXPECT_DOUBLE_EQ(race.loop.courses[k].LastFinishTime, finish);
            } else {
                EXPECT_EQ(out.LiveLastBib[k], "");
                EXPECT_EQ(out.LiveLastBib[other], otherBib);
            }
        }
    }
}

// A DNS or DNF given on one course of a parallel race counts among that
// course's finishers only, and its board holds the status.
TEST(TwoCourseCommands, AStatusCountsAmongTheFinishersOfItsOwnCourse) {
    struct Case {
        const char* code;
        const char* status;
        int blueBib, redBib;
    } cases[] = {{"F4", "DNS", 2, 8}, {"F9", "DNF", 1, 7}};
    for (const Case& c : cases) {
        for (Course course : {Course::Blue, Course::Red}) {
            const bool red = course == Course::Red;
            const std::size_t k = red ? 1 : 0, other = 1 - k;
            SCOPED_TRACE(std::string(c.code) + (red ? " Red" : " Blue"));
            TimingRace race({.racers = 6, .raceType = 3, .dualType = 1});
            startBothCourses(race);
            const int counts[2] = {race.loop.courses[Course::Blue].LastFinishersCount,
                                   race.loop.courses[Course::Red].LastFinishersCount};
            const int bib = red ? c.redBib : c.blueBib;
            race.ui.buttonAnswers = {red ? 1 : 2};
            race.command(c.code, std::to_string(bib));
            EXPECT_EQ(TrimStr(race.racer(bib).Stat1), c.status);
            EXPECT_EQ(race.loop.courses[k].LastFinishersCount, counts[k] + 1);
            EXPECT_EQ(race.loop.courses[other].LastFinishersCount, counts[other]);
            EXPECT_EQ(race.rig.output().HeldBoardTime[k], c.status);
            EXPECT_EQ(race.rig.output().HeldBoardTime[other], "");
        }
    }
}

// "&Red" asked from the Blue course: the command acts on the Red course with
// the Red course's own counts and times; the Blue course stays as it was.
TEST(TwoCourseCommands, EachCommandActsOnTheCourseAnsweredAndLeavesTheOtherAlone) {
    for (const CommandCase& c : redCases()) {
        SCOPED_TRACE(c.code);
        TimingRace race({.racers = 6, .raceType = 3, .dualType = 1});
        redHeatBefore(race, c);
        const std::string blue = courseState(race, Course::Blue, 1, 6);
        race.ui.buttonAnswers = {1};  // "&Red"
        for (int a : c.answersAfterTheCourse) race.ui.buttonAnswers.push_back(a);
        race.command(c.code, c.bib);
        c.onRed(race);
        EXPECT_EQ(courseState(race, Course::Blue, 1, 6), blue);
        EXPECT_EQ(race.rig.loop().ActiveCourse, 2);
    }
}

// The ghost racer always asks the course, even where the screen names it;
// the other commands then take the course marked on the screen.
TEST(TwoCourseCommands, WhereTheScreenNamesTheCourseOnlyTheGhostRacerAsks) {
    for (const CommandCase& c : redCases()) {
        SCOPED_TRACE(c.code);
        TimingRace race({.racers = 6, .raceType = 3, .dualType = 1});
        redHeatBefore(race, c);
        race.rig.loop().CourseFromScreen = 1;
        race.rig.loop().ActiveCourse = 2;
        race.ui.shown.clear();
        race.ui.buttonAnswers = {};
        if (std::string(c.code) == "G") race.ui.buttonAnswers.push_back(1);
        for (int a : c.answersAfterTheCourse) race.ui.buttonAnswers.push_back(a);
        race.command(c.code, c.bib);
        int courseQuestions = 0;
        for (const auto& b : race.ui.ofKind("button"))
            courseQuestions += b.text.find("SELECT COURSE") != std::string::npos;
        EXPECT_EQ(courseQuestions, std::string(c.code) == "G" ? 1 : 0);
        c.onRed(race);
    }
}

// Arming and ignoring act on the active course only. An armed finish is
// disarmed; a disarmed one is armed unless its course ignores pulses (then
// no sound). Ignoring moves the active course on to the other course.
TEST(TwoCourseCommands, ArmAndIgnoreActOnTheActiveCourseAndIgnoreMovesToTheOther) {
    TimingRace race({.racers = 6, .raceType = 3, .dualType = 1});
    race.start();
    race.openCourses();
    auto& loop = race.rig.loop();
    auto dings = [&] { return race.ui.ofKind("sound").size(); };
    auto& grid = race.session.grid;
    for (int k : {0, 1}) {
        SCOPED_TRACE(k);
        const int other = 1 - k;
        loop.ActiveCourse = k + 1;
        std::size_t sounds = dings();
        race.command("A");  // disarmed
        EXPECT_EQ(loop.courses[static_cast<std::size_t>(k)].FinishArmed, 0);
        EXPECT_EQ(loop.courses[static_cast<std::size_t>(other)].FinishArmed, 1);
        EXPECT_TRUE(grid.ArmBanner[static_cast<std::size_t>(k)].visible);
        EXPECT_FALSE(grid.ArmBanner[static_cast<std::size_t>(other)].visible);
        EXPECT_EQ(dings(), sounds + 1);
        EXPECT_EQ(loop.ActiveCourse, k + 1) << "arming keeps the course";

        race.command("I");  // now ignoring, the other course active
        EXPECT_NE(race.loop.courses[static_cast<std::size_t>(k)].IgnorePulses, 0);
        EXPECT_EQ(race.loop.courses[static_cast<std::size_t>(other)].IgnorePulses, 0);
        EXPECT_TRUE(grid.IgnoreBanner[static_cast<std::size_t>(k)].visible);
        EXPECT_FALSE(grid.IgnoreBanner[static_cast<std::size_t>(other)].visible);
        EXPECT_EQ(loop.ActiveCourse, other + 1);
        EXPECT_EQ(dings(), sounds + 2);

        loop.ActiveCourse = k + 1;
        sounds = dings();
        race.command("A");  // ignoring: stays disarmed, silent
        EXPECT_EQ(loop.courses[static_cast<std::size_t>(k)].FinishArmed, 0);
        EXPECT_EQ(dings(), sounds);

        race.command("I");  // takes pulses again
        EXPECT_EQ(race.loop.courses[static_cast<std::size_t>(k)].IgnorePulses, 0);
        EXPECT_FALSE(grid.IgnoreBanner[static_cast<std::size_t>(k)].visible);
        EXPECT_EQ(loop.ActiveCourse, other + 1);
        loop.ActiveCourse = k + 1;
        race.command("a");
        EXPECT_EQ(loop.courses[static_cast<std::size_t>(k)].FinishArmed, 1);
        EXPECT_FALSE(grid.ArmBanner[static_cast<std::size_t>(k)].visible);
        EXPECT_EQ(dings(), sounds + 2);
    }
}

// On one course the ignoring keeps the Blue course active; taking pulses
// again writes the section headings of the intermediates and the speed
// traps in use, blanks for the others.
TEST(OneCourseCommands, TakingPulsesAgainWritesTheHeadingsOfThePointsInUse) {
    TimingRace race({.racers = 6, .intCount = 1, .raceType = 2, .traps = {{0, 10}, {2, 20}}});
    race.start();
    race.openCourses();
    race.command("I");
    EXPECT_NE(race.loop.courses[0].IgnorePulses, 0);
    EXPECT_EQ(race.rig.loop().ActiveCourse, 1);
    const auto& heads = race.session.rows.panel[0].OnCourseRows[0];
    for (int n = 3; n <= 9; ++n) race.session.grid.write(heads[static_cast<std::size_t>(n)], "x");
    race.command("I");
    EXPECT_EQ(race.loop.courses[0].IgnorePulses, 0);
    EXPECT_EQ(race.rig.loop().ActiveCourse, 1);
    auto head = [&](int n) {
        const ScreenLabel* l = race.session.grid.label(Zone::Blue, heads[static_cast<std::size_t>(n)]);
        return l ? l->text : std::string("?");
    };
    EXPECT_EQ(TrimStr(head(3)), "INTERVAL");
    EXPECT_EQ(TrimStr(head(4)), "SPEED0");
    EXPECT_EQ(TrimStr(head(5)), "");
    EXPECT_EQ(TrimStr(head(6)), "SPEED2");
    EXPECT_EQ(TrimStr(head(9)), "");
}

// The lists logged by B and R: a blank line, the heading, a blank line,
// fifteen lines and a blank line; an empty place has blanks where the racer
// and his time stand. Without an active category nothing is logged.
TEST(LoggedLists, BestTimesAndTopRankedAreLoggedLineByLine) {
    TimingRace race({.racers = 6});
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C1", tod(10, 2, 3, 45));
    const std::size_t before = race.log().size();
    race.command("B");
    race.command("R");
    const auto log = race.log();
    ASSERT_EQ(log.size(), before + 2 * 19);
    auto at = [&](std::size_t i) { return log[before + i]; };
    EXPECT_EQ(TrimStr(at(0)), "");
    EXPECT_EQ(at(1), "Best Times for Run 1 in Category 1");
    EXPECT_EQ(TrimStr(at(2)), "");
    const std::string name = "Racer 1" + std::string(23, ' ');
    EXPECT_EQ(at(3), "Best Time #   1 ...    1 " + name + " 1:03.45");
    for (std::size_t i = 2; i <= 15; ++i)
        EXPECT_EQ(at(2 + i), "Best Time # " + rightText(std::to_string(i), 3) + " ... " + std::string(25 + 1 + 7, ' '))
            << i;
    EXPECT_EQ(TrimStr(at(18)), "");
    EXPECT_EQ(TrimStr(at(19)), "");
    EXPECT_EQ(at(20), "Top Ranked Racers for Category 1");
    EXPECT_EQ(TrimStr(at(21)), "");
    const BestTimes& best = race.rig.race.best(Course::Blue);
    for (std::size_t i = 1; i <= 15; ++i)
        EXPECT_EQ(at(21 + i), "Ranked # " + rightText(std::to_string(i), 3) + " ... " + best.BestText[i]) << i;
    EXPECT_NE(best.BestText[1].find("Racer 1"), std::string::npos);
    EXPECT_EQ(TrimStr(at(37)), "");

    race.rig.race.CurCat[0] = 0;
    for (const char* code : {"B", "R"}) {
        race.ui.shown.clear();
        race.command(code);
        EXPECT_NE(race.ui.lastBoxText().find("NO CATEGORY ACTIVE"), std::string::npos) << code;
    }
    EXPECT_EQ(race.log().size(), before + 2 * 19);
}

// Racer 2's false start kept his start time and his push-start trap time:
// the same start offers the reversal, starts him again with that time,
// replays his trap time and logs both.
TEST(SameStartReversal, AFalseStarterStartsAgainWithHisKeptTimeAndHisTrapTimeReplayed) {
    TimingRace race({.racers = 6, .raceType = 2, .traps = {{0, 10}}});
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    race.pulse("D0", tod(10, 1, 31, 20));
    const RacerRec started = race.racer(2);
    ASSERT_DOUBLE_EQ(started.Sect[0].IntTod, 36091.2);
    race.command("FS");
    ASSERT_EQ(race.onCourse(), std::vector<int>{1});
    const std::size_t before = race.log().size();

    race.ui.shown.clear();
    race.ui.buttonAnswers = {0};
    race.command("SS");
    const auto asked = race.ui.ofKind("button");
    ASSERT_EQ(asked.size(), 1u) << "no same-start question after the reversal";
    EXPECT_EQ(asked[0].text, "REVERSE False Start for Racer    2");
    EXPECT_EQ(asked[0].title, "LoadREs");
    EXPECT_EQ(race.onCourse(), (std::vector<int>{2, 1}));
    const RacerRec again = race.racer(2);
    EXPECT_DOUBLE_EQ(again.S1Tod, 36090);
    EXPECT_DOUBLE_EQ(again.Sect[0].IntTod, 36091.2);
    EXPECT_EQ(TrimStr(again.Sect[0].TrapSpd), TrimStr(started.Sect[0].TrapSpd));
    EXPECT_EQ(TrimStr(race.rig.blue().CourseTable[0][1].Speed[0]), TrimStr(started.Sect[0].TrapSpd))
        << "the replayed trap time gives the racer on course his speed again";
    EXPECT_FALSE(TrimStr(started.Sect[0].TrapSpd).empty());
    const auto log = race.log();
    ASSERT_GE(log.size(), before + 3);
    EXPECT_EQ(log[before], "*** REVERSE False Start ***");
    EXPECT_NE(log[before + 1].find("10 01 30"), std::string::npos) << log[before + 1];
    EXPECT_NE(log[before + 1].find("   2"), std::string::npos) << log[before + 1];
    EXPECT_NE(log[before + 2].find("10 01 31 2"), std::string::npos) << log[before + 2];
    EXPECT_EQ(race.loop.courses[0].StartedBib, 2);
}

// The push-start trap time is replayed only while the trap is in use and
// the racer has a time there: switched off since, or never passed, the
// reversal logs its two lines and nothing more.
TEST(SameStartReversal, TheTrapTimeIsReplayedOnlyWhileTheTrapIsInUseAndHeHasOne) {
    struct Case {
        const char* what;
        bool trapPulse;
        bool trapOnAtReversal;
        bool replayed;
    } cases[] = {
        {"in use", true, true, true}, {"switched off", true, false, false}, {"never passed", false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimingRace race({.racers = 6, .raceType = 2, .traps = {{0, 10}}});
        race.start();
        race.openCourses();
        race.pulse("C0", tod(10, 1, 0));
        race.pulse("C0", tod(10, 1, 30));
        if (c.trapPulse) race.pulse("D0", tod(10, 1, 31, 20));
        race.command("FS");
        if (!c.trapOnAtReversal) race.rig.race.TrapDistance[0] = 0;
        const std::size_t before = race.log().size();
        race.ui.buttonAnswers = {0};
        race.command("SS");
        ASSERT_EQ(race.onCourse(), (std::vector<int>{2, 1}));
        const auto log = race.log();
        EXPECT_EQ(countOf({log.begin() + static_cast<std::ptrdiff_t>(before), log.end()}, "SpdS"), c.replayed ? 1 : 0);
        EXPECT_EQ(log.size(), before + (c.replayed ? 4 : 2));
    }
}

// The reversal is offered only while the kept start is later than the last
// start on the course plus the start delay (5 s), compared in whole units:
// racer 2's false start at 10:01:30 and racer 3 started at 10:01:25.00 leave
// no reversal, at 10:01:24.99 it is offered; so with 9:06:08.01 and
// 9:06:03.01, where the sum of the doubles falls a hair short of the kept
// start, while 9:06:03.00 offers it and 9:06:03.02 does not. "&No" leads on
// to the same start.
TEST(SameStartReversal, OfferedOnlyWhileTheKeptStartIsPastTheLastStartAndTheDelay) {
    struct Case {
        int hour, minute;
        int falseSecond, falseHundredths;  // racer 2's start, taken back
        int second, hundredths;            // racer 3's start
        bool offered;
    } cases[] = {{10, 1, 30, 0, 24, 99, true},
                 {10, 1, 30, 0, 25, 0, false},
                 {9, 6, 8, 1, 3, 0, true},
                 {9, 6, 8, 1, 3, 1, false},
                 {9, 6, 8, 1, 3, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute) + ":" + std::to_string(c.second) + "." +
                     std::to_string(c.hundredths));
        TimingRace race({.racers = 6});
        race.start();
        race.openCourses();
        race.pulse("C0", tod(c.hour, c.minute, 0));
        race.pulse("C0", tod(c.hour, c.minute, c.falseSecond, c.falseHundredths));
        race.command("FS");
        race.command("F1", "3");
        // A start before the false start is asked about: the operator takes it.
        race.ui.buttonAnswers = {1};
        race.pulse("C0", tod(c.hour, c.minute, c.second, c.hundredths));
        ASSERT_EQ(toUnits(race.racer(3).S1Tod), tod(c.hour, c.minute, c.second, c.hundredths));
        race.command("F1", "2");
        ASSERT_EQ(gateOf(race.rig.blue()), "2");
        race.ui.shown.clear();
        race.ui.buttonAnswers = {1, 1};  // "&No" to each question
        race.command("SS");
        const auto asked = race.ui.ofKind("button");
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked[0].text.find("REVERSE False Start") != std::string::npos, c.offered);
        EXPECT_NE(asked.back().text.find("START RACER    2 with SAME START time as Racer    3"), std::string::npos)
            << asked.back().text;
        EXPECT_EQ(asked.size(), c.offered ? 2u : 1u);
        EXPECT_EQ(race.onCourse(), (std::vector<int>{3, 1})) << "No changes nothing";
    }
}

// The same start logs B back in the start and A with B's start, centred
// in 36 characters around a row of 35 points, then A's start line; A's
// run takes B's kept finish, and the gate moves on to B.
TEST(SameStartLog, TheLinesLoggedAndTheRunTakenOver) {
    TimingRace race({.racers = 6});
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C1", tod(10, 1, 40, 5));
    race.command("FF");  // racer 1 back on course, his finish kept
    ASSERT_DOUBLE_EQ(race.racer(1).F1Tod, 36100.05);
    const std::size_t before = race.log().size();
    race.ui.shown.clear();
    race.ui.buttonAnswers = {0};
    race.command("SS");
    const auto asked = race.ui.ofKind("button");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(
        asked[0].text,
        "START RACER    2 with SAME START time as Racer    1\n\nNote: Racer    1 will be placed back in the start!");
    EXPECT_EQ(asked[0].title, "Vexal Query");
    const auto log = race.log();
    ASSERT_GE(log.size(), before + 4);
    auto centred = [](const std::string& t) {
        const std::size_t left = (36 - t.size()) / 2;
        return std::string(left, ' ') + t + std::string(36 - t.size() - left, ' ');
    };
    EXPECT_EQ(TrimStr(log[before]), "False Start    1 Now Back in Start");
    EXPECT_EQ(log[before].size() >= 36 ? log[before].substr(0, 36) : log[before],
              centred("False Start    1 Now Back in Start").substr(0, 36));
    EXPECT_EQ(log[before + 1], std::string(35, '.'));
    EXPECT_EQ(
        log[before + 2].substr(0, std::min<std::size_t>(36, log[before + 2].size())),
        centred("Racer    2 Assigned previous start").substr(0, std::min<std::size_t>(36, log[before + 2].size())));
    EXPECT_EQ(TrimStr(log[before + 2]), "Racer    2 Assigned previous start");
    const std::string startLine = race.rig.pulses().BuildPulseLine("START", 36060).substr(0, 24) + "00 Strt    2";
    EXPECT_EQ(log[before + 3], startLine);
    const RacerRec a = race.racer(2);
    EXPECT_DOUBLE_EQ(a.S1Tod, 36060);
    EXPECT_DOUBLE_EQ(a.F1Tod, 36100.05);
    EXPECT_EQ(race.loop.courses[0].StartedBib, 2);
    EXPECT_EQ(gateOf(race.rig.blue()), "3") << "the next racer after racer 2";
    RaceSettings saved;
    saved.RaceFilePath = race.rig.race.RaceFilePath;
    ASSERT_TRUE(LoadRaceHdr(saved, 1, Course::Blue, 36000).ok());
    EXPECT_EQ(saved.NextStartPos[0], 3) << "the gate's place is saved with the race";
    EXPECT_EQ(race.onCourse(), std::vector<int>{2});
}

// Nobody on course: message 37 and Alt released. Nobody left in the gate:
// nothing at all.
TEST(SameStartRefused, NobodyOnCourseOrNobodyInTheGate) {
    TimingRace race({.racers = 2});
    race.start();
    race.openCourses();
    race.rig.loop().AltHeld = 1;
    race.ui.shown.clear();
    race.command("SS");
    EXPECT_EQ(race.ui.lastBoxText(), "NO RACER ON COURSE TO GET SAME START FROM !");
    EXPECT_EQ(race.rig.loop().AltHeld, 0);

    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    ASSERT_GT(race.rig.blue().GatePos, race.rig.blue().StartCount);
    const std::size_t logged = race.log().size();
    race.ui.shown.clear();
    race.command("SS");
    EXPECT_TRUE(race.ui.shown.empty());
    EXPECT_EQ(race.log().size(), logged);
    EXPECT_EQ(race.onCourse(), (std::vector<int>{2, 1}));
}

// The ghost racer in the Red gate takes racer 10's place and start; no
// record is written, racer 10's stays as it was.
TEST(SameStartGhost, TheGhostInTheGateTakesTheStartWithoutARecord) {
    TimingRace race({.racers = 6, .raceType = 3, .dualType = 1});
    redHeat(race);
    race.ui.buttonAnswers = {1};
    race.command("G");
    ASSERT_EQ(gateOf(race.rig.red()), "000");
    const RacerRec ten = race.racer(10), eleven = race.racer(11);
    race.ui.shown.clear();
    race.ui.buttonAnswers = {1, 0};  // the Red course; "&Yes"
    race.command("SS");
    const auto asked = race.ui.ofKind("button");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[1].text.find("START RACER 000 with SAME START time as Racer   10"), std::string::npos)
        << asked[1].text;
    EXPECT_EQ(race.onCourse(Course::Red), (std::vector<int>{0, 9}));
    EXPECT_EQ(TrimStr(race.rig.red().CourseTable[0][1].RacerText.substr(0, 4)), "000");
    EXPECT_DOUBLE_EQ(race.rig.red().CourseTable[0][1].StartTime, 36150.5);
    EXPECT_EQ(race.racer(10), ten);
    EXPECT_EQ(race.racer(11), eleven);
}

// The ghost racer started newest: racer 11 takes his place and start on
// course, but there is nothing of the ghost's to take into his record.
TEST(SameStartGhost, TheGhostOnCourseGivesHisStartAndNothingElse) {
    TimingRace race({.racers = 6, .raceType = 3, .dualType = 1});
    redHeat(race);
    race.ui.buttonAnswers = {1};
    race.command("G");
    race.pulse("C3", tod(10, 3, 30, 50));
    ASSERT_EQ(race.onCourse(Course::Red), (std::vector<int>{0, 10, 9}));
    ASSERT_EQ(gateOf(race.rig.red()), "11");
    const RacerRec eleven = race.racer(11);
    race.ui.shown.clear();
    race.ui.buttonAnswers = {1, 0};  // the Red course; "&Yes"
    race.command("SS");
    const auto asked = race.ui.ofKind("button");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(
        asked.back().text,
        "START RACER   11 with SAME START time as Racer  000\n\nNote: Racer  000 will be placed back in the start!");
    EXPECT_EQ(race.onCourse(Course::Red), (std::vector<int>{11, 10, 9}));
    EXPECT_DOUBLE_EQ(race.rig.red().CourseTable[0][1].StartTime, 36210.5);
    EXPECT_EQ(race.racer(11), eleven);
}

// A stacked Blue finish dropped on a Red racer: the Red racer takes it, the
// line leaves the Blue stack it came from, and the Blue course is active again.
TEST(StackedLineDropped, OnARacerOfTheOtherCourseItLeavesTheStackItCameFrom) {
    TimingRace race({.racers = 6, .raceType = 3, .dualType = 1});
    redHeat(race);
    race.rig.loop().ActiveCourse = 1;
    race.command("A");  // the Blue finish disarmed: the next Blue finish is stacked
    race.pulse("C1", tod(10, 4, 0, 25));
    ASSERT_EQ(race.rig.stacks().count(Course::Blue), 1);
    race.rig.loop().ActiveCourse = 1;
    race.rig.loop().CourseFromScreen = 1;
    race.run.ChosenPulse = race.rig.stacks().lines(Course::Blue)[0];
    race.command("F6", "10");
    EXPECT_DOUBLE_EQ(race.racer(10).F1Tod, 36240.25);
    EXPECT_EQ(race.onCourse(Course::Red), std::vector<int>{9});
    EXPECT_EQ(race.rig.stacks().count(Course::Blue), 0);
    EXPECT_EQ(race.rig.stacks().count(Course::Red), 0);
    EXPECT_EQ(race.rig.loop().ActiveCourse, 1);
    EXPECT_TRUE(race.rig.loop().CommandBib.empty());
}

// A stacked finish dropped on a racer in the pass that read a start line:
// bib 0 gives nothing and the start is taken in that same pass; a racer's
// bib gives him the stacked finish, and the line in hand is not taken with
// it. On each course of a parallel race; the course whose stack the line is
// on stays the active one.
TEST(StackedLineDropped, ABibBelowOneGivesNothingAndTheLineInHandIsTakenAtOnce) {
    struct Case {
        Course course;
        const char* bib;
        bool given;
    } cases[] = {
        {Course::Blue, "0", false}, {Course::Blue, "1", true}, {Course::Red, "0", false}, {Course::Red, "7", true}};
    for (const Case& c : cases) {
        const bool red = c.course == Course::Red;
        SCOPED_TRACE(std::string(red ? "Red " : "Blue ") + c.bib);
        TimingRace race({.racers = 6, .raceType = 3, .dualType = 1});
        race.start();
        race.openCourses();
        const int first = red ? 7 : 1;
        race.pulse(red ? "C3" : "C0", tod(10, 1, 0));
        race.rig.loop().ActiveCourse = red ? 2 : 1;
        race.command("A");  // disarmed: the finish is stacked
        race.pulse(red ? "C4" : "C1", tod(10, 2, 0, 50));
        ASSERT_EQ(race.rig.stacks().count(c.course), 1);
        race.rig.loop().ActiveCourse = red ? 2 : 1;
        race.command("A");
        race.rig.loop().ActiveCourse = red ? 2 : 1;
        race.rig.loop().CourseFromScreen = 1;
        race.run.ChosenPulse = race.rig.stacks().lines(c.course)[0];
        race.arrive(red ? "C3" : "C0", tod(10, 2, 30));
        const std::size_t logged = race.log().size();
        race.ui.shown.clear();
        race.command("F6", c.bib);
        EXPECT_EQ(race.rig.loop().ActiveCourse, red ? 2 : 1);
        if (c.given) {
            EXPECT_DOUBLE_EQ(race.racer(first).F1Tod, 36120.5);
            EXPECT_EQ(race.rig.stacks().count(c.course), 0);
            EXPECT_TRUE(race.onCourse(c.course).empty()) << "the start in hand is not taken in this pass";
        } else {
            EXPECT_EQ(race.racer(first).FinFlg, 0);
            EXPECT_EQ(race.rig.stacks().count(c.course), 1);
            EXPECT_EQ(race.onCourse(c.course), (std::vector<int>{first + 1, first})) << "the start taken at once";
            EXPECT_TRUE(race.ui.shown.empty()) << "nothing said";
            EXPECT_EQ(race.log().size(), logged + 1) << "only the start is logged";
        }
        race.tick();
        race.tick();
        EXPECT_EQ(race.onCourse(c.course).size(), c.given ? 1u : 2u);
    }
}

// The bib list's DNS: the racer picked is given his DNS there and then.
TEST(BibList, APickedDnsIsGiven) {
    TimingRace race({.racers = 6});
    race.start();
    race.openCourses();
    race.services.onBibList = [&] {
        race.rig.loop().CommandBib = "3";
        race.rig.TimingCommand = "F4";
    };
    race.command("GB");
    EXPECT_EQ(TrimStr(race.racer(3).Stat1), "DNS");
    EXPECT_EQ(race.rig.output().HeldBoardTime[0], "DNS");
}

}  // namespace
}  // namespace vexal::test
