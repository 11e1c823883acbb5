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

void FinishRankTable::rebuildFromRunLines(const std::vector<std::string>& runLines, int n) {
    n = std::clamp(n, 0, static_cast<int>(runLines.size()) - 1);
    RCRBIB.assign(static_cast<size_t>(n + 1), 0);
    RCRSTART.assign(static_cast<size_t>(n + 1), 0);
    RCRTME.assign(static_cast<size_t>(n + 1), 0.0);
    for (int d = 1; d <= n; ++d) {
        const std::string& line = runLines[static_cast<size_t>(d)];
        const int bib = static_cast<int>(LeadingNumber(charColumns(line, 1, 4)));
        RCRBIB[static_cast<size_t>(d)] = bib;
        if (bib >= 0 && bib < kBibs) RCRRANK[static_cast<size_t>(bib)] = static_cast<std::int16_t>(d);
        RCRSTART[static_cast<size_t>(d)] = static_cast<int>(LeadingNumber(charColumns(line, 36, 3)));
        RCRTME[static_cast<size_t>(d)] = LeadingNumber(charColumns(line, 39, 9));
    }
    count = n;
}

int FinishRankTable::rowOf(int bib) const {
    if (bib < 0 || bib >= kBibs) return 0;
    const int p = RCRRANK[static_cast<size_t>(bib)];
    if (p < 1 || p > count || p >= static_cast<int>(RCRBIB.size())) return 0;
    return RCRBIB[static_cast<size_t>(p)] == bib ? p : 0;
}

double FinishRankTable::keyOf(int bib) const {
    const int p = rowOf(bib);
    return p > 0 ? RCRTME[static_cast<size_t>(p)] : 0.0;
}

void FinishRankTable::rank(int bib, double time, int startPos) {
    const int n = count;
    if (n < 1) return;
    const int p = rowOf(bib);
    if (p == 0) return;  // not a racer of this table's category
    const double key = (time == 0.0) ? noValueKey(startPos) : time;
    const int s0 = RCRSTART[static_cast<size_t>(p)];

    int q = n;
    for (int i = 1; i <= n; ++i) {
        const int c = compareTimes(key, RCRTME[static_cast<size_t>(i)]);
        if (c < 0 || (c == 0 && startPos >= RCRSTART[static_cast<size_t>(i)])) {
            q = (i <= p) ? i : i - 1;
            break;
        }
    }
    auto place = [&](int row, int b, double t, int st) {
        RCRBIB[static_cast<size_t>(row)] = b;
        RCRTME[static_cast<size_t>(row)] = t;
        RCRSTART[static_cast<size_t>(row)] = st;
        if (b >= 0 && b < kBibs) RCRRANK[static_cast<size_t>(b)] = static_cast<std::int16_t>(row);
    };
    if (q < p) {
        for (int j = p - 1; j >= q; --j) {
            place(j + 1, RCRBIB[static_cast<size_t>(j)], RCRTME[static_cast<size_t>(j)],
                  RCRSTART[static_cast<size_t>(j)]);
        }
    } else if (q > p) {
        for (int j = p + 1; j <= q; ++j) {
            place(j - 1, RCRBIB[static_cast<size_t>(j)], RCRTME[static_cast<size_t>(j)],
                  RCRSTART[static_cast<size_t>(j)]);
        }
    }
    place(q, bib, key, s0);
}

std::string RunningRankTable::RunningRank(const std::string& startText, const std::string& keyText,
                                          const std::string& timeText, int noRank) {
    auto it = std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.key == keyText; });
    if (it == rows_.end()) {
        rows_.push_back({startField(startText), keyText, timeText});
    } else {
        *it = {startField(startText), keyText, timeText};
    }
    if (noRank != 0) return {};
    // Result time ascending; among equal times the larger start text first.
    std::stable_sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) {
        if (a.time != b.time) return a.time < b.time;
        return a.start > b.start;
    });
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
