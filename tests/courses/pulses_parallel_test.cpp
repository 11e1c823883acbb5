// Start and finish pulses on both courses of a parallel race: a racer on one
// course cannot start on the other, and in a race started by one trigger the
// run is the time behind the partner, capped by the category's penalty.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "courses/pulse_race.h"
#include "racefiles/pairing_file.h"
#include "racefiles/racer_file.h"

namespace vexal {
namespace {

using test::PulseRace;
using test::todUnits;

// Racers 1 and 2 of a parallel race started by one trigger, timing begun
// with the Red course's run list built and its gate open.
void openRedGateOfTwoRacerRace(PulseRace& race) {
    race.s.RaceType = 3;
    race.s.DualType = 2;
    ASSERT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());
    for (int b = 1; b <= 2; ++b) race.write({b, b});
    race.beginTiming(1);
    race.ranking->BuildRunList(Course::Red, 1);
    race.openGate(Course::Red);
}

TEST(ParallelPulses, RacerOnOneCourseIsRefusedAtTheOtherStart) {
    PulseRace race{{"1-2"}};
    ASSERT_NO_FATAL_FAILURE(openRedGateOfTwoRacerRace(race));

    const auto t0 = todUnits(14, 0, 0);
    EXPECT_EQ(race.start(t0, Course::Red), test::timyText(race, "C3", t0) + " Strt    1");
    EXPECT_EQ(race.onCourse(Course::Red), (std::vector<std::vector<int>>{{1}}));
    // The live link follows the Blue course only: a Red start sends nothing.
    EXPECT_EQ(race.view.liveChanges, 0);
    std::string l = race.line("C0", t0 + 100000);
    EXPECT_EQ(race.pulses.StartPulse(Course::Blue, l, race.values[0].startedBib, race.values[0].lastStartTime),
              test::timyText(race, "C0", t0 + 100000));
    EXPECT_EQ(l, "");
    EXPECT_EQ(race.ui.lastBoxText(), "RACER ALREADY ON RED COURSE");
    EXPECT_EQ(race.onCourse(Course::Blue), (std::vector<std::vector<int>>{{}}));
    EXPECT_EQ(race.inGateBib(), "1");

    // A start time set through the Blue twin reaches his record only.
    int section = 0, slot = 0;
    race.pulses.SetStartTime(Course::Blue, 1, section, slot, 50000.0);
    EXPECT_DOUBLE_EQ(race.read(1).S1Tod, 50000.0);
    EXPECT_DOUBLE_EQ(race.red.CourseTable[0][1].StartTime, t0 / 100000.0);
    race.pulses.SetStartTime(Course::Red, 1, section, slot, t0 / 100000.0);
    EXPECT_EQ(section, 0);
    EXPECT_EQ(slot, 1);

    race.finish(t0 + 3512340, Course::Red);
    const RacerRec r = race.read(1);
    EXPECT_EQ(r.E1Sec, "00035.12 ");
    EXPECT_EQ(race.blue.LastFinishers[1].isFree(), true);
    EXPECT_EQ(race.red.LastFinishers[1].bib(), 1);
    EXPECT_EQ(race.values[1].lastFinishersCount, 1);
}

// The Red start refuses a racer who is on the Blue course; a racer it
// starts keeps the run statuses his record holds (only the Blue start clears
// the current run's status).
TEST(ParallelPulses, TheRedStartRefusesARacerOnBlueAndClearsNoStatus) {
    const auto t0 = todUnits(14, 0, 0);
    {
        PulseRace race{{"1-2"}};
        ASSERT_NO_FATAL_FAILURE(openRedGateOfTwoRacerRace(race));
        race.start(t0);  // Blue: bib 1
        ASSERT_EQ(race.onCourse(Course::Blue), (std::vector<std::vector<int>>{{1}}));
        std::string l = race.line("C3", t0 + 100000);
        EXPECT_EQ(race.pulses.StartPulse(Course::Red, l, race.values[1].startedBib, race.values[1].lastStartTime),
                  test::timyText(race, "C3", t0 + 100000));
        EXPECT_EQ(l, "");
        EXPECT_EQ(race.ui.lastBoxText(), "RACER ALREADY ON BLUE COURSE");
        EXPECT_EQ(race.onCourse(Course::Red), (std::vector<std::vector<int>>{{}}));
    }
    {
        PulseRace race{{"1-2"}};
        ASSERT_NO_FATAL_FAILURE(openRedGateOfTwoRacerRace(race));
        RacerRec r = race.read(1);
        r.Stat1 = "DNF";
        r.Stat2 = "DSQ";
        ASSERT_TRUE(WriteRacerRec(race.s, 1, r).ok());
        race.start(t0, Course::Red);
        ASSERT_EQ(race.onCourse(Course::Red), (std::vector<std::vector<int>>{{1}}));
        const RacerRec after = race.read(1);
        EXPECT_DOUBLE_EQ(after.S1Tod, t0 / 100000.0);
        EXPECT_EQ(after.Stat1, "DNF");
        EXPECT_EQ(after.Stat2, "DSQ");
    }
    {
        // In run 2 his run-2 status stays as well.
        PulseRace race{{"1-2"}};
        ASSERT_NO_FATAL_FAILURE(openRedGateOfTwoRacerRace(race));
        race.s.CurRun = 2;
        RacerRec r = race.read(1);
        r.E1Sec = "00035.12 ";
        r.FinFlg = 1;
        r.Stat2 = "DSQ";
        ASSERT_TRUE(WriteRacerRec(race.s, 1, r).ok());
        race.start(t0, Course::Red);
        ASSERT_EQ(race.onCourse(Course::Red), (std::vector<std::vector<int>>{{1}}));
        const RacerRec after = race.read(1);
        EXPECT_DOUBLE_EQ(after.S2Tod, t0 / 100000.0);
        EXPECT_EQ(after.Stat2, "DSQ");
    }
}

// The Blue start clears the status of the run it starts, a status left in
// the record from an earlier pass of that run; the other run's status stays.
TEST(ParallelPulses, TheBlueStartClearsTheStatusOfTheRunItStartsOnly) {
    struct Case {
        int run;
        const char* stat1;
        const char* stat2;
    };
    const auto t0 = todUnits(14, 0, 0);
    for (const Case& c : {Case{1, "   ", "DSQ"}, Case{2, "DNF", "   "}}) {
        SCOPED_TRACE(c.run);
        PulseRace race{{"1-2"}};
        ASSERT_NO_FATAL_FAILURE(openRedGateOfTwoRacerRace(race));
        race.s.CurRun = static_cast<std::int16_t>(c.run);
        RacerRec r = race.read(1);
        r.Stat1 = "DNF";
        r.Stat2 = "DSQ";
        if (c.run == 2) {
            r.E1Sec = "00035.125";
            r.FinFlg = 1;
        }
        ASSERT_TRUE(WriteRacerRec(race.s, 1, r).ok());
        race.start(t0);
        ASSERT_EQ(race.onCourse(Course::Blue), (std::vector<std::vector<int>>{{1}}));
        const RacerRec after = race.read(1);
        EXPECT_DOUBLE_EQ(c.run == 1 ? after.S1Tod : after.S2Tod, t0 / 100000.0);
        EXPECT_EQ(after.Stat1, c.stat1);
        EXPECT_EQ(after.Stat2, c.stat2);
    }
}

// Blue: category 1 (bibs 1, 2); Red: category 2 (bibs 3, 4) with a penalty
// of 1 s in run 1; bibs 1 and 3, 2 and 4 paired; timing begun, both gates open.
void openOneTriggerRace(PulseRace& race) {
    race.s.RaceType = 3;
    race.s.DualType = 2;
    race.s.Cats[2].CatPenaltyRuns = 1;
    race.s.Cats[2].CatPenaltyTime = 1.0;
    race.s.CurCat[0] = 2;
    ASSERT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());
    ASSERT_TRUE(createPairingFile(pairingFilePath(race.s.RaceFilePath)).ok());
    for (int b = 1; b <= 4; ++b) race.write({b, (b - 1) % 2 + 1, "", (b + 1) / 2});
    race.beginTiming(1);
    race.ranking->BuildRunList(Course::Red, 2);
    race.openGate(Course::Red);
}

