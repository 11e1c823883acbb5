// The same finish on either course, in either run: the racer on course (A)
// takes the newest finisher's (B's) finish with a run time from his own
// start, kept at the race's decimals; in run 2 his total and better run
// follow; the run-time limits are asked outside them and not at them; a
// false finish taken back finishes him on his own course's finish channel.

#include <gtest/gtest.h>

#include "common/time_routines.h"
#include "courses/pulse_race.h"
#include "ranking/text_columns.h"

namespace vexal {
namespace {

using test::PulseRace;
using test::todUnits;

// A race on the Blue course (individual) or the Red course (a round robin
// that runs the category on both courses), racers 1 and 2 started 30 s apart.
struct SameFinishRace {
    PulseRace race;
    Course course;
    SameFinishRace(Course c, int run, int decimals) : race{{"1-3"}, "Y", run}, course(c) {
        if (c == Course::Red) {
            race.s.RaceType = 3;
            race.s.DualType = 2;
        }
        race.s.MinOnCourse = 10;
        race.s.MaxOnCourse = 120;
        EXPECT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());
        for (int b = 1; b <= 3; ++b) {
            RacerRec r = test::makeRacer({b, b});
            if (run == 2) {
                r.E1Sec = b == 2 ? "00061.00 " : "00060.00 ";
                r.Total = r.E1Sec;
                r.TotalKey = r.E1Sec;
                r.FinFlg = 1;
            }
            race.writeRecord(b, r);
        }
        race.beginTiming(1);
        if (c == Course::Red) {
            race.ranking->BuildRunList(Course::Red, 1);
            race.openGate(Course::Red);
        }
        // The race's decimals as timing runs with them (loading the header
        // sets them from the start trigger).
        race.s.KeepDecimals = static_cast<std::int16_t>(decimals);
        race.loop.ActiveCourse = c == Course::Blue ? 1 : 2;
        race.start(todUnits(10, 0, 0), c);
        race.start(todUnits(10, 0, 30), c);
    }
    void sameFinish() {
        double lastFinish = values().lastFinishTime;
        race.pulses.SameFinish(course, race.values[0].lastFinishersCount, race.values[1].lastFinishersCount, lastFinish,
                               "");
    }
    test::CourseLoopValues& values() { return race.values[courseIndex(course)]; }
    CourseTables& tables() { return race.ranking->tables(course); }
};

struct TakeOverCase {
    const char* what;
    Course course;
    int run;
    int decimals;
    std::int64_t finishFraction;  // the finish at 10:01:05 and this many 1/100000 s
    const char* runTime;          // A's stored run time
    const char* total;            // A's stored total
    const char* totalKey;         // his better run (run 2) or his run time
    const char* run1Shown;        // run 2: A's run-1 time in the log
};

TEST(SameFinishRules, TheRacerOnCourseTakesTheFinishAtTheRacesDecimalsOnEitherCourseAndRun) {
    const TakeOverCase cases[] = {
        {"Blue run 1, 2 decimals", Course::Blue, 1, 2, 30000, "00035.30", "00035.30", "00035.30", ""},
        {"Red run 1, 2 decimals", Course::Red, 1, 2, 30000, "00035.30", "00035.30", "00035.30", ""},
        {"Blue run 1, 3 decimals", Course::Blue, 1, 3, 30500, "00035.305", "00035.305", "00035.305", ""},
        {"Red run 1, 3 decimals", Course::Red, 1, 3, 30500, "00035.305", "00035.305", "00035.305", ""},
        {"Blue run 2, 2 decimals", Course::Blue, 2, 2, 30000, "00035.30", "00096.30", "00035.30", "1:01.00"},
        {"Red run 2, 3 decimals", Course::Red, 2, 3, 30500, "00035.305", "00096.305", "00035.305", "1:01.000"},
        {"Red run 2, run 1 the better", Course::Red, 2, 2, 3030000, "00065.30", "00126.30", "00061.00", "1:01.00"},
        {"Blue run 2, run 1 the better", Course::Blue, 2, 2, 3030000, "00065.30", "00126.30", "00061.00", "1:01.00"},
    };
    for (const TakeOverCase& c : cases) {
        SCOPED_TRACE(c.what);
        SameFinishRace r(c.course, c.run, c.decimals);
        r.race.finish(todUnits(10, 1, 5, c.finishFraction), c.course);
        ASSERT_EQ(r.tables().LastFinishers[1].bib(), 1);
        r.race.ops.bestAndRank.clear();
        r.race.ui.buttonAnswers = {0};  // "&Yes", the question's cancel button
        r.sameFinish();
        const RacerRec a = r.race.read(2);
        const std::string runTime = TrimStr(c.run == 2 ? a.E2Sec : a.E1Sec);
        EXPECT_EQ(runTime, c.runTime);
        EXPECT_EQ(TrimStr(a.Total), c.total);
        EXPECT_EQ(TrimStr(a.TotalKey), c.totalKey);
        EXPECT_EQ(a.FinFlg, c.run);
        EXPECT_DOUBLE_EQ(c.run == 2 ? a.F2Tod : a.F1Tod, 36065 + static_cast<double>(c.finishFraction) / 100000);
        EXPECT_DOUBLE_EQ(c.run == 2 ? a.S2Tod : a.S1Tod, 36030);
        // A heads the finishers, B is back on course where A stood, his
        // finish undone as every undo of a finish is.
        EXPECT_EQ(r.tables().LastFinishers[1].bib(), 2);
        // In run 2 his row shows his run-1 time as a finish shows it.
        if (c.run == 2) {
            EXPECT_EQ(TrimStr(r.tables().LastFinishers[1].Run1Text), "61");
        }
        EXPECT_EQ(r.race.onCourse(c.course)[0], std::vector<int>{1});
        EXPECT_EQ(r.race.ops.bestAndRank, (std::vector<std::pair<std::string, std::string>>{{"   1", "FINI"}}));
        EXPECT_DOUBLE_EQ(c.run == 2 ? r.race.read(1).F2Tod : r.race.read(1).F1Tod, -1);
        // B runs on: his start stays in his record, in run 2 as in run 1, so
        // his finish, and a run continued from the files, time him from it.
        EXPECT_DOUBLE_EQ(c.run == 2 ? r.race.read(1).S2Tod : r.race.read(1).S1Tod, 36000);
        // The log shows A's run 1 (in run 2 his earlier run, not this one).
        if (c.run == 2) {
            bool run1Logged = false;
            for (const auto& l : r.race.log())
                run1Logged =
                    run1Logged || l.find("   2 -- Run 1 Time: " + std::string(c.run1Shown)) != std::string::npos;
            EXPECT_TRUE(run1Logged) << c.run1Shown;
        }
    }
}

// The limits of a plausible run time are asked outside them, not at them:
// 35.30 against a minimum and a maximum just at, just inside and just
// outside it. "No" to the question leaves both racers as they were.
TEST(SameFinishRules, TheRunTimeLimitsAreAskedOnlyOutsideThem) {
    struct Case {
        double minimum, maximum;
        bool asked;
    } cases[] = {
        {35.30, 120, false}, {35.31, 120, true}, {35.29, 120, false},
        {10, 35.30, false},  {10, 35.29, true},  {10, 35.31, false},
    };
    for (Course course : {Course::Blue, Course::Red}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(course == Course::Blue ? "Blue" : "Red") + " min " + std::to_string(c.minimum) +
                         " max " + std::to_string(c.maximum));
            SameFinishRace r(course, 1, 2);
            r.race.s.MinOnCourse = c.minimum;
            r.race.s.MaxOnCourse = c.maximum;
            r.race.finish(todUnits(10, 1, 5, 30000), course);
            r.race.ui.shown.clear();
            r.race.ui.buttonAnswers = {0, 1};  // Yes (cancel button) to the finish; "&No" to a limit question
            r.sameFinish();
            EXPECT_EQ(r.race.ui.ofKind("button").size(), c.asked ? 2u : 1u);
            EXPECT_EQ(r.tables().LastFinishers[1].bib(), c.asked ? 1 : 2);
            EXPECT_EQ(TrimStr(r.race.read(2).E1Sec), c.asked ? "" : "00035.30");
        }
    }
}

