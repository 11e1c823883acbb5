// The forms of a race's road through the program, pressed from the keyboard.
//
// Each form is opened as the operator opens it, in the program as main()
// builds it: the race choice by F1, the load wizard by F4, the results
// output through the utility menu, the log viewer from the main window's
// menu bar, the main menu of a race whose board shows the time of day, the
// pulse stack's pick list by F6 on the timing screen, the ladder screen of a
// new ski cross race (and a heat opened on it, and the pair of heats a right
// press shows). Every button the form offers is then pressed by Enter once
// Tab has brought the keyboard to it, and by its Alt key from where the
// keyboard stood at the opening, under the menu bar the form stands under
// (the main window's, or the ladder screen's own): each press presses the
// button once, as its click does. The ladder's Alt+C is its entry panel's
// Cancel, never the main window's "&Configure Race".

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "app/ui/form_keys_walk.h"
#include "exchange/ui/frm_racer_load.h"
#include "exchange/ui/frm_vexal_output.h"
#include "reports/timing_log.h"
#include "reports/ui/frm_utility_menu.h"
#include "reports/ui/frm_view_print.h"
#include "shell/ui/frm_choice_panels.h"
#include "shell/ui/frm_main_menu.h"
#include "skicross/ladder_fixture.h"
#include "skicross/ui/frm_ldr_menu.h"
#include "support_qt/new_race_walk.h"
#include "support_qt/timing_program.h"
#include "support_qt/wait_until.h"
#include "timing/ui/pick_list_forms.h"

namespace vexal::test::form_keys_race_forms_test {
namespace {

// Each opening below starts the program, brings the form up as the operator
// does and runs the step while it stands; what the step left open is taken
// down with the program.

// The program leaves every window the opening brought up.
void settle(TimingProgram& t) {
    EXPECT_TRUE(waitUntil([&] { return t.op.done() && QApplication::activeModalWidget() == nullptr; }))
        << t.op.report();
}

// The modal form of class F that the operator's act brings up, as the
// scripted operator meets it after the windows already scripted: the step
// runs once the form has the keyboard, and the form still standing after it
// is closed as Esc closes it. Any other window in its place is refused.
template <class F>
void atModalForm(TimingProgram& t, const FormStep& step, const std::function<void()>& act) {
    bool reached = false;
    t.op.then("", [&](QWidget* w) {
        auto* form = qobject_cast<F*>(w);
        if (form && waitUntil([&] { return readyForKeys(form); })) {
            reached = true;
            step(form);
        }
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) dialog->reject();
    });
    act();
    settle(t);
    EXPECT_TRUE(reached) << t.op.report();
}

// F4 Load Racers over an open race: the wizard's file format page.
void racerLoad(const FormStep& step) {
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5}));
    atModalForm<frmRacerLoad>(t, step, [&] { t.clickPanel(1, 4); });
}

// F8 Utility Menu, "Output Race Results to a Results System", Okay.
void resultsOutput(const FormStep& step) {
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5}));
    t.op.then("", [](QWidget* w) {
        auto* menu = qobject_cast<frmUtilityMenu*>(w);
        if (!menu) return;
        menu->optOutput[3]->click();
        menu->cmdOkay->click();
    });
    atModalForm<frmVexalOutput>(t, step, [&] { t.clickPanel(1, 8); });
}

// "View Log File" of the main window's menu bar over a race with a log.
void logViewer(const FormStep& step) {
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5}));
    TempDir::writeFile(timingLogPath(t.racePath), "Run 1 started\r\n");
    frmMainMenu* menu = t.window().mainMenu();
    ASSERT_NE(menu, nullptr);
    QMenuBar* bar = t.window().menuBar();
    ASSERT_TRUE(waitUntil([&] { return bar->isVisible() && menu->mnuViewLog->isEnabled(); }));
    atModalForm<frmViewPrint>(t, step, [&] {
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->mnuViewLog).center());
    });
}

// F1 Choose Race in the started program: the race choice in the main
// menu's place, its own menu in the menu bar.
void raceChoice(const FormStep& step) {
    TimingProgram t("test_app_ui");
    ASSERT_EQ(t.app().Main(), StartupResult::Running);
    t.window().resize(1280, 760);
    ChoicePanelForm* races = t.raceChoicePanel();
    ASSERT_NE(races, nullptr);
    ASSERT_STREQ(races->metaObject()->className(), "vexal::frmRaces");
    t.window().activateWindow();
    ASSERT_TRUE(waitUntil([&] { return readyForKeys(races); }));
    step(races);
    settle(t);
}

// The main menu of a race whose display board shows the time of day: its
// button turning the board's time of day off and on, under the main
// window's menu bar.
void mainMenu(const FormStep& step) {
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRaceWithDisplayBoard({.racers = 5}, "HL980"));
    frmMainMenu* menu = t.window().mainMenu();
    ASSERT_NE(menu, nullptr);
    t.window().activateWindow();
    ASSERT_TRUE(waitUntil([&] { return readyForKeys(menu) && menu->cmdTOD->isVisible(); }));
    step(menu);
    settle(t);
}

