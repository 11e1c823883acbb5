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

// Blanks around a field, letter case and the handshake fields after the stop bits make no
// difference, while port, speed and data bits do. A text that is no settings at all still equals
// the same text apart from blanks and case, so "garbage" matches " GARBAGE " but not a real
// setting.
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
    // Port names are compared whole after blanks and case are set aside, so COM3 is not found
    // inside COM13.
    EXPECT_TRUE(samePort(" com3 ", "COM3"));
    EXPECT_FALSE(samePort("COM3", "COM13"));
}

// A settings text opens a port only when every field is one a port takes:
// COM1 to COM99, a speed of up to seven digits above 0, parity N, E, O, M or
// S, 5 to 8 data bits, 1, 1.5 or 2 stop bits. Each field on both sides of
// what it allows; any other text is no settings at all.
TEST(SerialSettings, EachFieldOnBothSidesOfWhatAPortTakes) {
    // Nearly every refused row spoils one field of an otherwise good text, so a failing row points
    // at the rule that changed. Port and stop bits are not judged by their number alone: COM01 and
    // 1.0 are refused although COM1 and 1 pass.
    struct Case {
        const char* text;
        bool opens;
    } cases[] = {
        {"COM1: 9600,N,8,1", true},      {"COM99: 9600,N,8,1", true},     {"COM0: 9600,N,8,1", false},
        {"COM01: 9600,N,8,1", false},    {"COM100: 9600,N,8,1", false},   {"COMx: 9600,N,8,1", false},
        {"XCOM1: 9600,N,8,1", false},    {"COM1: 1,N,8,1", true},         {"COM1: 1234567,N,8,1", true},
        {"COM1: 0,N,8,1", false},        {"COM1: 12345678,N,8,1", false}, {"COM1: 96a0,N,8,1", false},
        {"COM1: 9600,E,8,1", true},      {"COM1: 9600,O,8,1", true},      {"COM1: 9600,M,8,1", true},
        {"COM1: 9600,S,8,1", true},      {"COM1: 9600,X,8,1", false},     {"COM1: 9600,NN,8,1", false},
        {"COM1: 9600,,8,1", false},      {"COM1: 9600,N,5,1", true},      {"COM1: 9600,N,4,1", false},
        {"COM1: 9600,N,9,1", false},     {"COM1: 9600,N,88,1", false},    {"COM1: 9600,N,8,1.5", true},
        {"COM1: 9600,N,8,2", true},      {"COM1: 9600,N,8,3", false},     {"COM1: 9600,N,8,1.0", false},
        {"COM1: 9600,N,8,0", false},     {"COM1: 9600,N,8", false},       {"COM1 9600,N,8,1", false},
        // A field left blank is no value, whichever it is.
        {"COM1: ,N,8,1", false},         {"COM1:   ,N,8,1", false},        {"COM1: 9600,N, ,1", false},
        {"COM1: 9600,N,8,", false},      {": 9600,N,8,1", false},
    };
    for (const Case& c : cases) {
        // The value and the error are checked together: a refused text must yield no settings and
        // report Unknown, an accepted one must report None.
        const ParsedSerialSettings p = parseSerialSettings(c.text);
        EXPECT_EQ(p.settings.has_value(), c.opens) << c.text;
        EXPECT_EQ(p.error, c.opens ? SerialSettingsError::None : SerialSettingsError::Unknown) << c.text;
    }
    // Blanks around every field and lower case are accepted and tidied in the result: " com12 "
    // becomes "COM12" with port number 12, and "e" becomes 'E'. The stop bits stay text, which
    // lets 1.5 be kept exactly.
    const ParsedSerialSettings odd = parseSerialSettings(" com12 : 19200 , e , 7 , 1.5 ");
    ASSERT_TRUE(odd.settings.has_value());
    EXPECT_EQ(*odd.settings, (SerialSettings{"COM12", 12, 19200, 'E', 7, "1.5"}));
    // A text of blanks alone has an error of its own, apart from Unknown, so a caller can tell
    // nothing entered from something wrong.
    EXPECT_EQ(parseSerialSettings("   ").error, SerialSettingsError::Empty);
}

