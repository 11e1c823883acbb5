// The test message of the pulse test window, as the operator sends it to a
// TCP timer on 127.0.0.1: Alt in the window opens the program's own
// typed-answer box over "Vexal:-", the keys typed there go into the message
// as typed (small letters, digits, stops and colons kept; the box's field
// takes 70 characters), and Okay sends the text with CR LF while Exit sends
// nothing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <string>

#include "common/ui/box_script.h"
#include "common/ui/qt_test_helpers.h"
#include "devices/boxes_notices.h"
#include "devices/pulse_test.h"
#include "devices/timer_catalogue.h"
#include "devices/ui/frm_timer_tst.h"
#include "platform/qt_clock.h"
#include "platform/qt_link.h"
#include "platform/qt_ui_entry_field.h"
#include "platform/serial_port_map.h"
#include "platform/sound_player.h"
#include "support/timer_models.h"
#include "support_qt/wait_until.h"
#include "tcp_timer.h"

namespace vexal {
namespace {

struct PulseMessageFixture {
    QtApplication& app = test::testQtApp("test_devices_ui");
    SoundPlayer sound;
    QtUiPort port{sound};
    test::CoreBoxes core{port};
    test::BoxScript script{port};
    test::TcpTimer timer;
    QtClock clock;
    RaceSettings race;
    BoardSettings boards{race};
    SerialPortMap portMap{core.settings};
    QtSerialLink serial{portMap}, display{portMap}, matrix{portMap};
    QtTcpLink socket;
    BoxesNotices notices{core.boxes};
    Devices devices{DeviceLinks{serial, socket, display, matrix}, race, boards, clock, clock, notices};
    PulseTest pulses{race, devices, socket, core.boxes, clock};

    PulseMessageFixture() {
        applyTimerModel(race, *findTimerModel("TG540"), {.tcp = true});
        race.TimerIP = "127.0.0.1";
        race.TimerPort = std::to_string(timer.port());
        race.TimerComPort = "";
        refreshDerivedSettings(race);
    }
};

TEST(PulseTestMessage, WhatTheOperatorTypesInTheBoxIsSentAsTyped) {
    const std::string full(63, 'x');  // "Vexal:-" and 63 more fill the field
    struct Case {
        const char* name;
        bool toEnd;  // End pressed before typing: the default text stays in front
        QString typed;
        bool okay;  // Okay (Enter), else Exit
        std::string sent;
    };
    const Case cases[] = {
        {"small letters, digits and stops", true, QStringLiteral("start 3 ready? 10:15, ok."), true,
         "Vexal:-start 3 ready? 10:15, ok.\r\n"},
        {"typed over the default text", false, QStringLiteral("Gate-12"), true, "Gate-12\r\n"},
        {"more than the field takes", true, QString::fromStdString(full + "yyyyyyyyyy"), true,
         "Vexal:-" + full + "\r\n"},
        {"left by Exit", true, QStringLiteral("not sent"), false, ""},
    };
    PulseMessageFixture f;
    ASSERT_TRUE(f.pulses.Load());
    ASSERT_TRUE(f.timer.accept());
    f.timer.receiveAtLeast(3, test::WaitCapMs);  // what the program sends the timer on connecting (XXX)
    frmTimerTst window(f.pulses, f.core.texts);
    std::vector<std::string> titles, shown, sent;
    QTimer::singleShot(0, &window, [&] {
        for (const Case& c : cases) {
            f.script.then([&](QDialog* d) {
                auto* box = static_cast<frmQueryBox*>(d);
                titles.push_back(box->windowTitle().toStdString() + " | " + box->promptLabel()->text().toStdString());
                if (!box->field()) return;
                box->field()->setFocus();
                if (c.toEnd) test::pressKey(box->field(), Qt::Key_End);
                test::typeText(box->field(), c.typed);
                shown.push_back(box->field()->text().toStdString());
                if (c.okay)
                    test::pressKey(box->field(), Qt::Key_Return);
                else
                    box->button(0)->click();
            });
            test::pressKey(&window, Qt::Key_Alt, Qt::AltModifier);
            if (c.okay) {
                sent.push_back(f.timer.receiveAtLeast(c.sent.size(), test::WaitCapMs));
                continue;
            }
            // What Exit sent would come before a message sent after it (typed
            // over the whole of the default text).
            const std::string marker = "marker-end\r\n";
            f.script.then([&](QDialog* d) {
                auto* box = static_cast<frmQueryBox*>(d);
                if (!box->field()) return;
                box->field()->setFocus();
                test::typeText(box->field(), QStringLiteral("marker-end"));
                test::pressKey(box->field(), Qt::Key_Return);
            });
            test::pressKey(&window, Qt::Key_Alt, Qt::AltModifier);
            const std::string got = f.timer.receiveAtLeast(marker.size(), test::WaitCapMs);
            const bool marked = got.size() >= marker.size() && got.compare(got.size() - marker.size(), marker.size(), marker) == 0;
            if (!marked) ADD_FAILURE() << "the message sent after Exit never came: " << got;
            sent.push_back(marked ? got.substr(0, got.size() - marker.size()) : got);
        }
        test::pressKey(&window, Qt::Key_Escape);
    });
    window.exec();
    EXPECT_EQ(f.script.pending(), 0u);
    EXPECT_EQ(f.script.unscripted, 0);
    ASSERT_EQ(sent.size(), std::size(cases));
    ASSERT_EQ(shown.size(), std::size(cases));
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(titles[k], "Vexal TCPIP Test | Send Message From Vexal");
        const std::string text = c.okay ? c.sent.substr(0, c.sent.size() - 2) : shown[k];
        EXPECT_EQ(shown[k], text) << "the field shows what goes out";
        EXPECT_EQ(sent[k], c.sent);
    }
    f.pulses.Unload();
}

}  // namespace
}  // namespace vexal
