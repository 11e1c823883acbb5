// A start taken back as a false start: the racer stands in the gate again
// until a later start of that same run replaces it. Run 1 and run 2 alike.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "racefiles/racer_rec.h"

namespace vexal {
namespace {

TEST(RacerStartTest, AStartIsTakenBackOnlyForItsOwnRunWhileItsTimeIsKept) {
    struct Case {
        int falseStartRun;
        int run;
        double start1, start2;
        bool takenBack;
    };
    const Case cases[] = {
        {1, 1, 36000.0, -1.0, true},   // run 1 taken back, its start kept
        {2, 2, 36000.0, 37000.0, true},  // run 2 taken back, its start kept
        {1, 2, 36000.0, 37000.0, false},  // run 1's false start says nothing of run 2
        {2, 1, 36000.0, 37000.0, false},  // nor run 2's of run 1
        {0, 1, 36000.0, -1.0, false},    // no false start at all
        {0, 2, 36000.0, 37000.0, false},
        {1, 1, -1.0, -1.0, false},       // no start time of the run left
        {2, 2, 36000.0, -1.0, false},
        {1, 0, 36000.0, 37000.0, false},  // no such run
        {2, 3, 36000.0, 37000.0, false},
        {0, 0, 36000.0, 37000.0, false},
        {3, 3, 36000.0, 37000.0, false},
    };
    for (const Case& c : cases) {
        RacerRec r;
        r.FalseStartRun = static_cast<std::int16_t>(c.falseStartRun);
        r.S1Tod = c.start1;
        r.S2Tod = c.start2;
        EXPECT_EQ(startTakenBack(r, c.run), c.takenBack)
            << "false start in run " << c.falseStartRun << ", asked for run " << c.run;
    }
}

TEST(RacerStartTest, ANewStartOfTheSameRunEndsTheTakenBackStart) {
    for (int run : {1, 2}) {
        const int other = 3 - run;
        RacerRec r;
        r.S1Tod = 36000.0;
        r.S2Tod = 37000.0;
        r.FalseStartRun = static_cast<std::int16_t>(run);
        setRunStart(r, other, 38000.0);
        EXPECT_EQ(r.FalseStartRun, run) << "a start of run " << other << " keeps run " << run << "'s";
        EXPECT_TRUE(startTakenBack(r, run));
        setRunStart(r, run, 39000.0);
        EXPECT_EQ(r.FalseStartRun, 0) << "run " << run;
        EXPECT_FALSE(startTakenBack(r, run)) << "run " << run;
        EXPECT_EQ(run == 1 ? r.S1Tod : r.S2Tod, 39000.0);
        EXPECT_EQ(other == 1 ? r.S1Tod : r.S2Tod, 38000.0);
    }
}

TEST(RacerStartTest, ANewRunClearsItsPointsAndRunOneAlsoTheRunOneCopyAndSums) {
    TimingPoint timed;
    timed.IntTod = 36010.25;
    timed.IntSec = "    10.25";
    timed.TrapTod = 36011.0;
    SumPoint summed;
    summed.SumSec = "    70.50";
    for (int run : {1, 2}) {
        RacerRec r;
        r.Sect.fill(timed);
        r.Run1Sect.fill(timed);
        r.SumSect.fill(summed);
        ClearPointTimes(r, run);
        for (std::size_t k = 0; k < r.Sect.size(); ++k) {
            EXPECT_EQ(r.Sect[k], TimingPoint{}) << "run " << run << " point " << k;
            // Run 2 still shows run 1's points and the two runs' sums.
            EXPECT_EQ(r.Run1Sect[k], run == 1 ? TimingPoint{} : timed) << "run " << run << " point " << k;
            EXPECT_EQ(r.SumSect[k], run == 1 ? SumPoint{} : summed) << "run " << run << " point " << k;
        }
    }
}

// A run line is made again only when one of its fields changed in the
// record's bytes; a change elsewhere leaves it as it is.
TEST(RacerStartTest, ARunLineSeesAChangeOfItsOwnFieldsOnly) {
    const RacerFieldSet runLine(racerfield::RunLine);
    RacerRec a;
    a.Bib = "  12";
    a.Name = "Rossi Anna";
    a.S1Tod = 36000.0;
    std::array<std::uint8_t, RacerRec::kSize> before{}, after{};
    encodeRacerRec(a, before.data());

    struct Case {
        const char* what;
        void (*change)(RacerRec&);
        bool same;
    };
    const Case cases[] = {
        {"nothing", [](RacerRec&) {}, true},
        {"the bib", [](RacerRec& r) { r.Bib = "  13"; }, false},
        {"the name", [](RacerRec& r) { r.Name = "Rossi Anne"; }, false},
        {"the run total", [](RacerRec& r) { r.Total = "    71.20"; }, false},
        {"the run-1 start time", [](RacerRec& r) { r.S1Tod = 36001.0; }, true},
    };
    for (const Case& c : cases) {
        RacerRec b = a;
        c.change(b);
        encodeRacerRec(b, after.data());
        EXPECT_EQ(runLine.sameBytes(before.data(), after.data()), c.same) << c.what;
    }
}

}  // namespace
}  // namespace vexal
