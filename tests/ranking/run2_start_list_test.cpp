// The run-2 start list built from run 1 when a category is loaded in run 2:
// finish order with the fastest reversed, start order ascending or inverted,
// ties, racers with a run-1 status, the records it completes and writes, the
// capacity of the category, the rank tables and counters of a category
// loaded again during run 2, and the Red course's list.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "ranking/race_folder.h"
#include "ranking/run2_order.h"
#include "ranking/time_arithmetic.h"

namespace vexal::test {
namespace {

struct Run1 {
    int bib;
    int start1;
    std::string e1;  // as stored; "" for none
    std::string stat1 = {};
    int finFlg = 1;
};

struct Run2Settings {
    int byFinish = 1, reverse = 0, inverted = 0, include = 0;
};

// A race in run 2 whose racers ran run 1 as given.
struct Run2List : RaceFolder {
    explicit Run2List(const std::vector<std::string>& bibLists, int dualType = 0) : RaceFolder(bibLists, "Y", 2) {
        s.DualType = static_cast<std::int16_t>(dualType);
        texts.LoadButtonTexts();
    }
    void run1(const Run1& r, int cat = 1) {
        RacerRec rec = makeRacer({r.bib, r.start1, "", cat});
        rec.E1Sec = fitText(r.e1, 9);
        if (IsNumText(r.e1, false, false)) {
            rec.Total = fitText(SecsToMinSec(SafeVal(r.e1), 2), 9);
            rec.TotalKey = rec.E1Sec;
        }
        rec.Stat1 = fitText(r.stat1, 3);
        rec.FinFlg = static_cast<std::int16_t>(r.finFlg);
        writeRecord(r.bib, rec);
    }
    void settle(int c, const Run2Settings& st, int racers, Course course = Course::Blue) {
        s.CurCat[static_cast<std::size_t>(courseIndex(course))] = static_cast<std::int16_t>(c);
        s.Run2ByFinish = static_cast<std::int16_t>(st.byFinish);
        s.Run2Reverse = static_cast<std::int16_t>(st.reverse);
        s.Run2Invert = static_cast<std::int16_t>(st.inverted);
        s.Run2IncludeDnx = static_cast<std::int16_t>(st.include);
        s.cat(c).CatRacers = static_cast<std::int16_t>(racers);
        ASSERT_TRUE(SaveRaceHdr(s, course).ok());
    }
    std::vector<int> build(int c, Course course = Course::Blue) {
        ranking->BuildRunList(course, c);
        return startOrder(course);
    }
    int start2(int bib) { return static_cast<int>(SafeVal(TrimStr(read(bib).Start2))); }
};

std::string secs(double t) {
    return secondsText(t, 2);
}

// Forty finishers in a shuffled order of times: the thirty fastest start from
// the thirtieth to the fastest, then the rest in time order; each racer's
// run-2 start position is his place in that list.
TEST(Run2StartList, FinishOrderWithTheThirtyFastestReversed) {
    Run2List race({"1-40"});
    std::vector<int> byTime(40);
    for (int bib = 1; bib <= 40; ++bib) {
        const int place = (bib * 7) % 40;  // every place 0..39 once
        race.run1({bib, bib, secs(60 + place * 0.37)});
        byTime[static_cast<std::size_t>(place)] = bib;
    }
    race.settle(1, {1, 30}, 40);
    std::vector<int> expected = byTime;
    std::reverse(expected.begin(), expected.begin() + 30);
    ASSERT_EQ(race.build(1), expected);
    for (int m = 1; m <= 40; ++m) EXPECT_EQ(race.start2(expected[static_cast<std::size_t>(m - 1)]), m);
    EXPECT_EQ(race.ranking->counters().EntryCount, 40);
}

// Equal run-1 times: the later run-1 starter first, so inside a reversed
// block the earlier starter starts first. A reversal of 0 or 1 changes
// nothing; one larger than the list reverses all of it.
TEST(Run2StartList, TiesAndHowManyAreReversed) {
    const std::vector<std::pair<int, std::vector<int>>> cases = {
        {0, {3, 2, 1, 4}}, {1, {3, 2, 1, 4}}, {2, {2, 3, 1, 4}}, {3, {1, 2, 3, 4}}, {30, {4, 1, 2, 3}}};
    for (const auto& [reverse, expected] : cases) {
        SCOPED_TRACE(reverse);
        Run2List race({"1-4"});
        race.run1({1, 1, secs(62)});
        race.run1({2, 2, secs(61)});
        race.run1({3, 3, secs(61)});
        race.run1({4, 4, secs(63.5)});
        race.settle(1, {1, reverse}, 4);
        EXPECT_EQ(race.build(1), expected);
    }
}

TEST(Run2StartList, StartOrderAscendingOrInvertedThenReversed) {
    struct Case {
        Run2Settings settings;
        std::vector<int> expected;
    };
    // Bib b started run 1 in position 6 - b.
    const std::vector<Case> cases = {
        {{0, 0, 0}, {5, 4, 3, 2, 1}},
        {{0, 0, 1}, {1, 2, 3, 4, 5}},
        {{0, 3, 1}, {3, 2, 1, 4, 5}},
        {{0, 2, 0}, {4, 5, 3, 2, 1}},
    };
    for (const auto& c : cases) {
        Run2List race({"1-5"});
        for (int bib = 1; bib <= 5; ++bib) race.run1({bib, 6 - bib, secs(70 - bib)});
        race.settle(1, c.settings, 5);
        EXPECT_EQ(race.build(1), c.expected);
    }
}

// With non-finishers taken along, a run-1 DNS, DNF, DSQ or NPS gets the
// status sorting time on disk and starts after everyone with a time; a hand
// time keeps its time. Without them, they are not listed.
TEST(Run2StartList, RacersWithARunOneStatus) {
    for (int include : {1, 0}) {
        SCOPED_TRACE(include);
        Run2List race({"1-7"});
        race.run1({1, 1, secs(65)});
        race.run1({2, 2, "", "DNF"});
        race.run1({3, 3, secs(61), "HND"});
        race.run1({4, 4, "", "DNS"});
        race.run1({5, 5, secs(63)});
        race.run1({6, 6, secs(60.5), "DSQ"});
        race.run1({7, 7, "", "NPS"});
        race.settle(1, {1, 0, 0, include}, 7);
        const std::vector<int> order = race.build(1);
        if (include == 1) {
            // Equal sorting times: the later run-1 starter first.
            EXPECT_EQ(order, (std::vector<int>{3, 5, 1, 7, 6, 4, 2}));
            for (int bib : {2, 4, 6, 7}) EXPECT_EQ(race.read(bib).E1Sec, "03600.00 ") << bib;
            EXPECT_EQ(TrimStr(race.read(3).E1Sec), "00061.00");
        } else {
            EXPECT_EQ(order, (std::vector<int>{3, 5, 1}));
            EXPECT_EQ(TrimStr(race.read(6).E1Sec), "00060.50");
        }
    }
}

// In a parallel race a run-1 DNS taken along has no run-1 time: he starts
// with the status sorting time behind the finishers, never as the fastest.
// A run-1 DNF left out of the non-finishers still runs on his sorting time
// until run 2 gives him a status or a time.
TEST(Run2StartList, AParallelRaceSortsRacersWithoutARunOneTimeLast) {
    {
        Run2List race({"1-4"}, 1);
        race.run1({1, 1, secs(41)});
        race.run1({2, 2, "", "DNS"});
        race.run1({3, 3, secs(40)});
        race.run1({4, 4, "DNF", "DNF"});
        race.settle(1, {1, 0, 0, 1}, 4);
        EXPECT_EQ(race.build(1), (std::vector<int>{3, 1, 4, 2}));
        EXPECT_EQ(race.read(4).E1Sec, "03600.00 ");
        EXPECT_EQ(TrimStr(race.read(2).E1Sec), "");
    }
    Run2List race({"1-3"}, 1);
    race.run1({1, 1, secs(41)});
    race.run1({2, 2, "", "DNF"});
    race.run1({3, 3, secs(40)});
    race.settle(1, {1, 0, 0, 0}, 3);
    EXPECT_EQ(race.build(1), (std::vector<int>{3, 1, 2}));
    RacerRec out = race.read(2);
    out.Stat2 = "DNS";
    race.writeRecord(2, out);
    EXPECT_EQ(race.build(1), (std::vector<int>{3, 1}));
}

TEST(Run2StartList, ARacerNeverLoadedIsCompletedOnDisk) {
    Run2List race({"1,9,3"});
    race.run1({1, 1, secs(50)});
    race.run1({3, 3, secs(49)});
    race.settle(1, {1, 0}, 3);
    EXPECT_EQ(race.build(1), (std::vector<int>{3, 1}));
    const RacerRec blank = race.read(9);
    EXPECT_EQ(blank.Bib, "   9");
    EXPECT_EQ(blank.Name, fitText("Racer  9", 30));
    EXPECT_EQ(blank.Start1, "  2");
    EXPECT_EQ(TrimStr(blank.Start2), "");
}

// More racers than the category counts: the message, then the list so far.
// Positions above 99 take all three characters of the start field.
TEST(Run2StartList, CapacityAndLongLists) {
    {
        Run2List race({"1-3"});
        for (int bib = 1; bib <= 3; ++bib) race.run1({bib, bib, secs(50 + bib)});
        race.settle(1, {1, 0}, 2);
        EXPECT_EQ(race.build(1), (std::vector<int>{1, 2}));
        EXPECT_EQ(race.ui.lastBoxText(), "OUTSIDE BOUNDS OF BIB ARRAY");
    }
    Run2List race({"1-123"});
    for (int bib = 1; bib <= 123; ++bib) race.run1({bib, bib, secs(50 + bib * 0.01)});
    race.settle(1, {0, 0, 0}, 123);
    std::vector<int> expected(123);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(race.build(1), expected);
    EXPECT_EQ(race.read(100).Start2, "100");
    EXPECT_EQ(race.read(123).Start2, "123");
    EXPECT_EQ(race.read(7).Start2, "  7");
}

// The category loaded again during run 2: finishers of run 2 rank by their
// total, the others behind them in their start order; the counters, the
// top-ranked texts, the current category, the header and the standings.
TEST(Run2StartList, ACategoryLoadedAgainDuringRunTwo) {
    Run2List race({"1-4"});
    race.run1({1, 1, secs(50)});
    race.run1({2, 2, secs(51)});
    race.run1({3, 3, secs(52)});
    race.run1({4, 4, secs(53)});
    auto finish2 = [&](int bib, double run2, const std::string& stat2 = {}) {
        RacerRec r = race.read(bib);
        r.FinFlg = 2;
        r.Stat2 = fitText(stat2, 3);
        if (stat2.empty()) {
            r.E2Sec = fitText(secs(run2), 9);
            r.Total = fitText(secs(SafeVal(r.E1Sec) + run2), 9);
        }
        race.writeRecord(bib, r);
    };
    finish2(4, 45.5);  // total 98.50
    finish2(3, 48);    // total 100.00
    finish2(2, 0, "DNF");
    race.s.CurCat[0] = 1;
    race.s.best(Course::Blue).TopTime[1] = 98.5;
    race.s.best(Course::Blue).TopBib[1] = 4;
    race.settle(1, {1, 0}, 4);
    race.view.screenActive = true;

    EXPECT_EQ(race.build(1), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(race.finishOrder(Course::Blue), (std::vector<int>{4, 3, 1, 2}));
    const CategoryCounters& n = race.ranking->counters();
    EXPECT_EQ(n.EntryCount, 4);
    EXPECT_EQ(n.StartedCount, 3);
    EXPECT_EQ(n.FinishedCount, 2);
    EXPECT_EQ(n.StatusCount, 1);
    EXPECT_EQ(race.s.best(Course::Blue).BestText[1], fitText(fitText("   4 Racer 4", 35) + " 1:38.50", 48));
    EXPECT_EQ(race.s.CurCat[0], 1);
    ASSERT_EQ(race.view.headers.size(), 1u);
    EXPECT_EQ(race.view.headers[0], "Category 1 Run 2");
    EXPECT_EQ(race.view.standings, (std::vector<std::pair<int, int>>{{1, 0}}));
    EXPECT_EQ(race.view.rosterLines.size(), 4u);
    // The board's running rank knows both run-2 finishers.
    EXPECT_EQ(race.ranking->RankTable().size(), 4);
}

// The Red course of a parallel race: its own list and rank table, the
// category counted as too many with message 19, the Blue course untouched.
TEST(Run2StartList, TheRedCourse) {
    Run2List race({"1-2", "3-5"}, 1);
    race.run1({1, 1, secs(40)}, 1);
    race.run1({2, 2, secs(39)}, 1);
    race.run1({3, 1, secs(42)}, 2);
    race.run1({4, 2, "", "DSQ"}, 2);
    race.run1({5, 3, secs(41)}, 2);
    race.settle(2, {1, 0}, 3, Course::Red);
    EXPECT_EQ(race.build(2, Course::Red), (std::vector<int>{5, 3, 4}));
    EXPECT_EQ(race.read(4).E1Sec, "3600.00  ");
    EXPECT_EQ(race.s.CurCat[1], 2);
    // Nobody has a run-2 result yet: the rank table stands in run-1 start order.
    EXPECT_EQ(race.finishOrder(Course::Red), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(race.ranking->tables(Course::Blue).StartCount, 0);
    race.settle(2, {1, 0}, 2, Course::Red);
    EXPECT_EQ(race.build(2, Course::Red), (std::vector<int>{3, 4}));
    EXPECT_NE(race.ui.lastBoxText().find("TOO MANY RACERS"), std::string::npos);
}

}  // namespace
}  // namespace vexal::test
