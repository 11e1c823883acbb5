// Finish rank table: one racer moves per change; the rows stay a consistent
// ordering of the category (better key first, later starter first on ties).

#include "ranking/finish_ranks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "common/time_units.h"
#include "ranking/text_columns.h"
#include "support/finish_key.h"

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
    // The bib columns hold four digits: a bib past 999 still takes its row,
    // but is indexed nowhere, and the rows of the others stand.
    lines.push_back(runLine(1000, 2, "00062.00"));
    lines.push_back(runLine(9999, 4, noKey(4)));
    lines.push_back(runLine(999, 5, noKey(5)));
    t.rebuildFromRunLines(lines, 5);
    EXPECT_EQ(order(t), (std::vector<int>{12, 7, 1000, 9999, 999}));
    EXPECT_EQ(t.rowOf(1000), 0);
    EXPECT_EQ(t.rowOf(9999), 0);
    EXPECT_EQ(t.rowOf(12), 1);
    EXPECT_EQ(t.rowOf(999), 5);
    EXPECT_DOUBLE_EQ(t.RCRTME[3], 62.0);
}

// A count above the lines or keys handed over builds the rows there are and
// reads nothing past them.
TEST(FinishRank, RebuildTakesNoMoreRowsThanItIsGiven) {
    for (const int n : {2, 3, 40}) {
        SCOPED_TRACE(n);
        std::vector<std::string> lines{"", runLine(12, 3, "00061.23"), runLine(7, 1, noKey(1))};
        FinishRankTable fromLines;
        fromLines.rebuildFromRunLines(lines, n);
        EXPECT_EQ(fromLines.count, 2);
        EXPECT_EQ(order(fromLines), (std::vector<int>{12, 7}));
        std::vector<FinishRankTable::LineKeys> keys{{}, {12, 3, 61.23}, {7, 1, noValueKey(1)}};
        FinishRankTable fromKeys;
        fromKeys.rebuildFromKeys(keys, n);
        EXPECT_EQ(fromKeys.count, 2);
        EXPECT_EQ(order(fromKeys), (std::vector<int>{12, 7}));
        EXPECT_EQ(fromKeys.rowOf(7), 2);
    }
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
    EXPECT_DOUBLE_EQ(finishKeyOf(t, 103), 90003.0);
    // A key that grows past every row lands on the last row.
    t.rank(105, 99999.0, 5);
    EXPECT_EQ(order(t), (std::vector<int>{101, 102, 103, 104, 105}));
    expectConsistent(t);
}

