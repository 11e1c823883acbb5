// The channel form in the program's main window, left without storing: Esc
// in a field and the Cancel button alike end the step without a word, also
// while the field just typed repeats another field's code. The main menu
// coming back takes the focus from that field, which is then no field being
// left for another.

#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>

#include "devices/channel_config.h"
#include "devices/ui/frm_timer_config.h"
#include "platform/qt_ui_entry_field.h"
#include "support_qt/timing_program.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

void typeInto(EntryField* f, const QString& text) {
    f->setFocus(Qt::TabFocusReason);
    waitUntil([&] { return f->hasFocus(); });
    f->selectAll();
    pressKey(f, Qt::Key_Delete);
    for (QChar c : text) pressKey(f, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

TEST(ChannelFormProgram, EscOrCancelWithARepeatedCodeEndsTheStepWithoutAWordAndStoresNothing) {
    if (!VirtualSerialPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5}));
    const auto codesBefore = t.app().race.ChannelCodes;
    for (const bool esc : {true, false}) {
        SCOPED_TRACE(esc ? "Esc" : "Cancel");
        t.clickPanel(1, 3);
        QPointer<frmTimerConfig> config;
        ASSERT_TRUE(waitUntil([&] { return (config = t.program->timerWindows.timerConfig()) != nullptr; }));
        typeInto(config->Channel(0), "7");
        typeInto(config->Channel(6), "7");
        ASSERT_TRUE(config->Channel(6)->hasFocus());
        if (esc)
            pressKey(config->Channel(6), Qt::Key_Escape);
        else
            config->cmdCancel()->click();
        ASSERT_TRUE(waitUntil([&] { return t.app().state.MenuActive && config.isNull(); })) << t.op.report();
        EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
        EXPECT_EQ(t.app().race.ChannelCodes, codesBefore);
    }
}

}  // namespace
}  // namespace vexal::test
