// The round-robin layout form: the first row of the grid is edited like any
// other (a double click on it, then Add writes it back in place), and the
// entry row's controls stand apart, each where the operator can reach it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "common/boxes.h"
#include "common/error_state.h"
#include "common/texts.h"
#include "parallel/scripted_parallel_side.h"
#include "parallel/ui/frm_rr_schema.h"
#include "parallel/ui/layout_form_rig.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support_qt/qt_app.h"

namespace vexal::test {
namespace {

TEST(RRSchemaRules, TheFirstRowIsEditedInPlaceAndTheEntryControlsStandApart) {
    QApplication& app = testQtApp("test_parallel_ui");
    (void)app;
    LayoutFormRig rig(4);
    RRLayout& layout = rig.layout;
    RRSchemaWindow& window = rig.window;
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<frmRRSchema*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        const std::vector<QWidget*> entry{form->txtRRPos(), form->optRun(1), form->optCrs(1), form->txtFinPos(),
                                          form->cmdSaveLayout()};
        for (std::size_t a = 0; a < entry.size(); ++a)
            for (std::size_t b = a + 1; b < entry.size(); ++b)
                EXPECT_FALSE(QRect(entry[a]->mapTo(form, QPoint()), entry[a]->size())
                                 .intersects(QRect(entry[b]->mapTo(form, QPoint()), entry[b]->size())))
                    << a << " and " << b;
        enterRow(*form, 1, 1, "1");
        enterRow(*form, 2, 2, "2");
        enterRow(*form, 3, 3, "3");
        enterRow(*form, 3, 3, "4");
        ASSERT_EQ(form->flex()->rowCount(), 5);
        form->flex()->setCurrentCell(0, 0);
        emit form->flex()->cellDoubleClicked(0, 0);
        EXPECT_TRUE(form->optRun(1)->isChecked());
        EXPECT_EQ(form->txtFinPos()->text(), "1");
        enterRow(*form, 2, 1, "2");
        EXPECT_EQ(form->flex()->rowCount(), 5);
        EXPECT_EQ(form->flex()->item(0, 2)->text(), "1");  // run 2
        EXPECT_EQ(form->flex()->item(0, 4)->text(), "1");  // blue
        EXPECT_EQ(form->flex()->item(0, 7)->text(), "2");
        EXPECT_EQ(form->flex()->item(1, 7)->text(), "2");  // the second row as entered
        checked = true;
        form->cmdCancel()->click();
    });
    window.showLayout(layout);
    EXPECT_TRUE(checked);
}

// After one row's edit, a row chosen by a single click is the one Add writes
// over, the first row as any other; the row edited before stays as it was.
TEST(RRSchemaRules, ARowChosenByASingleClickAfterAnotherRowsEditIsTheOneAddWrites) {
    QApplication& app = testQtApp("test_parallel_ui");
    (void)app;
    for (int chosen : {0, 2}) {
        SCOPED_TRACE(chosen);
        LayoutFormRig rig(4);
        RRLayout& layout = rig.layout;
        RRSchemaWindow& window = rig.window;
        bool checked = false;
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<frmRRSchema*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            enterRow(*form, 1, 1, "1");
            enterRow(*form, 2, 2, "2");
            enterRow(*form, 3, 3, "3");
            enterRow(*form, 3, 3, "4");
            QTableWidget* grid = form->flex();
            ASSERT_EQ(grid->rowCount(), 5);
            // Row 2 edited first, through its double click.
            const QPoint second = grid->visualItemRect(grid->item(1, 0)).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, second);
            EXPECT_EQ(form->txtFinPos()->text(), "2");
            enterRow(*form, 2, 2, "2");
            // Then another row, chosen by a single click.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualItemRect(grid->item(chosen, 0)).center());
            ASSERT_EQ(grid->currentRow(), chosen);
            enterRow(*form, 2, 1, "3");
            EXPECT_EQ(grid->item(chosen, 7)->text(), "3");
            EXPECT_EQ(grid->item(chosen, 2)->text(), "1");  // run 2
            EXPECT_EQ(grid->item(chosen, 4)->text(), "1");  // blue
            EXPECT_EQ(grid->item(1, 7)->text(), "2");       // the row edited before
            EXPECT_EQ(grid->item(1, 5)->text(), "1");
            checked = true;
            form->cmdCancel()->click();
        });
        window.showLayout(layout);
        EXPECT_TRUE(checked);
    }
}

}  // namespace
}  // namespace vexal::test
