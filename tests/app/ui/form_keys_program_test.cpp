// While a form stands in the main window, its buttons' Alt keys are its own:
// the race's parameters, opened over an open race, take Alt+C for their
// Cancel though the main window's menu bar underlines the same letter
// ("&Configure Race"). The start interval typed and not left is dropped with
// the rest.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeySequence>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "platform/qt_ui_entry_field.h"
#include "setup/ui/frm_race_parms.h"
#include "support_qt/timing_program.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

TEST(FormKeysProgram, TheRaceParametersTakeTheirButtonsAltKeysBeforeTheMenuBar) {
    if (!VirtualSerialPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5}));
    const double interval = t.app().race.StartInterval;
    t.program->setup.setup.EditRaceParameters();
    ASSERT_TRUE(waitUntil([&] {
        frmRaceParms* f = t.program->setupWindows.raceParms();
        return f && f->isVisible() && f->cmdCancel()->isVisible() && t.program->setup.setup.parms.loaded;
    }));
    frmRaceParms* form = t.program->setupWindows.raceParms();
    QPushButton* button = form->cmdCancel();
    QSignalSpy presses(button, &QPushButton::clicked);
    // The menu bar has a title on the same letter.
    const QKeySequence key = QKeySequence::mnemonic(button->text());
    ASSERT_EQ(key, QKeySequence(Qt::ALT | Qt::Key_C));
    EntryField* row = form->ParmAns(4);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(focusOn(row, Qt::MouseFocusReason));
    row->clear();
    for (QChar c : QString("45")) QTest::keyClick(row, c.toLatin1());
    QTest::keyClick(row, key[0].key(), Qt::AltModifier);
    EXPECT_TRUE(waitUntil([&] { return !t.program->setup.setup.parms.loaded; })) << t.op.report();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(presses.count(), 1);
    EXPECT_EQ(t.app().race.StartInterval, interval);
    EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
}

}  // namespace
}  // namespace vexal::test
