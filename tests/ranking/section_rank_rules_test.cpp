// The running ranks' rules as the program reaches them through the ranking:
// which racers a new value moves (his run's statuses), the start position of
// the current run that breaks a tie, and the columns a racer's values are
// taken from when he is sent back up the course.

#include <gtest/gtest.h>

#include "ranking/race_folder.h"

namespace vexal {
namespace {

using test::RaceFolder;
using test::RacerSpec;

constexpr int kInt1 = 3;

// Every timing point of the course in use: speed trap 0, intermediates 1-5
// with their traps, trap 6 and the finish.
void useEveryPoint(RaceFolder& race) {
    for (int c = kChanInt1; c <= kChanSpd6; ++c)
        race.s.ChannelCodes[static_cast<size_t>(c)] = "D" + std::to_string(c) + " ";
    race.useChannel(kChanFinish, "C1 ");
}

TEST(SectionRankRules, SentBackFromAStationHeLosesHisValuesFromItOnButNeverHisFinish) {
    // Bib 2 holds a value at every point: he leads every column.
    struct Case {
        int station;
        int firstColumnLost;  // 0: none
    };
    const Case cases[] = {{0, 2}, {1, 3}, {2, 5}, {3, 7}, {4, 9}, {5, 11}, {6, 13}, {7, 0}, {-1, 0}};
    for (const Case& c : cases) {
        RaceFolder race{{"1-3"}};
        for (int b = 1; b <= 3; ++b) race.write({b, b});
        useEveryPoint(race);
        RacerRec r = race.read(2);
        for (size_t st = 0; st <= 6; ++st) {
            r.Sect[st].IntSec = "000" + std::to_string(20 + st) + ".00 ";
            r.Sect[st].TrapSpd = " 8" + std::to_string(st) + ".00";
        }
        r.Total = "00061.00 ";
        r.E1Sec = "00061.00 ";
        r.FinFlg = 1;
        race.writeRecord(2, r);
        race.ranking->BuildRunList(Course::Blue, 1);
        const SectionRankTables& t = race.ranking->sectionRanks();
        for (int col = 2; col <= kFinishColumn; ++col) ASSERT_EQ(t.rowOf(col, 2), 1) << col;

        race.ranking->RankFromStation(2, c.station);
        for (int col = 2; col <= kFinishColumn; ++col) {
            const bool lost = c.firstColumnLost > 0 && col >= c.firstColumnLost && col <= 14;
            // Without a value he follows the racers before him in start order.
            EXPECT_EQ(t.rowOf(col, 2), lost ? 2 : 1) << "station " << c.station << " column " << col;
        }
    }
}

TEST(SectionRankRules, ARacerOutOfTheRunKeepsHisRowInBothRuns) {
    struct Case {
        int run;
        const char* stat1;
        const char* stat2;
        bool ranked;
    };
    const Case cases[] = {
        {1, "", "", true},    {1, "DNF", "", false}, {1, "DSQ", "", false}, {1, "HND", "", true},
        {1, "", "DNS", true},  // a run-2 status means nothing in run 1
        {2, "", "", true},    {2, "", "DNF", false}, {2, "DNF", "", false}, {2, "", "HND", true},
    };
    for (const Case& c : cases) {
        RaceFolder race{{"1-4"}, "Y", c.run};
        for (int b = 1; b <= 4; ++b) race.write({b, b, "", 1, c.run == 2 ? "00060.00" : "", "", c.run == 2 ? 1 : 0});
        race.useChannel(kChanInt1, "C2 ");
        race.s.Run2IncludeDnx = 1;  // a racer out in run 1 runs run 2 too
        race.s.CurCat[0] = 1;
        race.s.cat(1).CatRacers = 4;
        ASSERT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());
        race.ranking->BuildRunList(Course::Blue, 1);
        RacerRec r = race.read(3);
        r.Stat1 = fitText(c.stat1, 3);
        r.Stat2 = fitText(c.stat2, 3);
        race.writeRecord(3, r);
        const SectionRankTables& t = race.ranking->sectionRanks();
        const int before = t.rowOf(kInt1, 3);
        ASSERT_GT(before, 1);
        race.ranking->IntRank(kInt1, 3, 20.00);
        EXPECT_EQ(t.rowOf(kInt1, 3), c.ranked ? 1 : before)
            << "run " << c.run << " stat1 '" << c.stat1 << "' stat2 '" << c.stat2 << "'";
    }
}

// What a racer brings to a section column when the run list is built: his
// time or speed there; without one (blank or 0), or out of the run with a
// status, the no-value key of his start position in the run (90000 and the
// position for a time, its negative for a speed). A hand-timed racer ("HND",
// as stored) keeps what his record holds and is ranked by it like a racer
// without a status: ahead of racers without a value. Where he has nothing
// he takes the key too, never a time of 0 that would head the column. Run 2
// reads the run-2 status, and his time at a station there is the two-run sum.
TEST(SectionRankRules, OnlyAHandTimeKeepsItsValuesUnderAStatus) {
    constexpr int kSpd1 = 4;
    constexpr double k = -1;  // the time key of his start position; -k the speed key
    struct Case {
        int run;
        const char* status;
        const char* time;   // his time at intermediate 1
        const char* speed;  // his speed at its trap
        double timeValue;
        double speedValue;
    };
    const Case cases[] = {
        {1, "", "00020.50", "85.25", 20.50, 85.25},
        {1, "", "", "", k, -k},
        {1, "", "00000.00", "0", k, -k},
        {1, "DNF", "00020.50", "85.25", k, -k},
        {1, "DSQ", "00020.50", "85.25", k, -k},
        {1, "hnd", "00020.50", "85.25", k, -k},
        {1, "HND", "00020.50", "85.25", 20.50, 85.25},
        {1, "HND", "", "", k, -k},
        {2, "", "00020.50", "85.25", 81.50, 85.25},
        {2, "", "", "", k, -k},
        {2, "DNF", "00020.50", "85.25", k, -k},
        {2, "HND", "00020.50", "85.25", 81.50, 85.25},
        {2, "HND", "", "", k, -k},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("run " + std::to_string(c.run) + " status '" + c.status + "' time '" + c.time + "'");
        RaceFolder race{{"1-4"}, "Y", c.run};
        for (int b = 1; b <= 4; ++b) race.write({b, b, "", 1, c.run == 2 ? "00060.00" : "", "", c.run == 2 ? 1 : 0});
        race.useChannel(kChanInt1, "C2 ");
        race.useChannel(kChanSpd1, "C3 ");
        race.s.CurCat[0] = 1;
        race.s.cat(1).CatRacers = 4;
        ASSERT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());
        RacerRec r = race.read(3);
        (c.run == 2 ? r.Stat2 : r.Stat1) = fitText(c.status, 3);
        r.Sect[1].IntSec = fitText(c.time, 9);
        r.SumSect[1].SumSec = fitText(*c.time ? "00081.50" : "", 9);
        r.Sect[1].TrapSpd = fitText(c.speed, 6);
        race.writeRecord(3, r);
        race.ranking->BuildRunList(Course::Blue, 1);
        const RacerRec built = race.read(3);
        const int start = static_cast<int>(LeadingNumber(TrimStr(c.run == 2 ? built.Start2 : built.Start1)));
        ASSERT_GT(start, 0);
        const double key = 90000.0 + start;
        const SectionRankTables& t = race.ranking->sectionRanks();
        const int timeRow = t.rowOf(kInt1, 3), speedRow = t.rowOf(kSpd1, 3);
        ASSERT_GT(timeRow, 0);
        ASSERT_GT(speedRow, 0);
        EXPECT_DOUBLE_EQ(t.INTTME[kInt1][static_cast<size_t>(timeRow)], c.timeValue == k ? key : c.timeValue);
        EXPECT_DOUBLE_EQ(t.INTTME[kSpd1][static_cast<size_t>(speedRow)], c.speedValue == -k ? -key : c.speedValue);
        // The only racer with a value heads both columns.
        if (c.timeValue != k) {
            EXPECT_EQ(timeRow, 1);
            EXPECT_EQ(speedRow, 1);
        }
    }
}

