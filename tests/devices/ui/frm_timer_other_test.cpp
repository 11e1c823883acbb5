// An unlisted timer learned through its window from the lines it sends on a
// virtual serial pair and on a TCP connection: the operator types the
// columns and presses Okay, and the next line of that timer is cut into its
// channel and time of day by the layout learned.

#include "devices/ui/frm_timer_other.h"

#include <gtest/gtest.h>

#include <functional>

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWidget>

#include "../scripted_devices.h"
#include "common/boxes.h"
#include "devices/devices.h"
#include "devices/timer_lines.h"
#include "devices/unlisted_timer_layout.h"
#include "platform/qt_clock.h"
#include "platform/qt_link.h"
#include "platform/qt_ui_entry_field.h"
#include "platform/serial_port_map.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support/virtual_serial_pair.h"
#include "support_qt/qt_app.h"

namespace vexal {
namespace {

// A timer of its own making: channel, a blank, the time of day, a counter, CR.
constexpr const char* First = "C0  10:00:10.00  0001\r";
constexpr const char* Next = "C1  10:01:13.45  0002\r";

class FrmTimerOtherTest : public ::testing::Test {
protected:
    FrmTimerOtherTest() { test::testQtApp("test_devices_ui"); }

    void typeInto(QLineEdit* f, const std::string& text) {
        f->setFocus();
        for (char c : text) test::pressKey(f, Qt::Key_0 + (c - '0'), Qt::NoModifier, QString(QChar(c)));
    }
    // Runs the window's receive event until the line is shown.
    bool learned(frmTimerOther& form) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000) {
            form.poll();
            if (form.Pulse()->text().startsWith(QStringLiteral("C0  10:00:10.00"))) return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return false;
    }
    // The operator's columns: channel 1-3, hours 5, minutes 8, seconds 11, decimals 14.
    void describe(frmTimerOther& form) {
        EXPECT_FALSE(form.cmdOkay()->isEnabled());
        // A column is a number: a letter beeps twice and stays out.
        const std::size_t beeps = ui.ofKind("beep").size();
        form.Col(1)->setFocus();
        test::pressKey(form.Col(1), Qt::Key_X, Qt::NoModifier, "x");
        EXPECT_EQ(form.Col(1)->text(), "");
        EXPECT_EQ(ui.ofKind("beep").size(), beeps + 2);
        const char* cols[] = {"1", "5", "8", "11", "14"};
        const char* lens[] = {"3", "2", "2", "2", "2"};
        for (int n = 1; n <= 5; ++n) {
            typeInto(form.Col(n), cols[n - 1]);
            typeInto(form.cLen(n), lens[n - 1]);
        }
        EXPECT_TRUE(form.cmdOkay()->isEnabled());
        form.cmdOkay()->click();
        EXPECT_TRUE(form.accepted());
    }
    std::string nextLine() {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000) {
            const std::string line = devices.DeviceIO("TIMER", "", "RECV");
            if (!line.empty()) return line;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return {};
    }

