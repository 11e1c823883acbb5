// The main window as the operator meets it: its bars, the main menu, the
// function keys, the switch to timing and back, and the closing questions,
// on the program's real boxes.

#include <gtest/gtest.h>

#include <memory>

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>

#include "platform/qt_ui_port.h"
#include "platform/sound_player.h"
#include "shell/app.h"
#include "shell/dispatcher.h"
#include "shell/parallel_forms_alone.h"
#include "shell/race_choice_steps.h"
#include "shell/race_workflow.h"
#include "shell/shell_fixture.h"
#include "shell/timing_workflow.h"
#include "shell/ui/frm_choice_panels.h"
#include "shell/ui/frm_main.h"
#include "shell/ui/frm_main_menu.h"
#include "shell/ui/frm_splash.h"
#include "shell/ui/shell_ui_helpers.h"
#include "support/memory_settings.h"
#include "support/named_ports.h"
#include "support/scripted_clock.h"
#include "support/temp_dir.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

struct MainWindowFixture {
    QApplication& qt = shellQtApp();
    TempDir dir;
    MemorySettings settings;
    SoundPlayer sound;
    QtUiPort ui{sound};
    BoxAnswers answers{ui};
    ScriptedClock clock;
    ScriptedHttp http;
    RecordingShell shell;
    ScriptedServices services;
    NoPrinters printers;
    // The window first, then the App made with it, as the program builds them.
    frmMain window;
    App app;
    int exitCode = -1;
    std::vector<std::string> ran;

    static AppEnvironment env(const TempDir& d) {
        AppEnvironment e;
        e.documentsFolder = (d.path() / "Documents").string();
        e.programFolder = (d.path() / "bin").string();
        e.platformName = "Test OS 1.0";
        return e;
    }