// In run 2 a time column ranks totals: a run-2 time up to 80000 stands
// as his total there (the section's sum, the finish's total); a field above
// 80000, or a blank one, is ranked as it is.
TEST(SectionRankRules, RunTwoRanksTotalsUpTo80000AndTheFieldItselfAbove) {
    struct Case {
        int column;
        const char* runTwo;  // the intermediate's or the finish's run-2 field
        double ranked;
    };
    const Case cases[] = {
        {kInt1, "00050.00", 110.5},         {kInt1, "80000.00", 110.5},         {kInt1, "80000.01", 80000.01},
        {kFinishColumn, "00061.25", 121.5}, {kFinishColumn, "80000.00", 121.5}, {kFinishColumn, "80000.01", 80000.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column == kInt1 ? "intermediate 1 " : "finish ") + c.runTwo);
        RaceFolder race{{"1-3"}, "Y", 2};
        for (int b = 1; b <= 3; ++b) race.write({b, b, "", 1, "00060.25", "", 1});
        race.useChannel(kChanInt1, "C2 ");
        race.useChannel(kChanFinish, "C1 ");
        race.s.CurCat[0] = 1;
        race.s.cat(1).CatRacers = 3;
        ASSERT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());
        RacerRec r = race.read(2);
        if (c.column == kInt1) {
            r.Sect[1].IntSec = std::string(c.runTwo) + " ";
            r.SumSect[1].SumSec = "00110.50 ";
        } else {
            r.E2Sec = std::string(c.runTwo) + " ";
            r.Total = "00121.50 ";
            r.FinFlg = 2;
        }
        race.writeRecord(2, r);
        race.ranking->BuildRunList(Course::Blue, 1);
        const SectionRankTables& t = race.ranking->sectionRanks();
        const int row = t.rowOf(c.column, 2);
        ASSERT_GE(row, 1);
        EXPECT_DOUBLE_EQ(t.INTTME[static_cast<std::size_t>(c.column)][static_cast<std::size_t>(row)], c.ranked);
    }
}