// F6 on the timing screen of a race whose finish took a pulse with nobody
// on course: the pick list of the stacked finish pulses.
void stackedPulses(const FormStep& step) {
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5}));
    ASSERT_NO_FATAL_FAILURE(t.startTiming());
    ASSERT_NO_FATAL_FAILURE(t.takePulses());
    ASSERT_NO_FATAL_FAILURE(t.armFinish());
    ASSERT_TRUE(t.pair->write(TimerSimulator("Timy").pulse("C1", tod(10, 5, 0))));
    // F6 until the pulse is on the stack: before, it finds nothing to list.
    atModalForm<frmPickList>(t, step, [&] {
        waitUntil([&] {
            pressKey(t.screen(), Qt::Key_F6);
            return t.op.done();
        });
    });
}

// A new Mens ski cross race of eight racers made from F1 Choose Race as a
// ladder race, and "Process Mens Race" chosen on its ladder screen: the
// screen as its first round stands, its own menu bar in the main window's.
struct MensLadder {
    NewRaceWalk w;
    frmLDRMenu* screen = nullptr;

    void open() {
        ASSERT_NO_FATAL_FAILURE(w.start());
        const std::string input = w.folder + "SXM08.Mrc";
        writeLadderInput(input, 8);
        ChoicePanelForm* races = w.raceChoice();
        ASSERT_NE(races, nullptr);
        answerLadderRace(w.op, w.folder + "SXMEN.cfg", input, "Mens");
        races->press(1);
        ASSERT_TRUE(waitUntil([&] { return w.op.done() && w.ladderScreen() != nullptr; })) << w.report();
        screen = w.ladderScreen();
        w.op.button("Activity to Log File Output", 1);
        QTest::mouseClick(screen->menuBar, Qt::LeftButton, Qt::NoModifier,
                          screen->menuBar->actionGeometry(screen->action(7017)).center());
        ASSERT_TRUE(waitUntil([&] { return w.op.done() && w.p->ladders.skiCross.MensActive; })) << w.report();
        w.p->window.activateWindow();
        ASSERT_TRUE(waitUntil([&] { return readyForKeys(screen); }));
    }
    // The program leaves every window the step brought up.
    void settle() {
        EXPECT_TRUE(waitUntil([&] { return w.op.done() && QApplication::activeModalWidget() == nullptr; }))
            << w.report();
    }
};

// The ladder screen of a Mens race processed, its first round's heats to
// be entered.
void ladderScreen(const FormStep& step) {
    MensLadder l;
    ASSERT_NO_FATAL_FAILURE(l.open());
    step(l.screen);
    l.settle();
}

// The same screen with the first heat opened for its results: the entry
// panel's Save and Cancel with the rest.
void heatEntry(const FormStep& step) {
    MensLadder l;
    ASSERT_NO_FATAL_FAILURE(l.open());
    QTest::mouseClick(l.screen->Heat(13), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return l.w.p->ladders.skiCross.HeatEntryOpen && l.screen->cmdSave->isVisible(); }));
    ASSERT_TRUE(waitUntil([&] { return readyForKeys(l.screen); }));
    step(l.screen);
    l.settle();
}

// The pair of heats a heat button held down with the right button shows.
void heatPair(const FormStep& step) {
    MensLadder l;
    ASSERT_NO_FATAL_FAILURE(l.open());
    QTest::mousePress(l.screen->Heat(13), Qt::RightButton);
    ASSERT_TRUE(waitUntil([&] { return l.screen->heatPairView() && l.screen->heatPairView()->isVisible(); }));
    step(l.screen->heatPairView());
    QTest::mouseRelease(l.screen->Heat(13), Qt::RightButton);
    l.settle();
}

struct Walked {
    const char* form;  // its class
    const char* how;   // how the operator opens it
    FormOpening open;
    int buttons;  // how many it offers at its opening
};

std::vector<Walked> walkedForms() {
    return {
        {"frmRacerLoad", "F4 Load Racers", racerLoad, 2},
        {"frmVexalOutput", "the utility menu's results output", resultsOutput, 2},
        {"frmViewPrint", "View Log File", logViewer, 2},
        {"frmRaces", "F1 Choose Race", raceChoice, 3},
        {"frmMainMenu", "the main menu of a race with a time-of-day board", mainMenu, 1},
        {"frmPickList", "F6 on the timing screen over a stacked finish pulse", stackedPulses, 2},
        {"frmLDRMenu", "a Mens ladder processed", ladderScreen, 6},
        {"frmLDRMenu", "a Mens ladder's first heat opened", heatEntry, 8},
        {"frmHeats", "a heat held down with the right button", heatPair, 0},
    };
}

TEST(FormKeysRaceForms, EnterOnAButtonAndItsAltKeyPressItOnceOnEveryFormOfTheRacesRoad) {
    if (!VirtualSerialPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
    // Every button of these forms takes the keyboard: none is keyless.
    for (const Walked& f : walkedForms()) walkButtonKeys(f.how, f.open, f.buttons, 0);
}

}  // namespace
}  // namespace vexal::test::form_keys_race_forms_test