    MainWindowFixture()
        : window(*std::addressof(app)), app(ui, settingsReady(), clock, clock, http, shell, printers, services, window, env(dir)) {
        ui.standOver(window);
        QObject::connect(&window, &frmMain::programEnding, [this](int code) { exitCode = code; });
        auto record = [this](const char* name) { return [this, name] { ran.push_back(name); }; };
        services.on.RaceChoicePanel = record("race-choice");
        services.on.DeviceChoicePanel = record("device-choice");
        services.on.ConfigTimer = record("config-timer");
        services.on.UtilityMenu = record("utility");
        EXPECT_EQ(app.Main(), StartupResult::Running);
        QApplication::processEvents();
    }
    MemorySettings& settingsReady() {
        settings.saveSetting("Settings", "Languages", "0");
        settings.saveSetting("Settings", "Language", "0");
        return settings;
    }
    void openSynchronisedRace() {
        app.race.RaceFilePath = dir.file("GS.cfg");
        app.race.TimerCommSettings = "COM1: 9600,N,8,1";
        app.race.ChannelCodes[kChanStart] = "S  ";
        app.race.SyncOffset = 36000;
        app.race.CurRun = 1;
        app.RefreshMenuState();
    }
    // A left-button press on panel n of a bar, as the operator clicks it.
    void click(int bar, int n) {
        QWidget* panel = window.StatusBar(bar)->panel(n);
        QPointF at(panel->width() / 2.0, panel->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, panel->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(panel, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, panel->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(panel, &release);
    }
    void key(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, qtKey, mods);
        QApplication::sendEvent(&window, &press);
    }
    std::vector<bool> enabledPanels(int bar) const {
        std::vector<bool> out;
        for (int n = 1; n <= window.StatusBar(bar)->panelCount(); ++n)
            out.push_back(window.StatusBar(bar)->panelEnabled(n));
        return out;
    }
};

std::vector<std::string> panelTexts(const StatusPanelRow* bar) {
    std::vector<std::string> out;
    for (int n = 1; n <= bar->panelCount(); ++n) out.push_back(bar->panelText(n).toStdString());
    return out;
}

// While timing, the F5 panel names what the key does: "Over Take", or with
// intermediates "Move. Down"; a click on it is still the F5 command.
TEST(MainWindow, TheF5PanelReadsMoveDownInARaceWithIntermediates) {
    for (const int intCount : {0, 2}) {
        SCOPED_TRACE(intCount);
        MainWindowFixture f;
        f.app.race.IntCount = static_cast<std::int16_t>(intCount);
        f.window.showTimingBars(true);
        EXPECT_EQ(panelTexts(f.window.StatusBar(2))[7], "F5");
        EXPECT_EQ(panelTexts(f.window.StatusBar(3))[7], intCount ? "Move." : "Over");
        EXPECT_EQ(panelTexts(f.window.StatusBar(4))[7], intCount ? "Down" : "Take");
        EXPECT_EQ(commandIdForKey(f.app.texts, "T" + panelTexts(f.window.StatusBar(3))[7]), 4008);
        f.window.showTimingBars(false);
    }
}

TEST(MainWindow, StartsInMenuModeWithItsBarsAndMenu) {
    MainWindowFixture f;
    EXPECT_TRUE(f.window.isVisible());
    EXPECT_EQ(f.window.windowTitle().toStdString(), "Vexal  v2.2.13");
    EXPECT_EQ(panelTexts(f.window.StatusBar(0)),
              (std::vector<std::string>{"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"}));
    EXPECT_EQ(panelTexts(f.window.StatusBar(1)),
              (std::vector<std::string>{"Choose Race", "Choose Devices", "Config Timer", "Load Racers", "Sync Time",
                                        "Show Cats", "Edit Racers", "Utility Menu", "Time Race", "Exit Vexal"}));
    EXPECT_EQ(panelTexts(f.window.StatusBar(2)),
              (std::vector<std::string>{"ALT I", "CTRL S", "F1", "F2", "F3", "F4", "ALT S", "F5", "F6", "F7", "F9",
                                        "ALT F", "SHFT F", "CTRL F", "F10", "'A'"}));
    // The two word rows under the timing keys, F4, F6 and F9 with no upper word.
    EXPECT_EQ(panelTexts(f.window.StatusBar(3)),
              (std::vector<std::string>{"Ignore", "FALSE", "In", "Print", "Chng", "", "Same", "Over", "", "Edit", "",
                                        "Same.", ".Move.", "False.", "Dump", "Arm /"}));
    EXPECT_EQ(panelTexts(f.window.StatusBar(4)),
              (std::vector<std::string>{"Pulses", "Start", "Gate", "Rcrs", "Lmts", "DNS", "Start.", "Take", "Attr",
                                        "Live", "DNF", "Finish", ".Finish.", "Finish.", "Exit", "DisArm"}));
    EXPECT_TRUE(f.window.StatusBar(0)->isVisible());
    EXPECT_TRUE(f.window.StatusBar(1)->isVisible());
    for (int k = 2; k <= 4; ++k) EXPECT_FALSE(f.window.StatusBar(k)->isVisible()) << k;

    // No race open: only the race choice and the exit.
    std::vector<bool> onlyFirstAndLast = {true, false, false, false, false, false, false, false, false, true};
    EXPECT_EQ(f.enabledPanels(0), onlyFirstAndLast);
    EXPECT_EQ(f.enabledPanels(1), onlyFirstAndLast);
    frmMainMenu* menu = f.window.mainMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->mnuCfg->menuAction()->isEnabled());
    EXPECT_FALSE(menu->mnuViewLog->isEnabled());
    EXPECT_TRUE(menu->mnuFile->menuAction()->isEnabled());
    EXPECT_EQ(f.window.menuBar()->actions().size(), 3);
    // Every menu caption is a numbered text in the operator's language.
    EXPECT_EQ(menu->mnuFile->title().toStdString(), "&File");
    EXPECT_EQ(menu->mnuCfg->title().toStdString(), "&Configure Race");
    EXPECT_EQ(menu->mnuViewLog->text().toStdString(), "&View Log File");
    EXPECT_EQ(menu->mnuFunc[3]->text().toStdString(), "C&onfig Timer");
    EXPECT_EQ(menu->mnuFunc[2]->text().toStdString(), "Choose &Devices");
    EXPECT_EQ(menu->mnuPop->title().toStdString(), "&Functions");
    for (QAction* a : menu->findChildren<QAction*>())
        if (!a->isSeparator()) {
            EXPECT_FALSE(a->text().isEmpty() || a->text()[0].isDigit()) << a->text().toStdString();
        }
    // The splash went when the main window came.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.window.splash(), nullptr);
}