TEST(SectionRankRules, EqualValuesGoToTheLaterStartPositionOfTheCurrentRun) {
    // Bibs 1-4 start run 1 in bib order and run 2 in the order of their
    // run-1 times, the other way round.
    for (int run : {1, 2}) {
        RaceFolder race{{"1-4"}, "Y", run};
        for (int b = 1; b <= 4; ++b)
            race.write({b, b, "", 1, run == 2 ? "000" + std::to_string(64 - b) + ".00" : "", "", run == 2 ? 1 : 0});
        race.useChannel(kChanInt1, "C2 ");
        race.s.Run2ByFinish = 1;
        race.s.CurCat[0] = 1;
        race.s.cat(1).CatRacers = 4;
        ASSERT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());
        race.ranking->BuildRunList(Course::Blue, 1);
        if (run == 2) {
            ASSERT_EQ(race.startOrder(Course::Blue), (std::vector<int>{4, 3, 2, 1}));
        }
        const int later = run == 1 ? 3 : 2;  // of bibs 2 and 3, the later start in this run
        const int earlier = 5 - later;
        const SectionRankTables& t = race.ranking->sectionRanks();
        // In either order of arrival the later starter heads the equal times.
        for (int first : {2, 3}) {
            race.ranking->BuildRunList(Course::Blue, 1);
            race.ranking->IntRank(kInt1, first, 20.00);
            race.ranking->IntRank(kInt1, 5 - first, 20.00);
            EXPECT_EQ(t.rowOf(kInt1, later), 1) << "run " << run << " first " << first;
            EXPECT_EQ(t.rowOf(kInt1, earlier), 2) << "run " << run << " first " << first;
            EXPECT_EQ(t.INTSTART[kInt1][1], 3) << "run " << run;
        }
    }
}

}  // namespace
}  // namespace vexal
