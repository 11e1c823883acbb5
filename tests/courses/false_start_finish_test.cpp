// False start and false finish on either course: who is put back, where,
// what his record and the lists keep, the gate rows, the log line, the live
// feed (Blue only) and every refusal.

#include <gtest/gtest.h>

#include "courses/pulse_race.h"

namespace vexal {
namespace {

using test::boxTexts;
using test::PulseRace;
using test::todUnits;

const std::int64_t t0 = todUnits(10, 0, 0);

std::string gateRow(const std::string& text) {
    return TrimStr(text.substr(0, std::min<std::size_t>(4, text.size())));
}

RacerRec record(PulseRace& race, int bib) {
    auto r = ReadRacerRec(race.s, bib);
    EXPECT_TRUE(r.ok());
    return r.ok() ? r.value() : RacerRec{};
}

// Racer 1 finished, false-finished back onto the course (his finish time of
// day stays), then false-started: back in the gate with racers 2 and 3
// behind him, his finish of the run cleared, the start delay open at once
// and the next start due one start interval from now.
TEST(FalseStart, TheNewestStarterGoesBackToTheGateWithoutAFinish) {
    PulseRace race{{"1-9"}};
    for (int b = 1; b <= 9; ++b) race.write({b, b});
    race.beginTiming(1);
    race.start(t0);
    race.finish(t0 + 6000000);
    int alarms = 3;
    ASSERT_TRUE(race.pulses.FalseFinish(Course::Blue, race.values[0].lastFinishersCount, alarms));
    ASSERT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{1}}));
    ASSERT_EQ(record(race, 1).F1Tod, 36060);
    const int started = race.ranking->counters().StartedCount;
    race.clock.setTimeOfDay(10, 1, 10);
    double lastStart = 36000;
    ASSERT_TRUE(race.pulses.FalseStart(Course::Blue, lastStart));
    EXPECT_TRUE(race.onCourse()[0].empty());
    EXPECT_EQ(gateRow(race.blue.InGateText), "1");
    EXPECT_EQ(gateRow(race.blue.NextUpText), "2");
    EXPECT_EQ(gateRow(race.blue.OnDeckText), "3");
    const RacerRec r = record(race, 1);
    EXPECT_EQ(r.F1Tod, -1);
    EXPECT_EQ(r.S1Tod, 36000);
    EXPECT_EQ(race.ranking->counters().StartedCount, started - 1);
    EXPECT_EQ(race.blue.NextStartDue, 36070 + race.s.StartInterval);
    EXPECT_EQ(lastStart, 0);
    EXPECT_EQ(race.log().back(), "False Start    1 Now Back in Start");
    EXPECT_EQ(race.view.falseStarts.back(), (std::pair<int, int>{0, 1}));
}

// Run 2: the finish of run 2 is cleared, run 1's stays.
TEST(FalseStart, InRunTwoTheRunTwoFinishIsCleared) {
    PulseRace race{{"1-3"}, "Y", 2};
    for (int b = 1; b <= 3; ++b) {
        RacerRec r = test::makeRacer({b, b});
        r.Start2 = r.Start1;
        r.S1Tod = 35000;
        r.F1Tod = 35060;
        r.E1Sec = "00060.00 ";
        r.F2Tod = 36070;  // from an earlier finish taken back
        r.FinFlg = 1;
        ASSERT_TRUE(WriteRacerRec(race.s, b, r).ok());
    }
    race.beginTiming(1);
    const int first = std::stoi(gateRow(race.blue.InGateText));
    race.start(t0);
    double lastStart = 36000;
    ASSERT_TRUE(race.pulses.FalseStart(Course::Blue, lastStart));
    const RacerRec r = record(race, first);
    EXPECT_EQ(r.F2Tod, -1);
    EXPECT_EQ(r.F1Tod, 35060);
}

// The ghost racer: no record, the gate shows him again with the racer who
// was in the gate next up; the log names " 000"; he still counts.
TEST(FalseStart, TheGhostRacerGoesBackBeforeTheRacerInTheGate) {
    PulseRace race{{"1-9"}};
    for (int b = 1; b <= 9; ++b) race.write({b, b});
    race.beginTiming(1);
    int bib = kGhostGateBib;
    std::string none;
    race.pulses.StartRacer(Course::Blue, bib, race.values[0].lastFinishersCount, none);
    race.start(t0);
    ASSERT_EQ(gateRow(race.blue.InGateText), "1");
    const int started = race.ranking->counters().StartedCount;
    double lastStart = 36000;
    ASSERT_TRUE(race.pulses.FalseStart(Course::Blue, lastStart));
    EXPECT_EQ(gateRow(race.blue.InGateText), "000");
    EXPECT_EQ(gateRow(race.blue.NextUpText), "1");
    EXPECT_EQ(gateRow(race.blue.OnDeckText), "2");
    EXPECT_EQ(race.log().back(), "False Start  000 Now Back in Start");
    EXPECT_EQ(race.ranking->counters().StartedCount, started - 1);
}

