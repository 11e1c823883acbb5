// Which start-list position goes into the gate next, and how far the run of
// the category has come (NextStartPos): the NEXT UP racer when there is one,
// the search on from the racer who started when there is none; and a bib of
// the list that has no racer record.

#include "courses/start_gate.h"

#include <gtest/gtest.h>

#include "courses/step_pass.h"
#include "ranking/race_folder.h"

namespace vexal {
namespace {

using test::RaceFolder;

TEST(StartGateRules, TheNextRacerForTheGateAndHowFarTheRunHasCome) {
    // Bibs 1..6 in start order; 1 and 2 have not started, 3 has just
    // started and stands on course.
    struct Case {
        const char* what;
        int nextUp;       // bib in the NEXT UP row, 0 for none
        int nextStart;    // NextStartPos before
        int position;     // what NextToStart gives
        int nextStartAfter;
    };
    for (const Case& c : {
             Case{"no NEXT UP, the run under way", 0, 6, 4, 7},
             Case{"no NEXT UP, the run past the list", 0, 7, 1, 7},
             Case{"NEXT UP further on", 4, 2, 4, 4},
             Case{"NEXT UP before the run's place", 2, 5, 2, 5},
             Case{"NEXT UP, the run past the list", 4, 7, 4, 7},
         }) {
        SCOPED_TRACE(c.what);
        RaceFolder race{{"1-6"}};
        test::StepPass steps;
        for (int b = 1; b <= 6; ++b) race.write({b, b});
        race.ranking->BuildRunList(Course::Blue, 1);
        race.blue.setUp(0);
        StartGate gate{race.boxes, *race.ranking};
        race.blue.OnCourseCount[0] = 1;
        race.blue.CourseTable[0][1].setRacerText(race.blue.StartList[3]);
        race.blue.NextUpText = c.nextUp > 0 ? race.blue.StartList[static_cast<std::size_t>(c.nextUp)] : "";
        race.s.NextStartPos[0] = static_cast<std::int16_t>(c.nextStart);
        EXPECT_EQ(gate.NextToStart(Course::Blue, 3), c.position);
        EXPECT_EQ(race.s.NextStartPos[0], c.nextStartAfter);
    }
}

TEST(StartGateRules, ABibOfTheListWithoutARacerRecordIsNobodyToStart) {
    // Bib 7 stands in the category's list but has no racer record: his
    // start-list entry carries no bib.
    RaceFolder race{{"1-3,7"}};
    test::StepPass steps;
    for (int b = 1; b <= 3; ++b) race.write({b, b});
    race.ranking->BuildRunList(Course::Blue, 1);
    race.blue.setUp(0);
    ASSERT_EQ(race.blue.StartCount, 4);
    ASSERT_EQ(TrimStr(race.blue.StartList[4].substr(0, 4)), "");
    StartGate gate{race.boxes, *race.ranking};
    // The look-ahead passes over him to the racers still to start.
    EXPECT_EQ(TrimStr(gate.UpcomingRacer(Course::Blue, 3, 1).substr(0, 4)), "1");
    EXPECT_EQ(TrimStr(gate.UpcomingRacer(Course::Blue, 3, 2).substr(0, 4)), "2");
    EXPECT_TRUE(race.ui.shown.empty());

    // Racers 1 and 2 done, 3 on course: the search for the gate meets the
    // entry without a bib and goes back to the top of the list.
    for (int b : {1, 2}) {
        RacerRec r = race.read(b);
        r.FinFlg = 1;
        race.writeRecord(b, r);
    }
    race.blue.OnCourseCount[0] = 1;
    race.blue.CourseTable[0][1].setRacerText(race.blue.StartList[3]);
    race.blue.NextUpText.clear();
    race.s.NextStartPos[0] = 3;
    EXPECT_EQ(gate.NextToStart(Course::Blue, 3), 1);
    EXPECT_TRUE(race.ui.shown.empty());
}

// The racer in the gate at a start-list position: the entry of a position
// of the list, nobody at a position past its last racer or before its
// first, also where the list's table holds rows beyond its count (run 2's
// list keeps a blank row after its last racer), on either course.
TEST(StartGateRules, TheGateHoldsNobodyPastTheLastPositionOfTheList) {
    for (Course course : {Course::Blue, Course::Red}) {
        SCOPED_TRACE(courseIndex(course));
        RaceFolder race({"1-4"}, "Y", 2);
        race.write({1, 3, "", 1, "00061.00", "", 1});
        race.write({2, 1, "", 1, "00060.00", "", 1});
        race.write({3, 2, "", 1, "00062.00", "", 1});
        race.write({4, 4});
        race.s.CurCat[0] = 1;
        race.s.cat(1).CatRacers = 4;
        ASSERT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());
        race.ranking->BuildRunList(course, 1);
        CourseTables& t = race.ranking->tables(course);
        ASSERT_EQ(t.StartCount, 3);
        ASSERT_GT(t.StartList.size(), 4u);
        StartGate gate{race.boxes, *race.ranking};
        EXPECT_EQ(TrimStr(gate.UpcomingRacer(course, 1, 0).substr(0, 4)), "2");
        EXPECT_EQ(TrimStr(gate.UpcomingRacer(course, 3, 0).substr(0, 4)), "1");
        EXPECT_EQ(gate.UpcomingRacer(course, 4, 0), "");
        EXPECT_EQ(gate.UpcomingRacer(course, 5, 0), "");
        EXPECT_EQ(gate.UpcomingRacer(course, -1, 0), "");
    }
}

}  // namespace
}  // namespace vexal