// A run time of 0 is no negative run time: a finish at A's own start, or
// one before it (a run time of 0 as well), is a run below the minimum and
// asked as one. Only a para racer's negative factor makes a negative run
// time, which stops the routine with its message and changes nobody. Both
// courses, both runs.
TEST(SameFinishRules, ARunTimeOf0IsAskedAsBelowTheMinimumNotRefusedAsNegative) {
    const struct {
        const char* what;
        std::int64_t fraction;  // the finish at 10:00:29 and this many 1/100000 s
        const char* factor;
        const char* said;
    } cases[] = {
        {"at his start", 100000, "", "RACER 2 would have a RUN TIME of 00.00 Which is LESS THAN the MINIMUM TIME of"},
        {"before his start", 99000, "",
         "RACER 2 would have a RUN TIME of 00.00 Which is LESS THAN the MINIMUM TIME of"},
        {"a negative factor", 3600000 + 29000, "-0.5",
         "RACER 2 would have a NEGATIVE RUN TIME\n\nSAME FINISH ROUTINE ABORTED"},
    };
    for (Course course : {Course::Blue, Course::Red}) {
        for (int run : {1, 2}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(course == Course::Blue ? "Blue" : "Red") + " run " + std::to_string(run) +
                             ", " + c.what);
                SameFinishRace r(course, run, 2);
                if (*c.factor) {
                    r.race.s.ParaEvent = "Y";
                    RacerRec a = r.race.read(2);
                    a.Factor = fitText(c.factor, 10);
                    r.race.writeRecord(2, a);
                }
                r.race.finish(todUnits(10, 0, 29, c.fraction), course);
                ASSERT_EQ(r.tables().LastFinishers[1].bib(), 1);
                r.race.ui.shown.clear();
                r.race.ui.buttonAnswers = {0, 1};  // "&Yes" to the finish, "&No" to a limit question
                r.sameFinish();
                const auto boxes = r.race.ui.ofKind("button");
                ASSERT_EQ(boxes.size(), 2u);
                EXPECT_EQ(boxes[1].text.substr(0, std::string(c.said).size()), c.said);
                EXPECT_EQ(r.tables().LastFinishers[1].bib(), 1);
                EXPECT_EQ(r.race.onCourse(course)[0], std::vector<int>{2});
                EXPECT_EQ(r.race.read(2).FinFlg, run - 1);
            }
        }
    }
}

