#pragma once
// The finish rank table of one course: the racers of the course's current
// category in order of their finish key, so the rank of a finisher is known
// at once. One racer's change moves just that racer (one pass over the rows);
// the table is rebuilt wholesale only by the run-list builds.
//
// Finish key: the result time in seconds (run 1: the run time; run 2: the
// two-run total); a racer without a result has the no-value key 90000 + his
// run-1 start position, so he sits behind every result, in start order. Among
// equal keys the later start position stands first.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace vexal {

// The first of the rows lo..hi-1 that holds, found by halving (hi when none
// does): rows stand in order, so that once one holds every later one does.
template <class Holds>
int firstRowHolding(int lo, int hi, Holds holds) {
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (holds(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// The no-value key of a start position: "9", the position's last four digits
// with leading zeros, ".00" (90000 + s for 0 <= s <= 9999). Negated for the
// speed columns of the section ranks.
double noValueKey(int startPos);

// True for a real result key (magnitude below 90000).
bool isRealKey(double key);

struct FinishRankTable {
    static constexpr int kBibs = 1000;

    // Row of each bib (1..n); entries of bibs outside the current category are
    // left over from earlier builds and mean nothing.
    std::array<std::int16_t, kBibs> RCRRANK{};
    // Rows 0..n; row 0 is never used.
    std::vector<int> RCRBIB = std::vector<int>(5, 0);        // bib on the row
    std::vector<int> RCRSTART = std::vector<int>(5, 0);      // its run-1 start position (tie-break)
    std::vector<double> RCRTME = std::vector<double>(5, 0);  // its finish key

    // Rows in use: the course's StartCount as the last build left it.
    int count = 0;

    // Rebuilds rows 1..n from run lines 1..n (already sorted): bib from
    // columns 1-4, start position from 36-38, key from 39-47.
    void rebuildFromRunLines(const std::vector<std::string>& runLines, int n);

    // What rebuildFromRunLines reads from one run line.
    struct LineKeys {
        int bib = 0;
        int start = 0;
        double key = 0;
    };
    static LineKeys keysOfRunLine(const std::string& runLine);
    // The same rebuild from the keys of run lines 1..n, already cut.
    void rebuildFromKeys(const std::vector<LineKeys>& keys, int n);

    // Moves the racer to the row his new result gives him. time 0 = no result
    // (the no-value key of startPos). The start position kept on his row
    // stays his tie-break wherever he lands. A bib that holds no row of the
    // table (another category) is left alone.
    void rank(int bib, double time, int startPos);

    // Tells the table its rows were written from outside.
    void rowsRewritten() { sortedTo_ = 0; }

    // Row of the bib when the table holds him there, else 0.
    int rowOf(int bib) const;

private:
    // Rows 1..sortedTo_ are known to stand in the order rule (the key
    // ascending, among equal keys the larger start position first).
    int sortedTo_ = 0;
};

// The running-rank table of the display board's "best of" result: one row per
// bib text with its run-1 start text and result text, sorted whenever a rank
// is asked for.
class RunningRankTable {
public:
    // Adds or replaces the row of keyText. With noRank not 0 only fills and
    // returns "". Otherwise returns the racer's rank among the rows with a
    // time, right-aligned in 3 characters ("  7"), or "" when he has none.
    std::string RunningRank(const std::string& startText, const std::string& keyText, const std::string& timeText,
                            int noRank);
    void clear() {
        rows_.clear();
        rowOfKey_.clear();
    }
    int size() const { return static_cast<int>(rows_.size()); }

private:
    struct Row {
        std::string start, key, time;
    };
    std::vector<Row> rows_;
    // The row of each key text (keys are never held twice).
    std::unordered_map<std::string, std::size_t> rowOfKey_;
};

}  // namespace vexal
