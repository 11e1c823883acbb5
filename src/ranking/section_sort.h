#pragma once
// A category's section rank tables built by sorting each column once
// (SectionRankTables::buildSorted), worked out step by step, each step a
// value: whether the build can be sorted at all, each column's order, the
// references and gap moves that adding the racers one by one would leave,
// and the gaps of each column's rows. The tables they make are exactly
// those rankValue leaves when the racers are added one at a time.

#include <array>
#include <optional>
#include <vector>

#include "common/time_units.h"
#include "ranking/section_ranks.h"

namespace vexal {

// A column's preset value: -90000 in the speed columns 2..14 (every even
// one), 90000 in the others.
double presetValue(int column);
// A row's gap to the reference, both in units: behind it in a time column,
// below it in a speed column. Every gap the tables hold is the double of its
// whole units, so a gap that keeps its units keeps its bits too.
double gapUnits(bool timeColumn, TimeUnits value, TimeUnits ref);

using BuildRow = SectionRankTables::BuildRow;

// Whether a sort can follow the build at all: every bib once and within the
// tables, every row keeping the start position its racer ranks by.
bool sortableBuild(const std::vector<BuildRow>& rows);

// One column of the build sorted: each racer's key (his value, or for a
// racer ranked without one his no-value key), its units, and the order the
// column ends in: the better key first, among equal keys the later start
// position, among equal start positions the racer added later (he ranks
// ahead of a row he equals).
struct SortedColumn {
    std::vector<double> key;       // by racer (index in the build)
    std::vector<TimeUnits> units;  // each key in units
    std::vector<int> place;        // final position (0-based) of each racer
    std::vector<int> order;        // racers by final position
};
// hint: the racers of the column by final position in an earlier build of
// the same racers, where the sort starts (any start sorts to one order).
SortedColumn sortColumn(int column, const std::vector<BuildRow>& rows, const std::vector<int>* hint);

// A finish time taking row q of n: rows q..n get their gaps worked out
// again, rows q..tiedTo against the reference value it made (tiedTo 0:
// none), the rows below against the reference before it.
struct FinishMove {
    int q = 0, n = 0, tiedTo = 0;
    TimeUnits leaderUnits = 0, refUnits = 0;
};
// What adding the racers one by one leaves of each column's reference
// row, and of the gaps' references: only what decides the final tables.
struct BuildReferences {
    std::array<int, kRankColumns> bib{}, start{};  // row 0
    std::array<double, kRankColumns> value{}, gap{};
    std::array<TimeUnits, kRankColumns> units{};
    // Outside the finish column: the reference the last racer ranked was
    // ranked against, whether he had no value, and the rows there were then.
    std::array<double, kRankColumns> lastRef{};
    std::array<TimeUnits, kRankColumns> lastRefUnits{};
    std::array<bool, kRankColumns> lastWithoutValue{};
    std::array<int, kRankColumns> lastRanked{};
    std::vector<FinishMove> finishMoves;  // in the order they were made
    int finishRowZeroRow = 0;             // the row the finish reference was last copied from (0: none)
};
// Nothing when the racers cannot be followed so: a racer left on the row he
// is added to ahead of a row he would follow, or a racer without a value
// ranked ahead of a row already there (rows move without their gaps).
std::optional<BuildReferences> followReferences(const std::vector<BuildRow>& rows, const std::vector<int>& builtColumns,
                                                const std::array<SortedColumn, kRankColumns>& columns);

// The gaps of rows 0..n of a column other than the finish, n the racers
// built: every racer ranked works out the gap of every row above his own
// last row, and of that row too when he has a value; rows added after the
// last of them keep none.
std::vector<double> columnGaps(int column, const SortedColumn& sorted, const BuildReferences& refs);
// The gaps of rows 0..n of the finish column: a finish time works out the
// gaps of the rows from the one it takes down to the last; a row keeps the
// gap of the last such move that reached it (0 when none did).
std::vector<double> finishGaps(const SortedColumn& sorted, const std::vector<FinishMove>& moves);

}  // namespace vexal
