// The device entry and the serial routine over scripted links: lines handed
// out whole and once, the communications-error flag, TCP connections and
// reconnections, and waits that end on the monotonic clock.

#include <gtest/gtest.h>

#include <string>

#include "devices/devices.h"
#include "devices/timer_catalogue.h"
#include "devices/timer_lines.h"
#include "scripted_devices.h"
#include "support/timer_models.h"
#include "support/timer_simulator.h"

namespace vexal {
namespace {

using test::RecordingNotices;
using test::ScriptedClock;
using test::ScriptedLink;

// "9600,N,8,1"
std::string settingsText(const SerialSettings& s) {
    return std::to_string(s.baud) + "," + s.parity + "," + std::to_string(s.dataBits) + "," + s.stopBits;
}

class DevicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        applyTimerModel(race, *findTimerModel("Timy"));
        race.TimerComPort = "COM1";
        race.TimerCommSettings = "COM1: 9600,N,8,1";
        race.TimerIP = "127.0.0.1";
        race.TimerPort = "7000";
        boards.DspBoard.Option = "NO";
    }
    void useTcp() {
        applyTimerModel(race, *findTimerModel("TG540"), {.tcp = true});
        race.TimerPort = "7000";
    }
    std::string openSerial(const std::string& text = "COM1: 9600,N,8,1" + std::string(SerialOpenSuffix)) {
        return dev.DeviceIO("TIMER", text, "OPEN");
    }
    std::string recv() { return dev.DeviceIO("TIMER", "", "RECV"); }

    ScriptedClock clock;
    ScriptedLink timerSerial{clock}, timerSocket{clock}, display{clock}, matrix{clock};
    RecordingNotices notices;
    RaceSettings race;
    BoardSettings boards{race};
    Devices dev{DeviceLinks{timerSerial, timerSocket, display, matrix}, race, boards, clock, clock, notices};
};

// ---- Opening a serial port ----

TEST_F(DevicesTest, SerialSettingsTexts) {
    struct Case {
        std::string text;
        int port;  // 0: not opened
        std::string settings;
        std::string shown;
    } cases[] = {
        {"COM3:9600,N,8,1,DS0,CS0,CD0,RB8992", 3, "9600,N,8,1", ""},
        {"COM12: 1200,n,8,1,DS0,CS0,CD0,RB8992", 12, "1200,N,8,1", ""},
        {"COM1: 9600 ,N,8,1,DS0,CS0,CD0,RB8992", 1, "9600,N,8,1", ""},  // padded speed of a board's defaults
        {" com2 : 2400 , e , 7 , 2", 2, "2400,E,7,2", ""},
        {"COM123:9600,N,8,1", 0, "", "msg 7"},
        {"COM1:9600,N,8", 0, "", "msg 7"},
        {"COM1 9600,N,8,1", 0, "", "msg 7"},
        {"COMX:9600,N,8,1", 0, "", "msg 7"},
        {"COM1:fast,N,8,1", 0, "", "msg 7"},
        {"", 0, "", "msg 6"},
        {"   ", 0, "", "msg 6"},
    };
    for (const auto& c : cases) {
        ScriptedLink port{clock};
        notices.shown.clear();
        dev.CommPortIO(port, c.text, "OPEN");
        SCOPED_TRACE(c.text);
        EXPECT_EQ(port.opens, c.port ? 1 : 0);
        if (c.port) {
            EXPECT_EQ(port.openedWith.portNumber, c.port);
            EXPECT_EQ(settingsText(port.openedWith), c.settings);
            EXPECT_EQ(dev.CommsError, 0);
            EXPECT_TRUE(notices.shown.empty());
        } else {
            // A port that was never opened must stop the caller: timing on
            // it would read nothing forever.
            EXPECT_EQ(dev.CommsError, 1);
            EXPECT_EQ(notices.shown, std::vector<std::string>{c.shown});
        }
    }
}

TEST_F(DevicesTest, PortThatCannotBeOpened) {
    timerSerial.openFails = true;
    openSerial();
    EXPECT_EQ(dev.CommsError, 1);
    EXPECT_TRUE(notices.showed("msg 0 port not found< COM1 >"));
    // The next call clears the flag; a closed port reads nothing.
    EXPECT_EQ(recv(), "");
    EXPECT_EQ(dev.CommsError, 0);
}

TEST_F(DevicesTest, OpenOnAnOpenPortKeepsIt) {
    openSerial();
    openSerial("COM1: 1200,N,8,1");
    EXPECT_EQ(timerSerial.opens, 1);
    EXPECT_EQ(timerSerial.openedWith.baud, 9600);
}

// ---- Reading timer lines on a serial port ----

TEST_F(DevicesTest, SerialLinesComeWholeAndOneAtATime) {
    openSerial();
    test::TimerSimulator timy("Timy");
    const std::string a = timy.pulse("C0", test::todUnits(10, 4, 55, 65130));
    const std::string b = timy.pulse("C1", test::todUnits(10, 5, 55, 41130));
    // Half a line, then the rest with a second line behind it.
    timerSerial.deliver(a.substr(0, 11));
    EXPECT_EQ(recv(), "");
    EXPECT_EQ(recv(), "");
    timerSerial.deliver(a.substr(11) + b);
    EXPECT_EQ(recv(), a);
    EXPECT_EQ(recv(), b);
    EXPECT_EQ(recv(), "");
    EXPECT_EQ(dev.CommsError, 0);
}

