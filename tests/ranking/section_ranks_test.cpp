// Running order at every timing point: rows, references and gaps.

#include "ranking/section_ranks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace vexal::section_ranks_test {
namespace {

constexpr int kInt1 = 3, kSpeed1 = 4, kFinish = 15;

// Racers 1..n (bib 100 + s, start position s) without values, added as the
// run-list build adds them; columns 3, 4 and 15 in use.
SectionRankTables category(int n) {
    SectionRankTables t;
    t.columnInUse[kInt1] = t.columnInUse[kSpeed1] = t.columnInUse[kFinish] = true;
    for (int s = 1; s <= n; ++s) {
        t.prepareRow(s);
        t.count = s;
        const int bib = 100 + s;
        for (int c : {kInt1, kSpeed1, kFinish}) {
            const double key = isTimeColumn(c) ? 90000.0 + s : -(90000.0 + s);
            t.INTRANK[c][s] = bib;
            t.INTSTART[c][s] = s;
            t.INTTME[c][s] = key;
            t.INTPOS[c][bib] = static_cast<std::int16_t>(s);
            t.rankValue(c, bib, key, s);
        }
    }
    return t;
}

std::vector<int> order(const SectionRankTables& t, int c) {
    std::vector<int> out;
    for (int r = 1; r <= t.count; ++r) out.push_back(t.INTRANK[c][r]);
    return out;
}

TEST(SectionRanks, BuildKeepsStartOrderWithoutValues) {
    SectionRankTables t = category(4);
    EXPECT_EQ(order(t, kInt1), (std::vector<int>{101, 102, 103, 104}));
    EXPECT_EQ(order(t, kSpeed1), (std::vector<int>{101, 102, 103, 104}));
    EXPECT_EQ(t.INTTME[kInt1][0], 90000.0);
    EXPECT_EQ(t.INTTME[kSpeed1][0], -90000.0);
}

TEST(SectionRanks, FirstIntermediateSetsTheReferenceValueOnly) {
    SectionRankTables t = category(4);
    t.rankValue(kInt1, 102, 20.50, 2);
    EXPECT_EQ(t.rowOf(kInt1, 102), 1);
    EXPECT_DOUBLE_EQ(t.INTTME[kInt1][0], 20.50);
    EXPECT_EQ(t.INTRANK[kInt1][0], 0);
    EXPECT_DOUBLE_EQ(t.INTGAP[kInt1][1], 0.0);
    // A later, faster racer leads the column but the reference stays.
    t.rankValue(kInt1, 103, 20.10, 3);
    EXPECT_EQ(order(t, kInt1), (std::vector<int>{103, 102, 101, 104}));
    EXPECT_DOUBLE_EQ(t.INTTME[kInt1][0], 20.50);
    EXPECT_DOUBLE_EQ(t.INTGAP[kInt1][1], -0.40);
}

TEST(SectionRanks, FinishLeaderBecomesTheReferenceOfEveryColumn) {
    SectionRankTables t = category(4);
    t.rankValue(kInt1, 102, 20.50, 2);
    t.rankValue(kSpeed1, 102, 88.0, 2);
    t.rankValue(kInt1, 103, 20.10, 3);
    t.rankValue(kFinish, 103, 61.00, 3);
    for (int c : {kInt1, kSpeed1, kFinish}) EXPECT_EQ(t.INTRANK[c][0], 103) << c;
    EXPECT_DOUBLE_EQ(t.INTTME[kInt1][0], 20.10);
    EXPECT_DOUBLE_EQ(t.INTTME[kFinish][0], 61.00);
    // His speed is a no-value key: the reference keeps its value, takes his bib.
    EXPECT_DOUBLE_EQ(t.INTTME[kSpeed1][0], 88.0);
    // Later gaps are measured against the leader's time at the intermediate.
    t.rankValue(kInt1, 104, 21.00, 4);
    EXPECT_DOUBLE_EQ(t.INTGAP[kInt1][t.rowOf(kInt1, 104)], 0.90);
    t.rankValue(kFinish, 102, 61.50, 2);
    EXPECT_DOUBLE_EQ(t.INTGAP[kFinish][2], 0.50);
}

// Equal finish times: the later starter holds the better row, and whoever
// reaches the reference time last becomes the finish reference, on any row.
TEST(SectionRanks, EqualFinishLaterStarterLeads) {
    SectionRankTables t = category(4);
    t.rankValue(kFinish, 102, 61.00, 2);
    t.rankValue(kFinish, 104, 61.00, 4);  // later start, same time: he leads
    EXPECT_EQ(order(t, kFinish), (std::vector<int>{104, 102, 101, 103}));
    EXPECT_EQ(t.INTRANK[kFinish][0], 104);
    t.rankValue(kFinish, 101, 61.00, 1);  // earlier start: after both
    EXPECT_EQ(order(t, kFinish), (std::vector<int>{104, 102, 101, 103}));
    // Tying the reference time from row 3 makes him the finish reference,
    // though the leader keeps row 1; the other columns keep theirs.
    EXPECT_EQ(t.INTRANK[kFinish][0], 101);
    EXPECT_EQ(t.INTSTART[kFinish][0], 1);
    EXPECT_EQ(t.INTPOS[kFinish][0], 3);
    EXPECT_DOUBLE_EQ(t.INTTME[kFinish][0], 61.00);
    EXPECT_EQ(t.INTRANK[kInt1][0], 104);
    // Moving up past rows of the same time to row 2: he is the reference.
    t.rankValue(kFinish, 103, 61.00, 3);
    EXPECT_EQ(order(t, kFinish), (std::vector<int>{104, 103, 102, 101}));
    EXPECT_EQ(t.INTRANK[kFinish][0], 103);
    EXPECT_EQ(t.INTSTART[kFinish][0], 3);
    EXPECT_EQ(t.INTPOS[kFinish][0], 2);
    for (int row = 1; row <= 4; ++row) EXPECT_DOUBLE_EQ(t.INTGAP[kFinish][row], 0.0) << row;
    // A slower finisher takes no reference.
    t.rankValue(kFinish, 102, 61.50, 2);
    EXPECT_EQ(order(t, kFinish), (std::vector<int>{104, 103, 101, 102}));
    EXPECT_EQ(t.INTRANK[kFinish][0], 103);
    EXPECT_DOUBLE_EQ(t.INTGAP[kFinish][4], 0.50);
}

TEST(SectionRanks, LeaderLosingHisTimeHandsTheReferenceToTheRunnerUp) {
    SectionRankTables t = category(4);
    t.rankValue(kInt1, 102, 20.50, 2);
    t.rankValue(kInt1, 103, 20.10, 3);
    t.rankValue(kFinish, 102, 61.50, 2);
    t.rankValue(kFinish, 103, 61.00, 3);
    ASSERT_EQ(t.INTRANK[kFinish][0], 103);
    t.rankValue(kFinish, 103, 0, 3);  // a false finish
    EXPECT_EQ(order(t, kFinish), (std::vector<int>{102, 101, 103, 104}));
    EXPECT_EQ(t.INTRANK[kFinish][0], 102);
    EXPECT_EQ(t.INTRANK[kInt1][0], 102);
    EXPECT_DOUBLE_EQ(t.INTTME[kInt1][0], 20.50);
}

// Whatever row the runner-up holds in a column (the first, one between, the
// last), he becomes its reference when the leader loses his finish time.
TEST(SectionRanks, TheRunnerUpTakesTheReferenceFromAnyRowOfEveryColumn) {
    struct Case {
        const char* what;
        int runnerUp;                 // bib 100 + his start position
        std::vector<int> int1Before;  // column 3 before the leader loses his time
    };
    const Case cases[] = {
        {"first at intermediate 1", 102, {102, 103, 101, 104}},
        {"between at intermediate 1", 101, {102, 103, 101, 104}},
        {"last at intermediate 1, no time there", 104, {102, 103, 101, 104}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SectionRankTables t = category(4);
        t.rankValue(kInt1, 102, 20.10, 2);
        t.rankValue(kInt1, 103, 20.50, 3);
        t.rankValue(kInt1, 101, 20.90, 1);
        t.rankValue(kSpeed1, 101, 80.0, 1);
        t.rankValue(kFinish, c.runnerUp, 61.50, c.runnerUp - 100);
        t.rankValue(kFinish, 103, 61.00, 3);
        ASSERT_EQ(order(t, kInt1), c.int1Before);
        ASSERT_EQ(t.INTRANK[kFinish][0], 103);
        t.rankValue(kFinish, 103, 0, 3);  // a false finish
        for (int col : {kInt1, kSpeed1, kFinish}) {
            SCOPED_TRACE(col);
            const int row = t.rowOf(col, c.runnerUp);
            ASSERT_GE(row, 1);
            EXPECT_EQ(t.INTRANK[col][0], c.runnerUp);
            EXPECT_EQ(t.INTSTART[col][0], c.runnerUp - 100);
            if (std::fabs(t.INTTME[col][row]) < 90000.0) {
                EXPECT_DOUBLE_EQ(t.INTTME[col][0], t.INTTME[col][row]);
            }
        }
    }
}

TEST(SectionRanks, SpeedColumnNoValueKeyRanksInStartOrder) {
    SectionRankTables t = category(9);
    t.rankValue(kSpeed1, 109, 80.0, 9);
    t.rankValue(kSpeed1, 107, 0, 7);  // key -(90000 + 7)
    EXPECT_DOUBLE_EQ(t.INTTME[kSpeed1][t.rowOf(kSpeed1, 107)], -90007.0);
    EXPECT_EQ(order(t, kSpeed1), (std::vector<int>{109, 101, 102, 103, 104, 105, 106, 107, 108}));
}

TEST(SectionRanks, MovesWithinTheColumn) {
    SectionRankTables t = category(5);
    for (int s = 1; s <= 5; ++s) t.rankValue(kInt1, 100 + s, 20.0 + s, s);
    // Row 2 becomes equal to row 4: the later starter takes row 3.
    t.rankValue(kInt1, 102, 24.0, 2);  // 102 has start 2 < 4: after row 4
    EXPECT_EQ(order(t, kInt1), (std::vector<int>{101, 103, 104, 102, 105}));
    t.rankValue(kInt1, 105, 10.0, 5);  // best: row 1, the others down one
    EXPECT_EQ(order(t, kInt1), (std::vector<int>{105, 101, 103, 104, 102}));
    t.rankValue(kInt1, 101, 99.0, 1);  // worst: row N
    EXPECT_EQ(order(t, kInt1), (std::vector<int>{105, 103, 104, 102, 101}));
}

TEST(SectionRanks, TheFirstValueOfEveryColumnBecomesItsReference) {
    // Every built column (2..15) in use, racers 1..3 without values.
    for (int c = 2; c <= kFinish; ++c) {
        SCOPED_TRACE("column " + std::to_string(c));
        const bool ascending = isTimeColumn(c);
        EXPECT_EQ(ascending, c % 2 == 1) << "times rank ascending, speeds descending";
        SectionRankTables t;
        t.columnInUse[static_cast<size_t>(c)] = true;
        for (int s = 1; s <= 3; ++s) {
            t.prepareRow(s);
            t.count = s;
            t.setRow(c, s, 100 + s, s, ascending ? 90000.0 + s : -(90000.0 + s));
            t.rankValue(c, 100 + s, 0, s);
        }
        EXPECT_EQ(t.INTTME[static_cast<size_t>(c)][0], ascending ? 90000.0 : -90000.0);
        t.rankValue(c, 102, 50.0, 2);
        EXPECT_EQ(t.rowOf(c, 102), 1);
        EXPECT_DOUBLE_EQ(t.INTTME[static_cast<size_t>(c)][0], 50.0);
        EXPECT_DOUBLE_EQ(t.INTGAP[static_cast<size_t>(c)][1], 0.0);
        // A better value later leads the column; the reference stays unless
        // he leads the finish.
        t.rankValue(c, 103, ascending ? 40.0 : 60.0, 3);
        EXPECT_EQ(t.rowOf(c, 103), 1);
        EXPECT_DOUBLE_EQ(t.INTTME[static_cast<size_t>(c)][0], c == kFinish ? 40.0 : 50.0);
        // The row he passed keeps the gap worked out as it moved.
        EXPECT_DOUBLE_EQ(t.INTGAP[static_cast<size_t>(c)][2], 0.0);
    }
}

// A bib of another category (a stale row entry) moves no row of a time, a
// speed or the finish column, whatever value he brings: ahead of every row,
// between rows, none, the slowest speed, or a time past every row.
TEST(SectionRanks, ARacerWithoutARowIsNotRanked) {
    for (const int c : {kInt1, kSpeed1, kFinish}) {
        const bool ascending = isTimeColumn(c);
        for (const double v : {ascending ? 10.0 : 200.0, ascending ? 21.0 : 85.0, 0.0, ascending ? 99999.0 : 1.0}) {
            SCOPED_TRACE(testing::Message() << "column " << c << ", value " << v);
            SectionRankTables t = category(3);
            t.rankValue(c, 103, ascending ? 20.5 : 88.0, 3);
            const SectionRankTables before = t;
            t.INTPOS[c][500] = 2;  // stale entry of another category
            t.rankValue(c, 500, v, 1);
            EXPECT_EQ(order(t, c), (std::vector<int>{103, 101, 102}));
            for (const int col : {kInt1, kSpeed1, kFinish}) {
                EXPECT_EQ(t.INTRANK[col], before.INTRANK[col]) << col;
                EXPECT_EQ(t.INTTME[col], before.INTTME[col]) << col;
                EXPECT_EQ(t.INTSTART[col], before.INTSTART[col]) << col;
            }
        }
    }
}

TEST(SectionRanks, RandomValuesKeepTheColumnOrdered) {
    std::mt19937 rng(5);
    const int n = 120;
    SectionRankTables t = category(n);
    for (int step = 0; step < 2000; ++step) {
        const int s = 1 + static_cast<int>(rng() % n);
        const int c = (step % 2) ? kInt1 : kSpeed1;
        const double v = (rng() % 8 == 0) ? 0.0 : 20.0 + static_cast<double>(rng() % 10) * 0.5;
        t.rankValue(c, 100 + s, v, s);
    }
    for (int c : {kInt1, kSpeed1}) {
        for (int r = 1; r <= n; ++r) {
            const int bib = t.INTRANK[c][r];
            ASSERT_EQ(t.INTPOS[c][bib], r);
            if (r < n) {
                const double a = t.INTTME[c][r], b = t.INTTME[c][r + 1];
                const bool better = isTimeColumn(c) ? a < b : a > b;
                ASSERT_TRUE(better || (a == b && t.INTSTART[c][r] > t.INTSTART[c][r + 1])) << c << " row " << r;
            }
        }
    }
}

TEST(StationColumns, ChannelsAndFirstColumns) {
    EXPECT_EQ(channelForColumn(1), "SPD0");
    EXPECT_EQ(channelForColumn(2), "SPD0");
    EXPECT_EQ(channelForColumn(5), "INT2");
    EXPECT_EQ(channelForColumn(13), "SPD6");
    EXPECT_EQ(channelForColumn(15), "FINISH");
    EXPECT_EQ(channelForColumn(0), "");
    EXPECT_EQ(firstColumnOfStation(3), 7);
    EXPECT_EQ(firstColumnOfStation(7), -1);
    SectionRankTables t;
    t.columnInUse.fill(true);
    EXPECT_FALSE(t.ChannelInUse(0));
    EXPECT_FALSE(t.ChannelInUse(16));
}

}  // namespace
}  // namespace vexal::section_ranks_test
