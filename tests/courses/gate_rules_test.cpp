// Who goes into the start gate and what his record keeps: a finisher
// restarted in run 1 or run 2 loses that run's finish and his row of the
// best times and keeps the other run's, and a category with nobody in it
// puts nobody in the gate.

#include <gtest/gtest.h>

#include "courses/pulse_race.h"
#include "ranking/best_lists.h"

namespace vexal {
namespace {

using test::PulseRace;
using test::todUnits;

std::vector<std::string> prompts(const PulseRace& race) {
    std::vector<std::string> out;
    for (std::string t : test::boxTexts(race)) {
        for (char& c : t)
            if (c == '\n') c = ' ';
        out.push_back(t);
    }
    return out;
}

int startRacer(PulseRace& race, int bib, const std::string& category = "", Course course = Course::Blue) {
    std::string cat = category;
    race.pulses.StartRacer(course, bib, race.values[courseIndex(course)].lastFinishersCount, cat);
    return bib;
}

TEST(GateRules, ARestartedFinisherLosesThisRunsFinishAndKeepsTheOtherRun) {
    for (int run : {1, 2}) {
        SCOPED_TRACE("run " + std::to_string(run));
        PulseRace race{{"1-3"}, "Y", run};
        for (int b = 1; b <= 3; ++b) {
            RacerRec r = test::makeRacer({b, b});
            if (run == 2) {
                r.S1Tod = 36000.0;
                r.F1Tod = 36061.23;
                r.E1Sec = "00061.23 ";
                r.Total = "00061.23 ";
                r.TotalKey = "00061.23 ";
                r.FinFlg = 1;
            }
            race.writeRecord(b, r);
        }
        race.beginTiming(1);
        const auto t0 = todUnits(11, 0, 0);
        ASSERT_EQ(startRacer(race, 2), 2);
        race.start(t0);
        race.finish(t0 + 5000000);  // 50.00
        RacerRec done = race.read(2);
        ASSERT_EQ(done.FinFlg, run);
        ASSERT_GT(run == 1 ? done.F1Tod : done.F2Tod, 0.0);

        race.ui.buttonAnswers = {1, 1};  // restart: yes, and sure
        startRacer(race, 2);
        ASSERT_EQ(prompts(race).size(), 2u);
        EXPECT_EQ(race.inGateBib(), "2");
        const RacerRec r = race.read(2);
        EXPECT_EQ(r.FinFlg, run - 1);
        if (run == 1) {
            EXPECT_EQ(r.F1Tod, -1.0);
            EXPECT_EQ(r.E1Sec, std::string(9, ' '));
            EXPECT_EQ(r.Stat1, "   ");
            EXPECT_EQ(r.Total, std::string(9, ' '));
            EXPECT_EQ(r.TotalKey, std::string(9, ' '));
            EXPECT_EQ(r.F2Tod, done.F2Tod);
            EXPECT_EQ(r.E2Sec, done.E2Sec);
        } else {
            EXPECT_EQ(r.F2Tod, -1.0);
            EXPECT_EQ(r.E2Sec, std::string(9, ' '));
            EXPECT_EQ(r.Stat2, "   ");
            // His total falls back to run 1 alone.
            EXPECT_EQ(r.Total, "00061.23 ");
            EXPECT_EQ(r.TotalKey, "00061.23 ");
            EXPECT_DOUBLE_EQ(r.F1Tod, 36061.23);
            EXPECT_EQ(r.E1Sec, "00061.23 ");
        }
    }
}

TEST(GateRules, ARestartedFinisherLeavesTheBestTimesAndTheRowsBelowMoveUp) {
    for (int run : {1, 2}) {
        SCOPED_TRACE("run " + std::to_string(run));
        PulseRace race{{"1-3"}, "Y", run};
        for (int b = 1; b <= 3; ++b) {
            RacerRec r = test::makeRacer({b, b});
            if (run == 2) {
                r.E1Sec = "00061.23 ";
                r.Total = "00061.23 ";
                r.FinFlg = 1;
            }
            race.writeRecord(b, r);
        }
        race.beginTiming(1);
        const auto t0 = todUnits(11, 0, 0);
        startRacer(race, 2);
        race.start(t0);
        startRacer(race, 3);
        race.start(t0 + 3000000);
        ASSERT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{3, 2}}));
        race.finish(t0 + 5000000);  // bib 2: 50.00
        race.finish(t0 + 8500000);  // bib 3: 55.00
        const BestTimes& best = race.s.best(Course::Blue);
        auto bibOfRow = [&](int row) { return TrimStr(best.BestText[static_cast<size_t>(row)].substr(0, 4)); };
        ASSERT_EQ(bibOfRow(1), "2");
        ASSERT_EQ(bibOfRow(2), "3");

        race.ui.buttonAnswers = {1, 1};  // restart: yes, and sure
        startRacer(race, 2);
        ASSERT_EQ(race.inGateBib(), "2");
        EXPECT_EQ(bibOfRow(1), "3");
        EXPECT_EQ(best.TopBib[1], 3);
        EXPECT_DOUBLE_EQ(best.TopTime[1], run == 1 ? 55.0 : 116.23);  // run 2 ranks the total
        EXPECT_EQ(best.TopBib[2], 0);
        EXPECT_DOUBLE_EQ(best.TopTime[2], kEmptyBestTime);
        EXPECT_EQ(TrimStr(best.BestText[2]), "");
    }
}

