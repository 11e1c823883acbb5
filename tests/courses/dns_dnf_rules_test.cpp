// DNS and DNF rule by rule: what each kind writes into the racer's record
// for the run it ends (and never into the other run's fields), the head
// entry of the last finishers, the boards, the timing log and the ranks, in
// run 1 and run 2; the course routine that acts for the active course only,
// Blue and Red; and the commands that end without a change.

#include <gtest/gtest.h>

#include "courses/pulse_race.h"
#include "ranking/time_arithmetic.h"

namespace vexal {
namespace {

using test::PulseRace;
using test::todUnits;

const std::string kLongName = "Alexandra Montgomery-Smith";

// Racers 1-4 of category 1 ("1-4") and 10 of category 2, each with marks in
// the other run's fields; in run 2 each ran run 1 (bib 1 fastest, in 40.00).
void setUpRace(PulseRace& race, int run) {
    for (int b : {1, 2, 3, 4, 10}) {
        RacerRec r = test::makeRacer({b, b, b == 1 ? kLongName : "", b == 10 ? 2 : 1});
        if (run == 1) {
            r.S2Tod = 1234.5;
            r.E2Sec = "00011.11 ";
        } else {
            r.S1Tod = 36000 + 100 * b;
            r.F1Tod = 36040 + 100 * b + (b == 1 ? 0 : 10);
            r.E1Sec = b == 1 ? "00040.00 " : "00050.00 ";
            r.Total = b == 1 ? "40.00    " : "50.00    ";
            r.TotalKey = r.E1Sec;
            r.FinFlg = 1;
        }
        race.writeRecord(b, r);
    }
    race.beginTiming(1);
    race.loop.courses[0].FinisherTotalText1 = "1:40.00";
}

TEST(DnsDnfRules, TheRecordTheHeadEntryTheBoardsAndTheLogOfEachKindInEachRun) {
    const std::int64_t t0 = todUnits(10, 0, 0);
    for (int run : {1, 2}) {
        for (const std::string kind : {"DNS", "DNF"}) {
            SCOPED_TRACE("run " + std::to_string(run) + " " + kind);
            PulseRace race{{"1-4", "10"}, "Y", run, 1};
            setUpRace(race, run);
            const bool dnf = kind == "DNF";
            if (dnf) {
                race.start(t0);
                race.start(t0 + 3000000);     // bib 2
                race.split(1, t0 + 2000000);  // bib 1 leads intermediate 1
                race.split(1, t0 + 5500000);  // bib 2 behind him
                ASSERT_EQ(race.ranking->sectionRanks().rowOf(3, 1), 1);
            }
            const RacerRec before = race.read(1);
            OnCourseEntry onCourse;
            int slot = 0;
            for (int k = 1; k <= race.blue.OnCourseCount[1]; ++k) {
                if (race.blue.CourseTable[1][static_cast<size_t>(k)].bib() == 1) {
                    onCourse = race.blue.CourseTable[1][static_cast<size_t>(k)];
                    slot = k;
                }
            }
            const std::size_t clearedBefore = race.ops.clearedSections.size();
            const std::size_t logBefore = dnf ? race.log().size() : 0;  // nothing logged yet before a DNS
            race.values[0].lastFinishersCount = 0;

            race.dnsDnf(kind, "1");

            const RacerRec r = race.read(1);
            const double start = dnf ? t0 / 100000.0 : -1;
            const std::string blank9(9, ' ');
            if (run == 1) {
                EXPECT_DOUBLE_EQ(r.S1Tod, start);
                EXPECT_DOUBLE_EQ(r.F1Tod, -1);
                EXPECT_EQ(r.E1Sec, blank9);
                EXPECT_EQ(r.Stat1, kind);
                EXPECT_EQ(r.FinFlg, 1);
                // Run 2's fields are not his run's: left as they were.
                EXPECT_DOUBLE_EQ(r.S2Tod, 1234.5);
                EXPECT_EQ(r.E2Sec, "00011.11 ");
                EXPECT_EQ(r.Stat2, "   ");
            } else {
                EXPECT_DOUBLE_EQ(r.S2Tod, start);
                EXPECT_DOUBLE_EQ(r.F2Tod, -1);
                EXPECT_EQ(r.E2Sec, blank9);
                EXPECT_EQ(r.Stat2, kind);
                EXPECT_EQ(r.FinFlg, 2);
                EXPECT_DOUBLE_EQ(r.S1Tod, 36100);
                EXPECT_DOUBLE_EQ(r.F1Tod, 36140);
                EXPECT_EQ(r.E1Sec, "00040.00 ");
                EXPECT_EQ(r.Stat1, "   ");
            }
            EXPECT_EQ(r.Total, blank9);
            EXPECT_EQ(r.TotalKey, fitText(BetterRunTime(r.E1Sec, r.E2Sec, TrimStr(r.Stat1), TrimStr(r.Stat2)), 9));

            // The head entry of the last finishers.
            EXPECT_EQ(race.values[0].lastFinishersCount, 1);
            const OnCourseEntry& head = race.blue.LastFinishers[1];
            EXPECT_EQ(head.RacerText, fitText("   1 " + kLongName.substr(0, 17), 35));
            EXPECT_EQ(TrimStr(head.RunText), kind);
            EXPECT_EQ(TrimStr(head.Speed[6]), "");
            if (dnf) {
                EXPECT_DOUBLE_EQ(head.StartTime, onCourse.StartTime);
                EXPECT_EQ(head.Run1Text, onCourse.Run1Text);
                EXPECT_DOUBLE_EQ(head.StartPcTime, onCourse.StartPcTime);
                EXPECT_EQ(head.IntervalText, onCourse.IntervalText);
                EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{}, {2}}));
                // The times below his section, which he never passed, are cleared.
                ASSERT_EQ(race.ops.clearedSections.size(), clearedBefore + 1);
                EXPECT_EQ(race.ops.clearedSections.back(), (std::pair<int, int>{1, slot}));
                EXPECT_EQ(race.live.removed, (std::vector<std::pair<int, std::string>>{{1, "1"}}));
                // Without his time at intermediate 1 he follows bib 2 there.
                EXPECT_EQ(race.ranking->sectionRanks().rowOf(3, 2), 1);
                EXPECT_EQ(race.ranking->sectionRanks().rowOf(3, 1), 2);
            } else {
                // The start time of his record as it was, in either run.
                EXPECT_DOUBLE_EQ(head.StartTime, before.S1Tod);
                EXPECT_EQ(TrimStr(head.Run1Text), run == 1 ? "" : "40.00");
                EXPECT_DOUBLE_EQ(head.StartPcTime, 999.99);
                EXPECT_EQ(TrimStr(head.IntervalText), "");
                EXPECT_TRUE(race.live.removed.empty());
                // He passed no point of the course: no section's times are cleared.
                EXPECT_EQ(race.ops.clearedSections.size(), clearedBefore);
                EXPECT_EQ(race.inGateBib(), "2");
            }

