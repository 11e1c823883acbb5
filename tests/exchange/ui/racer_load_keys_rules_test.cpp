// The racer load wizard's layout pages worked with the keyboard: Enter goes
// on to the next entry of the page and from its last entry back to the
// first, on the fixed-columns page (four entries) as on the delimited page
// (three); the column titles stand apart, left to right, and the buttons
// carry their captions.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "exchange/import_fixture.h"
#include "exchange/ui/frm_racer_load.h"
#include "exchange/ui/racer_load_window.h"
#include "platform/qt_ui_entry_field.h"
#include "racefiles/race_file.h"
#include "support_qt/qt_app.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

using RacerLoadKeys = RacerLoadWindow;

TEST_F(RacerLoadKeys, EnterGoesRoundTheEntriesOfEachLayoutPage) {
    const struct {
        int asciiOption;  // 0: fixed columns, 1: delimited
        std::vector<std::pair<int, int>> enterFromTo;
    } pages[] = {{0, {{1, 2}, {2, 3}, {3, 4}, {4, 1}}}, {1, {{1, 2}, {2, 3}, {3, 1}}}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.asciiOption == 0 ? "fixed" : "delimited");
        frmRacerLoad form(race, boxes, settings, import, texts);
        form.show();
        QApplication::setActiveWindow(&form);
        EXPECT_EQ(form.cmdOkay()->text(), "&Okay");
        form.OptFileFormat(1)->click();  // ASCII
        form.cmdOkay()->click();
        form.OptFileFormat(p.asciiOption)->click();
        form.cmdOkay()->click();
        ASSERT_TRUE(form.dspFrame(1)->isVisible());
        for (auto [from, to] : p.enterFromTo) {
            SCOPED_TRACE(from);
            form.txtFLD(from)->setFocus();
            test::waitUntil([&] { return form.txtFLD(from)->hasFocus(); });
            pressKey(form.txtFLD(from), Qt::Key_Return, Qt::NoModifier, "\r");
            test::waitUntil([&] { return form.focusWidget() == form.txtFLD(to); });
            EXPECT_EQ(form.focusWidget(), form.txtFLD(to));
        }
        // The titles shown stand left to right, apart.
        std::vector<QLabel*> titles{form.lblTitle(0), form.lblTitle(1)};
        if (p.asciiOption == 0) titles.push_back(form.lblTitle(2));
        for (std::size_t k = 1; k < titles.size(); ++k) {
            EXPECT_TRUE(titles[k]->isVisible()) << k;
            EXPECT_GE(titles[k]->geometry().left(), titles[k - 1]->geometry().right()) << k;
        }
        form.cmdCancel()->click();
    }
}

// The layout entries are the program's fields: a key they refuse beeps
// through the program's sound, and they type in the Insert mode the
// operator last chose in any field.
TEST_F(RacerLoadKeys, TheLayoutEntriesBeepAndTypeAsThePrograms) {
    for (const int overtype : {0, 1}) {
        SCOPED_TRACE(overtype ? "overtype" : "insert");
        boxes.OvertypeMode = overtype;
        frmRacerLoad form(race, boxes, settings, import, texts);
        form.show();
        form.OptFileFormat(1)->click();  // ASCII
        form.cmdOkay()->click();
        form.OptFileFormat(0)->click();  // fixed columns
        form.cmdOkay()->click();
        ASSERT_TRUE(form.dspFrame(1)->isVisible());
        EntryField* name = form.txtFLD(1);
        EXPECT_EQ(name->overtypeMode(), overtype);
        const std::size_t beeps = ui.ofKind("beep").size();
        name->setFocus();
        pressKey(name, Qt::Key_A, Qt::NoModifier, "a");
        EXPECT_GT(ui.ofKind("beep").size(), beeps);
        EXPECT_EQ(name->fieldText(), "1");
        form.cmdCancel()->click();
    }
}

}  // namespace
}  // namespace vexal::test
