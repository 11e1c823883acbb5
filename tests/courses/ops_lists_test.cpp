// Taking a finish back: the best-times, top-ranked and last-finisher lists,
// the racer's record, cleared section times and the racer last on course.

#include <gtest/gtest.h>

#include "courses/course_operations.h"
#include "courses/ops_hooks.h"
#include "courses/pulse_race.h"
#include "ranking/section_ranks.h"
#include "support/finish_key.h"

namespace vexal {
namespace {

using test::PulseRace;
using test::todUnits;

// Drives a CourseOps object against a race kept in a temporary folder, with the hooks recording
// what it would hand on. Pulses or direct writes first fill the records and course tables, then an
// operation is called and its effect is read back through the race, because both work on the same
// settings, ranking and loop objects. In the fixture, beginTiming has to come before the first
// pulse, as it builds the run list and fills the gate. Later tests build their own race for run 2
// or for intermediates, and partly place racers in the sections by hand.
class OpsTest : public ::testing::Test {
protected:
    PulseRace race{{"1-5"}};
    test::OpsHooks hooks;
    CourseOps ops{race.s, race.texts, race.clock, *race.ranking, race.gate, race.loop, hooks, hooks};
    // A reference, so the count the finish pulses raise is the same one RemoveFromLastFinishers
    // lowers.
    int& count = race.values[0].lastFinishersCount;