TEST(BoardSettings, FirstRunDefaultsAndRepairedOptions) {
    test::MemorySettings store;
    BoardSettings boards;
    // Set to 1 beforehand so that the 0 expected below can only come from SetDeviceDefaults.
    boards.BoardsOn = 1;
    boards.SetDeviceDefaults(store);
    EXPECT_EQ(boards.DspDelay, 15.0);
    EXPECT_EQ(boards.DspIncrement, 0.1);
    EXPECT_EQ(boards.BoardsOn, 0);
    EXPECT_EQ(store.getSetting("Settings", "DisplayDelay"), "15");
    EXPECT_EQ(store.getSetting("Settings", "DisplayIncrement"), "0.1");
    EXPECT_EQ(store.getSetting("Settings", "DisplayRun1andRun2"), "N");
    EXPECT_EQ(store.getSetting("Settings", "DisplayBestOf"), "N");
    // The trailing blank belongs to the model text, and the default speeds are padded the same
    // way, which is why the settings read "2400 ,N". These checks compare exactly, so trimming
    // either default fails them.
    EXPECT_EQ(boards.DspBoard.Model, "NONE ");
    EXPECT_EQ(boards.DspBoard.Settings, "COM2: 2400 ,N,8,1");
    EXPECT_EQ(boards.MtxBoard.Settings, "COM2: 9600 ,N,8,1");
    EXPECT_EQ(boards.DspBoard.Option, "NO");
    EXPECT_EQ(boards.DspBoard.Width, 0);

    // The second call finds values already saved, so it shows repair instead of defaults. With
    // both options at Y, best-of falls back to N in memory and in the store. A delay of "abc"
    // becomes 0, not the default 15, and is saved as "0"; "0.5 s" keeps its leading number, 0.5.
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
    // Built on the race, the settings object changes the race's own boards, so the test fills and
    // checks them through race alone.
    BoardSettings boards(race);
    race.DspBoard.Model = "ALGE ";
    race.DspBoard.Width = 16;
    race.DspBoard.Template = "BBB  MM:SS.HH";
    race.DspBoard.Baud = "9600";
    race.DspBoard.BoardAddr[1] = "A";
    race.DspBoard.ComPort = "COM4";
    int saves = 0;
    // The callback is the caller's chance to save the race; clearing must run it exactly once.
    boards.ClearDisplay1([&] { ++saves; });
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(race.DspBoard.Model, "NONE ");
    EXPECT_EQ(race.DspBoard.Width, 0);
    EXPECT_EQ(race.DspBoard.Template, "");
    EXPECT_EQ(race.DspBoard.ComPort, "");
    EXPECT_EQ(race.DspBoard.Baud, "9600");
    EXPECT_EQ(race.DspBoard.BoardAddr[1], "A");
    // Functions that read a board must agree that it is gone: it is not in use, and the emptied
    // template counts no B where "BBB  MM:SS.HH" had three.
    EXPECT_FALSE(boardInUse(race.DspBoard));
    EXPECT_EQ(countTemplateLetters(race.DspBoard.Template).B, 0);
}

// Address 1 is the blue course and address 2 the red. Blue decides first: without it the count is
// 0 even when red is set, and a single blank counts as no address. Blue alone gives 1, both give
// 2.
TEST(BoardSettings, CourseBoardsFromTheAddresses) {
    struct Case {
        const char *blue, *red;
        int courseBoards;
    } cases[] = {{"A", "", 1}, {"A", "B", 2}, {"", "B", 0}, {"", "", 0}, {" ", "B", 0}};
    for (const auto& c : cases) {
        BoardCfg b;
        b.BoardAddr[1] = c.blue;
        b.BoardAddr[2] = c.red;
        // The count is derived from the addresses, so this call has to follow their assignment.
        refreshDerivedFields(b);
        EXPECT_EQ(b.CourseBoards, c.courseBoards) << c.blue << "|" << c.red;
    }
}

