// A run-list build keeps what it read of each racer for the next build: a
// racer whose record changed in between, by any writer, is read again, and a
// change of run or decimals works every racer out again.

#include <gtest/gtest.h>

#include <fstream>

#include "common/time_units.h"
#include "racefiles/race_file.h"
#include "ranking/race_folder.h"
#include "support/finish_key.h"

namespace vexal {
namespace {

using test::RaceFolder;
using test::RacerSpec;

TEST(BuildRecords, ARecordChangedBetweenBuildsIsReadAgain) {
    RaceFolder race({"1-4", "5-6"});
    race.useChannel(kChanInt1, "C2 ");
    for (int bib = 1; bib <= 4; ++bib) race.write({bib, bib, "", 1, "00060.0" + std::to_string(bib), "", 1});
    race.write({5, 1, "", 2});
    race.write({6, 2, "", 2});
    race.ranking->BuildRunList(Course::Blue, 1);
    EXPECT_EQ(race.finishOrder(Course::Blue), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(race.ranking->counters().FinishedCount, 4);

    // Through the program's writer: racer 4 is now the fastest, racer 2 is out.
    RacerRec fourth = race.read(4);
    fourth.Total = fitText("00059.50", 9);
    fourth.Sect[1].IntSec = fitText("00010.00", 9);
    race.writeRecord(4, fourth);
    RacerRec second = race.read(2);
    second.Stat1 = "DNF";
    race.writeRecord(2, second);
    race.ranking->BuildRunList(Course::Blue, 2);
    race.ranking->BuildRunList(Course::Blue, 1);
    EXPECT_EQ(race.finishOrder(Course::Blue), (std::vector<int>{4, 1, 3, 2}));
    EXPECT_EQ(race.ranking->counters().FinishedCount, 3);
    EXPECT_EQ(race.ranking->counters().StatusCount, 1);
    const SectionRankTables& ranks = race.ranking->sectionRanks();
    EXPECT_EQ(ranks.rowOf(3, 4), 1);
    EXPECT_EQ(ranks.rowOf(kFinishColumn, 4), 1);

    // Bytes put into the file by another program: racer 3's name.
    RacerRec third = race.read(3);
    third.Name = fitText("Changed Outside", 30);
    std::vector<std::uint8_t> bytes(RacerRec::kSize);
    encodeRacerRec(third, bytes.data());
    {
        std::fstream f(racerFilePath(race.s.RaceFilePath), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(2 * RacerRec::kSize);
        f.write(reinterpret_cast<const char*>(bytes.data()), RacerRec::kSize);
    }
    race.ranking->BuildRunList(Course::Blue, 1);
    EXPECT_EQ(race.blue.StartList[3], startEntry(race.read(3)));
    EXPECT_NE(race.blue.StartList[3].find("Changed Outside"), std::string::npos);
}

TEST(BuildRecords, AnotherRunOrOtherDecimalsWorkEveryRacerOutAgain) {
    RaceFolder race({"1-2"});
    race.write({1, 1, "", 1, "00061.234", "", 1});
    race.write({2, 2, "", 1, "", "", 0});
    race.ranking->BuildRunList(Course::Blue, 1);
    EXPECT_EQ(toUnits(finishKeyOf(race.ranking->finishRanks(Course::Blue), 1)), toUnits(61.23));
    // A single-trigger race keeps three decimals.
    race.s.StartTrigger = "S";
    race.ranking->BuildRunList(Course::Blue, 1);
    ASSERT_EQ(race.s.KeepDecimals, 3);
    EXPECT_EQ(toUnits(finishKeyOf(race.ranking->finishRanks(Course::Blue), 1)), toUnits(61.234));

    // Run 2 ranks run-2 start positions: racer 2 starts first.
    RacerRec one = race.read(1), two = race.read(2);
    one.Start2 = " 2";
    two.Start2 = " 1";
    race.writeRecord(1, one);
    race.writeRecord(2, two);
    race.ranking->BuildRunList(Course::Blue, 1);
    const SectionRankTables& ranks = race.ranking->sectionRanks();
    const int finishRowOfTwo = ranks.rowOf(kFinishColumn, 2);
    race.s.CurRun = 2;
    race.ranking->BuildRunList(Course::Blue, 1);
    EXPECT_EQ(ranks.INTSTART[kFinishColumn][static_cast<size_t>(ranks.rowOf(kFinishColumn, 2))], 1);
    EXPECT_EQ(finishRowOfTwo, 2);
}

}  // namespace
}  // namespace vexal