// Whatever time a bib of another category brings (ahead of every row,
// between rows, none, past every row), no row of the table moves.
TEST(FinishRank, BibOfAnotherCategoryLeavesTheTableAlone) {
    for (const double time : {50.0, 61.5, 0.0, 99999.0}) {
        SCOPED_TRACE(time);
        FinishRankTable t = unrankedTable(3);
        t.rank(103, 61.2, 3);
        const FinishRankTable before = t;
        t.RCRRANK[500] = 2;  // left over from an earlier build
        t.rank(500, time, 1);
        t.rank(1000, time, 1);  // outside the bibs
        EXPECT_EQ(order(t), (std::vector<int>{103, 101, 102}));
        EXPECT_EQ(t.RCRBIB, before.RCRBIB);
        EXPECT_EQ(t.RCRTME, before.RCRTME);
        EXPECT_EQ(t.RCRSTART, before.RCRSTART);
        for (const int bib : {101, 102, 103}) EXPECT_EQ(t.rowOf(bib), before.rowOf(bib)) << bib;
    }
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

// One change as a walk from row 1 places it: the first row the racer
// precedes, every row asked in turn.
void walkRank(FinishRankTable& t, int bib, double time, int startPos) {
    const int n = t.count;
    const int p = t.rowOf(bib);
    if (n < 1 || p == 0) return;
    const double key = time == 0.0 ? noValueKey(startPos) : time;
    const int s0 = t.RCRSTART[static_cast<size_t>(p)];
    int q = n;
    for (int i = 1; i <= n; ++i) {
        const int c = compareTimes(key, t.RCRTME[static_cast<size_t>(i)]);
        if (c < 0 || (c == 0 && startPos >= t.RCRSTART[static_cast<size_t>(i)])) {
            q = i <= p ? i : i - 1;
            break;
        }
    }
    auto place = [&](int row, int b, double k, int st) {
        t.RCRBIB[static_cast<size_t>(row)] = b;
        t.RCRTME[static_cast<size_t>(row)] = k;
        t.RCRSTART[static_cast<size_t>(row)] = st;
        t.RCRRANK[static_cast<size_t>(b)] = static_cast<std::int16_t>(row);
    };
    for (int j = p - 1; j >= q; --j)
        place(j + 1, t.RCRBIB[static_cast<size_t>(j)], t.RCRTME[static_cast<size_t>(j)],
              t.RCRSTART[static_cast<size_t>(j)]);
    for (int j = p + 1; j <= q; ++j)
        place(j - 1, t.RCRBIB[static_cast<size_t>(j)], t.RCRTME[static_cast<size_t>(j)],
              t.RCRSTART[static_cast<size_t>(j)]);
    place(q, bib, key, s0);
}

// Tables in start order, or in an order of their own as the run-2 start list
// leaves them (keys out of order), changed by finishes, times taken away and
// start positions other than the row's: each change ends as the walk from
// row 1 ends it.
TEST(FinishRank, PlacesEachChangeAsAWalkFromTheTop) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        std::mt19937 rng(seed);
        const int n = 20 + static_cast<int>(rng() % 200);
        std::vector<int> starts(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) starts[static_cast<size_t>(i)] = i + 1;
        if (seed % 2 == 0) std::shuffle(starts.begin(), starts.end(), rng);
        std::vector<FinishRankTable::LineKeys> keys(static_cast<size_t>(n) + 1);
        for (int d = 1; d <= n; ++d) {
            const int s = starts[static_cast<size_t>(d - 1)];
            keys[static_cast<size_t>(d)] = {100 + s, s, noValueKey(s)};
        }
        FinishRankTable model, t;
        model.rebuildFromKeys(keys, n);
        t.rebuildFromKeys(keys, n);
        // As the run-2 start list ranks them: each line's racer in turn, most
        // without a result yet.
        for (int d = 1; d <= n; ++d) {
            const FinishRankTable::LineKeys& k = keys[static_cast<size_t>(d)];
            const double total = rng() % 4 == 0 ? 120.0 + static_cast<double>(rng() % 50) * 0.01 : 0.0;
            walkRank(model, k.bib, total, k.start);
            t.rank(k.bib, total, k.start);
            ASSERT_EQ(model.RCRBIB, t.RCRBIB) << "seed " << seed << " line " << d;
            ASSERT_EQ(model.RCRRANK, t.RCRRANK) << "seed " << seed << " line " << d;
        }
        for (int step = 0; step < 2000; ++step) {
            const int s = 1 + static_cast<int>(rng() % static_cast<unsigned>(n));
            const unsigned pick = rng() % 10;
            const double time = pick == 0 ? 0.0 : 60.0 + static_cast<double>(rng() % (pick == 9 ? 3u : 400u)) * 0.01;
            const int given = rng() % 8 == 0 ? 1 + static_cast<int>(rng() % static_cast<unsigned>(n)) : s;
            walkRank(model, 100 + s, time, given);
            t.rank(100 + s, time, given);
            ASSERT_EQ(model.RCRBIB, t.RCRBIB) << "seed " << seed << " step " << step;
            ASSERT_EQ(model.RCRSTART, t.RCRSTART) << "seed " << seed << " step " << step;
            ASSERT_EQ(model.RCRTME, t.RCRTME) << "seed " << seed << " step " << step;
            ASSERT_EQ(model.RCRRANK, t.RCRRANK) << "seed " << seed << " step " << step;
        }
    }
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
