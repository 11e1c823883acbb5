#pragma once
// Running order of the Blue (or only) course's current category at every
// timing point: the time at each station, the speed at each trap and the
// finish. Each rank column is a table of the category's racers sorted by
// their value there, with each racer's start position and his gap to the
// reference racer (row 0). The live link reads a racer's rank (his row),
// value and gap from here. Memory only: rebuilt by every run-list build and
// updated one racer and one column at a time by the pulses and corrections.
//
// Stations: 0 speed trap 0 (push start), 1..5 intermediates 1..5 with their
// traps, 6 speed trap 6 (after the finish). Column 2n+1 holds the time at
// station n, 2n+2 the speed there, 15 the finish. Time columns (3, 5, ..., 15)
// rank ascending, every other column descending.
//
// Order rule: the better value first; among equal values the later (larger)
// start position first. A racer without a value has the no-value key 90000 +
// his start position (negated in speed columns), behind every real value.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/time_units.h"

namespace vexal {

struct SortedColumn;
struct BuildReferences;

inline constexpr int kRankColumns = 16;  // 0..15
inline constexpr int kFinishColumn = 15;

// True for the ascending (time) columns 3, 5, 7, 9, 11, 13 and 15.
bool isTimeColumn(int column);
// The channel whose code decides whether a column is in use: "SPD0" for
// columns 1 and 2, "INT1" for 3, "SPD1" for 4, ..., "SPD6" for 13 and 14,
// "FINISH" for 15; "" for any other column.
std::string channelForColumn(int column);
// The first column of a station (0, 3, 5, 7, 9, 11, 13), -1 for another station.
int firstColumnOfStation(int station);

class SectionRankTables {
public:
    static constexpr int kBibs = 1000;

    SectionRankTables();

    // Tables by [column][row]; rows 0..n, row 0 the reference. A row's
    // value is read here and written through setRow (or the ranking), which
    // keeps it in whole units too.
    std::array<std::vector<int>, kRankColumns> INTRANK;    // bib on the row (0 = none)
    std::array<std::vector<double>, kRankColumns> INTTME;  // value (s, km/h or a no-value key)
    std::array<std::vector<int>, kRankColumns> INTSTART;   // start position in the current run
    std::array<std::vector<double>, kRankColumns> INTGAP;  // gap to the reference value
    // Row held by each bib in each column; 0 = none. Entry 0 can hold the
    // reference racer's row. Entries of bibs outside the category are stale.
    std::array<std::array<std::int16_t, kBibs>, kRankColumns> INTPOS{};

    // Which columns have a configured channel (set from the channel codes).
    std::array<bool, kRankColumns> columnInUse{};
    bool ChannelInUse(int column) const;

    // Racers in the running order (the Blue StartCount); rows above those
    // built so far are never touched.
    int count = 0;

    // Last row that exists in the tables.
    int lastRow() const { return static_cast<int>(INTRANK[0].size()) - 1; }

    // Starts the tables afresh with rows 0..1 (n = 1) or grows them to rows
    // 0..n keeping the existing rows; new rows and row 0 of a fresh start get
    // the presets (value -90000 in speed columns, 90000 elsewhere).
    void prepareRow(int n);

    // Fills row `row` of a column with a racer (bib, the start position the
    // row keeps, his value) and points the bib at it, as a build adds him
    // before ranking him.
    void setRow(int column, int row, int bib, int startPos, double value);

    // Puts a racer's new value into one column (value 0 = no value). s is his
    // start position in the current run (for his key and the order rule); the
    // start position kept on his row travels with him. A racer who holds no
    // row of the column is not ranked there.
    void rankValue(int column, int bib, double value, int startPos);

    // The first row in 1..count whose start position in the column equals
    // startPos; 0 when none.
    int FindBibRow(int column, int startPos) const;

    // The rank (row) of a bib in a column, 0 when he holds none.
    int rowOf(int column, int bib) const;

    // One racer of a category build, as SectionRanks adds him.
    struct BuildRow {
        int bib = 0;
        int rowStart = 0;               // the start position kept on his rows
        int rankStart = 0;              // his start position in the current run (key and order)
        bool ranked = true;             // false: a status leaves him on the row he is added to
        const double* value = nullptr;  // his value by column (kRankColumns of them)
    };
    // Rows 1..N of every column built for the racers given in build order,
    // the reference rows and gaps included, exactly as adding them one by one
    // (prepareRow, the row filled, rankValue) leaves them, but by sorting
    // each column once. False, with nothing changed, for a build that this
    // cannot follow (a row keeping another start position than the one he
    // ranks by, a bib twice or out of the tables, a racer without a value
    // ranked ahead of a row already there, a racer left where he is added
    // ahead of a row he would follow): the caller then adds the racers one
    // by one.
    bool buildSorted(const std::vector<BuildRow>& rows);

private:
    // buildSorted worked out afresh; rowZeroHeld tells whether it put the
    // finish reference on row 1.
    // hint: the racers of each column by final position in a build of the
    // same racers, where the sort of that column starts (none: nullptr).
    // order: set to the racers of each built column by final position (the
    // other columns empty) when the sort succeeds.
    bool sortRows(const std::vector<BuildRow>& rows, bool& rowZeroHeld,
                  const std::array<std::vector<int>, kRankColumns>* hint,
                  std::array<std::vector<int>, kRankColumns>& order);
    // The tables of a sorted build: every column's rows as the racers added
    // one by one leave them (the sorted columns filled, their references and
    // gaps), the others preset.
    void writeSortedBuild(const std::vector<BuildRow>& rows, const std::vector<int>& built,
                          const std::array<SortedColumn, kRankColumns>& columns, const BuildReferences& refs);

    // The order each column of a sorted build ended in, with the racers of
    // the build: the sort of the next build of the same racers starts from
    // it (a category made current again, as the ranking of a racer of
    // another category does).
    struct SortMemo {
        std::vector<int> bibs;
        std::array<std::vector<int>, kRankColumns> order;  // racers by final position, by column
    };
    std::array<SortMemo, 2> memos_;
    int nextMemo_ = 0;

    // A row's value, kept in INTTME and in whole units.
    void setValue(std::size_t column, std::size_t row, double value) {
        INTTME[column][row] = value;
        units_[column][row] = toUnits(value);
    }
    void copyValue(std::size_t column, std::size_t from, std::size_t to) {
        INTTME[column][to] = INTTME[column][from];
        units_[column][to] = units_[column][from];
    }
    void computeGap(int column, int row);
    // computeGap for rows from..to (those that exist) against one reference.
    void computeGaps(int column, int from, int to);
    bool rowExists(int column, int row) const;
    // Lowers the rows of a column whose gaps are known to be current.
    void gapsChangedFrom(int column, int row);

    // Rows 1..gapsCurrent_[c] of column c hold the gap of their value to the
    // reference value gapsRef_[c]: a walk down the column need not compute
    // them again while the reference stays that value. Every change of a
    // row's value lowers the count to the row above it.
    std::array<int, kRankColumns> gapsCurrent_{};
    std::array<double, kRankColumns> gapsRef_{};
    // Rows 1..sortedTo_[c] of column c are known to stand in the order rule
    // (each row before the next by value, among equal values by the larger
    // start position kept on the row).
    std::array<int, kRankColumns> sortedTo_{};
    // INTTME in whole units, row by row: what orders rows and gives gaps.
    std::array<std::vector<TimeUnits>, kRankColumns> units_;
};

}  // namespace vexal
