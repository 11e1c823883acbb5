// An operator runs both ski cross ladders with the program's own windows,
// keys and mouse, the whole program wired as main() wires it: the Mens
// qualification race made from the race choice and taken to its ladder,
// the ladder raced through the ladder screen to its finish order and
// printed, a Ladies race asked for and not given, the ladder screen left,
// the race choice taken again, and the Ladies race made from the main
// menu's File menu and taken to its ladder. Every box is answered by a
// script, in order; a box the script does not expect fails the test.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "common/path_routines.h"
#include "shell/ui/frm_choice_panels.h"
#include "shell/ui/frm_main_menu.h"
#include "skicross/ladder_fixture.h"
#include "skicross/ui/frm_ldr_menu.h"
#include "support_qt/timing_program.h"
#include "support_qt/wait_until.h"

namespace vexal::test::ladder_walk_test {
namespace {

constexpr int No = 1;  // a yes/no question shows No first; its cancel button reads Yes

struct LadderWalk {
    ProgramRig rig{"test_app_ui"};
    ScriptedOperator op;
    Program* p = nullptr;

    void start() {
        rig.chooseLanguage();
        p = &rig.build();
        // The font of every message box's prompt, as the box is shown.
        QObject::connect(&rig.ui, &QtUiPort::boxShown, [this](QDialog* box) {
            if (auto* prompt = box->findChild<QLabel*>("Prompt"))
                promptFonts.emplace_back(prompt->text().left(40).toStdString(), prompt->font().pointSizeF());
        });
        ASSERT_EQ(p->app.Main(), StartupResult::Running);
        p->window.resize(1280, 760);
        QApplication::processEvents();
    }
    std::vector<std::pair<std::string, double>> promptFonts;
    std::string report() const { return op.report(); }

    void clickPanel(int bar, int n) {
        QWidget* panel = p->window.StatusBar(bar)->panel(n);
        QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, panel->rect().center());
    }
    // The ladder screen in the main window; a screen closed is gone once the
    // events after its close have run.
    frmLDRMenu* screen() const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return p->window.findChild<frmLDRMenu*>();
    }
    // An entry of a menu bar's menu chosen with the mouse, as the operator
    // chooses it: the menu's title clicked, then the entry in the menu that
    // drops down. False when the menu or the entry is not there.
    static bool chooseFromMenu(QMenuBar* bar, const QString& menu, const QString& entry) {
        for (QAction* m : bar->actions()) {
            if (!m->menu() || m->text().remove('&') != menu) continue;
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(m).center());
            if (!waitUntil([&] { return m->menu()->isVisible(); })) return false;
            for (QAction* a : m->menu()->actions()) {
                if (a->text().remove('&') != entry) continue;
                QTest::mouseClick(m->menu(), Qt::LeftButton, Qt::NoModifier, m->menu()->actionGeometry(a).center());
                return true;
            }
            m->menu()->hide();
        }
        return false;
    }

    // A command standing in the menu bar itself, clicked.
    static void clickInBar(QMenuBar* bar, int textId, frmLDRMenu* screen) {
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(screen->action(textId)).center());
    }

    // The wizard's questions for a ski cross ladder race: discipline SX, one
    // run, LADDER; then the ladder input asked for and loaded.
    void answerLadderRace(const std::string& raceFile, const std::string& input, const char* gender) {
        op.file(raceFile);
        op.pick("Set Race Discipline as", "SX");
        op.button("How Many Runs", 1);
        op.button("LADDER", 1);
        op.file(input);
        op.okay(std::string(gender) + " Ladder Loaded");
    }

    // F1 Choose Race, New Race: the Mens race made as a ladder race from its
    // input, on the ladder screen.
    void makeMensRace(const std::string& mensInput) {
        clickPanel(1, 1);
        ASSERT_TRUE(waitUntil([&] { return p->window.panel() != nullptr; }));
        auto* races = qobject_cast<ChoicePanelForm*>(p->window.panel());
        ASSERT_NE(races, nullptr);
        answerLadderRace(rig.dir.file("SXMEN.cfg"), mensInput, "Mens");
        races->press(1);
        ASSERT_TRUE(waitUntil([&] { return op.done(); })) << report();
        test::waitUntil([&] { return screen() != nullptr; });
        ASSERT_NE(screen(), nullptr) << report();
        // The ladder screen holds the main window: no main menu behind it,
        // no step bars, no steps on the function keys.
        EXPECT_EQ(p->window.mainMenu(), nullptr);
        EXPECT_EQ(p->window.panel(), nullptr);
        EXPECT_FALSE(p->window.StatusBar(0)->isVisible());
        EXPECT_FALSE(p->app.state.MenuActive);
        // The keyboard is the ladder screen's: once the main window is
        // active again (the box before it gone), Alt+F drops its File menu
        // down, as the operator's first key after the load.
        frmLDRMenu* form = screen();
        p->window.activateWindow();
        ASSERT_TRUE(waitUntil([&] {
            QWidget* f = QApplication::focusWidget();
            return f && (f == form || form->isAncestorOf(f));
        })) << "the keyboard is not on the ladder screen";
        QMenu* file = nullptr;
        for (QAction* m : form->menuBar->actions())
            if (m->menu() && m->text().remove('&') == "File") file = m->menu();
        ASSERT_NE(file, nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
        ASSERT_TRUE(waitUntil([&] { return file->isVisible(); })) << "Alt+F";
        QTest::keyClick(file, Qt::Key_Escape);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !file->isVisible(); }));
    }

    // A heat's results through the entry panel: the racer of row r gets place r.
    void enterHeat(frmLDRMenu* form, int heat) {
        QTest::mouseClick(form->Heat(heat), Qt::LeftButton);
        ASSERT_TRUE(p->ladders.skiCross.HeatEntryOpen) << heat;
        auto item = [&](const QString& text) -> QAction* {
            for (QAction* a : form->mnuResults->actions())
                if (a->text() == text) return a;
            return nullptr;
        };
        for (int r = 1; r <= 4; ++r) {
            QTest::mouseClick(form->rowLabel(r, 2), Qt::LeftButton);
            item("Clear")->trigger();
        }
        const char* places[] = {"", "1st", "2nd", "3rd", "4th"};
        for (int r = 1; r <= 4; ++r) {
            QTest::mouseClick(form->rowLabel(r, 3), Qt::LeftButton);
            item(places[r])->trigger();
        }
        form->mnuResults->hide();
        QTest::mouseClick(form->cmdSave, Qt::LeftButton);
        ASSERT_FALSE(p->ladders.skiCross.HeatEntryOpen) << heat;
    }
};

