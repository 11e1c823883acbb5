// The start list look-ahead over a real race: who is due, who goes in the gate.

#include "courses/start_gate.h"

#include <gtest/gtest.h>

#include "ranking/race_folder.h"

namespace vexal {
namespace {

using test::RaceFolder;

class StartGateTest : public ::testing::Test {
protected:
    // Category 1: bibs 1..6 in start order 1..6; category 2: bibs 20, 21.
    RaceFolder race{{"1-5,6", "20,21"}};
    StartGate gate{*race.ranking, race.boxes};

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

TEST_F(StartGateTest, BibAtStartPosition) {
    EXPECT_EQ(gate.BibAtStartPos(2, 2), 21);
    EXPECT_EQ(gate.BibAtStartPos(1, 5), 5);
    EXPECT_EQ(gate.BibAtStartPos(1, 9), 0);
    EXPECT_NE(race.ui.lastBoxText().find("9"), std::string::npos);
}

}  // namespace
}  // namespace vexal
