// The race-limits form's window offscreen: a time typed and left is shown
// normalised, OK stores it; with VEXAL_SHOTS_DIR set a picture is saved.

#include "setup/ui/frm_chg_limits.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "platform/qt_ui_entry_field.h"
#include "racefiles/race_file.h"
#include "setup/limits_form.h"
#include "setup/scripted_limits_checks.h"
#include "setup/ui/limits_window_rig.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support_qt/qt_app.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

TEST(frmChgLimits, ATypedIntervalIsNormalisedAndStored) {
    testQtApp("test_setup_ui");
    LimitsWindowRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.open());
    frmChgLimits& dialog = *rig.dialog;
    RaceSettings& race = rig.race;
    EXPECT_EQ(dialog.ParmQues(1)->text(), "Maximum Time on Course");
    EXPECT_EQ(dialog.ParmAns(1)->text(), "1:10.00");
    EXPECT_EQ(dialog.ParmQues(9), nullptr);  // no board
    const QString shots = qEnvironmentVariable("VEXAL_SHOTS_DIR");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        dialog.grab().save(shots + "/frmChgLimits.png");
    }

    EntryField* interval = dialog.ParmAns(0);
    interval->setFocus();
    test::waitUntil([&] { return interval->hasFocus(); });
    interval->clear();
    for (QChar c : QString("45")) pressKey(interval, c.unicode(), Qt::NoModifier, QString(c));
    test::focusOn(dialog.ParmAns(1));
    interval->setFocus();
    test::waitUntil([&] { return interval->text() == "45.00"; });
    EXPECT_EQ(interval->text(), "45.00");
    dialog.OptNo(16)->click();
    dialog.cmdOkay()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(race.StartInterval, 45);
    EXPECT_EQ(rig.sectionOn[2], 'N');
}

// An individual race with the live link: the codex typed into the current
// category's row is checked when the operator leaves it; a refused codex
// takes the keyboard back to its box, "NONE" is taken unchecked, and OK
// stores the codex.
TEST(frmChgLimits, ARefusedCodexTakesTheKeyboardBackToItsBox) {
    testQtApp("test_setup_ui");
    ScriptedUi ui;
    MemorySettings settings;
    Texts texts{ui, settings};
    texts.LoadButtonTexts();
    ErrorState errors;
    Boxes boxes{ui, texts, errors};
    TempDir dir;
    RaceSettings race;
    race.RaceFilePath = dir.file("codex.cfg");
    race.RaceType = 1;
    race.LiveLinkOn = true;
    race.NumCats = 1;
    race.Cats.resize(2);
    race.cat(1).CatBibList = "1-20";
    race.cat(1).CatForerunner = "N";
    race.cat(1).CatCodex = "1234";
    race.CurCat[0] = 1;
    race.StartInterval = 30;
    race.MaxOnCourse = 70;
    race.MinOnCourse = 20;
    race.StartDelay = 5;
    race.FinishDelay = 0.3;
    ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
    BoardSettings boards;
    bool logOnly = true;
    bool sendOnCourse = true;
    ScriptedLimitsChecks checks;
    checks.onlyListedCodexes = true;
    checks.validCodexes = {"2345"};
    const std::vector<std::string>& checked = checks.checked;
    LimitsTargets t;
    t.logOnly = &logOnly;
    t.sendOnCourseInfo = &sendOnCourse;
    LimitsForm form(race, boards, settings, boxes, t, checks);
    form.Load();
    frmChgLimits dialog(form, texts, boxes);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    waitUntil([&] { return readyForKeys(&dialog); });

    EntryField* codex = dialog.ParmAns(7);
    ASSERT_NE(codex, nullptr);
    auto typeAndLeave = [&](const QString& text) {
        codex->setFocus();
        test::waitUntil([&] { return codex->hasFocus(); });
        codex->clear();
        for (QChar c : text) pressKey(codex, c.unicode(), Qt::NoModifier, QString(c));
        dialog.ParmAns(0)->setFocus();
        // The field is judged as the focus leaves it; a refusal gives the
        // focus back by a posted step, which runs before one posted after it.
        bool judged = false;
        QTimer::singleShot(0, &dialog, [&] { judged = true; });
        test::waitUntil([&] { return judged; });
    };
    typeAndLeave("NAT");
    EXPECT_TRUE(codex->hasFocus());
    typeAndLeave("NONE");
    EXPECT_FALSE(codex->hasFocus());
    typeAndLeave("2345");
    EXPECT_FALSE(codex->hasFocus());
    EXPECT_EQ(checked, (std::vector<std::string>{"NAT", "2345"}));
    dialog.cmdOkay()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(race.cat(1).CatCodex, "2345");
}


// Run 2 with a board: the two board options exclude each other. Settings
// holding Yes for both open with Best Of at No, as the boards show them;
// Yes on one row turns the other to No, and OK writes both answers to the
// settings and to the boards.
TEST(frmChgLimits, TheRunTwoBoardOptionsOpenAndCloseExcludingEachOther) {
    testQtApp("test_setup_ui");
    const struct {
        const char *run1and2, *bestOf;  // as stored before
        bool opens11, opens12;
        int clickedYes;
        const char *stored11, *stored12;
    } cases[] = {
        {"Y", "Y", true, false, 12, "N", "Y"},
        {"N", "Y", false, true, 11, "Y", "N"},
        {"N", "N", false, false, 12, "N", "Y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.run1and2) + c.bestOf);
        LimitsWindowRig rig;
        rig.race.CurRun = 2;
        rig.checks.boards = true;
        rig.settings.saveSetting("Settings", "DisplayRun1andRun2", c.run1and2);
        rig.settings.saveSetting("Settings", "DisplayBestOf", c.bestOf);
        ASSERT_NO_FATAL_FAILURE(rig.open());
        frmChgLimits& dialog = *rig.dialog;
        ASSERT_NE(dialog.OptYes(12), nullptr);
        EXPECT_EQ(dialog.ParmQues(12)->text(), "Display BestOf Results");
        EXPECT_EQ(dialog.OptYes(11)->isChecked(), c.opens11);
        EXPECT_EQ(dialog.OptNo(11)->isChecked(), !c.opens11);
        EXPECT_EQ(dialog.OptYes(12)->isChecked(), c.opens12);
        EXPECT_EQ(dialog.OptNo(12)->isChecked(), !c.opens12);

        dialog.OptYes(c.clickedYes)->click();
        const int other = c.clickedYes == 11 ? 12 : 11;
        EXPECT_TRUE(dialog.OptNo(other)->isChecked());
        dialog.cmdOkay()->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(rig.settings.getSetting("Settings", "DisplayRun1andRun2"), c.stored11);
        EXPECT_EQ(rig.settings.getSetting("Settings", "DisplayBestOf"), c.stored12);
        EXPECT_EQ(rig.boards.DspRun1andRun2, c.stored11);
        EXPECT_EQ(rig.boards.DspBestOf, c.stored12);
    }
}

}  // namespace
}  // namespace vexal::test
