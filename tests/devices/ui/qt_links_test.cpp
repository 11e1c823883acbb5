// The device layer over the program's real links: a serial port played by
// the test through a socat pty pair, and a TCP timer played by the test on a
// listening socket on 127.0.0.1. Timer lines are written as the timer would
// (split, in bursts, with control characters) and must come out whole, once
// and in order.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../scripted_devices.h"
#include "devices/devices.h"
#include "devices/timer_catalogue.h"
#include "devices/timer_lines.h"
#include "fixture_paths.h"
#include "platform/qt_clock.h"
#include "platform/qt_link.h"
#include "platform/serial_port_map.h"
#include "support/memory_settings.h"
#include "support/temp_dir.h"
#include "support/timer_models.h"
#include "support/timer_simulator.h"
#include "support/virtual_serial_pair.h"
#include "tcp_timer.h"

namespace vexal {
namespace {

using test::TcpTimer;
using test::todUnits;

// Waits below are caps for a test that would otherwise hang, not speed goals.
constexpr int CapMs = 20000;

class QtApp : public ::testing::Environment {
public:
    void SetUp() override {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_devices_ui";
            static char* argv[] = {name, nullptr};
            app_ = std::make_unique<QCoreApplication>(argc, argv);
        }
    }
    // Gone before the program's exit handlers take Qt's own state down.
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QCoreApplication> app_;
};
const auto* const qtApp = ::testing::AddGlobalTestEnvironment(new QtApp);

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class QtLinksTest : public ::testing::Test {
protected:
    // Reads timer lines until n have come or the cap passes.
    std::vector<std::string> readLines(std::size_t n) {
        std::vector<std::string> lines;
        QElapsedTimer t;
        t.start();
        while (lines.size() < n && t.elapsed() < CapMs) {
            std::string line = devices.DeviceIO("TIMER", "", "RECV");
            EXPECT_EQ(devices.CommsError, 0);
            if (!line.empty()) lines.push_back(line);
            if (line.empty()) clock.processEvents();
        }
        return lines;
    }

    test::TempDir dir;
    test::MemorySettings settings;
    SerialPortMap portMap{settings};
    QtClock clock;
    QtSerialLink timerSerial{portMap}, display{portMap}, matrix{portMap};
    QtTcpLink timerSocket;
    test::RecordingNotices notices;
    RaceSettings race;
    BoardSettings boards{race};
    Devices devices{DeviceLinks{timerSerial, timerSocket, display, matrix}, race, boards, clock, clock, notices};
};

// ---- Serial ----

class SerialPairTest : public QtLinksTest {
protected:
    void SetUp() override {
        if (!test::VirtualSerialPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
        pair = std::make_unique<test::VirtualSerialPair>(dir.path().string());
        ASSERT_TRUE(pair->available()) << "socat is installed but made no pty pair";
        settings.saveSetting(SerialPortMap::Section, "COM1", pair->programEnd());
        applyTimerModel(race, *findTimerModel("Timy"));
        race.TimerComPort = "COM1";
        race.TimerCommSettings = "COM1: 9600,N,8,1";
        devices.DeviceIO("TIMER", race.TimerCommSettings + SerialOpenSuffix, "OPEN");
        ASSERT_EQ(devices.CommsError, 0) << (notices.shown.empty() ? "" : notices.shown.back());
    }
    std::unique_ptr<test::VirtualSerialPair> pair;
};

TEST_F(SerialPairTest, SplitLinesComeOutWhole) {
    test::TimerSimulator timy("Timy");
    std::vector<std::string> sent;
    for (int i = 0; i < 12; ++i) sent.push_back(timy.pulse(i % 2 ? "C1" : "C0", todUnits(10, 4, i, 1234 * i)));
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const std::size_t cut = 1 + i * 2;  // a different split in every line
        pair->write(sent[i].substr(0, cut));
        // The program reads while only part of the line is there, and holds
        // the part before the rest comes.
        EXPECT_EQ(devices.DeviceIO("TIMER", "", "RECV"), "");
        QElapsedTimer t;
        t.start();
        while (devices.pendingBytes(timerSerial) < cut && t.elapsed() < CapMs) {
            clock.processEvents();
            EXPECT_EQ(devices.DeviceIO("TIMER", "", "RECV"), "");
        }
        ASSERT_EQ(devices.pendingBytes(timerSerial), cut) << i;
        pair->write(sent[i].substr(cut));
        const auto got = readLines(1);
        ASSERT_EQ(got.size(), 1u) << i;
        EXPECT_EQ(got[0], sent[i]);
    }
}

// A timer's bytes are read when the program asks for them, also where no
// events run in between (the program waiting on the timer's answer): on the
// serial port and on its TCP twin alike.
TEST_F(SerialPairTest, ATimersBytesAreReadWithoutTheEventsRunning) {
    const std::string line = test::TimerSimulator("Timy").pulse("C1", todUnits(10, 4, 5, 1234));
    auto readAlone = [&](Link& link) {
        std::string got;
        QElapsedTimer t;
        t.start();
        while (got.size() < line.size() && t.elapsed() < CapMs) {
            got += link.read();
            sleepMs(2);
        }
        return got;
    };
    pair->write(line);
    EXPECT_EQ(readAlone(timerSerial), line) << "serial port";

    TcpTimer device;
    QtTcpLink tcp;
    tcp.connectTcp("127.0.0.1", device.port());
    QElapsedTimer t;
    t.start();
    while (tcp.state() != LinkState::Open && t.elapsed() < CapMs) clock.processEvents();
    ASSERT_EQ(tcp.state(), LinkState::Open);
    ASSERT_TRUE(device.accept());
    device.send(line);
    EXPECT_EQ(readAlone(tcp), line) << "TCP";
}

// The port is set as its settings text says, as a board or timer model's
// settings give it: speed and stop bits (one and two), read back from the
// port. (A pty keeps eight data bits and no parity whatever is asked.)
TEST_F(SerialPairTest, ThePortIsSetAsItsSettingsSay) {
    struct Case {
        const char* settings;
        speed_t speed;
        bool twoStops;
    };
    const std::vector<Case> cases = {
        {"COM1: 9600,N,8,1", B9600, false},
        {"COM1: 19200,N,8,2", B19200, true},
        {"COM1: 1200,N,8,2", B1200, true},
        {"COM1: 38400,N,8,1", B38400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        const auto parsed = parseSerialSettings(c.settings);
        ASSERT_TRUE(parsed.settings);
        timerSerial.close();
        ASSERT_TRUE(timerSerial.openSerial(*parsed.settings)) << timerSerial.errorText();
        const int fd = ::open(pair->programEnd().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        termios t{};
        ASSERT_EQ(::tcgetattr(fd, &t), 0);
        ::close(fd);
        EXPECT_EQ(::cfgetospeed(&t), c.speed);
        EXPECT_EQ(::cfgetispeed(&t), c.speed);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStops);
    }
}

TEST_F(SerialPairTest, BurstOfManyLinesKeepsOrder) {
    test::TimerSimulator timy("Timy");
    std::string burst;
    std::vector<std::string> sent;
    for (int i = 0; i < 200; ++i) {
        sent.push_back(timy.pulse("C" + std::to_string(i % 10), todUnits(11, i / 60, i % 60, 70 * i)));
        burst += sent.back();
    }
    pair->write(burst);
    const auto got = readLines(sent.size());
    EXPECT_EQ(got, sent);
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(PulseTimeOfDay(race, got[i]),
                  test::TimerSimulator::timeText(
                      todUnits(11, static_cast<int>(i) / 60, static_cast<int>(i) % 60, 70 * static_cast<int>(i)), 4));
    }
}

// Every listed model over a real serial port: pulses written in pieces of
// changing size come out whole, once, with the channel and time written.
TEST_F(SerialPairTest, EveryModelsPulsesOverTheSerialPort) {
    for (const auto& sim : test::simulatedModels()) {
        SCOPED_TRACE(sim.code);
        devices.DeviceIO("TIMER", "", "CLOSE");
        applyTimerModel(race, *findTimerModel(sim.code));
        // A pseudo-terminal takes no 7-bit characters (the S3 printer port's).
        race.TimerCommSettings = "COM1: " + race.TimerBaud + ",N,8,1";
        devices.DeviceIO("TIMER", race.TimerCommSettings + SerialOpenSuffix, "OPEN");
        ASSERT_EQ(devices.CommsError, 0) << (notices.shown.empty() ? "" : notices.shown.back());
        test::TimerSimulator device(sim);
        device.crBeforeLf = true;
        const std::string channel = sim.chanLen == 1 ? "4" : sim.chanLen == 2 ? "C4" : "M4 ";
        std::string bytes;
        std::vector<std::int64_t> times;
        for (int i = 0; i < 20; ++i) {
            times.push_back(todUnits(8 + i, 3 * i, 59 - i, 4321 * i));
            bytes += device.pulse(channel, times.back());
        }
        for (std::size_t pos = 0, piece = 3; pos < bytes.size(); pos += piece, piece = piece * 7 % 23 + 1) {
            pair->write(bytes.substr(pos, piece));
        }
        const auto lines = readLines(times.size());
        ASSERT_EQ(lines.size(), times.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::string line = DropTimerStatusLine(race, lines[i]);
            line = ReformatTimerLine(race, line);
            line = FilterTimerLine(race, line);
            ASSERT_FALSE(line.empty()) << i;
            EXPECT_EQ(PulseChannel(race, line), (channel + "   ").substr(0, 3));
            EXPECT_EQ(PulseTimeOfDay(race, line), test::TimerSimulator::timeText(times[i], sim.fracLen));
        }
        EXPECT_EQ(devices.DeviceIO("TIMER", "", "RECV"), "");
    }
}

TEST_F(SerialPairTest, ReceiveFilterOnARealPort) {
    applyTimerModel(race, *findTimerModel("S1000"));
    pair->write(std::string("0001\tT\t\t0\t1\t2\ts\t12:34:56.789\r\n", 30) + std::string("x\0\by\x06\x01z\n", 9));
    const auto got = readLines(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "0001\tT\t\t0\t1\t2\ts\t12:34:56.789\n");
    EXPECT_EQ(got[1], "x\x1dyz\n");
    const std::string rebuilt = FilterTimerLine(race, ReformatTimerLine(race, got[0]));
    EXPECT_EQ(PulseChannel(race, rebuilt), "2  ");
    EXPECT_EQ(PulseTimeOfDay(race, rebuilt), "12:34:56.789");
}

TEST_F(SerialPairTest, TheTimerReceivesXonFramesAndLines) {
    EXPECT_EQ(devices.TimerSessionCommands("OPEN"), 0);
    EXPECT_EQ(pair->readAtLeast(1, CapMs), "\x11");
    devices.DeviceIO("TIMER", "HELLO", "SEND");
    EXPECT_EQ(pair->readAtLeast(6, CapMs), "HELLO\r");

    // A framed command answered by the time base from its own thread.
    applyTimerModel(race, *findTimerModel("TG605"));
    std::string frame;
    std::thread timeBase([&] {
        frame = pair->readAtLeast(5, CapMs, 30);
        pair->write("P605\x06\r");
    });
    const std::string answer = devices.TimerCmd("Q", "D");
    timeBase.join();
    EXPECT_EQ(frame, std::string("\x02QD\x95\x03"));
    EXPECT_EQ(answer, "P605\x06\r");
    // The port was open: it stays open.
    EXPECT_TRUE(timerSerial.isOpen());

    devices.CloseTimer();
    EXPECT_EQ(pair->readAtLeast(1, CapMs), "\x11");  // the time base's XON at the end
    EXPECT_FALSE(timerSerial.isOpen());
}

TEST_F(SerialPairTest, BoardsGetRawLines) {
    std::filesystem::create_directories(dir.path() / "board");
    auto boardPair = std::make_unique<test::VirtualSerialPair>((dir.path() / "board").string());
    ASSERT_TRUE(boardPair->available());
    settings.saveSetting(SerialPortMap::Section, "COM2", boardPair->programEnd());
    boards.DspBoard.Link = "RS232";
    devices.DeviceIO("DISPLAY", "COM2: 2400 ,N,8,1" + std::string(SerialOpenSuffix), "OPEN");
    ASSERT_EQ(devices.CommsError, 0);
    devices.DeviceIO("DISPLAY", "  7  1:02.34", "SEND");
    EXPECT_EQ(boardPair->readAtLeast(12, CapMs), "  7  1:02.34");
}

TEST_F(SerialPairTest, PortThatGoesAwayStopsTiming) {
    pair->write("C0 line before\r");
    ASSERT_EQ(readLines(1), std::vector<std::string>{"C0 line before\r"});
    const std::string device = pair->programEnd();
    pair.reset();  // the cable is pulled: socat and the other end are gone
    QElapsedTimer t;
    t.start();
    while (devices.CommsError == 0 && t.elapsed() < CapMs) {
        devices.DeviceIO("TIMER", "", "RECV");
        clock.processEvents();
    }
    EXPECT_EQ(devices.CommsError, 1);
    ASSERT_FALSE(notices.shown.empty());
    // The operator is told which plug it was.
    EXPECT_NE(notices.shown.back().find(device), std::string::npos) << notices.shown.back();
}

TEST_F(QtLinksTest, MissingSerialPortStopsTiming) {
    settings.saveSetting(SerialPortMap::Section, "COM7", (dir.path() / "no-such-port").string());
    race.TimerLink = "RS232";
    devices.DeviceIO("TIMER", "COM7: 9600,N,8,1", "OPEN");
    EXPECT_EQ(devices.CommsError, 1);
    ASSERT_FALSE(notices.shown.empty());
    EXPECT_NE(notices.shown.back().find("< COM7 >"), std::string::npos);
}

TEST(SerialPortMapRule, ComNamesBecomeDevices) {
    const std::vector<std::string> listed = {"/dev/ttyS0", "/dev/ttyUSB0"};
    EXPECT_EQ(SerialPortMap::resolve("COM2", "", listed, false), "/dev/ttyUSB0");
    EXPECT_EQ(SerialPortMap::resolve("COM1", "/dev/ttyACM3", listed, false), "/dev/ttyACM3");
    EXPECT_EQ(SerialPortMap::resolve("COM3", "", listed, false), "COM3");
    EXPECT_EQ(SerialPortMap::resolve("COM3", "", listed, true), "COM3");
    EXPECT_EQ(SerialPortMap::resolve("COM0", "", listed, false), "COM0");
    // The n-th port the system lists, whatever digits n has, in any case and spacing.
    std::vector<std::string> many;
    for (int i = 0; i < 20; ++i) many.push_back("/dev/ttyUSB" + std::to_string(i));
    EXPECT_EQ(SerialPortMap::resolve("COM10", "", many, false), "/dev/ttyUSB9");
    EXPECT_EQ(SerialPortMap::resolve("COM20", "", many, false), "/dev/ttyUSB19");
    EXPECT_EQ(SerialPortMap::resolve("COM21", "", many, false), "COM21");
    EXPECT_EQ(SerialPortMap::resolve("com 2", "", many, false), "/dev/ttyUSB1");
}

// ---- The PC clock ----

// The clock reads the local time as the PC's zone says it, and the operator
// who sets another zone in the middle of the day (the PC came from abroad)
// sees it within a second, though the zone is not looked at on every read.
TEST(QtClockRule, TheLocalTimeFollowsAChangeOfTheTimeZone) {
    const char* const before = std::getenv("TZ");
    const std::string kept = before ? before : "";
    auto utcHourNow = [] {
        const std::time_t t = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&t, &utc);
        return utc.tm_hour;
    };
    QtClock clock;
    for (const auto& [zone, hoursAhead] : {std::pair{"UTC0", 0}, std::pair{"<+05>-5", 5}, std::pair{"<-03>3", 21}}) {
        SCOPED_TRACE(zone);
        setenv("TZ", zone, 1);
        // A cap for a test that would otherwise hang, not a speed goal.
        QElapsedTimer waited;
        waited.start();
        int hour = -1, want = -2;
        while (waited.elapsed() < 3000) {
            want = (utcHourNow() + hoursAhead) % 24;
            hour = clock.now().hour;
            if (hour == want) break;
            sleepMs(20);
        }
        EXPECT_EQ(hour, want);
    }
    if (before)
        setenv("TZ", kept.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// The clock reads the PC's own local date and time, every field of it, as
// the desktop's clock shows it (read just before and just after).
TEST(QtClockRule, TheDateAndTimeAreThePcsOwn) {
    QtClock clock;
    for (int tries = 0; tries < 50; ++tries) {
        const QDateTime before = QDateTime::currentDateTime();
        const LocalDateTime read = clock.now();
        const QDateTime after = QDateTime::currentDateTime();
        if (before.toSecsSinceEpoch() != after.toSecsSinceEpoch()) continue;  // a second turned meanwhile
        EXPECT_EQ(read.year, before.date().year());
        EXPECT_EQ(read.month, before.date().month());
        EXPECT_EQ(read.day, before.date().day());
        EXPECT_EQ(read.hour, before.time().hour());
        EXPECT_EQ(read.minute, before.time().minute());
        EXPECT_EQ(read.second, before.time().second());
        EXPECT_GE(read.millisecond, before.time().msec());
        EXPECT_LE(read.millisecond, after.time().msec());
        return;
    }
    FAIL() << "no read within one second";
}

// The clock's count of milliseconds, by which the program's waits end, counts
// from when the clock was made and goes on with real time.
TEST(QtClockRule, TheMillisecondCountGoesOnWithRealTime) {
    QElapsedTimer real;
    real.start();
    QtClock clock;
    const std::int64_t first = clock.monotonicMs();
    EXPECT_GE(first, 0);
    sleepMs(120);
    const std::int64_t second = clock.monotonicMs();
    EXPECT_GE(second - first, 120);
    EXPECT_LE(second, real.elapsed());
}

// A clock read only once a second or less often (a screen's clock) sees the
// new zone at its first read after the change.
TEST(QtClockRule, AClockReadSeldomSeesTheNewZoneAtItsNextRead) {
    const char* const before = std::getenv("TZ");
    const std::string kept = before ? before : "";
    QtClock clock;
    clock.now();
    for (const auto& [zone, hoursAhead] : {std::pair{"<+05>-5", 5}, std::pair{"UTC0", 0}}) {
        SCOPED_TRACE(zone);
        setenv("TZ", zone, 1);
        sleepMs(1100);
        const int hour = clock.now().hour;
        const std::time_t t = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&t, &utc);
        EXPECT_EQ(hour, (utc.tm_hour + hoursAhead) % 24);
    }
    if (before)
        setenv("TZ", kept.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// ---- TCP ----

class TcpTimerTest : public QtLinksTest {
protected:
    void SetUp() override {
        applyTimerModel(race, *findTimerModel("TG540"), {.tcp = true});
        race.TimerIP = "127.0.0.1";
        race.TimerPort = std::to_string(timer.port());
    }
    void connect() {
        devices.DeviceIO("TIMER", "", "OPEN");
        ASSERT_EQ(devices.CommsError, 0);
        ASSERT_TRUE(timer.accept());
        EXPECT_EQ(timer.receiveAtLeast(3, CapMs), "XXX");
    }
    TcpTimer timer;
    test::TimerSimulator tg540{"TG540"};
};

TEST_F(TcpTimerTest, LinesSplitAcrossSegmentsAtEveryPosition) {
    connect();
    const std::string line = tg540.pulse("1", todUnits(13, 14, 15, 16170));
    for (std::size_t cut = 1; cut < line.size(); ++cut) {
        timer.send(line.substr(0, cut));
        // Wait until the first piece is in the program's hands.
        QElapsedTimer t;
        t.start();
        while (devices.pendingBytes(timerSocket) < cut && t.elapsed() < CapMs) {
            ASSERT_EQ(devices.DeviceIO("TIMER", "", "RECV"), "") << cut;
        }
        ASSERT_EQ(devices.pendingBytes(timerSocket), cut);
        timer.send(line.substr(cut));
        const auto got = readLines(1);
        ASSERT_EQ(got.size(), 1u) << cut;
        EXPECT_EQ(got[0], line) << cut;
        EXPECT_EQ(PulseTimeOfDay(race, got[0]), "13:14:15.1617");
    }
}

TEST_F(TcpTimerTest, BurstsAndTheRealTimyRecordingOverTcp) {
    // A Timy behind a serial-to-network converter, set up as an unlisted
    // timer with the Timy's layout: its lines differ in length.
    applyTimerModel(race, *findTimerModel("Timy"));
    race.TimerLink = "TCPIP";
    connect();
    std::string bytes;
    {
        std::FILE* f = std::fopen((std::string(VEXAL_SHARED_FIXTURE_DIR) + "/timers/alge-timy-run.txt").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char buf[8192];
        bytes.assign(buf, std::fread(buf, 1, sizeof buf, f));
        std::fclose(f);
    }
    for (std::size_t pos = 0, piece = 1; pos < bytes.size(); pos += piece, piece = piece % 61 + 1) {
        timer.send(bytes.substr(pos, piece));
    }
    const auto got = readLines(260);
    ASSERT_EQ(got.size(), 260u);
    std::string joined;
    for (const auto& l : got) joined += l;
    EXPECT_EQ(joined, bytes);
}

TEST_F(TcpTimerTest, DroppedConnectionIsMadeAgainWithAnEmptyBuffer) {
    connect();
    const std::string l1 = tg540.pulse("1", todUnits(9, 0, 0, 0));
    const std::string l2 = tg540.pulse("4", todUnits(9, 0, 7, 50000));
    timer.send(l1 + l2.substr(0, 10));
    ASSERT_TRUE(timerSocket.waitForBytes(CapMs)) << "the bytes never reached the program";
    timer.dropClient();
    notices.buttonAnswers = {1};  // Retry
    // The whole line sent before the drop is still read; the half is not.
    auto got = readLines(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], l1);
    QElapsedTimer t;
    t.start();
    while (!notices.showed("box #6516 #1102 #2012") && t.elapsed() < CapMs) {
        EXPECT_EQ(devices.DeviceIO("TIMER", "", "RECV"), "");
        clock.processEvents();
    }
    ASSERT_TRUE(notices.showed("box #6516 #1102 #2012"));
    EXPECT_EQ(devices.pendingBytes(timerSocket), 0u);
    ASSERT_TRUE(timer.accept());
    EXPECT_EQ(timer.receiveAtLeast(3, CapMs), "XXX");
    timer.send(l2);
    got = readLines(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], l2);
}

// Each link names the device behind it: a serial port the path its COMn
// name opens, a TCP link the host and port it connects to, whether the
// connection came up or not.
TEST_F(TcpTimerTest, EveryLinkNamesItsDevice) {
    connect();
    EXPECT_EQ(timerSocket.deviceName(), "127.0.0.1:" + race.TimerPort);
    timer.stopListening();
    QtLiveLink live;
    live.connectTcp("127.0.0.1", 9);
    EXPECT_EQ(live.deviceName(), "127.0.0.1:9");
    settings.saveSetting(SerialPortMap::Section, "COM7", (dir.path() / "no-such-port").string());
    EXPECT_FALSE(display.openSerial(*parseSerialSettings("COM7: 9600,N,8,1").settings));
    EXPECT_EQ(display.deviceName(), (dir.path() / "no-such-port").string());
}

// What each TCP link's state means, for the timer's link and the live-results
// link alike: never opened or closed by us is Closed; connected is Open; a
// connection refused or dropped by the device is Error, never Closed, so the
// operator is told. Closing ends the connection at the device's end too. A
// wait for the timer's bytes waits while connected and gives the connection
// under way back to the events at once.
TEST(TcpLinkStateRule, WhatEachStateMeansOnBothTcpLinks) {
    QtClock clock;
    auto stateUntil = [&](const Link& link, LinkState wanted) {
        QElapsedTimer t;
        t.start();
        while (link.state() != wanted && t.elapsed() < CapMs) {
            clock.processEvents();
            sleepMs(2);
        }
        return link.state();
    };
    QtTcpLink timerLink;
    QtLiveLink liveLink;
    for (Link* link : std::vector<Link*>{&timerLink, &liveLink}) {
        const bool isTimer = link == &timerLink;
        SCOPED_TRACE(isTimer ? "timer link" : "live link");
        EXPECT_EQ(link->state(), LinkState::Closed) << "never opened";
        EXPECT_FALSE(link->write("XXX")) << "written to no device";
        TcpTimer device;
        link->connectTcp("127.0.0.1", device.port());
        EXPECT_EQ(stateUntil(*link, LinkState::Open), LinkState::Open);
        ASSERT_TRUE(device.accept());
        EXPECT_TRUE(link->write("XXX"));
        EXPECT_EQ(device.receiveAtLeast(3, CapMs), "XXX");
        if (isTimer) {
            // Bytes sent while the program is busy elsewhere: the wait finds them.
            device.send("T 0001 1 13:14:15.1617\r");
            EXPECT_TRUE(link->waitForBytes(CapMs));
            EXPECT_EQ(link->read(), "T 0001 1 13:14:15.1617\r");
        }
        link->close();
        EXPECT_EQ(link->state(), LinkState::Closed) << "closed by us";
        EXPECT_FALSE(link->write("XXX")) << "written after the link was closed";
        EXPECT_TRUE(device.clientSeesEnd(CapMs)) << "the device still holds the connection";

        // The device drops the connection.
        link->connectTcp("127.0.0.1", device.port());
        ASSERT_EQ(stateUntil(*link, LinkState::Open), LinkState::Open);
        ASSERT_TRUE(device.accept());
        device.dropClient();
        QElapsedTimer t;
        t.start();
        while (link->state() == LinkState::Open && t.elapsed() < CapMs) {
            link->read();
            link->waitForBytes(5);
            clock.processEvents();
        }
        EXPECT_EQ(link->state(), LinkState::Error) << "dropped by the device";
        link->close();
        EXPECT_EQ(link->state(), LinkState::Closed);

        // Nothing takes the connection.
        device.stopListening();
        link->connectTcp("127.0.0.1", device.port());
        EXPECT_EQ(stateUntil(*link, LinkState::Error), LinkState::Error) << "refused";
        EXPECT_FALSE(link->write("XXX")) << "written to a connection refused";
        EXPECT_FALSE(link->errorText().empty());
        link->close();
        EXPECT_EQ(link->state(), LinkState::Closed);
    }
}

// While a timer's connection is under way (the events have not carried it on
// yet) a wait for its bytes rests only a moment and the connection goes on:
// it is not given up.
TEST(TcpLinkStateRule, AWaitWhileConnectingNeverGivesUpTheConnection) {
    QtClock clock;
    TcpTimer device;
    QtTcpLink link;
    link.connectTcp("127.0.0.1", device.port());
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(link.waitForBytes(1000));
    EXPECT_LT(t.elapsed(), 900) << "the wait held the loop while connecting";
    clock.processEvents();
    EXPECT_NE(link.state(), LinkState::Error);
    EXPECT_NE(link.state(), LinkState::Closed);
}

// A connection that stays under way (the device's queue of connections is
// full: it answers none) is not given up by a wait for the timer's bytes.
// How long the wait rests is held above, on a connection the events have
// not carried on yet.
TEST(TcpLinkStateRule, AWaitOnAConnectionStillUnderWayNeverGivesItUp) {
    QtClock clock;
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    // Connections nobody takes fill the queue.
    std::vector<int> waiting;
    for (int k = 0; k < 3; ++k) {
        const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        waiting.push_back(c);
    }
    QtTcpLink link;
    link.connectTcp("127.0.0.1", ntohs(addr.sin_port));
    QElapsedTimer t;
    t.start();
    while (link.state() == LinkState::Connecting && t.elapsed() < 300) clock.processEvents();
    ASSERT_EQ(link.state(), LinkState::Connecting) << "the connection came up: the queue was not full";
    EXPECT_FALSE(link.waitForBytes(1000));
    clock.processEvents();
    EXPECT_EQ(link.state(), LinkState::Connecting);
    link.close();
    for (int c : waiting) ::close(c);
    ::close(listener);
}

TEST_F(TcpTimerTest, RefusedConnectionRaisesCommsError) {
    timer.stopListening();
    devices.DeviceIO("TIMER", "", "OPEN");
    EXPECT_EQ(devices.CommsError, 1);
    EXPECT_TRUE(notices.showed("msg 0 #3315"));
    // Closing clears it.
    devices.DeviceIO("TIMER", "", "CLOSE");
    EXPECT_EQ(devices.CommsError, 0);
}

}  // namespace
}  // namespace vexal
