#include "ranking/section_ranks.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "common/time_units.h"
#include "ranking/finish_ranks.h"

namespace vexal {

namespace {

double presetValue(int column) {
    return (column % 2 == 0 && column >= 2 && column <= 14) ? -90000.0 : 90000.0;
}

}  // namespace

bool isTimeColumn(int column) {
    return column >= 3 && column <= 15 && column % 2 == 1;
}

std::string channelForColumn(int column) {
    if (column == 1 || column == 2) return "SPD0";
    if (column == 13 || column == 14) return "SPD6";
    if (column == 15) return "FINISH";
    if (column >= 3 && column <= 12) {
        const int station = (column - 1) / 2;
        return (column % 2 == 1 ? "INT" : "SPD") + std::to_string(station);
    }
    return {};
}

int firstColumnOfStation(int station) {
    if (station == 0) return 0;
    if (station >= 1 && station <= 6) return 2 * station + 1;
    return -1;
}

SectionRankTables::SectionRankTables() {
    // The race reset makes rows 0..4, zero-filled.
    for (int c = 0; c < kRankColumns; ++c) {
        INTRANK[static_cast<size_t>(c)].assign(5, 0);
        INTTME[static_cast<size_t>(c)].assign(5, 0.0);
        INTSTART[static_cast<size_t>(c)].assign(5, 0);
        INTGAP[static_cast<size_t>(c)].assign(5, 0.0);
    }
}

bool SectionRankTables::ChannelInUse(int column) const {
    return column >= 1 && column <= 15 && columnInUse[static_cast<size_t>(column)];
}

void SectionRankTables::gapsChangedFrom(int column, int row) {
    auto& current = gapsCurrent_[static_cast<size_t>(column)];
    current = std::min(current, std::max(row - 1, 0));
}

void SectionRankTables::prepareRow(int n) {
    if (n < 1) return;
    for (int c = 0; c < kRankColumns; ++c) {
        // The row (and with n = 1 every row) is filled afresh by the caller.
        gapsChangedFrom(c, n == 1 ? 1 : n);
        sortedTo_[static_cast<size_t>(c)] = std::min(sortedTo_[static_cast<size_t>(c)], n == 1 ? 0 : n - 1);
        const auto cu = static_cast<size_t>(c);
        if (n == 1) {
            INTRANK[cu].assign(2, 0);
            INTTME[cu].assign(2, 0.0);
            INTSTART[cu].assign(2, 0);
            INTGAP[cu].assign(2, 0.0);
            INTTME[cu][0] = presetValue(c);
        } else {
            const size_t rows = static_cast<size_t>(n + 1);
            if (INTRANK[cu].size() < rows) {
                INTRANK[cu].resize(rows, 0);
                INTTME[cu].resize(rows, 0.0);
                INTSTART[cu].resize(rows, 0);
                INTGAP[cu].resize(rows, 0.0);
            }
            INTRANK[cu][static_cast<size_t>(n)] = 0;
            INTSTART[cu][static_cast<size_t>(n)] = 0;
            INTGAP[cu][static_cast<size_t>(n)] = 0.0;
            INTTME[cu][static_cast<size_t>(n)] = presetValue(c);
        }
    }
}

bool SectionRankTables::rowExists(int column, int row) const {
    return column >= 0 && column < kRankColumns && row >= 0 &&
           row < static_cast<int>(INTRANK[static_cast<size_t>(column)].size());
}

int SectionRankTables::rowOf(int column, int bib) const {
    if (column < 0 || column >= kRankColumns || bib < 0 || bib >= kBibs) return 0;
    const int p = INTPOS[static_cast<size_t>(column)][static_cast<size_t>(bib)];
    if (p < 1 || p > count || !rowExists(column, p)) return 0;
    return INTRANK[static_cast<size_t>(column)][static_cast<size_t>(p)] == bib ? p : 0;
}

void SectionRankTables::computeGap(int column, int row) {
    if (!rowExists(column, row)) return;
    const auto cu = static_cast<size_t>(column);
    const double value = INTTME[cu][static_cast<size_t>(row)];
    const double ref = INTTME[cu][0];
    const double gap = isTimeColumn(column) ? timeDiff(value, ref) : timeDiff(ref, value);
    if (!sameTime(gap, INTGAP[cu][static_cast<size_t>(row)])) INTGAP[cu][static_cast<size_t>(row)] = gap;
}

int SectionRankTables::FindBibRow(int column, int startPos) const {
    if (count < 1 || column < 0 || column >= kRankColumns) return 0;
    const int last = std::min(count, lastRow());
    for (int r = 1; r <= last; ++r) {
        if (INTSTART[static_cast<size_t>(column)][static_cast<size_t>(r)] == startPos) return r;
    }
    return 0;
}

void SectionRankTables::rankValue(int c, int b, double v, int s) {
    if (c < 0 || c >= kRankColumns || b < 0 || b >= kBibs) return;
    const auto cu = static_cast<size_t>(c);
    const bool ascending = isTimeColumn(c);
    const double k = (v == 0.0) ? (ascending ? noValueKey(s) : -noValueKey(s)) : v;
    // Rows beyond those built so far do not exist (a build in progress).
    const int n = std::min(count, lastRow());
    if (n <= 0) return;
    const int p = rowOf(c, b);
    if (p == 0) return;  // he holds no row in this column: nothing to move
    const int s2 = INTSTART[cu][static_cast<size_t>(p)];

    auto better = [ascending](double a, double x) {
        const int cmp = compareTimes(a, x);
        return ascending ? cmp < 0 : cmp > 0;
    };
    auto precedes = [&](int row) {
        const double x = INTTME[cu][static_cast<size_t>(row)];
        const int cmp = compareTimes(k, x);
        return (ascending ? cmp < 0 : cmp > 0) || (cmp == 0 && s >= INTSTART[cu][static_cast<size_t>(row)]);
    };
    const bool kReal = isRealKey(k);

    // Reference value: the first value ranked in the column while the
    // reference still holds its preset.
    double L = INTTME[cu][0];
    const bool initial = ascending ? (L == 90000.0) : (L == -90000.0 || L == 90001.0);
    if (better(k, L) && initial) INTTME[cu][0] = k;
    if (better(k, L)) L = k;

    // Gaps of the rows above him that were computed against this reference
    // are current already.
    const double walkRef = INTTME[cu][0];
    int& current = gapsCurrent_[cu];
    if (std::bit_cast<std::uint64_t>(gapsRef_[cu]) != std::bit_cast<std::uint64_t>(walkRef)) current = 0;
    // His place: the first row he precedes. In a column whose rows stand in
    // their order (checked pair by pair, only where rows changed since) the
    // rows he precedes are all below those he does not, and the first is
    // found by halving; otherwise every row is asked from the top.
    int& sorted = sortedTo_[cu];
    auto inOrder = [&](int row) {  // rows row and row + 1
        const int cmp = compareTimes(INTTME[cu][static_cast<size_t>(row)], INTTME[cu][static_cast<size_t>(row + 1)]);
        return (ascending ? cmp < 0 : cmp > 0) ||
               (cmp == 0 && INTSTART[cu][static_cast<size_t>(row)] >= INTSTART[cu][static_cast<size_t>(row + 1)]);
    };
    if (sorted < 1) sorted = 1;
    while (sorted < n && inOrder(sorted)) ++sorted;
    const bool wasSorted = sorted >= n;
    int first = 0;  // the first row he precedes; 0 when none
    if (wasSorted) {
        int lo = 1, hi = n + 1;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (precedes(mid))
                hi = mid;
            else
                lo = mid + 1;
        }
        first = lo <= n ? lo : 0;
    } else {
        for (int i = 1; i <= n; ++i) {
            if (precedes(i)) {
                first = i;
                break;
            }
        }
    }
    const int q = first > 0 ? (first <= p ? first : first - 1) : n;
    // The rows above his place (above the last row when he precedes none)
    // hold their gaps to the reference.
    if (c != kFinishColumn) {
        const int walked = first > 0 ? first - 1 : n - 1;
        for (int i = current + 1; i <= walked; ++i) {
            computeGap(c, i);
            current = i;
        }
    }
    gapsRef_[cu] = walkRef;

