// A category's section rank tables built by sorting each column once must be
// the tables that adding the racers one by one leaves: every row, the
// reference rows, the gaps and the rows held by each bib.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "ranking/finish_ranks.h"
#include "ranking/section_ranks.h"

namespace vexal {
namespace {

using Row = SectionRankTables::BuildRow;

struct Racer {
    int bib, rowStart, rankStart;
    bool ranked;
    std::array<double, kRankColumns> value{};
};

// The racers added one at a time, as the run-list build adds them.
void addOneByOne(SectionRankTables& t, const std::vector<Racer>& racers) {
    int n = 0;
    for (const Racer& r : racers) {
        ++n;
        t.prepareRow(n);
        t.count = n;
        for (int c = 2; c <= kFinishColumn; ++c) {
            if (!t.ChannelInUse(c)) continue;
            t.setRow(c, n, r.bib, r.rowStart, r.value[c]);
            if (r.ranked) t.rankValue(c, r.bib, r.value[c], r.rankStart);
        }
    }
}

bool addSorted(SectionRankTables& t, const std::vector<Racer>& racers) {
    std::vector<Row> rows;
    for (const Racer& r : racers) rows.push_back({r.bib, r.rowStart, r.rankStart, r.ranked, r.value.data()});
    return t.buildSorted(rows);
}

std::uint64_t bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

// Every table of both, bit for bit; the first difference named.
std::string difference(const SectionRankTables& a, const SectionRankTables& b) {
    if (a.count != b.count) return "count " + std::to_string(a.count) + " " + std::to_string(b.count);
    for (int c = 0; c < kRankColumns; ++c) {
        if (a.INTRANK[c].size() != b.INTRANK[c].size()) return "rows of column " + std::to_string(c);
        for (size_t r = 0; r < a.INTRANK[c].size(); ++r) {
            const std::string at = " column " + std::to_string(c) + " row " + std::to_string(r);
            if (a.INTRANK[c][r] != b.INTRANK[c][r])
                return "bib" + at + ": " + std::to_string(a.INTRANK[c][r]) + " " + std::to_string(b.INTRANK[c][r]);
            if (bits(a.INTTME[c][r]) != bits(b.INTTME[c][r]))
                return "value" + at + ": " + std::to_string(a.INTTME[c][r]) + " " + std::to_string(b.INTTME[c][r]);
            if (a.INTSTART[c][r] != b.INTSTART[c][r]) return "start" + at;
            if (bits(a.INTGAP[c][r]) != bits(b.INTGAP[c][r]))
                return "gap" + at + ": " + std::to_string(a.INTGAP[c][r]) + " " + std::to_string(b.INTGAP[c][r]);
        }
        for (int bib = 0; bib < SectionRankTables::kBibs; ++bib)
            if (a.INTPOS[c][bib] != b.INTPOS[c][bib])
                return "row of bib " + std::to_string(bib) + " in column " + std::to_string(c);
    }
    return {};
}

struct Plan {
    int racers = 40;
    int distinctTimes = 1000;  // real values drawn among so many hundredths
    int withoutValue = 20;     // percent of values missing
    bool startsInOrder = true;
    bool statuses = false;
    bool inverted = false;  // rows keep their build position as start
};

std::vector<Racer> draw(std::mt19937& rng, const Plan& plan, int firstBib) {
    std::vector<int> starts(static_cast<size_t>(plan.racers));
    std::iota(starts.begin(), starts.end(), 1);
    if (!plan.startsInOrder) std::shuffle(starts.begin(), starts.end(), rng);
    std::vector<Racer> out;
    for (int i = 0; i < plan.racers; ++i) {
        Racer r;
        r.bib = firstBib + i;
        r.rankStart = starts[static_cast<size_t>(i)];
        r.rowStart = plan.inverted ? i + 1 : r.rankStart;
        r.ranked = !(plan.statuses && rng() % 10 == 0);
        for (int c = 2; c <= kFinishColumn; ++c) {
            const bool time = isTimeColumn(c);
            const int pick = static_cast<int>(rng() % 100);
            double v;
            if (pick < plan.withoutValue / 2) {
                v = 0.0;  // as a hand-timed racer's empty field is ranked
            } else if (pick < plan.withoutValue) {
                v = time ? noValueKey(r.rankStart) : -noValueKey(r.rankStart);
            } else {
                const int hundredths = static_cast<int>(rng() % static_cast<unsigned>(plan.distinctTimes));
                v = time ? (c == kFinishColumn ? 50.0 : 8.0 * (c / 2)) + hundredths / 100.0 : 60.0 + hundredths / 100.0;
            }
            r.value[c] = v;
        }
        // Mostly as the build adds a racer out with a status: his no-value keys.
        if (!r.ranked && rng() % 4 != 0)
            for (int c = 2; c <= kFinishColumn; ++c)
                r.value[c] = isTimeColumn(c) ? noValueKey(r.rankStart) : -noValueKey(r.rankStart);
        out.push_back(r);
    }
    return out;
}

void useColumns(SectionRankTables& t, std::mt19937& rng, bool all) {
    for (int c = 2; c <= kFinishColumn; ++c) t.columnInUse[c] = all || rng() % 2 == 0;
    if (rng() % 4 != 0) t.columnInUse[kFinishColumn] = true;
}

TEST(SectionBuild, SortedBuildLeavesTheTablesOfTheBuildRacerByRacer) {
    std::mt19937 rng(42);
    int followed = 0, sorted = 0;
    const std::vector<Plan> plans = {
        {40, 1000, 20, true, false, false},  // a category under way
        {60, 12, 10, true, false, false},    // many equal times
        {30, 3, 0, true, false, false},      // nearly everybody tied
        {50, 1000, 90, true, false, false},  // hardly anybody through yet
        {1, 100, 50, true, false, false},    // one racer
        {45, 30, 30, false, false, false},   // start positions drawn
        {40, 100, 20, true, true, false},    // racers out with a status
        {40, 100, 20, true, false, true},    // inverted start order
    };
    for (const Plan& plan : plans) {
        for (int round = 0; round < 60; ++round) {
            SectionRankTables one, other;
            useColumns(one, rng, round % 3 == 0);
            other.columnInUse = one.columnInUse;
            // What an earlier build of another category left behind.
            Plan before = plan;
            before.racers = 1 + static_cast<int>(rng() % 30);
            const auto earlier = draw(rng, before, 500);
            addOneByOne(one, earlier);
            addOneByOne(other, earlier);

            const auto racers = draw(rng, plan, 1 + static_cast<int>(rng() % 300));
            addOneByOne(one, racers);
            const SectionRankTables untouched = other;
            if (addSorted(other, racers)) {
                ++sorted;
                ASSERT_EQ(difference(one, other), "") << "plan of " << plan.racers << " racers, round " << round;
            } else {
                ++followed;
                ASSERT_EQ(difference(untouched, other), "") << "a build it cannot follow changes nothing";
            }
        }
    }
    // Builds in start order are sorted unless a racer left in his row stands
    // ahead of his place; the others are handed back whenever they need it.
    EXPECT_GT(sorted, 5 * 60 + 20);
    EXPECT_GT(followed, 60) << sorted;
}

// A category made current again (its racers and values unchanged, another
// category built and ranked in between) is left exactly as adding its racers
// one by one leaves it; a change of one value is followed too.
TEST(SectionBuild, CategoryBuiltAgainEndsAsTheBuildRacerByRacer) {
    std::mt19937 rng(7);
    auto build = [](SectionRankTables& t, const std::vector<Racer>& racers) {
        if (!addSorted(t, racers)) addOneByOne(t, racers);
    };
    int sortedRounds = 0;
    for (int round = 0; round < 40; ++round) {
        SectionRankTables t, one;
        useColumns(t, rng, round % 2 == 0);
        one.columnInUse = t.columnInUse;
        const Plan plan{30 + static_cast<int>(rng() % 30), 40, 20, true, false, false};
        auto racers = draw(rng, plan, 1);
        const auto others = draw(rng, plan, 400);
        if (addSorted(t, racers))
            ++sortedRounds;
        else
            addOneByOne(t, racers);
        addOneByOne(one, racers);
        for (int k = 0; k < 3; ++k) {
            build(t, others);
            addOneByOne(one, others);
            // A racer of the other category ranked while it is current.
            const int c = rng() % 2 == 0 ? kFinishColumn : 3;
            const int bib = 400 + static_cast<int>(rng() % 10);
            t.rankValue(c, bib, 20.0 + k, 1);
            one.rankValue(c, bib, 20.0 + k, 1);
            build(t, racers);
            addOneByOne(one, racers);
            ASSERT_EQ(difference(one, t), "") << "round " << round << " switch " << k;
        }
        // One value changed: built again, not put back.
        racers[static_cast<size_t>(rng() % racers.size())].value[kFinishColumn] = 49.99;
        build(t, racers);
        addOneByOne(one, racers);
        ASSERT_EQ(difference(one, t), "") << "round " << round;
    }
    EXPECT_GT(sortedRounds, 20);
}

// A category built again after some of its racers' values changed starts
// each column's sort from the order of its last build: whether few or all
// values changed, the tables are those of adding the racers one by one.
TEST(SectionBuild, CategoryBuiltAgainAfterChangesEndsAsTheBuildRacerByRacer) {
    std::mt19937 rng(11);
    int sortedBuilds = 0;
    for (int round = 0; round < 24; ++round) {
        SectionRankTables t;
        useColumns(t, rng, round % 2 == 0);
        const Plan plan{
            20 + static_cast<int>(rng() % 200), round % 3 == 0 ? 15 : 1000, 25, round % 4 != 1, false, false};
        auto racers = draw(rng, plan, 1);
        const auto others = draw(rng, plan, 500);
        SectionRankTables one;
        one.columnInUse = t.columnInUse;
        if (addSorted(t, racers))
            ++sortedBuilds;
        else
            addOneByOne(t, racers);
        addOneByOne(one, racers);
        for (int k = 0; k < 8; ++k) {
            // 1, 2, 4 ... racers drawn anew; at the end all of them.
            const int changed = k == 7 ? static_cast<int>(racers.size()) : 1 << k;
            const auto fresh = draw(rng, plan, 1);
            for (int i = 0; i < changed; ++i) {
                const size_t at = k == 7 ? static_cast<size_t>(i) : rng() % racers.size();
                racers[at].value = fresh[at].value;
            }
            if (k % 3 == 2) {
                // Another category built in between.
                if (!addSorted(t, others)) addOneByOne(t, others);
                addOneByOne(one, others);
            }
            addOneByOne(one, racers);
            if (addSorted(t, racers))
                ++sortedBuilds;
            else
                addOneByOne(t, racers);
            ASSERT_EQ(difference(one, t), "") << "round " << round << " change " << k;
        }
    }
    EXPECT_GT(sortedBuilds, 150);
}

TEST(SectionBuild, RacersHandedBackWhenTheSortCannotFollowThem) {
    std::array<double, kRankColumns> none{};
    SectionRankTables t;
    t.columnInUse[3] = t.columnInUse[kFinishColumn] = true;
    auto row = [&](int bib, int start, bool ranked = true, int rowStart = -1) {
        return Row{bib, rowStart < 0 ? start : rowStart, start, ranked, none.data()};
    };
    EXPECT_TRUE(t.buildSorted({row(1, 1), row(2, 2)}));
    // A racer out with a status is added with his no-value key.
    std::array<std::array<double, kRankColumns>, 3> out{};
    for (int s = 1; s <= 2; ++s)
        for (int c = 0; c < kRankColumns; ++c) out[s][c] = isTimeColumn(c) ? noValueKey(s) : -noValueKey(s);
    EXPECT_TRUE(t.buildSorted({row(1, 1), Row{2, 2, 2, false, out[2].data()}}));   // where he belongs
    EXPECT_FALSE(t.buildSorted({row(1, 2), Row{2, 1, 1, false, out[1].data()}}));  // ahead of his place
    EXPECT_FALSE(t.buildSorted({row(1, 1), row(1, 2)}));                           // a bib twice
    EXPECT_FALSE(t.buildSorted({row(1, 1), row(2, 2, true, 5)}));                  // another start kept
    EXPECT_FALSE(t.buildSorted({row(1, 2), row(2, 1)}));                           // no value, ahead of a row there
    EXPECT_FALSE(t.buildSorted({row(0, 1)}));
    EXPECT_TRUE(t.buildSorted({}));
}

// The sorted build against rankValue, racer by racer, over a table of
// categories a maintainer can read: each builds the tables rankValue leaves,
// or (where the sort cannot follow) hands the racers back untouched.
TEST(SectionBuild, ATableOfCategoriesBuildsAsRankValueLeavesThem) {
    struct Value {
        int column;
        double value;
    };
    struct Entry {
        int bib, start;
        std::vector<Value> values;
        bool ranked = true;
    };
    struct Case {
        const char* name;
        std::vector<Entry> racers;
        bool sorted;  // the sort follows the build
    };
    const std::vector<Case> cases = {
        {"finish times in start order", {{1, 1, {{15, 50.10}}}, {2, 2, {{15, 49.80}}}, {3, 3, {{15, 50.40}}}}, true},
        {"a tie with the leader, then a new leader",
         {{1, 1, {{15, 50.00}}}, {2, 2, {{15, 50.00}}}, {3, 3, {{15, 49.99}}}, {4, 4, {{15, 50.00}}}},
         true},
        {"three decimals", {{1, 1, {{15, 50.001}, {3, 20.002}}}, {2, 2, {{15, 50.000}, {3, 20.001}}}}, true},
        {"intermediates and speeds, the finish leader last",
         {{1, 1, {{2, 80.1}, {3, 20.5}, {4, 90.2}, {15, 51.0}}},
          {2, 2, {{2, 80.1}, {3, 20.25}, {4, 91.0}, {15, 50.5}}},
          {3, 3, {{2, 79.5}, {3, 20.75}, {4, 90.2}, {15, 49.0}}}},
         true},
        {"nobody through the finish yet", {{1, 1, {{3, 20.5}}}, {2, 2, {{3, 20.25}}}, {3, 3, {}}}, true},
        {"a racer out with a status at the end",
         {{1, 1, {{3, 20.5}, {15, 50.0}}}, {2, 2, {{3, 20.25}, {15, 49.0}}}, {3, 3, {}, false}},
         true},
        {"a racer out with a status holds a time better than the reference: a later start ties it and leads",
         {{1, 1, {{15, 49.0}}, false}, {2, 2, {{15, 50.0}}}, {3, 3, {{15, 49.0}}}, {4, 4, {{15, 51.0}}}},
         true},
        {"a racer out with a status ahead of a finisher", {{1, 1, {{15, 50.0}}}, {2, 2, {{15, 0.5}}, false}}, false},
        {"run 2 in reverse order of start",
         {{7, 3, {{2, 80.0}, {3, 20.5}, {4, 90.0}, {15, 50.0}}},
          {8, 2, {{2, 80.5}, {3, 20.25}, {4, 90.0}, {15, 50.0}}},
          {9, 1, {{2, 80.0}, {3, 20.75}, {4, 89.5}, {15, 49.5}}}},
         true},
        {"a racer without a time ahead of one without a time", {{1, 2, {}}, {2, 1, {}}}, false},
    };
    for (const Case& c : cases) {
        std::vector<Racer> racers;
        for (const Entry& e : c.racers) {
            Racer r{e.bib, e.start, e.start, e.ranked, {}};
            for (const Value& v : e.values) r.value[static_cast<size_t>(v.column)] = v.value;
            // A racer out with a status is added with his no-value keys.
            if (!e.ranked)
                for (int col = 2; col <= kFinishColumn; ++col)
                    if (r.value[col] == 0.0)
                        r.value[col] = isTimeColumn(col) ? noValueKey(e.start) : -noValueKey(e.start);
            racers.push_back(r);
        }
        SectionRankTables one, other;
        for (int col : {2, 3, 4, kFinishColumn}) one.columnInUse[col] = other.columnInUse[col] = true;
        addOneByOne(one, racers);
        const SectionRankTables untouched = other;
        ASSERT_EQ(addSorted(other, racers), c.sorted) << c.name;
        EXPECT_EQ(difference(c.sorted ? one : untouched, other), "") << c.name;
    }
}

}  // namespace
}  // namespace vexal
