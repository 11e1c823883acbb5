// Devices that claim one serial port: which board gives way.

#include "devices/port_conflicts.h"

#include <gtest/gtest.h>

#include "scripted_devices.h"
#include "timer_setup_fixture.h"

namespace vexal {
namespace {

// Starts from a state without conflict: the timer and the first board share COM2 on equal
// settings, and the second board is not in use. Each test changes the boards or the timer, runs
// check, then reads the recorded notices, the boards and the number of saves.
struct PortConflictsTest : ::testing::Test {
    void SetUp() override {
        race.TimerModel = "Timy ";
        race.TimerComPort = "COM2";
        race.TimerCommSettings = "COM2: 9600,N,8,1";
        setBoard(boards.DspBoard, "ALGE ", "COM2", "COM2: 9600 ,N,8,1");
        setBoard(boards.MtxBoard, "NONE ", "COM2", "COM2: 9600 ,N,8,1");
    }
    // Sets only the four fields below; Baud keeps whatever it held before.
    static void setBoard(BoardCfg& b, const char* model, const char* port, const char* settings) {
        b.Model = model;
        b.ComPort = port;
        b.Settings = settings;
        // Any width other than 0 will do here, so that a reset to 0 can be seen.
        b.Width = 16;
    }
    void check() {
        // The last argument is the save callback; counting its calls shows how often the settings
        // would be written.
        CheckPortConflicts(race, boards, notices, ports, [&] { ++saves; });
    }