// One wand starts both courses: Blue first, Red with Blue's started bib.
void startBoth(PulseRace& race, std::int64_t units) {
    race.start(units, Course::Blue);
    std::string l = race.line("C0", units);
    race.values[1].startedBib = race.values[0].startedBib;
    race.pulses.StartPulse(Course::Red, l, race.values[1].startedBib, race.values[1].lastStartTime);
}

TEST(ParallelPulses, OneTriggerRaceTimesTheSecondOfAPairBehindTheFirst) {
    PulseRace race{{"1-2", "3-4"}, "S"};
    ASSERT_NO_FATAL_FAILURE(openOneTriggerRace(race));
    auto startBoth = [&](std::int64_t units) { vexal::startBoth(race, units); };
    const auto t0 = todUnits(15, 0, 0);
    startBoth(t0);
    EXPECT_EQ(readPairedBib(pairingFilePath(race.s.RaceFilePath), 3).value(), 1);

    // Red's racer first: run 0, and his finish starts the Blue partner's clock.
    race.finish(t0 + 4012300, Course::Red);
    EXPECT_EQ(race.read(3).E1Sec, "00000.000");
    EXPECT_DOUBLE_EQ(race.read(1).S1Tod, (t0 + 4012300) / 100000.0);
    EXPECT_DOUBLE_EQ(race.blue.CourseTable[0][1].StartTime, (t0 + 4012300) / 100000.0);
    race.finish(t0 + 4150000, Course::Blue);
    EXPECT_EQ(race.read(1).E1Sec, "00001.377");

    // The second pair: Blue first; Red 2.5 s behind, capped at the penalty.
    // Each Blue racer stays paired with the Red racer he started beside,
    // never with the Blue racer before him.
    startBoth(t0 + 6000000);
    const std::string pairs = pairingFilePath(race.s.RaceFilePath);
    EXPECT_EQ(readPairedBib(pairs, 1).value(), 3);
    EXPECT_EQ(readPairedBib(pairs, 3).value(), 1);
    EXPECT_EQ(readPairedBib(pairs, 2).value(), 4);
    EXPECT_EQ(readPairedBib(pairs, 4).value(), 2);
    race.finish(t0 + 9000000, Course::Blue);
    race.finish(t0 + 9250000, Course::Red);
    EXPECT_EQ(race.read(2).E1Sec, "00000.000");
    EXPECT_EQ(race.read(4).E1Sec, "00001.000");
    EXPECT_EQ(TrimStr(race.red.LastFinishers[1].RunText), "0:01.000");
}

