// Learning an unlisted timer from its lines, on a serial port and on TCP:
// the end character and the line length as each link cuts its lines, the
// fields emptied when the line changes, Okay refusing columns outside the
// line, and Cancel putting the settings back.

#include "devices/unlisted_timer_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "common/text_routines.h"
#include "scripted_devices.h"
#include "timer_setup_fixture.h"

namespace vexal {
namespace {

// 21 characters, then the end character.
constexpr const char* Line = "C0  10:00:10.00  0001\r";

class UnlistedTimerTest : public test::TimerSetupTest {
protected:
    void SetUp() override {
        race.TimerModel = "Timy ";
        race.TimerComPort = "COM1";
        race.TimerCommSettings = "COM1: 9600,N,8,1";
        race.TimerEol = 13;
        race.TimerLineLen = 30;
    }
    void fillFields(const std::array<const char*, 5>& cols, const std::array<const char*, 5>& lens) {
        for (std::size_t n = 1; n <= 5; ++n) {
            form.Col[n] = cols[n - 1];
            form.Len[n] = lens[n - 1];
        }
        form.TOD_Visible(true);
    }

    UnlistedTimerLayout form{race, devices, formSocket, clock};
};

TEST_F(UnlistedTimerTest, ASerialLineTeachesItsEndCharacterAndItsLengthWithoutIt) {
    form.Protocol = "RS232";
    ASSERT_TRUE(form.Load());
    EXPECT_TRUE(form.LearnEolMode);
    EXPECT_EQ(race.TimerEol, 255) << "no layout yet: the end character is learned";
    serial.deliver(Line);
    ASSERT_TRUE(form.LearnTimerEol());
    EXPECT_EQ(race.TimerEol, 13);
    EXPECT_EQ(race.TimerLineLen, 21);
    EXPECT_EQ(form.Eol, "13");
    EXPECT_EQ(form.Pulse, "C0  10:00:10.00  0001" + std::string(29, ' '));
    EXPECT_TRUE(form.TodVisible);
    EXPECT_FALSE(form.OkayEnabled);

    fillFields({"1", "5", "8", "11", "14"}, {"3", "2", "2", "2", "2"});
    EXPECT_TRUE(form.OkayEnabled);
    // The same line again keeps what was typed; a longer one empties it.
    serial.deliver(Line);
    ASSERT_TRUE(form.LearnTimerEol());
    EXPECT_EQ(form.Col[4], "11");
    serial.deliver("C0  10:00:10.00  00012\r");
    ASSERT_TRUE(form.LearnTimerEol());
    EXPECT_EQ(race.TimerLineLen, 22);
    EXPECT_EQ(form.Col[4], "");
    form.Unload();
    EXPECT_FALSE(form.LearnEolMode);
}

TEST_F(UnlistedTimerTest, ATcpLineIsCountedWithTheEndCharacterItIsCutAt) {
    form.Protocol = "TCPIP";
    form.IPAddr = "127.0.0.1";
    form.IPPort = "7000";
    ASSERT_TRUE(form.Load());
    EXPECT_EQ(race.TimerLineLen, 100);
    EXPECT_EQ(form.LinkText, "127.0.0.1:7000");
    formSocket.deliver(std::string(Line) + "\n" + "A1  10:00:11.00  0002\r");
    ASSERT_TRUE(form.LearnTimerEol());
    EXPECT_EQ(race.TimerEol, 13);
    EXPECT_EQ(race.TimerLineLen, 22);
    ASSERT_TRUE(form.LearnTimerEol());
    EXPECT_EQ(form.Pulse, "A1  10:00:11.00  0002" + std::string(29, ' '));
    EXPECT_EQ(race.TimerLineLen, 22);
}

// A TCP timer whose bytes begin with a line end (the end of a line sent
// before the window opened): that end alone teaches nothing, the line after
// it teaches its end and length.
TEST_F(UnlistedTimerTest, ALineEndBeforeTheFirstTcpLineTeachesNothing) {
    form.Protocol = "TCPIP";
    form.IPAddr = "127.0.0.1";
    form.IPPort = "7000";
    ASSERT_TRUE(form.Load());
    formSocket.deliver(std::string("\r") + Line);
    EXPECT_FALSE(form.LearnTimerEol());
    EXPECT_EQ(race.TimerEol, 255);
    ASSERT_TRUE(form.LearnTimerEol());
    EXPECT_EQ(race.TimerEol, 13);
    EXPECT_EQ(race.TimerLineLen, 22);
    EXPECT_EQ(form.Pulse.substr(0, 22), "C0  10:00:10.00  0001 ");
}

// The window opens with the layout of the timer chosen before: its columns
// and widths above 0, its end character when it has one (the line end is
// learned, and its field closed, when there is no layout yet), and the
// columns hidden until a line has come.
TEST_F(UnlistedTimerTest, TheWindowOffersTheLayoutOfTheTimerChosenBefore) {
    struct Case {
        const char* what;
        int chanStart, eol;
        std::string eolShown;
        bool eolEnabled;
    } cases[] = {
        {"no layout yet", 0, 13, "255", false},
        {"a layout ending in CR", 1, 13, "13", true},
        {"a layout ending in code 1", 1, 1, "1", true},
        {"a layout without an end character", 1, 0, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        race.TimerLayout = TimerLineLayout{};
        race.TimerLayout.ChanStart = static_cast<std::int16_t>(c.chanStart);
        race.TimerLayout.ChanLen = 3;
        race.TimerLayout.HourStart = 5;
        race.TimerLayout.HourLen = 2;
        race.TimerLayout.MinStart = 8;
        race.TimerLayout.MinLen = 2;
        race.TimerLayout.SecStart = 11;
        race.TimerLayout.SecLen = 2;
        race.TimerLayout.FracStart = 14;
        race.TimerLayout.FracLen = 0;
        race.TimerEol = static_cast<std::int16_t>(c.eol);
        form.Eol.clear();
        form.Protocol = "RS232";
        ASSERT_TRUE(form.Load());
        EXPECT_EQ(form.Eol, c.eolShown);
        EXPECT_EQ(form.EolEnabled, c.eolEnabled);
        const std::string chanShown = c.chanStart > 0 ? std::to_string(c.chanStart) : "";
        EXPECT_EQ(form.Col, (std::array<std::string, 6>{"", chanShown, "5", "8", "11", "14"}));
        EXPECT_EQ(form.Len, (std::array<std::string, 6>{"", "3", "2", "2", "2", ""}))
            << "a width of 0 shows an empty field";
        EXPECT_FALSE(form.TodVisible);
        EXPECT_FALSE(form.OkayEnabled);
        form.Unload();
    }
}

TEST_F(UnlistedTimerTest, OkayRefusesColumnsOutsideTheLineAndStoresNothing) {
    form.Protocol = "RS232";
    ASSERT_TRUE(form.Load());
    serial.deliver(Line);
    ASSERT_TRUE(form.LearnTimerEol());
    const struct {
        std::array<const char*, 5> cols, lens;
        const char* eol;
        const char* refused;  // "" stored
    } cases[] = {
        {{"0", "5", "8", "11", "14"}, {"3", "2", "2", "2", "2"}, "13", "Channel Name Start Column"},
        {{"1", "5", "8", "11", "14"}, {"3", "0", "2", "2", "2"}, "13", "TOD Hours LEN"},
        {{"1", "5", "8", "x", "14"}, {"3", "2", "2", "2", "2"}, "13", "TOD Seconds Start Column"},
        {{"1", "5", "8", "11", "14"}, {"3", "2", "2", "2", "2"}, "0", "End Of Line Character"},
        {{"1", "5", "8", "11", "1.5"}, {"3", "2", "2", "2", "2"}, "13", "TOD Decimals Start Column"},
        {{"1", "5", "8", "11", "14"}, {"3", "2", "2", "2", "x"}, "13", "TOD Decimals LEN"},
        {{"1", "5", "8", "11", "14"}, {"3", "2", "2", "2", "-1"}, "13", "TOD Decimals LEN"},
        {{"1", "5", "8", "11", "14"}, {"3", "2", "2", "2", "1000"}, "13", "TOD Decimals LEN"},
        {{"1", "5", "8", "11", "14"}, {"3", "2", "2", "2", "2"}, "1.3", "End Of Line Character"},
        {{"1", "5", "8", "11", "14"}, {"3", "2", "2", "2", "0"}, "13", ""},
    };
    for (const auto& c : cases) {
        race.TimerLayout = TimerLineLayout{};
        fillFields(c.cols, c.lens);
        form.Eol = c.eol;
        EXPECT_EQ(form.Okay(), c.refused);
        EXPECT_EQ(race.TimerLayout.ChanStart, *c.refused ? 0 : 1);
    }
    EXPECT_EQ(race.TimerLayout.SecStart, 11);
    EXPECT_EQ(race.TimerLayout.FracLen, 0);
}

// Cancel puts back the eight settings the window found: no timer chosen
// yet, or one on the network at another address.
TEST_F(UnlistedTimerTest, CancelPutsBackTheTimerAsItWasBeforeTheWindow) {
    struct Case {
        const char *link, *ip, *port;
        int menuId;
    } cases[] = {{"", "", "", 0}, {"TCPIP", "192.168.1.20", "7001", 2445}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("link before: ") + c.link);
        race.TimerLink = c.link;
        race.TimerIP = c.ip;
        race.TimerPort = c.port;
        race.TimerMenuId = static_cast<std::int16_t>(c.menuId);
        race.TimerEol = 13;
        race.TimerLineLen = 30;
        form.Protocol = "TCPIP";
        form.IPAddr = "127.0.0.1";
        form.IPPort = "7000";
        ASSERT_TRUE(form.Load());
        ASSERT_EQ(race.TimerIP, "127.0.0.1");
        ASSERT_EQ(race.TimerPort, "7000");
        formSocket.deliver(Line);
        ASSERT_TRUE(form.LearnTimerEol());
        form.Cancel();
        EXPECT_EQ(race.TimerEol, 13);
        EXPECT_EQ(race.TimerLineLen, 30);
        EXPECT_EQ(race.TimerLink, c.link);
        EXPECT_EQ(race.TimerIP, c.ip);
        EXPECT_EQ(race.TimerPort, c.port);
        EXPECT_EQ(race.TimerModel, "Timy ");
        EXPECT_EQ(race.TimerMenuId, c.menuId);
        EXPECT_EQ(race.TimerCommSettings, "COM1: 9600,N,8,1");
        form.Unload();
    }
}

// A line's end character is its last character when that is a control
// character (codes 1 to 31); a line ending in anything else has none (255)
// and keeps the line length as it was.
TEST_F(UnlistedTimerTest, ALineEndsInItsLastCharacterOnlyWhenThatIsAControlCharacter) {
    struct Case {
        const char* what;
        std::string end;
        int eol, lineLen;
    } cases[] = {
        {"CR", "\r", 13, 21},        {"LF", "\n", 10, 21},   {"CR LF", "\r\n", 10, 22},      {"code 1", "\x01", 1, 21},
        {"code 31", "\x1f", 31, 21}, {"EOT", "\x04", 4, 21}, {"a blank (32)", " ", 255, 30}, {"a letter", "x", 255, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        race.TimerLayout = TimerLineLayout{};
        race.TimerEol = 13;
        race.TimerLineLen = 30;
        form.Protocol = "RS232";
        ASSERT_TRUE(form.Load());
        ASSERT_EQ(race.TimerEol, 255);
        serial.deliver("C0  10:00:10.00  0001" + c.end);
        ASSERT_TRUE(form.LearnTimerEol());
        EXPECT_EQ(race.TimerEol, c.eol);
        EXPECT_EQ(race.TimerLineLen, c.lineLen);
        EXPECT_EQ(form.Eol, std::to_string(c.eol));
        EXPECT_EQ(form.EolEnabled, c.eol != 255);
        EXPECT_EQ(form.Pulse.substr(0, 22), "C0  10:00:10.00  0001" + std::string(c.eol == 255 ? c.end : " "));
        form.Unload();
    }
}

// Okay is offered once all ten columns and widths and the end character are
// filled, not before; emptying one afterwards does not take it back.
TEST_F(UnlistedTimerTest, OkayIsOfferedOnceEveryFieldIsFilled) {
    form.Protocol = "RS232";
    ASSERT_TRUE(form.Load());
    serial.deliver(Line);
    ASSERT_TRUE(form.LearnTimerEol());
    for (int blank = 0; blank <= 10; ++blank) {
        SCOPED_TRACE("blank field " + std::to_string(blank));
        form.TOD_Visible(false);
        form.Col = {"", "1", "5", "8", "11", "14"};
        form.Len = {"", "3", "2", "2", "2", "2"};
        form.Eol = "13";
        if (blank == 0)
            form.Eol = " ";
        else if (blank <= 5)
            form.Col[static_cast<std::size_t>(blank)] = "";
        else
            form.Len[static_cast<std::size_t>(blank - 5)] = "";
        form.TOD_Visible(true);
        EXPECT_FALSE(form.OkayEnabled);
    }
    form.Col[1] = "1";
    form.Len[5] = "2";
    form.Eol = "13";
    form.TOD_Visible(true);
    EXPECT_TRUE(form.OkayEnabled);
    form.Col[3] = "";
    form.TOD_Visible(true);
    EXPECT_TRUE(form.OkayEnabled);
}

// Cancel puts back the end character and the line length in force before
// the window opened, whatever the lines taught meanwhile.
TEST_F(UnlistedTimerTest, CancelPutsBackTheLineEndWhateverTheLinesTaught) {
    for (const std::string end : {"\n", "\r", "x"}) {
        SCOPED_TRACE("line ending in code " + std::to_string(static_cast<int>(end[0])));
        race.TimerLayout = TimerLineLayout{};
        race.TimerEol = 13;
        race.TimerLineLen = 30;
        form.Protocol = "RS232";
        ASSERT_TRUE(form.Load());
        serial.deliver("C0  10:00:10.00  0001" + end);
        ASSERT_TRUE(form.LearnTimerEol());
        form.Cancel();
        form.Unload();
        EXPECT_EQ(race.TimerEol, 13);
        EXPECT_EQ(race.TimerLineLen, 30);
    }
}

// A TCP link that breaks while the window waits ends the learning at once,
// with the communications error set: nothing is learned and the window's
// clock is never waited on for lines that cannot come.
TEST_F(UnlistedTimerTest, ABrokenTcpLinkEndsTheLearningAtOnce) {
    // The window's clock moves on each time it is read, so that a wait on it
    // ends, and counts the reads.
    struct CountingClock : test::ScriptedClock {
        mutable int reads = 0;
        std::int64_t monotonicMs() const override { return monotonic + ++reads; }
    } windowClock;
    UnlistedTimerLayout tcpForm{race, devices, formSocket, windowClock};
    tcpForm.Protocol = "TCPIP";
    tcpForm.IPAddr = "127.0.0.1";
    tcpForm.IPPort = "7000";
    ASSERT_TRUE(tcpForm.Load());
    formSocket.fail();
    EXPECT_FALSE(tcpForm.LearnTimerEol());
    EXPECT_EQ(devices.CommsError, 1);
    EXPECT_EQ(windowClock.reads, 0);
    EXPECT_EQ(race.TimerEol, 255);
    EXPECT_FALSE(tcpForm.TodVisible);
    tcpForm.Unload();
}

}  // namespace
}  // namespace vexal