    auto copyRow = [&](int from, int to) {
        INTRANK[cu][static_cast<size_t>(to)] = INTRANK[cu][static_cast<size_t>(from)];
        INTTME[cu][static_cast<size_t>(to)] = INTTME[cu][static_cast<size_t>(from)];
        INTSTART[cu][static_cast<size_t>(to)] = INTSTART[cu][static_cast<size_t>(from)];
        const int movedBib = INTRANK[cu][static_cast<size_t>(to)];
        if (movedBib >= 0 && movedBib < kBibs)
            INTPOS[cu][static_cast<size_t>(movedBib)] = static_cast<std::int16_t>(to);
    };

    // Rows q..p (or p..q) take other values; those whose gap is not
    // computed again below are no longer current.
    if (!kReal) gapsChangedFrom(c, q < p ? q : (q > p && ascending ? q : std::min(p, q)));
    if (q < p) {
        for (int j = p - 1; j >= q; --j) {
            copyRow(j, j + 1);
            if (c == kFinishColumn && q == 1 && sameTime(INTTME[cu][static_cast<size_t>(j + 1)], L)) {
                INTRANK[cu][0] = b;
                INTTME[cu][0] = L;
            }
            if (kReal) computeGap(c, j + 1);
        }
    } else if (q > p) {
        // The finish leader loses his place: the runner-up becomes the
        // reference of every column before any row moves.
        if (c == kFinishColumn && INTRANK[cu][1] == b && INTTME[cu][1] < 80000.0 && n >= 2) {
            const int runnerUpStart = INTSTART[cu][2];
            for (int d = 1; d <= kFinishColumn; ++d) {
                if (!ChannelInUse(d)) continue;
                const auto du = static_cast<size_t>(d);
                const int r = FindBibRow(d, runnerUpStart);
                INTRANK[du][0] = INTRANK[du][static_cast<size_t>(r)];
                INTTME[du][0] = INTTME[du][static_cast<size_t>(r)];
                INTSTART[du][0] = INTSTART[du][static_cast<size_t>(r)];
                const int refBib = INTRANK[du][0];
                if (refBib >= 0 && refBib < kBibs) INTPOS[du][0] = INTPOS[du][static_cast<size_t>(refBib)];
            }
        }
        for (int j = p + 1; j <= q; ++j) {
            copyRow(j, j - 1);
            if (!ascending && j - 1 == 1) {
                INTRANK[cu][0] = INTRANK[cu][1];
                INTTME[cu][0] = INTTME[cu][1];
            }
            if (ascending || kReal) computeGap(c, j - 1);
        }
    }

