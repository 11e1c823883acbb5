// Filing a racer's new result: best and top-ranked lists, the race file, the
// finish and section ranks; and the section ranks' status and category rules.

#include <gtest/gtest.h>

#include <filesystem>

#include "common/time_units.h"
#include "racefiles/race_file.h"
#include "ranking/best_lists.h"
#include "ranking/race_folder.h"

namespace vexal {
namespace {

using test::RaceFolder;
using test::RacerSpec;

// Reads the best-times places from 1 upward and stops at the first empty one, so the result holds
// the filled places in rank order. Place 0 is never read.
std::vector<int> bestStarts(const BestTimes& l) {
    std::vector<int> out;
    for (int i = 1; i <= 15 && l.BestTime[static_cast<size_t>(i)] != kEmptyBestTime; ++i)
        out.push_back(l.BestBib[static_cast<size_t>(i)]);
    return out;
}

// The place among equal times depends on the start number alone, not on the order of the calls: 12
// is inserted after 10, 9 and 5 and still goes ahead of them.
TEST(BestLists, EqualTimesLaterStarterFirstEarlierStarterAfterEveryLaterOne) {
    BestTimes l;
    EXPECT_EQ(insertBest(l, 61.20, 10), 1);
    EXPECT_EQ(insertBest(l, 61.20, 9), 2);
    // Three equal times: start 5 goes below both later starters.
    EXPECT_EQ(insertBest(l, 61.20, 5), 3);
    EXPECT_EQ(insertBest(l, 61.20, 12), 1);
    // A faster time wins before start numbers count, so even the lowest start goes to the top.
    EXPECT_EQ(insertBest(l, 60.00, 1), 1);
    EXPECT_EQ(bestStarts(l), (std::vector<int>{1, 12, 10, 9, 5}));
    // Start 10 stands third here, so the 1 returned is not his place. The entries below him close
    // up and the last place stays empty.
    EXPECT_EQ(removeBest(l, 10), 1);
    EXPECT_EQ(bestStarts(l), (std::vector<int>{1, 12, 9, 5}));
    EXPECT_EQ(l.BestTime[15], kEmptyBestTime);
}

// The loop fills places 1 to 15 with 51.0 to 65.0 s for starts 101 to 115. A new 65.0 therefore
// ties with start 115: start 99 would belong below him, in a sixteenth place, and gets 0, while
// start 200 belongs above him and pushes him out.
TEST(BestLists, AFullListTakesOnlyBetterTimes) {
    BestTimes l;
    for (int s = 1; s <= 15; ++s) insertTop(l, 50.0 + s, 100 + s, "text " + std::to_string(s));
    EXPECT_EQ(insertTop(l, 65.0, 99, "equal to the last, earlier starter"), 0);
    EXPECT_EQ(insertTop(l, 70.0, 200, "slower"), 0);
    EXPECT_EQ(insertTop(l, 65.0, 200, "equal to the last, later starter"), 15);
    EXPECT_EQ(l.BestText[15], fitText("equal to the last, later starter", 48));
    EXPECT_EQ(insertTop(l, 40.0, 300, "best"), 1);
    // The new leader moves every entry down one place, and the bib and its text must move
    // together: start 101 and "text 1" are both second now.
    EXPECT_EQ(l.TopBib[2], 101);
    EXPECT_EQ(l.BestText[2], fitText("text 1", 48));
    // The best-times list the same way; a time it does not take leaves it as it was.
    for (int s = 1; s <= 15; ++s) insertBest(l, 50.0 + s, 100 + s);
    // A full copy is needed because a refused time must leave the whole arrays alone, not just the
    // last place.
    const BestTimes full = l;
    EXPECT_EQ(insertBest(l, 65.0, 99), 0);
    EXPECT_EQ(insertBest(l, 70.0, 200), 0);
    EXPECT_EQ(l.BestTime, full.BestTime);
    EXPECT_EQ(l.BestBib, full.BestBib);
    EXPECT_EQ(insertBest(l, 65.0, 200), 15);
    EXPECT_EQ(l.BestBib[14], 114);
    EXPECT_EQ(l.BestBib[15], 200);
}

// The widths add up to 4 for the bib, 1 blank, 30 for the name, 1 blank and 7 for the time, which
// is 43; five blanks fill the text to 48. The byte offsets below match the columns because the
// name is plain ASCII.
TEST(BestLists, TopRankedDisplayText) {
    const std::string name = fitText("Abcdefghij Klmnopqrst Uvwxyzab", 30);
    const std::string text = topRankedText("  12", name, 83.45);
    EXPECT_EQ(charCount(text), 48);
    EXPECT_EQ(text.substr(0, 4), "  12");
    EXPECT_EQ(text.substr(5, 30), name);
    EXPECT_EQ(text.substr(36, 7), "1:23.45");
    EXPECT_EQ(text.substr(43), "     ");
}

// Category 1 has bibs 1 to 6, each starting at his own number, and category 2 has bibs 20 and 21
// at starts 1 and 2. Each test begins with the blue run list of category 1 built.
class StoredTimes : public ::testing::Test {
protected:
    RaceFolder race{{"1-5,6", "20,21"}};
    void SetUp() override {
        for (int b = 1; b <= 6; ++b) race.write({b, b});
        race.write({20, 1, "", 2});
        race.write({21, 2, "", 2});
        race.ranking->BuildRunList(Course::Blue, 1);
    }
    // Loads into a copy of the settings, so the answer comes from the race file and the lists in
    // memory stay as the test left them.
    BestTimes storedLists(int cat) {
        RaceSettings copy = race.s;
        EXPECT_TRUE(LoadRaceHdr(copy, cat, Course::Blue, 0).ok());
        return copy.best(Course::Blue);
    }
};

// The second time is the one that decides: with 0.0 there the call leaves even the padding of the
// bib text alone, though the first time is 61.0.
TEST_F(StoredTimes, ZeroResultChangesNothing) {
    std::string bib = "   3";
    race.ranking->StoreEditedTime(Course::Blue, 61.0, 0.0, 3, bib, "Racer 3");
    EXPECT_EQ(bib, "   3");
    EXPECT_EQ(race.s.best(Course::Blue).BestTime[1], kEmptyBestTime);
    EXPECT_EQ(race.finishOrder(Course::Blue), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(StoredTimes, FirstResultFillsBothListsTheRaceFileAndTheRanks) {
    std::string bib = "   3";
    race.ranking->StoreEditedTime(Course::Blue, 61.0, 61.0, 3, bib, "Racer 3");
    // The bib text is passed by reference and comes back without its padding.
    EXPECT_EQ(bib, "3");
    const BestTimes& l = race.s.best(Course::Blue);
    EXPECT_EQ(l.BestTime[1], 61.0);
    EXPECT_EQ(l.BestBib[1], 3);
    EXPECT_EQ(l.TopBib[1], 3);
    // The top-ranked entry shows the bib, the name and the time.
    EXPECT_EQ(l.BestText[1], fitText("   3 " + fitText("Racer 3", 30) + " 1:01.00", 48));
    EXPECT_EQ(l.BestTime[2], kEmptyBestTime);
    EXPECT_EQ(storedLists(1).BestBib[1], 3);
    // Only bib 3 has a time, so he leads and the others keep their start order behind him.
    EXPECT_EQ(race.finishOrder(Course::Blue), (std::vector<int>{3, 1, 2, 4, 5, 6}));
    EXPECT_GE(race.view.liveChanges, 2);
    ASSERT_EQ(race.view.falseStarts.size(), 1u);
}

// Bib 21 starts second in category 2, and the lists file the start number, hence 2 rather than 21.
// Bib 2 of category 1 has the same start number, so a result filed in the wrong category would
// move him up in the finish order checked last.
TEST_F(StoredTimes, RacerOfAnotherCategoryIsFiledThereAndTheCategoryRestored) {
    std::string bib = "  21";
    race.ranking->StoreEditedTime(Course::Blue, 58.0, 58.0, 2, bib, "Racer 21");
    EXPECT_EQ(race.s.CurCat[0], 1);
    EXPECT_EQ(race.s.best(Course::Blue).BestTime[1], kEmptyBestTime);
    EXPECT_EQ(storedLists(2).BestBib[1], 2);
    EXPECT_EQ(storedLists(2).BestTime[1], 58.0);
    EXPECT_EQ(race.finishOrder(Course::Blue), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(StoredTimes, RedCourseLeavesTheBibTextAndTheSectionRanks) {
    race.s.DualType = 1;
    race.ranking->BuildRunList(Course::Red, 1);
    std::string bib = "   4";
    race.ranking->StoreEditedTime(Course::Red, 50.0, 50.0, 4, bib, "Racer 4");
    EXPECT_EQ(bib, "   4");
    EXPECT_EQ(race.s.best(Course::Red).BestBib[1], 4);
    EXPECT_EQ(race.finishOrder(Course::Red), (std::vector<int>{4, 1, 2, 3, 5, 6}));
    // Row 4 is his place by start order: the red result reorders the red finish list but not this
    // table.
    EXPECT_EQ(race.ranking->sectionRanks().rowOf(kFinishColumn, 4), 4);
    EXPECT_EQ(race.view.liveChanges, 0);
}

// Bib 6 is given the faster time, 59.0 against 60.0. If his DNF did not keep him out, he would
// take row 1 and push bib 5 down.
TEST_F(StoredTimes, HandTimedRacerIsRankedAndAStatusIsNot) {
    race.useChannel(kChanFinish, "C1 ");
    race.ranking->BuildRunList(Course::Blue, 1);
    RacerRec hnd = race.read(5);
    hnd.Stat1 = "HND";
    race.writeRecord(5, hnd);
    RacerRec dnf = race.read(6);
    dnf.Stat1 = "DNF";
    race.writeRecord(6, dnf);
    race.ranking->IntRank(kFinishColumn, 5, 60.0);
    race.ranking->IntRank(kFinishColumn, 6, 59.0);
    const SectionRankTables& t = race.ranking->sectionRanks();
    EXPECT_EQ(t.rowOf(kFinishColumn, 5), 1);
    EXPECT_EQ(t.rowOf(kFinishColumn, 6), 6);
}

TEST_F(StoredTimes, IntRankTakesTheCategoryFromTheRecordWhenTheLiveLinkDoesNotKnowIt) {
    race.useChannel(kChanFinish, "C1 ");
    race.ranking->BuildRunList(Course::Blue, 1);
    const SectionRankTables& t = race.ranking->sectionRanks();
    // The tables are held by reference and change with each call, so the rows are copied first.
    // Row 0 is left out; racers' rows begin at 1.
    const std::vector<int> before = {t.INTRANK[15].begin() + 1, t.INTRANK[15].end()};
    // Bib 21 (category 2) holds row 2 of his own category; a stale row of
    // category 1 must not move.
    race.ranking->IntRank(kFinishColumn, 21, 40.0);
    EXPECT_EQ(race.s.CurCat[0], 1);
    EXPECT_EQ((std::vector<int>{t.INTRANK[15].begin() + 1, t.INTRANK[15].end()}), before);
    // His row entry left over from his own category's build points into ours.
    EXPECT_EQ(t.INTPOS[15][21], 1);  // he leads his own category
    // With the live link knowing him, the same.
    race.view.liveCategories[21] = 2;
    race.ranking->IntRank(kFinishColumn, 21, 40.0);
    EXPECT_EQ(race.s.CurCat[0], 1);
    EXPECT_EQ((std::vector<int>{t.INTRANK[15].begin() + 1, t.INTRANK[15].end()}), before);
}

// Station 1 fills column 3 with its time and column 4 with its speed, and the time of station 3
// goes to column 7. The records must be written before the run list is built, because the build
// ranks what is stored.
TEST_F(StoredTimes, SectionRanksFromStoredSectionTimes) {
    race.useChannel(kChanInt1, "C2 ");
    race.useChannel(kChanSpd1, "C3 ");
    race.useChannel(kChanInt3, "C4 ");
    RacerRec r = race.read(4);
    r.Sect[1].IntSec = "00020.10 ";
    r.Sect[1].TrapSpd = " 88.50";
    r.Sect[3].IntSec = "00040.00 ";
    race.writeRecord(4, r);
    r = race.read(2);
    r.Sect[1].IntSec = "00020.90 ";
    race.writeRecord(2, r);
    race.ranking->BuildRunList(Course::Blue, 1);
    const SectionRankTables& t = race.ranking->sectionRanks();
    EXPECT_EQ(t.rowOf(3, 4), 1);
    EXPECT_EQ(t.rowOf(3, 2), 2);
    // The reference is the first time through (bib 2's) until someone leads the finish.
    EXPECT_EQ(toUnits(t.INTTME[3][0]), toUnits(20.90));
    // Gaps are taken against the reference in row 0: 20.10 - 20.90 = -0.80 for bib 4, and 0 for
    // bib 2, who set it. Comparing in whole units keeps the rounding of doubles out of the check.
    EXPECT_EQ(toUnits(t.INTGAP[3][1]), toUnits(-0.80));
    EXPECT_EQ(toUnits(t.INTGAP[3][2]), 0);
    EXPECT_EQ(t.rowOf(4, 4), 1);
    // Bib 1 has no stored speed, so his row holds a large negative filler, lower than any measured
    // speed.
    EXPECT_DOUBLE_EQ(t.INTTME[4][t.rowOf(4, 1)], -90001.0);
    EXPECT_EQ(t.rowOf(7, 4), 1);
    // Taking his values away from station 3 on drops him there, not at station 1.
    race.ranking->RankFromStation(4, 3);
    // Without a time at station 3 he falls back to row 4, his place by start order.
    EXPECT_EQ(t.rowOf(7, 4), 4);
    EXPECT_EQ(t.rowOf(3, 4), 1);
}

TEST_F(StoredTimes, AnUnreadableRacerFileShowsTheErrorBoxAndTheFilingGoesOn) {
    // The file goes only after the fixture has built the run list, so the read that fails is one
    // made while the result is being filed.
    std::filesystem::remove(racerFilePath(race.s.RaceFilePath));
    std::string bib = "   3";
    race.ranking->StoreEditedTime(Course::Blue, 61.0, 61.0, 3, bib, "Racer 3");  // Ignore on every box
    const auto boxes = race.ui.ofKind("button");
    // This must stop the test when no box was shown, since front() on an empty list is undefined.
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front().title, "Error Message");
    // The lists and the race file still took the result.
    EXPECT_EQ(race.s.best(Course::Blue).BestBib[1], 3);
    EXPECT_EQ(storedLists(1).TopBib[1], 3);
}

}  // namespace
}  // namespace vexal
