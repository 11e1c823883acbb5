// Speed-trap pulses beyond the first racers: the trap section times written
// at the start and finish traps, the acceptance delay on both sides of its
// limit, a switched-off trap, run 2's own start and finish, a trap of no
// length and the Red course.

#include <gtest/gtest.h>

#include "courses/pulse_race.h"

namespace vexal {
namespace {

using test::PulseRace;
using test::todUnits;

const std::int64_t t0 = todUnits(10, 0, 0);

class SpeedTrapTest : public ::testing::Test {
protected:
    PulseRace race{{"1-4"}, "Y", 1, 1};

    void SetUp() override {
        for (int b = 1; b <= 4; ++b) race.write({b, b});
        race.useTrap(0, 10);
        race.useTrap(1, 20);
        race.useTrap(6, 20);
        race.beginTiming(1);
    }
    std::string timy(const std::string& channel, std::int64_t units) { return test::timyText(race, channel, units); }
};

// Trap 0 and trap 6 keep their section time and time of day in the record
// and log it as "IntS" / "IntF"; trap 0 shows it as the racer's interval.
// The timer's line end is taken off the line.
TEST_F(SpeedTrapTest, StartAndFinishTrapsWriteTheirSectionTimes) {
    race.start(t0);
    const int changes = race.view.liveChanges;
    const std::string withEnd = race.line("D0", t0 + 25000) + "\r\n";
    const std::string trap = race.pulses.SpeedPulse(Course::Blue, withEnd, 0);
    EXPECT_EQ(trap, timy("D0", t0 + 25000) + " SpdS    1 144.00");
    EXPECT_EQ(race.view.liveChanges, changes + 1);
    // The section time's line is logged by the trap, above the trap's line
    // that the timing pass logs.
    race.pulses.logLine(trap);
    const auto log = race.log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], timy("D0", t0 + 25000) + " IntS    1 00.25");
    EXPECT_EQ(log.back(), timy("D0", t0 + 25000) + " SpdS    1 144.00");
    EXPECT_EQ(TrimStr(race.blue.CourseTable[0][1].IntervalText), "00.25");
    RacerRec r = race.read(1);
    EXPECT_DOUBLE_EQ(r.Sect[0].TrapTod, 36000.25);
    EXPECT_DOUBLE_EQ(r.Sect[0].IntTod, 36000.25);

    race.split(1, t0 + 3000000);
    race.finish(t0 + 6000000);
    EXPECT_EQ(race.speed(6, t0 + 6100000), timy("D6", t0 + 6100000) + " SpdF    1 72.00");
    r = race.read(1);
    EXPECT_DOUBLE_EQ(r.Sect[6].IntTod, 36061);
    EXPECT_EQ(TrimStr(r.Sect[6].IntSec), "01.00");
}

// A pulse at the trap's last pulse plus the acceptance delay is dropped; a
// hundredth later it counts. Every pulse that passes the delay starts it
// again, taken or not. A switched-off trap only logs its pulses.
TEST_F(SpeedTrapTest, AcceptanceDelayOnBothSidesAndASwitchedOffTrap) {
    race.start(t0);
    race.start(t0 + 1000000);
    race.split(1, t0 + 3000000);  // racer 1 at intermediate 1
    const RacerRec atSplit = race.read(1);
    const std::size_t logged = race.log().size();
    EXPECT_EQ(race.speed(1, t0 + 3020000), timy("D1", t0 + 3020000) + " Spd1    1 360.00");
    EXPECT_DOUBLE_EQ(race.read(1).Sect[1].TrapTod, 36030.2);
    // The intermediate's own time stays; only the start and finish traps
    // write a section time, and log one: here the log takes the trap's line
    // alone.
    EXPECT_DOUBLE_EQ(race.read(1).Sect[1].IntTod, atSplit.Sect[1].IntTod);
    EXPECT_EQ(race.read(1).Sect[1].IntSec, atSplit.Sect[1].IntSec);
    ASSERT_EQ(race.log().size(), logged + 1);
    EXPECT_EQ(race.log().back(), timy("D1", t0 + 3020000) + " Spd1    1 360.00");
    race.split(1, t0 + 3035000);                                       // racer 2 at intermediate 1
    EXPECT_EQ(race.speed(1, t0 + 3050000), timy("D1", t0 + 3050000));  // exactly 0.30 s later
    EXPECT_EQ(race.speed(1, t0 + 3051000), timy("D1", t0 + 3051000) + " Spd1    2 450.00");

    race.blue.SectionOn[1] = 'N';
    race.start(t0 + 2000000);
    RacerRec before = race.read(2);
    EXPECT_EQ(race.speed(1, t0 + 4000000), timy("D1", t0 + 4000000));
    EXPECT_EQ(race.read(2).Sect[1].TrapTod, before.Sect[1].TrapTod);
    EXPECT_DOUBLE_EQ(race.blue.LastSpeedPulse[1], 36030.51);
}

