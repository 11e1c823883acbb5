// Every race parameter the defaults put back, and every timer setting and
// racer-load column the full reset forgets, each moved off its default
// first so that a value left standing shows.

#include "setup_fixture.h"

namespace vexal::test {
namespace {

// Fills a race record with values that differ from its defaults, runs one of the two resets, and
// checks what came back and what stayed. moveEverythingOff must run before the reset, since a
// field already at its default would pass even if the reset skipped it. expectRaceDefaults holds
// the part both resets share, so each test adds only its own checks: the race defaults must leave
// the timer and the racer-load columns as they were, while the full reset must clear them as well.
class RaceDefaultsRulesTest : public SetupTest {
protected:
    // Every value the defaults set, moved off its default.
    void moveEverythingOff() {
        race.StartDelay = 9;
        race.FinishDelay = 9;
        race.RaceType = 3;
        race.DualType = 2;
        race.StartInterval = 9;
        race.MaxOnCourse = 9;
        race.MinOnCourse = 9;
        race.CatsCreated = 1;
        race.NumCats = 6;
        race.CurRun = 2;
        race.TwoCourseRace = 1;
        race.CurCat = {3, 4};
        // The default here is 30, not zero, and Run2ByFinish below defaults to 1, so 15 and 0 are
        // the values that show a missed reset.
        race.Run2Reverse = 15;
        race.Run2Invert = 1;
        race.Run2ByFinish = 0;
        race.Run2IncludeDnx = 1;
        race.PairRacers = 16;
        race.NextStartPos = {5, 6};
        race.SyncOffset = 36000.5;
        race.SyncStamp = 36001.5;
        race.IntCount = 3;
        race.TrapDistance.fill(120.0);
        for (auto& code : race.ChannelCodes) code = "C9 ";
        // One slot is disturbed on each course, a time on Blue and a bib on Red at slot 15, the
        // last one the check reads, so a reset that handles one course or stops a slot short
        // fails.
        race.best(Course::Blue).BestTime[3] = 45.5;
        race.best(Course::Red).TopBib[15] = 12;
        race.StartTrigger = "S";
        race.ParRound = 8;
        race.MaxParRound = 16;
        race.StartKind = 1;
        race.BestTimesText = "kept text   ";
        race.ParmsConfirmed = "Y";

        race.TimerModel = "TIMY ";
        race.TimerMenuId = 7;
        race.TimerLink = "TCP  ";
        race.TimerIP = "127.0.0.1";
        race.TimerPort = "7000";
        race.TimerBaud = "9600";
        race.TimerParity = "N";
        race.TimerDataBits = "8";
        race.TimerStopBits = "1";
        race.TimerComPort = "COM3 ";
        race.TimerCommSettings = "9600,n,8,1";
        TimerLineLayout& l = race.TimerLayout;
        // Every offset and length becomes 2 because the full reset is expected to bring them to 0;
        // a zero here would prove nothing.
        l.ChanStart = l.ChanLen = l.HourStart = l.HourLen = l.MinStart = l.MinLen = 2;
        l.SecStart = l.SecLen = l.FracStart = l.FracLen = 2;
        l.FilterStart = 4;
        race.TimerLineLen = 30;
        race.RacerLoadCols = {2, 20, 30, 4, 40, 5, 50, 6};
    }
    void expectRaceDefaults() {
        EXPECT_EQ(race.StartDelay, 5.0);
        EXPECT_EQ(race.FinishDelay, 0.3);
        EXPECT_EQ(race.RaceType, 0);
        EXPECT_EQ(race.DualType, 0);
        EXPECT_EQ(race.StartInterval, 30.0);
        EXPECT_EQ(race.MaxOnCourse, 70.0);
        EXPECT_EQ(race.MinOnCourse, 45.0);
        EXPECT_EQ(race.CatsCreated, 0);
        EXPECT_EQ(race.NumCats, 0);
        EXPECT_EQ(race.CurRun, 0);
        EXPECT_EQ(race.TwoCourseRace, 0);
        EXPECT_EQ(race.CurCat, (std::array<std::int16_t, 2>{0, 0}));
        EXPECT_EQ(race.Run2Reverse, 30);
        EXPECT_EQ(race.Run2Invert, 0);
        EXPECT_EQ(race.Run2ByFinish, 1);
        EXPECT_EQ(race.Run2IncludeDnx, 0);
        EXPECT_EQ(race.PairRacers, 0);
        EXPECT_EQ(race.NextStartPos, (std::array<std::int16_t, 2>{0, 0}));
        EXPECT_EQ(race.SyncOffset, 0.0);
        EXPECT_EQ(race.SyncStamp, 0.0);
        EXPECT_EQ(race.IntCount, 0);
        for (std::size_t k = 0; k < race.TrapDistance.size(); ++k) EXPECT_EQ(race.TrapDistance[k], 0.0) << "trap " << k;
        for (std::size_t k = 0; k < race.ChannelCodes.size(); ++k)
            EXPECT_EQ(race.ChannelCodes[k], "   ") << "channel " << k;
        for (Course c : {Course::Blue, Course::Red}) {
            // Slots count from 1 to 15, and slot 0 is left unchecked. An empty time slot holds
            // 99999.999 rather than 0, so it stays larger than a real time such as 45.5.
            for (std::size_t k = 1; k <= 15; ++k) {
                EXPECT_EQ(race.best(c).BestTime[k], 99999.999) << k;
                EXPECT_EQ(race.best(c).TopBib[k], 0) << k;
            }
        }
        EXPECT_EQ(race.StartTrigger, "Y");
        EXPECT_EQ(race.ParRound, 0);
        EXPECT_EQ(race.MaxParRound, 0);
        EXPECT_EQ(race.StartKind, 0);
        EXPECT_EQ(race.BestTimesText, std::string(12, ' '));
        EXPECT_EQ(race.ParmsConfirmed, " ");
    }
};

TEST_F(RaceDefaultsRulesTest, TheRaceDefaultsPutEveryRaceParameterBackAndLeaveTheTimerAndColumns) {
    moveEverythingOff();
    setup.SetRaceDefaults();
    expectRaceDefaults();
    // A sample of the timer fields must still hold what moveEverythingOff wrote; the columns are
    // compared whole.
    EXPECT_EQ(race.TimerModel, "TIMY ");
    EXPECT_EQ(race.TimerIP, "127.0.0.1");
    EXPECT_EQ(race.TimerLayout.ChanStart, 2);
    EXPECT_EQ(race.TimerLineLen, 30);
    EXPECT_EQ(race.RacerLoadCols, (RacerLoadCols{2, 20, 30, 4, 40, 5, 50, 6}));
}

TEST_F(RaceDefaultsRulesTest, TheFullResetForgetsTheTimerAndTheColumnsToo) {
    moveEverythingOff();
    setup.ResetAllDefaults();
    expectRaceDefaults();
    EXPECT_EQ(race.TimerModel, "NONE ");
    EXPECT_EQ(race.TimerMenuId, 0);
    // Trimming lets the field be either empty or blank-filled, whereas the plain comparisons with
    // "" below demand a string of no length.
    EXPECT_EQ(TrimStr(race.TimerLink), "");
    EXPECT_EQ(race.TimerIP, "");
    EXPECT_EQ(race.TimerPort, "");
    EXPECT_EQ(race.TimerBaud, "");
    // Joined before trimming, the three come out empty only if each one is blank.
    EXPECT_EQ(TrimStr(race.TimerParity + race.TimerDataBits + race.TimerStopBits), "");
    EXPECT_EQ(TrimStr(race.TimerComPort), "");
    EXPECT_EQ(race.TimerCommSettings, "");
    const TimerLineLayout& l = race.TimerLayout;
    for (int v : {l.ChanStart, l.ChanLen, l.HourStart, l.HourLen, l.MinStart, l.MinLen, l.SecStart, l.SecLen,
                  l.FracStart, l.FracLen})
        EXPECT_EQ(v, 0);
    EXPECT_EQ(l.FilterStart, 4) << "the filter stays";
    EXPECT_EQ(race.TimerLineLen, 0);
    // Name 1 and 40, bib 60 and 3, fourth column 63 and 3, club 48 and 5.
    EXPECT_EQ(race.RacerLoadCols, (RacerLoadCols{1, 40, 60, 3, 63, 3, 48, 5}));
}

}  // namespace
}  // namespace vexal::test
