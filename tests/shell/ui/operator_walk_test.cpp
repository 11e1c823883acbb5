// An operator times a race with the program's own windows, keys and mouse,
// from a new race to its finishers: the whole program wired as main() wires
// it, a fresh home, the new-race wizard, a Timy chosen on a serial port
// that a virtual serial pair (socat) feeds with a recording from a real
// timer, the channels typed, the clocks synchronised, "Time Race", the
// timing screen's keys and panels, and back. Every box the program asks is
// answered by a script, in order; a box the script does not expect fails
// the test with what it asked.
//
// A second walk times a two-run race whose racers come from a file, through
// a timer link lost and opened again.
//
// With VEXAL_SHOTS_DIR set, each step's window is saved there:
//   VEXAL_SHOTS_DIR=/tmp/walk QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24"
//       build-asan/tests/test_shell_ui --gtest_filter=OperatorWalk.*

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "app/program.h"
#include "common/text_routines.h"
#include "common/time_routines.h"
#include "devices/ui/frm_sync_timer.h"
#include "devices/ui/frm_timer_config.h"
#include "fixture_paths.h"
#include "platform/qt_clock.h"
#include "platform/qt_ui_boxes.h"
#include "platform/qt_ui_entry_field.h"
#include "platform/serial_port_map.h"
#include "racefiles/racer_file.h"
#include "reports/timing_log.h"
#include "setup/ui/frm_category.h"
#include "setup/ui/frm_race_parms.h"
#include "shell/menu_steps.h"
#include "shell/shell_fixture.h"
#include "shell/ui/frm_bib_query.h"
#include "shell/ui/frm_choice_panels.h"
#include "shell/ui/frm_main_menu.h"
#include "shell/ui/shell_ui_helpers.h"
#include "support/memory_settings.h"
#include "support/menu_steps_text.h"
#include "support/temp_dir.h"
#include "support/timer_simulator.h"
#include "support/virtual_serial_pair.h"
#include "support_qt/timing_program.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

// Caps for a test that would otherwise hang, not speed goals.
constexpr int CapMs = 20000;

bool waitFor(const std::function<bool()>& done, int capMs = CapMs) {
    return waitUntil(done, capMs);
}

