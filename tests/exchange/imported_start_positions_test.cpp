// Start positions of racers loaded from a racer file: stored right-aligned
// as every other writer stores them, and ordered as numbers (9 before 10) by
// every list that sorts or compares them, also where an older import left
// them left-aligned in the racer file: the run list and its ties, the run-2
// start order in start or finish order, and the running rank.

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "exchange/import_fixture.h"
#include "exchange/racer_import.h"
#include "ranking/race_folder.h"

namespace vexal::test {
namespace {

constexpr int kRacers = 12;

// A race of twelve racers in run 1 order 1..12, their names loaded from a
// comma-separated file through the racer import.
struct ImportedRace : RaceFolder {
    ImportedRace() : RaceFolder({"1-12"}) {
        texts.LoadButtonTexts();
        s.cat(1).CatRacers = kRacers;
        for (int bib = 1; bib <= kRacers; ++bib) write({bib, bib});
        std::string csvText;
        for (int bib = 1; bib <= kRacers; ++bib) csvText += std::to_string(bib) + ",Skier " + std::to_string(bib) + "\r\n";
        TempDir::writeFile(dir.file("racers.csv"), csvText);
        OneFileImport services(dir.file("racers.csv"));
        ScriptedProgress progress;
        RacerImport import(s, boxes, store, services, progress);
        std::string folder = dir.path().string();
        int format = importformat::Comma;
        NoLoadWizard noWizard;
        import.LoadRacers(folder, 1, format, {"2", "1"}, noWizard);
        EXPECT_EQ(import.loadedCount(), kRacers) << ui.lastBoxText();
    }
    // Run 1 done: racers 9 and 10 tie, the others each a hundredth apart.
    void timeRunOne(bool leftAlignedStarts) {
        for (int bib = 1; bib <= kRacers; ++bib) {
            RacerRec r = read(bib);
            const double t = bib == 9 || bib == 10 ? 83.45 : 80 + bib / 100.0;
            r.E1Sec = fitText(STRNUM(t, 5, 2), 9);
            r.Total = fitText(SecsToMinSec(t, 2), 9);
            r.TotalKey = r.E1Sec;
            r.FinFlg = 1;
            // As an older import left them.
            if (leftAlignedStarts) r.Start1 = fitText(TrimStr(r.Start1), 3);
            writeRecord(bib, r);
        }
    }
};

TEST(ImportedStartPositions, AreStoredRightAligned) {
    ImportedRace race;
    EXPECT_EQ(race.read(9).Start1, "  9");
    EXPECT_EQ(race.read(10).Start1, " 10");
    EXPECT_EQ(TrimStr(race.read(10).Name), "Skier 10");
}

TEST(ImportedStartPositions, SortAsNumbersWhicheverWayTheFileHoldsThem) {
    for (bool leftAligned : {false, true}) {
        SCOPED_TRACE(leftAligned ? "left-aligned" : "as imported");
        ImportedRace race;
        race.timeRunOne(leftAligned);

        // Run list: the tie with the later start first.
        race.ranking->BuildRunList(Course::Blue, 1);
        EXPECT_EQ(race.finishOrder(Course::Blue), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 10, 9}));
        // The running rank of the board: start 10 ranks before start 9.
        RunningRankTable& board = race.ranking->RankTable();
        board.clear();
        for (int bib : {9, 10}) {
            const RacerRec r = race.read(bib);
            board.RunningRank(r.Start1, r.Bib, r.TotalKey, -1);
        }
        EXPECT_EQ(board.RunningRank(race.read(10).Start1, race.read(10).Bib, race.read(10).TotalKey, 0), "  1");
        EXPECT_EQ(board.RunningRank(race.read(9).Start1, race.read(9).Bib, race.read(9).TotalKey, 0), "  2");

        // Run 2 in run-1 start order, then in finish order.
        race.s.CurRun = 2;
        race.s.Run2ByFinish = 0;
        ASSERT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());
        race.ranking->BuildRunList(Course::Blue, 1);
        EXPECT_EQ(race.startOrder(Course::Blue), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
        for (int bib = 1; bib <= kRacers; ++bib) EXPECT_EQ(race.read(bib).Start2, rightField(bib, 3)) << bib;
        race.s.Run2ByFinish = 1;
        ASSERT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());
        race.ranking->BuildRunList(Course::Blue, 1);
        EXPECT_EQ(race.startOrder(Course::Blue), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 10, 9}));
    }
}

}  // namespace
}  // namespace vexal::test