// The first of a pair to finish starts his partner's clock in the run being
// timed: in run 2 the partner's run-2 start moves and his run-1 start stays.
TEST(ParallelPulses, OneTriggerRaceStartsThePartnersClockInTheRunBeingTimed) {
    for (int run : {1, 2}) {
        SCOPED_TRACE(run);
        PulseRace race{{"1-2", "3-4"}, "S"};
        ASSERT_NO_FATAL_FAILURE(openOneTriggerRace(race));
        const double run1Start = 36000.5;
        if (run == 2) {
            race.s.CurRun = 2;
            for (int b = 1; b <= 4; ++b) {
                RacerRec r = race.read(b);
                r.S1Tod = run1Start;
                r.F1Tod = run1Start + 30.125;
                r.E1Sec = "00030.125";
                r.FinFlg = 1;
                ASSERT_TRUE(WriteRacerRec(race.s, b, r).ok());
            }
        }
        const auto t0 = todUnits(15, 0, 0);
        startBoth(race, t0);
        race.finish(t0 + 4012300, Course::Red);
        const RacerRec partner = race.read(1);
        const double moved = (t0 + 4012300) / 100000.0;
        EXPECT_DOUBLE_EQ(race.blue.CourseTable[0][1].StartTime, moved);
        if (run == 1) {
            EXPECT_DOUBLE_EQ(partner.S1Tod, moved);
            EXPECT_DOUBLE_EQ(partner.S2Tod, -1.0);
        } else {
            EXPECT_DOUBLE_EQ(partner.S2Tod, moved);
            EXPECT_DOUBLE_EQ(partner.S1Tod, run1Start);
        }
        race.finish(t0 + 4150000, Course::Blue);
        EXPECT_EQ(run == 1 ? race.read(1).E1Sec : race.read(1).E2Sec, "00001.377");
    }
}