TEST_F(DevicesTest, SerialLineArrivingDuringTheCallIsTaken) {
    openSerial();
    timerSerial.deliver(" 0001 C1  10:05:55.4113 00\r", 5);
    const std::int64_t start = clock.monotonic;
    EXPECT_EQ(recv(), " 0001 C1  10:05:55.4113 00\r");
    EXPECT_LE(clock.monotonic - start, 10);
    // Nothing waiting: the read listens about 10 ms and gives up.
    const std::int64_t idle = clock.monotonic;
    EXPECT_EQ(recv(), "");
    EXPECT_GE(clock.monotonic - idle, 10);
    EXPECT_LE(clock.monotonic - idle, 20);
}

// The timing pass's read: with nothing of a line waiting it does not listen
// (the program sleeps until the port or the next tick wakes it), and what
// arrives meanwhile is the next pass's; a line already begun is listened for
// as any read does, and nothing is lost or taken twice either way.
TEST_F(DevicesTest, ThePassReadListensOnlyForALineBegun) {
    openSerial();
    test::TimerSimulator timy("Timy");
    const std::string a = timy.pulse("C0", test::todUnits(10, 4, 55, 65130));
    const std::string b = timy.pulse("C1", test::todUnits(10, 5, 55, 41130));

    // Idle: no wait, and a line due in 5 ms is not waited for.
    timerSerial.deliver(a, 5);
    std::int64_t at = clock.monotonic;
    EXPECT_EQ(dev.TimerLineForPass(), "");
    EXPECT_EQ(clock.monotonic, at) << "the pass waited with nothing waiting";
    EXPECT_EQ(dev.CommsError, 0);
    // It arrived while the loop idled: the next pass takes it, whole.
    clock.advanceMs(100);
    EXPECT_EQ(dev.TimerLineForPass(), a);
    EXPECT_EQ(dev.TimerLineForPass(), "");

    // Half a line waiting: the rest, 5 ms behind, is listened for.
    timerSerial.deliver(b.substr(0, 9));
    timerSerial.deliver(b.substr(9) + a, 5);
    at = clock.monotonic;
    EXPECT_EQ(dev.TimerLineForPass(), b);
    EXPECT_GE(clock.monotonic - at, 5);
    EXPECT_LE(clock.monotonic - at, 10);
    EXPECT_EQ(dev.TimerLineForPass(), a);

    // Half a line whose rest comes too late for this pass: it waits whole
    // for a later one.
    timerSerial.deliver(b.substr(0, 9));
    timerSerial.deliver(b.substr(9), 50);
    EXPECT_EQ(dev.TimerLineForPass(), "");
    clock.advanceMs(100);
    EXPECT_EQ(dev.TimerLineForPass(), b);

    // Any other read still listens with nothing waiting.
    at = clock.monotonic;
    EXPECT_EQ(recv(), "");
    EXPECT_GE(clock.monotonic - at, 10);
}

TEST_F(DevicesTest, SerialLineEndRules) {
    openSerial();
    race.TimerEol = 10;
    timerSerial.deliver("line one\r\nline two\r\n");
    EXPECT_EQ(recv(), "line one\n");
    EXPECT_EQ(recv(), "line two\n");
    race.TimerEol = 13;
    timerSerial.deliver("three\r\nfour\r\n");
    EXPECT_EQ(recv(), "three\r");
    EXPECT_EQ(recv(), "four\r");  // the LF before it is dropped
    // An unset line end becomes CR on the first call.
    race.TimerEol = 0;
    EXPECT_EQ(recv(), "");
    EXPECT_EQ(race.TimerEol, 13);
}

TEST_F(DevicesTest, FieldSeparatorPassesOnlyForSeparatedModels) {
    applyTimerModel(race, *findTimerModel("S1000"));
    openSerial();
    timerSerial.deliver("1\t2\n");
    EXPECT_EQ(recv(), "1\t2\n");
    race.TimerFieldSep = 0;
    timerSerial.deliver("1\t2\n");
    EXPECT_EQ(recv(), "12\n");
}

TEST_F(DevicesTest, FailedPortGivesItsLinesThenStopsTiming) {
    openSerial();
    timerSerial.deliver("C0 line\rC1 li");
    timerSerial.read();  // nothing taken by the program yet: put them back
    timerSerial.deliver("C0 line\rC1 li");
    timerSerial.fail("device unplugged");
    EXPECT_EQ(recv(), "C0 line\r");
    EXPECT_EQ(dev.CommsError, 0);
    EXPECT_EQ(recv(), "");
    EXPECT_EQ(dev.CommsError, 1);
    EXPECT_TRUE(notices.showed("msg 0 #7221\r\n\r\n#7222 device unplugged"));
}

