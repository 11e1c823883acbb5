// The walk of the forms' button keys over the device, display board and
// timer forms, each opened in the program the way the operator opens it: the
// device choice from the step bar's F2, the timer choice and the boards'
// menus from the device choice, and the pulse test, the board test, the
// unlisted timer's layout and the clock synchronisation from the main menu,
// its menu bar standing (&File, &Configure Race, &View Log File). The timer
// is on COM1 and the first board on COM3, each a socat pair. Every button
// each form offers is pressed by Enter on it and by its Alt key, and each
// press presses it once, as its click does: a form's own letters win over
// the menu bar's.

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <ostream>
#include <string>

#include "app/ui/form_keys_walk.h"
#include "boards/ui/frm_display_test.h"
#include "boards/ui/frm_displays.h"
#include "devices/ui/frm_choice_panels.h"
#include "devices/ui/frm_com_settings.h"
#include "devices/ui/frm_sync_timer.h"
#include "devices/ui/frm_timer_other.h"
#include "devices/ui/frm_timer_tst.h"
#include "platform/qt_ui_entry_field.h"
#include "support_qt/timing_program.h"
#include "support_qt/wait_until.h"

namespace vexal::test::form_keys_devices_test {
namespace {

// The program with the race open in its main menu.
struct OpenRace {
    TimingProgram t{"test_app_ui"};
    OpenRace() {
        EXPECT_NO_FATAL_FAILURE(t.openRaceWithDisplayBoard({.racers = 5}));
        waitUntil([&] { return readyForKeys(&t.window()); });
    }
};

// A panel of the main window, once it is up for the operator's keys.
template <class Panel>
Panel* panelUp(TimingProgram& t) {
    Panel* p = nullptr;
    waitUntil([&] {
        p = qobject_cast<Panel*>(t.window().panel());
        return p && readyForKeys(p);
    });
    return p;
}

// F2: the device choice.
frmDevices* deviceChoice(TimingProgram& t) {
    t.clickPanel(1, 2);
    return panelUp<frmDevices>(t);
}

void devicePanel(const FormStep& step) {
    OpenRace r;
    frmDevices* devices = deviceChoice(r.t);
    ASSERT_NE(devices, nullptr);
    step(devices);
}

// The timer choice from the device choice.
void timerPanel(const FormStep& step) {
    OpenRace r;
    frmDevices* devices = deviceChoice(r.t);
    ASSERT_NE(devices, nullptr);
    devices->cmdFunc(1)->click();
    frmTimers* timers = panelUp<frmTimers>(r.t);
    ASSERT_NE(timers, nullptr);
    step(timers);
}

// The menu of the first or second board from the device choice.
FormOpening boardMenu(int board) {
    return [board](const FormStep& step) {
        OpenRace r;
        frmDevices* devices = deviceChoice(r.t);
        ASSERT_NE(devices, nullptr);
        devices->cmdFunc(1 + board)->click();
        frmDisplays* menu = panelUp<frmDisplays>(r.t);
        ASSERT_NE(menu, nullptr);
        step(menu);
    };
}

// The main menu's entry at the path of its menu bar's captions.
QAction* menuEntry(QMenuBar* bar, const QStringList& path) {
    QList<QAction*> actions = bar->actions();
    for (qsizetype i = 0; i < path.size(); ++i) {
        QAction* found = nullptr;
        for (QAction* a : actions)
            if (a->text() == path[i]) found = a;
        if (!found || i + 1 == path.size()) return found;
        if (!found->menu()) return nullptr;
        actions = found->menu()->actions();
    }
    return nullptr;
}

// A window of the program's own over the main menu, opened by enter (the
// questions before it answered by the script first); the step runs once it
// has the keyboard, and the window is closed by takeDown if it still stands.
// The windows that follow it (the pulse test after a timer is set up) are
// closed as they come.
template <class Form>
void overMainMenu(OpenRace& r, const std::function<void()>& enter, const FormStep& step,
                  const std::function<void(Form*)>& takeDown) {
    bool ran = false;
    QPointer<Form> form;
    r.t.op.then("", [&](QWidget* w) {
        form = qobject_cast<Form*>(w);
        if (!form) return;
        ran = true;
        if (waitUntil([&] { return readyForKeys(form); })) step(form);
        if (form && form->isVisible()) takeDown(form);
    });
    QTimer after;
    after.setInterval(10);
    QObject::connect(&after, &QTimer::timeout, [&] {
        QWidget* m = QApplication::activeModalWidget();
        if (ran && m && m != form) closeWindow(m);
    });
    after.start();
    ASSERT_NE(r.t.window().menuBar()->actions().size(), 0) << "the main menu's bar stands";
    enter();
    EXPECT_TRUE(waitUntil([&] { return ran && !QApplication::activeModalWidget(); })) << r.t.op.report();
}

// Configure Race, Choose Devices, then the entry.
std::function<void()> configureEntry(OpenRace& r, const QStringList& path) {
    return [&r, path] {
        QAction* a =
            menuEntry(r.t.window().menuBar(),
                      QStringList{QStringLiteral("&Configure Race"), QStringLiteral("Choose &Devices")} + path);
        ASSERT_NE(a, nullptr) << path.join('/').toStdString();
        a->trigger();
    };
}

void pulseTest(const FormStep& step) {
    OpenRace r;
    overMainMenu<frmTimerTst>(r, configureEntry(r, {"Choose &Timer", "&TEST TIMER PULSE"}), step,
                              [](frmTimerTst* f) { f->Command1()->click(); });
}

void boardTest(const FormStep& step) {
    OpenRace r;
    overMainMenu<frmDisplayTest>(r, configureEntry(r, {"Choose &1st Display Board", "&TEST DISPLAY BOARD"}), step,
                                 [](frmDisplayTest* f) { f->cmdExit()->click(); });
}

// The unlisted timer on RS-232, COM1, its serial settings as they stand.
// Its Okay is offered once the timer has sent a line and the operator has
// typed where each part of it stands.
FormOpening unlistedTimer(bool laidOut) {
    return [laidOut](const FormStep& step) {
        OpenRace r;
        r.t.op.button("Select Communication Protocol", 2);  // RS232
        r.t.op.pick("", "COM1");
        r.t.op.then("", [](QWidget* w) {
            if (auto* form = qobject_cast<frmComSettings*>(w)) form->cmdOkay()->click();
        });
        auto layOut = [&](QWidget* w) {
            auto* form = static_cast<frmTimerOther*>(w);
            if (laidOut) {
                // Channel, a blank, the time of day, a counter, CR.
                r.t.pair->write("C0  10:00:10.00  0001\r");
                ASSERT_TRUE(
                    waitUntil([&] { return form->Pulse()->text().startsWith(QStringLiteral("C0  10:00:10.00")); }));
                const char* cols[] = {"1", "5", "8", "11", "14"};
                const char* lens[] = {"3", "2", "2", "2", "2"};
                for (int n = 1; n <= 5; ++n) {
                    ASSERT_TRUE(focusOn(form->Col(n), Qt::TabFocusReason));
                    QTest::keyClicks(form->Col(n), QString::fromLatin1(cols[n - 1]));
                    ASSERT_TRUE(focusOn(form->cLen(n), Qt::TabFocusReason));
                    QTest::keyClicks(form->cLen(n), QString::fromLatin1(lens[n - 1]));
                }
                ASSERT_TRUE(form->cmdOkay()->isEnabled());
            }
            step(form);
        };
        overMainMenu<frmTimerOther>(r, configureEntry(r, {"Choose &Timer", "&z)  OTHER TIMER SETUP"}), layOut,
                                    [](frmTimerOther* f) { f->cmdCancel()->click(); });
    };
}

// F5 Sync Time: no printing, then the window waiting for the pulse.
void clockSync(const FormStep& step) {
    OpenRace r;
    r.t.op.button("", 1);
    r.t.op.button("", 1);
    overMainMenu<frmSyncTimer>(
        r, [&] { r.t.clickPanel(1, 5); }, step, [](frmSyncTimer* f) { f->Command1()->click(); });
}

// One form of the walk, as its opening names it.
struct Walked {
    const char* name;  // the case's name
    const char* how;   // the form's class, and how it was opened
    FormOpening open;
    int buttons;      // how many it offers at that opening
    int keyless = 0;  // of them, how many take no keyboard (the Alt key and the mouse press them)
};

void PrintTo(const Walked& w, std::ostream* os) {
    *os << w.how;
}

class FormKeysDevices : public ::testing::TestWithParam<Walked> {};

TEST_P(FormKeysDevices, EnterOnAButtonAndItsAltKeyPressItOnce) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    walkButtonKeys(GetParam().how, GetParam().open, GetParam().buttons, GetParam().keyless);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FormKeysDevices,
    ::testing::Values(Walked{"DeviceChoice", "frmDevices, the device choice", devicePanel, 4},
                      Walked{"TimerChoice", "frmTimers, the timer choice", timerPanel, 18},
                      Walked{"FirstBoardMenu", "frmDisplays, the first board's menu", boardMenu(1), 14},
                      Walked{"SecondBoardMenu", "frmDisplays, the second board's menu", boardMenu(2), 14},
                      Walked{"PulseTest", "frmTimerTst, the pulse test", pulseTest, 1, 1},
                      Walked{"BoardTest", "frmDisplayTest, the first board's test", boardTest, 3},
                      Walked{"UnlistedTimer", "frmTimerOther, the unlisted timer's layout as it opens",
                             unlistedTimer(false), 1},
                      Walked{"UnlistedTimerLaidOut", "frmTimerOther, the unlisted timer's layout learned from a line",
                             unlistedTimer(true), 2},
                      Walked{"ClockSync", "frmSyncTimer, the clock synchronisation", clockSync, 1, 1}),
    [](const ::testing::TestParamInfo<Walked>& info) { return std::string(info.param.name); });

// The timer choice carries each model's letter in its caption ("c)  ALGE -
// S3") and gives the button that key. Should the menu bar above the panel
// underline the same letter (the main menu's "&File" and "&Configure Race"
// put there), the panel's button still takes it: pressed once, and no menu
// of the bar opens.
TEST(FormKeysDevicesShadowed, TheTimerChoiceKeepsItsLettersUnderAMenuBarOfTheSameLetters) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    const struct {
        const char* title;  // the menu bar's title
        Qt::Key key;
        const char* model;  // the button it must not take
    } cases[] = {
        {"&Configure Race", Qt::Key_C, "c)  ALGE - S3 (PRINTER PORT)"},
        {"&File", Qt::Key_F, "f)  ALGE - TdC 8001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        timerPanel([&](QWidget* form) {
            QMenuBar* bar = static_cast<QMainWindow*>(form->window())->menuBar();
            QMenu* shadow = bar->addMenu(QString::fromLatin1(c.title));
            QSignalSpy opened(shadow, &QMenu::aboutToShow);
            QPushButton* model = buttonCaptioned(form, QString::fromLatin1(c.model));
            ASSERT_NE(model, nullptr);
            QSignalSpy presses(model, &QPushButton::clicked);
            WhenReady shut([] { return QApplication::activeModalWidget() != nullptr; },
                           [] { closeWindow(QApplication::activeModalWidget()); });
            QTest::keyClick(whereKeysGo(form), c.key, Qt::AltModifier);
            waitUntil([&] { return presses.count() > 0 || opened.count() > 0; });
            EXPECT_EQ(presses.count(), 1);
            EXPECT_EQ(opened.count(), 0);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        });
    }
}

}  // namespace
}  // namespace vexal::test::form_keys_devices_test