// With one trigger the first of a pair to finish, a racer whose partner is
// out with a D status of the run being timed, and a racer without a partner
// all get a run of 0: the finish becomes their start. A partner out is
// given that start too. A pairing beyond the racer records (a file this
// program did not write) is no partner.
TEST(ParallelPulses, OneTriggerRaceTimesFromTheFinishWhenThePartnerIsOutOrUnknown) {
    enum class Partner { OutWithAStatus, NoPairingFile, BeyondTheRecords };
    struct Case {
        const char* name;
        int run;
        Partner partner;
    };
    for (const Case& c : {Case{"partner out, run 1", 1, Partner::OutWithAStatus},
                          Case{"partner out, run 2", 2, Partner::OutWithAStatus},
                          Case{"pairing beyond the records", 1, Partner::BeyondTheRecords},
                          Case{"no pairing file", 1, Partner::NoPairingFile},
                          Case{"no pairing file, run 2", 2, Partner::NoPairingFile}}) {
        SCOPED_TRACE(c.name);
        PulseRace race{{"1-2", "3-4"}, "S", c.run};
        ASSERT_NO_FATAL_FAILURE(openOneTriggerRace(race));
        if (c.run == 2) {
            for (int b = 1; b <= 4; ++b) {
                RacerRec r = race.read(b);
                r.S1Tod = 36000.0;
                r.F1Tod = 36030.125;
                r.E1Sec = "00030.125";
                r.Total = "00030.125";
                r.FinFlg = 1;
                ASSERT_TRUE(WriteRacerRec(race.s, b, r).ok());
            }
            race.ranking->BuildRunList(Course::Blue, 1);
            race.ranking->BuildRunList(Course::Red, 2);
            race.openGate(Course::Blue);
            race.openGate(Course::Red);
        }
        const std::string prs = pairingFilePath(race.s.RaceFilePath);
        const auto t0 = todUnits(15, 0, 0);
        const auto finish = t0 + 4012300;
        if (c.partner == Partner::OutWithAStatus) {
            startBoth(race, t0);
            race.dnsDnf("DNF", "3", Course::Red);
            ASSERT_EQ(race.onCourse(Course::Red), (std::vector<std::vector<int>>{{}}));
            ASSERT_EQ(TrimStr(c.run == 1 ? race.read(3).Stat1 : race.read(3).Stat2), "DNF");
        } else {
            race.settle();
            ASSERT_TRUE(std::filesystem::remove(prs));
            race.start(t0, Course::Blue);
            if (c.partner == Partner::BeyondTheRecords) {
                ASSERT_TRUE(createPairingFile(prs).ok());
                race.settle();
                // Record 1 holds bib 1200.
                std::ofstream(prs, std::ios::binary | std::ios::in | std::ios::out).write("\xB0\x04", 2);
                ASSERT_EQ(readPairedBib(prs, 1).value(), 1200);
            }
        }
        race.finish(finish, Course::Blue);
        const RacerRec one = race.read(1);
        EXPECT_EQ(c.run == 1 ? one.E1Sec : one.E2Sec, "00000.000");
        EXPECT_DOUBLE_EQ(c.run == 1 ? one.S1Tod : one.S2Tod, finish / 100000.0);
        EXPECT_EQ(one.FinFlg, c.run);
        if (c.partner == Partner::OutWithAStatus) {
            const RacerRec three = race.read(3);
            EXPECT_DOUBLE_EQ(c.run == 1 ? three.S1Tod : three.S2Tod, finish / 100000.0);
            if (c.run == 2) {
                EXPECT_DOUBLE_EQ(three.S1Tod, 36000.0);
            }
        }
    }
}