TEST(GateRules, ACategoryWithNobodyInItPutsNobodyInTheGate) {
    // Category 2 has no bibs. Asked for by number, the operator is warned
    // that it has no racers; going on finds nobody, and the course goes
    // back to category 1 with the gate where it was.
    for (int answer : {1, 0}) {
        SCOPED_TRACE(answer ? "change anyway" : "keep the category");
        PulseRace race{{"1-3", ""}};
        for (int b = 1; b <= 3; ++b) race.write({b, b});
        race.beginTiming(1);
        startRacer(race, 2);
        race.ui.shown.clear();
        race.ui.buttonAnswers = {answer};
        EXPECT_EQ(startRacer(race, 0, "2"), 0);
        std::vector<std::string> expected{"NO RACERS IN CATEGORY FOR RUN - CHANGE TO CATEGORY 2 ANYWAY?"};
        if (answer == 1) expected.push_back("NO MORE BIBS IN CATEGORY");
        EXPECT_EQ(prompts(race), expected);
        EXPECT_EQ(race.s.CurCat[0], 1);
        EXPECT_EQ(race.startOrder(Course::Blue), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(race.inGateBib(), "2");
        EXPECT_EQ(race.blue.GatePos, 2);
    }
}

TEST(GateRules, CategoryModeTakesTheFirstRacerStillToStartElsePositionOne) {
    // Category 2 (bibs 10-12) is asked for by number while the course times
    // category 1; some of its racers have finished or are on course first.
    struct Case {
        const char* name;
        int finished;  // of 10, 11, 12 in start order
        int onCourse;  // started after those, not finished
        int bib;       // who the command takes
        std::vector<std::string> prompts;
        const char* inGate;  // empty: the gate stays as it was
    };
    for (const Case& c : {
             Case{"nobody has run", 0, 0, 10, {}, "10"},
             Case{"the first has finished", 1, 0, 11, {}, "11"},
             Case{"the first is on course", 0, 1, 11, {}, "11"},
             Case{"two finished, the last on course", 2, 1, 10, {"RACER   10 IS FINISHED - RESTART?"}, ""},
             Case{"all finished", 3, 0, 10, {"RACER   10 IS FINISHED - RESTART?"}, ""},
             Case{"all on course", 0, 3, 10, {"RACER ALREADY ON COURSE"}, ""},
         }) {
        SCOPED_TRACE(c.name);
        PulseRace race{{"1-4", "10-12"}};
        for (int b = 1; b <= 4; ++b) race.write({b, b});
        for (int b = 10; b <= 12; ++b) race.write({b, b - 9, "", 2});
        race.beginTiming(1);
        auto t = todUnits(11, 0, 0);
        if (c.finished + c.onCourse > 0) {
            ASSERT_EQ(startRacer(race, 0, "2"), 10);
            for (int k = 0; k < c.finished; ++k) {
                race.start(t);
                race.finish(t + 2000000);
                t += 3000000;
            }
            for (int k = 0; k < c.onCourse; ++k) {
                race.start(t);
                t += 3000000;
            }
        }
        const std::string before = race.inGateBib();
        race.ui.shown.clear();
        race.ui.buttonAnswers = {0};  // no restart
        EXPECT_EQ(startRacer(race, 0, "2"), c.bib);
        EXPECT_EQ(prompts(race), c.prompts);
        EXPECT_EQ(race.s.CurCat[0], 2);
        EXPECT_EQ(race.inGateBib(), *c.inGate ? std::string(c.inGate) : before);
    }
}

TEST(GateRules, AskedCategoryNumbersRunFromOneToTheLast) {
    // Three categories; the one of a single racer goes in without the
    // question an empty category gets.
    struct Case {
        std::deque<int> answers;
        std::vector<std::string> prompts;
        const char* inGate;
    };
    for (const Case& c : {Case{{0, 3}, {"NO SUCH CATEGORY < 0 >"}, "20"},
                          Case{{4, 1}, {"NO SUCH CATEGORY < 4 >"}, "1"},
                          Case{{2}, {}, "10"},
                          Case{{3}, {}, "20"},
                          Case{{-1}, {}, "2"}}) {
        SCOPED_TRACE(std::to_string(c.answers.front()));
        PulseRace race{{"1-4", "10,11", "20"}};
        for (int b = 1; b <= 4; ++b) race.write({b, b});
        race.write({10, 1, "", 2});
        race.write({11, 2, "", 2});
        race.write({20, 1, "", 3});
        race.beginTiming(1);
        startRacer(race, 2);
        race.ui.shown.clear();
        race.ops.bibAnswers = c.answers;
        startRacer(race, 0);
        EXPECT_EQ(prompts(race), c.prompts);
        EXPECT_EQ(race.inGateBib(), c.inGate);
    }
}

}  // namespace
}  // namespace vexal
