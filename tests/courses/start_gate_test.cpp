// The start list look-ahead over a real race: who is due, who goes in the gate.

#include "courses/start_gate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "racefiles/held_files.h"
#include "courses/step_pass.h"
#include "ranking/race_folder.h"
#include "ranking/text_columns.h"

namespace vexal {
namespace {

using test::RaceFolder;

class StartGateTest : public ::testing::Test {
protected:
    // Category 1: bibs 1..6 in start order 1..6; category 2: bibs 20, 21.
    RaceFolder race{{"1-5,6", "20,21"}};
    test::StepPass steps;
    StartGate gate{race.boxes, *race.ranking};

    void SetUp() override {
        for (int b = 1; b <= 6; ++b) race.write({b, b});
        race.write({20, 1, "", 2});
        race.write({21, 2, "", 2});
        race.ranking->BuildRunList(Course::Blue, 1);
        race.blue.setUp(0);
    }
    void finish(int bib) {
        RacerRec r = race.read(bib);
        r.FinFlg = 1;
        race.writeRecord(bib, r);
    }
    void putOnCourse(int bib) {
        CourseTables& t = race.blue;
        const int k = ++t.OnCourseCount[0];
        t.CourseTable[0][static_cast<size_t>(k)].setRacerText(t.StartList[static_cast<size_t>(bib)]);
    }
    static int bibOf(const std::string& entry) { return entry.empty() ? -1 : std::stoi(entry.substr(0, 4)); }
};

TEST_F(StartGateTest, FindStartBib) {
    EXPECT_EQ(gate.FindStartBib(Course::Blue, 4), 4);
    EXPECT_EQ(gate.FindStartBib(Course::Blue, 20), 0);
    gate.UpcomingRacer(Course::Blue, 0, -1);  // the ghost in entry 0
    EXPECT_EQ(gate.FindStartBib(Course::Blue, 0), 0);
    EXPECT_EQ(gate.FindStartBib(Course::Red, 4), 0);  // an empty list
}

TEST_F(StartGateTest, NextRacerUpSkipsFinishedRacersAndWraps) {
    finish(1);
    EXPECT_EQ(gate.NextRacerUp(Course::Blue, 6), 2);  // wraps past the finished bib 1
    finish(4);
    EXPECT_EQ(gate.NextRacerUp(Course::Blue, 3), 5);
    EXPECT_EQ(gate.NextRacerUp(Course::Blue, 20), 7);  // not in the list
}

TEST_F(StartGateTest, NextToStartBeginsTheRunAtOne) {
    race.blue.NextUpText = race.blue.StartList[4];
    EXPECT_EQ(gate.NextToStart(Course::Blue, 3), 1);
    EXPECT_EQ(race.s.NextStartPos[0], 1);
}

TEST_F(StartGateTest, NextToStartTakesTheNextUpRacer) {
    race.s.NextStartPos[0] = 2;
    race.blue.NextUpText = race.blue.StartList[4];
    EXPECT_EQ(gate.NextToStart(Course::Blue, 3), 4);
    EXPECT_EQ(race.s.NextStartPos[0], 4);
}

TEST_F(StartGateTest, NextToStartWithoutNextUpSearchesOnAndSkipsOnCourse) {
    race.s.NextStartPos[0] = 3;
    race.blue.NextUpText.clear();
    putOnCourse(4);
    finish(5);
    EXPECT_EQ(gate.NextToStart(Course::Blue, 3), 6);
    EXPECT_EQ(race.s.NextStartPos[0], 7);  // moved past the list even though he was found
}

TEST_F(StartGateTest, NextUpOfAnotherCategorySwitchesTheCourse) {
    race.s.NextStartPos[0] = 2;
    race.blue.NextUpText = "  21 Racer 21";
    EXPECT_EQ(gate.NextToStart(Course::Blue, 1), 2);
    EXPECT_EQ(race.s.CurCat[0], 2);
    EXPECT_EQ(race.blue.StartCount, 2);
}

// A NEXT UP bib that no category lists (bib 50) is found nowhere: the course
// keeps its category and its list, and the next start position stays.
TEST_F(StartGateTest, NextUpOfABibInNoCategoryLeavesTheCourseAlone) {
    race.s.NextStartPos[0] = 2;
    race.blue.NextUpText = "  50 Racer 50";
    EXPECT_EQ(gate.NextToStart(Course::Blue, 1), 0);
    EXPECT_EQ(race.s.CurCat[0], 1);
    EXPECT_EQ(race.blue.StartCount, 6);
    EXPECT_EQ(race.s.NextStartPos[0], 2);
    EXPECT_EQ(gate.FindStartBib(Course::Blue, 4), 4);
}

// A gate past the list's end (everybody had started, then a racer's run was
// given back): the racer to put in the gate is looked for from the top.
TEST_F(StartGateTest, NextToStartFromAGatePastTheListBeginsAtTheTop) {
    finish(1);
    race.s.NextStartPos[0] = 3;
    race.blue.NextUpText.clear();
    EXPECT_EQ(gate.NextToStart(Course::Blue, 7), 2);
    EXPECT_EQ(race.s.NextStartPos[0], 7);
}

TEST_F(StartGateTest, UpcomingRacers) {
    putOnCourse(3);
    finish(4);
    EXPECT_EQ(bibOf(gate.UpcomingRacer(Course::Blue, 2, 0)), 2);
    EXPECT_EQ(bibOf(gate.UpcomingRacer(Course::Blue, 2, 1)), 5);
    EXPECT_EQ(bibOf(gate.UpcomingRacer(Course::Blue, 2, 2)), 6);
    EXPECT_EQ(bibOf(gate.UpcomingRacer(Course::Blue, 2, 3)), 1);  // wraps, never 2 itself
    EXPECT_EQ(gate.UpcomingRacer(Course::Blue, 2, 4), "");
    EXPECT_EQ(gate.UpcomingRacer(Course::Blue, 7, 0), "");
    EXPECT_EQ(gate.UpcomingRacer(Course::Blue, 0, 0), std::string(35, ' '));
    EXPECT_EQ(gate.UpcomingRacer(Course::Blue, 0, -1), ghostStartEntry());
    EXPECT_EQ(gate.UpcomingRacer(Course::Blue, 0, 0), ghostStartEntry());
    EXPECT_EQ(ghostStartEntry().substr(0, 16), " 000 Ghost Racer");
}

// The second racer still to start and the first, from one walk, are the ones
// asked for one by one: from every place in the list, with racers on course
// and finished on either side of the gate, and with fewer than two left.
TEST_F(StartGateTest, TheNextTwoRacersFromOneWalkAreTheOnesAskedForApart) {
    auto both = [&](int p) {
        std::string first = "stale";
        const std::string second = gate.UpcomingRacer(Course::Blue, p, 2, &first);
        EXPECT_EQ(first, gate.UpcomingRacer(Course::Blue, p, 1)) << "after " << p;
        EXPECT_EQ(second, gate.UpcomingRacer(Course::Blue, p, 2)) << "after " << p;
        return std::make_pair(bibOf(first), bibOf(second));
    };
    putOnCourse(3);
    finish(4);
    EXPECT_EQ(both(2), std::make_pair(5, 6));
    EXPECT_EQ(both(5), std::make_pair(6, 1));  // wraps
    for (int p = 0; p <= 7; ++p) both(p);
    finish(1);
    finish(6);
    EXPECT_EQ(both(5), std::make_pair(2, -1));  // one racer left to start after 5
    finish(2);
    EXPECT_EQ(both(5), std::make_pair(-1, -1));
    for (int p = 0; p <= 7; ++p) both(p);
}

// The bib's place is found wherever the list has changed since the last look:
// turned round, entries swapped in place, cut short, grown, or built anew for
// another category.
TEST_F(StartGateTest, FindStartBibFollowsEveryChangeOfTheList) {
    CourseTables& t = race.blue;
    auto linear = [&](int bib) {
        for (int i = 1; i <= t.StartCount && i < static_cast<int>(t.StartList.size()); ++i)
            if (std::atoi(t.StartList[static_cast<size_t>(i)].substr(0, 4).c_str()) == bib) return i;
        return 0;
    };
    auto entry = [](int bib) { return rightText(std::to_string(bib), 4) + " Racer"; };
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"as built", [] {}},
        {"turned round", [&] { std::reverse(t.StartList.begin() + 1, t.StartList.end()); }},
        {"two swapped", [&] { std::swap(t.StartList[2], t.StartList[5]); }},
        {"cut short", [&] { t.StartCount = 3; }},
        {"grown",
         [&] {
             t.StartList.push_back(entry(7));
             t.StartCount = 7;
         }},
        {"one replaced", [&] { t.StartList[1] = entry(9); }},
        // A bib the category lists but no racer was imported for: a blank entry.
        {"one blank", [&] { t.StartList[3].assign(35, ' '); }},
        {"another category", [&] { race.ranking->BuildRunList(Course::Blue, 2); }},
        {"back to the first", [&] { race.ranking->BuildRunList(Course::Blue, 1); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        for (int bib : {1, 2, 3, 4, 5, 6, 7, 9, 20, 21, 0, 12000})
            EXPECT_EQ(gate.FindStartBib(Course::Blue, bib), bib == 0 ? 0 : linear(bib)) << what << ", bib " << bib;
    }
}

TEST_F(StartGateTest, BibAtStartPosition) {
    EXPECT_EQ(gate.BibAtStartPos(2, 2), 21);
    EXPECT_EQ(gate.BibAtStartPos(1, 5), 5);
    EXPECT_EQ(gate.BibAtStartPos(1, 9), 0);
    EXPECT_NE(race.ui.lastBoxText().find("9"), std::string::npos);
}

// A long walk over racers who are done (a run continued near its end) reads
// the flags a block of records at a time once it is past its first racers:
// the racer due next is the same whoever reads him, across the blocks'
// edges, wrapping, and inside a timing pass that has just written a finish.
class LongStartList : public ::testing::Test {
protected:
    // One category of 150 racers in bib order, every one finished but those
    // a case leaves to run.
    RaceFolder race{{"1-150"}};
    test::StepPass steps;
    StartGate gate{race.boxes, *race.ranking};

