// DNS and DNF on a real race: refusals, the question for a bib of another
// category, the ghost racer, run-2 log lines, the penalty of a race started by
// one trigger, and a run-2 finisher without a run-1 time.

#include <gtest/gtest.h>

#include "courses/pulse_race.h"

namespace vexal {
namespace {

using test::PulseRace;
using test::todUnits;

class DnsDnfTest : public ::testing::Test {
protected:
    // Category 1: bibs 1-4; category 2: bibs 10, 11.
    PulseRace race{{"1-4", "10,11"}};
    const std::int64_t t0 = todUnits(9, 0, 0);

    void SetUp() override {
        for (int b = 1; b <= 4; ++b) race.write({b, b});
        race.write({10, 1, "", 2});
        race.write({11, 2, "", 2});
        race.beginTiming(1);
    }
};

TEST_F(DnsDnfTest, RefusedWithTheirMessagesAndNothingChanged) {
    race.start(t0);
    struct Case {
        const char* kind;
        const char* bib;
        const char* message;
    };
    const Case cases[] = {
        {"DNS", "1", "RACER ALREADY ON COURSE"},    {"DNF", "2", "RACER NOT ON COURSE"},
        {"DNS", "7", "BIB NOT IN ANY CATEGORY"},     // in no category
        {"DNS", "1200", "BIB NOT IN ANY CATEGORY"},  // beyond the racer records
        {"DNF", "1000", "BIB NOT IN ANY CATEGORY"},
    };
    for (const Case& c : cases) {
        race.ui.shown.clear();
        race.dnsDnf(c.kind, c.bib);
        EXPECT_EQ(race.ui.lastBoxText(), c.message) << c.kind << " " << c.bib;
    }
    race.finish(t0 + 4000000);
    race.ui.shown.clear();
    race.dnsDnf("DNF", "1");
    EXPECT_EQ(race.ui.lastBoxText(), "RACER ALREADY AT FINISH");

    EXPECT_EQ(race.values[0].lastFinishersCount, 1);
    EXPECT_EQ(race.read(2).FinFlg, 0);
    EXPECT_EQ(race.log().size(), 3u);  // the start, the finish and its run line
    // A cancelled query ends the command without a word.
    race.ui.shown.clear();
    race.dnsDnf("DNS", "");
    EXPECT_EQ(race.ops.bibQueries, (std::vector<std::string>{"DID NOT START"}));
    EXPECT_TRUE(race.ui.shown.empty());
}

TEST_F(DnsDnfTest, DnsOfTheRacerInTheGateMovesTheGateOn) {
    EXPECT_EQ(race.inGateBib(), "1");
    race.dnsDnf("DNS", "1");
    EXPECT_EQ(race.inGateBib(), "2");
    // Further down the list: the gate stays, the look-ahead skips him.
    race.dnsDnf("DNS", "3");
    EXPECT_EQ(race.inGateBib(), "2");
    EXPECT_EQ(TrimStr(race.blue.NextUpText.substr(0, 4)), "4");
    EXPECT_EQ(race.blue.OnDeckText, "");
    EXPECT_EQ(race.ops.parallelDns, (std::vector<int>{1, 3}));
}

TEST_F(DnsDnfTest, BibOfAnotherCategoryIsAskedForADnsBothWays) {
    race.ui.buttonAnswers = {0};  // "&No", the cancel button Esc presses
    race.dnsDnf("DNS", "10");
    EXPECT_EQ(race.ui.lastBoxText(), "BIB 10 NOT IN CURRENT CATEGORY - 'DNS' ANYWAY");
    ASSERT_EQ(race.ui.ofKind("button").size(), 1u);
    const auto asked = race.ui.ofKind("button").back();
    EXPECT_EQ(asked.title, "Vexal Query");
    EXPECT_EQ(asked.buttons, (std::vector<std::string>{"&Yes", "", "", "", "&No"}));
    EXPECT_EQ(asked.defaultButton, 1) << "Enter answers Yes";
    EXPECT_EQ(race.read(10).FinFlg, 0);

    race.ui.buttonAnswers = {1};  // "&Yes"
    race.dnsDnf("DNS", "10");
    EXPECT_EQ(race.read(10).Stat1, "DNS");
    EXPECT_EQ(race.s.CurCat[0], 1);  // back on the category being timed
    EXPECT_EQ(race.startOrder(Course::Blue), (std::vector<int>{1, 2, 3, 4}));
    ASSERT_EQ(race.ops.boards.size(), 1u);
    EXPECT_EQ(race.ops.boards[0].category, 2);
}

TEST_F(DnsDnfTest, GhostRacerCommands) {
    int bib = kGhostGateBib;
    std::string none;
    race.pulses.StartRacer(Course::Blue, bib, race.values[0].lastFinishersCount, none);
    race.start(t0);
    race.dnsDnf("DNF", "000");
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{}}));
    EXPECT_EQ(race.values[0].lastFinishersCount, 0);
    // No record keeps him: the log keeps his DNF as a racer's DNF is kept,
    // bib "000", and nothing when he is not on course.
    const std::string dots(35, '.');
    std::vector<std::string> log = race.log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.end()),
              (std::vector<std::string>{dots, " 000 -- Run 1 Time: DNF"}));
    EXPECT_TRUE(race.loop.CommandBib.empty());
    race.dnsDnf("DNF", "000");
    EXPECT_EQ(race.log().size(), 3u);

    // Run 2: his run-1 line above the run-2 line, with the run 1 of a racer
    // who has none (no status, no time).
    PulseRace r2{{"9-12"}, "Y", 2};
    for (int b = 9; b <= 12; ++b) {
        RacerRec rec = test::makeRacer({b, b - 8});
        rec.E1Sec = "00062.34 ";
        rec.FinFlg = 1;
        r2.writeRecord(b, rec);
    }
    r2.beginTiming(1);
    bib = kGhostGateBib;
    r2.pulses.StartRacer(Course::Blue, bib, r2.values[0].lastFinishersCount, none);
    r2.start(t0);
    ASSERT_EQ(r2.onCourse(), (std::vector<std::vector<int>>{{0}}));
    r2.dnsDnf("DNF", "000");
    EXPECT_EQ(r2.onCourse(), (std::vector<std::vector<int>>{{}}));
    log = r2.log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
              (std::vector<std::string>{dots, " 000 -- Run 1 Time: 00.00", "        Run 2 Time: DNF"}));
}

