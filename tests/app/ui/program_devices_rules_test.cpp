// Which timer windows show when the timer's link will not open, as the
// operator meets them from the timer panel:
// - the unlisted timer's layout window: on RS-232 it shows even when the
//   port will not open (the operator is told and may still cancel it); on
//   TCP/IP a link that fails ends the choice without the window, the race's
//   timer as it was;
// - the 605 time base's clock set: it shows with the PC's date and time when
//   the port opens; a port that will not open is told and shows no window.
// A port that will not open is a serial pair the operator picked, gone before
// the program opens it. The TCP link fails on a port number no connection can
// be made to, before any connection is tried.

#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>

#include "common/text_routines.h"
#include "devices/link_choice.h"
#include "devices/ui/frm_choice_panels.h"
#include "devices/ui/frm_com_settings.h"
#include "devices/ui/frm_sync_time.h"
#include "devices/ui/frm_timer_config.h"
#include "devices/ui/frm_timer_other.h"
#include "platform/qt_ui_entry_field.h"
#include "support_qt/timing_program.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

// F2 Choose Devices, "Choose Timer": the timer panel.
frmTimers* openTimerPanel(TimingProgram& t) {
    t.clickPanel(1, 2);
    if (!waitUntil([&] { return t.program->timerWindows.devicePanel() != nullptr; })) return nullptr;
    t.program->timerWindows.devicePanel()->cmdFunc(1)->click();
    if (!waitUntil([&] { return t.program->timerWindows.timerPanel() != nullptr; })) return nullptr;
    return t.program->timerWindows.timerPanel();
}

// An address on the PC's own network that is not the PC's own.
std::string deviceAddressBeside(const std::string& pcAddress) {
    const std::string prefix = networkPrefix(pcAddress);
    if (prefix.empty()) return "192.0.2.7";
    return pcAddress == prefix + "7" ? prefix + "8" : prefix + "7";
}

TEST(UnlistedTimerLinkRules, OnlyATcpLinkThatFailsEndsTheChoiceBeforeTheLayoutWindow) {
    if (!VirtualSerialPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
    for (const bool tcp : {false, true}) {
        SCOPED_TRACE(tcp ? "TCP/IP, port 0" : "RS-232, the port gone before it opens");
        TimingProgram t("test_app_ui");
        ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5}));
        const RaceSettings before = t.app().race;
        frmTimers* timers = openTimerPanel(t);
        ASSERT_NE(timers, nullptr);

        bool layoutShown = false;
        if (tcp) {
            t.op.button("Select Communication Protocol", 1);  // TCPIP
            t.op.type("Enter IP Address for Device", deviceAddressBeside(t.program->network.localAddress()));
            t.op.type("Enter PORT number for accessing Device", "0");
            t.op.okay("TCPIP - Communications Error with Timer");
        } else {
            t.op.button("Select Communication Protocol", 2);  // RS232
            t.op.pick("", "COM1");
            t.op.then("", [&](QWidget* w) {
                auto* form = qobject_cast<frmComSettings*>(w);
                if (!form) return;
                // The timer's cable is pulled while the settings are chosen.
                t.pair.reset();
                form->cmdOkay()->click();
            });
            t.op.okay("COM1");
            t.op.then("", [&](QWidget* w) {
                auto* form = qobject_cast<frmTimerOther*>(w);
                if (!form) return;
                layoutShown = true;
                form->cmdCancel()->click();
            });
        }
        timers->cmdFunc(27)->click();
        ASSERT_TRUE(waitUntil([&] { return t.op.done(); })) << t.op.report();
        EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
        EXPECT_EQ(layoutShown, !tcp);

        // Either way the race keeps the timer it had, in memory and stored.
        EXPECT_EQ(t.app().race.TimerModel, before.TimerModel);
        EXPECT_EQ(t.app().race.TimerLink, before.TimerLink);
        EXPECT_EQ(t.app().race.TimerIP, before.TimerIP);
        EXPECT_EQ(t.app().race.TimerPort, before.TimerPort);
        RaceSettings stored;
        stored.RaceFilePath = t.racePath;
        ASSERT_TRUE(LoadRaceHdr(stored, 0, Course::Blue, 0).ok());
        EXPECT_EQ(stored.TimerModel, before.TimerModel);
        EXPECT_EQ(stored.TimerLink, before.TimerLink);
    }
}

TEST(PtbClockSetProgram, TheClockSetWindowShowsOnlyWhenTheTimeBasesPortOpens) {
    if (!VirtualSerialPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
    for (const bool portGone : {false, true}) {
        SCOPED_TRACE(portGone ? "the port gone before it opens" : "the port opens");
        TimingProgram t("test_app_ui");
        ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5}));
        frmTimers* timers = openTimerPanel(t);
        ASSERT_NE(timers, nullptr);

        bool windowShown = false, datesFromThePc = false, questionAfterTheMinute = false;
        std::string fields, atTheClick;
        auto pcClock = [&] {
            const LocalDateTime now = t.app().clock.now();
            return twoDigits(now.day) + " " + twoDigits(now.month) + " " + std::to_string(now.year) + " " +
                   twoDigits(now.hour) + " " + twoDigits(now.minute) + " ";
        };
        t.op.pick("", "COM1");
        t.op.then("TIMER IS PTB", [&](QWidget* w) {
            auto* box = qobject_cast<frmQueryBox*>(w);
            if (!box) return;
            if (portGone) t.pair.reset();
            box->button(3)->click();  // "60&5"
        });
        if (portGone) {
            // The version check and the clock set each find the port gone.
            t.op.okay("COM1");
            t.op.okay("COM1");
        } else {
            t.op.then("SYNCRONIZATION TIME", [&](QWidget* w) {
                auto* form = qobject_cast<frmSyncTime*>(w);
                if (!form) return;
                windowShown = true;
                // Day, month, year, hour and minute of the PC's clock.
                auto shown = [&] {
                    std::string s;
                    for (int n = 1; n <= 5; ++n) s += form->txtData(n)->text().toStdString() + " ";
                    return s;
                };
                // The window took the PC's clock between the click and now:
                // a minute may have turned in between.
                fields = shown();
                datesFromThePc = fields == atTheClick || fields == pcClock();
                // Enter through the five fields asks whether to transmit; N
                // ends the window with nothing sent.
                form->txtData(1)->setFocus();
                for (int n = 1; n <= 5; ++n) pressKey(form->txtData(n), Qt::Key_Return);
                questionAfterTheMinute = waitUntil([&] { return form->question()->isVisible(); });
                pressKey(form->txtData(6), Qt::Key_N, Qt::NoModifier, QStringLiteral("N"));
                pressKey(form->txtData(6), Qt::Key_Return);
            });
        }
        atTheClick = pcClock();
        timers->cmdFunc(13)->click();  // TAG Heuer PTB
        ASSERT_TRUE(waitUntil([&] { return t.op.done(); })) << t.op.report();
        EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
        EXPECT_EQ(windowShown, !portGone);
        if (!portGone) {
            EXPECT_TRUE(datesFromThePc) << fields << "against " << atTheClick;
            EXPECT_TRUE(questionAfterTheMinute);
            EXPECT_TRUE(waitUntil([&] { return QApplication::activeModalWidget() == nullptr; }))
                << "N ends the window";
        }
        // The model chosen stands on the panel either way.
        EXPECT_NE(timers->frameCaption().toStdString().find("PRECISION TIME BASE 605/6"), std::string::npos)
            << timers->frameCaption().toStdString();
    }
}

}  // namespace
}  // namespace vexal::test
