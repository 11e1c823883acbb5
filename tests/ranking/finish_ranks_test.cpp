// Finish rank table: one racer moves per change; the rows stay a consistent
// ordering of the category (better key first, later starter first on ties).

#include "ranking/finish_ranks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "ranking/text_columns.h"

namespace vexal {
namespace {

std::string runLine(int bib, int start, const std::string& key) {
    return fitText(
        rightText(std::to_string(bib), 4) + " " + fitText("Racer", 30) + rightText(std::to_string(start), 3) + key, 68);
}

std::string noKey(int start) {
    std::string d = "0000" + std::to_string(start);
    return "9" + d.substr(d.size() - 4) + ".00";
}

// A table of racers without results: bib 100 + s at start position s.
FinishRankTable unrankedTable(int n) {
    std::vector<std::string> lines{""};
    for (int s = 1; s <= n; ++s) lines.push_back(runLine(100 + s, s, noKey(s)));
    FinishRankTable t;
    t.rebuildFromRunLines(lines, n);
    return t;
}

std::vector<int> order(const FinishRankTable& t) {
    std::vector<int> out;
    for (int r = 1; r <= t.count; ++r) out.push_back(t.RCRBIB[static_cast<size_t>(r)]);
    return out;
}

void expectConsistent(const FinishRankTable& t) {
    for (int r = 1; r <= t.count; ++r) {
        const int bib = t.RCRBIB[static_cast<size_t>(r)];
        ASSERT_EQ(t.RCRRANK[static_cast<size_t>(bib)], r) << "row " << r;
        if (r < t.count) {
            const double k1 = t.RCRTME[static_cast<size_t>(r)], k2 = t.RCRTME[static_cast<size_t>(r + 1)];
            ASSERT_TRUE(k1 < k2 ||
                        (k1 == k2 && t.RCRSTART[static_cast<size_t>(r)] > t.RCRSTART[static_cast<size_t>(r + 1)]))
                << "rows " << r << " and " << r + 1;
        }
    }
}

TEST(NoValueKey, LastFourDigitsOfTheStartPosition) {
    EXPECT_EQ(noValueKey(7), 90007.0);
    EXPECT_EQ(noValueKey(0), 90000.0);
    EXPECT_EQ(noValueKey(12345), 92345.0);
}

TEST(FinishRank, RebuildReadsBibStartAndKeyColumns) {
    std::vector<std::string> lines{"", runLine(12, 3, "00061.23"), runLine(7, 1, noKey(1))};
    FinishRankTable t;
    t.rebuildFromRunLines(lines, 2);
    EXPECT_EQ(order(t), (std::vector<int>{12, 7}));
    EXPECT_EQ(t.RCRSTART[1], 3);
    EXPECT_DOUBLE_EQ(t.RCRTME[1], 61.23);
    EXPECT_EQ(t.rowOf(7), 2);
}

TEST(FinishRank, EmptyTableChangesNothing) {
    FinishRankTable t;
    t.rank(5, 61.0, 1);
    EXPECT_EQ(t.count, 0);
    EXPECT_EQ(t.RCRRANK[5], 0);
}

TEST(FinishRank, FinishesTiesAndTakenAwayTimes) {
    FinishRankTable t = unrankedTable(5);
    // Start 3 finishes first: up from the no-value block to row 1.
    t.rank(103, 61.20, 3);
    EXPECT_EQ(order(t), (std::vector<int>{103, 101, 102, 104, 105}));
    // Start 5 ties him: the later starter arriving second stands above.
    t.rank(105, 61.20, 5);
    EXPECT_EQ(order(t), (std::vector<int>{105, 103, 101, 102, 104}));
    // Start 1 ties them: the earlier starter arriving later goes below both.
    t.rank(101, 61.20, 1);
    EXPECT_EQ(order(t), (std::vector<int>{105, 103, 101, 102, 104}));
    // Unchanged key: he stays.
    t.rank(103, 61.20, 3);
    EXPECT_EQ(order(t), (std::vector<int>{105, 103, 101, 102, 104}));
    // Time taken away: into the no-value block by start position.
    t.rank(103, 0, 3);
    EXPECT_EQ(order(t), (std::vector<int>{105, 101, 102, 103, 104}));
    EXPECT_DOUBLE_EQ(t.keyOf(103), 90003.0);
    // A key that grows past every row lands on the last row.
    t.rank(105, 99999.0, 5);
    EXPECT_EQ(order(t), (std::vector<int>{101, 102, 103, 104, 105}));
    expectConsistent(t);
}

TEST(FinishRank, BibOfAnotherCategoryLeavesTheTableAlone) {
    FinishRankTable t = unrankedTable(3);
    t.RCRRANK[500] = 2;  // left over from an earlier build
    t.rank(500, 50.0, 1);
    EXPECT_EQ(order(t), (std::vector<int>{101, 102, 103}));
    t.rank(1000, 50.0, 1);  // outside the bibs
    EXPECT_EQ(order(t), (std::vector<int>{101, 102, 103}));
}

TEST(FinishRank, RandomChangesKeepAConsistentOrdering) {
    std::mt19937 rng(11);
    const int n = 150;
    FinishRankTable t = unrankedTable(n);
    for (int step = 0; step < 3000; ++step) {
        const int s = 1 + static_cast<int>(rng() % n);
        const int pick = static_cast<int>(rng() % 10);
        // Few distinct times, so ties are common; sometimes the time is taken away.
        const double time = pick == 0 ? 0.0 : 60.0 + static_cast<double>(rng() % 20) * 0.01;
        t.rank(100 + s, time, s);
        if (step % 100 == 0) expectConsistent(t);
    }
    expectConsistent(t);
}

TEST(RunningRank, RanksAmongRacersWithATime) {
    RunningRankTable table;
    EXPECT_EQ(table.RunningRank("  1", "  10", "00061.20", -1), "");
    table.RunningRank("  2", "  11", "00059.00", -1);
    table.RunningRank("  3", "  12", "00063.00", -1);
    table.RunningRank("  4", "  13", std::string(9, ' '), -1);
    EXPECT_EQ(table.RunningRank("  2", "  11", "00059.00", 0), "  1");
    EXPECT_EQ(table.RunningRank("  3", "  12", "00063.00", 0), "  3");
    EXPECT_EQ(table.RunningRank("  4", "  13", std::string(9, ' '), 0), "");
    // Asking again replaces the row.
    EXPECT_EQ(table.RunningRank("  3", "  12", "00058.00", 0), "  1");
    EXPECT_EQ(table.size(), 4);
    // Equal times: the larger start text first.
    table.RunningRank("  5", "  14", "00058.00", -1);
    EXPECT_EQ(table.RunningRank("  3", "  12", "00058.00", 0), "  2");
}

}  // namespace
}  // namespace vexal