TEST_F(DnsDnfTest, Run2DnsLogLinesAndTotals) {
    PulseRace r2{{"9-12"}, "Y", 2};
    r2.write({10, 1});
    RacerRec rec = test::makeRacer({12, 2});
    rec.E1Sec = "00062.34 ";
    rec.Total = "1:02.34  ";
    rec.FinFlg = 1;
    r2.writeRecord(12, rec);
    RacerRec out = test::makeRacer({11, 3});
    out.Stat1 = "DNF";
    out.FinFlg = 1;
    r2.writeRecord(11, out);
    // A run 1 under a minute is logged without the minutes: 46.93.
    RacerRec quick = test::makeRacer({9, 4});
    quick.E1Sec = "00046.93 ";
    quick.Total = "46.93    ";
    quick.FinFlg = 1;
    r2.writeRecord(9, quick);
    // Run 2 takes the racers out in run 1 too (the operator's choice).
    r2.s.Run2IncludeDnx = 1;
    r2.beginTiming(1);
    r2.loop.courses[0].FinisherTotalText1 = "2:01.00";

    r2.dnsDnf("DNS", "12");
    r2.dnsDnf("DNS", "11");
    const std::string dots(35, '.');
    EXPECT_EQ(r2.log(), (std::vector<std::string>{dots, "  12 -- Run 1 Time: 1:02.34", "        Run 2 Time: DNS", dots,
                                                  "  11 -- Run 1 Time: DNF", "        Run 2 Time: DNS"}));
    EXPECT_EQ(r2.loop.courses[0].FinisherTotalText1, "");
    EXPECT_EQ(r2.loop.courses[0].FinisherTotalText2, "");
    const RacerRec r = r2.read(12);
    EXPECT_EQ(r.Stat2, "DNS");
    EXPECT_EQ(r.E1Sec, "00062.34 ");
    EXPECT_EQ(r.FinFlg, 2);
    EXPECT_EQ(TrimStr(r2.blue.LastFinishers[2].Run1Text), "1:02.34");
    EXPECT_EQ(TrimStr(r2.blue.LastFinishers[1].Run1Text), "DNF");

    r2.dnsDnf("DNS", "9");
    const std::vector<std::string> log = r2.log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "   9 -- Run 1 Time: 46.93");
    // The finish row's run 1 is his time; a racer out in run 1 shows the
    // status that ended it, not an empty time.
    EXPECT_EQ(TrimStr(r2.blue.LastFinishers[1].Run1Text), "46.93");
}