// Clearing a board makes that board alone no board: its model, width,
// codes, template, serial text and port go and its print option is "NO"
// again; its link, speed, framing and course addresses stay, and the other
// board is not touched.
TEST(BoardSettings, ClearingOneBoardLeavesTheOtherAsItWas) {
    // Each pass builds a new race, so the board cleared in the first pass cannot affect the
    // second.
    for (const int which : {1, 2}) {
        SCOPED_TRACE(which == 1 ? "1st board" : "2nd board");
        RaceSettings race;
        BoardSettings boards(race);
        // Both boards get identical contents, so one copy can stand for either of them in the
        // comparison below.
        for (BoardCfg* b : {&race.DspBoard, &race.MtxBoard}) {
            b->Model = "ALGE ";
            b->Width = 16;
            b->Template = "BBB  MM:SS.HH";
            // Codes 1 and 12 are the two ends of the range checked after clearing, so a loop that
            // stops one short is noticed.
            b->Codes[1] = "13";
            b->Codes[12] = "02";
            b->ComPort = "COM4";
            b->Settings = "COM4: 9600,E,7,1";
            b->Option = "LP";
            b->Link = "RS232";
            b->Baud = "9600";
            b->Parity = "E";
            b->DataBits = "7";
            b->StopBits = "1";
            b->BoardAddr[1] = "A";
            b->BoardAddr[2] = "B";
        }
        // A copy, not a reference: it must keep the contents from before the clear to prove the
        // other board unchanged.
        const BoardCfg before = race.DspBoard;
        int saves = 0;
        if (which == 1)
            boards.ClearDisplay1([&] { ++saves; });
        else
            boards.ClearDisplay2([&] { ++saves; });
        const BoardCfg& cleared = which == 1 ? race.DspBoard : race.MtxBoard;
        const BoardCfg& other = which == 1 ? race.MtxBoard : race.DspBoard;
        EXPECT_EQ(saves, 1);
        EXPECT_EQ(other, before);
        EXPECT_EQ(cleared.Model, "NONE ");
        EXPECT_EQ(cleared.Width, 0);
        for (int k = 1; k <= 12; ++k) EXPECT_EQ(cleared.Codes[static_cast<std::size_t>(k)], "") << k;
        EXPECT_EQ(cleared.Template, "");
        EXPECT_EQ(cleared.Settings, "");
        EXPECT_EQ(cleared.ComPort, "");
        EXPECT_EQ(cleared.Option, "NO");
        EXPECT_EQ(cleared.Link, "RS232");
        EXPECT_EQ(cleared.Baud, "9600");
        EXPECT_EQ(cleared.Parity, "E");
        EXPECT_EQ(cleared.DataBits, "7");
        EXPECT_EQ(cleared.StopBits, "1");
        EXPECT_EQ(cleared.BoardAddr[1], "A");
        EXPECT_EQ(cleared.BoardAddr[2], "B");
    }
}

// The reset makes both boards no board on COM2, each at its own speed, with
// nothing left of a board set up before.
TEST(BoardSettings, TheResetLeavesNothingOfEitherBoard) {
    test::MemorySettings store;
    RaceSettings race;
    BoardSettings boards(race);
    // The fields filled here get values the reset does not leave, so a field it skips shows up.
    // Link, framing and addresses, which survive clearing a single board, must go here too.
    for (BoardCfg* b : {&race.DspBoard, &race.MtxBoard}) {
        b->Model = "HL980";
        b->Link = "TCPIP";
        b->IpAddress = "192.168.1.30";
        b->IpPort = "7001";
        b->Parity = "E";
        b->DataBits = "7";
        b->StopBits = "2";
        b->ComPort = "COM7";
        b->Option = "LL";
        b->Width = 24;
        b->Template = "BBB NNNNNNNNNN MM:SS.HH";
        b->Codes[3] = "02";
        b->CourseBoards = 2;
        b->BoardAddr[1] = "A";
        b->BoardAddr[2] = "B";
    }
    boards.SetDeviceDefaults(store);
    // The references read the race's boards as the reset left them, and baud serves both as the
    // expected speed and as the trace label.
    struct Board {
        const BoardCfg& cfg;
        const char* baud;
    } both[] = {{race.DspBoard, "2400 "}, {race.MtxBoard, "9600 "}};
    for (const Board& b : both) {
        SCOPED_TRACE(b.baud);
        EXPECT_EQ(b.cfg.Model, "NONE ");
        EXPECT_EQ(b.cfg.Baud, b.baud);
        EXPECT_EQ(b.cfg.Link, "");
        EXPECT_EQ(b.cfg.IpAddress, "");
        EXPECT_EQ(b.cfg.IpPort, "");
        EXPECT_EQ(b.cfg.Parity, "N");
        EXPECT_EQ(b.cfg.DataBits, "8");
        EXPECT_EQ(b.cfg.StopBits, "1");
        EXPECT_EQ(b.cfg.ComPort, "COM2");
        // The settings text is joined from the port and the padded speed, giving "COM2: 2400
        // ,N,8,1" for the first board.
        EXPECT_EQ(b.cfg.Settings, std::string("COM2: ") + b.baud + ",N,8,1");
        EXPECT_EQ(b.cfg.Option, "NO");
        EXPECT_EQ(b.cfg.Width, 0);
        EXPECT_EQ(b.cfg.Template, "");
        for (int k = 1; k <= 12; ++k) EXPECT_EQ(b.cfg.Codes[static_cast<std::size_t>(k)], "") << k;
        EXPECT_EQ(b.cfg.CourseBoards, 0);
        EXPECT_EQ(b.cfg.BoardAddr[1], "");
        EXPECT_EQ(b.cfg.BoardAddr[2], "");
    }
}

}  // namespace
}  // namespace vexal
