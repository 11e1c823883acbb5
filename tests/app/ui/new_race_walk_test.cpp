// A new race with the program's own windows, keys and mouse, the whole
// program wired as main() wires it: what each road out of a new race leaves
// behind (a ski cross race gone on to its ladder, a parallel race left at a
// question, a race cancelled on its review), the main window's title while
// the questions are asked, and the keys of the race choice and of the race
// parameters once the wizard is over. Every box is answered by a script, in
// order; a box the script does not expect fails the test.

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
#include "support_qt/timing_program.h"

namespace vexal::test {
namespace {

namespace fs = std::filesystem;

constexpr int No = 1;  // a yes/no question shows No first; its cancel button reads Yes

// Every file of a folder with its bytes.
std::map<std::string, std::string> folderContents(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder))
        files[e.path().filename().string()] = TempDir::readFile(e.path().string());
    return files;
}

// A modal window closed as its Cancel (or the window's close box) closes it.
std::function<void(QWidget*)> leave() {
    return [](QWidget* d) {
        if (auto* dialog = qobject_cast<QDialog*>(d)) dialog->reject();
    };
}

struct NewRaceWalk {
    ProgramRig rig{"test_app_ui"};
    ScriptedOperator op;
    Program* p = nullptr;
    std::string folder;

    void start() {
        rig.chooseLanguage();
        p = &rig.build();
        ASSERT_EQ(p->app.Main(), StartupResult::Running);
        p->window.resize(1280, 760);
        QApplication::processEvents();
        folder = rig.dir.file("Races") + "/";
        fs::create_directories(folder);
    }
    std::string report() const { return op.report(); }

    void clickPanel(int bar, int n) {
        QWidget* panel = p->window.StatusBar(bar)->panel(n);
        QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, panel->rect().center());
    }
    // F1 Choose Race on the step bar: the race choice panel.
    ChoicePanelForm* raceChoice() {
        clickPanel(1, 1);
        if (!waitUntil([&] { return p->window.panel() != nullptr; })) return nullptr;
        return qobject_cast<ChoicePanelForm*>(p->window.panel());
    }
    frmLDRMenu* ladderScreen() const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return p->window.findChild<frmLDRMenu*>();
    }
    // The race parameters on show.
    bool parmsShown() const {
        frmRaceParms* f = p->setupWindows.raceParms();
        return f != nullptr && f->isVisible();
    }
    static bool chooseFromMenu(QMenuBar* bar, const QString& menu, const QString& entry) {
        for (QAction* m : bar->actions()) {
            if (!m->menu() || m->text().remove('&') != menu) continue;
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(m).center());
            if (!waitUntil([&] { return m->menu()->isVisible(); }, 5000)) return false;
            for (QAction* a : m->menu()->actions()) {
                if (a->text().remove('&') != entry) continue;
                QTest::mouseClick(m->menu(), Qt::LeftButton, Qt::NoModifier, m->menu()->actionGeometry(a).center());
                return true;
            }
            m->menu()->hide();
        }
        return false;
    }

    // The start interval, the limits of a run and the pulse delays every
    // race of these walks is given.
    void answerIntervalsAndDelays() {
        op.type("Start Interval", "30.00");
        op.type("Maximum Time", "1:10.00");
        op.type("Minimum Time", "0:45.00");
        op.type("Start Pulse Acceptance", "5.00");
        op.type("Finish Pulse Acceptance", ".3");
    }

    // The wizard's questions of a one-run parallel slalom, up to the number of
    // its races (one).
    void answerParallelRaceUpToItsName(const std::string& raceFile) {
        op.file(raceFile);
        op.pick("Set Race Discipline as", "SL");
        op.button("How Many Runs", 1);
        op.pick("Start Method", "(Parallel Race)");
        op.button("Para Event", No);
        answerIntervalsAndDelays();
        op.pick("Type of Dual", "ROUND ROBIN-");
        op.type("Parallel Races that are required", "1");
    }
    // The wizard's questions of a one-run giant slalom of one category, bibs
    // 1 to 10, typed into the category form.
    void answerGiantSlalom(const std::string& raceFile) {
        op.file(raceFile);
        op.pick("Set Race Discipline as", "GS");
        op.button("How Many Runs", 1);
        op.pick("Start Method", "Individual");
        op.button("Intermediate", No);
        op.button("Para Event", No);
        answerIntervalsAndDelays();
        op.button("Live Timing Manager", No);
        op.type("Number of Categories", "1");
        op.then("", [](QWidget* d) {
            auto* f = qobject_cast<frmCategory*>(d);
            if (!f) return;
            f->txtEntry(0)->setText("1");
            f->txtEntry(1)->setText("10");
            f->cmdAdd()->click();
            f->cmdDone()->click();
        });
        op.button("PADDED", 0);
        op.button("FORERUNNER", 0);
        op.button("NOT a Foreruner", 0);
    }
};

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
    w.op.file(race);
    w.op.pick("Set Race Discipline as", "SX");
    w.op.button("How Many Runs", 1);
    w.op.button("LADDER", 1);
    w.op.file(input);
    w.op.okay("Mens Ladder Loaded");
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