TEST_F(DnsDnfTest, PenalisedDnsOfASingleTriggerRaceIsStoredInSeconds) {
    PulseRace par{{"1-4"}, "T"};
    par.s.Cats[1].CatPenaltyRuns = 1;
    par.s.Cats[1].CatPenaltyTime = 90;
    par.s.CurCat[0] = 1;  // saved with its category record
    for (int b = 1; b <= 4; ++b) par.write({b, b});
    ASSERT_TRUE(SaveRaceHdr(par.s, Course::Blue).ok());
    par.beginTiming(1);
    ASSERT_EQ(par.s.KeepDecimals, 3);

    par.dnsDnf("DNS", "2");
    // The finish row shows the clock text; the record keeps seconds, which
    // every reader of these fields takes as a time (a clock text would read as 1 s).
    EXPECT_EQ(TrimStr(par.blue.LastFinishers[1].RunText), "1:30.000");
    const RacerRec r = par.read(2);
    EXPECT_EQ(r.E1Sec, "00090.000");
    EXPECT_EQ(r.Total, "00090.000");
    EXPECT_EQ(r.Stat1, "DNS");
    EXPECT_DOUBLE_EQ(SafeVal(TrimStr(r.E1Sec)), 90.0);

    par.start(t0);
    par.dnsDnf("DNF", "1");
    const RacerRec f = par.read(1);
    EXPECT_EQ(TrimStr(f.E1Sec), "DNF");
    EXPECT_EQ(TrimStr(f.Total), "DNF");
    EXPECT_EQ(TrimStr(par.blue.LastFinishers[1].RunText), "DNF");
}

TEST_F(DnsDnfTest, Run2FinisherWithoutARun1TimeCountsTheStatusTime) {
    PulseRace r2{{"1-3"}, "Y", 2};
    RacerRec a = test::makeRacer({1, 1});
    a.E1Sec = "00050.00 ";
    a.Total = "0:50.00  ";
    a.FinFlg = 1;
    r2.writeRecord(1, a);
    RacerRec b = test::makeRacer({2, 2});
    b.Stat1 = "DNF";
    b.FinFlg = 1;
    r2.writeRecord(2, b);
    RacerRec c = test::makeRacer({3, 3});  // no run-1 time at all
    c.FinFlg = 1;
    r2.writeRecord(3, c);
    r2.s.Run2IncludeDnx = 1;  // the racer out in run 1 runs run 2 too
    r2.beginTiming(1);

    r2.start(t0);
    r2.start(t0 + 3000000);
    r2.start(t0 + 6000000);
    r2.finish(t0 + 5500000);  // bib 1: 55.00, total 105.00
    r2.finish(t0 + 7000000);  // bib 2: 40.00 after a run-1 DNF
    EXPECT_EQ(TrimStr(r2.blue.LastFinishers[1].Run1Text), "DNF");
    r2.finish(t0 + 10000000);  // bib 3: 40.00 without a run-1 time

    EXPECT_EQ(r2.read(1).Total, "00105.00 ");
    const RacerRec rb = r2.read(2);
    EXPECT_EQ(rb.E2Sec, "00040.00 ");
    EXPECT_EQ(rb.Total, "03640.00 ");
    EXPECT_EQ(rb.TotalKey, "00040.00 ");
    EXPECT_EQ(r2.read(3).Total, "03640.00 ");
    // The racers with two runs stay ahead.
    EXPECT_EQ(r2.finishOrder(Course::Blue).front(), 1);
    const auto log = r2.log();
    EXPECT_EQ(log[log.size() - 7], "   2 -- Run 1 Time: DNF");
    EXPECT_EQ(log[log.size() - 9], "        Total Time: 1:45.00");
}

}  // namespace
}  // namespace vexal