            // The new head has no total; in run 1 the totals stay.
            EXPECT_EQ(race.loop.courses[0].FinisherTotalText1, run == 2 ? "" : "1:40.00");
            EXPECT_EQ(race.loop.courses[0].FinisherTotalText2, run == 2 ? "1:40.00" : "");

            ASSERT_FALSE(race.ops.boards.empty());
            EXPECT_EQ(race.ops.boards.back().course, 1);
            EXPECT_EQ(race.ops.boards.back().time, kind);
            EXPECT_EQ(race.ops.boards.back().category, 1);

            const std::vector<std::string> log = race.log();
            const std::vector<std::string> added(log.begin() + static_cast<long>(logBefore), log.end());
            const std::string dots(35, '.');
            if (run == 1)
                EXPECT_EQ(added, (std::vector<std::string>{dots, "   1 -- Run 1 Time: " + kind}));
            else
                EXPECT_EQ(added,
                          (std::vector<std::string>{dots, "   1 -- Run 1 Time: 40.00", "        Run 2 Time: " + kind}));
        }
    }
}

TEST(DnsDnfRules, TimesLeftFromAFalseStartOrAFalseFinishAreReplacedByTheStatus) {
    const std::int64_t t0 = todUnits(10, 0, 0);
    for (int run : {1, 2}) {
        SCOPED_TRACE("run " + std::to_string(run));
        // A false start leaves his start time in the record; a DNS sets it
        // to none, the head entry shows the run-1 start his record holds.
        {
            PulseRace race{{"1-4", "10"}, "Y", run};
            setUpRace(race, run);
            race.start(t0);
            double lastStart = t0 / 100000.0;
            ASSERT_TRUE(race.pulses.FalseStart(Course::Blue, lastStart));
            const RacerRec before = race.read(1);
            ASSERT_DOUBLE_EQ(run == 1 ? before.S1Tod : before.S2Tod, 36000);
            race.dnsDnf("DNS", "1");
            const RacerRec r = race.read(1);
            EXPECT_DOUBLE_EQ(run == 1 ? r.S1Tod : r.S2Tod, -1);
            EXPECT_DOUBLE_EQ(run == 1 ? r.F1Tod : r.F2Tod, -1);
            EXPECT_DOUBLE_EQ(race.blue.LastFinishers[1].StartTime, before.S1Tod);
        }
        // A false finish leaves his finish time in the record; a DNF sets
        // it to none and keeps his start.
        {
            PulseRace race{{"1-4", "10"}, "Y", run};
            setUpRace(race, run);
            race.start(t0);
            race.finish(t0 + 6000000);
            int alarms = 0;
            ASSERT_TRUE(race.pulses.FalseFinish(Course::Blue, race.values[0].lastFinishersCount, alarms));
            ASSERT_EQ(race.ops.bestAndRank.back(), (std::pair<std::string, std::string>{"   1", "FINI"}));
            // What the best-list update of the false finish does to his record
            // (a course operation this rig records): not done with the run.
            RacerRec undone = race.read(1);
            undone.FinFlg = static_cast<std::int16_t>(run - 1);
            race.writeRecord(1, undone);
            const RacerRec before = race.read(1);
            ASSERT_DOUBLE_EQ(run == 1 ? before.F1Tod : before.F2Tod, 36060);
            race.dnsDnf("DNF", "1");
            const RacerRec r = race.read(1);
            EXPECT_DOUBLE_EQ(run == 1 ? r.S1Tod : r.S2Tod, 36000);
            EXPECT_DOUBLE_EQ(run == 1 ? r.F1Tod : r.F2Tod, -1);
            EXPECT_EQ(run == 1 ? r.Stat1 : r.Stat2, "DNF");
        }
    }
}

