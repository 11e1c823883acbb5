// Serial settings texts compared by what they set, and the board settings
// with their defaults and resets.

#include <gtest/gtest.h>

#include "boards/board_lines.h"
#include "boards/board_settings.h"
#include "devices/serial_settings.h"
#include "racefiles/race_settings.h"
#include "support/memory_settings.h"

namespace vexal {
namespace {

TEST(SerialSettings, ComparedByWhatTheySet) {
    struct Case {
        const char *a, *b;
        bool same;
    } cases[] = {
        {"COM1: 9600,N,8,1", "COM1: 9600,N,8,1", true},
        // A board's padded default speed against the timer's trimmed one.
        {"COM1: 9600 ,N,8,1", "COM1: 9600,N,8,1", true},
        {"com2:9600,n,8,1", "COM2: 9600,N,8,1", true},
        {"COM2: 9600,N,8,1", "COM2: 2400,N,8,1", false},
        {"COM2: 9600,N,8,1", "COM3: 9600,N,8,1", false},
        {"COM2: 9600,N,7,1", "COM2: 9600,N,8,1", false},
        {"COM2: 9600,N,8,1,DS0,CS0", "COM2: 9600,N,8,1", true},
        {"", "", true},
        {"garbage", " GARBAGE ", true},
        {"garbage", "COM1: 9600,N,8,1", false},
    };
    for (const auto& c : cases) EXPECT_EQ(sameSerialSettings(c.a, c.b), c.same) << c.a << " | " << c.b;
    EXPECT_TRUE(samePort(" com3 ", "COM3"));
    EXPECT_FALSE(samePort("COM3", "COM13"));
}

TEST(BoardSettings, FirstRunDefaultsAndRepairedOptions) {
    test::MemorySettings store;
    BoardSettings boards;
    boards.BoardsOn = 1;
    boards.SetDeviceDefaults(store);
    EXPECT_EQ(boards.DspDelay, 15.0);
    EXPECT_EQ(boards.DspIncrement, 0.1);
    EXPECT_EQ(boards.BoardsOn, 0);
    EXPECT_EQ(store.getSetting("Settings", "DisplayDelay"), "15");
    EXPECT_EQ(store.getSetting("Settings", "DisplayIncrement"), "0.1");
    EXPECT_EQ(store.getSetting("Settings", "DisplayRun1andRun2"), "N");
    EXPECT_EQ(store.getSetting("Settings", "DisplayBestOf"), "N");
    EXPECT_EQ(boards.DspBoard.Model, "NONE ");
    EXPECT_EQ(boards.DspBoard.Settings, "COM2: 2400 ,N,8,1");
    EXPECT_EQ(boards.MtxBoard.Settings, "COM2: 9600 ,N,8,1");
    EXPECT_EQ(boards.DspBoard.Option, "NO");
    EXPECT_EQ(boards.DspBoard.Width, 0);

    store.saveSetting("Settings", "DisplayRun1andRun2", "Y");
    store.saveSetting("Settings", "DisplayBestOf", "Y");
    store.saveSetting("Settings", "DisplayDelay", "abc");
    store.saveSetting("Settings", "DisplayIncrement", "0.5 s");
    boards.SetDeviceDefaults(store);
    EXPECT_EQ(boards.DspBestOf, "N");
    EXPECT_EQ(store.getSetting("Settings", "DisplayBestOf"), "N");
    EXPECT_EQ(boards.DspDelay, 0.0);
    EXPECT_EQ(store.getSetting("Settings", "DisplayDelay"), "0");
    EXPECT_EQ(boards.DspIncrement, 0.5);
}

TEST(BoardSettings, WorksOnTheRacesBoardsInPlace) {
    RaceSettings race;
    BoardSettings boards(race);
    race.DspBoard.Model = "ALGE ";
    race.DspBoard.Width = 16;
    race.DspBoard.Template = "BBB  MM:SS.HH";
    race.DspBoard.Baud = "9600";
    race.DspBoard.BoardAddr[1] = "A";
    race.DspBoard.ComPort = "COM4";
    int saves = 0;
    boards.ClearDisplay1([&] { ++saves; });
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(race.DspBoard.Model, "NONE ");
    EXPECT_EQ(race.DspBoard.Width, 0);
    EXPECT_EQ(race.DspBoard.Template, "");
    EXPECT_EQ(race.DspBoard.ComPort, "");
    EXPECT_EQ(race.DspBoard.Baud, "9600");
    EXPECT_EQ(race.DspBoard.BoardAddr[1], "A");
    EXPECT_FALSE(boardInUse(race.DspBoard));
    EXPECT_EQ(countTemplateLetters(race.DspBoard.Template).B, 0);
}

TEST(BoardSettings, CourseBoardsFromTheAddresses) {
    struct Case {
        const char *blue, *red;
        int courseBoards;
    } cases[] = {{"A", "", 1}, {"A", "B", 2}, {"", "B", 0}, {"", "", 0}, {" ", "B", 0}};
    for (const auto& c : cases) {
        BoardCfg b;
        b.BoardAddr[1] = c.blue;
        b.BoardAddr[2] = c.red;
        refreshDerivedFields(b);
        EXPECT_EQ(b.CourseBoards, c.courseBoards) << c.blue << "|" << c.red;
    }
}

}  // namespace
}  // namespace vexal
