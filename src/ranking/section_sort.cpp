#include "ranking/section_sort.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "ranking/finish_ranks.h"

namespace vexal {

namespace {

// Counts of positions taken so far, by final position.
class PositionCounts {
public:
    explicit PositionCounts(int n) : tree_(static_cast<size_t>(n) + 1, 0) {}
    // Positions below pos (0-based) taken so far.
    int before(int pos) const {
        int sum = 0;
        for (int i = pos; i > 0; i -= i & -i) sum += tree_[static_cast<size_t>(i)];
        return sum;
    }
    void take(int pos) {
        for (int i = pos + 1; i < static_cast<int>(tree_.size()); i += i & -i) ++tree_[static_cast<size_t>(i)];
    }

private:
    std::vector<int> tree_;
};

// Whether a column's reference still holds the preset it starts with.
bool presetReference(bool ascending, double value) {
    return ascending ? (value == 90000.0) : (value == -90000.0 || value == 90001.0);
}

}  // namespace

double presetValue(int column) {
    return (column % 2 == 0 && column >= 2 && column <= 14) ? -90000.0 : 90000.0;
}

double gapUnits(bool timeColumn, TimeUnits value, TimeUnits ref) {
    return fromUnits(timeColumn ? value - ref : ref - value);
}

bool sortableBuild(const std::vector<BuildRow>& rows) {
    std::vector<char> seen(static_cast<size_t>(SectionRankTables::kBibs), 0);
    for (const BuildRow& r : rows) {
        if (r.rowStart != r.rankStart || r.bib < 1 || r.bib >= SectionRankTables::kBibs ||
            seen[static_cast<size_t>(r.bib)])
            return false;
        seen[static_cast<size_t>(r.bib)] = 1;
    }
    return true;
}

SortedColumn sortColumn(int column, const std::vector<BuildRow>& rows, const std::vector<int>* hint) {
    const int total = static_cast<int>(rows.size());
    const bool ascending = isTimeColumn(column);
    SortedColumn sorted;
    sorted.key.resize(static_cast<size_t>(total));
    sorted.units.resize(static_cast<size_t>(total));
    // The sort reads its keys in place: the value in units (negated in the
    // descending columns), the start position and the racer's index.
    struct SortKey {
        TimeUnits units;
        int start, racer;
    };
    std::vector<SortKey> sortKeys(static_cast<size_t>(total));
    for (int i = 0; i < total; ++i) {
        const BuildRow& r = rows[static_cast<size_t>(i)];
        const double v = r.value[static_cast<size_t>(column)];
        // A racer left where he is added keeps the value he is added with.
        const double key = v == 0.0 && r.ranked ? (ascending ? noValueKey(r.rankStart) : -noValueKey(r.rankStart)) : v;
        sorted.key[static_cast<size_t>(i)] = key;
        const TimeUnits units = toUnits(key);
        sorted.units[static_cast<size_t>(i)] = units;
        sortKeys[static_cast<size_t>(i)] = {ascending ? units : -units, r.rankStart, i};
    }
    // A strict order of all racers (the racer's index decides last), so any
    // way of sorting gives the one same order.
    auto before = [](const SortKey& a, const SortKey& b) {
        if (a.units != b.units) return a.units < b.units;
        if (a.start != b.start) return a.start > b.start;
        return a.racer > b.racer;
    };
    // The order of the last build of the same racers, when known, is mostly
    // right: put right by insertion, unless that takes too many steps.
    bool sortedByHint = false;
    if (hint && hint->size() == static_cast<size_t>(total)) {
        std::vector<SortKey> hinted(static_cast<size_t>(total));
        for (int pos = 0; pos < total; ++pos)
            hinted[static_cast<size_t>(pos)] = sortKeys[static_cast<size_t>((*hint)[static_cast<size_t>(pos)])];
        long steps = 0;
        const long limit = 8L * total + 64;
        sortedByHint = true;
        for (size_t i = 1; sortedByHint && i < hinted.size(); ++i) {
            const SortKey x = hinted[i];
            size_t j = i;
            while (j > 0 && before(x, hinted[j - 1])) {
                hinted[j] = hinted[j - 1];
                --j;
                if (++steps > limit) break;
            }
            hinted[j] = x;
            if (steps > limit) sortedByHint = false;
        }
        if (sortedByHint) sortKeys.swap(hinted);
    }
    if (!sortedByHint) std::sort(sortKeys.begin(), sortKeys.end(), before);
    sorted.order.resize(static_cast<size_t>(total));
    sorted.place.resize(static_cast<size_t>(total));
    for (int pos = 0; pos < total; ++pos) {
        const int i = sortKeys[static_cast<size_t>(pos)].racer;
        sorted.order[static_cast<size_t>(pos)] = i;
        sorted.place[static_cast<size_t>(i)] = pos;
    }
    return sorted;
}

std::optional<BuildReferences> followReferences(const std::vector<BuildRow>& rows, const std::vector<int>& builtColumns,
                                                const std::array<SortedColumn, kRankColumns>& columns) {
    const int total = static_cast<int>(rows.size());
    BuildReferences refs;
    for (int c = 0; c < kRankColumns; ++c) {
        refs.value[static_cast<size_t>(c)] = presetValue(c);
        refs.units[static_cast<size_t>(c)] = toUnits(presetValue(c));
    }
    // The finish column's value in units at each final position, ascending.
    std::vector<TimeUnits> finishUnitsAt;
    if (std::find(builtColumns.begin(), builtColumns.end(), kFinishColumn) != builtColumns.end()) {
        const SortedColumn& finish = columns[static_cast<size_t>(kFinishColumn)];
        for (int i : finish.order) finishUnitsAt.push_back(finish.units[static_cast<size_t>(i)]);
    }
    std::array<double, kRankColumns> ownGap{};
    std::vector<PositionCounts> taken;
    taken.reserve(builtColumns.size());
    for (size_t b = 0; b < builtColumns.size(); ++b) taken.emplace_back(total);

    for (int t = 0; t < total; ++t) {
        const BuildRow& r = rows[static_cast<size_t>(t)];
        const int n = t + 1;
        for (size_t b = 0; b < builtColumns.size(); ++b) {
            const int c = builtColumns[b];
            const auto cu = static_cast<size_t>(c);
            const bool ascending = isTimeColumn(c);
            const double k = columns[cu].key[static_cast<size_t>(t)];
            const TimeUnits ku = columns[cu].units[static_cast<size_t>(t)];
            const int place = columns[cu].place[static_cast<size_t>(t)];
            if (!r.ranked) {
                // Left on the row he is added as: the rows above keep their
                // gaps, and the column stays in order only when that row is
                // his place anyway.
                if (taken[b].before(place) + 1 != n) return std::nullopt;
                taken[b].take(place);
                continue;
            }
            double L = refs.value[cu];
            TimeUnits Lu = refs.units[cu];
            if (ascending ? ku < Lu : ku > Lu) {
                if (presetReference(ascending, L)) {
                    refs.value[cu] = k;
                    refs.units[cu] = ku;
                }
                L = k;
                Lu = ku;
            }
            const bool real = isRealKey(k);
            const int q = 1 + taken[b].before(place);
            taken[b].take(place);
            // A racer without a value who goes ahead of a row moves rows
            // without their gaps: that build is followed one by one.
            if (!real && q != n) return std::nullopt;
            if (c != kFinishColumn) {
                refs.lastRef[cu] = refs.value[cu];
                refs.lastRefUnits[cu] = refs.units[cu];
                refs.lastWithoutValue[cu] = !real;
                refs.lastRanked[cu] = n;
                ownGap[cu] = real ? gapUnits(ascending, ku, refs.units[cu]) : 0.0;
                continue;
            }
            const TimeUnits refU = refs.units[cu];
            if (real) {
                // The rows he passes that hold the reference value: the racers
                // added so far placed after him with that value. Passing the
                // lowest of them makes him the reference, and every row from
                // there up to his own is worked out against it.
                int passedTied = 0, tiedTo = 0;
                if (ku == Lu) {
                    const auto end = std::upper_bound(finishUnitsAt.begin(), finishUnitsAt.end(), Lu);
                    passedTied =
                        taken[b].before(static_cast<int>(end - finishUnitsAt.begin())) - taken[b].before(place + 1);
                }
                if (passedTied > 0) {
                    tiedTo = q + passedTied;
                    refs.bib[cu] = r.bib;
                    refs.value[cu] = L;
                    refs.units[cu] = Lu;
                }
                ownGap[cu] = gapUnits(ascending, ku, passedTied > 0 ? Lu : refU);
                refs.finishMoves.push_back({q, n, tiedTo, Lu, refU});
            } else {
                ownGap[cu] = 0.0;
            }
            if (ku == Lu) {
                refs.bib[cu] = r.bib;
                refs.value[cu] = k;
                refs.units[cu] = ku;
                refs.start[cu] = r.rowStart;
                refs.finishRowZeroRow = q;
            }
            // A new finish leader becomes the reference of every column.
            if (real && q == 1) {
                for (const int d : builtColumns) {
                    const auto du = static_cast<size_t>(d);
                    refs.bib[du] = r.bib;
                    const double v = columns[du].key[static_cast<size_t>(t)];
                    if (std::fabs(v) < 90001.0) {
                        refs.value[du] = v;
                        refs.units[du] = columns[du].units[static_cast<size_t>(t)];
                    }
                    refs.start[du] = r.rowStart;
                    refs.gap[du] = ownGap[du];
                }
            }
        }
    }
    return refs;
}

std::vector<double> columnGaps(int column, const SortedColumn& sorted, const BuildReferences& refs) {
    const auto cu = static_cast<size_t>(column);
    const int total = static_cast<int>(sorted.order.size());
    const int current = refs.lastWithoutValue[cu] ? refs.lastRanked[cu] - 1 : refs.lastRanked[cu];
    const bool ascending = isTimeColumn(column);
    std::vector<double> gaps(static_cast<size_t>(total) + 1, 0.0);
    for (int row = 1; row <= std::min(current, total); ++row) {
        const int racer = sorted.order[static_cast<size_t>(row - 1)];
        gaps[static_cast<size_t>(row)] =
            gapUnits(ascending, sorted.units[static_cast<size_t>(racer)], refs.lastRefUnits[cu]);
    }
    return gaps;
}

std::vector<double> finishGaps(const SortedColumn& sorted, const std::vector<FinishMove>& moves) {
    const int total = static_cast<int>(sorted.order.size());
    std::vector<double> gaps(static_cast<size_t>(total) + 1, 0.0);
    // Rows already given their gap by a later move are skipped: next leads
    // from a row to the first row at or below it still without one.
    std::vector<int> next(static_cast<size_t>(total) + 2);
    for (int row = 0; row <= total + 1; ++row) next[static_cast<size_t>(row)] = row;
    auto find = [&](int row) {
        while (next[static_cast<size_t>(row)] != row) {
            next[static_cast<size_t>(row)] = next[static_cast<size_t>(next[static_cast<size_t>(row)])];
            row = next[static_cast<size_t>(row)];
        }
        return row;
    };
    for (auto m = moves.rbegin(); m != moves.rend(); ++m) {
        for (int row = find(m->q); row <= m->n; row = find(row)) {
            const TimeUnits ref = row <= m->tiedTo ? m->leaderUnits : m->refUnits;
            const int racer = sorted.order[static_cast<size_t>(row - 1)];
            gaps[static_cast<size_t>(row)] = gapUnits(true, sorted.units[static_cast<size_t>(racer)], ref);
            next[static_cast<size_t>(row)] = row + 1;
        }
    }
    return gaps;
}

}  // namespace vexal