TEST(DnsDnfRules, AFullListOfLastFinishersDropsItsOldestEntry) {
    PulseRace race{{"1-4"}};
    setUpRace(race, 1);
    for (int i = 1; i <= 10; ++i) race.blue.LastFinishers[static_cast<size_t>(i)].setRunText(std::to_string(i));
    race.values[0].lastFinishersCount = 10;
    race.dnsDnf("DNS", "1");
    EXPECT_EQ(race.values[0].lastFinishersCount, 10);
    EXPECT_EQ(TrimStr(race.blue.LastFinishers[1].RunText), "DNS");
    for (int i = 2; i <= 10; ++i)
        EXPECT_EQ(TrimStr(race.blue.LastFinishers[static_cast<size_t>(i)].RunText), std::to_string(i - 1));
    EXPECT_EQ(race.read(1).Stat1, "DNS");
}

// Racers 1 and 2 on both courses of a parallel race, each course's gate
// open; in run 2 both ran run 1.
void openBothCourses(PulseRace& race, int run) {
    race.s.RaceType = 3;
    race.s.DualType = 2;
    ASSERT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());
    for (int b = 1; b <= 2; ++b) {
        RacerRec r = test::makeRacer({b, b});
        if (run == 2) {
            r.E1Sec = "00030.00 ";
            r.Total = "30.00    ";
            r.FinFlg = 1;
        }
        race.writeRecord(b, r);
    }
    race.beginTiming(1);
    race.ranking->BuildRunList(Course::Red, 1);
    race.openGate(Course::Red);
    race.loop.courses[Course::Blue].FinisherTotalText1 = "1:01.00";
    race.loop.courses[Course::Red].FinisherTotalText1 = "1:02.00";
}

