#include "ranking/result_sort.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "ranking/text_columns.h"

namespace vexal {

namespace {

std::string_view columns(const std::string& line, int start, int length) {
    return charColumns(line, start, length);
}

template <class OutOfOrder>
void gapSort(std::vector<std::string>& lines, int count, OutOfOrder outOfOrder) {
    count = std::min<int>(count, static_cast<int>(lines.size()) - 1);
    if (count < 2) return;
    int gap = count;
    do {
        gap = (gap + 1) / 2;
        bool exchanged;
        do {
            exchanged = false;
            for (int i = 1; i <= count - gap; ++i) {
                if (outOfOrder(lines[static_cast<size_t>(i)], lines[static_cast<size_t>(i + gap)])) {
                    std::swap(lines[static_cast<size_t>(i)], lines[static_cast<size_t>(i + gap)]);
                    exchanged = true;
                }
            }
        } while (exchanged);
    } while (gap > 1);
}

}  // namespace

bool SORTRSLT(std::vector<std::string>& lines, int count, int keyStart, int keyLength, int tieStart, int tieLength,
              const std::string& order) {
    if (count == 0) return false;
    const bool ascending = order == "A";
    gapSort(lines, count, [&](const std::string& a, const std::string& b) {
        const auto ka = columns(a, keyStart, keyLength);
        const auto kb = columns(b, keyStart, keyLength);
        const int c = ka.compare(kb);
        if (c != 0) return ascending ? c > 0 : c < 0;
        // Equal keys: the larger tie-break (the later start position) first.
        return columns(a, tieStart, tieLength) < columns(b, tieStart, tieLength);
    });
    return true;
}

bool SORTSTR(std::vector<std::string>& lines, int count, int keyStart, int keyLength, const std::string& order) {
    if (count == 0) return false;
    const bool ascending = order == "A";
    gapSort(lines, count, [&](const std::string& a, const std::string& b) {
        const int c = columns(a, keyStart, keyLength).compare(columns(b, keyStart, keyLength));
        return ascending ? c > 0 : c < 0;
    });
    return true;
}

}  // namespace vexal
