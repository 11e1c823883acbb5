// The steps of a category's section ranks built by sorting, each on a small
// table of racers: whether the build can be sorted, each column's order, the
// references adding the racers one by one leaves, and the rows' gaps.

#include "ranking/section_sort.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ranking/finish_ranks.h"
#include "ranking/section_ranks.h"

namespace vexal {
namespace {

// A racer of a build: his bib, start position, values by column and
// whether he is ranked (false: out with a status, left where he is added).
struct Racer {
    int bib = 0;
    int start = 0;
    // Pairs of column and value. A column not listed here gets 0.0 in Build, which counts as no
    // value there.
    std::vector<std::pair<int, double>> values;
    bool ranked = true;
};

// The build rows of the racers, their values kept alive by the holder.
struct Build {
    // One array per racer, to which the rows hold pointers. A copied Build would have rows still
    // pointing into the source's arrays, so the source would have to outlive it.
    std::vector<std::array<double, kRankColumns>> values;
    std::vector<BuildRow> rows;
    explicit Build(const std::vector<Racer>& racers) {
        // Sized once before any row is made: growing this vector later could move the arrays and
        // leave the rows' pointers dangling.
        values.resize(racers.size());
        for (std::size_t i = 0; i < racers.size(); ++i) {
            values[i].fill(0.0);
            for (const auto& [column, value] : racers[i].values) values[i][static_cast<std::size_t>(column)] = value;
        }
        // The start goes in twice, as the start the row keeps and as the racer's own, because
        // sortableBuild rejects rows where the two differ.
        for (std::size_t i = 0; i < racers.size(); ++i)
            rows.push_back({racers[i].bib, racers[i].start, racers[i].start, racers[i].ranked, values[i].data()});
    }
};

// Columns not asked for keep a default SortedColumn, so callers may read only those they listed.
// The nullptr means there is no earlier order to begin from.
std::array<SortedColumn, kRankColumns> sortAll(const Build& build, const std::vector<int>& columns) {
    std::array<SortedColumn, kRankColumns> sorted;
    for (int c : columns) sorted[static_cast<std::size_t>(c)] = sortColumn(c, build.rows, nullptr);
    return sorted;
}

TEST(SectionSort, ABuildIsSortedOnlyWithEachBibOnceAndItsOwnStart) {
    std::array<double, kRankColumns> none{};
    struct Case {
        const char* name;
        std::vector<BuildRow> rows;
        bool sortable;
    };
    // The bib limits are tried from both sides: 999 passes, 0 and 1000 do not. In the last case
    // bib 2 keeps start 5 while his own is 2, which alone makes the build unsortable.
    const std::vector<Case> cases = {
        {"two racers", {{1, 1, 1, true, none.data()}, {2, 2, 2, true, none.data()}}, true},
        {"the last bib of the tables", {{999, 1, 1, true, none.data()}}, true},
        {"a bib twice", {{1, 1, 1, true, none.data()}, {1, 2, 2, true, none.data()}}, false},
        {"bib 0", {{0, 1, 1, true, none.data()}}, false},
        {"a bib past the tables", {{1000, 1, 1, true, none.data()}}, false},
        {"a row keeping another start", {{1, 1, 1, true, none.data()}, {2, 5, 2, true, none.data()}}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(sortableBuild(c.rows), c.sortable) << c.name;
}

TEST(SectionSort, AColumnSortsTheBetterValueFirstThenTheLaterStartThenTheLaterAdded) {
    struct Case {
        const char* name;
        int column;
        std::vector<Racer> racers;
        // Holds 0-based indexes into racers, not bibs: {1, 2, 0} puts the second racer added in
        // the first row.
        std::vector<int> order;  // racers (index) by final position
    };
    // Racers without a time sort by keys that grow with the start, so start 2 comes before start
    // 5, both behind the 50.0. The racer out with a status gets no such key: his 0.0 stays as it
    // is and, being below 50.0, heads the ascending finish column.
    const std::vector<Case> cases = {
        {"times ascending", 15, {{1, 1, {{15, 50.2}}}, {2, 2, {{15, 49.9}}}, {3, 3, {{15, 50.0}}}}, {1, 2, 0}},
        {"three decimals", 3, {{1, 1, {{3, 20.001}}}, {2, 2, {{3, 20.0}}}}, {1, 0}},
        {"equal times: the later start first", 15, {{1, 2, {{15, 50.0}}}, {2, 1, {{15, 50.0}}}}, {0, 1}},
        {"equal times and starts: the later added first", 15, {{1, 3, {{15, 50.0}}}, {2, 3, {{15, 50.0}}}}, {1, 0}},
        {"speeds descending", 2, {{1, 1, {{2, 80.0}}}, {2, 2, {{2, 81.5}}}, {3, 3, {{2, 80.1}}}}, {1, 2, 0}},
        {"no time: behind every time, the earlier start first",
         15,
         {{1, 5, {}}, {2, 6, {{15, 50.0}}}, {3, 2, {}}},
         {1, 2, 0}},
        {"no speed: behind every speed, the earlier start first",
         4,
         {{1, 5, {}}, {2, 6, {{4, 60.0}}}, {3, 2, {}}},
         {1, 2, 0}},
        {"a racer out with a status keeps the value he is added with",
         15,
         {{1, 1, {{15, 50.0}}}, {2, 2, {}, false}},
         {1, 0}},
    };
    for (const Case& c : cases) {
        const Build build(c.racers);
        EXPECT_EQ(sortColumn(c.column, build.rows, nullptr).order, c.order) << c.name;
        // The order of an earlier build, right or wrong, sorts to the same.
        std::vector<int> reversed(c.order.rbegin(), c.order.rend());
        EXPECT_EQ(sortColumn(c.column, build.rows, &reversed).order, c.order) << c.name;
        const SortedColumn sorted = sortColumn(c.column, build.rows, &c.order);
        EXPECT_EQ(sorted.order, c.order) << c.name;
        // place is the inverse of order: for the order {1, 2, 0}, place is {2, 0, 1}.
        for (std::size_t pos = 0; pos < c.order.size(); ++pos)
            EXPECT_EQ(sorted.place[static_cast<std::size_t>(c.order[pos])], static_cast<int>(pos)) << c.name;
    }
    // The keys: a racer ranked without a value has his no-value key.
    const Build build({{1, 7, {}}, {2, 8, {{2, 80.5}}}, {3, 9, {}, false}});
    // Keys stand in the order the racers were added, not in sorted order. The third racer is not
    // ranked, so his key is the plain 0.0 and not one made from start 9.
    EXPECT_EQ(sortColumn(15, build.rows, nullptr).key, (std::vector<double>{noValueKey(7), noValueKey(8), 0.0}));
    // For speeds the key is negated, which puts it behind every real speed in a descending column.
    EXPECT_EQ(sortColumn(2, build.rows, nullptr).key, (std::vector<double>{-noValueKey(7), 80.5, 0.0}));
}

TEST(SectionSort, TheReferencesAreThoseOfTheRacersAddedOneByOne) {
    struct Case {
        const char* name;
        std::vector<Racer> racers;
        // False when followReferences must return nothing because adding one by one would not end
        // in the sorted order. The expected numbers after it are then unused.
        bool followed;
        int finishRefBib;
        double finishRefValue;
        int intRefBib;
        double intRefValue;
        // The row the finish reference holds in the finish column, counted from 1, or 0 while
        // nobody has finished.
        int finishRowZeroRow;
    };
    // In the twin case bib 1 leads at 50.0 by his later start. Bib 2 ties from row 2 and takes
    // over the finish reference only, so column 3 stays with bib 1 and his 20.0 despite the faster
    // 19.0. In the last case the sort would put bib 2 first with 19.0, but out with a status he
    // would stay in row 2 where he was added, so the build is not followed.
    const std::vector<Case> cases = {
        {"the finish leader is the reference of every column",
         {{1, 1, {{3, 20.0}, {15, 50.0}}}, {2, 2, {{3, 19.5}, {15, 49.5}}}},
         true,
         2,
         49.5,
         2,
         19.5,
         1},
        {"his time's twin below him is the finish reference alone",
         {{1, 2, {{3, 20.0}, {15, 50.0}}}, {2, 1, {{3, 19.0}, {15, 50.0}}}},
         true,
         2,
         50.0,
         1,
         20.0,
         2},
        {"nobody finished: the first intermediate time ranked is the reference",
         {{1, 1, {{3, 20.0}}}, {2, 2, {{3, 19.0}}}},
         true,
         0,
         90000.0,
         0,
         20.0,
         0},
        {"a racer out with a status where he belongs changes nothing",
         {{1, 1, {{3, 20.0}, {15, 50.0}}}, {2, 2, {{3, 20.5}, {15, 51.0}}, false}},
         true,
         1,
         50.0,
         1,
         20.0,
         1},
        {"a racer without a value ahead of a row there", {{1, 2, {}}, {2, 1, {}}}, false, 0, 0, 0, 0, 0},
        {"a racer out with a status ahead of his place",
         {{1, 1, {{3, 20.0}, {15, 50.0}}}, {2, 2, {{3, 19.0}, {15, 49.0}}, false}},
         false,
         0,
         0,
         0,
         0,
         0},
    };
    const std::vector<int> columns = {3, kFinishColumn};
    for (const Case& c : cases) {
        const Build build(c.racers);
        const std::optional<BuildReferences> refs = followReferences(build.rows, columns, sortAll(build, columns));
        ASSERT_EQ(refs.has_value(), c.followed) << c.name;
        // An empty result was expected here, and reading refs below would be undefined.
        if (!refs) continue;
        EXPECT_EQ(refs->bib[kFinishColumn], c.finishRefBib) << c.name;
        EXPECT_EQ(toUnits(refs->value[kFinishColumn]), toUnits(c.finishRefValue)) << c.name;
        EXPECT_EQ(refs->bib[3], c.intRefBib) << c.name;
        EXPECT_EQ(toUnits(refs->value[3]), toUnits(c.intRefValue)) << c.name;
        EXPECT_EQ(refs->finishRowZeroRow, c.finishRowZeroRow) << c.name;
    }
}

TEST(SectionSort, EachRowHoldsTheGapItsLastMoveGaveIt) {
    struct Case {
        const char* name;
        std::vector<Racer> racers;
        // Listed from row 1, whereas the computed vectors also have an entry for row 0, hence the
        // + 1 in the size checks.
        std::vector<double> intGaps, finishGaps;  // rows 1..n
    };
    // In the first case bib 2's finish of 49.5 is measured against the 50.0 he beats, giving -0.5,
    // before he becomes the reference. Bib 1 keeps 0.0 in row 2, and bib 3 gets 50.25 - 49.5 =
    // 0.75. The intermediate gaps are all taken against the final 19.5: 0.0, 0.5 and 1.5.
    const std::vector<Case> cases = {
        {"an intermediate against the reference the last racer met; the finish as it moved",
         {{1, 1, {{3, 20.0}, {15, 50.0}}}, {2, 2, {{3, 19.5}, {15, 49.5}}}, {3, 3, {{3, 21.0}, {15, 50.25}}}},
         {0.0, 0.5, 1.5},
         {-0.5, 0.0, 0.75}},
        {"the last racer without an intermediate time leaves his row without a gap",
         {{1, 1, {{3, 20.0}, {15, 50.0}}}, {2, 2, {{3, 19.5}, {15, 49.5}}}, {3, 3, {{15, 50.25}}}},
         {0.0, 0.5, 0.0},
         {-0.5, 0.0, 0.75}},
        {"a finish without a time moves nothing",
         {{1, 1, {{3, 20.0}, {15, 50.0}}}, {2, 2, {{3, 20.125}}}},
         {0.0, 0.125},
         {0.0, 0.0}},
    };
    const std::vector<int> columns = {3, kFinishColumn};
    for (const Case& c : cases) {
        const Build build(c.racers);
        const auto sorted = sortAll(build, columns);
        const std::optional<BuildReferences> refs = followReferences(build.rows, columns, sorted);
        // Has to hold before refs is dereferenced for the gaps.
        ASSERT_TRUE(refs) << c.name;
        const std::vector<double> intGaps = columnGaps(3, sorted[3], *refs);
        // Finish gaps depend on the reference at the time of each move, so they need the moves
        // recorded by followReferences, while columnGaps works from the final references.
        const std::vector<double> finish = finishGaps(sorted[kFinishColumn], refs->finishMoves);
        ASSERT_EQ(intGaps.size(), c.intGaps.size() + 1) << c.name;
        ASSERT_EQ(finish.size(), c.finishGaps.size() + 1) << c.name;
        // One bound serves both vectors because each case lists as many finish gaps as
        // intermediate gaps.
        for (std::size_t row = 1; row < intGaps.size(); ++row) {
            EXPECT_EQ(toUnits(intGaps[row]), toUnits(c.intGaps[row - 1])) << c.name << " row " << row;
            EXPECT_EQ(toUnits(finish[row]), toUnits(c.finishGaps[row - 1])) << c.name << " row " << row;
        }
    }
}

}  // namespace
}  // namespace vexal
