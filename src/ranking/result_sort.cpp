/*
 * Sorts lines[1..count] by cutting the compared columns once per line, sorting a list of line
 * numbers over those cuts, and only then moving the strings into the resulting order. Both public
 * routines hand gapSort a test that says when a pair must be exchanged; direction and tie-break
 * live in that test alone. Index 0 is unused throughout.
 */
#include "ranking/result_sort.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "ranking/text_columns.h"

namespace vexal {

namespace {

// The columns of lines[1..count] compared by a sort, cut once per line.
struct CutLine {
    std::string_view key, tie;
};

// The diminishing-gap exchange sort over the cut columns: the same
// comparisons and exchanges as on the lines themselves, then the lines put
// in the order the exchanges left.
template <class OutOfOrder>
void gapSort(std::vector<std::string>& lines, int count, int keyStart, int keyLength, int tieStart, int tieLength,
             OutOfOrder outOfOrder) {
    count = std::min<int>(count, static_cast<int>(lines.size()) - 1);
    if (count < 2) return;
    std::vector<CutLine> cut(static_cast<size_t>(count) + 1);
    std::vector<int> at(static_cast<size_t>(count) + 1);
    for (int i = 1; i <= count; ++i) {
        const std::string& line = lines[static_cast<size_t>(i)];
        cut[static_cast<size_t>(i)].key = charColumns(line, keyStart, keyLength);
        if (tieLength > 0) cut[static_cast<size_t>(i)].tie = charColumns(line, tieStart, tieLength);
        at[static_cast<size_t>(i)] = i;
    }
    int gap = count;
    do {
        // Rounding up still brings the gap down to 1: 5 lines run with gaps 3, 2 and 1.
        gap = (gap + 1) / 2;
        bool exchanged;
        do {
            exchanged = false;
            for (int i = 1; i <= count - gap; ++i) {
                int& a = at[static_cast<size_t>(i)];
                int& b = at[static_cast<size_t>(i + gap)];
                // The test must be false for equal lines, or the passes at this gap would exchange
                // them back and forth without end.
                if (outOfOrder(cut[static_cast<size_t>(a)], cut[static_cast<size_t>(b)])) {
                    std::swap(a, b);
                    exchanged = true;
                }
            }
        } while (exchanged);
    } while (gap > 1);
    // The views in cut look into the strings of lines and are not read again, so the strings may
    // move only from here on.
    std::vector<std::string> sorted(static_cast<size_t>(count) + 1);
    for (int i = 1; i <= count; ++i) sorted[static_cast<size_t>(i)] = std::move(lines[static_cast<size_t>(at[static_cast<size_t>(i)])]);
    for (int i = 1; i <= count; ++i) lines[static_cast<size_t>(i)] = std::move(sorted[static_cast<size_t>(i)]);
}

}  // namespace

bool SORTRSLT(std::vector<std::string>& lines, int count, int keyStart, int keyLength, int tieStart, int tieLength,
              const std::string& order) {
    if (count == 0) return false;
    const bool ascending = order == "A";
    gapSort(lines, count, keyStart, keyLength, tieStart, tieLength, [&](const CutLine& a, const CutLine& b) {
        const int c = a.key.compare(b.key);
        if (c != 0) return ascending ? c > 0 : c < 0;
        // Equal keys: the larger tie-break (the later start position) first.
        return a.tie < b.tie;
    });
    return true;
}

bool SORTSTR(std::vector<std::string>& lines, int count, int keyStart, int keyLength, const std::string& order) {
    if (count == 0) return false;
    const bool ascending = order == "A";
    gapSort(lines, count, keyStart, keyLength, 0, 0, [&](const CutLine& a, const CutLine& b) {
        const int c = a.key.compare(b.key);
        return ascending ? c > 0 : c < 0;
    });
    return true;
}

}  // namespace vexal