TEST(Splash, ShowsTheRealPlatformAndVersion) {
    shellQtApp();
    SplashInfo info{"Vexal", "Vexal Timing", "Debian GNU/Linux 12 (bookworm)", "Version 2.2.13", ""};
    frmSplash splash(info);
    EXPECT_EQ(splash.lblPlatform->text().toStdString(), "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(splash.lblVersion->text().toStdString(), "Version 2.2.13");
    EXPECT_EQ(splash.lblProductName->text().toStdString(), "Vexal");
    EXPECT_EQ(splash.lblProductName->font().pointSizeF(), 32.25);
}

TEST(MainWindow, PanelsAndMenusFollowTheRaceState) {
    MainWindowFixture f;
    f.openSynchronisedRace();
    EXPECT_EQ(f.enabledPanels(1), std::vector<bool>(10, true));
    EXPECT_TRUE(f.window.mainMenu()->mnuCfg->menuAction()->isEnabled());
    EXPECT_TRUE(f.window.mainMenu()->mnuViewLog->isEnabled());

    f.app.race.SyncOffset = 0;
    f.app.RefreshMenuState();
    EXPECT_EQ(f.enabledPanels(0), (std::vector<bool>{true, true, true, true, true, true, false, false, false, true}));
    EXPECT_FALSE(f.window.mainMenu()->mnuFunc[9]->isEnabled());
    EXPECT_TRUE(f.window.mainMenu()->mnuFunc[5]->isEnabled());
}

TEST(MainWindow, PanelClicksAndFunctionKeysRunEnabledStepsOnly) {
    MainWindowFixture f;
    f.click(1, 2);  // disabled: no race open
    f.click(0, 4);
    EXPECT_TRUE(f.ran.empty());

    f.openSynchronisedRace();
    f.click(0, 3);
    f.click(1, 8);
    f.key(Qt::Key_F8, Qt::ShiftModifier);  // with Shift: nothing
    // The same key on the menu itself, when it holds the focus.
    QKeyEvent onMenu(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
    QApplication::sendEvent(f.window.mainMenu(), &onMenu);
    EXPECT_TRUE(onMenu.isAccepted());
    EXPECT_EQ(f.ran, (std::vector<std::string>{"config-timer", "utility", "utility"}));
    f.key(Qt::Key_F2);
    EXPECT_EQ(f.ran, (std::vector<std::string>{"config-timer", "utility", "utility", "device-choice"}));
    // The device choice took the main menu's place: no key reaches a step
    // until the panel gives the menu back.
    EXPECT_EQ(f.window.mainMenu(), nullptr);
    f.key(Qt::Key_F1);
    EXPECT_EQ(f.ran.size(), 4u);
    f.app.returnToMainMenu();
    f.key(Qt::Key_F1);
    EXPECT_EQ(f.ran.back(), "race-choice");
}

TEST(MainWindow, TimeRaceSwitchesBarsAndExitFromTimingComesBack) {
    MainWindowFixture f;
    f.openSynchronisedRace();
    f.services.on.ChooseRun = [] { return true; };
    f.services.on.LoadTimingScreen = [&] {
        f.app.neighbours.TimingActive = true;
        f.app.state.MenuActive = true;
    };
    f.services.on.UnloadTimingScreen = [&] { f.app.neighbours.TimingActive = false; };
    int leaveRun = 0;
    f.services.on.ExitRun = [&] { return leaveRun; };
    f.key(Qt::Key_F9);
    EXPECT_EQ(f.window.mainMenu(), nullptr);
    EXPECT_FALSE(f.window.StatusBar(0)->isVisible());
    for (int k = 2; k <= 4; ++k) EXPECT_TRUE(f.window.StatusBar(k)->isVisible()) << k;

    // Closing the window while timing is refused with a message: the
    // window stays and timing goes on, leaving the run never asked.
    leaveRun = 1;
    f.answers.answers = {2};
    f.window.close();
    test::waitUntil([&] { return f.window.isVisible() && f.app.neighbours.TimingActive && f.exitCode == (-1); });
    EXPECT_TRUE(f.window.isVisible());
    ASSERT_FALSE(f.answers.prompts.empty());
    EXPECT_EQ(f.answers.prompts.back(), "Can Not Exit Vexal from Timing Screen");
    EXPECT_TRUE(f.app.neighbours.TimingActive);
    EXPECT_EQ(f.exitCode, -1);

    // The exit panel of the timing bars ("F10", its words "Dump" "Exit").
    leaveRun = 1;
    f.click(4, 15);
    EXPECT_NE(f.window.mainMenu(), nullptr);
    EXPECT_TRUE(f.window.StatusBar(1)->isVisible());
    for (int k = 2; k <= 4; ++k) EXPECT_FALSE(f.window.StatusBar(k)->isVisible()) << k;
    EXPECT_FALSE(f.app.neighbours.TimingActive);
}

TEST(MainWindow, TimingBarsTakeTheScaledFontSizeInWholePoints) {
    MainWindowFixture f;
    const double twipsPerPixel = 1440.0 / f.window.logicalDpiY();
    struct Case {
        double heightTwips;
        int timingPoints;   // 8 x scale + 0.75, to the nearest whole point
        double menuPoints;  // 8 x scale
    } cases[] = {{13500, 13, 12}, {9000, 9, 8}, {7200, 7, 6.4}};
    for (const auto& c : cases) {
        const int height = static_cast<int>(std::lround(c.heightTwips / twipsPerPixel));
        f.window.resize(f.window.width(), height);
        // The bars take their size when the window has taken its height.
        test::waitUntil([&] {
            return f.window.height() == height && f.window.StatusBar(2)->font().pointSize() == c.timingPoints;
        });
        for (int k = 2; k <= 4; ++k) EXPECT_EQ(f.window.StatusBar(k)->font().pointSize(), c.timingPoints) << k;
        EXPECT_NEAR(f.window.StatusBar(0)->font().pointSizeF(), c.menuPoints, 0.05);
    }
}

TEST(MainWindow, ExitQuestionsEndTheProgramOrKeepItRunning) {
    {
        MainWindowFixture f;
        f.answers.answers = {0};  // "Are you sure": No
        f.key(Qt::Key_Escape);
        EXPECT_EQ(f.exitCode, -1);
        EXPECT_TRUE(f.window.isVisible());
        EXPECT_EQ(f.answers.prompts, std::vector<std::string>{"Are You Sure You Wish to Exit Vexal"});
    }
    {
        MainWindowFixture f;
        f.answers.answers = {1, 1, 1};  // Yes, Yes, and "&No" to the log
        f.app.race.RaceFilePath = f.dir.file("GS.cfg");
        f.key(Qt::Key_F10);
        EXPECT_EQ(f.exitCode, 0);
        EXPECT_FALSE(f.window.isVisible());
        EXPECT_EQ(f.answers.prompts.size(), 3u);
        EXPECT_EQ(f.answers.prompts.back(), "Do You Wish to View and/or Print the Log File");
    }
    {
        // The log cannot be shown and the operator ends the program from
        // the error box: it ends with the code of an abort, not of an exit.
        MainWindowFixture f;
        f.answers.answers = {1, 1, 0};  // Yes, Yes, and "&Yes" to the log
        f.app.race.RaceFilePath = f.dir.file("GS.cfg");
        f.services.on.ViewReport = [](const std::string&) { throw ProgramAborted(); };
        f.key(Qt::Key_F10);
        EXPECT_EQ(f.services.calls.back(), "ViewReport");
        EXPECT_EQ(f.exitCode, 1);
        EXPECT_FALSE(f.window.isVisible());
    }
}

// In the main menu the function keys run their steps only on their own:
// with Shift, Ctrl or Alt held none of F1..F10 does anything, not even the
// exit; F11 and F12 are no step. Esc asks to exit whatever else is held.
TEST(MainWindow, FunctionKeysWithAModifierHeldDoNothingAndEscAlwaysAsksToExit) {
    MainWindowFixture f;
    f.openSynchronisedRace();
    for (Qt::KeyboardModifier mod : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier})
        for (int k = Qt::Key_F1; k <= Qt::Key_F10; ++k) {
            f.key(k, mod);
            ASSERT_NE(f.window.mainMenu(), nullptr) << "F" << (k - Qt::Key_F1 + 1) << " with " << mod;
        }
    // The keys past the ten steps run nothing and are left to the window.
    for (int k : {Qt::Key_F11, Qt::Key_F12}) {
        QKeyEvent past(QEvent::KeyPress, k, Qt::NoModifier);
        EXPECT_FALSE(f.window.mainMenu()->handleKey(&past)) << "F" << (k - Qt::Key_F1 + 1);
        f.key(k);
    }
    EXPECT_TRUE(f.ran.empty());
    EXPECT_TRUE(f.answers.prompts.empty()) << "no exit question";

    f.answers.answers = {0};
    f.key(Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(f.answers.prompts, std::vector<std::string>{"Are You Sure You Wish to Exit Vexal"});
    EXPECT_TRUE(f.window.isVisible());
}

TEST(MainWindow, AChoicePanelTakesTheMenusPlaceUntilTheMenuComesBack) {
    MainWindowFixture f;
    QPointer<QWidget> shown;
    f.services.on.RaceChoicePanel = [&] {
        shown = new QWidget;
        f.window.showPanel(shown);
    };
    f.key(Qt::Key_F1);
    ASSERT_TRUE(shown);
    EXPECT_EQ(f.window.panel(), shown.data());
    EXPECT_EQ(f.window.mainMenu(), nullptr);
    EXPECT_FALSE(f.app.state.MenuActive);

    f.app.returnToMainMenu();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(shown);
    EXPECT_EQ(f.window.panel(), nullptr);
    ASSERT_NE(f.window.mainMenu(), nullptr);
    EXPECT_TRUE(f.app.state.MenuActive);
    EXPECT_EQ(f.window.mdiArea()->subWindowList().size(), 1);
}

// The race choice as the program wires it: F1 shows the race panel in the
// main menu's place and its exit brings the menu back.
class NoDialogs : public FileDialogPort {
public:
    std::optional<std::string> saveFileName(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> openFileName(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> openOrNewFileName(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> pickFolder(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
};

// A panel of another subsystem (the device and timer choices) brings its
// own menu: the menu bar shows it while the panel is up, and the main
// menu's menus come back with the main menu.
TEST(MainWindow, APanelsOwnMenuStandsInTheMenuBarWhileThePanelIsUp) {
    MainWindowFixture f;
    auto* panel = new QWidget;
    auto* own = new QMenu(QStringLiteral("Choose Devices"), panel);
    own->setObjectName(QStringLiteral("PanelMenu"));
    own->addAction(QStringLiteral("Choose &Timer"));
    f.window.unloadMainMenu();
    f.window.showPanel(panel);
    ASSERT_EQ(f.window.menuBar()->actions().size(), 1);
    EXPECT_EQ(f.window.menuBar()->actions()[0]->menu(), own);
    f.app.returnToMainMenu();
    test::waitUntil([&] {
        return f.window.menuBar()->actions().size() == 3 &&
               f.window.menuBar()->actions()[0]->text().toStdString() == "&File";
    });
    ASSERT_EQ(f.window.menuBar()->actions().size(), 3);
    EXPECT_EQ(f.window.menuBar()->actions()[0]->text().toStdString(), "&File");
}

TEST(MainWindow, RacePanelOpensOnF1AndItsExitReturnsToTheMenu) {
    MainWindowFixture f;
    NoDialogs dialogs;
    HeadlessTimingScreen screen;
    screen.boxes = &f.app.boxes;
    MovingPause<ScriptedClock> pause{f.clock};
    TimingWorkflow timing(f.app, screen, pause);
    RaceWorkflow races(f.app, dialogs, timing.core, stepsWithoutWizard(), parallelFormsAlone(), layoutFormAlone(),
                       portsByTheirNames());
    f.services.races = &races;
    frmRaces* panel = nullptr;
    f.services.on.RaceChoicePanel = [&] {
        panel = new frmRaces(f.app.texts, races.chooser);
        f.window.showPanel(panel);
    };
    f.key(Qt::Key_F1);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(f.window.panel(), panel);
    EXPECT_EQ(f.window.mainMenu(), nullptr);
    panel->press(3);  // "Exit Race Choice Menu"
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.window.panel(), nullptr);
    EXPECT_NE(f.window.mainMenu(), nullptr);
    EXPECT_TRUE(f.app.state.MenuActive);
}

// A start-up that met an error before the operator first saw the program
// shows the main window early, then the splash, then the main window again:
// the second showing closes the splash (it stays on top of everything) and
// leaves the bars as the race state set them. A splash already gone by then
// (closed on its own) leaves the second showing nothing to close.
TEST(MainWindow, ShowingTheWindowAgainClosesTheSplashAndKeepsTheBars) {
    for (const bool splashGoneFirst : {false, true}) {
        SCOPED_TRACE(splashGoneFirst ? "splash gone first" : "splash up");
        MainWindowFixture f;
        const std::vector<bool> onlyFirstAndLast = {true, false, false, false, false, false, false, false, false, true};
        ASSERT_EQ(f.enabledPanels(0), onlyFirstAndLast);
        f.window.showSplash(SplashInfo{"Vexal", "Vexal Timing", "Test OS 1.0", "Version 2.2.13", ""});
        QPointer<frmSplash> splash = f.window.splash();
        ASSERT_TRUE(splash);
        if (splashGoneFirst) {
            splash->close();
            test::waitUntil([&] { return splash.isNull(); });
            ASSERT_FALSE(splash);
        }
        f.window.showMainWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(splash) << "the splash stays up over the main window";
        EXPECT_TRUE(f.window.isVisible());
        EXPECT_EQ(f.enabledPanels(0), onlyFirstAndLast);
        EXPECT_EQ(f.enabledPanels(1), onlyFirstAndLast);
        EXPECT_EQ(panelTexts(f.window.StatusBar(1))[0], "Choose Race");
    }
}

// With a time-of-day board the menu shows the board's button, captioned
// for what the board does; the menu resized keeps the caption.
TEST(MainWindow, TheTimeOfDayButtonKeepsItsCaptionWhenTheMenuIsResized) {
    MainWindowFixture f;
    f.app.race.DspBoard.Model = "HL980";
    frmMainMenu* menu = f.window.mainMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return menu->cmdTOD->isVisible(); }));
    int height = f.window.height();
    for (const char* caption : {"Display TOD On", "Display TOD Off"}) {
        SCOPED_TRACE(caption);
        menu->cmdTOD->click();
        EXPECT_EQ(menu->cmdTOD->text().toStdString(), caption);
        const int menuHeight = menu->height();
        height += 40;
        f.window.resize(f.window.width(), height);
        test::waitUntil([&] { return menu->height() != menuHeight; });
        EXPECT_NE(menu->height(), menuHeight);
        EXPECT_EQ(menu->cmdTOD->text().toStdString(), caption);
    }
}

// The main menu coming back leaves a form still open over it (the new
// race's parameters) in front. The frame a form that closed itself left
// behind (the timer's channels after Okay) is passed over: the menu stays
// the active window and keeps its whole place.
TEST(MainWindow, TheMenuComingBackLeavesOnlyAnOpenFormInFront) {
    for (const bool formOpen : {false, true}) {
        SCOPED_TRACE(formOpen ? "a form open" : "only a closed form's frame");
        MainWindowFixture f;
        QMdiArea* mdi = f.window.mdiArea();
        auto* closed = new QWidget;
        QMdiSubWindow* closedFrame = mdi->addSubWindow(closed);
        closedFrame->show();
        closed->hide();
        QMdiSubWindow* openFrame = nullptr;
        if (formOpen) {
            openFrame = mdi->addSubWindow(new QWidget);
            openFrame->show();
        }
        f.window.unloadMainMenu();
        // Asked again with the menu already gone (the ladder screen kept up):
        // nothing is left to take down.
        f.window.unloadMainMenu();
        EXPECT_EQ(f.window.mainMenu(), nullptr);
        f.window.loadMainMenu();
        frmMainMenu* menu = f.window.mainMenu();
        ASSERT_NE(menu, nullptr);
        QMdiSubWindow* inFront = formOpen ? openFrame : qobject_cast<QMdiSubWindow*>(menu->parentWidget());
        ASSERT_NE(inFront, nullptr);
        test::waitUntil([&] { return mdi->activeSubWindow() == inFront && (formOpen || menu->height() > 0); });
        EXPECT_EQ(mdi->activeSubWindow(), inFront);
        if (!formOpen) {
            EXPECT_GE(menu->width(), mdi->viewport()->width() - 4);
            EXPECT_GE(menu->height(), mdi->viewport()->height() - 4);
        }
    }
}

// Every entry of the device menus chooses its own device: the pop-up's
// "Choose Devices" and the Configure Race menu's copy of it, each timer,
// each board of the 1st and the 2nd display board, the other, none and
// test entries; the pop-up's and the File menu's race entries open a new
// or an existing race.
TEST(MainWindow, EveryMenuEntryRunsItsOwnChoice) {
    MainWindowFixture f;
    f.openSynchronisedRace();
    std::vector<std::string> chosen;
    f.services.on.RaceChoice = [&](const std::string& c) { chosen.push_back("race " + c); };
    f.services.on.TimerChoice = [&](const std::string& c, int) { chosen.push_back("timer " + c); };
    f.services.on.ChooseDisplayBoard = [&](const std::string& c, int) { chosen.push_back("1st " + c); };
    f.services.on.ChooseMatrixBoard = [&](const std::string& c, int) { chosen.push_back("2nd " + c); };
    auto caption = [&](int id) { return f.app.hotKeyFree(id); };
    auto triggerAll = [&](QMenu* m) {
        for (QAction* a : m->actions())
            if (!a->isSeparator() && !a->menu()) a->trigger();
    };
    frmMainMenu* menu = f.window.mainMenu();
    ASSERT_NE(menu, nullptr);

    std::vector<std::string> devices;
    for (int n = 2441; n <= 2455; ++n) devices.push_back("timer " + caption(n));
    devices.push_back("timer " + caption(2467));
    devices.push_back("timer " + caption(2468));
    for (int n = 2341; n <= 2349; ++n) devices.push_back("1st " + caption(n));
    devices.push_back("1st " + caption(2366));
    devices.push_back("1st " + caption(2368));
    for (int n = 1941; n <= 1948; ++n) devices.push_back("2nd " + caption(n));
    devices.push_back("2nd " + caption(1968));
    ASSERT_EQ(devices.front(), "timer  ALGE - S4 (RS232 PORT)");
    ASSERT_EQ(devices[14], "timer TIMETECH - SKIPRO 3000");

    for (QAction* devicesMenu : {menu->mnuFunc[2], menu->mnuConfig[1]}) {
        SCOPED_TRACE(devicesMenu == menu->mnuFunc[2] ? "pop-up" : "Configure Race");
        chosen.clear();
        f.answers.prompts.clear();
        ASSERT_NE(devicesMenu->menu(), nullptr);
        const auto subMenus = devicesMenu->menu()->actions();
        ASSERT_EQ(subMenus.size(), 3);
        for (QAction* sub : subMenus) triggerAll(sub->menu());
        EXPECT_EQ(chosen, devices);
        // The 2nd board's "other" says it is chosen; its "none" says so
        // only from the pop-up (the Configure Race copy does nothing).
        std::vector<std::string> said = {"Other Matrix Chosen"};
        if (devicesMenu == menu->mnuFunc[2]) said.push_back("No Matrix Chosen");
        EXPECT_EQ(f.answers.prompts, said);
    }

    chosen.clear();
    f.answers.prompts.clear();
    triggerAll(menu->mnuFunc[1]->menu());
    triggerAll(menu->mnuFile);
    EXPECT_EQ(chosen, (std::vector<std::string>{"race New Race", "race Open Race", "race New Race", "race Open Race"}));
    // The File menu's last entry is the exit, with its question.
    EXPECT_EQ(f.answers.prompts, std::vector<std::string>{"Are You Sure You Wish to Exit Vexal"});
    EXPECT_TRUE(f.window.isVisible());
}

// The Configure Race menu's Config Timer and Load Racers and the pop-up's step
// entries run the steps their captions name; View Log File shows the
// race's timing log.
TEST(MainWindow, TheStepEntriesOfTheMenusRunTheirSteps) {
    MainWindowFixture f;
    f.openSynchronisedRace();
    auto steps = [&] {
        std::vector<std::string> out;
        for (const auto& c : f.services.calls)
            if (c == "ConfigTimer" || c == "RacerLoad" || c == "SyncTimerForm" || c == "UtilityMenu" ||
                c == "ViewReport")
                out.push_back(c);
        return out;
    };
    frmMainMenu* menu = f.window.mainMenu();
    ASSERT_NE(menu, nullptr);
    for (int n : {3, 4}) menu->mnuConfig[static_cast<std::size_t>(n)]->trigger();
    EXPECT_EQ(steps(), (std::vector<std::string>{"ConfigTimer", "RacerLoad"}));
    f.services.calls.clear();
    for (int n : {3, 4, 8}) menu->mnuFunc[static_cast<std::size_t>(n)]->trigger();
    menu->mnuViewLog->trigger();
    EXPECT_EQ(steps(), (std::vector<std::string>{"ConfigTimer", "RacerLoad", "UtilityMenu", "ViewReport"}));
}

// A picture of the main window for a person to look at: written only when
// VEXAL_SHOTS_DIR names a folder (run under Xvfb for real fonts).
TEST(MainWindow, Screenshot) {
    QByteArray folder = qgetenv("VEXAL_SHOTS_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "VEXAL_SHOTS_DIR not set";
    MainWindowFixture f;
    f.app.race.RaceFilePath = f.dir.file("GS Men.cfg");
    f.app.race.TimerCommSettings = "COM1: 9600,N,8,1";
    f.app.race.ChannelCodes[kChanStart] = "S  ";
    f.app.RefreshMenuState();
    f.window.setMainCaption(f.app.mainCaption());
    for (int k = 0; k < 20; ++k) QApplication::processEvents();
    QDir().mkpath(QString::fromUtf8(folder));
    EXPECT_TRUE(f.window.grab().save(QString::fromUtf8(folder) + "/main-window.png"));
}

}  // namespace
}  // namespace vexal::test
