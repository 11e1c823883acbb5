// The round-robin layout form, offscreen: rows added with the form's own
// options, field and buttons, a row edited by a double click, Process and
// Cancel; with VEXAL_SHOTS_DIR set, a screenshot of the filled form.

#include "parallel/ui/frm_rr_schema.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <functional>

#include "common/boxes.h"
#include "common/error_state.h"
#include "common/texts.h"
#include "parallel/scripted_parallel_side.h"
#include "parallel/ui/layout_form_rig.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support_qt/qt_app.h"

namespace vexal::test {
namespace {

using FormFixture = LayoutFormRig;

// The operator's hands on the form the next showLayout shows: a zero-delay
// timer, set before the call, runs once the form's own event loop does and
// finds the form as the active modal window.
void whenShown(std::function<void(frmRRSchema&)> act) {
    QTimer::singleShot(0, [act = std::move(act)] {
        auto* form = qobject_cast<frmRRSchema*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr) << "no layout form is shown";
        act(*form);
    });
}

void addRow(frmRRSchema& form, int run, int course, const QString& position) {
    form.optRun(run)->click();
    form.optCrs(course)->click();
    form.txtFinPos()->setText(position);
    form.cmdSaveLayout()->click();
}

TEST(frmRRSchema, AnOperatorFillsEditsAndProcessesALayout) {
    FormFixture f;
    f.layout.NR = 4;
    bool checked = false;
    whenShown([&](frmRRSchema& form) {
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.txtRRPos()->isReadOnly());
        addRow(form, 3, 3, "1");
        addRow(form, 1, 1, "1");
        addRow(form, 2, 2, "2");
        // Process does nothing while rows are missing.
        form.cmdProcess()->click();
        EXPECT_TRUE(form.isVisible());
        addRow(form, 3, 3, "4");
        EXPECT_EQ(form.txtRRPos()->text(), "5");
        EXPECT_EQ(form.flex()->rowCount(), 5);  // four rows and the empty one
        EXPECT_EQ(form.flex()->item(1, 1)->text(), "1");
        // A double click brings row 2 into the entry row; Add writes it back.
        form.flex()->setCurrentCell(1, 0);
        emit form.flex()->cellDoubleClicked(1, 0);
        EXPECT_TRUE(form.optRun(1)->isChecked());
        EXPECT_EQ(form.txtFinPos()->text(), "1");
        addRow(form, 1, 2, "3");
        EXPECT_EQ(form.flex()->item(1, 5)->text(), "1");
        EXPECT_EQ(form.flex()->item(1, 7)->text(), "3");
        const QString folder = qEnvironmentVariable("VEXAL_SHOTS_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            form.grab().save(folder + "/frmRRSchema.png");
        }
        checked = true;
        form.cmdProcess()->click();
    });
    f.window.showLayout(f.layout);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(f.layout.CancelPending);
    ASSERT_EQ(f.layout.rows.size(), 4u);
    EXPECT_EQ(f.layout.cell(1), (RoundRobinCell{false, false, true, false, false, true, 1}));
    EXPECT_EQ(f.layout.cell(2), (RoundRobinCell{true, false, false, false, true, false, 3}));
    EXPECT_EQ(f.layout.cell(3), (RoundRobinCell{false, true, false, false, true, false, 2}));
}

// Editing needs every row; Process needs exactly the rows of the round robin,
// never more; an edit writes over the selected row's columns 1-7 only.
TEST(frmRRSchema, ALayoutIsEditedOnlyWhenCompleteAndProcessedOnlyWhenExact) {
    FormFixture f;
    TempDir dir;
    const std::string five = dir.file("five.Lot");
    TempDir::writeFile(five,
                       "1,0,0,1,0,0,1,1\r\n2,0,0,1,0,0,1,2\r\n3,0,0,1,0,0,1,3\r\n4,0,0,1,0,0,1,4\r\n"
                       "5,0,0,1,0,0,1,5\r\n");
    f.side.layoutFile = [&](const std::string&) { return std::optional<std::string>(five); };
    f.layout.NR = 4;
    bool checked = false;
    whenShown([&](frmRRSchema& form) {
        addRow(form, 3, 3, "1");
        addRow(form, 1, 1, "2");
        addRow(form, 2, 2, "3");
        // One row short: a double click loads nothing and the next Add adds row 4.
        form.flex()->setCurrentCell(0, 0);
        emit form.flex()->cellDoubleClicked(0, 0);
        EXPECT_EQ(form.txtFinPos()->text(), "");
        EXPECT_EQ(form.txtRRPos()->text(), "4");
        addRow(form, 1, 2, "4");
        EXPECT_EQ(form.flex()->rowCount(), 5);
        EXPECT_EQ(form.flex()->item(3, 0)->text(), "4");

        // Complete: row 2 is brought up, row 3 then selected; Add writes row 3's
        // columns 1-7 and leaves its position.
        form.flex()->setCurrentCell(1, 0);
        emit form.flex()->cellDoubleClicked(1, 0);
        EXPECT_EQ(form.txtRRPos()->text(), "2");
        EXPECT_TRUE(form.optCrs(1)->isChecked());
        form.flex()->setCurrentCell(2, 0);
        addRow(form, 3, 1, "7");
        const char* row3[8] = {"3", "0", "0", "1", "1", "0", "0", "7"};
        for (int c = 0; c < 8; ++c) EXPECT_EQ(form.flex()->item(2, c)->text(), row3[c]) << c;
        EXPECT_EQ(form.flex()->item(1, 0)->text(), "2");
        EXPECT_EQ(form.flex()->item(1, 7)->text(), "2");

        // A file of five rows for a round of four: loaded, but neither
        // processed nor saved.
        form.cmdLoad()->click();
        EXPECT_EQ(form.flex()->rowCount(), 6);
        form.cmdProcess()->click();
        EXPECT_TRUE(form.isVisible());
        form.cmdSave()->click();
        EXPECT_EQ(f.ui.lastBoxText(), "Layout must contain 4 Records");
        form.cmdClear()->click();
        EXPECT_EQ(form.flex()->rowCount(), 1);
        EXPECT_EQ(form.txtRRPos()->text(), "1");
        checked = true;
        form.cmdCancel()->click();
    });
    f.window.showLayout(f.layout);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(f.layout.CancelPending);
}

TEST(frmRRSchema, StandardLayoutShownAndEscapeCancels) {
    FormFixture f;
    f.layout.NR = 8;
    f.layout.FISLayout = true;
    whenShown([&](frmRRSchema& form) {
        EXPECT_EQ(form.flex()->rowCount(), 9);
        EXPECT_EQ(form.txtRRPos()->text(), "9");
        pressKey(&form, Qt::Key_Escape);
    });
    f.window.showLayout(f.layout);
    EXPECT_TRUE(f.layout.CancelPending);
}

}  // namespace
}  // namespace vexal::test