TEST(DnsDnfRules, EachCourseRoutineActsOnlyWhileItsCourseIsActive) {
    struct Case {
        Course routine;
        int active;
        bool acts;
    };
    const Case cases[] = {
        {Course::Blue, 1, true}, {Course::Blue, 2, false}, {Course::Red, 2, true}, {Course::Red, 1, false}};
    for (int run : {1, 2}) {
        for (const Case& c : cases) {
            const bool blue = c.routine == Course::Blue;
            SCOPED_TRACE(std::string(blue ? "Blue" : "Red") + " routine, active course " + std::to_string(c.active) +
                         ", run " + std::to_string(run));
            PulseRace race{{"1-2"}, "Y", run};
            ASSERT_NO_FATAL_FAILURE(openBothCourses(race, run));
            race.loop.CommandBib = "1";
            race.loop.ActiveCourse = c.active;
            const bool given = race.pulses.DnsDnfRacer(c.routine, "DNS", race.values[0].lastFinishersCount,
                                                       race.values[1].lastFinishersCount);
            EXPECT_EQ(given, c.acts);
            const RacerRec r = race.read(1);
            EXPECT_EQ(run == 1 ? r.Stat1 : r.Stat2, c.acts ? "DNS" : "   ");
            // Only the acting course's list, count and totals take the entry.
            const bool blueActs = c.acts && blue, redActs = c.acts && !blue;
            EXPECT_EQ(race.values[0].lastFinishersCount, blueActs ? 1 : 0);
            EXPECT_EQ(race.values[1].lastFinishersCount, redActs ? 1 : 0);
            EXPECT_EQ(race.blue.LastFinishers[1].bib(), blueActs ? 1 : 0);
            EXPECT_EQ(race.red.LastFinishers[1].bib(), redActs ? 1 : 0);
            const bool blueMoved = blueActs && run == 2, redMoved = redActs && run == 2;
            EXPECT_EQ(race.loop.courses[0].FinisherTotalText1, blueMoved ? "" : "1:01.00");
            EXPECT_EQ(race.loop.courses[0].FinisherTotalText2, blueMoved ? "1:01.00" : "");
            EXPECT_EQ(race.loop.courses[1].FinisherTotalText1, redMoved ? "" : "1:02.00");
            EXPECT_EQ(race.loop.courses[1].FinisherTotalText2, redMoved ? "1:02.00" : "");
            if (c.acts) {
                ASSERT_EQ(race.ops.boards.size(), 1u);
                EXPECT_EQ(race.ops.boards[0].course, blue ? 1 : 2);
                EXPECT_EQ(race.inGateBib(c.routine), "2");
                EXPECT_EQ(race.ops.parallelDns, std::vector<int>{1});
            } else {
                EXPECT_TRUE(race.ops.boards.empty());
                EXPECT_EQ(race.loop.CommandBib, "1") << "the command is left for the other course";
            }
        }
    }
}

