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
        race.ui.buttonAnswers = {1};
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
