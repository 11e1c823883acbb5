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
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support_qt/qt_app.h"

namespace vexal::test {
namespace {

TEST(LimitsWindow, EnterGoesOnAndTheButtonsStandBelowTheRows) {
    testQtApp("test_setup_ui");
    ScriptedUi ui;
    MemorySettings settings;
    Texts texts{ui, settings};
    texts.LoadButtonTexts();
    ErrorState errors;
    Boxes boxes{ui, texts, errors};
    TempDir dir;
    RaceSettings race;
    race.RaceFilePath = dir.file("limits.cfg");
    race.RaceType = 2;
    race.IntCount = 3;
    race.NumCats = 1;
    race.Cats.resize(2);
    race.cat(1).CatBibList = "1-20";
    race.cat(1).CatForerunner = "N";
    race.CurCat[0] = 1;
    race.StartInterval = 30;
    race.MaxOnCourse = 70;
    race.MinOnCourse = 20;
    ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
    BoardSettings boards;
    std::array<char, 8> sectionOn{'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'};
    bool logOnly = true;
    LimitsTargets t;
    t.logOnly = &logOnly;
    t.sectionOn = &sectionOn;
    ScriptedLimitsChecks checks;
    LimitsForm form(race, boards, settings, boxes, t, checks);
    form.Load();
    frmChgLimits dialog(form, texts, boxes);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QApplication::processEvents();

    EXPECT_EQ(dialog.cmdOkay()->text(), "&Okay");
    EXPECT_EQ(dialog.cmdCancel()->text(), "&Cancel");

    // Enter in each time box, with the time as it stands, goes on to the next one.
    for (int row = 0; row + 1 <= 2; ++row) {
        SCOPED_TRACE(row);
        EntryField* box = dialog.ParmAns(row);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(dialog.ParmAns(row + 1), nullptr);
        box->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(box->hasFocus());
        pressKey(box, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::processEvents();
        EXPECT_TRUE(dialog.ParmAns(row + 1)->hasFocus());
        EXPECT_TRUE(ui.shown.empty()) << ui.lastBoxText();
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