// A link that fails names its device and port in words of our own, what the
// operator does next, and the system's own words after them. The timer's
// box stops timing; a board's box is modeless and holds nothing up.
TEST_F(DevicesTest, AFailedLinkNamesItsDeviceAndPortWithTheSystemsWords) {
    notices.texts = {{7220, "LOST XtttX on XpppX while timing"},
                     {7221, "FAILED XtttX on XpppX"},
                     {7222, "System:"},
                     {7223, "BOARD XdddX (XmmmX) on XpppX"},
                     {2445, "&e) ALGE - Timy"},
                     {2382, "1st Display Board"},
                     {2383, "2nd Display Board"},
                     {2725, "Possible cause"}};
    boards.DspBoard.Link = boards.MtxBoard.Link = "RS232";
    boards.DspBoard.Model = "ALGE ";
    boards.DspBoard.ComPort = "COM3";
    boards.MtxBoard.Model = "OMEGA";
    boards.MtxBoard.ComPort = "COM4";
    struct Case {
        const char* what;
        ScriptedLink* link;
        const char* device;
        int timing;
        std::string shown;
    } cases[] = {
        {"timer while timing", &timerSerial, "TIMER", 1,
         "msg 0 LOST ALGE - Timy on COM1 while timing\r\n\r\nSystem: Inappropriate ioctl for device"},
        {"timer outside timing", &timerSerial, "TIMER", 0,
         "msg 0 FAILED ALGE - Timy on COM1\r\n\r\nSystem: Inappropriate ioctl for device"},
        {"1st board", &display, "DISPLAY", 1,
         "warning BOARD 1st Display Board (ALGE) on COM3\r\nPossible cause\r\n\r\nSystem: Inappropriate ioctl for "
         "device"},
        {"2nd board", &matrix, "MATRIX", 1,
         "warning BOARD 2nd Display Board (OMEGA) on COM4\r\nPossible cause\r\n\r\nSystem: Inappropriate ioctl for "
         "device"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        dev.DeviceIO(c.device, "COM9: 9600,N,8,1" + std::string(SerialOpenSuffix), "OPEN");
        ASSERT_EQ(dev.CommsError, 0);
        dev.TimerLinkOpen = c.timing;
        notices.shown.clear();
        c.link->fail("Inappropriate ioctl for device");
        dev.DeviceIO(c.device, "line", c.link == &timerSerial ? "RECV" : "SEND");
        EXPECT_EQ(dev.CommsError, 1);
        EXPECT_EQ(notices.shown, std::vector<std::string>{c.shown});
        dev.DeviceIO(c.device, "", "CLOSE");
    }
    // A timer on a path the operator typed is named by that path.
    timerSerial.device = "/dev/pts/7";
    dev.DeviceIO("TIMER", "COM9: 9600,N,8,1" + std::string(SerialOpenSuffix), "OPEN");
    ASSERT_EQ(dev.CommsError, 0);
    dev.TimerLinkOpen = 1;
    notices.shown.clear();
    timerSerial.fail("Input/output error");
    dev.DeviceIO("TIMER", "", "RECV");
    EXPECT_EQ(notices.shown, std::vector<std::string>{"msg 0 LOST ALGE - Timy on /dev/pts/7 while timing\r\n\r\n"
                                                      "System: Input/output error"});
    dev.DeviceIO("TIMER", "", "CLOSE");
    timerSerial.device.clear();
    // A TCP timer is named by its address and port.
    useTcp();
    race.TimerIP = "192.168.1.20";
    timerSocket.failText = "Connection reset by peer";
    timerSocket.writeFails = true;
    notices.shown.clear();
    dev.TimerLinkOpen = 0;
    dev.DeviceIO("TIMER", "x", "SEND");
    ASSERT_FALSE(notices.shown.empty());
    EXPECT_NE(notices.shown.back().find("on 192.168.1.20:7000"), std::string::npos) << notices.shown.back();
    EXPECT_NE(notices.shown.back().find("System: Connection reset by peer"), std::string::npos);
}

// A board's port that will not open while the timing screen is set up is
// told as a lost board is: in its own modeless box naming the device its
// port opens (its COMn name when the link knows none), kept for the log. At
// any other time, and for the timer always, the operator answers the box.
TEST_F(DevicesTest, ABoardThatWillNotOpenForTimingIsToldInItsOwnBox) {
    notices.texts = {{7222, "System:"},
                     {7223, "BOARD XdddX (XmmmX) on XpppX"},
                     {2382, "1st Display Board"},
                     {2383, "2nd Display Board"},
                     {2725, "Possible cause"}};
    boards.DspBoard.Link = boards.MtxBoard.Link = "RS232";
    boards.DspBoard.Model = "ALGE ";
    boards.DspBoard.ComPort = "COM3";
    boards.MtxBoard.Model = "OMEGA";
    boards.MtxBoard.ComPort = "COM4";
    display.device = "/dev/ttyUSB1";
    struct Case {
        const char* what;
        ScriptedLink* link;
        const char* device;
        int settingUp;
        std::string shown;
    } cases[] = {
        {"1st board, set-up", &display, "DISPLAY", 1,
         "warning BOARD 1st Display Board (ALGE) on /dev/ttyUSB1\r\nPossible cause\r\n\r\nSystem: gone"},
        {"2nd board, set-up, no device known", &matrix, "MATRIX", 1,
         "warning BOARD 2nd Display Board (OMEGA) on COM4\r\nPossible cause\r\n\r\nSystem: gone"},
        {"1st board, switched on", &display, "DISPLAY", 0, "msg 0 gone< COM9 >"},
        {"timer, set-up", &timerSerial, "TIMER", 1, "msg 0 gone< COM9 >"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.link->openFails = true;
        c.link->failText = "gone";
        notices.shown.clear();
        dev.BoardLost.clear();
        dev.BoardOpenAsLost = c.settingUp;
        dev.DeviceIO(c.device, "COM9: 9600,N,8,1" + std::string(SerialOpenSuffix), "OPEN");
        EXPECT_EQ(dev.CommsError, 1);
        EXPECT_EQ(notices.shown, std::vector<std::string>{c.shown});
        const bool boardBox = c.shown.starts_with("warning");
        EXPECT_EQ(dev.BoardLost, boardBox ? c.shown.substr(8, c.shown.find('\r') - 8) : "");
        c.link->openFails = false;
    }
}

TEST_F(DevicesTest, LearningALineEndPassesEverything) {
    race.TimerEol = 0;
    openSerial();
    EXPECT_EQ(race.TimerEol, 13);
    race.TimerEol = 0;
    timerSerial.deliver(std::string("ab\r\n\0\x01", 6));
    EXPECT_EQ(dev.DeviceIO("TIMER", "", "RECV", -1), "ab\r\n\x01");
    EXPECT_EQ(race.TimerEol, 255);
}

TEST_F(DevicesTest, SerialWaitsAcrossMidnightEnd) {
    openSerial();
    clock.setTimeOfDay(23, 59, 59, 500);
    const std::int64_t start = clock.monotonic;
    EXPECT_EQ(dev.DeviceIO("TIMER", "frame", "SENDACK"), "");
    EXPECT_LE(clock.monotonic - start, 2100);
    EXPECT_EQ(clock.current.hour, 0);
    EXPECT_EQ(recv(), "");
    EXPECT_EQ(dev.TimerSessionCommands("OPEN"), 0);
    EXPECT_LE(clock.monotonic - start, 2500);
}

// ---- Sending on a serial port ----

TEST_F(DevicesTest, SendAddsCarriageReturnSendxSendsRaw) {
    openSerial();
    dev.DeviceIO("TIMER", "ABC", "SEND");
    dev.DeviceIO("TIMER", "CRCR", "SEND");
    dev.DeviceIO("TIMER", "", "SEND");
    dev.DeviceIO("TIMER", "\x11", "SENDX");
    EXPECT_EQ(timerSerial.writes, (std::vector<std::string>{"ABC\r", "\r\r", "\x11"}));
}

TEST_F(DevicesTest, ReplyToASendIsReportedButNoPulseIsLost) {
    openSerial();
    timerSerial.deliver(" 0001 C0  10:04:55.6513 00\r");  // waiting before the send
    timerSerial.onWrite = [&](const std::string&) { timerSerial.deliver(" 0002 C0  10:05:33.6031 00\r", 3); };
    EXPECT_EQ(dev.DeviceIO("TIMER", "\x11", "SENDX"), " 0002 C0  10:05:33.6031 00\r");
    EXPECT_EQ(recv(), " 0001 C0  10:04:55.6513 00\r");
    EXPECT_EQ(recv(), " 0002 C0  10:05:33.6031 00\r");
}

TEST_F(DevicesTest, SendAckTakesTheAnswerAndLeavesWaitingLines) {
    openSerial();
    timerSerial.deliver("C0 waiting\r");
    timerSerial.onWrite = [&](const std::string&) { timerSerial.deliver("\x06\rC1 next\r", 50); };
    EXPECT_EQ(dev.DeviceIO("TIMER", "frame", "SENDACK"), "\x06\r");
    EXPECT_EQ(recv(), "C0 waiting\r");
    EXPECT_EQ(recv(), "C1 next\r");
    // The same answer read as a line loses its ACK.
    timerSerial.deliver("\x06\r");
    EXPECT_EQ(recv(), "\r");
}

TEST_F(DevicesTest, UnansweredSendAckEndsAfterAboutTwoSeconds) {
    openSerial();
    const std::int64_t start = clock.monotonic;
    EXPECT_EQ(dev.DeviceIO("TIMER", "frame", "SENDACK"), "");
    EXPECT_GE(clock.monotonic - start, 2000);
    EXPECT_LE(clock.monotonic - start, 2100);
}

TEST_F(DevicesTest, ClosedPortSendsAndReadsNothing) {
    EXPECT_EQ(dev.DeviceIO("TIMER", "x", "SEND"), "");
    EXPECT_EQ(recv(), "");
    EXPECT_TRUE(timerSerial.writes.empty());
    EXPECT_EQ(dev.CommsError, 0);
}

TEST_F(DevicesTest, WriteFailureRaisesCommsError) {
    openSerial();
    timerSerial.writeFails = true;
    timerSerial.failText.clear();
    dev.DeviceIO("TIMER", "x", "SENDX");
    EXPECT_EQ(dev.CommsError, 1);
    EXPECT_TRUE(notices.showed("msg 0 #7221\r\n\r\n#7222 #1188"));
}

// ---- Boards ----

TEST_F(DevicesTest, BoardLinesGoOutRawAndOnlyOnSerialLinks) {
    boards.DspBoard.Link = "RS232";
    boards.MtxBoard.Link = "TCPIP";
    dev.DeviceIO("display", "COM2: 2400 ,N,8,1" + std::string(SerialOpenSuffix), "OPEN");
    EXPECT_EQ(display.opens, 1);
    EXPECT_EQ(display.openedWith.baud, 2400);
    const std::string op = "SEND";
    dev.DeviceIO("Display", "  12  1:02.34", op);
    EXPECT_EQ(display.writes, std::vector<std::string>{"  12  1:02.34"});
    EXPECT_EQ(op, "SEND");
    dev.DeviceIO("MATRIX", "COM3:9600,N,8,1", "OPEN");
    dev.DeviceIO("MATRIX", "text", "SEND");
    EXPECT_EQ(matrix.opens, 0);
    // Operation words are case-sensitive; unknown devices do nothing.
    dev.DeviceIO("DISPLAY", "x", "send");
    dev.DeviceIO("PRINTER", "x", "SEND");
    EXPECT_EQ(display.writes.size(), 1u);
}

TEST_F(DevicesTest, BoardOnTheTimersPortSendsThroughTheTimersLink) {
    boards.DspBoard.Link = "RS232";
    boards.DspBoard.ComPort = "COM1";
    openSerial();
    dev.DeviceIO("DISPLAY", "COM1: 9600,N,8,1", "OPEN");
    EXPECT_EQ(display.opens, 0);
    dev.DeviceIO("DISPLAY", "board line", "SEND");
    EXPECT_EQ(timerSerial.writes, std::vector<std::string>{"board line"});
    dev.DeviceIO("DISPLAY", "", "CLOSE");
    EXPECT_TRUE(timerSerial.isOpen());
    // Once the timer's link is closed the board uses its own port again.
    dev.DeviceIO("TIMER", "", "CLOSE");
    dev.DeviceIO("DISPLAY", "COM1: 9600,N,8,1", "OPEN");
    EXPECT_EQ(display.opens, 1);
}

// ---- TCP timer ----

TEST_F(DevicesTest, TcpOpenConnectsAndGreetsTheTimer) {
    useTcp();
    dev.DeviceIO("TIMER", "", "OPEN");
    EXPECT_EQ(dev.CommsError, 0);
    EXPECT_EQ(timerSocket.host, "127.0.0.1");
    EXPECT_EQ(timerSocket.port, 7000);
    EXPECT_EQ(timerSocket.writes, std::vector<std::string>{"XXX"});
    EXPECT_EQ(notices.shown, (std::vector<std::string>{"flash #3314", "hide"}));
    dev.DeviceIO("TIMER", "HELLO", "SEND");
    EXPECT_EQ(timerSocket.writes.back(), "HELLO");
    // Raw and framed sends have no TCP path.
    EXPECT_EQ(dev.DeviceIO("TIMER", "x", "SENDX"), "");
    EXPECT_EQ(dev.DeviceIO("TIMER", "x", "SENDACK"), "");
    EXPECT_EQ(timerSocket.writes.size(), 2u);
}

TEST_F(DevicesTest, TcpOpenGivesUpAfterThreeSecondsEvenAcrossMidnight) {
    useTcp();
    clock.setTimeOfDay(23, 59, 59, 0);
    timerSocket.connectOutcome = LinkState::Connecting;  // never answers
    const std::int64_t start = clock.monotonic;
    dev.DeviceIO("TIMER", "", "OPEN");
    EXPECT_GE(clock.monotonic - start, 3000);
    EXPECT_LE(clock.monotonic - start, 3100);
    EXPECT_EQ(clock.current.hour, 0);
    EXPECT_EQ(dev.CommsError, 1);
    EXPECT_EQ(notices.shown, (std::vector<std::string>{"flash #3314", "msg 0 #3315", "hide"}));
}

TEST_F(DevicesTest, TcpOpenRefusedOrBadPort) {
    useTcp();
    timerSocket.connectOutcome = LinkState::Error;
    dev.DeviceIO("TIMER", "", "OPEN");
    EXPECT_EQ(dev.CommsError, 1);
    race.TimerPort = "70x0";
    timerSocket.connectOutcome = LinkState::Open;
    dev.DeviceIO("TIMER", "", "OPEN");
    EXPECT_EQ(dev.CommsError, 1);
    EXPECT_EQ(timerSocket.connects, 1);
}

TEST_F(DevicesTest, TcpLineSplitAtAnySegmentBoundaryIsNeverReadShort) {
    useTcp();
    test::TimerSimulator tg540("TG540");
    tg540.crBeforeLf = true;
    const std::string line = tg540.pulse("1", test::todUnits(11, 22, 33, 44440));
    const std::string expected = tg540.pulseText("1", test::todUnits(11, 22, 33, 44440)) + "\n";
    for (std::size_t cut = 1; cut < line.size(); ++cut) {
        dev.DeviceIO("TIMER", "", "OPEN");
        timerSocket.deliver(line.substr(0, cut));
        ASSERT_EQ(recv(), "") << cut;
        timerSocket.deliver(line.substr(cut));
        ASSERT_EQ(recv(), expected) << cut;
        ASSERT_EQ(recv(), "");
    }
}

TEST_F(DevicesTest, TcpLinesWaitingBeyondTheFirst) {
    useTcp();
    dev.DeviceIO("TIMER", "", "OPEN");
    test::TimerSimulator tg540("TG540");
    const std::string l1 = tg540.pulse("1", test::todUnits(9, 0, 0, 10000));
    const std::string l2 = tg540.pulse("2", test::todUnits(9, 0, 1, 20000));
    const std::string l3 = tg540.pulse("4", test::todUnits(9, 0, 2, 30000));
    timerSocket.deliver(l1 + l2 + l3.substr(0, l3.size() / 2));
    EXPECT_EQ(recv(), l1);
    EXPECT_EQ(recv(), l2);
    EXPECT_EQ(recv(), "");
    timerSocket.deliver(l3.substr(l3.size() / 2));
    EXPECT_EQ(recv(), l3);
}

TEST_F(DevicesTest, TcpReconnectionStartsWithAnEmptyBuffer) {
    useTcp();
    dev.DeviceIO("TIMER", "", "OPEN");
    timerSocket.deliver("1  09:00:00.1000\nhalf a li");
    timerSocket.fail();
    notices.buttonAnswers = {1};              // Retry
    EXPECT_EQ(recv(), "1  09:00:00.1000\n");  // what came before the drop is not lost
    EXPECT_EQ(recv(), "");                    // the drop: asked, reconnected
    EXPECT_TRUE(notices.showed("box #6516 #1102 #2012"));
    EXPECT_EQ(timerSocket.connects, 2);
    EXPECT_EQ(dev.CommsError, 0);
    timerSocket.deliver("2  09:00:05.5000\n");
    EXPECT_EQ(recv(), "2  09:00:05.5000\n");
}

TEST_F(DevicesTest, TcpDropAnsweredWithCancelStopsTiming) {
    useTcp();
    dev.DeviceIO("TIMER", "", "OPEN");
    timerSocket.fail();
    EXPECT_EQ(recv(), "");
    EXPECT_EQ(dev.CommsError, 1);
}

TEST_F(DevicesTest, TcpFailedReconnectionLetsTimingGoOn) {
    useTcp();
    dev.DeviceIO("TIMER", "", "OPEN");
    timerSocket.fail();
    timerSocket.connectOutcome = LinkState::Error;
    notices.buttonAnswers = {1};
    notices.shown.clear();
    EXPECT_EQ(recv(), "");
    EXPECT_EQ(dev.CommsError, 0);
    EXPECT_TRUE(notices.showed("msg 0 #3315"));
}

TEST_F(DevicesTest, TcpClosedSocketReadsNothing) {
    useTcp();
    dev.DeviceIO("TIMER", "", "OPEN");
    timerSocket.deliver("part");
    dev.DeviceIO("TIMER", "", "CLOSE");
    EXPECT_EQ(dev.pendingBytes(timerSocket), 0u);
    EXPECT_EQ(recv(), "");
    EXPECT_EQ(dev.CommsError, 0);
}

TEST_F(DevicesTest, CommsErrorIsClearedByTheNextCall) {
    useTcp();
    timerSocket.connectOutcome = LinkState::Error;
    dev.DeviceIO("TIMER", "", "OPEN");
    ASSERT_EQ(dev.CommsError, 1);
    dev.DeviceIO("TIMER", "", "CLOSE");
    EXPECT_EQ(dev.CommsError, 0);
}

// ---- Command frames and timing sessions ----

TEST(TimerFrame, ChecksumAndTrimming) {
    EXPECT_EQ(Devices::TimerFrame("Q", "D"), std::string("\x02QD\x95\x03"));
    EXPECT_EQ(Devices::TimerFrame(" Q ", "  D"), Devices::TimerFrame("Q", "D"));
    // 128 + 128: the checksum character is code 0.
    const std::string twoHigh = "\x80\x80";
    EXPECT_EQ(Devices::TimerFrame(twoHigh, ""), std::string("\x02\x80\x80", 3) + std::string(1, '\0') + "\x03");
    EXPECT_EQ(Devices::TimerFrame("L", "P")[3], static_cast<char>(('L' + 'P') % 256));
    EXPECT_THROW(Devices::TimerFrame(std::string(300, 'z'), ""), std::overflow_error);
}

TEST_F(DevicesTest, TimerCmdOpensSendsCollectsAndClosesAgain) {
    applyTimerModel(race, *findTimerModel("TG605"));
    timerSerial.onWrite = [&](const std::string& w) {
        if (w[0] == 2) timerSerial.deliver("P605\x06\r", 20);
    };
    EXPECT_EQ(dev.TimerCmd("Q", "D"), "P605\x06\r");
    EXPECT_EQ(timerSerial.writes, std::vector<std::string>{Devices::TimerFrame("Q", "D")});
    EXPECT_EQ(timerSerial.opens, 1);
    EXPECT_EQ(timerSerial.state(), LinkState::Closed);
    // An open port stays open.
    openSerial();
    dev.TimerCmd("C", "D");
    EXPECT_TRUE(timerSerial.isOpen());
}

TEST_F(DevicesTest, TimerCmdReadsOnUntilTheAnswerIsComplete) {
    openSerial();
    timerSerial.onWrite = [&](const std::string&) {
        timerSerial.deliver("PART1\r", 20);
        timerSerial.deliver("PART2\r", 30);
    };
    // The first piece ends in CR: complete.
    EXPECT_EQ(dev.TimerCmd("Q", "D"), "PART1\r");
    EXPECT_EQ(recv(), "PART2\r");
    race.TimerEol = 10;
    timerSerial.onWrite = [&](const std::string&) { timerSerial.deliver("AB\nCD\n\x06\n", 20); };
    EXPECT_EQ(dev.TimerCmd("Q", "D"), "AB\nCD\n\n");
}

TEST_F(DevicesTest, UnansweredFrameIsSentOnce) {
    openSerial();
    EXPECT_EQ(dev.TimerCmd("Q", "D"), "");
    EXPECT_EQ(timerSerial.writes.size(), 1u);
}

TEST_F(DevicesTest, TimerCmdWithAPortThatWillNotOpen) {
    timerSerial.openFails = true;
    EXPECT_EQ(dev.TimerCmd("Q", "D"), "");
    EXPECT_TRUE(timerSerial.writes.empty());
}

TEST_F(DevicesTest, SessionOpenSendsOneXonAndPauses) {
    boards.DspBoard.Option = "  ";  // as a race file without the option holds it
    for (const char* model : {"Timy", "TG605", "S4232"}) {
        applyTimerModel(race, *findTimerModel(model));
        openSerial();
        timerSerial.writes.clear();
        const std::int64_t start = clock.monotonic;
        EXPECT_EQ(dev.TimerSessionCommands("OPEN"), 0);
        EXPECT_EQ(timerSerial.writes, std::vector<std::string>{"\x11"});
        EXPECT_GE(clock.monotonic - start, 200);
        dev.DeviceIO("TIMER", "", "CLOSE");
    }
}

TEST_F(DevicesTest, PrintModeRepeatsEndWhenTheTimerFallsSilent) {
    applyTimerModel(race, *findTimerModel("TG605"));
    boards.DspBoard.Option = "LL";
    openSerial();
    int answers = 2;
    timerSerial.onWrite = [&](const std::string& w) {
        if (w == "LLOn  \r" && answers-- > 0) timerSerial.deliver("ok\r", 2);
    };
    EXPECT_EQ(dev.TimerSessionCommands("OPEN"), 0);
    EXPECT_EQ(timerSerial.writes, (std::vector<std::string>{"\x11", "LLOn  \r", "LLOn  \r", "LLOn  \r"}));
    // The time base's answers are not timer lines.
    EXPECT_EQ(recv(), "");
}

TEST_F(DevicesTest, PrintModeRepeatsCannotSpinForever) {
    applyTimerModel(race, *findTimerModel("TG605"));
    boards.DspBoard.Option = "LP";
    openSerial();
    timerSerial.onWrite = [&](const std::string& w) {
        if (w.size() > 1) timerSerial.deliver("again\r", 2);
    };
    EXPECT_EQ(dev.TimerSessionCommands("OPEN"), 1);
    EXPECT_EQ(timerSerial.writes.size(), 1u + Devices::PrintModeMaxRepeats);

    // Closing: the print-off repeats until the timer is silent, then XON.
    timerSerial.writes.clear();
    timerSerial.onWrite = [](const std::string&) {};
    EXPECT_EQ(dev.TimerSessionCommands("CLOSE"), 0);
    EXPECT_EQ(timerSerial.writes, (std::vector<std::string>{"LAOf  \r", "\x11"}));
}

TEST_F(DevicesTest, NewerTimeBaseGetsFramedPrintModeCommands) {
    applyTimerModel(race, *findTimerModel("TG605"), {.newerTimeBase = true});
    boards.DspBoard.Option = "LL";
    openSerial();
    timerSerial.onWrite = [&](const std::string&) { timerSerial.deliver("\x06\r", 5); };
    EXPECT_EQ(dev.TimerSessionCommands("OPEN"), 0);
    EXPECT_EQ(timerSerial.writes.back(), Devices::TimerFrame("L", "L"));
    EXPECT_EQ(dev.TimerSessionCommands("CLOSE"), 0);
    EXPECT_EQ(timerSerial.writes.back(), Devices::TimerFrame("L", "X"));
    timerSerial.onWrite = nullptr;
    EXPECT_EQ(dev.TimerSessionCommands("OPEN"), 1);  // unanswered
    // Other models with a print-mode option get nothing.
    applyTimerModel(race, *findTimerModel("Timy"));
    timerSerial.writes.clear();
    EXPECT_EQ(dev.TimerSessionCommands("OPEN"), 0);
    EXPECT_TRUE(timerSerial.writes.empty());
}

TEST_F(DevicesTest, BatteryWarningOfThePrecisionTimeBase) {
    applyTimerModel(race, *findTimerModel("TG605"));
    openSerial();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dev.CheckTimerBattery("  B 12\r"), 1);
    EXPECT_EQ(timerSerial.writes, (std::vector<std::string>{"\x11", "\x11", "\x11"}));
    EXPECT_EQ(notices.shown.size(), 2u);
    EXPECT_EQ(notices.shown[0], "warning #3223 <  B 12\r>\r\n#3113");
    EXPECT_EQ(dev.CheckTimerBattery("  b 12\r"), 0);
    applyTimerModel(race, *findTimerModel("Timy"));
    EXPECT_EQ(dev.CheckTimerBattery("  B 12\r"), 0);
    EXPECT_EQ(timerSerial.writes.size(), 3u);
}

TEST_F(DevicesTest, CloseTimerEndsTheSession) {
    applyTimerModel(race, *findTimerModel("TG605"));
    openSerial();
    boards.BoardsOn = 1;
    dev.TimerLinkOpen = 1;
    dev.CloseTimer();
    EXPECT_EQ(boards.BoardsOn, 0);
    EXPECT_EQ(dev.TimerLinkOpen, 0);
    EXPECT_EQ(timerSerial.writes, std::vector<std::string>{"\x11"});
    EXPECT_EQ(timerSerial.state(), LinkState::Closed);
}

TEST_F(DevicesTest, KeyboardPulseCarriesTimerTime) {
    race.ChannelCodes[kChanFinish] = "C1 ";
    clock.setTimeOfDay(14, 0, 0, 0);
    race.SyncOffset = 50000.0;
    race.SyncStamp = 50000.0 - 1.5;  // timer 1.5 s ahead
    EXPECT_EQ(PcClockPulse(dev.race(), "Finish", clock.now(), true).substr(6, 17), "C1  14 00 01     ");
    EXPECT_EQ(PcClockPulse(dev.race(), "Finish", clock.now(), false).substr(6, 17), "C1  14 00 00     ");
}

}  // namespace
}  // namespace vexal