// The finisher cannot be read (his racer file is gone): his partner's clock
// is not started either; both stay as they were.
TEST(ParallelPulses, AFinisherThatCannotBeReadLeavesHisPartnerAsHeWas) {
    PulseRace race{{"1-2", "3-4"}, "S"};
    ASSERT_NO_FATAL_FAILURE(openOneTriggerRace(race));
    const auto t0 = todUnits(15, 0, 0);
    startBoth(race, t0);
    const std::string racers = racerFilePath(race.s.RaceFilePath);
    const std::string kept = racers + ".kept";
    race.settle();
    std::filesystem::rename(racers, kept);
    race.finish(t0 + 4012300, Course::Red);
    std::filesystem::rename(kept, racers);
    EXPECT_DOUBLE_EQ(race.blue.CourseTable[0][1].StartTime, t0 / 100000.0);
    EXPECT_DOUBLE_EQ(race.read(1).S1Tod, t0 / 100000.0);
    EXPECT_EQ(TrimStr(race.read(3).E1Sec), "");
    // Once he can be read, the same finish times him and starts his partner.
    race.finish(t0 + 4012400, Course::Red);
    EXPECT_EQ(race.read(3).E1Sec, "00000.000");
    EXPECT_DOUBLE_EQ(race.read(1).S1Tod, (t0 + 4012400) / 100000.0);
}

TEST(ParallelPulses, DnfOnTheRedCourseOnlyWhileItIsActive) {
    PulseRace race{{"1-2"}};
    ASSERT_NO_FATAL_FAILURE(openRedGateOfTwoRacerRace(race));
    race.start(todUnits(16, 0, 0), Course::Red);

    // While the Blue course is active the Red routine does nothing.
    race.loop.CommandBib = "1";
    race.loop.ActiveCourse = 1;
    race.pulses.DnsDnfRacer(Course::Red, "DNF", race.values[0].lastFinishersCount, race.values[1].lastFinishersCount);
    EXPECT_EQ(race.onCourse(Course::Red), (std::vector<std::vector<int>>{{1}}));
    EXPECT_EQ(race.loop.CommandBib, "1");
    // The Blue routine, on the Blue course, finds him on no course of its own.
    race.pulses.DnsDnfRacer(Course::Blue, "DNF", race.values[0].lastFinishersCount, race.values[1].lastFinishersCount);
    EXPECT_EQ(race.ui.lastBoxText(), "RACER NOT ON COURSE");

    race.dnsDnf("DNF", "1", Course::Red);
    EXPECT_EQ(race.onCourse(Course::Red), (std::vector<std::vector<int>>{{}}));
    EXPECT_EQ(race.values[1].lastFinishersCount, 1);
    EXPECT_EQ(race.values[0].lastFinishersCount, 0);
    EXPECT_EQ(TrimStr(race.red.LastFinishers[1].RunText), "DNF");
    EXPECT_EQ(race.read(1).Stat1, "DNF");
    ASSERT_EQ(race.ops.boards.size(), 1u);
    EXPECT_EQ(race.ops.boards[0].course, 2);
    EXPECT_TRUE(race.live.removed.empty());  // the live link follows the Blue course only
}

}  // namespace
}  // namespace vexal