    INTRANK[cu][static_cast<size_t>(q)] = b;
    INTPOS[cu][static_cast<size_t>(b)] = static_cast<std::int16_t>(q);
    INTTME[cu][static_cast<size_t>(q)] = k;
    INTSTART[cu][static_cast<size_t>(q)] = s2;
    // Moved to the first row he precedes, by the start position his row
    // keeps, the column stays in order; otherwise it is checked again from
    // the first row that changed.
    if (!wasSorted || s != s2) sorted = std::min(sorted, std::max(std::min(p, q) - 1, 0));
    if (kReal) computeGap(c, q);
    // Gaps computed against a reference that changed on the way are current
    // for no reference.
    if (std::bit_cast<std::uint64_t>(INTTME[cu][0]) != std::bit_cast<std::uint64_t>(walkRef)) current = 0;
    // The finish reference is the racer on row 1: a later finisher who only
    // ties the leader's time, and so stands below him, does not take it.
    if (c == kFinishColumn && q == 1 && sameTime(INTTME[cu][static_cast<size_t>(q)], L)) {
        INTRANK[cu][0] = INTRANK[cu][static_cast<size_t>(q)];
        INTTME[cu][0] = INTTME[cu][static_cast<size_t>(q)];
        INTSTART[cu][0] = INTSTART[cu][static_cast<size_t>(q)];
        INTPOS[cu][0] = static_cast<std::int16_t>(q);
    }

    // A new finish leader becomes the reference of every column. Heading the
    // column without a finish time (a category nobody has finished yet) does
    // not make a leader.
    if (c == kFinishColumn && kReal && INTPOS[cu][static_cast<size_t>(b)] == 1) {
        for (int d = 1; d <= kFinishColumn; ++d) {
            const auto du = static_cast<size_t>(d);
            // Only a row that really holds him; a column not built for this
            // category keeps its reference.
            const int r = rowOf(d, b);
            if (r == 0) continue;
            INTRANK[du][0] = INTRANK[du][static_cast<size_t>(r)];
            if (std::fabs(INTTME[du][static_cast<size_t>(r)]) < 90001.0)
                INTTME[du][0] = INTTME[du][static_cast<size_t>(r)];
            INTSTART[du][0] = INTSTART[du][static_cast<size_t>(r)];
            INTGAP[du][0] = INTGAP[du][static_cast<size_t>(r)];
        }
    }
}

}  // namespace vexal
