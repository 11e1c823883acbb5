// An individual race timed end to end with an ALGE Timy: start and finish
// pulses go to the racers in the gate and on course, and become their run
// times, records, ranks and timing log lines.

#include <gtest/gtest.h>

#include "courses/pulse_race.h"

namespace vexal {
namespace {

using test::PulseRace;
using test::todUnits;

class IndividualRaceTest : public ::testing::Test {
protected:
    // Category 1: bibs 1-5, start order 1-5.
    PulseRace race{{"1-5"}};

    void SetUp() override {
        for (int b = 1; b <= 5; ++b) race.write({b, b, "Racer " + std::to_string(b)});
        race.beginTiming(1);
    }
    std::string timy(const std::string& channel, std::int64_t units) { return test::timyText(race, channel, units); }
};

TEST_F(IndividualRaceTest, RacersStartFinishAndRankWithATieDnfAndDns) {
    const auto t0 = todUnits(10, 0, 0);
    EXPECT_EQ(race.inGateBib(), "1");
    EXPECT_EQ(race.start(t0), timy("C0", t0) + " Strt    1");
    EXPECT_EQ(race.inGateBib(), "2");
    race.start(t0 + 3000000);               // bib 2 at 10:00:30
    race.start(todUnits(10, 1, 0, 12340));  // bib 3 at 10:01:00.1234
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{3, 2, 1}}));
    EXPECT_EQ(race.inGateBib(), "4");

    // Bib 1: 45.1234 s cuts to 45.12. Bib 2: 45.1299 s also cuts to 45.12
    // (rounding would give 45.13): the two tie.
    EXPECT_EQ(race.finish(t0 + 4512340), timy("C1", t0 + 4512340) + " Fini    1");
    race.finish(todUnits(10, 1, 15, 12990));
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{3}}));

    RacerRec r1 = race.read(1);
    EXPECT_DOUBLE_EQ(r1.S1Tod, 36000.0);
    EXPECT_DOUBLE_EQ(r1.F1Tod, 36045.1234);
    EXPECT_EQ(r1.E1Sec, "00045.12 ");
    EXPECT_EQ(r1.Total, "0:45.12  ");
    EXPECT_EQ(r1.TotalKey, "00045.12 ");
    EXPECT_EQ(r1.FinFlg, 1);
    EXPECT_EQ(race.read(2).E1Sec, "00045.12 ");

    // Bib 3 does not finish; bib 4, in the gate, does not start.
    race.loop.CommandBib = "3";
    race.pulses.DnsDnfRacer(Course::Blue, "DNF", race.values[0].lastFinishersCount, race.values[1].lastFinishersCount);
    race.loop.CommandBib = "4";
    race.pulses.DnsDnfRacer(Course::Blue, "DNS", race.values[0].lastFinishersCount, race.values[1].lastFinishersCount);
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{}}));
    EXPECT_EQ(race.inGateBib(), "5");
    race.start(todUnits(10, 2, 0));
    race.finish(todUnits(10, 2, 50));

    const RacerRec r3 = race.read(3);
    EXPECT_EQ(r3.Stat1, "DNF");
    EXPECT_DOUBLE_EQ(r3.S1Tod, todUnits(10, 1, 0, 12340) / 100000.0);
    EXPECT_DOUBLE_EQ(r3.F1Tod, -1);
    EXPECT_EQ(r3.E1Sec, std::string(9, ' '));
    EXPECT_EQ(r3.FinFlg, 1);
    const RacerRec r4 = race.read(4);
    EXPECT_EQ(r4.Stat1, "DNS");
    EXPECT_DOUBLE_EQ(r4.S1Tod, -1);
    EXPECT_EQ(r4.FinFlg, 1);
    EXPECT_EQ(race.read(5).E1Sec, "00050.00 ");

    // The tie: the later starter first; then bib 5; the statuses behind.
    EXPECT_EQ(race.finishOrder(Course::Blue), (std::vector<int>{2, 1, 5, 3, 4}));
    const BestTimes& best = race.s.best(Course::Blue);
    EXPECT_EQ(best.TopBib[1], 2);
    EXPECT_EQ(best.TopBib[2], 1);
    EXPECT_EQ(best.TopBib[3], 5);
    EXPECT_EQ(race.ranking->counters().FinishedCount, 3);

    // The last finishers, newest first.
    CourseTables& t = race.blue;
    EXPECT_EQ(race.values[0].lastFinishersCount, 5);
    EXPECT_EQ(t.LastFinishers[1].bib(), 5);
    EXPECT_EQ(TrimStr(t.LastFinishers[2].RunText), "DNS");
    EXPECT_EQ(TrimStr(t.LastFinishers[3].RunText), "DNF");
    EXPECT_EQ(TrimStr(t.LastFinishers[4].RunText), "0:45.12");
    EXPECT_EQ(t.LastFinishers[4].bib(), 2);

    const std::string dots(35, '.');
    EXPECT_EQ(race.log(), (std::vector<std::string>{
                              timy("C0", t0) + " Strt    1",
                              timy("C0", t0 + 3000000) + " Strt    2",
                              timy("C0", todUnits(10, 1, 0, 12340)) + " Strt    3",
                              timy("C1", t0 + 4512340) + " Fini    1",
                              "   1 -- Run 1 Time: 0:45.12",
                              timy("C1", todUnits(10, 1, 15, 12990)) + " Fini    2",
                              "   2 -- Run 1 Time: 0:45.12",
                              dots,
                              "   3 -- Run 1 Time: DNF",
                              dots,
                              "   4 -- Run 1 Time: DNS",
                              timy("C0", todUnits(10, 2, 0)) + " Strt    5",
                              timy("C1", todUnits(10, 2, 50)) + " Fini    5",
                              "   5 -- Run 1 Time: 0:50.00",
                          }));
    // The boards showed the statuses, the live link lost the DNF racer.
    ASSERT_EQ(race.ops.boards.size(), 2u);
    EXPECT_EQ(race.ops.boards[0].time, "DNF");
    EXPECT_EQ(race.ops.boards[1].time, "DNS");
    ASSERT_EQ(race.live.removed.size(), 1u);
    EXPECT_EQ(race.live.removed[0], (std::pair<int, std::string>{0, "3"}));
}

