#include "ranking/section_ranks.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

#include "common/time_units.h"
#include "ranking/finish_ranks.h"
#include "ranking/section_sort.h"

namespace vexal {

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
        units_[static_cast<size_t>(c)].assign(5, 0);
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
            units_[cu].assign(2, 0);
            setValue(cu, 0, presetValue(c));
        } else {
            const size_t rows = static_cast<size_t>(n + 1);
            if (INTRANK[cu].size() < rows) {
                INTRANK[cu].resize(rows, 0);
                INTTME[cu].resize(rows, 0.0);
                INTSTART[cu].resize(rows, 0);
                INTGAP[cu].resize(rows, 0.0);
                units_[cu].resize(rows, 0);
            }
            INTRANK[cu][static_cast<size_t>(n)] = 0;
            INTSTART[cu][static_cast<size_t>(n)] = 0;
            INTGAP[cu][static_cast<size_t>(n)] = 0.0;
            setValue(cu, static_cast<size_t>(n), presetValue(c));
        }
    }
}

void SectionRankTables::setRow(int column, int row, int bib, int startPos, double value) {
    if (!rowExists(column, row)) return;
    const auto cu = static_cast<size_t>(column);
    gapsChangedFrom(column, row);
    sortedTo_[cu] = std::min(sortedTo_[cu], std::max(row - 1, 0));
    const auto ru = static_cast<size_t>(row);
    INTRANK[cu][ru] = bib;
    INTSTART[cu][ru] = startPos;
    setValue(cu, ru, value);
    if (bib >= 0 && bib < kBibs) INTPOS[cu][static_cast<size_t>(bib)] = static_cast<std::int16_t>(row);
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
    INTGAP[cu][static_cast<size_t>(row)] =
        gapUnits(isTimeColumn(column), units_[cu][static_cast<size_t>(row)], units_[cu][0]);
}

