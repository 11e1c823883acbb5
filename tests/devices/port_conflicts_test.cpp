// Devices that claim one serial port: which board gives way.

#include "devices/port_conflicts.h"

#include <gtest/gtest.h>

#include "scripted_devices.h"

namespace vexal {
namespace {

struct PortConflictsTest : ::testing::Test {
    void SetUp() override {
        race.TimerModel = "Timy ";
        race.TimerComPort = "COM2";
        race.TimerCommSettings = "COM2: 9600,N,8,1";
        setBoard(boards.DspBoard, "ALGE ", "COM2", "COM2: 9600 ,N,8,1");
        setBoard(boards.MtxBoard, "NONE ", "COM2", "COM2: 9600 ,N,8,1");
    }
    static void setBoard(BoardCfg& b, const char* model, const char* port, const char* settings) {
        b.Model = model;
        b.ComPort = port;
        b.Settings = settings;
        b.Width = 16;
    }
    void check() {
        CheckPortConflicts(race, boards, notices, [&] { ++saves; });
    }

    RaceSettings race;
    BoardSettings boards{race};
    test::RecordingNotices notices;
    int saves = 0;
};

TEST_F(PortConflictsTest, TimerSharesItsPortWithTheFirstBoardOnEqualSettings) {
    // The board's speed is held padded ("9600 "), the timer's is not.
    check();
    EXPECT_TRUE(boardInUse(boards.DspBoard));
    EXPECT_TRUE(notices.shown.empty());
    EXPECT_EQ(saves, 0);
}

TEST_F(PortConflictsTest, FirstBoardWithOtherSettingsGivesWay) {
    boards.DspBoard.Settings = "COM2: 2400 ,N,8,1";
    boards.DspBoard.Baud = "2400";
    check();
    EXPECT_EQ(notices.shown, (std::vector<std::string>{"flash #2216", "msg 42", "hide"}));
    EXPECT_FALSE(boardInUse(boards.DspBoard));
    EXPECT_EQ(boards.DspBoard.Width, 0);
    EXPECT_EQ(boards.DspBoard.Baud, "2400");
    EXPECT_EQ(saves, 1);
}

TEST_F(PortConflictsTest, SecondBoardNeverSharesTheTimersPort) {
    setBoard(boards.MtxBoard, "HL970", "com2 ", "COM2: 9600,N,8,1");
    check();
    EXPECT_EQ(notices.shown, (std::vector<std::string>{"flash #2217", "msg 43", "hide"}));
    EXPECT_EQ(boards.MtxBoard.Model, "NONE ");
    EXPECT_EQ(boards.MtxBoard.Settings, "");
    EXPECT_EQ(boards.MtxBoard.Width, 0);
    EXPECT_EQ(saves, 1);
}

TEST_F(PortConflictsTest, WithoutATimerTheSecondBoardStillYieldsToTheFirst) {
    race.TimerModel = "NONE ";
    setBoard(boards.MtxBoard, "HL970", "COM2", "COM2: 9600,N,8,1");
    check();
    EXPECT_EQ(notices.shown, (std::vector<std::string>{"flash #2218", "msg 43", "hide"}));
    EXPECT_FALSE(boardInUse(boards.MtxBoard));
    // On a port of its own it stays.
    setBoard(boards.MtxBoard, "HL970", "COM3", "COM3: 9600,N,8,1");
    notices.shown.clear();
    check();
    EXPECT_TRUE(boardInUse(boards.MtxBoard));
    EXPECT_TRUE(notices.shown.empty());
}

}  // namespace
}  // namespace vexal
