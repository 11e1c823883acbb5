// A new race with the program's own windows, keys and mouse, the whole
// program wired as main() wires it: what each road out of a new race leaves
// behind (a ski cross race gone on to its ladder, a parallel race left at a
// question, a race cancelled on its review), the main window's title while
// the questions are asked, and the keys of the race choice and of the race
// parameters once the wizard is over. Every box is answered by a script, in
// order; a box the script does not expect fails the test.

#include "support_qt/new_race_walk.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <map>

#include "racefiles/race_file.h"
#include "setup/ui/frm_category.h"
#include "setup/ui/frm_race_parms.h"
#include "shell/ui/frm_choice_panels.h"
#include "shell/ui/frm_main_menu.h"
#include "skicross/ladder_fixture.h"
#include "skicross/ui/frm_ldr_menu.h"

namespace vexal::test {
namespace {

namespace fs = std::filesystem;

// New Race, SX, one run, LADDER: the race goes on to its ladder and the new
// race ends there, its review form gone with it. Left and opened again
// ("Open Race", LADDER), the race shows its ladder, keeps every file the new
// race made, and its Mens race is processed.
TEST(NewRaceWalk, ALadderRaceEndsItsNewRaceAndOpensAgainOnItsLadder) {
    NewRaceWalk w;
    ASSERT_NO_FATAL_FAILURE(w.start());
    Program& p = *w.p;
    const std::string race = w.folder + "SXMEN.cfg";
    const std::string input = w.folder + "SXM08.Mrc";
    writeLadderInput(input, 8);

    ChoicePanelForm* races = w.raceChoice();
    ASSERT_NE(races, nullptr);
    answerLadderRace(w.op, race, input, "Mens");
    races->press(1);
    ASSERT_TRUE(waitUntil([&] { return w.op.done() && w.ladderScreen() != nullptr; })) << w.report();
    EXPECT_FALSE(p.setup.setup.newRaceOpen()) << "the new race ended on its ladder";
    EXPECT_FALSE(p.setup.setup.flags.NewRaceOpen);
    EXPECT_FALSE(p.setup.setup.parms.loaded);
    EXPECT_TRUE(waitUntil([&] { return !w.parmsShown(); }));
    const auto made = folderContents(w.folder);
    for (const char* file : {"SXMEN.cfg", "SXMEN.VXL", "SXMEN.log"}) EXPECT_EQ(made.count(file), 1u) << file;

    // File, Exit Ladder Processing; F1, Open Race of the same race, LADDER.
    ASSERT_TRUE(w.chooseFromMenu(w.ladderScreen()->menuBar, "File", "Exit Ladder Processing"));
    ASSERT_TRUE(waitUntil([&] { return w.ladderScreen() == nullptr; }));
    races = w.raceChoice();
    ASSERT_NE(races, nullptr);
    w.op.file(race);
    w.op.button("LADDER", 1);
    races->press(2);
    ASSERT_TRUE(waitUntil([&] { return w.op.done() && w.ladderScreen() != nullptr; })) << w.report();
    QApplication::processEvents();
    EXPECT_FALSE(w.parmsShown()) << "no race parameters stand in the ladder's place";
    EXPECT_EQ(p.app.race.RaceFilePath, race);
    for (const char* file : {"SXMEN.cfg", "SXMEN.VXL", "SXMEN.log"})
        EXPECT_TRUE(fs::exists(w.folder + file)) << file << " was deleted";

    // "Process Mens Race": the activity to the log only; the race is there.
    frmLDRMenu* screen = w.ladderScreen();
    w.op.button("Activity to Log File Output", 1);
    QTest::mouseClick(screen->menuBar, Qt::LeftButton, Qt::NoModifier,
                      screen->menuBar->actionGeometry(screen->action(7017)).center());
    EXPECT_TRUE(waitUntil([&] { return w.op.done(); })) << w.report();
    EXPECT_TRUE(p.ladders.skiCross.MensActive) << w.report();
    EXPECT_TRUE(w.op.unexpected.empty()) << w.report();
}

// A parallel race left at the name of its first race, and one set up whole
// and cancelled on its review: each leaves the race folder as it was, the
// race list and pairing file of the new race gone with the rest.
TEST(NewRaceWalk, AParallelRaceLeftOrCancelledLeavesTheFolderAsItWas) {
    NewRaceWalk w;
    ASSERT_NO_FATAL_FAILURE(w.start());
    Program& p = *w.p;
    for (const char* other : {"PSL.Men.cfg", "PSL.Men.PAR", "notes.txt"})
        TempDir::writeFile(w.folder + other, std::string("keep ") + other);
    const auto before = folderContents(w.folder);

    ChoicePanelForm* races = w.raceChoice();
    ASSERT_NE(races, nullptr);
    w.answerParallelRaceUpToItsName(w.folder + "PSL.cfg");
    w.op.then("Enter a Name for this Parallel Race", leave());
    races->press(1);
    ASSERT_TRUE(waitUntil([&] { return w.op.done(); })) << w.report();
    QApplication::processEvents();
    EXPECT_TRUE(w.op.unexpected.empty()) << w.report();
    EXPECT_EQ(folderContents(w.folder), before);
    EXPECT_EQ(p.app.race.RaceFilePath, "");
    EXPECT_FALSE(p.setup.setup.newRaceOpen());

    // The same race set up whole: one race of 4 racers whose bibs are their
    // start positions, no penalty; then Cancel on its review.
    w.answerParallelRaceUpToItsName(w.folder + "PSL.cfg");
    w.op.type("Enter a Name for this Parallel Race", "Men");
    w.op.type("Enter number of Racers in FIRST Round", "4");
    w.op.button("PADDED", No);
    w.op.button("same as the Start Positions", 1);
    w.op.then("View Category Bib Numbers", leave());
    w.op.button("Is Race a FORERUNNER Race", 0);
    w.op.button("Are You Sure Race is NOT a Forerunner Race", 0);
    w.op.button("SET PENALTY", 0);
    races->press(1);
    ASSERT_TRUE(waitUntil([&] { return w.op.done() && w.parmsShown(); })) << w.report();
    EXPECT_TRUE(w.op.unexpected.empty()) << w.report();
    for (const char* file : {"PSL.cfg", "PSL.VXL", "PSL.log", "PSL.PAR", "PSL.PRS"})
        EXPECT_TRUE(fs::exists(w.folder + file)) << file;
    frmRaceParms* form = p.setupWindows.raceParms();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(waitUntil([&] { return form->cmdCancel()->isVisible(); }));
    QTest::mouseClick(form->cmdCancel(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !w.parmsShown(); }));
    EXPECT_EQ(folderContents(w.folder), before);
    EXPECT_EQ(p.app.race.RaceFilePath, "");
    EXPECT_FALSE(p.setup.setup.newRaceOpen());
}

// While the new race's questions are asked the main window names the race
// being made, not the race open before; given up, it names none.
TEST(NewRaceWalk, TheTitleNamesTheRaceBeingMade) {
    NewRaceWalk w;
    ASSERT_NO_FATAL_FAILURE(w.start());
    Program& p = *w.p;
    RaceSettings old;
    old.RaceFilePath = w.folder + "OLD.cfg";
    old.RaceType = 1;
    old.NumCats = 1;
    old.CatsCreated = 1;
    old.Cats.resize(2);
    old.cat(1).CatBibList = "1-10";
    old.CurCat[0] = 1;
    ASSERT_TRUE(SaveRaceHdr(old, Course::Blue).ok());
    old.CurCat[0] = 0;
    ASSERT_TRUE(SaveRaceHdr(old, Course::Blue).ok());
    ChoicePanelForm* races = w.raceChoice();
    ASSERT_NE(races, nullptr);
    w.op.file(old.RaceFilePath);
    races->press(2);
    ASSERT_TRUE(waitUntil([&] { return w.op.done() && p.window.windowTitle().endsWith(" - OLD"); }))
        << w.report() << p.window.windowTitle().toStdString();

    races = w.raceChoice();
    ASSERT_NE(races, nullptr);
    QString during;
    w.op.file(w.folder + "NEW.cfg");
    w.op.then("Set Race Discipline as", [&](QWidget* d) {
        during = p.window.windowTitle();
        leave()(d);
    });
    races->press(1);
    ASSERT_TRUE(waitUntil([&] { return w.op.done(); })) << w.report();
    waitUntil([&] { return p.window.windowTitle().toStdString() == p.app.state.ProgramTitle; });
    EXPECT_TRUE(during.endsWith(" - NEW")) << during.toStdString();
    EXPECT_EQ(p.window.windowTitle().toStdString(), p.app.state.ProgramTitle);
    EXPECT_FALSE(fs::exists(w.folder + "NEW.cfg"));
}

// Once a wizard is given up, Enter on the race choice takes its first
// choice without a click; once a wizard is done, Alt+O on the race
// parameters is their Okay.
TEST(NewRaceWalk, TheRaceChoiceAndTheRaceParametersAnswerTheirKeysAfterTheWizard) {
    NewRaceWalk w;
    ASSERT_NO_FATAL_FAILURE(w.start());
    Program& p = *w.p;
    ChoicePanelForm* races = w.raceChoice();
    ASSERT_NE(races, nullptr);
    w.op.file(w.folder + "GS.cfg");
    w.op.then("Set Race Discipline as", leave());
    QTest::mouseClick(races->button(1), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return w.op.done(); })) << w.report();
    ASSERT_EQ(p.window.panel(), races) << "a wizard given up leaves the race choice up";
    auto panelHasKeys = [&] {
        QWidget* f = QApplication::focusWidget();
        return f != nullptr && (f == races || races->isAncestorOf(f));
    };
    ASSERT_TRUE(waitUntil(panelHasKeys)) << "the race choice has not the keys";

    // Enter: New Race again, this time through a whole giant slalom.
    w.answerGiantSlalom(w.folder + "GS.cfg");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return w.op.done() && w.parmsShown(); })) << w.report();
    EXPECT_TRUE(w.op.unexpected.empty()) << w.report();
    frmRaceParms* form = p.setupWindows.raceParms();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(waitUntil([&] {
        QWidget* f = QApplication::focusWidget();
        return f != nullptr && (f == form || form->isAncestorOf(f));
    })) << "the race parameters have not the keys";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return !p.setup.setup.parms.loaded; })) << "Alt+O did not take the race";
    EXPECT_EQ(p.app.race.ParmsConfirmed, "Y");
    EXPECT_FALSE(p.setup.setup.newRaceOpen());
    EXPECT_EQ(p.app.race.RaceFilePath, w.folder + "GS.cfg");
    EXPECT_TRUE(fs::exists(w.folder + "GS.VXL"));
}

}  // namespace
}  // namespace vexal::test