void SectionRankTables::computeGaps(int column, int from, int to) {
    if (column < 0 || column >= kRankColumns) return;
    const auto cu = static_cast<size_t>(column);
    from = std::max(from, 0);
    to = std::min(to, static_cast<int>(INTRANK[cu].size()) - 1);
    if (from > to) return;
    // Each row's gap depends on its own value and the reference only, so the
    // rows may be taken in any order.
    const TimeUnits* units = units_[cu].data();
    double* gaps = INTGAP[cu].data();
    const TimeUnits ref = units[0];
    if (isTimeColumn(column)) {
        for (int r = from; r <= to; ++r) gaps[r] = gapUnits(true, units[r], ref);
    } else {
        for (int r = from; r <= to; ++r) gaps[r] = gapUnits(false, units[r], ref);
    }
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
    const TimeUnits ku = toUnits(k);
    // Rows beyond those built so far do not exist (a build in progress).
    const int n = std::min(count, lastRow());
    if (n <= 0) return;
    const int p = rowOf(c, b);
    if (p == 0) return;  // he holds no row in this column: nothing to move
    const int s2 = INTSTART[cu][static_cast<size_t>(p)];

    std::vector<int>& bibs = INTRANK[cu];
    std::vector<double>& values = INTTME[cu];
    std::vector<int>& starts = INTSTART[cu];
    std::vector<TimeUnits>& units = units_[cu];
    auto better = [ascending](TimeUnits a, TimeUnits x) { return ascending ? a < x : a > x; };
    auto precedes = [&](int row) {
        const TimeUnits x = units[static_cast<size_t>(row)];
        return better(ku, x) || (ku == x && s >= starts[static_cast<size_t>(row)]);
    };
    const bool kReal = isRealKey(k);

    // Reference value: the first value ranked in the column while the
    // reference still holds its preset.
    double L = values[0];
    TimeUnits Lu = units[0];
    const bool initial = ascending ? (L == 90000.0) : (L == -90000.0 || L == 90001.0);
    if (better(ku, Lu)) {
        if (initial) setValue(cu, 0, k);
        L = k;
        Lu = ku;
    }

    // Gaps of the rows above him that were computed against this reference
    // are current already.
    const double walkRef = values[0];
    int& current = gapsCurrent_[cu];
    if (std::bit_cast<std::uint64_t>(gapsRef_[cu]) != std::bit_cast<std::uint64_t>(walkRef)) current = 0;
    // His place: the first row he precedes. In a column whose rows stand in
    // their order (checked pair by pair, only where rows changed since) the
    // rows he precedes are all below those he does not, and the first is
    // found by halving; otherwise every row is asked from the top.
    int& sorted = sortedTo_[cu];
    auto inOrder = [&](int row) {  // rows row and row + 1
        const TimeUnits a = units[static_cast<size_t>(row)], x = units[static_cast<size_t>(row + 1)];
        return better(a, x) || (a == x && starts[static_cast<size_t>(row)] >= starts[static_cast<size_t>(row + 1)]);
    };
    if (sorted < 1) sorted = 1;
    while (sorted < n && inOrder(sorted)) ++sorted;
    const bool wasSorted = sorted >= n;
    int first = 0;  // the first row he precedes; 0 when none
    if (wasSorted) {
        const int lo = firstRowHolding(1, n + 1, precedes);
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
        computeGaps(c, current + 1, walked);
        current = std::max(current, walked);
    }
    gapsRef_[cu] = walkRef;

    // Rows from..to move one row up (by -1) or down (by +1), each bib
    // pointed at its new row.
    auto moveRows = [&](int from, int to, int by) {
        const auto f = static_cast<std::ptrdiff_t>(from), e = static_cast<std::ptrdiff_t>(to) + 1;
        if (by > 0) {
            std::copy_backward(bibs.begin() + f, bibs.begin() + e, bibs.begin() + e + 1);
            std::copy_backward(values.begin() + f, values.begin() + e, values.begin() + e + 1);
            std::copy_backward(starts.begin() + f, starts.begin() + e, starts.begin() + e + 1);
            std::copy_backward(units.begin() + f, units.begin() + e, units.begin() + e + 1);
        } else {
            std::copy(bibs.begin() + f, bibs.begin() + e, bibs.begin() + f - 1);
            std::copy(values.begin() + f, values.begin() + e, values.begin() + f - 1);
            std::copy(starts.begin() + f, starts.begin() + e, starts.begin() + f - 1);
            std::copy(units.begin() + f, units.begin() + e, units.begin() + f - 1);
        }
        // In the order the rows are taken, so a bib held twice ends on the
        // row he was moved to last.
        const int* held = bibs.data();
        std::int16_t* rowOfBib = INTPOS[cu].data();
        auto point = [held, rowOfBib](int row) {
            const auto movedBib = static_cast<unsigned>(held[row]);
            if (movedBib < static_cast<unsigned>(kBibs)) rowOfBib[movedBib] = static_cast<std::int16_t>(row);
        };
        if (by > 0)
            for (int row = to + 1; row >= from + 1; --row) point(row);
        else
            for (int row = from - 1; row <= to - 1; ++row) point(row);
    };

    // Rows q..p (or p..q) take other values; those whose gap is not
    // computed again below are no longer current.
    if (!kReal) gapsChangedFrom(c, q < p ? q : (q > p && ascending ? q : std::min(p, q)));
    if (q < p) {
        if (c == kFinishColumn) {
            // A row moved down that holds the reference value makes him the
            // reference while the rows move, whichever row he goes to.
            for (int j = p - 1; j >= q; --j) {
                moveRows(j, j, 1);
                if (units[static_cast<size_t>(j + 1)] == Lu) {
                    bibs[0] = b;
                    setValue(cu, 0, L);
                }
                if (kReal) computeGap(c, j + 1);
            }
        } else {
            moveRows(q, p - 1, 1);
            if (kReal) {
                // A row whose gap is current takes it along: the reference
                // stays the same while the rows move.
                const int carried = std::min(p - 1, current);
                std::vector<double>& gaps = INTGAP[cu];
                if (carried >= q)
                    std::copy_backward(gaps.begin() + q, gaps.begin() + carried + 1, gaps.begin() + carried + 2);
                computeGaps(c, carried >= q ? carried + 2 : q + 1, p);
            }
        }
    } else if (q > p) {
        // The finish leader loses his place: the runner-up becomes the
        // reference of every column before any row moves.
        if (c == kFinishColumn && bibs[1] == b && values[1] < 80000.0 && n >= 2) {
            const int runnerUpStart = starts[2];
            for (int d = 1; d <= kFinishColumn; ++d) {
                if (!ChannelInUse(d)) continue;
                const auto du = static_cast<size_t>(d);
                const int r = FindBibRow(d, runnerUpStart);
                INTRANK[du][0] = INTRANK[du][static_cast<size_t>(r)];
                copyValue(du, static_cast<size_t>(r), 0);
                INTSTART[du][0] = INTSTART[du][static_cast<size_t>(r)];
                const int refBib = INTRANK[du][0];
                if (refBib >= 0 && refBib < kBibs) INTPOS[du][0] = INTPOS[du][static_cast<size_t>(refBib)];
            }
        }
        moveRows(p + 1, q, -1);
        // A speed column's new first row is its reference.
        if (!ascending && p == 1) {
            bibs[0] = bibs[1];
            copyValue(cu, 1, 0);
        }
        if (ascending || kReal) computeGaps(c, p, q - 1);
    }

    bibs[static_cast<size_t>(q)] = b;
    INTPOS[cu][static_cast<size_t>(b)] = static_cast<std::int16_t>(q);
    values[static_cast<size_t>(q)] = k;
    units[static_cast<size_t>(q)] = ku;
    starts[static_cast<size_t>(q)] = s2;
    // Moved to the first row he precedes, by the start position his row
    // keeps, the column stays in order; otherwise it is checked again from
    // the first row that changed.
    if (!wasSorted || s != s2) sorted = std::min(sorted, std::max(std::min(p, q) - 1, 0));
    if (kReal) computeGap(c, q);
    // Gaps computed against a reference that changed on the way are current
    // for no reference.
    if (std::bit_cast<std::uint64_t>(values[0]) != std::bit_cast<std::uint64_t>(walkRef)) current = 0;
    // A finisher with the reference value becomes the finish reference, also
    // one who ties the leader's time and so stands below him.
    if (c == kFinishColumn && ku == Lu) {
        bibs[0] = bibs[static_cast<size_t>(q)];
        copyValue(cu, static_cast<size_t>(q), 0);
        starts[0] = starts[static_cast<size_t>(q)];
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
            if (std::fabs(INTTME[du][static_cast<size_t>(r)]) < 90001.0) copyValue(du, static_cast<size_t>(r), 0);
            INTSTART[du][0] = INTSTART[du][static_cast<size_t>(r)];
            INTGAP[du][0] = INTGAP[du][static_cast<size_t>(r)];
        }
    }
}

}  // namespace vexal

