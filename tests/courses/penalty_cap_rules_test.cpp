// A parallel race started by one trigger: the second racer of a pair is
// timed behind the first, and in the runs his category's penalty covers
// ("1": run 1, "2": both runs, "0": none) a time behind that is longer than
// the penalty time is cut to it. Red's category 2 has a penalty of 1 s.

#include <gtest/gtest.h>

#include "courses/pulse_race.h"
#include "racefiles/pairing_file.h"
#include "racefiles/racer_file.h"

namespace vexal {
namespace {

using test::PulseRace;
using test::todUnits;

TEST(PenaltyCapRules, TheTimeBehindIsCutToThePenaltyInTheRunsItCovers) {
    struct Case {
        int penaltyRuns;
        std::int64_t behind;  // units the Red racer finishes behind the Blue one
        const char* run;      // the Red racer's time of the run
        int runNo = 1;
    };
    for (const Case& c :
         {Case{1, 250000, "00001.000"}, Case{2, 250000, "00001.000"}, Case{0, 250000, "00002.500"},
          Case{1, 90000, "00000.900"}, Case{2, 100000, "00001.000"}, Case{2, 100100, "00001.000"},
          Case{2, 250000, "00001.000", 2}, Case{1, 250000, "00002.500", 2}, Case{0, 250000, "00002.500", 2}}) {
        SCOPED_TRACE(std::to_string(c.penaltyRuns) + " / " + std::to_string(c.behind) + " run " +
                     std::to_string(c.runNo));
        PulseRace race{{"1-2", "3-4"}, "S"};
        race.s.RaceType = 3;
        race.s.DualType = 2;
        race.s.Cats[2].CatPenaltyRuns = static_cast<std::int16_t>(c.penaltyRuns);
        race.s.Cats[2].CatPenaltyTime = 1.0;
        race.s.CurCat[0] = 2;
        ASSERT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());
        ASSERT_TRUE(createPairingFile(pairingFilePath(race.s.RaceFilePath)).ok());
        for (int b = 1; b <= 4; ++b) race.write({b, (b - 1) % 2 + 1, "", (b + 1) / 2});
        if (c.runNo == 2) {
            race.s.CurRun = 2;
            ASSERT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());
            for (int b = 1; b <= 4; ++b) {
                RacerRec r = race.read(b);
                r.E1Sec = "00030.000";
                r.FinFlg = 1;
                r.Start2 = r.Start1;
                ASSERT_TRUE(WriteRacerRec(race.s, b, r).ok());
            }
        }
        race.beginTiming(1);
        race.ranking->BuildRunList(Course::Red, 2);
        race.openGate(Course::Red);

        const auto t0 = todUnits(15, 0, 0);
        race.start(t0, Course::Blue);
        std::string l = race.line("C0", t0);
        race.values[1].startedBib = race.values[0].startedBib;
        race.pulses.StartPulse(Course::Red, l, race.values[1].startedBib, race.values[1].lastStartTime);
        race.finish(t0 + 3000000, Course::Blue);
        race.finish(t0 + 3000000 + c.behind, Course::Red);
        EXPECT_EQ(c.runNo == 1 ? race.read(1).E1Sec : race.read(1).E2Sec, "00000.000");
        EXPECT_EQ(c.runNo == 1 ? race.read(3).E1Sec : race.read(3).E2Sec, c.run);
    }
}

}  // namespace
}  // namespace vexal