TEST(DnsDnfRules, CommandsThatEndWithoutAChange) {
    struct Case {
        const char* name;
        const char* kind;
        const char* bib;  // "" asks: the answer below
        int answer;       // the bib query's answer (0 types "000")
        int run;
        const char* message;  // "" for a silent end
        bool asked;           // the question of another category's DNS
        int reply;            // its answer: 1 "&Yes", 0 "&No"
    };
    const Case cases[] = {
        {"another kind of status", "DSQ", "1", 0, 1, "", false, 1},
        {"bib 0 from the screen", "DNS", "0", 0, 1, "", false, 1},
        {"bib 0 from the screen", "DNF", "0", 0, 1, "", false, 1},
        // A racer of the current category missing from the run-2 start list
        // (out in run 1, his category not taking such racers again).
        {"current category, not in the list", "DNS", "4", 0, 2, "BIB NOT IN ANY CATEGORY", false, 1},
        {"current category, not in the list", "DNF", "4", 0, 2, "BIB NOT IN ANY CATEGORY", false, 1},
        // A bib of another category, refused there: his category is current
        // only while the command runs.
        {"another category, not on course", "DNF", "10", 0, 1, "RACER NOT ON COURSE", false, 1},
        {"another category, already done", "DNS", "11", 0, 1, "RACER ALREADY AT FINISH", true, 1},
        // The operator does not want the DNS of another category's racer.
        {"another category, not wanted", "DNS", "10", 0, 1, "BIB 10 NOT IN CURRENT CATEGORY - 'DNS' ANYWAY", true,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.kind);
        PulseRace race{{"1-4", "10,11"}, "Y", c.run};
        for (int b = 1; b <= 4; ++b) {
            RacerRec r = test::makeRacer({b, b});
            if (c.run == 2) {
                r.E1Sec = "00050.00 ";
                r.Total = "50.00    ";
                r.FinFlg = 1;
                if (b == 4) {
                    r.E1Sec = r.Total = std::string(9, ' ');
                    r.Stat1 = "DNF";
                }
            }
            race.writeRecord(b, r);
        }
        race.write({10, 1, "", 2});
        race.write({11, 2, "", 2, "", "", c.run});
        race.beginTiming(1);
        race.ui.buttonAnswers = {c.reply};
        const std::vector<int> startOrder = race.startOrder(Course::Blue);
        race.ui.shown.clear();
        // No status is given, and the routine answers so: the loop counts nothing.
        race.loop.CommandBib = c.bib;
        race.loop.ActiveCourse = 1;
        EXPECT_FALSE(race.pulses.DnsDnfRacer(Course::Blue, c.kind, race.values[0].lastFinishersCount,
                                             race.values[1].lastFinishersCount));
        EXPECT_EQ(race.ui.shown.empty() ? "" : race.ui.lastBoxText(), c.message);
        int questions = 0;
        for (const std::string& text : test::boxTexts(race))
            if (text.find("'DNS' ANYWAY") != std::string::npos) ++questions;
        EXPECT_EQ(questions, c.asked ? 1 : 0);
        for (int b : {1, 4, 10, 11}) {
            const RacerRec r = race.read(b);
            EXPECT_EQ(r.Stat1 + r.Stat2, b == 4 && c.run == 2 ? "DNF   " : "      ") << b;
        }
        EXPECT_EQ(race.values[0].lastFinishersCount, 0);
        EXPECT_EQ(race.s.CurCat[0], 1);
        EXPECT_EQ(race.startOrder(Course::Blue), startOrder);
        EXPECT_TRUE(race.ops.boards.empty());
    }
}