namespace vexal {

bool SectionRankTables::buildSorted(const std::vector<BuildRow>& rows) {
    if (rows.empty()) return true;
    // An earlier build of the same racers in the same order: its columns'
    // order is where the sort starts (any order sorts to the same tables).
    const std::array<std::vector<int>, kRankColumns>* hint = nullptr;
    for (const SortMemo& m : memos_) {
        if (m.bibs.size() == rows.size() && std::equal(rows.begin(), rows.end(), m.bibs.begin(),
                                                       [](const BuildRow& r, int bib) { return r.bib == bib; })) {
            hint = &m.order;
            break;
        }
    }
    bool rowZeroHeld = false;
    SortMemo& kept = memos_[static_cast<size_t>(nextMemo_)];
    // The memo written may be the hint itself: sortRows reads the hint
    // before it writes the order, and a failed sort writes nothing.
    if (!sortRows(rows, rowZeroHeld, hint, kept.order)) return false;
    kept.bibs.clear();
    for (const BuildRow& r : rows) kept.bibs.push_back(r.bib);
    nextMemo_ = 1 - nextMemo_;
    return true;
}

bool SectionRankTables::sortRows(const std::vector<BuildRow>& rows, bool& rowZeroHeld,
                                 const std::array<std::vector<int>, kRankColumns>* hint,
                                 std::array<std::vector<int>, kRankColumns>& order) {
    if (rows.empty()) return true;
    if (!sortableBuild(rows)) return false;
    std::vector<int> built;
    for (int c = 2; c <= kFinishColumn; ++c)
        if (ChannelInUse(c)) built.push_back(c);
    std::array<SortedColumn, kRankColumns> columns;
    for (const int c : built)
        columns[static_cast<size_t>(c)] = sortColumn(c, rows, hint ? &(*hint)[static_cast<size_t>(c)] : nullptr);
    const std::optional<BuildReferences> refs = followReferences(rows, built, columns);
    if (!refs) return false;
    writeSortedBuild(rows, built, columns, *refs);
    rowZeroHeld = refs->finishRowZeroRow > 0;
    for (int c = 0; c < kRankColumns; ++c) order[static_cast<size_t>(c)].clear();
    for (const int c : built) order[static_cast<size_t>(c)].swap(columns[static_cast<size_t>(c)].order);
    return true;
}

void SectionRankTables::writeSortedBuild(const std::vector<BuildRow>& rows, const std::vector<int>& built,
                                         const std::array<SortedColumn, kRankColumns>& columns,
                                         const BuildReferences& refs) {
    const int total = static_cast<int>(rows.size());
    // Rows 0..total of every column as preparing rows 1, 2, ..., total one
    // after the other leaves them (row 1 empty, every later row and row 0
    // with the preset value), then the built columns filled.
    for (int c = 0; c < kRankColumns; ++c) {
        const auto cu = static_cast<size_t>(c);
        const size_t rowCount = static_cast<size_t>(total) + 1;
        const double preset = presetValue(c);
        INTRANK[cu].assign(rowCount, 0);
        INTSTART[cu].assign(rowCount, 0);
        INTGAP[cu].assign(rowCount, 0.0);
        INTTME[cu].assign(rowCount, preset);
        units_[cu].assign(rowCount, toUnits(preset));
        setValue(cu, 1, 0.0);
        gapsCurrent_[cu] = 0;
        sortedTo_[cu] = 0;
    }
    for (const int c : built) {
        const auto cu = static_cast<size_t>(c);
        const SortedColumn& sorted = columns[cu];
        for (int pos = 0; pos < total; ++pos) {
            const int i = sorted.order[static_cast<size_t>(pos)];
            const auto row = static_cast<size_t>(pos + 1);
            const BuildRow& r = rows[static_cast<size_t>(i)];
            INTRANK[cu][row] = r.bib;
            INTTME[cu][row] = sorted.key[static_cast<size_t>(i)];
            units_[cu][row] = sorted.units[static_cast<size_t>(i)];
            INTSTART[cu][row] = r.rowStart;
            INTPOS[cu][static_cast<size_t>(r.bib)] = static_cast<std::int16_t>(pos + 1);
        }
        INTRANK[cu][0] = refs.bib[cu];
        INTTME[cu][0] = refs.value[cu];
        units_[cu][0] = refs.units[cu];
        INTSTART[cu][0] = refs.start[cu];
        INTGAP[cu] = c == kFinishColumn ? finishGaps(sorted, refs.finishMoves) : columnGaps(c, sorted, refs);
        INTGAP[cu][0] = refs.gap[cu];
        if (c == kFinishColumn && refs.finishRowZeroRow > 0)
            INTPOS[cu][0] = static_cast<std::int16_t>(refs.finishRowZeroRow);
        // The rows stand in order, and outside the finish column hold their
        // gaps to the reference the last racer was ranked against.
        sortedTo_[cu] = total;
        const int gapsThrough = refs.lastWithoutValue[cu] ? refs.lastRanked[cu] - 1 : refs.lastRanked[cu];
        gapsCurrent_[cu] = c == kFinishColumn ? 0 : std::max(0, gapsThrough);
        gapsRef_[cu] = c == kFinishColumn ? 0.0 : refs.lastRef[cu];
    }
    count = total;
}

}  // namespace vexal
