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
#include "support_qt/qt_app.h"

namespace vexal::test {
namespace {

TEST(RaceParmsKeys, EnterOnARowGoesOnToTheNextRowOnScreen) {
    testQtApp("test_setup_ui");
    SetupUi ui;
    MemorySettings settings;
    ScriptedClock clock;
    Texts texts{ui, settings};
    texts.LoadButtonTexts();
    ErrorState errors;
    Boxes boxes{ui, texts, errors};
    RaceSettings race;
    QMainWindow main;
    auto* mdi = new QMdiArea(&main);
    main.setCentralWidget(mdi);
    SetupWindows windows{&main, mdi};
    RecordingSetupShell shell;
    RaceSetup setup{race, boxes, clock, [](int) { return -1; }, shell};
    TempDir dir;
    setup.setView(&windows);
    main.resize(1100, 760);
    main.show();
    windows.setSetup(&setup);
    setup.ResetAllDefaults();
    race.RaceFilePath = dir.file("SL.cfg");
    ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
    race.RaceType = 2;
    race.Discipline = "SL";
    race.RunsInRace = "2";
    race.ParaEvent = "1";
    race.LiveLinkOn = true;
    race.LivePcAddress = "192.168.10.5";
    race.NumCats = 2;
    race.CatsCreated = 1;
    setup.resetCategories(2);
    race.cat(1).CatBibList = ",1-30,";
    race.cat(2).CatBibList = ",31-60,";
    for (int c = 1; c <= 2; ++c) {
        race.cat(c).CatBibPad = 0;
        race.CurCat[0] = static_cast<std::int16_t>(c);
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
    }
    race.CurCat = {0, 0};
    ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
    setup.EditRaceParameters();
    frmRaceParms* form = windows.raceParms();
    ASSERT_NE(form, nullptr);
    QApplication::setActiveWindow(&main);
    QApplication::processEvents();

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
        QApplication::processEvents();
        ASSERT_TRUE(at->hasFocus());
        const QString before = qobject_cast<QComboBox*>(at) ? qobject_cast<QComboBox*>(at)->currentText()
                                                            : static_cast<EntryField*>(at)->text();
        pressKey(at, c.key, Qt::NoModifier, "\r");
        QApplication::processEvents();
        EXPECT_TRUE(form->answerControl(c.next)->hasFocus());
        const QString after = qobject_cast<QComboBox*>(at) ? qobject_cast<QComboBox*>(at)->currentText()
                                                           : static_cast<EntryField*>(at)->text();
        EXPECT_EQ(after, before);
    }
    // Esc closes the form without storing anything.
    pressKey(form->answerControl(12), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(mdi->subWindowList().isEmpty());
}

}  // namespace
}  // namespace vexal::test