// B's run status passes to A: no start time, no run time, no limit asked,
// and the question says what A's status will be. A DNF: racer 1 gives it to
// racer 2; a DNS given in the gate: racer 3 gives it to racer 1, the racer
// farthest down.
TEST(SameFinishRules, ANewestFinishersStatusPassesToTheRacerOnCourse) {
    struct Case {
        const char* status;
        int b, a;
    } cases[] = {{"DNF", 1, 2}, {"DNS", 3, 1}};
    for (const Case& c : cases) {
        for (int run : {1, 2}) {
            for (Course course : {Course::Blue, Course::Red}) {
                SCOPED_TRACE(std::string(c.status) + (course == Course::Blue ? " Blue" : " Red") + " run " +
                             std::to_string(run));
                SameFinishRace r(course, run, 2);
                r.race.s.MinOnCourse = 100;  // a run time would be asked
                r.race.dnsDnf(c.status, std::to_string(c.b), course);
                ASSERT_EQ(TrimStr(r.tables().LastFinishers[1].RunText), c.status);
                r.race.ops.bestAndRank.clear();
                r.race.ui.shown.clear();
                r.race.ui.buttonAnswers = {0};  // "&Yes", the question's cancel button
                r.sameFinish();
                ASSERT_EQ(r.race.ui.ofKind("button").size(), 1u) << "no limit question";
                EXPECT_NE(r.race.ui.shown[0].text.find("IMPORTANT: Status of Racer " + std::to_string(c.a) +
                                                       " will be " + c.status),
                          std::string::npos)
                    << r.race.ui.shown[0].text;
                const RacerRec a = r.race.read(c.a);
                EXPECT_EQ(TrimStr(run == 2 ? a.Stat2 : a.Stat1), c.status);
                EXPECT_EQ(TrimStr(run == 2 ? a.E2Sec : a.E1Sec), "");
                EXPECT_DOUBLE_EQ(run == 2 ? a.S2Tod : a.S1Tod,
                                 std::string(c.status) == "DNS" ? -1 : 36000 + 30 * (c.a - 1));
                EXPECT_EQ(r.tables().LastFinishers[1].bib(), c.a);
                EXPECT_EQ(r.race.ops.bestAndRank,
                          (std::vector<std::pair<std::string, std::string>>{{"   " + std::to_string(c.b), "FINI"}}));
                // A status has no total: in run 2 the log shows his run-1 time
                // and the status, and no total line; his better run is run 1.
                EXPECT_EQ(TrimStr(a.Total), "");
                const std::string run1 = c.a == 2 ? "1:01.00" : "1:00.00";
                bool run1Logged = false, statusLogged = false, totalLogged = false;
                for (const auto& l : r.race.log()) {
                    run1Logged =
                        run1Logged || l.find("-- Run 1 Time: " + (run == 2 ? run1 : c.status)) != std::string::npos;
                    statusLogged = statusLogged || l.find("Run 2 Time: " + std::string(c.status)) != std::string::npos;
                    totalLogged = totalLogged || l.find("Total Time:") != std::string::npos;
                }
                EXPECT_TRUE(run1Logged);
                EXPECT_EQ(statusLogged, run == 2);
                EXPECT_FALSE(totalLogged);
                if (run == 2) {
                    EXPECT_EQ(TrimStr(a.TotalKey), c.a == 2 ? "00061.00" : "00060.00");
                }
            }
        }
    }
}

// A false finish taken back: the finish line rebuilt from his kept time is
// his own course's finish (Red: the FINISH2 channel), logged as such.
TEST(SameFinishRules, AFalseFinishTakenBackIsLoggedOnItsOwnCoursesFinishChannel) {
    for (Course course : {Course::Blue, Course::Red}) {
        SCOPED_TRACE(course == Course::Blue ? "Blue" : "Red");
        SameFinishRace r(course, 1, 2);
        r.race.finish(todUnits(10, 1, 5, 30000), course);
        int alarms = 0;
        ASSERT_TRUE(r.race.pulses.FalseFinish(course, r.values().lastFinishersCount, alarms));
        r.race.ui.buttonAnswers = {0};  // "&Yes", the question's cancel button
        r.sameFinish();
        EXPECT_EQ(r.tables().LastFinishers[1].bib(), 1);
        EXPECT_DOUBLE_EQ(r.race.read(1).F1Tod, 36065.30);
        const std::string code = course == Course::Blue ? "C1" : "C4";
        bool logged = false;
        for (const auto& l : r.race.log())
            logged = logged || (l.find("10 01 05 3000") != std::string::npos && l.find(code) != std::string::npos);
        EXPECT_TRUE(logged) << code;
    }
}

}  // namespace
}  // namespace vexal