    void SetUp() override {
        for (int b = 1; b <= 150; ++b) race.write({b, b});
        race.ranking->BuildRunList(Course::Blue, 1);
        race.blue.setUp(0);
    }
    void setFinished(int bib, bool finished) {
        RacerRec r = race.read(bib);
        r.FinFlg = finished ? 1 : 0;
        race.writeRecord(bib, r);
    }
    static int bibOf(const std::string& entry) { return entry.empty() ? -1 : std::stoi(entry.substr(0, 4)); }
};

TEST_F(LongStartList, TheNextRacerDueIsFoundPastManyFinishedRacers) {
    struct Case {
        const char* name;
        std::vector<int> toRun;
        int after;
        int due;  // position (= bib); 151: nobody
    } cases[] = {
        {"the next one", {3}, 2, 3},
        {"past the first block's end", {70}, 1, 70},
        {"the last of the first block", {64}, 1, 64},
        {"the first of the second block", {65}, 1, 65},
        {"at the end of the list", {150}, 1, 150},
        {"wrapping to the top", {130}, 140, 130},
        {"wrapping to the one just before", {139}, 140, 139},
        {"wrapping to the first", {1}, 2, 1},
        {"the nearer of two", {20, 100}, 30, 100},
        {"nobody left", {}, 10, 151},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int b = 1; b <= 150; ++b) setFinished(b, std::find(c.toRun.begin(), c.toRun.end(), b) == c.toRun.end());
        EXPECT_EQ(gate.NextRacerUp(Course::Blue, c.after), c.due);
        {
            // The same inside a timing pass.
            RaceFilesPass pass(race.s);
            EXPECT_EQ(gate.NextRacerUp(Course::Blue, c.after), c.due);
            // A finish written in the pass counts at once.
            if (!c.toRun.empty()) {
                setFinished(c.due, true);
                const int next = c.toRun.size() > 1 ? (c.due == c.toRun[0] ? c.toRun[1] : c.toRun[0]) : 151;
                EXPECT_EQ(gate.NextRacerUp(Course::Blue, c.after), next);
            }
        }
        if (!c.toRun.empty()) {
            // And after it, with his finish taken away again.
            setFinished(c.due, false);
            EXPECT_EQ(gate.NextRacerUp(Course::Blue, c.after), c.due);
        }
        EXPECT_EQ(bibOf(gate.UpcomingRacer(Course::Blue, c.after, 1)), c.toRun.empty() ? -1 : c.due);
    }
}

}  // namespace
}  // namespace vexal