TEST(DnsDnfRules, ABibOfAnotherCategoryIsGivenHisStatusInHisOwnCategory) {
    // Category 2 penalises a DNS of run 1 with 90 s, category 1 does not;
    // category 1 is being timed. Only a race started by one trigger gives
    // the penalty.
    for (const std::string trigger : {"T", "Y"}) {
        for (int bib : {10, 1}) {
            SCOPED_TRACE(trigger + " bib " + std::to_string(bib));
            PulseRace race{{"1-4", "10,11"}, trigger};
            race.s.Cats[2].CatPenaltyRuns = 1;
            race.s.Cats[2].CatPenaltyTime = 90;
            race.s.CurCat[0] = 2;  // saved with its category record
            ASSERT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());
            for (int b = 1; b <= 4; ++b) race.write({b, b});
            race.write({10, 1, "", 2});
            race.write({11, 2, "", 2});
            race.beginTiming(1);
            race.ui.buttonAnswers = {1};  // "&Yes": DNS anyway
            race.dnsDnf("DNS", std::to_string(bib));
            const bool single = trigger == "T";
            const bool penalised = single && bib == 10;
            EXPECT_EQ(TrimStr(race.blue.LastFinishers[1].RunText), penalised ? "1:30.000" : "DNS");
            EXPECT_EQ(TrimStr(race.read(bib).E1Sec), penalised ? "00090.000" : single ? "DNS" : "");
            EXPECT_EQ(race.ops.boards.back().category, bib == 10 ? 2 : 1);
            EXPECT_EQ(race.s.CurCat[0], 1);
            EXPECT_EQ(race.startOrder(Course::Blue), (std::vector<int>{1, 2, 3, 4}));
        }
    }
}

TEST(DnsDnfRules, ARacerStillOnCourseAfterHisCategoryWasLeftIsRefusedADns) {
    // Bib 1 of category 1 is on course when the operator goes on with
    // category 2: a DNS for him is asked, refused, and category 2 is back.
    PulseRace race{{"1-4", "10,11"}};
    for (int b = 1; b <= 4; ++b) race.write({b, b});
    race.write({10, 1, "", 2});
    race.write({11, 2, "", 2});
    race.beginTiming(1);
    race.start(todUnits(10, 0, 0));
    race.ranking->BuildRunList(Course::Blue, 2);
    race.ui.buttonAnswers = {1};
    race.dnsDnf("DNS", "1");
    EXPECT_EQ(race.ui.lastBoxText(), "RACER ALREADY ON COURSE");
    EXPECT_EQ(race.s.CurCat[0], 2);
    EXPECT_EQ(race.startOrder(Course::Blue), (std::vector<int>{10, 11}));
    EXPECT_EQ(race.read(1).FinFlg, 0);
}

TEST(DnsDnfRules, TheGhostRacerByTheQueryOrTheScreen) {
    // "000" typed in the bib query: the ghost racer leaves the course.
    {
        PulseRace race{{"1-4"}};
        setUpRace(race, 1);
        int bib = kGhostGateBib;
        std::string none;
        race.pulses.StartRacer(Course::Blue, bib, race.values[0].lastFinishersCount, none);
        race.start(todUnits(10, 0, 0));
        ASSERT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{0}}));
        race.ops.bibAnswers = {0};
        race.dnsDnf("DNF", "");
        EXPECT_EQ(race.ops.bibQueries, (std::vector<std::string>{"DID NOT FINISH"}));
        EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{}}));
        EXPECT_TRUE(race.loop.CommandBib.empty());
        EXPECT_EQ(race.values[0].lastFinishersCount, 0);
    }
    // A DNS for the ghost racer only looks ahead again: a racer done since
    // is no longer offered.
    {
        PulseRace race{{"1-4"}};
        setUpRace(race, 1);
        RacerRec r = race.read(2);
        r.Stat1 = "DNS";
        r.FinFlg = 1;
        race.writeRecord(2, r);
        race.dnsDnf("DNS", "000");
        EXPECT_EQ(race.inGateBib(), "1");
        EXPECT_EQ(TrimStr(race.blue.NextUpText.substr(0, 4)), "3");
        EXPECT_EQ(race.read(1).FinFlg, 0);
        EXPECT_TRUE(race.loop.CommandBib.empty());
    }
}

}  // namespace
}  // namespace vexal
