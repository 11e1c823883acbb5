// The channel form in the program's main window, left without storing: Esc
// in a field and the Cancel button alike end the step without a word, also
// while the field just typed repeats another field's code. The main menu
// coming back takes the focus from that field, which is then no field being
// left for another. The form stands maximized in a frame of its own in the
// main window and takes that frame along when it ends.

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

#include "devices/channel_config.h"
#include "devices/ui/frm_timer_config.h"
#include "platform/qt_ui_entry_field.h"
#include "support_qt/timing_program.h"
#include "support_qt/wait_until.h"

namespace vexal::test::channel_form_program_test {
namespace {

void typeInto(EntryField* f, const QString& text) {
    f->setFocus(Qt::TabFocusReason);
    waitUntil([&] { return f->hasFocus(); });
    f->selectAll();
    pressKey(f, Qt::Key_Delete);
    for (QChar c : text) pressKey(f, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

// The form each frame of the main window's MDI area holds, by name ("" for
// an empty frame).
QStringList frames(TimingProgram& t) {
    QStringList out;
    for (QMdiSubWindow* w : t.window().mdiArea()->subWindowList())
        out << (w->widget() ? w->widget()->objectName() : QString());
    return out;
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

// Config Timer shows the channel form maximized in a frame of its own in the
// main window, in the main menu's place; pressed again while the form is up
// it opens no second one. Okay and Cancel alike take the frame with the form:
// the main menu comes back with no empty frame beside it.
TEST(ChannelFormProgram, TheFormStandsMaximizedInTheMainWindowAndLeavesNoFrameBehind) {
    if (!VirtualSerialPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5}));
    ASSERT_TRUE(waitUntil([&] { return frames(t) == QStringList{"frmMainMenu"}; }))
        << frames(t).join(',').toStdString();
    for (const bool okay : {true, false}) {
        SCOPED_TRACE(okay ? "Okay" : "Cancel");
        t.clickPanel(1, 3);
        QPointer<frmTimerConfig> config;
        ASSERT_TRUE(waitUntil([&] { return (config = t.program->timerWindows.timerConfig()) != nullptr; }));
        auto* frame = qobject_cast<QMdiSubWindow*>(config->parentWidget());
        ASSERT_NE(frame, nullptr) << "the form stands in a window of its own";
        EXPECT_EQ(frame->mdiArea(), t.window().mdiArea());
        EXPECT_TRUE(waitUntil([&] { return frame->isVisible() && frame->isMaximized(); }));
        EXPECT_EQ(frames(t), QStringList{"frmTimerConfig"});

        // The step again, by its panel and by its key from the form's field.
        t.clickPanel(1, 3);
        ASSERT_EQ(t.program->timerWindows.timerConfig(), config.data()) << "the panel opened a second form";
        config->Channel(0)->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitUntil([&] { return config->Channel(0)->hasFocus(); }));
        pressKey(config->Channel(0), Qt::Key_F3);
        EXPECT_EQ(t.program->timerWindows.timerConfig(), config.data());
        EXPECT_EQ(frames(t), QStringList{"frmTimerConfig"});

        if (okay)
            config->cmdOkay()->click();
        else
            config->cmdCancel()->click();
        ASSERT_TRUE(waitUntil([&] { return t.app().state.MenuActive && config.isNull(); })) << t.op.report();
        EXPECT_TRUE(waitUntil([&] { return frames(t) == QStringList{"frmMainMenu"}; }))
            << frames(t).join(',').toStdString();
        EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
    }
}

// The interval rows of a race without intermediate times are disabled and
// stay empty: their trap lengths show nothing, at the first opening of the
// form, with the start's code still to be typed, as at every later one, also
// once the operator has passed the empty start field.
TEST(ChannelFormProgram, TheDisabledIntervalRowsShowNoTrapLength) {
    if (!VirtualSerialPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5, .startCode = "   "}));
    for (const int opening : {1, 2}) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        t.clickPanel(1, 3);
        QPointer<frmTimerConfig> config;
        ASSERT_TRUE(waitUntil([&] { return (config = t.program->timerWindows.timerConfig()) != nullptr; }));
        ASSERT_TRUE(waitUntil([&] { return config->isVisible(); }));
        auto intervalLengths = [&] {
            QStringList shown;
            for (int r = 1; r <= 5; ++r) {
                EXPECT_FALSE(config->TrapLen(r)->isEnabled()) << r;
                shown << config->TrapLen(r)->text();
            }
            return shown.join('|').toStdString();
        };
        EXPECT_EQ(intervalLengths(), "||||");
        ASSERT_TRUE(focusOn(config->Channel(0), Qt::TabFocusReason));
        ASSERT_TRUE(focusOn(config->Channel(6), Qt::TabFocusReason));
        EXPECT_EQ(intervalLengths(), "||||") << "after the empty start was passed";
        config->cmdCancel()->click();
        ASSERT_TRUE(waitUntil([&] { return t.app().state.MenuActive && config.isNull(); })) << t.op.report();
    }
    EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
}

}  // namespace
}  // namespace vexal::test::channel_form_program_test