void typeKeys(QWidget* w, const QString& text) {
    for (QChar c : text) pressKey(w, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

void saveShot(QWidget* w, const QString& name) {
    const QString folder = qEnvironmentVariable("VEXAL_SHOTS_DIR");
    if (folder.isEmpty() || !w) return;
    QDir().mkpath(folder);
    w->window()->grab().save(folder + "/" + name);
}

// The file dialog's answer: the folder it opened in is kept, then the path
// is typed into the dialog's own name field and Enter pressed.
std::function<void(QWidget*)> typeIntoFileDialog(std::string& openedIn, const QString& shot, const std::string& path) {
    return [&openedIn, shot, path](QWidget* d) {
        auto* files = qobject_cast<QFileDialog*>(d);
        if (!files) return;
        openedIn = files->directory().absolutePath().toStdString();
        saveShot(files, shot);
        auto* name = files->findChild<QLineEdit*>("fileNameEdit");
        if (!name) return;
        name->setText(QString::fromStdString(path));
        pressKey(name, Qt::Key_Return);
    };
}

// The timing screen shows a pass's rows on the ticks after it: a picture of
// the screen is taken once it has caught up.
void settledShot(QWidget* w, const QString& name) {
    if (qEnvironmentVariable("VEXAL_SHOTS_DIR").isEmpty()) return;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 1000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    saveShot(w, name);
}

// The program with a Timy on a virtual serial pair and the scripted operator
// at its boxes; the walk starts from a fresh home with the language chosen.
struct Walk : TimingProgram {
    Walk() : TimingProgram("test_shell_ui") {}
    // What the operator was asked, for a failure's message.
    std::string report() const { return op.report(); }
};

// An answer typed into the bib query box, then Enter.
std::function<void(QWidget*)> typeAnswer(const char* answer) {
    return [answer](QWidget* d) {
        auto* box = qobject_cast<frmBibQuery*>(d);
        if (!box) return;
        box->txtQuery->setText(answer);
        pressKey(box->txtQuery, Qt::Key_Return);
    };
}

// The race the wizard makes: its runs and its categories' bib ranges, and
// what the operator does once the timer's channels are set (loading racers).
struct RaceToMake {
    int runs = 1;
    std::vector<std::pair<int, int>> categories = {{1, 64}, {65, 80}};
    std::function<void(Walk&)> afterChannels;
};

// The operator's way to the first racer in the gate: the new race from the
// wizard, the Timy on COM1, its channels, the clocks synchronised, "Time
// Race", F1 for category 1, ALT I and A.
void walkToTheGate(Walk& w, const RaceToMake& race = {}) {
    ASSERT_TRUE(w.pair->available()) << "socat made no pty pair";
    ASSERT_EQ(w.app().Main(), StartupResult::Running);
    w.window().resize(1280, 760);
    QApplication::processEvents();
    saveShot(&w.window(), "01-main-menu.png");

    // F1 Choose Race: the race choice panel, then New Race.
    w.clickPanel(1, 1);
    ASSERT_TRUE(waitFor([&] { return w.window().panel() != nullptr; }));
    QApplication::processEvents();
    saveShot(&w.window(), "02-race-choice.png");
    // The panel's menu stands in the menu bar while it is up.
    ASSERT_FALSE(w.window().menuBar()->actions().isEmpty());
    EXPECT_EQ(w.window().menuBar()->actions().front()->text(), "Choose Race");
    auto* races = qobject_cast<ChoicePanelForm*>(w.window().panel());
    ASSERT_NE(races, nullptr);
    const std::string racesFolder = (w.dir.path() / "Documents" / "Vexal" / "Races").string();
    const std::string raceFile = racesFolder + "/GS1.cfg";
    std::string dialogFolder;
    w.op.then("", typeIntoFileDialog(dialogFolder, "02-new-race-file.png", raceFile));
    // The wizard: a one-run GS, individual start, no intermediates, not a
    // para event, the limits typed, no live results, two categories.
    w.op.pick("Set Race Discipline as", "GS");
    w.op.button("How Many Runs", race.runs);
    w.op.pick("Start Method", "Individual");
    const int No = 1;  // a yes/no question shows No; its cancel button reads Yes
    w.op.button("Intermediate", No);
    w.op.button("Para Event", No);
    w.op.type("Start Interval", "30.00");
    w.op.type("Maximum Time", "2:00.00");
    w.op.type("Minimum Time", "0:45.00");
    w.op.type("Start Pulse Acceptance", "5.00");
    w.op.type("Finish Pulse Acceptance", ".3");
    w.op.button("Live Timing Manager", No);
    w.op.type("Number of Categories", std::to_string(race.categories.size()));
    // The recording holds 64 racers who start and finish in start order.
    for (auto [first, last] : race.categories) {
        w.op.then("", [first, last](QWidget* d) {
            auto* f = qobject_cast<frmCategory*>(d);
            if (!f) return;
            // The first bib, Tab to the second, then Add and Done.
            f->txtEntry(0)->setFocus(Qt::TabFocusReason);
            f->txtEntry(0)->selectAll();
            typeKeys(f->txtEntry(0), QString::number(first));
            pressKey(f->txtEntry(0), Qt::Key_Tab);
            QApplication::processEvents();
            QWidget* now = QApplication::focusWidget();
            if (now != f->txtEntry(1)) ADD_FAILURE() << "Tab did not reach the second bib box";
            if (now) now->setProperty("walkFocus", true);
            f->txtEntry(1)->selectAll();
            typeKeys(f->txtEntry(1), QString::number(last));
            saveShot(f, QString("03-category-%1.png").arg(first));
            f->cmdAdd()->click();
            f->cmdDone()->click();
        });
        w.op.button("PADDED", 0);  // not padded: the cancel button reads No
        w.op.button("FORERUNNER", 0);
        w.op.button("NOT a Foreruner", 0);
    }
    races->press(1);
    ASSERT_TRUE(w.op.done()) << w.report();
    ASSERT_TRUE(w.op.unexpected.empty()) << w.report();
    EXPECT_EQ(dialogFolder, racesFolder) << "the new race's file dialog starts in the races folder";
    for (std::size_t c = 0; c < race.categories.size(); ++c) {
        const auto [first, last] = race.categories[c];
        EXPECT_EQ(w.app().race.cat(static_cast<int>(c) + 1).CatBibList,
                  "," + std::to_string(first) + "-" + std::to_string(last) + ",");
    }
    EXPECT_EQ(w.app().race.cat(1).CatForerunner, "N");
    EXPECT_EQ(w.app().race.cat(1).CatBibPad, 0);
    EXPECT_EQ(w.app().race.RunsInRace, std::to_string(race.runs));
    QApplication::processEvents();
    saveShot(&w.window(), "04-race-made.png");

    // The race's parameters stay on show until the operator takes them.
    frmRaceParms* parms = w.program->setupWindows.raceParms();
    ASSERT_NE(parms, nullptr);
    saveShot(parms, "04-race-parameters.png");
    parms->cmdOkay()->click();
    test::waitUntil([&] {
        return w.op.unexpected.empty() && w.window().panel() == nullptr && w.app().state.CommandsEnabled &&
               menuStepsText(w.app().state.Steps) == "1100000001";
    });
    EXPECT_TRUE(w.op.unexpected.empty()) << w.report();
    EXPECT_EQ(w.window().panel(), nullptr) << "the race is open: the main menu is back";
    EXPECT_TRUE(w.app().state.CommandsEnabled);
    EXPECT_EQ(menuStepsText(w.app().state.Steps), "1100000001");
    // F2 Choose Devices: the device panel, the timer panel, the Timy on COM1.
    w.clickPanel(1, 2);
    ASSERT_TRUE(waitFor([&] { return w.program->timerWindows.devicePanel() != nullptr; }));
    saveShot(&w.window(), "05-devices.png");
    w.program->timerWindows.devicePanel()->cmdFunc(1)->click();
    ASSERT_TRUE(waitFor([&] { return w.program->timerWindows.timerPanel() != nullptr; }));
    w.op.pick("", "COM1");
    w.program->timerWindows.timerPanel()->cmdFunc(5)->click();
    ASSERT_TRUE(w.op.done()) << w.report();
    saveShot(&w.window(), "06-timer-chosen.png");
    EXPECT_EQ(TrimStr(w.app().race.TimerComPort), "COM1");
    ASSERT_TRUE(w.op.unexpected.empty()) << w.report();
    // The timer panel's exit, then F10 on the device panel: the main menu is back.
    w.program->timerWindows.timerPanel()->cmdFunc(29)->click();
    ASSERT_TRUE(waitFor([&] { return w.program->timerWindows.devicePanel() != nullptr; }));
    pressKey(w.program->timerWindows.devicePanel(), Qt::Key_F10);
    ASSERT_TRUE(waitFor([&] { return w.app().state.MenuActive; })) << "F10 leaves the device panel";

    // F3 Config Timer: the start on C0 and the finish on C1, typed.
    w.clickPanel(1, 3);
    frmTimerConfig* config = nullptr;
    ASSERT_TRUE(waitFor([&] { return (config = w.program->timerWindows.timerConfig()) != nullptr; }));
    for (auto [field, code] : {std::pair{0, "c0"}, std::pair{6, "c1"}}) {
        EntryField* f = config->Channel(field);
        f->setFocus(Qt::TabFocusReason);
        f->selectAll();
        pressKey(f, Qt::Key_Delete);
        typeKeys(f, code);
    }
    ASSERT_TRUE(focusOn(config->Channel(0), Qt::TabFocusReason));
    saveShot(config, "07-channels.png");
    config->cmdOkay()->click();
    test::waitUntil([&] {
        return w.app().race.ChannelCodes[kChanStart] == "C0 " && w.app().race.ChannelCodes[kChanFinish] == "C1 " &&
               menuStepsText(w.app().state.Steps) == "1111110001";
    });
    EXPECT_EQ(w.app().race.ChannelCodes[kChanStart], "C0 ");
    EXPECT_EQ(w.app().race.ChannelCodes[kChanFinish], "C1 ");
    EXPECT_EQ(menuStepsText(w.app().state.Steps), "1111110001");
    if (race.afterChannels) {
        ASSERT_NO_FATAL_FAILURE(race.afterChannels(w));
    }

    // F5 Sync Time: no printing; the timer sends one start pulse.
    ASSERT_NO_FATAL_FAILURE(w.synchronise());
    EXPECT_TRUE(w.op.unexpected.empty()) << w.report();
    EXPECT_NEAR(w.app().race.SyncOffset, 10 * 3600 + 4 * 60, 1e-6);
    EXPECT_EQ(menuStepsText(w.app().state.Steps), "1111110011");
    saveShot(&w.window(), "09-ready-to-time.png");

    // F9 Time Race: no copy of the race, start run 1.
    w.op.button("Copy", 2);
    w.op.button("Start 'NEW' Run # 1", 1);
    w.op.button("INVERT 'RUN 1' START ORDER", 2);
    // Timing activity goes to the timing log only.
    w.op.button("Activity to Log File Output", 1);
    w.clickPanel(1, 9);
    ASSERT_TRUE(waitFor([&] { return w.program->timeMenu() != nullptr && w.app().neighbours.TimingActive; }))
        << w.report();
    EXPECT_TRUE(w.op.unexpected.empty()) << w.report();
    TimingSession& session = w.program->timing.session();
    TimingScreenWidget* screen = w.program->timeMenu()->screen();
    ASSERT_TRUE(waitFor([&] { return session.timerLinkOpen(); })) << w.report();
    saveShot(&w.window(), "10-timing-screen.png");
    CourseTables& blue = w.program->timing.ranking().tables(Course::Blue);

    // F1: no category is running yet; bib 0 loads one, category 1, whose
    // first racer goes into the gate.
    w.op.then("Enter Bib #", typeAnswer("0"));
    w.op.then("Enter Category #", typeAnswer("1"));
    screen->setFocus();
    pressKey(screen, Qt::Key_F1);
    ASSERT_TRUE(waitFor([&] { return TrimStr(blue.InGateText.substr(0, 4)) == "1"; })) << w.report();
    EXPECT_EQ(w.app().race.CurCat[0], 1);

    // ALT I: the course takes pulses; A: the finish is armed.
    ASSERT_NO_FATAL_FAILURE(w.takePulses());
    ASSERT_NO_FATAL_FAILURE(w.armFinish());
    saveShot(&w.window(), "11-racer-in-gate.png");
}

TEST(OperatorWalk, ANewRaceTimedFromTheTimersLinesWithTheProgramsWindows) {
    if (!VirtualSerialPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
    Walk w;
    ASSERT_NO_FATAL_FAILURE(walkToTheGate(w));
    TimingSession& session = w.program->timing.session();
    TimingScreenWidget* screen = w.program->timeMenu()->screen();
    CourseTables& blue = w.program->timing.ranking().tables(Course::Blue);
    const int No = 1;
    // Three racers start 20 s apart; the first two finish, the third falls.
    TimerSimulator timy("Timy");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(w.pair->write(timy.pulse("C0", todUnits(10, 5, 20 * i, 11000 * i))));
    ASSERT_TRUE(waitFor([&] { return blue.NumOnCourse() == 3; })) << w.report() << w.log();
    ASSERT_TRUE(w.pair->write(timy.pulse("C1", todUnits(10, 6, 4, 56780))));
    ASSERT_TRUE(w.pair->write(timy.pulse("C1", todUnits(10, 6, 30, 2000))));
    ASSERT_TRUE(waitFor([&] { return blue.NumOnCourse() == 1; })) << w.report() << w.log();
    EXPECT_NEAR(LeadingNumber(ReadRacerRec(w.app().race, 1)->E1Sec), 64.56, 1e-9);
    EXPECT_NEAR(LeadingNumber(ReadRacerRec(w.app().race, 2)->E1Sec), 69.91, 1e-9);
    const PanelRows& rows = session.rows.panel[0];
    auto shown = [&](int slot) {
        const ScreenLabel* l = session.grid.label(Zone::Blue, slot);
        return l ? l->text : std::string();
    };
    // The screen shows a pass's finish at the next pass.
    EXPECT_TRUE(waitFor([&] { return TrimStr(shown(rows.FinishRows[1][1]).substr(0, 4)) == "2"; }));
    saveShot(&w.window(), "12-two-finishers.png");
    EXPECT_EQ(TrimStr(shown(rows.FinishRows[2][1]).substr(0, 4)), "1");

    // F9: racer 3 did not finish.
    w.op.then("Enter Bib #", typeAnswer("3"));
    pressKey(screen, Qt::Key_F9);
    ASSERT_TRUE(waitFor([&] { return blue.NumOnCourse() == 0; })) << w.report() << w.log();
    EXPECT_TRUE(w.op.done()) << w.report();
    const RacerRec fell = ReadRacerRec(w.app().race, 3).value();
    EXPECT_TRUE(TrimStr(fell.E1Sec) == "DNF" || TrimStr(fell.Stat1) == "DNF")
        << "'" << fell.E1Sec << "' '" << fell.Stat1 << "'\n"
        << w.log();

    // A double-click on the gate's title opens the bib list; the racer in
    // the gate is picked again and stays in the gate.
    ASSERT_EQ(TrimStr(blue.InGateText.substr(0, 4)), "4");
    w.op.then("", [&](QWidget* d) {
        auto* bibs = qobject_cast<frmBibs*>(d);
        if (!bibs || !bibs->lstBibs->currentItem()) return;
        saveShot(bibs, "13-bib-list.png");
        emit bibs->lstBibs->itemDoubleClicked(bibs->lstBibs->currentItem());
    });
    {
        const ScreenLabelRec& title = session.grid.cells(Zone::Blue)[static_cast<std::size_t>(rows.InGateTitle)];
        const auto [r0, c0] = session.grid.origin(Zone::Blue);
        const QPoint at = screen->cellCentre(title.Row + r0, title.Col + c0 + 1);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, screen->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(screen, &dbl);
        QMouseEvent release(QEvent::MouseButtonRelease, at, screen->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(screen, &release);
    }
    ASSERT_TRUE(waitFor([&] { return w.op.done(); })) << w.report();
    waitFor([&] { return w.app().neighbours.TimingCommand.empty(); });
    EXPECT_TRUE(w.op.unexpected.empty()) << w.report();
    EXPECT_EQ(TrimStr(blue.InGateText.substr(0, 4)), "4");

    // The timing bar's panels each hand their command to the loop: with the
    // loop held, as the program holds it while a box waits for the operator,
    // a click stores the panel's code. (Stopping and starting the timing
    // form would load the screen again, and its set-up would run a second
    // time under the questions that follow.)
    session.holdPasses(true);
    const std::vector<std::pair<int, std::string>> panels = {{1, "I"},   {2, "FS"},  {3, "F1"},  {4, "F2"},  {5, "F3"},
                                                             {6, "F4"},  {7, "SS"},  {8, "F5"},  {9, "F6"},  {10, "F7"},
                                                             {11, "F9"}, {12, "SF"}, {13, "WF"}, {14, "FF"}, {16, "A"}};
    for (const auto& [panel, code] : panels) {
        w.app().neighbours.TimingCommand.clear();
        w.clickPanel(2, panel);
        EXPECT_EQ(w.app().neighbours.TimingCommand, code) << "panel " << panel;
    }
    w.app().neighbours.TimingCommand.clear();
    session.holdPasses(false);

    // The window closed by its title bar while timing is refused with a
    // message: the run, its questions and the window stay as they were.
    w.op.then("Can Not Exit Vexal from Timing Screen", [](QWidget* d) {
        saveShot(d, "13-close-refused.png");
        auto* box = qobject_cast<frmQueryBox*>(d);
        for (int k : {1, 2, 3, 4, 0})
            if (box && box->button(k) && !box->button(k)->isHidden()) return box->button(k)->click();
    });
    EXPECT_FALSE(w.window().close()) << "the operator stays in the run";
    EXPECT_TRUE(w.op.done()) << w.report();
    EXPECT_TRUE(w.op.unexpected.empty()) << w.report();
    EXPECT_TRUE(w.window().isVisible());
    EXPECT_TRUE(w.app().neighbours.TimingActive);
    // F10 below goes to the timing screen: it must still be there.
    ASSERT_NE(w.program->timeMenu(), nullptr) << w.report();
    saveShot(&w.window(), "13-still-timing.png");

    // F10: no results out, leave the run; the main menu is back.
    w.op.button("Dump Out results to File", No);
    w.op.then("Exit Run", [&](QWidget* d) {
        // Timing is still on under the question: the operator's Yes ends it.
        EXPECT_TRUE(w.app().neighbours.TimingActive) << w.log();
        if (auto* box = qobject_cast<frmQueryBox*>(d)) box->button(0)->click();
    });
    pressKey(screen, Qt::Key_F10);
    ASSERT_TRUE(waitFor([&] { return !w.app().neighbours.TimingActive && w.app().state.MenuActive; })) << w.report();
    EXPECT_TRUE(w.op.done()) << w.report();
    EXPECT_TRUE(w.op.unexpected.empty()) << w.report();
    saveShot(&w.window(), "13-back-at-the-menu.png");

    // The timing log holds the run.
    const std::string log = w.log();
    for (const char* line : {"** RACE MODE **", "Strt    1", "Fini    1", "1 -- Run 1 Time: 1:04.56", "Fini    2"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

// The recording of a real timer, whole as it was sent, bib entries and the
// timer's own run times included: every racer is timed, and each run time is
// the timer's own.
TEST(OperatorWalk, TheTimersRecordingWholeTimesEveryRacer) {
    if (!VirtualSerialPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
    Walk w;
    ASSERT_NO_FATAL_FAILURE(walkToTheGate(w));
    const int No = 1;
    std::ifstream in(std::string(VEXAL_SHARED_FIXTURE_DIR) + "/timers/alge-timy-run.txt", std::ios::binary);
    std::stringstream recording;
    recording << in.rdbuf();
    ASSERT_FALSE(recording.str().empty());
    // The timer's own run times come on a channel no course uses: the
    // operator turns the warnings off at the first.
    w.op.button("Turn OFF These Warnings", 0);
    w.op.button("Print Warnings to Printer Only", No);
    ASSERT_TRUE(w.pair->write(recording.str()));
    auto finished = [&](int bib) {
        auto r = ReadRacerRec(w.app().race, bib);
        return r.ok() && r->F1Tod > 0;
    };
    ASSERT_TRUE(waitFor([&] { return finished(64); }, 120000)) << w.report() << w.log();
    saveShot(&w.window(), "14-recording-timed.png");
    // The timer's run times, line by line: "0001 RT  00:00:59.76" is the first racer's.
    int racer = 0;
    std::string all = recording.str();
    for (std::size_t at = all.find(" RT "); at != std::string::npos; at = all.find(" RT ", at + 1)) {
        ++racer;
        const std::string rt = all.substr(at + 5, 11);  // "00:00:59.76"
        const double timerTime = TimeToSecs(rt);
        SCOPED_TRACE("racer " + std::to_string(racer) + " " + rt);
        EXPECT_NEAR(LeadingNumber(ReadRacerRec(w.app().race, racer)->E1Sec), timerTime, 1e-9);
    }
    EXPECT_EQ(racer, 64);
    EXPECT_TRUE(w.op.unexpected.empty()) << w.report();

    // The window closed by its title bar while timing is refused; F10
    // leaves the run (No results out, Yes to "Exit Run": its cancel
    // button), then the window closed asks the program's own exit
    // questions; the program ends, the timer's port let go.
    int ended = -1;
    QObject::connect(&w.window(), &frmMain::programEnding, [&](int code) { ended = code; });
    w.op.okay("Can Not Exit Vexal from Timing Screen");
    EXPECT_FALSE(w.window().close());
    EXPECT_TRUE(w.op.done()) << w.report();
    EXPECT_TRUE(w.app().neighbours.TimingActive);
    w.op.button("Dump Out results to File", No);
    w.op.button("Exit Run", 0);
    pressKey(w.program->timeMenu()->screen(), Qt::Key_F10);
    ASSERT_TRUE(waitFor([&] { return !w.app().neighbours.TimingActive && w.app().state.MenuActive; })) << w.report();
    w.op.button("Are You Sure You Wish to Exit Vexal", 1);
    w.op.button("Are You Sure You Wish to Exit Vexal", 1);
    w.op.button("Log File", No);
    EXPECT_TRUE(w.window().close());
    EXPECT_TRUE(w.op.done()) << w.report();
    EXPECT_TRUE(w.op.unexpected.empty()) << w.report();
    EXPECT_EQ(ended, 0) << "the program ends with its window";
    EXPECT_FALSE(w.app().neighbours.TimingActive);
    EXPECT_FALSE(w.program->timing.session().timerLinkOpen());
}

// ---- A two-run race ----

// Lines as the Timy of the shared recording writes them, CR ended: a pulse
// " 0012 C0  10:11:45.3899 00", the timer's own run time
// " 0012 RT  00:01:23.02   00" and a bib entry typed on the timer "n0012".
std::string timyPulse(int bib, const char* channel, std::int64_t units) {
    char line[64];
    std::snprintf(line, sizeof line, " %04d %s  %s 00\r", bib, channel, TimerSimulator::timeText(units, 4).c_str());
    return line;
}
std::string timyRunTime(int bib, int hundredths) {
    char line[64];
    std::snprintf(line, sizeof line, " %04d RT  00:%02d:%02d.%02d   00\r", bib, hundredths / 6000,
                  hundredths / 100 % 60, hundredths % 100);
    return line;
}
std::string timyBibEntry(int bib) {
    char line[16];
    std::snprintf(line, sizeof line, "n%04d\r", bib);
    return line;
}

// A stored time ("00062.07 ") in whole hundredths; -1 when it holds none.
int storedHundredths(const std::string& text) {
    const std::string t = TrimStr(text);
    const std::size_t dot = t.find('.');
    if (t.empty() || dot == std::string::npos || dot + 3 != t.size()) return -1;
    int whole = 0;
    for (std::size_t i = 0; i < dot; ++i) {
        if (t[i] < '0' || t[i] > '9') return -1;
        whole = whole * 10 + (t[i] - '0');
    }
    if (t[dot + 1] < '0' || t[dot + 1] > '9' || t[dot + 2] < '0' || t[dot + 2] > '9') return -1;
    return whole * 100 + (t[dot + 1] - '0') * 10 + (t[dot + 2] - '0');
}

// "1:02.05" for 6205 hundredths, as the timing log writes a run time.
std::string minSecText(int hundredths) {
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d.%02d", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
    return text;
}

// The main window closed as its title bar's close button closes it: the
// window system's close request reaches the window, not a call of close().
bool closeByTitleBar(QWidget* window) {
    QWindow* handle = window->windowHandle();
    if (!handle) return window->close();
    QCloseEvent request;
    QApplication::sendEvent(handle, &request);
    QApplication::processEvents();
    return request.isAccepted();
}

// The racers' file the race secretary sends: the standard heading line and
// one racer a line, a name with a comma in quotes among them.
struct Entrant {
    int bib;
    std::string name;  // as the racer file keeps it
    std::string line;  // as the file has it
};
std::vector<Entrant> entrants() {
    static const char* surnames[] = {"HUBER", "MEIER", "BRUNNER", "GRUBER", "KELLER", "FISCHER", "STEINER", "BAUER"};
    static const char* given[] = {"Anna", "Lea", "Nina", "Sara", "Julia", "Lena", "Mia", "Eva"};
    static const char* teams[] = {"AUT", "SUI", "GER", "ITA"};
    std::vector<Entrant> out;
    for (int bib = 1; bib <= 64; ++bib) {
        std::string name = std::string(surnames[bib % 8]) + " " + given[(bib / 8) % 8];
        std::string field = name;
        if (bib == 17) {
            field = "\"BERGER, Anna\"";
            name = "BERGER  Anna";
        }
        const std::string card = std::to_string(6530000 + bib * 17);
        out.push_back({bib, name,
                       "," + std::to_string(bib) + "," + card + ",U16," + field + "," + std::to_string(2009 + bib % 2) +
                           "," + teams[bib % 4] + ",SC" + std::to_string(bib % 7) + ",,,,,,"});
    }
    return out;
}

// Load Racers: other text files, comma-separated, the field numbers typed;
// category 1 from the secretary's file picked in the file dialog, then 0.
void loadRacers(Walk& w, const std::string& csv, std::string& dialogFolder) {
    w.op.then("", [](QWidget* d) {
        auto* form = qobject_cast<frmRacerLoad*>(d);
        if (!form) return;
        saveShot(form, "20-load-racers-format.png");
        form->OptFileFormat(1)->click();
        form->cmdOkay()->click();
        saveShot(form, "20-load-racers-text-format.png");
        // Comma-separated fields stand chosen.
        if (!form->OptFileFormat(1)->isChecked()) ADD_FAILURE() << "comma-separated is not the choice offered";
        form->cmdOkay()->click();
        // Name in field 5, bib in field 2, club in field 8.
        const char* fields[] = {"", "5", "2", "8"};
        for (int k = 1; k <= 3; ++k) {
            form->txtFLD(k)->setFocus(Qt::TabFocusReason);
            form->txtFLD(k)->selectAll();
            typeKeys(form->txtFLD(k), fields[k]);
        }
        saveShot(form, "20-load-racers-fields.png");
        form->cmdOkay()->click();
    });
    w.op.type("Load Racers for Category", "1");
    w.op.then("", typeIntoFileDialog(dialogFolder, "20-load-racers-file.png", csv));
    w.op.then("Racers Names were Loaded", [](QWidget* d) {
        saveShot(d, "20-load-racers-loaded.png");
        auto* box = qobject_cast<frmQueryBox*>(d);
        for (int k : {1, 2, 3, 4, 0})
            if (box && box->button(k) && !box->button(k)->isHidden()) return box->button(k)->click();
    });
    w.op.type("Load Racers for Category", "0");
    w.clickPanel(1, 4);
    ASSERT_TRUE(waitFor([&] { return w.op.done(); })) << w.report();
    EXPECT_TRUE(w.op.unexpected.empty()) << w.report();
}

// A giant slalom of two runs, as the operator times it: the race from the
// wizard, the racers from the secretary's comma-separated file through Load
// Racers, run 1 from the real timer's recording fed whole, then "Time Race"
// starts run 2 through the run-2 questions, and the timer's lines of run 2
// come in its start order with bib entries among them. On the way the
// window is closed by its title bar with racers on course, the timer loses
// its clock and the link closes loudly, the operator stays (Esc on "Exit
// Run"), synchronises again and goes on, and types a finished racer's bib by
// mistake (Esc on the restart question). Every run-2 time and total is the
// timer's to the hundredth; the program ends with its window.
TEST(OperatorWalk, ATwoRunRaceOfLoadedRacersGoesOnThroughALostTimerLink) {
    if (!VirtualSerialPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
    Walk w;
    const int No = 1;
    const std::vector<Entrant> racers = entrants();
    const std::string documents = (w.dir.path() / "Documents").string();
    const std::string csv = documents + "/entries-gs.csv";
    {
        std::string text = "Pos,Bib,Card,Cat,Name,Birth,Team,Club,Time1,Time2,Total,Points,Class,Factor\r\n";
        for (const auto& r : racers) text += r.line + "\r\n";
        QDir().mkpath(QString::fromStdString(documents));
        TempDir::writeFile(csv, text);
    }
    std::string csvFolder;
    RaceToMake race;
    race.runs = 2;
    race.categories = {{1, 64}};
    race.afterChannels = [&](Walk& walk) { loadRacers(walk, csv, csvFolder); };
    ASSERT_NO_FATAL_FAILURE(walkToTheGate(w, race));
    // The file dialog opens in a folder of the operator's documents.
    EXPECT_EQ(csvFolder.rfind(documents, 0), 0u) << csvFolder;
    for (const auto& r : racers) {
        const RacerRec rec = ReadRacerRec(w.app().race, r.bib).value();
        EXPECT_EQ(TrimStr(rec.Name), r.name) << r.bib;
    }

    // Run 1: the recording, whole.
    std::ifstream in(std::string(VEXAL_SHARED_FIXTURE_DIR) + "/timers/alge-timy-run.txt", std::ios::binary);
    std::stringstream recording;
    recording << in.rdbuf();
    const std::string all = recording.str();
    ASSERT_FALSE(all.empty());
    // The lines this test writes have the recording's layout.
    EXPECT_NE(
        all.find(timyBibEntry(1) + timyBibEntry(0) + timyBibEntry(1) + timyPulse(1, "C0", todUnits(10, 4, 55, 65130))),
        std::string::npos);
    EXPECT_NE(all.find(timyPulse(1, "C1", todUnits(10, 5, 55, 41130)) + timyRunTime(1, 5976)), std::string::npos);
    std::map<int, int> run1;  // hundredths, by racer: the timer's own run times
    for (std::size_t at = all.find(" RT "); at != std::string::npos; at = all.find(" RT ", at + 1)) {
        const std::string rt = all.substr(at + 5, 11);  // "00:00:59.76"
        run1[static_cast<int>(run1.size()) + 1] =
            std::stoi(rt.substr(3, 2)) * 6000 + std::stoi(rt.substr(6, 2)) * 100 + std::stoi(rt.substr(9, 2));
    }
    ASSERT_EQ(run1.size(), 64u);
    w.op.button("Turn OFF These Warnings", 0);
    w.op.button("Print Warnings to Printer Only", No);
    ASSERT_TRUE(w.pair->write(all));
    auto finished = [&](int bib, int run) {
        auto r = ReadRacerRec(w.app().race, bib);
        return r.ok() && (run == 1 ? r->F1Tod : r->F2Tod) > 0;
    };
    ASSERT_TRUE(waitFor([&] { return finished(64, 1); }, 120000)) << w.report() << w.log();
    settledShot(&w.window(), "21-run-1-timed.png");
    for (const auto& [bib, time] : run1)
        EXPECT_EQ(storedHundredths(ReadRacerRec(w.app().race, bib)->E1Sec), time) << bib;
    EXPECT_TRUE(w.op.unexpected.empty()) << w.report();

    // F10: run 1 is over.
    w.op.button("Dump Out results to File", No);
    w.op.button("Exit Run", 0);
    pressKey(w.program->timeMenu()->screen(), Qt::Key_F10);
    ASSERT_TRUE(waitFor([&] { return !w.app().neighbours.TimingActive && w.app().state.MenuActive; })) << w.report();
    saveShot(&w.window(), "22-run-1-over.png");

    // F9 Time Race: not run 1 again, a new run 2 with no copy; the run-2
    // order as a giant slalom has it: all in run-1 finish order, the best
    // 30 reversed, those out of run 1 left out; the plan confirmed twice.
    w.op.button("Continue Run", 1);
    w.op.button("Start 'NEW' Run # 2", 1);
    w.op.button("RUN 1 RESULTS", 2);
    w.op.button("Can not GO BACK", 0);
    w.op.button("Did you use EDIT and DSQ", 0);
    w.op.button("Sort ALL Categories in 'RUN 1' FINISH ORDER", 2);
    w.op.button("REVERSE the SAME number of RACERS", 2);
    w.op.type("REVERSE HOW MANY RACERS FOR ALL CATEGORIES", "30");
    w.op.button("Include ALL Category", 2);
    std::vector<std::string> plan;
    w.op.then("IS 'RUN 2' SETUP CORRECT", [&](QWidget* d) {
        // The plan stands on the main menu while the operator confirms it.
        const QListWidget* list = w.window().mainMenu()->lstArea;
        const bool seen = list->isVisible() && !list->visibleRegion().isEmpty();
        for (int i = 0; seen && i < list->count(); ++i) plan.push_back(list->item(i)->text().toStdString());
        saveShot(&w.window(), "23-run-2-plan-on-the-menu.png");
        saveShot(d, "23-run-2-plan-question.png");
        qobject_cast<frmQueryBox*>(d)->button(0)->click();
    });
    w.op.button("LAST CHANCE", 0);
    w.op.button("Activity to Log File Output", 1);
    w.clickPanel(1, 9);
    ASSERT_TRUE(waitFor([&] { return w.program->timeMenu() != nullptr && w.app().neighbours.TimingActive; }))
        << w.report();
    TimingSession& session = w.program->timing.session();
    ASSERT_TRUE(waitFor([&] { return session.timerLinkOpen(); })) << w.report();
    EXPECT_TRUE(w.op.done()) << w.report();
    EXPECT_TRUE(w.op.unexpected.empty()) << w.report();
    EXPECT_EQ(w.app().race.CurRun, 2);
    EXPECT_EQ(plan, (std::vector<std::string>{"CATEGORY 1 'RUN 2' has 'RUN 1'  FINISH ORDER with 30 RACERS REVERSED"}));
    TimingScreenWidget* screen = w.program->timeMenu()->screen();
    CourseTables& blue = w.program->timing.ranking().tables(Course::Blue);
    saveShot(&w.window(), "24-run-2-screen.png");

    // Run 2's order: run 1's finish order with the best 30 reversed.
    std::vector<int> order;
    for (const auto& [bib, time] : run1) order.push_back(bib);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return run1[a] < run1[b]; });
    std::reverse(order.begin(), order.begin() + 30);

    // F1: category 1; its first racer of run 2 goes into the gate.
    w.op.then("Enter Bib #", typeAnswer("0"));
    w.op.then("Enter Category #", typeAnswer("1"));
    screen->setFocus();
    pressKey(screen, Qt::Key_F1);
    ASSERT_TRUE(waitFor([&] { return TrimStr(blue.InGateText.substr(0, 4)) == std::to_string(order[0]); }))
        << w.report() << blue.InGateText;
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(TrimStr(blue.StartList[i + 1].substr(0, 4)), std::to_string(order[i])) << "start " << i + 1;
    {
        QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QApplication::sendEvent(screen, &alt);
        pressKey(screen, Qt::Key_I, Qt::AltModifier, "i");
        QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QApplication::sendEvent(screen, &altUp);
        ASSERT_TRUE(waitFor([&] { return w.program->timing.core.loop().courses[0].IgnorePulses == 0; }));
        pressKey(screen, Qt::Key_A, Qt::NoModifier, "a");
        ASSERT_TRUE(waitFor([&] { return w.program->timing.core.loop().courses[0].FinishArmed != 0; }));
    }
    saveShot(&w.window(), "25-run-2-first-in-gate.png");

    // The timer's lines of run 2, in its start order: the bib typed on the
    // timer, the start, the finish and the timer's run time. A start every
    // 40 s; after the 20th racer the start is held for five minutes.
    struct Racer2 {
        int bib;
        std::int64_t start, finish;
        int hundredths;
    };
    std::vector<Racer2> run2;
    for (int i = 0; i < 64; ++i) {
        const std::int64_t start =
            todUnits(11, 30, 0) + (i * 40 + (i >= 20 ? 300 : 0)) * 100000LL + (i * 7919 % 10000) * 10;
        const std::int64_t finish = start + 4600000 + (i * 523417LL % 2400000) / 10 * 10;
        run2.push_back({order[static_cast<std::size_t>(i)], start, finish, static_cast<int>((finish - start) / 1000)});
    }
    struct Line {
        std::int64_t at;
        std::string text;
    };
    auto linesOf = [&](int from, int to) {
        std::vector<Line> lines;
        for (int i = from; i < to; ++i) {
            const Racer2& r = run2[static_cast<std::size_t>(i)];
            lines.push_back({r.start - 500000, timyBibEntry(r.bib)});
            lines.push_back({r.start, timyPulse(r.bib, "C0", r.start)});
            lines.push_back({r.finish, timyPulse(r.bib, "C1", r.finish)});
            lines.push_back({r.finish, timyRunTime(r.bib, r.hundredths)});
        }
        std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.at < b.at; });
        return lines;
    };
    auto text = [](const std::vector<Line>& lines, std::int64_t from, std::int64_t to) {
        std::string out;
        for (const auto& l : lines)
            if (l.at >= from && l.at < to) out += l.text;
        return out;
    };
    const std::vector<Line> first20 = linesOf(0, 20);
    auto started = [&](int i) {
        auto r = ReadRacerRec(w.app().race, run2[static_cast<std::size_t>(i)].bib);
        return r.ok() && r->S2Tod > 0;
    };
    // Up to the 11th start.
    ASSERT_TRUE(w.pair->write(text(first20, 0, run2[10].start + 1)));
    ASSERT_TRUE(waitFor([&] { return started(10); })) << w.report() << w.log();
    settledShot(&w.window(), "26-run-2-racers-on-course.png");

    // The window closed by its title bar with racers on course is refused
    // with a message: the run and the window stay.
    w.op.then("Can Not Exit Vexal from Timing Screen", [](QWidget* d) {
        saveShot(d, "27-close-refused.png");
        auto* box = qobject_cast<frmQueryBox*>(d);
        for (int k : {1, 2, 3, 4, 0})
            if (box && box->button(k) && !box->button(k)->isHidden()) return box->button(k)->click();
    });
    EXPECT_FALSE(closeByTitleBar(&w.window()));
    EXPECT_TRUE(w.op.done()) << w.report();
    EXPECT_TRUE(w.op.unexpected.empty()) << w.report();
    EXPECT_TRUE(w.window().isVisible());
    EXPECT_TRUE(w.app().neighbours.TimingActive);
    ASSERT_NE(w.program->timeMenu(), nullptr);
    EXPECT_TRUE(session.timerLinkOpen());
    settledShot(&w.window(), "27-still-timing.png");

    // The rest of the first 20, with twelve bibs typed ahead on the timer
    // after the 13th start: bib entries are the timer's normal traffic.
    std::string typedAhead;
    for (int i = 13; i < 25; ++i) typedAhead += timyBibEntry(run2[static_cast<std::size_t>(i)].bib);
    ASSERT_TRUE(w.pair->write(text(first20, run2[10].start + 1, run2[12].start + 1) + typedAhead +
                              text(first20, run2[12].start + 1, run2[19].finish + 1)));
    auto finished2 = [&](int i) { return finished(run2[static_cast<std::size_t>(i)].bib, 2); };
    ASSERT_TRUE(waitFor([&] { return finished2(19); })) << w.report() << w.log();
    EXPECT_TRUE(session.timerLinkOpen());
    EXPECT_EQ(w.log().find("TIMER LINK CLOSED"), std::string::npos);
    EXPECT_EQ(blue.NumOnCourse(), 0);
    settledShot(&w.window(), "28-twenty-timed.png");
    // What the first 20 hold now.
    std::map<int, RacerRec> before;
    for (int i = 0; i < 20; ++i)
        before[run2[static_cast<std::size_t>(i)].bib] =
            ReadRacerRec(w.app().race, run2[static_cast<std::size_t>(i)].bib).value();

    // The timer's clock is lost (a power cut at the finish): its lines come
    // with no time of day. After ten the link closes, said loudly: the exit
    // questions (Esc on "Exit Run" keeps the operator in the run), then a box
    // that names the cause.
    w.op.button("Dump Out results to File", No);
    w.op.then("Exit Run", [](QWidget* d) {
        saveShot(d, "29-link-closed-exit-run.png");
        pressKey(d, Qt::Key_Escape);
    });
    w.op.then("The timer link is closed", [](QWidget* d) {
        saveShot(d, "29-link-closed-box.png");
        auto* box = qobject_cast<frmQueryBox*>(d);
        // The timer's message, an empty line, then the cause.
        const std::string prompt = box ? box->request().prompt : std::string();
        EXPECT_EQ(prompt,
                  "Must Use BACKUP Program NOT PC TIMER Program in Timy\n\nThe timer link is closed:\n"
                  "more than ten lines in a row came without a time of day.");
        for (int k : {1, 2, 3, 4, 0})
            if (box && box->button(k) && !box->button(k)->isHidden()) return box->button(k)->click();
    });
    std::string noTime;
    for (int i = 0; i < 11; ++i) noTime += timyPulse(run2[20].bib, i % 2 ? "C1" : "C0", 0);
    ASSERT_TRUE(w.pair->write(noTime));
    ASSERT_TRUE(waitFor([&] { return w.op.done(); })) << w.report() << w.log();
    EXPECT_TRUE(w.op.unexpected.empty()) << w.report();
    ASSERT_NE(w.program->timeMenu(), nullptr) << "the operator stayed in the run";
    EXPECT_TRUE(w.app().neighbours.TimingActive);
    EXPECT_FALSE(session.timerLinkOpen());
    EXPECT_TRUE(waitFor([&] { return session.grid.RunningTime.text == TimingSession::LinkClosedText; }));
    EXPECT_NE(w.log().find("TIMER LINK CLOSED"), std::string::npos) << w.log();
    QApplication::processEvents();
    saveShot(&w.window(), "30-link-down-on-screen.png");

    // The start gate touched while the link is down reaches nobody.
    ASSERT_TRUE(w.pair->write(timyBibEntry(run2[20].bib) + timyPulse(run2[20].bib, "C0", run2[20].start - 6000000)));
    waitFor([] { return false; }, 600);
    EXPECT_EQ(blue.NumOnCourse(), 0);
    EXPECT_FALSE(started(20));

    // F10 leaves the run; "Time Race" continues run 2 with the link open.
    w.op.button("Dump Out results to File", No);
    w.op.button("Exit Run", 0);
    pressKey(screen, Qt::Key_F10);
    ASSERT_TRUE(waitFor([&] { return !w.app().neighbours.TimingActive && w.app().state.MenuActive; })) << w.report();
    // The timer's clock is set again; the clocks must be synchronised anew
    // before timing goes on.
    EXPECT_EQ(menuStepsText(w.app().state.Steps), "1111110001");
    saveShot(&w.window(), "31-menu-after-link-loss.png");
    const double oldOffset = w.app().race.SyncOffset;
    w.op.button("", 1);
    w.op.button("", 1);
    w.op.then("", [&](QWidget* d) {
        auto* sync = qobject_cast<frmSyncTimer*>(d);
        if (!sync) return;
        w.pair->write(timyPulse(0, "C0", todUnits(11, 45, 0, 0)));
        waitFor([&] { return w.app().race.SyncOffset != oldOffset; });
        saveShot(sync, "31-sync-again.png");
        sync->Command1()->click();
    });
    w.op.button("Place this Synchronization into another file", 0);
    w.clickPanel(1, 5);
    ASSERT_TRUE(waitFor([&] { return w.op.done(); })) << w.report();
    EXPECT_NE(w.app().race.SyncOffset, oldOffset);
    EXPECT_EQ(menuStepsText(w.app().state.Steps), "1111111111");
    w.op.button("Continue Run", 2);
    w.op.button("Activity to Log File Output", 1);
    w.clickPanel(1, 9);
    ASSERT_TRUE(waitFor([&] { return w.program->timeMenu() != nullptr && session.timerLinkOpen(); })) << w.report();
    ASSERT_TRUE(waitFor([&] { return w.op.done(); })) << w.report();
    EXPECT_TRUE(w.op.unexpected.empty()) << w.report();
    screen = w.program->timeMenu()->screen();
    EXPECT_TRUE(waitFor([&] { return session.grid.RunningTime.text != TimingSession::LinkClosedText; }));
    saveShot(&w.window(), "32-run-2-continued.png");
    // The gate holds the racer whose start was held, not one who finished.
    EXPECT_EQ(TrimStr(blue.InGateText.substr(0, 4)), std::to_string(run2[20].bib));
    // F1 with the bib of the last racer who finished typed by mistake: the
    // program asks whether he is to start again, and Esc answers No. He
    // stays finished and the gate keeps the racer who is to start.
    const std::string slipBib = std::to_string(run2[19].bib);
    w.op.then("Enter Bib #", typeAnswer(slipBib.c_str()));
    w.op.then("RACER   " + slipBib + " IS FINISHED - RESTART?", [](QWidget* d) {
        saveShot(d, "33-finished-racer-restart-question.png");
        pressKey(d, Qt::Key_Escape);
    });
    screen->setFocus();
    pressKey(screen, Qt::Key_F1);
    ASSERT_TRUE(waitFor([&] { return w.op.done(); })) << w.report();
    waitFor([&] { return w.app().neighbours.TimingCommand.empty(); });
    EXPECT_TRUE(w.op.unexpected.empty()) << w.report();
    EXPECT_EQ(TrimStr(blue.InGateText.substr(0, 4)), std::to_string(run2[20].bib));
    EXPECT_TRUE(finished2(19));
    {
        QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QApplication::sendEvent(screen, &alt);
        pressKey(screen, Qt::Key_I, Qt::AltModifier, "i");
        QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QApplication::sendEvent(screen, &altUp);
        ASSERT_TRUE(waitFor([&] { return w.program->timing.core.loop().courses[0].IgnorePulses == 0; }));
        pressKey(screen, Qt::Key_A, Qt::NoModifier, "a");
        ASSERT_TRUE(waitFor([&] { return w.program->timing.core.loop().courses[0].FinishArmed != 0; }));
    }
    const std::vector<Line> rest = linesOf(20, 64);
    ASSERT_TRUE(w.pair->write(text(rest, 0, run2[63].finish + 1)));
    ASSERT_TRUE(waitFor([&] { return finished2(63); }, 120000)) << w.report() << w.log();
    settledShot(&w.window(), "34-run-2-timed.png");
    EXPECT_TRUE(w.op.unexpected.empty()) << w.report();

    // Every racer's run-2 time is the timer's (finish minus start, cut to
    // the hundredth) and his total run 1 plus run 2, to the hundredth; run 1
    // and the name loaded stand as they were; the 20 timed before the link
    // was lost kept their records.
    const std::vector<std::string> log = [&] {
        std::vector<std::string> lines;
        std::istringstream in(w.log());
        for (std::string l; std::getline(in, l);) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            lines.push_back(TrimStr(l));
        }
        return lines;
    }();
    for (std::size_t i = 0; i < run2.size(); ++i) {
        const Racer2& r = run2[i];
        SCOPED_TRACE("run-2 start " + std::to_string(i + 1) + ", bib " + std::to_string(r.bib));
        const RacerRec rec = ReadRacerRec(w.app().race, r.bib).value();
        EXPECT_EQ(storedHundredths(rec.E2Sec), r.hundredths) << rec.E2Sec;
        EXPECT_EQ(storedHundredths(rec.Total), run1[r.bib] + r.hundredths) << rec.Total;
        EXPECT_EQ(storedHundredths(rec.E1Sec), run1[r.bib]) << rec.E1Sec;
        EXPECT_EQ(TrimStr(rec.Start2), std::to_string(i + 1));
        EXPECT_EQ(rec.FinFlg, 2);
        EXPECT_EQ(TrimStr(rec.Name), racers[static_cast<std::size_t>(r.bib - 1)].name);
        if (i < 20) {
            const RacerRec& then = before[r.bib];
            EXPECT_EQ(rec.S2Tod, then.S2Tod);
            EXPECT_EQ(rec.F2Tod, then.F2Tod);
            EXPECT_EQ(rec.E2Sec, then.E2Sec);
            EXPECT_EQ(rec.Total, then.Total);
        }
        // The timing log: his run-1, run-2 and total lines (run 1 wrote the
        // first of them too: run 2's are the last).
        const std::string run1Line = std::to_string(r.bib) + " -- Run 1 Time: " + minSecText(run1[r.bib]);
        const auto last = std::find(log.rbegin(), log.rend(), run1Line);
        ASSERT_NE(last, log.rend()) << run1Line;
        const auto at = std::prev(last.base());
        ASSERT_LT(at + 2, log.end());
        EXPECT_EQ(*(at + 1), "Run 2 Time: " + minSecText(r.hundredths));
        EXPECT_EQ(*(at + 2), "Total Time: " + minSecText(run1[r.bib] + r.hundredths));
    }
    // Nothing was refused to a racer: no line met a finished racer.
    EXPECT_EQ(w.log().find("START NOT GIVEN"), std::string::npos);

    // F10 leaves the run (no results out), then the window closed by its
    // title bar asks the program's own exit questions; the program ends
    // with its window and lets go of the timer's port.
    int ended = -1;
    QObject::connect(&w.window(), &frmMain::programEnding, [&](int code) { ended = code; });
    w.op.button("Dump Out results to File", No);
    w.op.button("Exit Run", 0);
    pressKey(w.program->timeMenu()->screen(), Qt::Key_F10);
    ASSERT_TRUE(waitFor([&] { return !w.app().neighbours.TimingActive && w.app().state.MenuActive; })) << w.report();
    w.op.then("Are You Sure You Wish to Exit Vexal", [](QWidget* d) {
        saveShot(d, "35-exit-vexal.png");
        qobject_cast<frmQueryBox*>(d)->button(1)->click();
    });
    w.op.button("Are You Sure You Wish to Exit Vexal", 1);
    w.op.button("Log File", No);
    EXPECT_TRUE(closeByTitleBar(&w.window()));
    EXPECT_TRUE(w.op.done()) << w.report();
    EXPECT_TRUE(w.op.unexpected.empty()) << w.report();
    EXPECT_EQ(ended, 0) << "the program ends with its window";
    EXPECT_FALSE(w.app().neighbours.TimingActive);
    EXPECT_FALSE(session.timerLinkOpen());
}

}  // namespace
}  // namespace vexal::test