TEST(LadderWalk, BothLaddersRunFromTheRaceChoiceTheLadderScreenAndTheFileMenu) {
    LadderWalk w;
    ASSERT_NO_FATAL_FAILURE(w.start());
    Program& p = *w.p;
    const std::string mensInput = w.rig.dir.file("SXM08.Mrc");
    const std::string ladiesInput = w.rig.dir.file("SXF08.Frc");
    writeLadderInput(mensInput, 8);
    writeLadderInput(ladiesInput, 8);

    ASSERT_NO_FATAL_FAILURE(w.makeMensRace(mensInput));
    frmLDRMenu* screen = w.screen();
    EXPECT_EQ(p.app.race.RaceFilePath, w.rig.dir.file("SXMEN.cfg"));
    EXPECT_TRUE(p.window.windowTitle().endsWith(" - SXMEN")) << p.window.windowTitle().toStdString();

    // "Process Mens Race": the activity to the log only.
    w.op.button("Activity to Log File Output", 1);
    w.clickInBar(screen->menuBar, 7017, screen);
    ASSERT_TRUE(p.ladders.skiCross.MensActive) << w.report();
    for (int heat : {13, 14}) ASSERT_NO_FATAL_FAILURE(w.enterHeat(screen, heat));
    QTest::mouseClick(screen->cmdProc(3), Qt::LeftButton);
    for (int heat : {15, 16}) ASSERT_NO_FATAL_FAILURE(w.enterHeat(screen, heat));
    QTest::mouseClick(screen->cmdProc(4), Qt::LeftButton);
    ASSERT_TRUE(p.ladders.skiCross.Mens.complete) << w.report();
    EXPECT_TRUE(screen->lstFinOrd->toPlainText().startsWith(" 11 SUI   M   Racer 11"));

    // "Print Ladder": this program folder holds no print-out templates.
    w.op.okay("PDF Report could not be made");
    QTest::mouseClick(screen->cmdPrint, Qt::LeftButton);
    // "Print Ladder Finish Order Report": the margin question, the viewer,
    // no copy.
    w.op.button("Does your printer", No);
    w.op.then("", [](QWidget* d) {
        if (auto* dialog = qobject_cast<QDialog*>(d)) dialog->reject();
    });
    w.op.button("Copy Report to Diskette or Memory Stick", No);
    QTest::mouseClick(screen->cmdPrintFinOrd, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return w.op.done(); })) << w.report();
    EXPECT_TRUE(w.op.unexpected.empty()) << w.report();

    // "Load Skelvane Ladies Ladder File": the Ladies race is asked for; the
    // operator cancels.
    w.op.then("Open Ladies Qualification Run file", [](QWidget* d) {
        if (auto* dialog = qobject_cast<QDialog*>(d)) dialog->reject();
    });
    ASSERT_TRUE(w.chooseFromMenu(screen->menuBar, "File", "Load Skelvane Ladies Ladder File"));
    ASSERT_TRUE(waitUntil([&] { return w.op.done(); })) << w.report();
    EXPECT_TRUE(p.ladders.skiCross.LadiesLadderFile.empty());

    // "Exit Ladder Processing": the main menu is back with its steps.
    ASSERT_TRUE(w.chooseFromMenu(screen->menuBar, "File", "Exit Ladder Processing"));
    test::waitUntil([&] { return !p.ladders.screenUp(); });
    EXPECT_FALSE(p.ladders.screenUp());
    EXPECT_TRUE(waitUntil([&] { return w.screen() == nullptr; }));
    ASSERT_NE(p.window.mainMenu(), nullptr);
    EXPECT_TRUE(p.window.StatusBar(0)->isVisible());

    // F1 on the keyboard, then "Choose Race" on the step bar: each brings up
    // the race choice; its Exit goes back to the main menu.
    for (const char* way : {"the F1 key", "the Choose Race step"}) {
        SCOPED_TRACE(way);
        if (way[4] == 'F')
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &p.window, Qt::Key_F1);
        else
            w.clickPanel(1, 1);
        ASSERT_TRUE(waitUntil([&] { return p.window.panel() != nullptr; })) << "nothing came up";
        auto* races = qobject_cast<ChoicePanelForm*>(p.window.panel());
        ASSERT_NE(races, nullptr);
        races->press(3);
        test::waitUntil([&] { return p.window.panel() == nullptr && p.window.mainMenu() != nullptr; });
        ASSERT_EQ(p.window.panel(), nullptr);
        ASSERT_NE(p.window.mainMenu(), nullptr);
    }

    // File, New Race: the Ladies race made as a ladder race.
    w.answerLadderRace(w.rig.dir.file("SXLAD.cfg"), ladiesInput, "Ladies");
    ASSERT_TRUE(w.chooseFromMenu(p.window.menuBar(), "File", "New Race"));
    ASSERT_TRUE(waitUntil([&] { return w.op.done(); })) << w.report();
    QApplication::processEvents();
    screen = w.screen();
    ASSERT_NE(screen, nullptr) << w.report();
    EXPECT_EQ(p.app.race.RaceFilePath, w.rig.dir.file("SXLAD.cfg"));
    // The main window names the race now open.
    EXPECT_TRUE(p.window.windowTitle().endsWith(" - SXLAD")) << p.window.windowTitle().toStdString();

    w.op.button("Activity to Log File Output", 1);
    w.clickInBar(screen->menuBar, 7016, screen);
    EXPECT_TRUE(p.ladders.skiCross.LadiesActive) << w.report();
    EXPECT_EQ(screen->LdrsLbl1->text(), "Ladies Race - 8 Racers");
    ASSERT_TRUE(w.chooseFromMenu(screen->menuBar, "File", "Exit Ladder Processing"));
    EXPECT_TRUE(waitUntil([&] { return w.screen() == nullptr; }));
    EXPECT_TRUE(p.window.windowTitle().endsWith(" - SXLAD")) << p.window.windowTitle().toStdString();
    EXPECT_TRUE(w.op.unexpected.empty()) << w.report();
    // Every box in the same font, by the main window's height, before and
    // after the ladder screen.
    ASSERT_FALSE(w.promptFonts.empty());
    for (const auto& [prompt, size] : w.promptFonts) EXPECT_EQ(size, w.promptFonts.front().second) << prompt;
}

