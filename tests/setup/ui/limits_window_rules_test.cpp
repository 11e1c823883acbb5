// The race-limits window as the operator works it: Enter in a time box goes
// on to the next box, the buttons carry their captions and stand below the
// rows, apart.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "platform/qt_ui_entry_field.h"
#include "racefiles/race_file.h"
#include "setup/limits_form.h"
#include "setup/scripted_limits_checks.h"
#include "setup/ui/frm_chg_limits.h"
#include "setup/ui/limits_window_rig.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support_qt/button_roads.h"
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

// The rows stand in their fixed order: a row the race does not ask keeps its
// room (the live link's codex and on-course rows, the traps), only the
// board's rows give theirs up when there is no board. Rows 6 and 15 are the
// forerunner and the first section.
TEST(LimitsWindow, AnUnaskedRowKeepsItsRoomButTheBoardRowsWithoutABoard) {
    testQtApp("test_setup_ui");
    const struct {
        bool board;
        int stepsFrom6To15;  // 7, 8, (9, 10 shown or given up), 11, 12, 13, 14
    } cases[] = {{false, 5}, {true, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.board);
        LimitsWindowRig rig;
        rig.checks.boards = c.board;
        ASSERT_NO_FATAL_FAILURE(rig.open());
        frmChgLimits& dialog = *rig.dialog;
        for (int n : {0, 1, 6, 15}) ASSERT_NE(dialog.ParmQues(n), nullptr) << n;
        EXPECT_EQ(dialog.ParmQues(7), nullptr);
        EXPECT_EQ(dialog.ParmQues(13), nullptr);
        EXPECT_EQ(dialog.ParmQues(9) != nullptr, c.board);
        const int step = dialog.ParmQues(1)->y() - dialog.ParmQues(0)->y();
        ASSERT_GT(step, 0);
        EXPECT_EQ(dialog.ParmQues(6)->y() - dialog.ParmQues(0)->y(), 6 * step);
        EXPECT_EQ(dialog.ParmQues(15)->y() - dialog.ParmQues(6)->y(), c.stepsFrom6To15 * step);
    }
}

// Alt+O takes the boxes as they stand, also the one still being typed in:
// an empty box refuses the window with its message and keeps it open, a
// time typed and not left is stored.
TEST(LimitsWindow, AltOTakesTheBoxStillBeingTyped) {
    testQtApp("test_setup_ui");
    const struct {
        int box;
        const char* typed;
        bool closes;
        double RaceSettings::*stored;
        double seconds;
    } cases[] = {
        {0, "", false, &RaceSettings::StartInterval, 30},
        {0, "45", true, &RaceSettings::StartInterval, 45},
        {2, "25", true, &RaceSettings::MinOnCourse, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in box " + std::to_string(c.box));
        LimitsWindowRig rig;
        ASSERT_NO_FATAL_FAILURE(rig.open());
        frmChgLimits& dialog = *rig.dialog;
        EntryField* box = dialog.ParmAns(c.box);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(focusOn(box));
        box->clear();
        for (QChar ch : QString(c.typed)) QTest::keyClick(box, ch.toLatin1());
        QTest::keyClick(box, Qt::Key_O, Qt::AltModifier);
        EXPECT_TRUE(waitUntil([&] { return dialog.isVisible() != c.closes && !rig.ui.shown.empty() != c.closes; }));
        EXPECT_EQ(dialog.result(), c.closes ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_TRUE(box->hasFocus() || c.closes);
        EXPECT_EQ(rig.race.*c.stored, c.seconds);
    }
}

// Cancel, by Esc, by Alt+C or by a click, leaves the window at once: the box
// still being typed is not left through its rule, so a codex is not
// checked, refused or not, and no message comes; the time typed is stored
// nowhere.
TEST(LimitsWindow, CancelByEscAltCOrClickLeavesAtOnceTakingNothingIn) {
    testQtApp("test_setup_ui");
    const struct {
        int box;
        const char* typed;
    } cases[] = {{0, "45"}, {0, ""}, {7, "XX"}, {7, "NONE"}};
    for (const auto& c : cases) {
        for (CancelRoad road : {CancelRoad::Esc, CancelRoad::AltKey, CancelRoad::Click}) {
            SCOPED_TRACE(std::string("\"") + c.typed + "\"" + ", " + cancelRoadName(road));
            LimitsWindowRig rig;
            rig.checks.onlyListedCodexes = true;
            rig.race.LiveLinkOn = 1;  // the codex row is asked
            ASSERT_NO_FATAL_FAILURE(rig.open());
            frmChgLimits& dialog = *rig.dialog;
            EntryField* box = dialog.ParmAns(c.box);
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(box->isVisible());
            ASSERT_TRUE(focusOn(box));
            box->clear();
            for (QChar ch : QString(c.typed)) QTest::keyClick(box, ch.toLatin1());
            const std::size_t seen = rig.ui.shown.size();
            cancelBy(road, box, dialog.cmdCancel());
            EXPECT_TRUE(waitUntil([&] { return !dialog.isVisible(); }));
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
            EXPECT_EQ(rig.checks.checked, std::vector<std::string>{});
            EXPECT_EQ(rig.ui.shown.size(), seen) << "a message came";
            EXPECT_EQ(rig.race.StartInterval, 30);
        }
    }
}

}  // namespace
}  // namespace vexal::test
