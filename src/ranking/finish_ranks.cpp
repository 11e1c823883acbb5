#include "ranking/finish_ranks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/text_routines.h"
#include "common/time_units.h"
#include "ranking/text_columns.h"

namespace vexal {

double noValueKey(int startPos) {
    // The key text keeps the last four digits of the position.
    const int s = std::abs(startPos) % 10000;
    return 90000.0 + s;
}

bool isRealKey(double key) {
    return std::fabs(key) < 90000.0;
}

FinishRankTable::LineKeys FinishRankTable::keysOfRunLine(const std::string& line) {
    LineKeys k;
    k.bib = static_cast<int>(LeadingNumber(charColumns(line, 1, 4)));
    k.start = static_cast<int>(LeadingNumber(charColumns(line, 36, 3)));
    k.key = LeadingNumber(charColumns(line, 39, 9));
    return k;
}

void FinishRankTable::rebuildFromRunLines(const std::vector<std::string>& runLines, int n) {
    n = std::clamp(n, 0, static_cast<int>(runLines.size()) - 1);
    std::vector<LineKeys> keys(static_cast<size_t>(n + 1));
    for (int d = 1; d <= n; ++d) keys[static_cast<size_t>(d)] = keysOfRunLine(runLines[static_cast<size_t>(d)]);
    rebuildFromKeys(keys, n);
}

void FinishRankTable::rebuildFromKeys(const std::vector<LineKeys>& keys, int n) {
    n = std::clamp(n, 0, static_cast<int>(keys.size()) - 1);
    RCRBIB.assign(static_cast<size_t>(n + 1), 0);
    RCRSTART.assign(static_cast<size_t>(n + 1), 0);
    RCRTME.assign(static_cast<size_t>(n + 1), 0.0);
    for (int d = 1; d <= n; ++d) {
        const LineKeys& k = keys[static_cast<size_t>(d)];
        RCRBIB[static_cast<size_t>(d)] = k.bib;
        if (k.bib >= 0 && k.bib < kBibs) RCRRANK[static_cast<size_t>(k.bib)] = static_cast<std::int16_t>(d);
        RCRSTART[static_cast<size_t>(d)] = k.start;
        RCRTME[static_cast<size_t>(d)] = k.key;
    }
    count = n;
    sortedTo_ = 0;
}

int FinishRankTable::rowOf(int bib) const {
    if (bib < 0 || bib >= kBibs) return 0;
    const int p = RCRRANK[static_cast<size_t>(bib)];
    if (p < 1 || p > count || p >= static_cast<int>(RCRBIB.size())) return 0;
    return RCRBIB[static_cast<size_t>(p)] == bib ? p : 0;
}

void FinishRankTable::rank(int bib, double time, int startPos) {
    const int n = count;
    if (n < 1) return;
    const int p = rowOf(bib);
    if (p == 0) return;  // not a racer of this table's category
    const double key = toUnits(time) == 0 ? noValueKey(startPos) : time;
    const TimeUnits ku = toUnits(key);
    const int s0 = RCRSTART[static_cast<size_t>(p)];

    // His place: the first row he precedes. Rows 1..S stand in their order
    // (checked pair by pair, only where rows changed since): when he precedes
    // row S the first is found among them by halving, otherwise the rows
    // after them are asked in turn.
    auto precedes = [&](int i) {
        const TimeUnits x = toUnits(RCRTME[static_cast<size_t>(i)]);
        return ku < x || (ku == x && startPos >= RCRSTART[static_cast<size_t>(i)]);
    };
    auto inOrder = [&](int i) {  // rows i and i + 1
        const TimeUnits a = toUnits(RCRTME[static_cast<size_t>(i)]), b = toUnits(RCRTME[static_cast<size_t>(i + 1)]);
        return a < b || (a == b && RCRSTART[static_cast<size_t>(i)] >= RCRSTART[static_cast<size_t>(i + 1)]);
    };
    if (sortedTo_ < 1) sortedTo_ = 1;
    while (sortedTo_ < n && inOrder(sortedTo_)) ++sortedTo_;
    const int S = std::min(sortedTo_, n);
    int first = 0;  // the first row he precedes; 0 when none
    const bool inOrderedRows = precedes(S);
    if (inOrderedRows) {
        first = firstRowHolding(1, S, precedes);
    } else {
        for (int i = S + 1; i <= n; ++i) {
            if (precedes(i)) {
                first = i;
                break;
            }
        }
    }
    const int q = first > 0 ? (first <= p ? first : first - 1) : n;

    // Rows between his old and new place move by one, each bib pointed at
    // his new row in the order the rows are taken.
    auto point = [&](int row) {
        const int b = RCRBIB[static_cast<size_t>(row)];
        if (b >= 0 && b < kBibs) RCRRANK[static_cast<size_t>(b)] = static_cast<std::int16_t>(row);
    };
    if (q < p) {
        const auto f = static_cast<std::ptrdiff_t>(q), e = static_cast<std::ptrdiff_t>(p);
        std::copy_backward(RCRBIB.begin() + f, RCRBIB.begin() + e, RCRBIB.begin() + e + 1);
        std::copy_backward(RCRTME.begin() + f, RCRTME.begin() + e, RCRTME.begin() + e + 1);
        std::copy_backward(RCRSTART.begin() + f, RCRSTART.begin() + e, RCRSTART.begin() + e + 1);
        for (int row = p; row >= q + 1; --row) point(row);
    } else if (q > p) {
        const auto f = static_cast<std::ptrdiff_t>(p) + 1, e = static_cast<std::ptrdiff_t>(q) + 1;
        std::copy(RCRBIB.begin() + f, RCRBIB.begin() + e, RCRBIB.begin() + f - 1);
        std::copy(RCRTME.begin() + f, RCRTME.begin() + e, RCRTME.begin() + f - 1);
        std::copy(RCRSTART.begin() + f, RCRSTART.begin() + e, RCRSTART.begin() + f - 1);
        for (int row = p; row <= q - 1; ++row) point(row);
    }
    RCRBIB[static_cast<size_t>(q)] = bib;
    RCRTME[static_cast<size_t>(q)] = key;
    RCRSTART[static_cast<size_t>(q)] = s0;
    if (bib >= 0 && bib < kBibs) RCRRANK[static_cast<size_t>(bib)] = static_cast<std::int16_t>(q);
    // Placed by the start position his row keeps before a row of the
    // ordered ones, or right after them, he leaves them in order, with his
    // own row among them when it was not; otherwise the rows are checked
    // again from the first that changed.
    if (startPos == s0 && (inOrderedRows || first == S + 1 || (first == 0 && S >= n))) {
        if (S < n) sortedTo_ = p <= S ? S : S + 1;
    } else {
        sortedTo_ = std::min(sortedTo_, std::max(std::min(p, q) - 1, 0));
    }
}

std::string RunningRankTable::RunningRank(const std::string& startText, const std::string& keyText,
                                          const std::string& timeText, int noRank) {
    const auto found = rowOfKey_.find(keyText);
    if (found == rowOfKey_.end()) {
        rowOfKey_.emplace(keyText, rows_.size());
        rows_.push_back({startField(startText), keyText, timeText});
    } else {
        rows_[found->second] = {startField(startText), keyText, timeText};
    }
    if (noRank != 0) return {};
    // Result time ascending; among equal times the larger start text first.
    std::stable_sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) {
        if (a.time != b.time) return a.time < b.time;
        return a.start > b.start;
    });
    for (std::size_t i = 0; i < rows_.size(); ++i) rowOfKey_[rows_[i].key] = i;
    int rank = 0;
    const std::string nineBlanks(9, ' ');
    for (const Row& r : rows_) {
        if (!r.time.empty() && r.time != nineBlanks) ++rank;
        if (r.key == keyText) break;
    }
    if (rank == 0) return {};
    return rightText(std::to_string(rank), 3);
}

}  // namespace vexal
