// Race-parameter defaults and the small-number question.

#include "setup_fixture.h"

namespace vexal::test {
namespace {

// Checks the full reset, the race-only reset and the box that asks for a small number. Each reset
// test first changes some fields, then calls setup and reads the same race record back; the number
// test queues its answers in ui before asking, because the box takes them in order.
class RaceDefaultsTest : public SetupTest {};

TEST_F(RaceDefaultsTest, FullResetForgetsTimerAndRacerColumnsAndSetsTheRaceDefaults) {
    // Bound by reference, so the check after the reset sees the live counter: the full reset has
    // to reset the neighbours exactly once.
    int& neighbours = shell.neighbourResets;
    race.TimerModel = "TIMY ";
    race.TimerComPort = "COM3 ";
    race.TimerLayout.FilterStart = 4;
    race.TimerLayout.ChanStart = 5;
    race.TimerLayout.FracLen = 3;
    race.ChannelCodes[kChanStart] = "C0 ";
    race.RaceType = 2;
    race.NumCats = 4;
    race.CurRun = 2;
    race.best(Course::Red).BestTime[1] = 45.5;
    setup.ResetAllDefaults();
    EXPECT_EQ(race.TimerModel, "NONE ");
    EXPECT_EQ(race.TimerComPort, "     ");
    EXPECT_EQ(race.TimerLayout.ChanStart, 0);
    EXPECT_EQ(race.TimerLayout.FracLen, 0);
    EXPECT_EQ(race.TimerLayout.FilterStart, 4) << "the filter stays";
    EXPECT_EQ(race.ChannelCodes[kChanStart], "   ");
    EXPECT_EQ(race.RacerLoadCols.NameLen, 40);
    EXPECT_EQ(race.RacerLoadCols.BibStart, 60);
    EXPECT_EQ(race.RacerLoadCols.ClubStart, 48);
    EXPECT_EQ(race.MaxOnCourse, 70.0);
    EXPECT_EQ(race.MinOnCourse, 45.0);
    EXPECT_EQ(race.StartInterval, 30.0);
    EXPECT_EQ(race.StartDelay, 5.0);
    EXPECT_EQ(race.FinishDelay, 0.3);
    EXPECT_EQ(race.RaceType, 0);
    EXPECT_EQ(race.NumCats, 0);
    EXPECT_EQ(race.CurRun, 0);
    EXPECT_EQ(race.Run2Reverse, 30);
    EXPECT_EQ(race.Run2ByFinish, 1);
    EXPECT_EQ(race.StartTrigger, "Y");
    EXPECT_EQ(race.best(Course::Red).BestTime[1], 99999.999);
    EXPECT_EQ(neighbours, 1);
}

TEST_F(RaceDefaultsTest, RaceDefaultsAloneLeaveTheTimerSettings) {
    race.TimerModel = "TIMY ";
    race.TimerLayout.ChanStart = 5;
    race.RacerLoadCols.NameLen = 25;
    race.SyncOffset = 36000.5;
    setup.SetRaceDefaults();
    EXPECT_EQ(race.TimerModel, "TIMY ");
    EXPECT_EQ(race.TimerLayout.ChanStart, 5);
    EXPECT_EQ(race.RacerLoadCols.NameLen, 25);
    EXPECT_EQ(race.SyncOffset, 0.0);
}

TEST_F(RaceDefaultsTest, SmallNumberAsksAgainWhenEmptyAndCancelIsNeverZero) {
    // The empty answer is not taken as 0 or as the default 30: the box opens a second time and
    // returns 12, which makes two input boxes in all.
    ui.input("");
    ui.input("12");
    EXPECT_EQ(boxes.AskSmallNumber(30, "How many"), 12);
    EXPECT_EQ(ui.lastInput.defaultText, "30");
    EXPECT_EQ(ui.lastInput.fieldLength, 3);
    EXPECT_EQ(ui.ofKind("input").size(), 2u);
    // The 0 marks this answer as cancelled, so the 5 is dropped and the result is 32767, a number
    // the three-character field could not hold and a caller can tell from an entered 0.
    ui.input("5", 0);
    EXPECT_EQ(boxes.AskSmallNumber(30, "How many"), 32767);
}

}  // namespace
}  // namespace vexal::test
