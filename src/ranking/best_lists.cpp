/*
 * Keeps a course's two 15-entry lists, best times and top results, in order of time and then start
 * position. Both insertions and the place query share one search, so a place asked for beforehand
 * is the one taken while the list stays unchanged. Insertion shifts entries down and drops the
 * fifteenth; removal shifts them up and empties the end.
 */
#include "ranking/best_lists.h"

#include "common/time_routines.h"
#include "common/time_units.h"
#include "ranking/text_columns.h"

namespace vexal {

namespace {

// The entry a time takes: the first entry it beats, or equals with an entry
// whose start position is not larger. 0 when none of the 15 takes it.
int placeFor(const std::array<double, 16>& times, const std::array<std::int16_t, 16>& starts, double t, int s) {
    // With 60.00 (start 5) and 61.00 (start 3) filed, a 61.00 from start 7 takes entry 2, while
    // the same time from start 2 goes on to entry 3.
    for (int i = 1; i <= kBestListSize; ++i) {
        const int c = compareTimes(t, times[static_cast<size_t>(i)]);
        if (c < 0 || (c == 0 && starts[static_cast<size_t>(i)] <= s)) return i;
    }
    return 0;
}

}  // namespace

bool filesInBestLists(double resultTime) {
    return toUnits(resultTime) != 0;
}

int insertBest(BestTimes& l, double time, int startPos) {
    // The caller asks filesInBestLists first: a 0 filed here would stand ahead of every positive
    // time.
    const int k = placeFor(l.BestTime, l.BestBib, time, startPos);
    if (k == 0) return 0;
    for (int i = kBestListSize - 1; i >= k; --i) {
        l.BestTime[static_cast<size_t>(i + 1)] = l.BestTime[static_cast<size_t>(i)];
        l.BestBib[static_cast<size_t>(i + 1)] = l.BestBib[static_cast<size_t>(i)];
    }
    l.BestTime[static_cast<size_t>(k)] = time;
    l.BestBib[static_cast<size_t>(k)] = static_cast<std::int16_t>(startPos);
    return k;
}

int insertTop(BestTimes& l, double time, int startPos, const std::string& text) {
    const int k = placeFor(l.TopTime, l.TopBib, time, startPos);
    if (k == 0) return 0;
    // Goes from the bottom up so that each entry is copied before it is overwritten.
    for (int i = kBestListSize - 1; i >= k; --i) {
        l.TopTime[static_cast<size_t>(i + 1)] = l.TopTime[static_cast<size_t>(i)];
        l.TopBib[static_cast<size_t>(i + 1)] = l.TopBib[static_cast<size_t>(i)];
        l.BestText[static_cast<size_t>(i + 1)] = l.BestText[static_cast<size_t>(i)];
    }
    l.TopTime[static_cast<size_t>(k)] = time;
    l.TopBib[static_cast<size_t>(k)] = static_cast<std::int16_t>(startPos);
    l.BestText[static_cast<size_t>(k)] = fitText(text, BestTextWidth);
    return k;
}

int topListPlace(const BestTimes& l, double time, int startPos) {
    return placeFor(l.TopTime, l.TopBib, time, startPos);
}

int removeBest(BestTimes& l, int startPos) {
    int removed = 0;
    for (int i = 1; i <= kBestListSize;) {
        // Empty entries hold position 0: without the time test, start position 0 would match them
        // and, as i stays put after a removal, never end.
        if (l.BestBib[static_cast<size_t>(i)] != startPos || l.BestTime[static_cast<size_t>(i)] == kEmptyBestTime) {
            ++i;
            continue;
        }
        for (int j = i; j < kBestListSize; ++j) {
            l.BestTime[static_cast<size_t>(j)] = l.BestTime[static_cast<size_t>(j + 1)];
            l.BestBib[static_cast<size_t>(j)] = l.BestBib[static_cast<size_t>(j + 1)];
        }
        l.BestTime[kBestListSize] = kEmptyBestTime;
        l.BestBib[kBestListSize] = 0;
        ++removed;
    }
    return removed;
}

int removeTop(BestTimes& l, int startPos) {
    int removed = 0;
    for (int i = 1; i <= kBestListSize;) {
        if (l.TopBib[static_cast<size_t>(i)] != startPos || l.TopTime[static_cast<size_t>(i)] == kEmptyBestTime) {
            ++i;
            continue;
        }
        // The next entry moves into i, which is therefore tested again before i advances.
        for (int j = i; j < kBestListSize; ++j) {
            l.TopTime[static_cast<size_t>(j)] = l.TopTime[static_cast<size_t>(j + 1)];
            l.TopBib[static_cast<size_t>(j)] = l.TopBib[static_cast<size_t>(j + 1)];
            l.BestText[static_cast<size_t>(j)] = l.BestText[static_cast<size_t>(j + 1)];
        }
        l.TopTime[kBestListSize] = kEmptyBestTime;
        l.TopBib[kBestListSize] = 0;
        l.BestText[kBestListSize].clear();
        ++removed;
    }
    return removed;
}

std::string topRankedText(const std::string& bibText, const std::string& name, double resultTime) {
    // Fixing the entry at 35 characters first makes the clock text start in column 37 whatever the
    // name's length, with 12 characters left for it.
    const std::string entry = fitText(bibText + " " + name, 35);
    return fitText(entry + " " + SecsToTime(resultTime, 2, 0), BestTextWidth);
}

}  // namespace vexal