// A racer of a category that is not the current one: his category is loaded
// before his place in the start list is looked up.
TEST(FalseStart, TheRacersOwnCategoryIsLoadedFirst) {
    PulseRace race{{"1-4", "5-8"}};
    for (int b = 1; b <= 8; ++b) race.write({b, b <= 4 ? b : b - 4, "", b <= 4 ? 1 : 2});
    race.beginTiming(2);
    race.start(t0);
    race.ranking->BuildRunList(Course::Blue, 1);
    race.openGate(Course::Blue);
    ASSERT_EQ(race.s.CurCat[0], 1);
    double lastStart = 36000;
    ASSERT_TRUE(race.pulses.FalseStart(Course::Blue, lastStart));
    EXPECT_EQ(race.s.CurCat[0], 2);
    EXPECT_EQ(gateRow(race.blue.InGateText), "5");
    EXPECT_EQ(gateRow(race.blue.NextUpText), "6");
}

// Nobody in section 0 (racers further down only): message 28, Ctrl let go,
// nothing changes. The Red course tells the live feed nothing.
TEST(FalseStart, NobodyInTheFirstSectionAndTheRedCourse) {
    PulseRace race{{"1-9"}, "Y", 1, 1};
    for (int b = 1; b <= 9; ++b) race.write({b, b});
    race.beginTiming(1);
    race.start(t0);
    race.split(1, t0 + 3000000);
    race.loop.CtrlHeld = 1;
    double lastStart = 36000;
    EXPECT_FALSE(race.pulses.FalseStart(Course::Blue, lastStart));
    EXPECT_EQ(boxTexts(race), std::vector<std::string>{"NO RACER TO PUT IN GATE"});
    EXPECT_EQ(race.loop.CtrlHeld, 0);
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{}, {1}}));
    EXPECT_EQ(lastStart, 36000);

    PulseRace red{{"1-2"}};
    red.s.RaceType = 3;
    red.s.DualType = 2;
    ASSERT_TRUE(SaveRaceHdr(red.s, Course::Blue).ok());
    for (int b = 1; b <= 2; ++b) red.write({b, b});
    red.beginTiming(1);
    red.ranking->BuildRunList(Course::Red, 1);
    red.openGate(Course::Red);
    red.start(t0, Course::Red);
    double redStart = 36000;
    ASSERT_TRUE(red.pulses.FalseStart(Course::Red, redStart));
    EXPECT_TRUE(red.onCourse(Course::Red)[0].empty());
    EXPECT_TRUE(red.view.falseStarts.empty());
    EXPECT_EQ(redStart, 0);
}

// --- False finish ---

class FalseFinishTest : public ::testing::Test {
protected:
    PulseRace race{{"1-9"}, "Y", 1, 3};
    int alarms = 4;

    void SetUp() override {
        for (int b = 1; b <= 9; ++b) race.write({b, b});
        race.useTrap(0, 10);
        race.useTrap(6, 20);
        race.beginTiming(1);
    }
    bool falseFinish() {
        race.ui.shown.clear();
        return race.pulses.FalseFinish(Course::Blue, race.values[0].lastFinishersCount, alarms);
    }
    // Racer 1 down the whole course and through the finish speed trap.
    void finishOne() {
        race.start(t0);
        race.speed(0, t0 + 50000);
        for (int n = 1; n <= 3; ++n) race.split(n, t0 + n * 1000000);
        race.finish(t0 + 6000000);
        race.speed(6, t0 + 6050000);
    }
};

// He goes back as the last of the last section in use with his start, his
// columns but the finish speed, his record's run undone (FINI) and logged;
// the too-short alarm is reset; the live feed enters him.
TEST_F(FalseFinishTest, TheNewestFinisherGoesBackToTheLastSectionInUse) {
    finishOne();
    ASSERT_EQ(race.values[0].lastFinishersCount, 1);
    const OnCourseEntry head = race.blue.LastFinishers[1];
    ASSERT_FALSE(TrimStr(head.Speed[6]).empty());
    race.blue.SectionOn[3] = 'N';  // intermediate 3 switched off, 2 in use
    const int changes = race.view.liveChanges;
    ASSERT_TRUE(falseFinish());
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{}, {}, {1}, {}}));
    const OnCourseEntry& back = race.blue.CourseTable[2][1];
    EXPECT_EQ(back.StartTime, head.StartTime);
    EXPECT_EQ(back.RunText, head.RunText);
    EXPECT_EQ(back.Speed[0], head.Speed[0]);
    EXPECT_EQ(TrimStr(back.Speed[6]), "");
    EXPECT_EQ(race.values[0].lastFinishersCount, 0);
    EXPECT_EQ(race.ops.removedFinishers, std::vector<std::string>{"   1"});
    EXPECT_EQ(race.ops.bestAndRank.back(), (std::pair<std::string, std::string>{"   1", "FINI"}));
    EXPECT_EQ(race.live.sections.back(), "ENTER 2 1");
    EXPECT_EQ(race.view.liveChanges, changes + 1);
    EXPECT_EQ(race.log().back(), "False Finish    1");
    EXPECT_EQ(alarms, 0);
    EXPECT_TRUE(race.ui.shown.empty() || boxTexts(race).empty());
}

