// The finish trap, whoever the finisher: a section time from above 0 to
// below 10 s gives a speed; one of 10 s or more gives none (his new finish
// blanked the speed) and leaves the trap's section time of his earlier
// finish as it was, and he ranks at the trap as having no speed.

#include <gtest/gtest.h>

#include "courses/pulse_race.h"
#include "ranking/section_ranks.h"

namespace vexal {
namespace {

using test::PulseRace;
using test::todUnits;

TEST(SpeedTrapRules, TheFinishTrapTimesAnyFinisherBelowTenSecondsOnly) {
    struct Case {
        int bib;              // the finisher, first and last bib of the race
        std::int64_t behind;  // units from his second finish to the trap pulse
        const char* speed;    // the record's finish-trap speed afterwards (blank: none)
        const char* secs;     // and its trap section time
    };
    for (const Case& c : {Case{1, 85000, "84.71 ", "00.85    "}, Case{999, 85000, "84.71 ", "00.85    "},
                          Case{999, 999000, "7.21  ", "09.99    "}, Case{999, 1000000, "      ", "01.00    "},
                          Case{1, 1001000, "      ", "01.00    "}}) {
        SCOPED_TRACE("bib " + std::to_string(c.bib) + ", " + std::to_string(c.behind));
        const int other = c.bib == 1 ? 999 : 1;
        PulseRace race{{std::to_string(c.bib) + "," + std::to_string(other)}};
        // He starts first but holds start position 2: among racers with no
        // speed at the trap he ranks behind the other.
        race.write({c.bib, 2});
        race.write({other, 1});
        race.useTrap(6, 20);
        race.beginTiming(1);
        const auto t0 = todUnits(10, 0, 0);
        race.start(t0);
        // His first finish: 1.00 s over the trap, 72 km/h. It was no
        // finish: he goes back on course and finishes again.
        race.finish(t0 + 6000000);
        race.speed(6, t0 + 6100000);
        ASSERT_EQ(race.read(c.bib).Sect[6].TrapSpd, "72.00 ");
        int alarms = 0;
        ASSERT_TRUE(race.pulses.FalseFinish(Course::Blue, race.values[0].lastFinishersCount, alarms));
        race.finish(t0 + 7000000);
        const std::string text = race.speed(6, t0 + 7000000 + c.behind);
        const RacerRec r = race.read(c.bib);
        EXPECT_EQ(r.Sect[6].TrapSpd, c.speed);
        EXPECT_EQ(r.Sect[6].IntSec, c.secs);
        const bool timed = !TrimStr(c.speed).empty();
        EXPECT_EQ(TrimStr(race.blue.LastFinishers[1].Speed[6]), timed ? TrimStr(c.speed) : "");
        EXPECT_EQ(text.substr(text.size() - (timed ? TrimStr(c.speed).size() : 1)), timed ? TrimStr(c.speed) : " ");
        // Ranked at the trap with his new speed, or with none.
        EXPECT_EQ(race.ranking->sectionRanks().rowOf(14, c.bib), timed ? 1 : 2);
    }
}

// A racer given his DNF has no finish time: the finish trap gives him no
// speed, even a few seconds past midnight, when his missing finish (-1)
// would lie just before the pulse. A racer who did finish across midnight is
// timed over the trap. Run 1 in category 1, and run 2 in category 2.
TEST(SpeedTrapRules, ADnfAtTheHeadOfTheFinishersGetsNoSpeedPastMidnight) {
    for (const auto& [run, category] : {std::pair{1, 1}, std::pair{2, 2}}) {
        SCOPED_TRACE("run " + std::to_string(run));
        PulseRace race{{"1-2", "11-13"}, "Y", run};
        for (int b : {1, 2, 11, 12, 13}) {
            RacerRec r = test::makeRacer({b, b});
            if (run == 2) {
                r.Start2 = r.Start1;
                r.S1Tod = 30000;
                r.F1Tod = 30061.234;
                r.E1Sec = "00061.234";
                r.FinFlg = 1;
            }
            ASSERT_TRUE(WriteRacerRec(race.s, b, r).ok());
        }
        race.useTrap(6, 20);
        race.beginTiming(category);
        race.start(todUnits(23, 58, 0));
        const std::string first = race.blue.CourseTable[0][1].bibText();
        race.start(todUnits(23, 58, 30));
        const std::string second = race.blue.CourseTable[0][1].bibText();
        // The first finishes 0.6 s before midnight; the trap 0.85 s later.
        race.finish(todUnits(23, 59, 59, 40000));
        const std::int64_t trap = todUnits(0, 0, 0, 25000);
        EXPECT_EQ(race.speed(6, trap), test::timyText(race, "D6", trap) + " SpdF " + rightText(first, 4) + " 84.71");
        RacerRec r = race.read(std::stoi(first));
        EXPECT_EQ(r.Sect[6].TrapSpd, "84.71 ");
        EXPECT_EQ(TrimStr(r.Sect[6].IntSec), "00.85");
        // The second is given his DNF; a trap pulse 5 s past midnight.
        race.dnsDnf("DNF", second);
        ASSERT_EQ(TrimStr(race.blue.LastFinishers[1].RunText), "DNF");
        const std::int64_t past = todUnits(0, 0, 5);
        EXPECT_EQ(race.speed(6, past), test::timyText(race, "D6", past) + " SpdF " + rightText(second, 4) + " ");
        r = race.read(std::stoi(second));
        EXPECT_EQ(r.Sect[6].TrapSpd, std::string(6, ' '));
        EXPECT_EQ(r.Sect[6].IntSec, std::string(9, ' '));
        EXPECT_DOUBLE_EQ(r.Sect[6].TrapTod, -1);
        EXPECT_EQ(TrimStr(race.blue.LastFinishers[1].Speed[6]), "");
    }
}

}  // namespace
}  // namespace vexal