    test::TempDir dir;
    test::MemorySettings settings;
    test::ScriptedUi ui;
    Texts texts{ui, settings};
    ErrorState errors;
    Boxes boxes{ui, texts, errors};
    SerialPortMap portMap{settings};
    QtClock clock;
    QtSerialLink timerSerial{portMap}, display{portMap}, matrix{portMap};
    QtTcpLink timerSocket, formSocket;
    test::RecordingNotices notices;
    RaceSettings race;
    BoardSettings boards{race};
    Devices devices{DeviceLinks{timerSerial, timerSocket, display, matrix}, race, boards, clock, clock, notices};
};

TEST_F(FrmTimerOtherTest, ATimerOnASerialPairIsLearnedAndItsNextLineCut) {
    if (!test::VirtualSerialPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
    test::VirtualSerialPair pair(dir.path().string());
    ASSERT_TRUE(pair.available());
    settings.saveSetting(SerialPortMap::Section, "COM1", pair.programEnd());
    race.TimerComPort = "COM1";
    race.TimerCommSettings = "COM1: 9600,N,8,1";

    UnlistedTimerLayout rules(race, devices, formSocket, clock);
    rules.Protocol = "RS232";
    ASSERT_TRUE(rules.Load());
    {
        frmTimerOther form(rules, boxes);
        form.show();
        ASSERT_TRUE(pair.write(First));
        ASSERT_TRUE(learned(form));
        EXPECT_EQ(form.cEOL()->text(), "13");
        describe(form);
    }
    EXPECT_EQ(race.TimerEol, 13);
    EXPECT_EQ(race.TimerLineLen, 21);
    EXPECT_EQ(race.TimerLayout.SecStart, 11);

    // Timing with it: the next line is cut by the layout learned.
    devices.DeviceIO("TIMER", race.TimerCommSettings + SerialOpenSuffix, "OPEN");
    ASSERT_EQ(devices.CommsError, 0);
    ASSERT_TRUE(pair.write(Next));
    const std::string line = nextLine();
    EXPECT_EQ(PulseChannel(race, line), "C1 ");
    EXPECT_EQ(PulseTimeOfDay(race, line).substr(0, 11), "10:01:13.45");
    devices.DeviceIO("TIMER", "", "CLOSE");
}

TEST_F(FrmTimerOtherTest, ATimerOnTcpIsLearnedWithItsEndCharacterAndItsNextLineCut) {
    QTcpServer timer;
    ASSERT_TRUE(timer.listen(QHostAddress::LocalHost, 0));
    QTcpSocket* peer = nullptr;
    QObject::connect(&timer, &QTcpServer::newConnection, [&] { peer = timer.nextPendingConnection(); });

    UnlistedTimerLayout rules(race, devices, formSocket, clock);
    rules.Protocol = "TCPIP";
    rules.IPAddr = "127.0.0.1";
    rules.IPPort = std::to_string(timer.serverPort());
    ASSERT_TRUE(rules.Load());
    {
        frmTimerOther form(rules, boxes);
        form.show();
        QElapsedTimer t;
        t.start();
        while (!peer && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_TRUE(peer);
        peer->write(First);
        peer->flush();
        ASSERT_TRUE(learned(form));
        describe(form);
    }
    EXPECT_EQ(race.TimerEol, 13);
    EXPECT_EQ(race.TimerLineLen, 22) << "the line as TCP cuts it, end character included";

    // Timing with it over the program's own timer socket.
    race.TimerLink = "TCPIP";
    race.TimerIP = "127.0.0.1";
    race.TimerPort = std::to_string(timer.serverPort());
    peer = nullptr;
    devices.DeviceIO("TIMER", "", "OPEN");
    QElapsedTimer t;
    t.start();
    while (!peer && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(peer);
    peer->write(Next);
    peer->write(First);
    peer->flush();
    const std::string line = nextLine();
    EXPECT_EQ(PulseChannel(race, line), "C1 ");
    EXPECT_EQ(PulseTimeOfDay(race, line).substr(0, 11), "10:01:13.45");
    EXPECT_EQ(PulseChannel(race, nextLine()), "C0 ") << "the line after it is not shifted";
    devices.DeviceIO("TIMER", "", "CLOSE");
}

// The window reads the timer by itself while it is open: the line the timer
// sends shows without anything but the window's own events. Opened again, it
// shows the columns and widths stored the first time.
TEST_F(FrmTimerOtherTest, TheWindowShowsTheTimersLineByItselfAndAStoredLayoutWhenOpenedAgain) {
    QTcpServer timer;
    ASSERT_TRUE(timer.listen(QHostAddress::LocalHost, 0));
    QTcpSocket* peer = nullptr;
    QObject::connect(&timer, &QTcpServer::newConnection, [&] { peer = timer.nextPendingConnection(); });
    auto waitFor = [](const std::function<bool()>& done) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    };
    auto open = [&](UnlistedTimerLayout& rules) {
        rules.Protocol = "TCPIP";
        rules.IPAddr = "127.0.0.1";
        rules.IPPort = std::to_string(timer.serverPort());
        return rules.Load();
    };
    {
        UnlistedTimerLayout rules(race, devices, formSocket, clock);
        ASSERT_TRUE(open(rules));
        frmTimerOther form(rules, boxes);
        form.show();
        ASSERT_TRUE(waitFor([&] { return peer != nullptr; }));
        peer->write(First);
        peer->flush();
        EXPECT_TRUE(waitFor([&] { return form.Pulse()->text().startsWith(QStringLiteral("C0  10:00:10.00  0001")); }))
            << form.Pulse()->text().toStdString();
        EXPECT_EQ(form.cEOL()->text(), "13");
        describe(form);
    }
    peer = nullptr;
    {
        UnlistedTimerLayout rules(race, devices, formSocket, clock);
        ASSERT_TRUE(open(rules));
        frmTimerOther form(rules, boxes);
        const char* cols[] = {"1", "5", "8", "11", "14"};
        const char* lens[] = {"3", "2", "2", "2", "2"};
        for (int n = 1; n <= 5; ++n) {
            EXPECT_EQ(form.Col(n)->text().toStdString(), cols[n - 1]) << n;
            EXPECT_EQ(form.cLen(n)->text().toStdString(), lens[n - 1]) << n;
        }
        EXPECT_EQ(form.cEOL()->text(), "13");
        form.cmdCancel()->click();
    }
    EXPECT_EQ(race.TimerLayout.SecStart, 11);
    EXPECT_EQ(race.TimerEol, 13);
}

}  // namespace
}  // namespace vexal

namespace vexal {
namespace {

// The timer on a TCP socket of the test's own, its connection waited for.
struct TcpPeer {
    QTcpServer server;
    QTcpSocket* peer = nullptr;
    TcpPeer() {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] { peer = server.nextPendingConnection(); });
    }
    bool connected() {
        QElapsedTimer t;
        t.start();
        while (!peer && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return peer != nullptr;
    }
};

// The columns, widths and the line end are asked for only once the timer's
// first line stands in the window, to be counted from: before it only the
// line's place shows and Okay cannot be pressed.
TEST_F(FrmTimerOtherTest, TheColumnsAreAskedForOnlyOnceTheTimersLineShows) {
    TcpPeer timer;
    UnlistedTimerLayout rules(race, devices, formSocket, clock);
    rules.Protocol = "TCPIP";
    rules.IPAddr = "127.0.0.1";
    rules.IPPort = std::to_string(timer.server.serverPort());
    ASSERT_TRUE(rules.Load());
    frmTimerOther form(rules, boxes);
    form.show();
    std::vector<QWidget*> asked{form.cEOL()};
    for (int n = 1; n <= 5; ++n) {
        asked.push_back(form.Col(n));
        asked.push_back(form.cLen(n));
    }
    for (QLabel* l : form.findChildren<QLabel*>()) {
        const QString t = l->text();
        if (t.endsWith(QStringLiteral("Start Column : ")) || t == QStringLiteral("Name LEN : ") ||
            t == QStringLiteral("End Of Line Character : ") || t == QStringLiteral(" Ascii Value"))
            asked.push_back(l);
    }
    ASSERT_EQ(asked.size(), 11u + 5 + 5 + 2);
    for (QWidget* w : asked) EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_TRUE(form.Pulse()->isVisible());
    EXPECT_FALSE(form.cmdOkay()->isEnabled());

    ASSERT_TRUE(timer.connected());
    timer.peer->write(First);
    timer.peer->flush();
    ASSERT_TRUE(learned(form));
    for (QWidget* w : asked) EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_FALSE(form.cmdOkay()->isEnabled());
    form.cmdCancel()->click();
}

// Cancel and Esc alike leave the race's timer link as it stood before the
// window, whatever the window opened and learned; Okay keeps what it learned.
TEST_F(FrmTimerOtherTest, CancelOrEscLeavesTheRacesTimerAsItWas) {
    for (const char* way : {"Cancel", "Esc"}) {
        SCOPED_TRACE(way);
        TcpPeer timer;
        race.TimerModel = "OTHER";
        race.TimerLink = "RS232";
        race.TimerIP = "";
        race.TimerPort = "";
        race.TimerCommSettings = "";
        race.TimerEol = 10;
        race.TimerLineLen = 33;
        UnlistedTimerLayout rules(race, devices, formSocket, clock);
        rules.Protocol = "TCPIP";
        rules.IPAddr = "127.0.0.1";
        rules.IPPort = std::to_string(timer.server.serverPort());
        ASSERT_TRUE(rules.Load());
        {
            frmTimerOther form(rules, boxes);
            form.show();
            ASSERT_TRUE(timer.connected());
            timer.peer->write(First);
            timer.peer->flush();
            ASSERT_TRUE(learned(form));
            EXPECT_EQ(race.TimerEol, 13);
            if (std::string(way) == "Cancel")
                form.cmdCancel()->click();
            else
                test::pressKey(form.Col(1), Qt::Key_Escape);
            EXPECT_FALSE(form.accepted());
            EXPECT_FALSE(form.isVisible());
        }
        EXPECT_EQ(race.TimerLink, "RS232");
        EXPECT_EQ(race.TimerIP, "");
        EXPECT_EQ(race.TimerPort, "");
        EXPECT_EQ(race.TimerEol, 10);
        EXPECT_EQ(race.TimerLineLen, 33);
    }
}

}  // namespace
}  // namespace vexal