// Every timing point off: he goes to section 0; as its only racer the time
// of the last start shows his start with the timer's decimals. Beside
// another racer it is left alone.
TEST_F(FalseFinishTest, EveryPointOffPutsHimInTheFirstSection) {
    for (std::size_t k = 0; k <= 3; ++k) race.blue.SectionOn[k] = 'N';
    race.s.TimerLayout.FracLen = 3;
    race.start(t0 + 12345);
    race.finish(t0 + 6000000);
    race.loop.courses[0].LastStartTod = "before";
    ASSERT_TRUE(falseFinish());
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{1}, {}, {}, {}}));
    EXPECT_EQ(race.loop.courses[0].LastStartTod, "10:00:00.123");

    // Racer 2 on course, racer 1 finishes again and is put back behind him.
    race.start(t0 + 7000000);
    race.finish(t0 + 8000000);
    ASSERT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{2}, {}, {}, {}}));
    race.loop.courses[0].LastStartTod = "kept";
    ASSERT_TRUE(falseFinish());
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{2, 1}, {}, {}, {}}));
    EXPECT_EQ(race.loop.courses[0].LastStartTod, "kept");
}

// Refusals: nobody in the finish list (message 32, Ctrl let go), a DNS at
// its head (message 25), the receiving section full (text 3173 with the
// course's limit); one racer fewer and he goes back.
TEST_F(FalseFinishTest, RefusalsChangeNothing) {
    race.loop.CtrlHeld = 1;
    EXPECT_FALSE(falseFinish());
    EXPECT_EQ(boxTexts(race), std::vector<std::string>{"NO RACERS IN FINISH TO PUT BACK ON COURSE"});
    EXPECT_EQ(race.loop.CtrlHeld, 0);

    for (std::size_t k = 0; k <= 3; ++k) race.blue.SectionOn[k] = 'N';
    race.start(t0);
    race.start(t0 + 1000000);
    race.finish(t0 + 6000000);
    ASSERT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{2}, {}, {}, {}}));
    race.blue.MaxPerSection = 1;
    EXPECT_FALSE(falseFinish());
    EXPECT_EQ(boxTexts(race), std::vector<std::string>{"MAXIMUM OF 1 RACERS ON COURSE"});
    EXPECT_EQ(race.values[0].lastFinishersCount, 1);
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{2}, {}, {}, {}}));
    race.blue.MaxPerSection = 2;
    ASSERT_TRUE(falseFinish());
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{2, 1}, {}, {}, {}}));

    race.dnsDnf("DNS", "4");
    ASSERT_EQ(TrimStr(race.blue.LastFinishers[1].RunText), "DNS");
    const auto before = race.onCourse();
    EXPECT_FALSE(falseFinish());
    EXPECT_EQ(boxTexts(race), std::vector<std::string>{"USE F1 - IN GATE"});
    EXPECT_EQ(race.onCourse(), before);
}

// The racer put back ranks at the finish as having no time: the racer he
// had beaten leads again.
TEST(FalseFinish, HeRanksAtTheFinishAsHavingNoTime) {
    PulseRace race{{"1-9"}};
    for (int b = 1; b <= 9; ++b) race.write({b, b});
    race.beginTiming(1);
    race.start(t0);
    race.start(t0 + 1000000);
    race.finish(t0 + 7000000);  // racer 1: 70 s
    race.finish(t0 + 7500000);  // racer 2: 65 s
    const SectionRankTables& ranks = race.ranking->sectionRanks();
    ASSERT_EQ(ranks.rowOf(kFinishColumn, 2), 1);
    int alarms = 0;
    ASSERT_TRUE(race.pulses.FalseFinish(Course::Blue, race.values[0].lastFinishersCount, alarms));
    EXPECT_EQ(ranks.rowOf(kFinishColumn, 1), 1);
    EXPECT_NE(ranks.rowOf(kFinishColumn, 2), 1);
}

// The Red course: put back and logged the same, but no rank at the finish
// and nothing to the live feed.
TEST(FalseFinish, TheRedCourseSendsNothingLive) {
    PulseRace race{{"1-2"}};
    race.s.RaceType = 3;
    race.s.DualType = 2;
    ASSERT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());
    for (int b = 1; b <= 2; ++b) race.write({b, b});
    race.beginTiming(1);
    race.ranking->BuildRunList(Course::Red, 1);
    race.openGate(Course::Red);
    race.start(t0, Course::Red);
    race.finish(t0 + 6000000, Course::Red);
    ASSERT_EQ(race.values[1].lastFinishersCount, 1);
    const int changes = race.view.liveChanges;
    const auto sections = race.live.sections;
    int alarms = 2;
    ASSERT_TRUE(race.pulses.FalseFinish(Course::Red, race.values[1].lastFinishersCount, alarms));
    EXPECT_EQ(race.onCourse(Course::Red), (std::vector<std::vector<int>>{{1}}));
    EXPECT_EQ(race.view.liveChanges, changes);
    EXPECT_EQ(race.live.sections, sections);
    EXPECT_EQ(race.log().back(), "False Finish    1");
    EXPECT_EQ(alarms, 0);
}

}  // namespace
}  // namespace vexal
