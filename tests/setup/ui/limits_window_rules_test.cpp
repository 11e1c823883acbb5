// The race-limits window as the operator works it: Enter in a time box goes
// on to the next box, the buttons carry their captions and stand below the
// rows, apart.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "platform/qt_ui_entry_field.h"
#include "racefiles/race_file.h"
#include "setup/limits_form.h"
#include "setup/scripted_limits_checks.h"
#include "setup/ui/frm_chg_limits.h"
#include "setup/ui/limits_window_rig.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support_qt/qt_app.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

TEST(LimitsWindow, EnterGoesOnAndTheButtonsStandBelowTheRows) {
    testQtApp("test_setup_ui");
    LimitsWindowRig rig;
    rig.race.MinOnCourse = 20;
    ASSERT_NO_FATAL_FAILURE(rig.open());
    frmChgLimits& dialog = *rig.dialog;

    EXPECT_EQ(dialog.cmdOkay()->text(), "&Okay");
    EXPECT_EQ(dialog.cmdCancel()->text(), "&Cancel");

    // Enter in each time box, with the time as it stands, goes on to the next one.
    for (int row = 0; row + 1 <= 2; ++row) {
        SCOPED_TRACE(row);
        EntryField* box = dialog.ParmAns(row);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(dialog.ParmAns(row + 1), nullptr);
        box->setFocus();
        test::waitUntil([&] { return box->hasFocus(); });
        ASSERT_TRUE(box->hasFocus());
        pressKey(box, Qt::Key_Return, Qt::NoModifier, "\r");
        test::waitUntil([&] { return dialog.ParmAns(row + 1)->hasFocus() && rig.ui.shown.empty(); });
        EXPECT_TRUE(dialog.ParmAns(row + 1)->hasFocus());
        EXPECT_TRUE(rig.ui.shown.empty()) << rig.ui.lastBoxText();
    }

    // The buttons stand below every row, side by side, apart.
    int lowest = 0;
    for (int n = 0; n < kLimitRows; ++n)
        if (QLabel* l = dialog.ParmQues(n)) lowest = std::max(lowest, l->geometry().bottom());
    const QRect ok = dialog.cmdOkay()->geometry(), cancel = dialog.cmdCancel()->geometry();
    EXPECT_GT(ok.top(), lowest);
    EXPECT_GT(cancel.top(), lowest);
    EXPECT_FALSE(ok.intersects(cancel));
    EXPECT_TRUE(dialog.cmdOkay()->parentWidget()->rect().contains(ok));
    EXPECT_TRUE(dialog.cmdCancel()->parentWidget()->rect().contains(cancel));
}

}  // namespace
}  // namespace vexal::test
