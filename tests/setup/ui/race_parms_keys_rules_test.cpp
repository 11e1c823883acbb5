// The race parameters window worked with the keyboard: Enter on a row goes
// on to the next row as the rows stand on screen, on a list row as on a
// typed one, and changes no answer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QMdiArea>

#include "platform/qt_ui_entry_field.h"
#include "setup/recording_setup_shell.h"
#include "setup/setup_fixture.h"
#include "setup/ui/frm_category.h"
#include "setup/ui/frm_race_parms.h"
#include "setup/ui/setup_windows.h"
#include "setup/ui/windowed_setup.h"
#include "support_qt/qt_app.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

TEST(RaceParmsKeys, EnterOnARowGoesOnToTheNextRowOnScreen) {
    testQtApp("test_setup_ui");
    WindowedSetup w;
    w.slalomOfTwoCategories("SL.cfg");
    RaceSetup& setup = w.setup;
    SetupWindows& windows = w.windows;
    QMainWindow& main = w.main;
    QMdiArea* mdi = w.mdi;
    setup.EditRaceParameters();
    frmRaceParms* form = windows.raceParms();
    ASSERT_NE(form, nullptr);
    QApplication::setActiveWindow(&main);
    waitUntil([&] { return readyForKeys(&main); });

    const struct {
        int row;
        Qt::Key key;
        int next;
    } cases[] = {
        {1, Qt::Key_Return, 3},  {1, Qt::Key_Enter, 3},   {3, Qt::Key_Return, 4},
        {10, Qt::Key_Return, 11}, {4, Qt::Key_Return, 5}, {11, Qt::Key_Return, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " key " + std::to_string(c.key));
        QWidget* at = form->answerControl(c.row);
        ASSERT_TRUE(at->isVisibleTo(form));
        at->setFocus();
        test::waitUntil([&] { return at->hasFocus(); });
        ASSERT_TRUE(at->hasFocus());
        const QString before = qobject_cast<QComboBox*>(at) ? qobject_cast<QComboBox*>(at)->currentText()
                                                            : static_cast<EntryField*>(at)->text();
        pressKey(at, c.key, Qt::NoModifier, "\r");
        test::waitUntil([&] { return form->answerControl(c.next)->hasFocus(); });
        EXPECT_TRUE(form->answerControl(c.next)->hasFocus());
        const QString after = qobject_cast<QComboBox*>(at) ? qobject_cast<QComboBox*>(at)->currentText()
                                                           : static_cast<EntryField*>(at)->text();
        EXPECT_EQ(after, before);
    }
    // Esc closes the form without storing anything.
    pressKey(form->answerControl(12), Qt::Key_Escape);
    test::waitUntil([&] { return mdi->subWindowList().isEmpty(); });
    EXPECT_TRUE(mdi->subWindowList().isEmpty());
}

}  // namespace
}  // namespace vexal::test