TEST_F(IndividualRaceTest, AcceptanceDelaysOfStartAndFinish) {
    const auto t0 = todUnits(11, 0, 0);
    race.start(t0);
    // A second start 5.00 s later is a bounce of the wand; 5.01 s is a start.
    EXPECT_EQ(race.start(t0 + 500000), timy("C0", t0 + 500000));
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{1}}));
    race.start(t0 + 501000);
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{2, 1}}));
    race.start(t0 + 2000000);

    const auto f = todUnits(11, 0, 40);
    race.finish(f);
    // Exactly the finish delay (0.3 s) after the last finish: inside it, the
    // line comes back as it came and nobody finishes.
    const std::string inside = race.line("C1", f + 30000);
    std::string l = inside;
    EXPECT_EQ(race.finishLine(l), inside);
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{3, 2}}));
    EXPECT_EQ(race.read(2).FinFlg, 0);
    race.finish(f + 31000);
    EXPECT_EQ(race.read(2).E1Sec, "00035.30 ");

    // The operator's forced assignment takes a pulse inside the delay, once.
    race.loop.ForcePulse = 1;
    race.finish(f + 31000 + 10000);
    EXPECT_EQ(race.read(3).E1Sec, "00020.41 ");
    EXPECT_EQ(race.loop.ForcePulse, 0);
}

TEST_F(IndividualRaceTest, FinishWithNobodyOnCourseOrDisarmedWaitsForTheStack) {
    const std::string l = race.line("C1", todUnits(12, 0, 0));
    EXPECT_EQ(race.finishLine(l), "");
    EXPECT_EQ(race.values[0].unassigned, test::timyText(race, "C1", todUnits(12, 0, 0)));
    race.values[0].unassigned.clear();

    race.start(todUnits(12, 0, 10));
    race.loop.courses[0].FinishArmed = 0;
    EXPECT_EQ(race.finishLine(race.line("C1", todUnits(12, 0, 50))), "");
    EXPECT_FALSE(race.values[0].unassigned.empty());
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{1}}));
    EXPECT_TRUE(race.log().size() == 1u);
}