// The Ladies race is asked for from the ladder screen ("Load Skelvane
// Ladies Ladder File") under a name that does not exist yet: it is made
// through the race choice's new-race wizard, as a ladder race with its
// ladder input, and paired with the Mens race, whose ladder screen stays up.
// Leaving the wizard makes no race and pairs nothing.
TEST(LadderWalk, TheOtherQualificationRaceIsMadeFromTheLadderScreen) {
    LadderWalk w;
    ASSERT_NO_FATAL_FAILURE(w.start());
    Program& p = *w.p;
    const std::string mensInput = w.rig.dir.file("SXM08.Mrc");
    const std::string ladiesInput = w.rig.dir.file("SXF08.Frc");
    writeLadderInput(mensInput, 8);
    writeLadderInput(ladiesInput, 8);
    ASSERT_NO_FATAL_FAILURE(w.makeMensRace(mensInput));
    frmLDRMenu* screen = w.screen();
    const std::string mensRace = w.rig.dir.file("SXMEN.cfg");
    const std::string mensControl = w.rig.dir.file("SXMEN.ini");
    const std::string mensLadder = w.rig.dir.file("SXM08.MLD");
    const std::string before = TempDir::readFile(mensControl);

    // A new name, then the wizard left at its first question.
    w.op.file(w.rig.dir.file("SXGONE.cfg"));
    w.op.button("EACH OF THESE FILES CONTAINS A DIFFERENT GENDER", 1);
    w.op.then("Set Race Discipline as", [](QWidget* d) {
        if (auto* dialog = qobject_cast<QDialog*>(d)) dialog->reject();
    });
    ASSERT_TRUE(w.chooseFromMenu(screen->menuBar, "File", "Load Skelvane Ladies Ladder File"));
    ASSERT_TRUE(waitUntil([&] { return w.op.done(); })) << w.report();
    test::waitUntil([&] {
        return FileExists(w.rig.dir.file("SXGONE.cfg")) == 0 && TempDir::readFile(mensControl) == before &&
               p.ladders.skiCross.LadiesLadderFile.empty() && p.app.race.RaceFilePath == mensRace &&
               w.screen() == screen;
    });
    EXPECT_EQ(FileExists(w.rig.dir.file("SXGONE.cfg")), 0);
    EXPECT_EQ(TempDir::readFile(mensControl), before);
    EXPECT_TRUE(p.ladders.skiCross.LadiesLadderFile.empty());
    EXPECT_EQ(p.app.race.RaceFilePath, mensRace);
    EXPECT_EQ(w.screen(), screen);

    // The Ladies race made under its new name, with its ladder input.
    const std::string ladiesRace = w.rig.dir.file("SXLAD.cfg");
    w.op.file(ladiesRace);
    w.op.button("EACH OF THESE FILES CONTAINS A DIFFERENT GENDER", 1);
    w.op.pick("Set Race Discipline as", "SX");
    w.op.button("How Many Runs", 1);
    w.op.button("LADDER", 1);
    w.op.then("Load Skelvane LADDER", [&](QWidget* d) {
        auto* files = qobject_cast<QFileDialog*>(d);
        auto* name = files ? files->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (!name) return;
        name->setText(QString::fromStdString(ladiesInput));
        pressKey(name, Qt::Key_Return);
    });
    w.op.okay("Ladies Ladder Loaded");
    ASSERT_TRUE(w.chooseFromMenu(screen->menuBar, "File", "Load Skelvane Ladies Ladder File"));
    ASSERT_TRUE(waitUntil([&] { return w.op.done(); })) << w.report();
    test::waitUntil([&] { return w.op.unexpected.empty() && FileExists(ladiesRace) == 1; });
    EXPECT_TRUE(w.op.unexpected.empty()) << w.report();
    ASSERT_EQ(FileExists(ladiesRace), 1);

    // The Mens race is still the one open, on its ladder screen.
    EXPECT_EQ(p.app.race.RaceFilePath, mensRace);
    EXPECT_EQ(p.app.race.Discipline, "SX");
    EXPECT_TRUE(p.window.windowTitle().endsWith(" - SXMEN")) << p.window.windowTitle().toStdString();
    EXPECT_EQ(w.screen(), screen);
    EXPECT_EQ(p.window.mainMenu(), nullptr);
    EXPECT_FALSE(p.window.StatusBar(0)->isVisible());
    EXPECT_FALSE(p.app.state.MenuActive);

    // Both control files name both races and both ladders.
    const std::string ladiesControl = w.rig.dir.file("SXLAD.ini");
    const std::string ladiesLadder = w.rig.dir.file("SXF08.FLD");
    const std::string control = "[CONTROL FILES]\r\n" + mensControl + "\r\n" + ladiesControl + "\r\n[MENS LADDER]\r\n" +
                                mensLadder + "\r\n[LADIES LADDER]\r\n" + ladiesLadder + "\r\n";
    EXPECT_EQ(TempDir::readFile(mensControl), control);
    EXPECT_EQ(TempDir::readFile(ladiesControl), control);
    EXPECT_EQ(TempDir::readFile(ladiesLadder), TempDir::readFile(ladiesInput));

    // The Ladies ladder on the screen, then the Mens ladder again.
    w.op.button("Activity to Log File Output", 1);
    w.clickInBar(screen->menuBar, 7016, screen);
    EXPECT_TRUE(p.ladders.skiCross.LadiesActive) << w.report();
    EXPECT_EQ(screen->LdrsLbl1->text(), "Ladies Race - 8 Racers");
    w.clickInBar(screen->menuBar, 7017, screen);
    EXPECT_TRUE(p.ladders.skiCross.MensActive) << w.report();
    EXPECT_EQ(screen->LdrsLbl1->text(), "Mens Race - 8 Racers");
    EXPECT_TRUE(w.op.unexpected.empty()) << w.report();
}

}  // namespace
}  // namespace vexal::test::ladder_walk_test
