// A timer of no listed model set up in the program, as the operator does it
// from the timer panel: RS-232, its port, its serial settings, then the
// layout learned from a line the timer sends on its cable (a socat pair).
// Okay there stores the unlisted timer with the race; Cancel leaves the race
// file's timer as it was.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "common/text_routines.h"
#include "devices/ui/frm_choice_panels.h"
#include "devices/ui/frm_com_settings.h"
#include "devices/ui/frm_timer_other.h"
#include "platform/qt_ui_entry_field.h"
#include "support_qt/timing_program.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

// Each digit's key code is counted up from Qt::Key_0, so '5' gives Key_0 + 5, which is Key_5. Only
// the characters 0 to 9 map correctly, and nothing is cleared before typing.
void typeDigits(QLineEdit* f, const std::string& text) {
    f->setFocus();
    for (char c : text) pressKey(f, Qt::Key_0 + (c - '0'), Qt::NoModifier, QString(QChar(c)));
}

TEST(UnlistedTimerProgram, TheLayoutLearnedFromTheTimersLineIsStoredOnlyWithOkay) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    // Each pass builds its own TimingProgram and opens the race anew, so what Okay stores in the
    // first pass cannot satisfy the Cancel pass.
    for (const bool okay : {true, false}) {
        SCOPED_TRACE(okay ? "layout Okay" : "layout Cancel");
        TimingProgram t("test_app_ui");
        ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5}));
        const std::string modelBefore = t.app().race.TimerModel;
        // Without this, a race that already had "OTHER" would pass the Okay checks with nothing
        // stored.
        ASSERT_NE(TrimStr(modelBefore), "OTHER");

        // F2 Choose Devices, "Choose Timer", "OTHER TIMER SETUP".
        t.clickPanel(1, 2);
        ASSERT_TRUE(waitUntil([&] { return t.program->timerWindows.devicePanel() != nullptr; }));
        t.program->timerWindows.devicePanel()->cmdFunc(1)->click();
        ASSERT_TRUE(waitUntil([&] { return t.program->timerWindows.timerPanel() != nullptr; }));

        // The answers are queued in the order the windows come up, and before the click on
        // cmdFunc(27) that starts them.
        t.op.button("Select Communication Protocol", 2);  // RS232
        t.op.pick("", "COM1");
        std::string serialTitle;
        t.op.then("", [&](QWidget* w) {
            auto* form = qobject_cast<frmComSettings*>(w);
            if (!form) return;
            serialTitle = form->windowTitle().toStdString();
            const int com1 = form->list(0)->findText(QStringLiteral("COM1"), Qt::MatchStartsWith);
            // findText gives -1 when no entry starts with COM1. A failed ASSERT here leaves only
            // this lambda, not the test.
            ASSERT_GE(com1, 0);
            for (int k : {0, 1}) {
                form->list(k)->setFocus(Qt::TabFocusReason);
                test::waitUntil([&] { return form->list(k)->hasFocus(); });
                form->list(k)->setCurrentIndex(k == 0 ? com1 : 6);
            }
            // click() does not move the focus by itself, so it is moved first and the second list
            // has lost it before Okay acts.
            form->cmdOkay()->setFocus(Qt::TabFocusReason);
            test::waitUntil([&] { return form->cmdOkay()->hasFocus(); });
            form->cmdOkay()->click();
        });
        bool learned = false;
        t.op.then("", [&](QWidget* w) {
            auto* form = qobject_cast<frmTimerOther*>(w);
            if (!form) return;
            // Channel, a blank, the time of day, a counter, CR.
            t.pair->write("C0  10:00:10.00  0001\r");
            learned = waitUntil([&] { return form->Pulse()->text().startsWith(QStringLiteral("C0  10:00:10.00")); });
            if (!okay) {
                form->cmdCancel()->click();
                return;
            }
            // Columns count from 1. In "C0  10:00:10.00  0001" the channel is columns 1 to 3 with
            // its blank, the hour 5 and 6, the minute 8 and 9, the second 11 and 12, the
            // hundredths 14 and 15.
            const char* cols[] = {"1", "5", "8", "11", "14"};
            const char* lens[] = {"3", "2", "2", "2", "2"};
            for (int n = 1; n <= 5; ++n) {
                typeDigits(form->Col(n), cols[n - 1]);
                typeDigits(form->cLen(n), lens[n - 1]);
            }
            form->cmdOkay()->click();
        });
        t.program->timerWindows.timerPanel()->cmdFunc(27)->click();
        ASSERT_TRUE(waitUntil([&] { return t.op.done(); })) << t.op.report();
        // The result is dropped on purpose: the checks below then tell which of the three
        // conditions failed.
        test::waitUntil([&] { return t.op.unexpected.empty() && serialTitle == "Comm Settings for Timer" && learned; });
        EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
        EXPECT_EQ(serialTitle, "Comm Settings for Timer");
        EXPECT_TRUE(learned);

        // A fresh RaceSettings read back from the race file shows what was saved, not what the
        // program holds in memory.
        RaceSettings stored;
        stored.RaceFilePath = t.racePath;
        ASSERT_TRUE(LoadRaceHdr(stored, 0, Course::Blue, 0).ok());
        if (okay) {
            EXPECT_EQ(stored.TimerModel, "OTHER");
            // Start 1 and length 3 are the first pair typed into Col(1) and cLen(1).
            EXPECT_EQ(stored.TimerLayout.ChanStart, 1);
            EXPECT_EQ(stored.TimerLayout.ChanLen, 3);
            EXPECT_EQ(t.program->timerWindows.timerPanel()->frameCaption().toStdString().find("OTHER TIMER SETUP") !=
                          std::string::npos,
                      true)
                << t.program->timerWindows.timerPanel()->frameCaption().toStdString();
        } else {
            EXPECT_EQ(stored.TimerModel, modelBefore);
            EXPECT_EQ(t.app().race.TimerModel, modelBefore) << "nothing half-set stays in memory";
        }
    }
}

}  // namespace
}  // namespace vexal::test
