// Corrections at their limits: a racer given the newest starter's start
// logs the timing points that starter passed and no other, and a racer put
// back from the finish loses his rank there whatever his bib.

#include <gtest/gtest.h>

#include "courses/pulse_race.h"

namespace vexal {
namespace {

using test::PulseRace;
using test::todUnits;

TEST(CorrectionsRules, ASameStartLogsTheIntermediatesTheStarterPassedAndNotThePushStartTrap) {
    for (bool pastIntermediate : {false, true}) {
        SCOPED_TRACE(pastIntermediate ? "past intermediate 1" : "still in section 0");
        PulseRace race{{"1-4"}, "Y", 1, 1};
        for (int b = 1; b <= 4; ++b) race.write({b, b});
        race.useTrap(0, 10);
        race.beginTiming(1);
        const auto t0 = todUnits(10, 0, 0);
        race.start(t0);               // racer 1, B
        race.speed(0, t0 + 120000);   // the push-start trap
        if (pastIntermediate) race.split(1, t0 + 3000000);
        ASSERT_EQ(race.inGateBib(), "2");
        ASSERT_GT(race.read(1).Sect[0].IntTod, 0.0);

        const std::size_t before = race.log().size();
        race.ui.buttonAnswers = {0};  // "&Yes", the question's cancel button
        race.pulses.SameStart(Course::Blue, race.values[0].startedBib, race.values[0].lastStartTime);
        const auto log = race.log();
        ASSERT_EQ(log.size(), before + (pastIntermediate ? 5 : 4));
        EXPECT_EQ(TrimStr(log[before + 2]), "Racer    2 Assigned previous start");
        if (pastIntermediate) {
            const std::string point = race.pulses.BuildPulseLine("Int 1", 36030.0) + " Int 1    2 30.00";
            EXPECT_EQ(log[before + 4], point);
        }
        for (const auto& l : log) EXPECT_EQ(l.find("Int 0"), std::string::npos) << l;
        EXPECT_EQ(race.onCourse()[pastIntermediate ? 1 : 0], std::vector<int>{2});
    }
}

// The racer in the gate takes the newest starter's run of this run alone:
// in run 2 his run-2 start, no run-2 finish, no run-2 time or status, while
// his run 1 (and the starter's run 1, a finish among it) stays his own.
TEST(CorrectionsRules, ASameStartTakesOverTheStartersFieldsOfTheCurrentRunOnly) {
    for (int run : {1, 2}) {
        SCOPED_TRACE("run " + std::to_string(run));
        PulseRace race{{"1-4"}, "Y", run};
        for (int b = 1; b <= 4; ++b) {
            RacerRec r = test::makeRacer({b, b});
            if (run == 2) {
                r.S1Tod = 35000 + b;
                r.F1Tod = 35060 + 2 * b;
                r.E1Sec = "000" + std::to_string(60 + b) + ".00 ";
                r.Total = r.E1Sec;
                r.TotalKey = r.E1Sec;
                r.FinFlg = 1;
            }
            race.writeRecord(b, r);
        }
        race.beginTiming(1);
        race.start(todUnits(10, 0, 0));  // racer 1
        ASSERT_EQ(race.inGateBib(), "2");
        race.ui.buttonAnswers = {0};  // "&Yes", the question's cancel button
        race.pulses.SameStart(Course::Blue, race.values[0].startedBib, race.values[0].lastStartTime);
        ASSERT_EQ(race.onCourse()[0], std::vector<int>{2});
        const RacerRec a = race.read(2);
        EXPECT_DOUBLE_EQ(run == 2 ? a.S2Tod : a.S1Tod, 36000);
        EXPECT_DOUBLE_EQ(run == 2 ? a.F2Tod : a.F1Tod, -1);
        EXPECT_EQ(TrimStr(run == 2 ? a.E2Sec : a.E1Sec), "");
        EXPECT_EQ(TrimStr(run == 2 ? a.Stat2 : a.Stat1), "");
        if (run == 2) {
            EXPECT_DOUBLE_EQ(a.S1Tod, 35002);
            EXPECT_DOUBLE_EQ(a.F1Tod, 35064);
            EXPECT_EQ(TrimStr(a.E1Sec), "00062.00");
        }
    }
}

TEST(CorrectionsRules, AFalseFinishRanksTheRacerPutBackAsHavingNoTimeWhateverHisBib) {
    // The newest finisher, bib 1 or bib 2, had beaten the other; put back on
    // course, he leaves the lead at the finish to the other.
    for (int last : {1, 2}) {
        SCOPED_TRACE("bib " + std::to_string(last) + " put back");
        const int other = 3 - last;
        // He starts second: the bib list gives the start order.
        PulseRace race{{std::to_string(other) + "," + std::to_string(last)}};
        race.write({other, 1});
        race.write({last, 2});
        race.beginTiming(1);
        const auto t0 = todUnits(10, 0, 0);
        race.start(t0);
        race.start(t0 + 1000000);
        race.finish(t0 + 7000000);  // 70 s
        race.finish(t0 + 7500000);  // 65 s
        const SectionRankTables& ranks = race.ranking->sectionRanks();
        ASSERT_EQ(ranks.rowOf(kFinishColumn, last), 1);
        int alarms = 0;
        ASSERT_TRUE(race.pulses.FalseFinish(Course::Blue, race.values[0].lastFinishersCount, alarms));
        EXPECT_EQ(ranks.rowOf(kFinishColumn, other), 1);
        EXPECT_NE(ranks.rowOf(kFinishColumn, last), 1);
    }
}

}  // namespace
}  // namespace vexal
