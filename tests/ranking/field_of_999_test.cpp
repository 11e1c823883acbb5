// A full category of 999 racers loaded for timing from real files, then
// finished one by one: every list must agree with an independent sort.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "common/time_units.h"
#include "ranking/best_lists.h"
#include "ranking/race_folder.h"

namespace vexal {
namespace {

using test::RaceFolder;
using test::RacerSpec;

struct Expected {
    int bib;
    int start;
    TimeUnits key;
};

// Better key first; among equal keys the later starter first.
std::vector<int> sortedBibs(std::vector<Expected> v) {
    std::sort(v.begin(), v.end(),
              [](const Expected& a, const Expected& b) { return a.key != b.key ? a.key < b.key : a.start > b.start; });
    std::vector<int> out;
    for (const Expected& e : v) out.push_back(e.bib);
    return out;
}

std::string minutesText(int hundredths) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d.%02d", hundredths / 6000, (hundredths / 100) % 60, hundredths % 100);
    return buf;
}

std::string secondsText5(int hundredths) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%05d.%02d", hundredths / 100, hundredths % 100);
    return buf;
}

TEST(FieldOf999, LoadedForTimingAndRankedFinishByFinish) {
    constexpr int n = 999;
    RaceFolder race({"1-998,999"});
    race.useChannel(kChanFinish, "C1 ");
    std::mt19937 rng(2026);
    // Start positions are a shuffle of 1..999, so start order is not bib order.
    std::vector<int> starts(n);
    for (int i = 0; i < n; ++i) starts[static_cast<size_t>(i)] = i + 1;
    std::shuffle(starts.begin(), starts.end(), rng);

    std::vector<Expected> loaded;
    int started = 0, finished = 0, statuses = 0, entries = 0;
    for (int bib = 1; bib <= n; ++bib) {
        RacerSpec r{bib, starts[static_cast<size_t>(bib - 1)]};
        const int kind = bib % 10;
        const int hundredths = 5800 + static_cast<int>(rng() % 400);  // many ties
        if (kind <= 3) {  // finished in run 1: the total as the finish routine writes it
            r.total = kind % 2 ? minutesText(hundredths) : secondsText5(hundredths);
            r.finFlg = 1;
            loaded.push_back({bib, r.start1, static_cast<TimeUnits>(hundredths) * 1000});
            ++started, ++finished, ++entries;
        } else if (kind == 4) {
            r.stat1 = "DNF";
            loaded.push_back({bib, r.start1, toUnits(noValueKey(r.start1))});
            ++started, ++statuses, ++entries;
        } else if (kind == 5) {
            r.stat1 = "DNS";
            loaded.push_back({bib, r.start1, toUnits(noValueKey(r.start1))});
            ++statuses, ++entries;
        } else {
            loaded.push_back({bib, r.start1, toUnits(noValueKey(r.start1))});
            ++entries;
        }
        race.write(r);
    }

    race.ranking->BuildRunList(Course::Blue, 1);
    CourseTables& t = race.blue;
    ASSERT_EQ(t.StartCount, n);
    std::vector<int> bibOrder(n);
    for (int i = 0; i < n; ++i) bibOrder[static_cast<size_t>(i)] = i + 1;
    EXPECT_EQ(race.startOrder(Course::Blue), bibOrder);
    EXPECT_EQ(race.finishOrder(Course::Blue), sortedBibs(loaded));
    const CategoryCounters& k = race.ranking->counters();
    EXPECT_EQ(k.StartedCount, started);
    EXPECT_EQ(k.FinishedCount, finished);
    EXPECT_EQ(k.StatusCount, statuses);
    EXPECT_EQ(k.EntryCount, entries);
    // The finish column of the section ranks holds the same order for racers
    // without a status (the others keep their build rows).
    const SectionRankTables& sect = race.ranking->sectionRanks();
    ASSERT_EQ(sect.count, n);
    for (int r = 1; r < n; ++r) {
        const double a = sect.INTTME[15][static_cast<size_t>(r)], b = sect.INTTME[15][static_cast<size_t>(r + 1)];
        if (isRealKey(a) && isRealKey(b)) {
            ASSERT_LE(toUnits(a), toUnits(b)) << r;
        }
    }

    // Now every racer finishes, one by one, and is filed as the finish does.
    std::vector<Expected> results;
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i + 1;
    std::shuffle(order.begin(), order.end(), rng);
    for (int bib : order) {
        RacerRec rec = race.read(bib);
        const int hundredths = 5500 + static_cast<int>(rng() % 600);
        const double run = static_cast<double>(hundredths) / 100.0;
        rec.Stat1 = "   ";
        rec.E1Sec = secondsText5(hundredths);
        rec.Total = minutesText(hundredths);
        rec.TotalKey = rec.E1Sec;
        rec.FinFlg = 1;
        race.writeRecord(bib, rec);
        std::string bibText = rec.Bib;
        const int start = starts[static_cast<size_t>(bib - 1)];
        race.ranking->StoreEditedTime(Course::Blue, run, run, start, bibText, rec.Name);
        results.push_back({bib, start, static_cast<TimeUnits>(hundredths) * 1000});
    }
    // Results replace the loaded keys: rank by the new results only.
    const std::vector<int> expected = sortedBibs(results);
    EXPECT_EQ(race.finishOrder(Course::Blue), expected);
    for (int r = 1; r <= n; ++r)
        ASSERT_EQ(sect.INTRANK[15][static_cast<size_t>(r)], expected[static_cast<size_t>(r - 1)]) << r;
    // The finish reference is the best time, held by the racer filed last
    // among those who have it.
    EXPECT_EQ(toUnits(sect.INTTME[15][0]), toUnits(sect.INTTME[15][1]));
    int reference = 0;
    for (const Expected& e : results)
        if (e.key == toUnits(sect.INTTME[15][1])) reference = e.bib;
    EXPECT_EQ(sect.INTRANK[15][0], reference);
    // The lists hold the 15 best in the same order (the loaded results of the
    // build were never filed, so only the new ones count).
    const BestTimes& lists = race.s.best(Course::Blue);
    for (int i = 1; i <= 15; ++i) {
        const int bib = expected[static_cast<size_t>(i - 1)];
        EXPECT_EQ(lists.TopBib[static_cast<size_t>(i)], starts[static_cast<size_t>(bib - 1)]) << i;
        EXPECT_EQ(lists.BestBib[static_cast<size_t>(i)], starts[static_cast<size_t>(bib - 1)]) << i;
    }
}

}  // namespace
}  // namespace vexal