    RaceSettings race;
    // Built from race, so race has to be declared above it: members are initialised in order of
    // declaration.
    BoardSettings boards{race};
    test::RecordingNotices notices;
    test::ScriptedPorts ports;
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
    // Set apart from Settings so that the test can tell below whether the reset touches it.
    boards.DspBoard.Baud = "2400";
    check();
    // No texts are loaded in this test, so the flash is recorded by its number. Message 42 goes
    // with the first board and 43 with the second.
    EXPECT_EQ(notices.shown, (std::vector<std::string>{"flash #2216", "msg 42", "hide"}));
    EXPECT_FALSE(boardInUse(boards.DspBoard));
    EXPECT_EQ(boards.DspBoard.Width, 0);
    // Taking a board out of use clears its width but leaves its speed as it was.
    EXPECT_EQ(boards.DspBoard.Baud, "2400");
    EXPECT_EQ(saves, 1);
}

TEST_F(PortConflictsTest, SecondBoardNeverSharesTheTimersPort) {
    // The settings equal the timer's, which would be enough for the first board to share, yet the
    // second must still yield. The port in lower case with a trailing blank must also count as
    // COM2.
    setBoard(boards.MtxBoard, "HL970", "com2 ", "COM2: 9600,N,8,1");
    check();
    EXPECT_EQ(notices.shown, (std::vector<std::string>{"flash #2217", "msg 43", "hide"}));
    // Out of use means the blank-padded model "NONE ", not an empty string.
    EXPECT_EQ(boards.MtxBoard.Model, "NONE ");
    EXPECT_EQ(boards.MtxBoard.Settings, "");
    EXPECT_EQ(boards.MtxBoard.Width, 0);
    EXPECT_EQ(saves, 1);
}

TEST_F(PortConflictsTest, WithoutATimerTheSecondBoardStillYieldsToTheFirst) {
    // The timer's port stays COM2 in race; only the model says that there is no timer.
    race.TimerModel = "NONE ";
    setBoard(boards.MtxBoard, "HL970", "COM2", "COM2: 9600,N,8,1");
    check();
    // Number 2218 rather than 2217: the clash is reported against the first board, not against the
    // timer's leftover port.
    EXPECT_EQ(notices.shown, (std::vector<std::string>{"flash #2218", "msg 43", "hide"}));
    EXPECT_FALSE(boardInUse(boards.MtxBoard));
    // On a port of its own it stays.
    setBoard(boards.MtxBoard, "HL970", "COM3", "COM3: 9600,N,8,1");
    // Notices pile up across calls to check, so the earlier three must go before the list can be
    // tested for emptiness.
    notices.shown.clear();
    check();
    EXPECT_TRUE(boardInUse(boards.MtxBoard));
    EXPECT_TRUE(notices.shown.empty());
}

// Each clash with its neighbours: which board gives way, the port named in the
// flash message, and what stays in use.
TEST_F(PortConflictsTest, WhichBoardGivesWayAndThePortItNames) {
    // The second board's settings are not part of a row, since they do not decide any of these
    // outcomes.
    struct Case {
        const char* name;
        const char* timer;  // model
        const char* dspModel;
        const char* dspPort;
        const char* dspSettings;
        const char* mtxModel;
        const char* mtxPort;
        // The expected notices in order, three for each board that gives way: flash, message,
        // hide.
        std::vector<std::string> shown;
        // The state after the check, not before it: a board that starts with a real model may end
        // as not in use.
        bool dspInUse;
        bool mtxInUse;
    };
    const std::string t1 = "flash ERROR - TIMER and 1st DISPLAY communication settings CONFLICT for ";
    const std::string t2 = "flash ERROR - TIMER and 2nd DISPLAY communication settings CONFLICT for ";
    const std::string d2 = "flash ERROR - 1st DISPLAY and 2nd DISPLAY communication settings CONFLICT for ";
    const std::vector<std::string> none;
    const std::vector<Case> cases = {
        {"1st on the timer's port, other settings", "Timy ", "ALGE ", "COM2", "COM2: 2400,N,8,1", "NONE ", "COM2",
         {t1 + "COM2", "msg 42", "hide"}, false, false},
        {"1st on the timer's port, same settings", "Timy ", "ALGE ", "COM2", "COM2: 9600,N,8,1", "NONE ", "COM2",
         none, true, false},
        {"1st on a port of its own, other settings", "Timy ", "ALGE ", "COM3", "COM3: 2400,N,8,1", "NONE ", "COM2",
         none, true, false},
        {"1st not in use on the timer's port", "Timy ", "NONE ", "COM2", "COM2: 2400,N,8,1", "NONE ", "COM2", none,
         false, false},
        {"2nd on the timer's port", "Timy ", "ALGE ", "COM3", "COM3: 9600,N,8,1", "HL970", "COM2",
         {t2 + "COM2", "msg 43", "hide"}, true, false},
        {"2nd on the timer's port and the 1st's: one reset", "Timy ", "ALGE ", "COM2", "COM2: 9600,N,8,1", "HL970",
         "COM2", {t2 + "COM2", "msg 43", "hide"}, true, false},
        {"2nd on the port of no timer", "NONE ", "ALGE ", "COM3", "COM3: 9600,N,8,1", "HL970", "COM2", none, true,
         true},
        // A race never given a timer holds a blank model: no timer either.
        {"2nd on the port of a timer never chosen", "     ", "ALGE ", "COM3", "COM3: 9600,N,8,1", "HL970", "COM2", none,
         true, true},
        {"2nd on the 1st's port", "Timy ", "ALGE ", "COM3", "COM3: 9600,N,8,1", "HL970", "COM3",
         {d2 + "COM3", "msg 43", "hide"}, true, false},
        {"2nd on the port of a 1st not in use", "Timy ", "NONE ", "COM3", "COM3: 9600,N,8,1", "HL970", "COM3", none,
         false, true},
        {"1st gave way to the timer, 2nd on the timer's port too", "Timy ", "ALGE ", "COM2",
         "COM2: 2400,N,8,1", "HL970", "COM2 ", {t1 + "COM2", "msg 42", "hide", t2 + "COM2", "msg 43", "hide"}, false,
         false},
        {"1st gave way to the timer: a 2nd on another port stays", "Timy ", "ALGE ", "COM2", "COM2: 2400,N,8,1",
         "HL970", "COM4", {t1 + "COM2", "msg 42", "hide"}, false, true},
        {"no timer chosen: the 1st gives way on its port and no longer holds the 2nd", "NONE ", "ALGE ", "COM2",
         "COM2: 2400,N,8,1", "HL970", "COM2", {t1 + "COM2", "msg 42", "hide"}, false, true},
    };
    // XcccX in the text is replaced by the port name, so 2216 for COM2 must equal t1 + "COM2".
    notices.texts = {{2216, "ERROR - TIMER and 1st DISPLAY communication settings CONFLICT for XcccX"},
                     {2217, "ERROR - TIMER and 2nd DISPLAY communication settings CONFLICT for XcccX"},
                     {2218, "ERROR - 1st DISPLAY and 2nd DISPLAY communication settings CONFLICT for XcccX"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the timer's model changes between rows; its port and settings stay at COM2 and
        // 9600,N,8,1 from SetUp.
        race.TimerModel = c.timer;
        setBoard(boards.DspBoard, c.dspModel, c.dspPort, c.dspSettings);
        // Always the timer's own settings, so a second board that gives way does so for its port
        // alone.
        setBoard(boards.MtxBoard, c.mtxModel, c.mtxPort, "COM2: 9600,N,8,1");
        notices.shown.clear();
        // All rows run on one fixture, so the count would otherwise carry over from the row
        // before.
        saves = 0;
        check();
        // Order matters: the first board is dealt with before the second. A second board on a port
        // shared by timer and first board gets the timer's notice only, and "COM2 " is named
        // without its blank.
        EXPECT_EQ(notices.shown, c.shown);
        EXPECT_EQ(boardInUse(boards.DspBoard), c.dspInUse);
        EXPECT_EQ(boardInUse(boards.MtxBoard), c.mtxInUse);
        // The settings are saved once for every board taken out of use.
        int resets = 0;
        // Each reset shows exactly one of these two messages, so counting them counts the resets.
        // When both boards give way, six notices yield 2, and two saves are expected.
        for (const auto& s : c.shown) resets += (s == "msg 42" || s == "msg 43") ? 1 : 0;
        EXPECT_EQ(saves, resets);
    }
}

// A port the operator gave by its path (a device the system does not list,
// such as a pty or a Bluetooth adapter) is named by that path, not by the COM
// name it is filed under; a port that stands for itself keeps its name. Each
// of the three notices, for the port it names.
TEST_F(PortConflictsTest, TheNoticeNamesThePortAsTheOperatorGaveIt) {
    notices.texts = {{2216, "TIMER and 1st DISPLAY CONFLICT for XcccX"},
                     {2217, "TIMER and 2nd DISPLAY CONFLICT for XcccX"},
                     {2218, "1st DISPLAY and 2nd DISPLAY CONFLICT for XcccX"}};
    // COM5 is left out on purpose: with no path given for it, the notice must fall back to the COM
    // name.
    ports.named = {{"COM2", "/dev/pts/7"}, {"COM3", "/dev/rfcomm0"}};
    struct Case {
        const char* name;
        // Both boards are put on this port while the timer stays on COM2, so COM2 rows clash with
        // the timer, and COM3 and COM5 rows clash between the boards.
        const char* port;  // the clashing port
        const char* mtxModel;
        // On COM2 this picks the board that yields: 2400 makes the first board clash, while 9600
        // lets it share with the timer and leaves only the second to give way.
        const char* dspSettings;
        std::string shown;
    };
    const Case cases[] = {
        {"1st on the timer's typed port", "COM2", "NONE ", "COM2: 2400,N,8,1",
         "flash TIMER and 1st DISPLAY CONFLICT for /dev/pts/7"},
        {"2nd on the timer's typed port", "COM2", "HL970", "COM2: 9600,N,8,1",
         "flash TIMER and 2nd DISPLAY CONFLICT for /dev/pts/7"},
        {"2nd on the 1st's typed port", "COM3", "HL970", "COM3: 9600,N,8,1",
         "flash 1st DISPLAY and 2nd DISPLAY CONFLICT for /dev/rfcomm0"},
        {"a port that stands for itself", "COM5", "HL970", "COM5: 9600,N,8,1",
         "flash 1st DISPLAY and 2nd DISPLAY CONFLICT for COM5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        race.TimerComPort = "COM2";
        setBoard(boards.DspBoard, "ALGE ", c.port, c.dspSettings);
        setBoard(boards.MtxBoard, c.mtxModel, c.port, "COM2: 9600,N,8,1");
        notices.shown.clear();
        check();
        // front() on an empty vector is undefined, so a missing notice has to stop the test first.
        ASSERT_FALSE(notices.shown.empty());
        // Only the flash carries the port name; the message and hide entries after it are covered
        // by the tests above.
        EXPECT_EQ(notices.shown.front(), c.shown);
    }
}

}  // namespace
}  // namespace vexal