TEST_F(IndividualRaceTest, RunAcrossMidnight) {
    race.start(todUnits(23, 59, 10));
    race.start(todUnits(23, 59, 40));
    // 28 s after the last start, on the next day: a start, not a bounce.
    race.start(todUnits(0, 0, 8));
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{3, 2, 1}}));
    race.finish(todUnits(23, 59, 59, 90000));
    EXPECT_EQ(race.read(1).E1Sec, "00049.90 ");
    // 0.2 s after that finish, past midnight: inside the finish delay.
    race.finish(todUnits(0, 0, 0, 10000));
    EXPECT_EQ(race.read(2).FinFlg, 0);
    race.finish(todUnits(0, 0, 25, 50000));
    const RacerRec r2 = race.read(2);
    EXPECT_EQ(r2.E1Sec, "00045.50 ");
    EXPECT_DOUBLE_EQ(r2.F1Tod, 25.5);
    race.finish(todUnits(0, 0, 50, 1000));
    EXPECT_EQ(race.read(3).E1Sec, "00042.01 ");
}

TEST_F(IndividualRaceTest, OvertakenRacerTakenOffLetsThePulsesFindTheOneWhoPassed) {
    const auto t0 = todUnits(13, 0, 0);
    race.start(t0);
    race.start(t0 + 2000000);
    // Bib 1 falls and bib 2 passes him; the operator takes bib 1 off with a DNF.
    race.loop.CommandBib = "1";
    race.pulses.DnsDnfRacer(Course::Blue, "DNF", race.values[0].lastFinishersCount, race.values[1].lastFinishersCount);
    race.finish(t0 + 6000000);
    EXPECT_EQ(race.read(2).E1Sec, "00040.00 ");
    EXPECT_EQ(race.read(1).Stat1, "DNF");
    EXPECT_EQ(race.finishOrder(Course::Blue), (std::vector<int>{2, 1, 3, 4, 5}));
}

TEST_F(IndividualRaceTest, StartsBeyondAFullFirstSectionAreRefused) {
    race.blue.MaxPerSection = 2;
    const auto t0 = todUnits(14, 0, 0);
    race.start(t0);
    EXPECT_TRUE(race.ui.shown.empty());
    race.start(t0 + 1000000);
    EXPECT_EQ(race.ui.lastBoxText(), "MAXIMUM OF 2  RACERS STARTED");
    race.ui.shown.clear();
    // The pulse is used up: logged, nobody added, the gate stays.
    EXPECT_EQ(race.start(t0 + 2000000), timy("C0", t0 + 2000000) + " Strt    3");
    ASSERT_EQ(race.ui.shown.size(), 4u);  // each message with its sound
    EXPECT_EQ(race.ui.ofKind("button")[0].text, "MORE THAN  2 RACERS STARTED");
    EXPECT_EQ(race.ui.ofKind("button")[1].text, "LAST RACER  I G N O R E D");
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{2, 1}}));
    EXPECT_EQ(race.inGateBib(), "3");
    EXPECT_DOUBLE_EQ(race.read(3).S1Tod, -1);
    // The start delay runs from the refused pulse.
    race.finish(t0 + 4000000);
    race.start(t0 + 2400000);
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{2}}));
}

TEST_F(IndividualRaceTest, FinishTimedBeforeTheStartIsUsedUpWithoutAFinish) {
    race.start(todUnits(15, 0, 10));
    // A finish pulse before the racer's start: run time 0, which a race with
    // separate starts does not accept. The racer stays on course.
    const auto early = todUnits(15, 0, 5);
    EXPECT_EQ(race.finish(early), timy("C1", early) + " Fini    1");
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{1}}));
    EXPECT_TRUE(race.values[0].unassigned.empty());
    EXPECT_EQ(race.read(1).FinFlg, 0);
    EXPECT_EQ(race.values[0].lastFinishersCount, 0);
    EXPECT_DOUBLE_EQ(race.values[0].lastFinishTime, 0);
    EXPECT_EQ(race.log().back(), timy("C1", early) + " Fini    1");
}

}  // namespace
}  // namespace vexal