// With no valid section time a trap 1 to 5 still keeps its time of day, with
// a blank speed, and ranks the racer with none.
TEST_F(SpeedTrapTest, AnIntermediateTrapWithoutASectionTimeKeepsItsTime) {
    race.start(t0);
    race.split(1, t0 + 3000000);
    EXPECT_EQ(race.speed(1, t0 + 4000000), timy("D1", t0 + 4000000) + " Spd1    1 ");
    const RacerRec r = race.read(1);
    EXPECT_DOUBLE_EQ(r.Sect[1].TrapTod, 36040);
    EXPECT_EQ(r.Sect[1].TrapSpd, std::string(6, ' '));
    // A trap pulse at the very time of the intermediate: no section time.
    race.start(t0 + 1000000);
    race.split(1, t0 + 5000000);
    EXPECT_EQ(race.speed(1, t0 + 5000000), timy("D1", t0 + 5000000) + " Spd1    2 ");
    EXPECT_EQ(race.read(2).Sect[1].TrapSpd, std::string(6, ' '));
}

// Every intermediate trap, the fifth included, keeps its speed in the
// racer's record for the reports: each trap here is 0.20 s behind its
// intermediate and 10 m longer than the one before.
TEST(SpeedTrapIntermediates, EachOfTheFiveTrapsWritesItsSpeed) {
    PulseRace race{{"1-2"}, "Y", 1, 5};
    for (int b = 1; b <= 2; ++b) race.write({b, b});
    for (int n = 1; n <= 5; ++n) race.useTrap(n, 10.0 * n);
    race.beginTiming(1);
    race.start(t0);
    const char* speeds[] = {"180.00", "360.00", "540.00", "720.00", "900.00"};
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE("trap " + std::to_string(n));
        const std::int64_t atSplit = t0 + n * 1000000;
        race.split(n, atSplit);
        EXPECT_EQ(race.speed(n, atSplit + 20000), test::timyText(race, "D" + std::to_string(n), atSplit + 20000) +
                                                      " Spd" + std::to_string(n) + "    1 " + speeds[n - 1]);
        EXPECT_EQ(race.read(1).Sect[static_cast<std::size_t>(n)].TrapSpd, speeds[n - 1]);
    }
}

// A trap of no length with a valid section time gives speed 0.00.
TEST_F(SpeedTrapTest, ATrapOfNoLengthGivesZero) {
    race.s.TrapDistance[0] = 0;
    race.start(t0);
    EXPECT_EQ(race.speed(0, t0 + 50000), timy("D0", t0 + 50000) + " SpdS    1 0.00");
}

// Run 2 times trap 0 from the run-2 start and trap 6 from the run-2 finish.
TEST(SpeedTrapRunTwo, TheTrapsTimeFromTheRunTwoStartAndFinish) {
    PulseRace race{{"1-3"}, "Y", 2};
    for (int b = 1; b <= 3; ++b) {
        RacerRec r = test::makeRacer({b, b});
        r.Start2 = r.Start1;
        r.S1Tod = 30000;
        r.F1Tod = 30060;
        r.E1Sec = "00060.00 ";
        r.FinFlg = 1;
        ASSERT_TRUE(WriteRacerRec(race.s, b, r).ok());
    }
    race.useTrap(0, 10);
    race.useTrap(6, 20);
    race.beginTiming(1);
    race.start(t0);
    const std::string bib = race.blue.CourseTable[0][1].bibText();
    EXPECT_EQ(race.speed(0, t0 + 50000),
              test::timyText(race, "D0", t0 + 50000) + " SpdS " + rightText(bib, 4) + " 72.00");
    race.finish(t0 + 6000000);
    EXPECT_EQ(race.speed(6, t0 + 6100000),
              test::timyText(race, "D6", t0 + 6100000) + " SpdF " + rightText(bib, 4) + " 72.00");
}

// The Red course takes its own racer's speed and tells the live feed nothing.
TEST(SpeedTrapRed, FieldsAsOnBlueButNothingLive) {
    PulseRace race{{"1-2"}};
    race.s.RaceType = 3;
    race.s.DualType = 2;
    ASSERT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());
    for (int b = 1; b <= 2; ++b) race.write({b, b});
    race.useTrap(0, 10);
    race.beginTiming(1);
    race.ranking->BuildRunList(Course::Red, 1);
    race.openGate(Course::Red);
    race.start(t0, Course::Red);
    const int changes = race.view.liveChanges;
    EXPECT_EQ(race.speed(0, t0 + 50000, Course::Red), test::timyText(race, "D0", t0 + 50000) + " SpdS    1 72.00");
    EXPECT_EQ(race.red.CourseTable[0][1].Speed[0], " 72.00");
    EXPECT_EQ(race.read(1).Sect[0].TrapSpd, "72.00 ");
    EXPECT_EQ(race.view.liveChanges, changes);
}

}  // namespace
}  // namespace vexal
