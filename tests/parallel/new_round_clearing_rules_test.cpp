// What a new elimination round leaves of a racer's record: the racers who go
// on start it from nothing but who they are; the racers who are out keep
// every result of the round for the result lists.

#include "parallel_fixture.h"

namespace vexal::test {
namespace {

// A record as two timed runs leave it, with a timing point in every section
// of both runs and every mark a run can leave.
RacerRec raced(RacerRec r, int bib, const std::string& total) {
    r.Name = rec::fitText("Racer " + std::to_string(bib), 30);
    r.Start2 = rec::fitText("  2", 3);
    r.S1Tod = 36000.0 + bib;
    r.F1Tod = 36040.0 + bib;
    r.E1Sec = rec::fitText("00040.00", 9);
    r.H1Calc = "Y";
    r.H1STod = rec::fitText("10:00:01.00", 12);
    r.H1FTod = rec::fitText("10:00:41.00", 12);
    r.S2Tod = 37000.0 + bib;
    r.F2Tod = 37041.0 + bib;
    r.E2Sec = rec::fitText("00041.00", 9);
    r.H2Calc = "Y";
    r.H2STod = rec::fitText("10:16:41.00", 12);
    r.H2FTod = rec::fitText("10:17:22.00", 12);
    r.Total = rec::fitText(total, 9);
    r.TotalKey = rec::fitText("000081.00", 9);
    for (std::size_t k = 0; k < r.Sect.size(); ++k) {
        for (TimingPoint* p : {&r.Sect[k], &r.Run1Sect[k]}) {
            p->IntTod = 36010.0 + static_cast<double>(k);
            p->IntSec = rec::fitText("00010.00", 9);
            p->IntDif = rec::fitText("00000.50", 9);
            p->TrapTod = 36011.0 + static_cast<double>(k);
            p->TrapSpd = rec::fitText("071.20", 6);
        }
        r.SumSect[k].SumSec = rec::fitText("00020.00", 9);
        r.SumSect[k].SumDif = rec::fitText("00001.00", 9);
    }
    r.Edit1 = "E";
    r.Edit2 = "E";
    r.FinFlg = 1;
    r.FinPos = 3;
    r.FalseStartRun = 2;
    return r;
}

TEST(NewRoundClearing, TheRacersWhoGoOnKeepOnlyWhoTheyAreAndTheOthersKeepTheirResults) {
    ParallelFixture f(2);
    setUpBrackets(f, {{"Girls", 4}});
    // Heats 4 against 1 and 3 against 2; 4 and 3 are faster.
    const std::map<int, std::string> totals{{4, "40.00"}, {1, "41.00"}, {3, "40.50"}, {2, "41.50"}};
    std::map<int, RacerRec> before;
    {
        FixtureWrites pass;
        for (const auto& [bib, total] : totals) {
            before[bib] = raced(f.racer(bib), bib, total);
            ASSERT_TRUE(WriteRacerRec(f.race, bib, before[bib]).ok());
        }
    }
    f.buttons({0});  // no race for 3rd place
    f.par.BuildNextRound();
    ASSERT_TRUE(f.scriptUsedUp());

    for (const auto& [bib, total] : totals) {
        RacerRec expected = before[bib];
        const bool goesOn = bib == 4 || bib == 3;
        if (goesOn) {
            expected.Start2 = rec::blanks(3);
            expected.S1Tod = expected.F1Tod = expected.S2Tod = expected.F2Tod = -1.0;
            expected.E1Sec = expected.E2Sec = expected.Total = rec::blanks(9);
            expected.H1Calc = expected.H2Calc = expected.Edit1 = expected.Edit2 = rec::blanks(1);
            expected.H1STod = expected.H1FTod = expected.H2STod = expected.H2FTod = rec::blanks(12);
            expected.Sect.fill(TimingPoint{});
            expected.Run1Sect.fill(TimingPoint{});
            expected.SumSect.fill(SumPoint{});
            expected.FinFlg = 0;
            expected.FalseStartRun = 0;
        }
        const RacerRec after = f.racer(bib);
        EXPECT_TRUE(after == expected) << bib << (goesOn ? " goes on" : " is out");
        EXPECT_EQ(after.Name, before[bib].Name) << bib;
        EXPECT_EQ(after.Total, expected.Total) << bib;
        for (std::size_t k = 0; k < after.Sect.size(); ++k) {
            EXPECT_TRUE(after.Sect[k] == expected.Sect[k]) << bib << " section " << k;
            EXPECT_TRUE(after.Run1Sect[k] == expected.Run1Sect[k]) << bib << " run-1 section " << k;
            EXPECT_TRUE(after.SumSect[k] == expected.SumSect[k]) << bib << " two-run section " << k;
        }
    }
}

}  // namespace
}  // namespace vexal::test
