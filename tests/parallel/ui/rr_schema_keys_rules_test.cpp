// The round-robin layout form names no default button: Enter in the
// finishing position just typed clicks none of its buttons. A stray Enter
// must not add a row, wipe the layout, ask for a file or leave the form. A
// button reached by Tab is pressed by Enter, as by Space, its Alt key or the
// mouse.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include "common/boxes.h"
#include "common/error_state.h"
#include "common/texts.h"
#include "parallel/scripted_parallel_side.h"
#include "parallel/ui/frm_rr_schema.h"
#include "parallel/ui/layout_form_rig.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support_qt/qt_app.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

// The form's keys change no file: every file question is counted.
struct KeysRig : LayoutFormRig {
    int filesAsked = 0;
    KeysRig() : LayoutFormRig(4) {
        side.layoutFile = [this](const std::string&) -> std::optional<std::string> {
            ++filesAsked;
            return std::nullopt;
        };
    }
};

void makeActive(QWidget* form) {
    form->activateWindow();
    QApplication::setActiveWindow(form);
    waitUntil([&] { return readyForKeys(form); });
}

// Tab from the entry row, as the operator does, until the target has the
// focus: forward from the finishing position box to the buttons beside it,
// backward (Shift+Tab) from the position box to the bottom row, since Tab
// inside the grid walks its cells.
bool tabTo(QWidget* from, QWidget* target, bool backward) {
    from->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    for (int i = 0; i < 20 && QApplication::focusWidget() != target; ++i) {
        QWidget* at = QApplication::focusWidget();
        if (!at) return false;
        if (backward)
            pressKey(at, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            pressKey(at, Qt::Key_Tab);
        QApplication::processEvents();
    }
    return QApplication::focusWidget() == target;
}

// The layout form open with the first `rows` rows of a complete layout of
// four entered; `check` runs while it is open and the form is then left
// through Cancel.
void withLayoutForm(KeysRig& rig, int rows, const std::function<void(frmRRSchema&)>& check) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<frmRRSchema*>(QApplication::activeModalWidget());
        if (!form) {
            ADD_FAILURE() << "the layout form is not open";
            return;
        }
        makeActive(form);
        const struct {
            int run, course;
            const char* position;
        } complete[] = {{1, 1, "1"}, {2, 2, "1"}, {3, 3, "3"}, {3, 3, "4"}};
        for (int r = 0; r < rows; ++r) enterRow(*form, complete[r].run, complete[r].course, complete[r].position);
        check(*form);
        ran = true;
        if (form->isVisible()) form->cmdCancel()->click();
    });
    rig.window.showLayout(rig.layout);
    EXPECT_TRUE(ran);
}

TEST(RRSchemaKeyRules, EnterInThePositionBoxClicksNoButtonEnterOnAButtonPressesIt) {
    testQtApp("test_parallel_ui");
    struct Case {
        const char* name;
        QPushButton* (frmRRSchema::*button)() const;
        bool belowTheGrid;
        int key;  // Return, or Enter of the keypad
    } cases[] = {
        {"Add to Layout", &frmRRSchema::cmdSaveLayout, false, Qt::Key_Return},
        {"Remove Layout", &frmRRSchema::cmdClear, false, Qt::Key_Enter},
        {"Load from Saved Layout File", &frmRRSchema::cmdLoad, true, Qt::Key_Return},
        {"Save to Layout File", &frmRRSchema::cmdSave, true, Qt::Key_Enter},
        {"Process Layout", &frmRRSchema::cmdProcess, true, Qt::Key_Return},
        {"Cancel", &frmRRSchema::cmdCancel, true, Qt::Key_Enter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeysRig rig;
        withLayoutForm(rig, 4, [&](frmRRSchema& form) {
            const std::vector<LayoutRow> before = rig.layout.rows;
            const std::size_t boxes = rig.ui.shown.size();
            // Enter in the finishing position box.
            form.txtFinPos()->setFocus(Qt::TabFocusReason);
            form.txtFinPos()->setText("2");
            pressKey(form.txtFinPos(), Qt::Key_Return);
            QPushButton* button = (form.*c.button)();
            QSignalSpy presses(button, &QPushButton::clicked);
            test::waitUntil([&] {
                return form.isVisible() && !rig.layout.hidden && !rig.layout.CancelPending &&
                       rig.layout.rows == before && form.flex()->rowCount() == 5 && rig.ui.shown.size() == boxes &&
                       rig.filesAsked == 0;
            });
            EXPECT_TRUE(form.isVisible());
            EXPECT_FALSE(rig.layout.hidden);
            EXPECT_FALSE(rig.layout.CancelPending);
            EXPECT_EQ(rig.layout.rows, before);
            EXPECT_EQ(form.flex()->rowCount(), 5);
            EXPECT_EQ(rig.ui.shown.size(), boxes) << rig.ui.lastBoxText();
            EXPECT_EQ(rig.filesAsked, 0);
            EXPECT_EQ(presses.count(), 0);
            // Enter on the button reached by Tab presses it.
            ASSERT_TRUE(tabTo(c.belowTheGrid ? form.txtRRPos() : form.txtFinPos(), button, c.belowTheGrid));
            pressKey(button, c.key);
            EXPECT_TRUE(test::waitUntil([&] { return presses.count() == 1; }));
        });
    }
}

// The keyboard still reaches Add: Space on it, reached by Tab from the
// finishing position, adds the row typed.
TEST(RRSchemaKeyRules, SpaceOnAddAddsTheRowTyped) {
    testQtApp("test_parallel_ui");
    KeysRig rig;
    withLayoutForm(rig, 1, [&](frmRRSchema& form) {
        form.optRun(2)->click();
        form.optCrs(2)->click();
        form.txtFinPos()->setText("3");
        if (tabTo(form.txtFinPos(), form.cmdSaveLayout(), false))
            QTest::keyClick(form.cmdSaveLayout(), Qt::Key_Space);
        else
            ADD_FAILURE() << "Tab does not reach Add";
        test::waitUntil([&] { return form.flex()->rowCount() == 3 && rig.layout.rows.size() == 2u; });
        EXPECT_EQ(form.flex()->rowCount(), 3);
        EXPECT_EQ(rig.layout.rows.size(), 2u);
        if (rig.layout.rows.size() == 2u) {
            EXPECT_EQ(rig.layout.rows[1], (LayoutRow{"2", "0", "1", "0", "0", "1", "0", "3"}));
        }
        EXPECT_EQ(form.txtRRPos()->text(), "3");
        EXPECT_EQ(form.txtFinPos()->text(), "");
    });
}

}  // namespace
}  // namespace vexal::test
