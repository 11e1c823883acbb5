// The race limits (F3 on the timing screen) in the program as main() builds
// it: what the form offers follows the timer's channels as the operator last
// stored them, whichever window stored them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>

#include "devices/ui/frm_timer_config.h"
#include "platform/qt_ui_entry_field.h"
#include "setup/ui/frm_chg_limits.h"
#include "support_qt/timing_program.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

constexpr int PushStartRow = 13;  // "Push Start     Active"

void typeInto(EntryField* f, const QString& text) {
    f->setFocus(Qt::TabFocusReason);
    f->selectAll();
    pressKey(f, Qt::Key_Delete);
    for (QChar c : text) pressKey(f, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

// What the limits form showed about the push-start trap when F3 opened it.
struct PushStartRowSeen {
    bool formShown = false;
    bool shown = false;
    bool yes = false;
};

// F3 on the timing screen; the form's push-start row is read and the form
// cancelled.
void pressF3(TimingProgram& t, PushStartRowSeen& seen) {
    t.op.then("", [&seen](QWidget* w) {
        auto* form = qobject_cast<frmChgLimits*>(w);
        if (!form) return;
        // A row the form does not offer is not made.
        QLabel* question = form->ParmQues(PushStartRow);
        QRadioButton* yes = form->OptYes(PushStartRow);
        seen.shown = question && question->isVisible();
        seen.yes = yes && yes->isChecked();
        seen.formShown = true;
        form->cmdCancel()->click();
    });
    pressKey(t.screen(), Qt::Key_F3);
    ASSERT_TRUE(waitUntil([&] { return seen.formShown; })) << t.op.report();
    ASSERT_TRUE(t.op.unexpected.empty()) << t.op.report();
}

// F10: no results out, leave the run; the main menu is back.
void leaveTiming(TimingProgram& t) {
    t.op.button("Dump Out results to File", NoButton);
    t.op.then("Exit Run", [](QWidget* d) {
        if (auto* box = qobject_cast<frmQueryBox*>(d)) box->button(0)->click();
    });
    pressKey(t.screen(), Qt::Key_F10);
    ASSERT_TRUE(waitUntil([&] { return !t.app().neighbours.TimingActive && t.app().state.MenuActive; }))
        << t.op.report();
}

// A race timed without a push-start trap offers no push-start question. The
// operator leaves timing, gives the first speed trap a code and a length in
// "Config Timer" and times again: F3 now offers the push start, active.
TEST(ChangeLimitsProgram, APushStartTrapGivenInConfigTimerIsActiveAtTheNextF3) {
    if (!VirtualSerialPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5}));
    ASSERT_NO_FATAL_FAILURE(t.startTiming());
    PushStartRowSeen first;
    ASSERT_NO_FATAL_FAILURE(pressF3(t, first));
    EXPECT_FALSE(first.shown);
    ASSERT_NO_FATAL_FAILURE(leaveTiming(t));

    // Config Timer: SPD0 on C7, 10 m long.
    t.clickPanel(1, 3);
    frmTimerConfig* config = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (config = t.program->timerWindows.timerConfig()) != nullptr; }));
    config->cmdTrap(0)->click();
    typeInto(config->Channel(TimerConfigForm::TrapField), "c7");
    typeInto(config->TrapLen(0), "10");
    // The trap's length is judged when its field is left, as a Tab would.
    ASSERT_TRUE(focusOn(config->Channel(0), Qt::TabFocusReason));
    config->cmdOkay()->click();
    test::waitUntil([&] { return t.op.unexpected.empty() && t.app().race.ChannelCodes[kChanSpd0] == "C7 "; });
    ASSERT_TRUE(t.op.unexpected.empty()) << t.op.report();
    EXPECT_EQ(t.app().race.ChannelCodes[kChanSpd0], "C7 ");
    EXPECT_DOUBLE_EQ(t.app().race.TrapDistance[0], 10);

    ASSERT_NO_FATAL_FAILURE(t.timeRace());
    PushStartRowSeen second;
    ASSERT_NO_FATAL_FAILURE(pressF3(t, second));
    EXPECT_TRUE(second.shown);
    EXPECT_TRUE(second.yes) << "a push-start trap just given is in use";
}

}  // namespace
}  // namespace vexal::test
