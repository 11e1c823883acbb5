// The live results' run-1 rank table orders a category's racers by their
// run-1 time, whatever their start order; two racers on the same time are
// ranked later starter first.

#include <gtest/gtest.h>

#include "racefiles/racer_file.h"
#include "support/fixture_pass.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::RaceSpec;
using test::TimingRace;

TEST(RankTableOrder, RanksFollowTheRunOneTimeAndATieGoesToTheLaterStarter) {
    struct Case {
        const char* name;
        std::vector<std::string> times;  // bibs 1.. in start order
        std::vector<std::string> ranks;
        std::vector<std::string> gaps;
    };
    const std::vector<Case> cases{
        {"first starter fastest", {"00058.00 ", "00061.03 ", "00059.29 "}, {"1", "3", "2"}, {"", "+3.030", "+1.290"}},
        {"last starter fastest", {"00061.03 ", "00059.29 ", "00058.00 "}, {"3", "2", "1"}, {"+3.030", "+1.290", ""}},
        {"a tie", {"00060.00 ", "00060.00 ", "00061.50 "}, {"2", "1", "3"}, {"+0.000", "", "+1.500"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimingRace race(RaceSpec{.racers = 3});
        RaceSettings& s = race.rig.race;
        s.LiveLinkOn = true;
        {
            test::FixtureWrites pass;
            for (std::size_t i = 0; i < c.times.size(); ++i) {
                const int bib = static_cast<int>(i) + 1;
                RacerRec r = race.racer(bib);
                r.E1Sec = c.times[i];
                ASSERT_TRUE(WriteRacerRec(s, bib, r).ok());
            }
        }
        race.session.BuildRankTable();
        for (std::size_t i = 0; i < c.times.size(); ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(race.session.liveRanks().rank[i + 1], c.ranks[i]);
            EXPECT_EQ(race.session.liveRanks().gap[i + 1], c.gaps[i]);
            EXPECT_EQ(race.session.liveRanks().time[i + 1], c.times[i]);
        }
    }
}

}  // namespace
}  // namespace vexal