namespace vexal {
namespace {

// A timer with no link chosen (neither a serial nor a TCP link): opening it
// fails and says so, so that timing never starts without a timer; every
// other operation does nothing.
TEST_F(DevicesTest, ATimerWithNoLinkChosenDoesNotOpen) {
    race.TimerLink = "     ";
    openSerial();
    EXPECT_EQ(dev.CommsError, 1);
    EXPECT_EQ(notices.shown, std::vector<std::string>{"msg 7"});
    EXPECT_EQ(timerSerial.opens, 0);
    EXPECT_EQ(timerSocket.connects, 0);
    notices.shown.clear();
    EXPECT_EQ(recv(), "");
    EXPECT_EQ(dev.CommsError, 0);
    EXPECT_TRUE(notices.shown.empty());
}

// A line error of the timer's serial port is put to the operator when the
// timer is read: its text, and for a break, framing, parity or settings
// error that the wrong device may be attached. Okay carries on and the
// line is read; Cancel ends timing, except after a framing error.
TEST_F(DevicesTest, ALineErrorIsAskedWhenTheTimerIsReadAndCancelEndsTiming) {
    struct Case {
        int event;
        int textId;
        bool wrongDevice;
        bool cancelStops;
    };
    for (const Case& c : std::vector<Case>{{LineEvent::Break, 1262, true, true},
                                           {LineEvent::Framing, 1263, true, false},
                                           {LineEvent::Overrun, 1264, false, true},
                                           {LineEvent::ReceiveOverflow, 1265, false, true},
                                           {LineEvent::Parity, 1266, true, true},
                                           {LineEvent::TransmitFull, 1267, false, true},
                                           {LineEvent::Settings, 1268, true, true}}) {
        for (int answer : {1, 0}) {
            SCOPED_TRACE(std::to_string(c.event) + (answer ? " Okay" : " Cancel"));
            notices.shown.clear();
            openSerial();
            timerSerial.deliver(" 0001 C0  10:00:00.0000 00\r");
            timerSerial.lineError = c.event;
            notices.buttonAnswers = {answer};
            const std::string line = recv();
            const std::string message =
                "#1188 - #" + std::to_string(c.textId) + (c.wrongDevice ? std::string(" - #1261") : "");
            EXPECT_EQ(notices.shown, std::vector<std::string>{"box " + message + " #1102 "});
            const bool stops = answer == 0 && c.cancelStops;
            EXPECT_EQ(dev.CommsError, stops ? 1 : 0);
            if (!stops) {
                EXPECT_EQ(line, " 0001 C0  10:00:00.0000 00\r");
            }
            // The error is asked once.
            notices.shown.clear();
            recv();
            EXPECT_TRUE(notices.shown.empty());
            dev.DeviceIO("TIMER", "", "CLOSE");
        }
    }
}

}  // namespace
}  // namespace vexal
