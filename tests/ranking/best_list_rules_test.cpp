// The best-times and top-ranked lists of a course: taking a racer out moves
// every entry below him up a place in whichever list it is, and a heat won
// outright (run time 0, scored by the time behind the partner) heads the
// best-times list on either course.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ranking/best_lists.h"
#include "ranking/race_folder.h"
#include "ranking/text_columns.h"

namespace vexal {
namespace {

using test::RaceFolder;

// One entry of a list as an operator would read it off the screen.
struct Entry {
    double time;
    int start;
    std::string text;  // top-ranked list only
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> entries(const BestTimes& l, bool top) {
    std::vector<Entry> out;
    for (size_t i = 1; i <= 15; ++i) {
        if (top)
            out.push_back({l.TopTime[i], l.TopBib[i], l.BestText[i]});
        else
            out.push_back({l.BestTime[i], l.BestBib[i], ""});
    }
    return out;
}

void PrintTo(const Entry& e, std::ostream* os) {
    *os << "{" << e.time << ", " << e.start << ", '" << e.text << "'}";
}

TEST(BestListRules, TakingARacerOutMovesEveryEntryBelowHimUpAndEmptiesTheLast) {
    struct Case {
        bool top;
        int filled;     // entries 1..filled hold racers with start positions 101, 102, ...
        int removed;    // the entry whose racer is taken out
    };
    const Case cases[] = {
        {false, 5, 1}, {true, 5, 1},    // the leader
        {false, 5, 3}, {true, 5, 3},    // one in the middle
        {false, 5, 5}, {true, 5, 5},    // the last one listed
        {false, 15, 8}, {true, 15, 8},  // a full list: entry 15 empties
        {false, 15, 15}, {true, 15, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.top ? "top-ranked" : "best-times") << " list of " << c.filled
                                        << ", entry " << c.removed << " taken out");
        BestTimes l;
        std::vector<Entry> expected;
        for (int i = 1; i <= c.filled; ++i) {
            const double t = 50.0 + i * 1.25;
            const std::string text = "racer " + std::to_string(i);
            if (c.top)
                ASSERT_EQ(insertTop(l, t, 100 + i, text), i);
            else
                ASSERT_EQ(insertBest(l, t, 100 + i), i);
            if (i != c.removed) expected.push_back({t, 100 + i, c.top ? fitText(text, 48) : ""});
        }
        // Entries never filled keep their blank text; the one emptied at the
        // bottom by the move is left without one.
        while (expected.size() < 14) expected.push_back({kEmptyBestTime, 0, c.top ? fitText("", 48) : ""});
        expected.push_back({kEmptyBestTime, 0, ""});

        const int removed = c.top ? removeTop(l, 100 + c.removed) : removeBest(l, 100 + c.removed);
        EXPECT_EQ(removed, 1);
        EXPECT_EQ(entries(l, c.top), expected);
        // The twin list was never touched.
        EXPECT_EQ(entries(l, !c.top), entries(BestTimes{}, !c.top));
    }
}

TEST(BestListRules, ARacerFiledTwiceIsTakenOutOfEachListWhole) {
    for (const bool top : {false, true}) {
        SCOPED_TRACE(top ? "top-ranked" : "best-times");
        BestTimes l;
        auto file = [&](double t, int s) { return top ? insertTop(l, t, s, "start " + std::to_string(s)) : insertBest(l, t, s); };
        file(60.0, 7);
        file(58.0, 3);
        file(61.0, 7);
        file(59.0, 9);
        EXPECT_EQ(top ? removeTop(l, 7) : removeBest(l, 7), 2);
        const std::vector<Entry> left = entries(l, top);
        EXPECT_EQ(left[0].start, 3);
        EXPECT_EQ(left[0].time, 58.0);
        EXPECT_EQ(left[1].start, 9);
        EXPECT_EQ(left[1].time, 59.0);
        EXPECT_EQ(left[2].start, 0);
        EXPECT_EQ(left[2].time, kEmptyBestTime);
        // A start position not listed takes nothing out.
        EXPECT_EQ(top ? removeTop(l, 7) : removeBest(l, 7), 0);
        EXPECT_EQ(entries(l, top), left);
    }
}

// A finish is filed by its run time in the best-times list and by its result
// (here the two-run total) in the top-ranked list, each list by its own
// times, so the two lists differ; a full list drops its own last entry.
// Category 2 in run 2 on the Red course, at three decimals.
TEST(BestListRules, AFinishIsFiledInEachListByItsOwnTime) {
    struct Filing {
        int start;  // bib start + 100
        double run, total;
    };
    struct Case {
        const char* what;
        std::vector<Filing> filings;
        std::vector<int> best, top;  // start positions of the entries filled, in order
    };
    std::vector<Filing> full;  // starts 3..17: run times rising, totals falling
    for (int s = 3; s <= 17; ++s) full.push_back({s, 60.0 + s / 1000.0, 130.0 - s / 1000.0});
    full.push_back({18, 60.017, 130.0});   // ties the last run time from a later start; total slower than all
    full.push_back({19, 60.02, 129.997});  // run time slower than all; ties the last total from a later start
    const Case cases[] = {
        {"a thousandth decides",
         {{4, 60.001, 122.0}, {6, 60.002, 121.999}, {8, 60.0, 122.001}},
         {8, 4, 6},
         {6, 4, 8}},
        {"full lists, each dropping its own last entry",
         full,
         {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18},
         {17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 19}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaceFolder race({"1-3", "101-130"}, "S", 2);
        for (int b = 101; b <= 130; ++b) race.write({b, b - 100, {}, 2});
        race.ranking->BuildRunList(Course::Red, 2);
        for (const Filing& f : c.filings) {
            std::string bib = rightText(std::to_string(100 + f.start), 4);
            race.ranking->StoreEditedTime(Course::Red, f.run, f.total, f.start, bib, "Racer");
        }
        const BestTimes& l = race.s.best(Course::Red);
        std::vector<int> best, top;
        for (size_t i = 1; i <= 15; ++i) {
            if (l.BestTime[i] != kEmptyBestTime) best.push_back(l.BestBib[i]);
            if (l.TopTime[i] != kEmptyBestTime) top.push_back(l.TopBib[i]);
        }
        EXPECT_EQ(best, c.best);
        EXPECT_EQ(top, c.top);
        // Each entry keeps the time it was filed with.
        for (const Filing& f : c.filings) {
            for (size_t i = 1; i <= 15; ++i) {
                if (l.BestBib[i] == f.start) {
                    EXPECT_EQ(l.BestTime[i], f.run) << f.start;
                }
                if (l.TopBib[i] == f.start) {
                    EXPECT_EQ(l.TopTime[i], f.total) << f.start;
                }
            }
        }
        // The blue course's lists are not touched.
        EXPECT_EQ(entries(race.s.best(Course::Blue), false), entries(BestTimes{}, false));
        EXPECT_EQ(entries(race.s.best(Course::Blue), true), entries(BestTimes{}, true));
    }
}

// In run 2 of a race whose two courses start on one trigger, the first of a
// pair across the line gets run time 0 while his total is his run-1 time.
TEST(BestListRules, AHeatWonOutrightHeadsTheBestTimesListOnEitherCourse) {
    for (const Course course : {Course::Blue, Course::Red}) {
        SCOPED_TRACE(course == Course::Blue ? "Blue" : "Red");
        RaceFolder race({"1-6"}, "S", 2);
        race.s.DualType = 1;
        for (int b = 1; b <= 6; ++b) race.write({b, b});
        if (course == Course::Blue)
            race.ranking->BuildRunList(Course::Blue, 1);
        else
            race.ranking->BuildRunList(Course::Red, 1);

        std::string bib = "   2";
        race.ranking->StoreEditedTime(course, 1.25, 62.0, 2, bib, "Racer 2");
        bib = "   4";
        race.ranking->StoreEditedTime(course, 0.0, 60.5, 4, bib, "Racer 4");
        // An earlier starter winning his heat too stands below the later one.
        bib = "   3";
        race.ranking->StoreEditedTime(course, 0.0, 63.0, 3, bib, "Racer 3");

        const BestTimes& l = race.s.best(course);
        const std::vector<Entry> best = entries(l, false);
        EXPECT_EQ((std::vector<Entry>{best.begin(), best.begin() + 4}),
                  (std::vector<Entry>{{0.0, 4, ""}, {0.0, 3, ""}, {1.25, 2, ""}, {kEmptyBestTime, 0, ""}}));
        EXPECT_EQ(l.TopBib[1], 4);
        EXPECT_EQ(l.TopBib[2], 2);
        EXPECT_EQ(l.TopBib[3], 3);
    }
}

// A result of 0 (the first of a one-wand heat to finish in run 1, whose
// finish is his start) files nothing, in whole units: a result below half
// a unit is 0, one unit is a result.
TEST(BestListRules, AResultOfZeroFilesNothingOnEitherCourse) {
    struct Case {
        double result;
        bool filed;
    } cases[] = {{0.0, false}, {0.000004, false}, {0.00001, true}, {0.01, true}};
    for (const Course course : {Course::Blue, Course::Red}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(course == Course::Blue ? "Blue " : "Red ") + std::to_string(c.result));
            EXPECT_EQ(filesInBestLists(c.result), c.filed);
            RaceFolder race({"1-6"}, "S", 1);
            race.s.DualType = 1;
            for (int b = 1; b <= 6; ++b) race.write({b, b});
            race.ranking->BuildRunList(course, 1);
            std::string bib = "   2";
            race.ranking->StoreEditedTime(course, c.result, c.result, 2, bib, "Racer 2");
            const BestTimes& l = race.s.best(course);
            EXPECT_EQ(l.BestBib[1], c.filed ? 2 : 0);
            EXPECT_EQ(l.TopBib[1], c.filed ? 2 : 0);
        }
    }
}

}  // namespace
}  // namespace vexal
