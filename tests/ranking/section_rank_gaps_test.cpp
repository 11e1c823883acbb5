// The running order places a racer by halving a column that stands in order
// and keeps every row's gap to the reference without walking down the whole
// column: each table worked by a long random series of values (times,
// speeds, finishes, ties, racers without a value, start positions other than
// the row's) ends exactly as when every racer is placed by a walk from the
// top that computes every gap above his new place.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "common/time_units.h"
#include "ranking/finish_ranks.h"
#include "ranking/section_ranks.h"

namespace vexal {
namespace {

// The gap of a row to its column's reference, as the tables keep it.
void modelGap(SectionRankTables& t, int column, int row) {
    if (row < 0 || row >= static_cast<int>(t.INTRANK[static_cast<size_t>(column)].size())) return;
    const auto cu = static_cast<size_t>(column);
    const double value = t.INTTME[cu][static_cast<size_t>(row)];
    const double ref = t.INTTME[cu][0];
    const double gap = isTimeColumn(column) ? timeDiff(value, ref) : timeDiff(ref, value);
    if (!sameTime(gap, t.INTGAP[cu][static_cast<size_t>(row)])) t.INTGAP[cu][static_cast<size_t>(row)] = gap;
}

// Placing a value by walking down from row 1, every gap above the new place
// computed again.
void modelRankValue(SectionRankTables& t, int c, int b, double v, int s) {
    if (c < 0 || c >= kRankColumns || b < 0 || b >= SectionRankTables::kBibs) return;
    const auto cu = static_cast<size_t>(c);
    const bool ascending = isTimeColumn(c);
    const double k = (v == 0.0) ? (ascending ? noValueKey(s) : -noValueKey(s)) : v;
    // Rows beyond those built so far do not exist (a build in progress).
    const int n = std::min(t.count, t.lastRow());
    if (n <= 0) return;
    const int p = t.rowOf(c, b);
    if (p == 0) return;  // he holds no row in this column: nothing to move
    const int s2 = t.INTSTART[cu][static_cast<size_t>(p)];

    auto better = [ascending](double a, double x) {
        const int cmp = compareTimes(a, x);
        return ascending ? cmp < 0 : cmp > 0;
    };
    auto precedes = [&](int row) {
        const double x = t.INTTME[cu][static_cast<size_t>(row)];
        const int cmp = compareTimes(k, x);
        return (ascending ? cmp < 0 : cmp > 0) || (cmp == 0 && s >= t.INTSTART[cu][static_cast<size_t>(row)]);
    };
    const bool kReal = isRealKey(k);

    // Reference value: the first value ranked in the column while the
    // reference still holds its preset.
    double L = t.INTTME[cu][0];
    const bool initial = ascending ? (L == 90000.0) : (L == -90000.0 || L == 90001.0);
    if (better(k, L) && initial) t.INTTME[cu][0] = k;
    if (better(k, L)) L = k;

    int q = n;
    for (int i = 1; i <= n; ++i) {
        if (precedes(i)) {
            q = (i <= p) ? i : i - 1;
            break;
        }
        if (i == n) {
            q = n;
            break;
        }
        if (c != kFinishColumn) modelGap(t, c, i);
    }

    auto copyRow = [&](int from, int to) {
        t.INTRANK[cu][static_cast<size_t>(to)] = t.INTRANK[cu][static_cast<size_t>(from)];
        t.INTTME[cu][static_cast<size_t>(to)] = t.INTTME[cu][static_cast<size_t>(from)];
        t.INTSTART[cu][static_cast<size_t>(to)] = t.INTSTART[cu][static_cast<size_t>(from)];
        const int movedBib = t.INTRANK[cu][static_cast<size_t>(to)];
        if (movedBib >= 0 && movedBib < SectionRankTables::kBibs)
            t.INTPOS[cu][static_cast<size_t>(movedBib)] = static_cast<std::int16_t>(to);
    };

    if (q < p) {
        for (int j = p - 1; j >= q; --j) {
            copyRow(j, j + 1);
            if (c == kFinishColumn && sameTime(t.INTTME[cu][static_cast<size_t>(j + 1)], L)) {
                t.INTRANK[cu][0] = b;
                t.INTTME[cu][0] = L;
            }
            if (kReal) modelGap(t, c, j + 1);
        }
    } else if (q > p) {
        // The finish leader loses his place: the runner-up becomes the
        // reference of every column before any row moves.
        if (c == kFinishColumn && t.INTRANK[cu][1] == b && t.INTTME[cu][1] < 80000.0 && n >= 2) {
            const int runnerUpStart = t.INTSTART[cu][2];
            for (int d = 1; d <= kFinishColumn; ++d) {
                if (!t.ChannelInUse(d)) continue;
                const auto du = static_cast<size_t>(d);
                const int r = t.FindBibRow(d, runnerUpStart);
                t.INTRANK[du][0] = t.INTRANK[du][static_cast<size_t>(r)];
                t.INTTME[du][0] = t.INTTME[du][static_cast<size_t>(r)];
                t.INTSTART[du][0] = t.INTSTART[du][static_cast<size_t>(r)];
                const int refBib = t.INTRANK[du][0];
                if (refBib >= 0 && refBib < SectionRankTables::kBibs) t.INTPOS[du][0] = t.INTPOS[du][static_cast<size_t>(refBib)];
            }
        }
        for (int j = p + 1; j <= q; ++j) {
            copyRow(j, j - 1);
            if (!ascending && j - 1 == 1) {
                t.INTRANK[cu][0] = t.INTRANK[cu][1];
                t.INTTME[cu][0] = t.INTTME[cu][1];
            }
            if (ascending || kReal) modelGap(t, c, j - 1);
        }
    }

    t.INTRANK[cu][static_cast<size_t>(q)] = b;
    t.INTPOS[cu][static_cast<size_t>(b)] = static_cast<std::int16_t>(q);
    t.INTTME[cu][static_cast<size_t>(q)] = k;
    t.INTSTART[cu][static_cast<size_t>(q)] = s2;
    if (kReal) modelGap(t, c, q);
    // A finisher with the reference value becomes the finish reference, on
    // whatever row he stands.
    if (c == kFinishColumn && sameTime(t.INTTME[cu][static_cast<size_t>(q)], L)) {
        t.INTRANK[cu][0] = t.INTRANK[cu][static_cast<size_t>(q)];
        t.INTTME[cu][0] = t.INTTME[cu][static_cast<size_t>(q)];
        t.INTSTART[cu][0] = t.INTSTART[cu][static_cast<size_t>(q)];
        t.INTPOS[cu][0] = static_cast<std::int16_t>(q);
    }

    // A new finish leader becomes the reference of every column. Heading the
    // column without a finish time (a category nobody has finished yet) does
    // not make a leader.
    if (c == kFinishColumn && kReal && t.INTPOS[cu][static_cast<size_t>(b)] == 1) {
        for (int d = 1; d <= kFinishColumn; ++d) {
            const auto du = static_cast<size_t>(d);
            // Only a row that really holds him; a column not built for this
            // category keeps its reference.
            const int r = t.rowOf(d, b);
            if (r == 0) continue;
            t.INTRANK[du][0] = t.INTRANK[du][static_cast<size_t>(r)];
            if (std::fabs(t.INTTME[du][static_cast<size_t>(r)]) < 90001.0)
                t.INTTME[du][0] = t.INTTME[du][static_cast<size_t>(r)];
            t.INTSTART[du][0] = t.INTSTART[du][static_cast<size_t>(r)];
            t.INTGAP[du][0] = t.INTGAP[du][static_cast<size_t>(r)];
        }
    }
}


constexpr int kColumns[] = {3, 4, 5, 15};

void build(SectionRankTables& t, int n, bool model) {
    for (int c : kColumns) t.columnInUse[static_cast<size_t>(c)] = true;
    for (int s = 1; s <= n; ++s) {
        t.prepareRow(s);
        t.count = s;
        const int bib = 10 + s;
        for (int c : kColumns) {
            const double key = isTimeColumn(c) ? 90000.0 + s : -(90000.0 + s);
            t.setRow(c, s, bib, s, key);
            if (model)
                modelRankValue(t, c, bib, key, s);
            else
                t.rankValue(c, bib, key, s);
        }
    }
}

void expectSame(const SectionRankTables& want, const SectionRankTables& got, int step) {
    for (int c : kColumns) {
        const auto cu = static_cast<size_t>(c);
        ASSERT_EQ(want.INTRANK[cu], got.INTRANK[cu]) << "column " << c << " step " << step;
        ASSERT_EQ(want.INTSTART[cu], got.INTSTART[cu]) << "column " << c << " step " << step;
        ASSERT_EQ(want.INTPOS[cu], got.INTPOS[cu]) << "column " << c << " step " << step;
        for (size_t r = 0; r < want.INTTME[cu].size(); ++r) {
            ASSERT_EQ(want.INTTME[cu][r], got.INTTME[cu][r]) << "column " << c << " row " << r << " step " << step;
            ASSERT_EQ(want.INTGAP[cu][r], got.INTGAP[cu][r]) << "column " << c << " row " << r << " step " << step;
        }
    }
}

TEST(SectionRankGaps, KeptAsAWalkFromTheTopWouldKeepThem) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(seed);
        const int n = 5 + static_cast<int>(rng() % 60);
        SectionRankTables model, tables;
        build(model, n, true);
        build(tables, n, false);
        expectSame(model, tables, 0);
        for (int step = 1; step <= 1500; ++step) {
            const int c = kColumns[rng() % 4];
            const int s = 1 + static_cast<int>(rng() % static_cast<unsigned>(n));
            const int bib = 10 + s;
            double v = 0.0;
            const unsigned kind = rng() % 10;
            if (kind >= 2) {
                // Few distinct values, so that ties are common.
                const double base = isTimeColumn(c) ? 20.0 + (c == 15 ? 40.0 : 0.0) : 80.0;
                v = base + static_cast<double>(rng() % (kind == 9 ? 4u : 300u)) / 100.0;
            }
            // Now and then a start position other than the one his row
            // keeps (a changed start order).
            const int given = rng() % 8 == 0 ? 1 + static_cast<int>(rng() % static_cast<unsigned>(n)) : s;
            modelRankValue(model, c, bib, v, given);
            tables.rankValue(c, bib, v, given);
            expectSame(model, tables, step);
            if (HasFatalFailure()) return;
        }
    }
}

}  // namespace
}  // namespace vexal