    void SetUp() override {
        for (int b = 1; b <= 5; ++b) race.write({b, b, "Racer " + std::to_string(b)});
        race.beginTiming(1);
    }
    // Racers 1..n start 30 s apart from 10:00 and finish in 50 s + bib/10.
    void finishRacers(int n) {
        // All starts are handed in before the first finish, so the racers are on course together
        // and the finish pulses fall to them in bib order.
        for (int b = 1; b <= n; ++b) race.start(todUnits(10, 0, 30 * (b - 1)));
        // 10000 units are a tenth of a second: bib 3 starts at 10:01:00 and finishes at
        // 10:01:50.3, a time of 50.3 s. Lower bibs are therefore faster, which the expected list
        // orders rely on.
        for (int b = 1; b <= n; ++b) race.finish(todUnits(10, 0, 30 * (b - 1) + 50, b * 10000));
    }
    // The newest finisher stands in entry 1, so after three finishes the entries hold bibs 3, 2,
    // 1. Tests compare just the first character, which is enough for one-digit bibs.
    std::string lastFinisher(int i) {
        return TrimStr(race.ranking->tables(Course::Blue).LastFinishers[static_cast<std::size_t>(i)].RacerText);
    }
};

// Two calls are needed for a full undo: the first handles the last finishers and their count, the
// second the best and top lists, the ranks, the tally and the record.
TEST_F(OpsTest, UndoingAFinishTakesTheRacerOutOfEveryListAndHisRecord) {
    finishRacers(3);
    // Held by reference, so the checks after the undo see the changed lists without fetching them
    // again.
    const BestTimes& best = race.s.best(Course::Blue);
    ASSERT_EQ(best.BestBib[1], 1);
    ASSERT_EQ(best.TopBib[1], 1);
    const int finishedBefore = race.ranking->counters().FinishedCount;

    // Bib 1 finished first and so stands in entry 3; taking him out shortens the list to 2 without
    // moving bibs 3 and 2.
    ops.RemoveFromLastFinishers(Course::Blue, "1", count);
    // Passed as a named string because the call writes the upper-case form back into it.
    std::string mode = "fini";
    ops.UpdateBestAndRank(Course::Blue, "1", mode);
    EXPECT_EQ(mode, "FINI");

    EXPECT_EQ(count, 2);
    EXPECT_EQ(lastFinisher(1).substr(0, 1), "3");
    EXPECT_EQ(lastFinisher(2).substr(0, 1), "2");
    EXPECT_EQ(lastFinisher(3), "");
    // The list held bibs 1, 2, 3 with 50.1, 50.2 and 50.3 s. The two behind move up one, and the
    // freed entry takes bib 0 and the filler time 99999.999, which sorts behind any real time.
    EXPECT_EQ(best.BestBib[1], 2);
    EXPECT_EQ(best.BestBib[2], 3);
    EXPECT_EQ(best.BestBib[3], 0);
    EXPECT_DOUBLE_EQ(best.BestTime[3], 99999.999);
    EXPECT_EQ(best.TopBib[1], 2);
    const RacerRec r1 = race.read(1);
    // In run 1 there is no earlier time to fall back on, so the flag drops to 0 and the total is
    // blank.
    EXPECT_EQ(r1.FinFlg, 0);
    EXPECT_EQ(TrimStr(r1.E1Sec), "");
    EXPECT_EQ(TrimStr(r1.Total), "");
    EXPECT_EQ(race.ranking->counters().FinishedCount, finishedBefore - 1);
    // He ranks behind every finisher now.
    const FinishRankTable& ranks = race.ranking->finishRanks(Course::Blue);
    EXPECT_GT(ranks.RCRRANK[1], ranks.RCRRANK[3]);
    EXPECT_FALSE(isRealKey(finishKeyOf(ranks, 1)));
    // And in the finish column of the section ranks.
    const SectionRankTables& sect = race.ranking->sectionRanks();
    // rowOf takes a bib and gives its row: bibs 2 and 3 move up to rows 1 and 2, and bib 1 follows
    // them without a time.
    EXPECT_EQ(sect.rowOf(kFinishColumn, 2), 1);
    EXPECT_EQ(sect.rowOf(kFinishColumn, 3), 2);
    EXPECT_EQ(sect.rowOf(kFinishColumn, 1), 3);
}

TEST_F(OpsTest, BestAndRankModesTouchOnlyTheirList) {
    finishRacers(2);
    const BestTimes& best = race.s.best(Course::Blue);
    // Bib 1 leaves the best times, so bib 2 moves up to entry 1 there, while the top list still
    // starts with bib 1.
    ops.UpdateBestAndRank(Course::Blue, "1", std::string("BEST"));
    EXPECT_EQ(best.BestBib[1], 2);
    EXPECT_EQ(best.TopBib[1], 1);
    ops.UpdateBestAndRank(Course::Blue, "2", std::string("RANK"));
    EXPECT_EQ(best.BestBib[1], 2);
    EXPECT_EQ(best.TopBib[1], 1);
    EXPECT_EQ(best.TopBib[2], 0);
    // Neither mode undoes the finish.
    EXPECT_EQ(race.read(1).FinFlg, 1);
    // Entry 15 goes without moving anything else.
    BestTimes& b = race.s.best(Course::Blue);
    // Planted by hand, since bib 5 has not finished. The lists run to entry 15, so nothing stands
    // behind it to move up and the entry itself must be blanked.
    b.BestBib[15] = 5;
    b.BestTime[15] = 70;
    ops.UpdateBestAndRank(Course::Blue, "5", std::string("BEST"));
    EXPECT_EQ(b.BestBib[15], 0);
    EXPECT_DOUBLE_EQ(b.BestTime[15], 99999.999);
    EXPECT_EQ(b.BestBib[1], 2);
    // A bib text without a number changes nothing.
    ops.UpdateBestAndRank(Course::Blue, "  ", std::string("FINI"));
    EXPECT_EQ(b.BestBib[1], 2);
}

TEST_F(OpsTest, RemovingLastFinishersMovesTheRun2TotalsAlong) {
    finishRacers(3);
    // The two texts belong to entries 1 and 2 of the list. Removing bib 3 from entry 1 shifts the
    // second text into the first and blanks the second.
    race.loop.courses[0].FinisherTotalText1 = "1:40.00";
    race.loop.courses[0].FinisherTotalText2 = "1:41.00";
    ops.RemoveFromLastFinishers(Course::Blue, "3", count);
    EXPECT_EQ(race.loop.courses[0].FinisherTotalText1, "1:41.00");
    EXPECT_EQ(race.loop.courses[0].FinisherTotalText2, "");
    EXPECT_EQ(count, 2);
    // Not in the list: list and count stay.
    ops.RemoveFromLastFinishers(Course::Blue, "4", count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(lastFinisher(1).substr(0, 1), "2");
    // The list is now 2, 1, so removing bib 1 empties entry 2: its text goes, and entry 1 keeps
    // bib 2.
    race.loop.courses[0].FinisherTotalText2 = "x";
    ops.RemoveFromLastFinishers(Course::Blue, "1", count);
    EXPECT_EQ(race.loop.courses[0].FinisherTotalText2, "");
    EXPECT_EQ(lastFinisher(1).substr(0, 1), "2");
    EXPECT_EQ(count, 1);
}

// Run 2: undoing a finish leaves the run-1 time as the total; a status
// counts down the status tally, a time the finished tally.
TEST(OpsRun2, UndoingARun2FinishFallsBackToTheFirstRun) {
    PulseRace race{{"1-5"}, "Y", 2};
    for (int b = 1; b <= 5; ++b) race.write({b, b, "Racer " + std::to_string(b), 1, "", "", 2});
    for (int b : {2, 3}) {
        // Both racers get 50.00 and 51.00 with a total of 101.00; racer 3 also has a DNF in run 2,
        // so he carries a time and a status at once.
        RacerRec r = race.read(b);
        r.E1Sec = "00050.00 ";
        r.E2Sec = "00051.00 ";
        r.Total = "00101.00 ";
        r.Stat2 = b == 3 ? "DNF" : "   ";
        race.writeRecord(b, r);
    }
    race.beginTiming(1);
    test::OpsHooks hooks;
    CourseOps ops{race.s, race.texts, race.clock, *race.ranking, race.gate, race.loop, hooks, hooks};
    CategoryCounters& tally = race.ranking->counters();
    // Copies of the tallies before any undo; tally itself is a reference and follows the changes.
    const int finished = tally.FinishedCount;
    const int status = tally.StatusCount;

    ops.UpdateBestAndRank(Course::Blue, "2", std::string("FINI"));
    RacerRec r = race.read(2);
    // The flag goes back to 1, not 0, because the first run still counts as finished.
    EXPECT_EQ(r.FinFlg, 1);
    EXPECT_EQ(TrimStr(r.E2Sec), "");
    EXPECT_EQ(TrimStr(r.Stat2), "");
    EXPECT_EQ(TrimStr(r.Total), "00050.00");
    EXPECT_EQ(tally.FinishedCount, finished - 1);
    EXPECT_EQ(tally.StatusCount, status);

    ops.UpdateBestAndRank(Course::Blue, "3", std::string("FINI"));
    EXPECT_EQ(TrimStr(race.read(3).Stat2), "");
    // Still one less, from racer 2. Racer 3's record held a run-2 time too, but his status decides
    // which tally is lowered.
    EXPECT_EQ(tally.FinishedCount, finished - 1);
    EXPECT_EQ(tally.StatusCount, status - 1);
}

TEST(OpsSections, ClearSectionTimesKeepsThePointsAboveHisSection) {
    PulseRace race{{"1-5"}, "Y", 1, 3};
    test::OpsHooks hooks;
    CourseOps ops{race.s, race.texts, race.clock, *race.ranking, race.gate, race.loop, hooks, hooks};
    for (int b = 1; b <= 5; ++b) race.write({b, b, "Racer " + std::to_string(b)});
    race.beginTiming(1);
    RacerRec r = race.read(1);
    // Every point is filled, also those beyond the three intermediates, to show that clearing runs
    // to index 6 and does not stop at the course's last point.
    for (auto& p : r.Sect) {
        p.IntTod = 36000;
        p.IntSec = "00010.00 ";
        p.TrapSpd = "88.8  ";
    }
    for (auto& p : r.Run1Sect) p.IntTod = 36000;
    for (auto& p : r.SumSect) p.SumSec = "00010.00 ";
    race.writeRecord(1, r);
    CourseTables& t = race.ranking->tables(Course::Blue);
    // The racer is found through the text of his slot, which has the bib in its first four
    // columns.
    t.CourseTable[2][1].setRacerText("   1 Racer 1");
    for (int n = 0; n <= 6; ++n) t.CourseTable[2][1].setSpeed(n, "77.7");
    t.CourseTable[2][1].setIntervalText("12.00");
    t.OnCourseCount[2] = 1;

    ops.ClearSectionTimes(Course::Blue, 2, 1);
    r = race.read(1);
    for (int k = 0; k <= 6; ++k) {
        const bool kept = k <= 2;
        SCOPED_TRACE(k);
        // The blank time of day is -1, because 0 is a valid one.
        EXPECT_EQ(r.Sect[static_cast<std::size_t>(k)].IntTod, kept ? 36000 : -1);
        EXPECT_EQ(TrimStr(r.Sect[static_cast<std::size_t>(k)].TrapSpd), kept ? "88.8" : "");
        EXPECT_EQ(r.Run1Sect[static_cast<std::size_t>(k)].IntTod, kept ? 36000 : -1);
        EXPECT_EQ(TrimStr(r.SumSect[static_cast<std::size_t>(k)].SumSec), kept ? "00010.00" : "");
    }
    // In section 2 the traps of points 0..2 keep their speeds on his entry;
    // traps 3..6, the finish speed included, are blanked.
    const OnCourseEntry& e = t.CourseTable[2][1];
    EXPECT_EQ(TrimStr(e.IntervalText), "12.00");
    for (int k = 0; k <= 6; ++k)
        EXPECT_EQ(TrimStr(e.Speed[static_cast<std::size_t>(k)]), k <= 2 ? "77.7" : "") << "trap " << k;

    // The ghost racer has no record: the entry is cleared, no record is
    // read or written (the racer file stays byte for byte).
    race.settle();
    // Read after settling, so that writes still pending are on the disk and cannot show up later
    // as a difference.
    const std::string before = test::TempDir::readFile(racerFilePath(race.s.RaceFilePath));
    t.CourseTable[0][1].setRacerText(" 000 Ghost Racer");
    t.CourseTable[0][1].setSpeed(0, "66.6");
    t.CourseTable[0][1].setSpeed(1, "55.5");
    t.OnCourseCount[0] = 1;
    EXPECT_NO_THROW(ops.ClearSectionTimes(Course::Blue, 0, 1));
    EXPECT_EQ(TrimStr(t.CourseTable[0][1].Speed[0]), "66.6");
    EXPECT_EQ(TrimStr(t.CourseTable[0][1].Speed[1]), "");
    race.settle();
    EXPECT_EQ(test::TempDir::readFile(racerFilePath(race.s.RaceFilePath)), before);

    // A section before the start or past the course's last point (3 here),
    // or a slot past the section's last, names nobody: nothing changes.
    for (const auto& [section, slot] : {std::pair{-1, 1}, std::pair{4, 1}, std::pair{5, 1}, std::pair{0, 9}}) {
        // Three intermediates give sections 0 to 3, so 4 is the first one past the end; slot 9
        // fails because section 0 holds one racer.
        EXPECT_NO_THROW(ops.ClearSectionTimes(Course::Blue, section, slot)) << section << "/" << slot;
        EXPECT_EQ(TrimStr(t.CourseTable[0][1].Speed[0]), "66.6");
        race.settle();
        EXPECT_EQ(test::TempDir::readFile(racerFilePath(race.s.RaceFilePath)), before);
    }
}

// Any one value below his section, whichever field it is in, is cleared:
// a point counts as blank only when every field of it is.
TEST(OpsSections, ClearSectionTimesClearsAnyOneValueBelowHisSection) {
    // Each case sets one field at a point from 3 to 6, all below section 2. TrapTod = 0 matters
    // most: a test for zero instead of -1 would take it for blank and leave it standing.
    const std::pair<const char*, void (*)(RacerRec&)> cases[] = {
        {"Sect IntTod", [](RacerRec& r) { r.Sect[4].IntTod = 36000; }},
        {"Sect IntSec", [](RacerRec& r) { r.Sect[3].IntSec = "00010.00 "; }},
        {"Sect IntDif", [](RacerRec& r) { r.Sect[5].IntDif = "        1"; }},
        {"Sect TrapTod", [](RacerRec& r) { r.Sect[6].TrapTod = 0; }},
        {"Sect TrapSpd", [](RacerRec& r) { r.Sect[6].TrapSpd = "    .1"; }},
        {"Run1Sect TrapTod", [](RacerRec& r) { r.Run1Sect[3].TrapTod = 36000.5; }},
        {"Run1Sect IntDif", [](RacerRec& r) { r.Run1Sect[4].IntDif = "0001.00  "; }},
        {"SumSect SumSec", [](RacerRec& r) { r.SumSect[6].SumSec = "00010.00 "; }},
        {"SumSect SumDif", [](RacerRec& r) { r.SumSect[3].SumDif = "0001.00  "; }},
    };
    for (const auto& [name, set] : cases) {
        SCOPED_TRACE(name);
        PulseRace race{{"1-5"}, "Y", 1, 3};
        test::OpsHooks hooks;
        CourseOps ops{race.s, race.texts, race.clock, *race.ranking, race.gate, race.loop, hooks, hooks};
        for (int b = 1; b <= 5; ++b) race.write({b, b, "Racer " + std::to_string(b)});
        race.beginTiming(1);
        // The whole record is kept for comparison, so the last check also shows that no other
        // field was altered.
        const RacerRec before = race.read(1);
        RacerRec r = before;
        set(r);
        race.writeRecord(1, r);
        // Makes sure the value reached the record; otherwise the final comparison would hold even
        // if nothing had been cleared.
        ASSERT_NE(race.read(1), before);
        CourseTables& t = race.ranking->tables(Course::Blue);
        t.CourseTable[2][1].setRacerText("   1 Racer 1");
        t.OnCourseCount[2] = 1;
        ops.ClearSectionTimes(Course::Blue, 2, 1);
        EXPECT_EQ(race.read(1), before);
    }
}

TEST(OpsSections, LastOnCourseIsTheEarliestArrivalOfTheHighestSection) {
    PulseRace race{{"1-5"}, "Y", 1, 2};
    test::OpsHooks hooks;
    CourseOps ops{race.s, race.texts, race.clock, *race.ranking, race.gate, race.loop, hooks, hooks};
    CourseTables& t = race.ranking->tables(Course::Blue);
    // beginTiming is not called here, so the tables are set up for two intermediates directly.
    t.setUp(2);
    int section = -1, slot = -1;
    // With nobody on course the result is 0 and the section passed in keeps its value.
    EXPECT_EQ(ops.LastOnCourse(Course::Blue, section, slot), 0);
    EXPECT_EQ(section, -1);
    t.CourseTable[0][1].setRacerText("   4 Racer 4");
    t.CourseTable[0][2].setRacerText("   3 Racer 3");
    t.OnCourseCount[0] = 2;
    t.CourseTable[1][1].setRacerText("   2 Racer 2");
    // Arrivals enter at slot 1 and push the others down, so the highest slot holds the racer
    // longest in the section. Section 2 is empty, which leaves section 1, and its slot 2 names bib
    // 1.
    t.CourseTable[1][2].setRacerText("   1 Racer 1");
    t.OnCourseCount[1] = 2;
    EXPECT_EQ(ops.LastOnCourse(Course::Blue, section, slot), 1);
    EXPECT_EQ(section, 1);
    EXPECT_EQ(slot, 2);
}

}  // namespace
}  // namespace vexal
