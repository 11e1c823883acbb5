// Where the race parameters window comes up: filling the program's work area
// when it has one, else as a window of its own over the main window; either
// way it comes up once however often it is asked for, Esc takes it down
// (or, on a window of its own, its frame),
// nothing of it stays behind, and it comes up again when asked for again.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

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

TEST(SetupWindowsPlacement, TheRaceParametersComeUpInTheWorkAreaOrAsAWindowAndGoOnEsc) {
    testQtApp("test_setup_ui");
    for (bool workArea : {true, false}) {
        SCOPED_TRACE(workArea ? "work area" : "own window");
        WindowedSetup w(workArea);
        RaceSettings& race = w.race;
        RaceSetup& setup = w.setup;
        SetupWindows& windows = w.windows;
        QMainWindow& main = w.main;
        QMdiArea* mdi = w.mdi;
        w.newRace("GS.cfg");
        race.RaceType = 1;
        race.Discipline = "GS";
        race.RunsInRace = "2";
        race.NumCats = 1;
        race.CatsCreated = 1;
        setup.resetCategories(1);
        race.cat(1).CatBibList = ",1-30,";
        race.cat(1).CatBibPad = 0;
        race.CurCat[0] = 1;
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
        race.CurCat = {0, 0};
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());

        setup.EditRaceParameters();
        QApplication::processEvents();
        QPointer<frmRaceParms> form = windows.raceParms();
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isVisible());
        ASSERT_NE(form->findChild<QGroupBox*>("Frame1"), nullptr);
        EXPECT_EQ(form->findChild<QGroupBox*>("Frame1")->title(), "Select Race Parameters ");
        if (workArea) {
            ASSERT_EQ(mdi->subWindowList().size(), 1);
            EXPECT_TRUE(mdi->subWindowList().front()->isMaximized());
            EXPECT_EQ(mdi->subWindowList().front()->widget(), form.data());
        } else {
            EXPECT_TRUE(mdi->subWindowList().isEmpty());
            EXPECT_TRUE(form->isWindow());
            EXPECT_EQ(form->parentWidget(), &main);
        }

        // Asked for while it is up, the one window shows again: never a second.
        setup.EditRaceParameters();
        EXPECT_EQ(windows.raceParms(), form.data());
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(main.findChildren<frmRaceParms*>().size(), 1);
        EXPECT_EQ(mdi->subWindowList().size(), workArea ? 1 : 0);

        form->answerControl(4)->setFocus();
        test::waitUntil([&] { return form->answerControl(4)->hasFocus(); });
        pressKey(form->answerControl(4), Qt::Key_Escape);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        test::waitUntil([&] { return form.isNull() && mdi->subWindowList().isEmpty(); });
        EXPECT_TRUE(form.isNull());
        EXPECT_TRUE(mdi->subWindowList().isEmpty());

        // Asked for again, the form comes up again.
        setup.EditRaceParameters();
        QApplication::processEvents();
        form = windows.raceParms();
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(mdi->subWindowList().size(), workArea ? 1 : 0);
        if (workArea) {
            pressKey(form->answerControl(4), Qt::Key_Escape);
            QApplication::processEvents();
            continue;
        }
        // A window of its own can be shut by its frame: taking the form down
        // afterwards finds nothing left to close and leaves no window.
        form->close();
        test::waitUntil([&] { return form.isNull(); });
        ASSERT_TRUE(form.isNull());
        setup.closeNewRaceReview();
        EXPECT_EQ(windows.raceParms(), nullptr);
        EXPECT_TRUE(main.findChildren<frmRaceParms*>().isEmpty());
    }
}

}  // namespace
}  // namespace vexal::test
