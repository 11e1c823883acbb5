// An operator times a race with the program's own windows, keys and mouse,
// from a new race to its finishers: the whole program wired as main() wires
// it, a fresh home, the new-race wizard, a Timy chosen on a serial port
// that a virtual serial pair (socat) feeds with a recording from a real
// timer, the channels typed, the clocks synchronised, "Time Race", the
// timing screen's keys and panels, and back. Every box the program asks is
// answered by a script, in order; a box the script does not expect fails
// the test with what it asked.
//
// With VEXAL_SHOTS_DIR set, each step's window is saved there:
//   VEXAL_SHOTS_DIR=/tmp/walk QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24"
//       build/tests/test_shell_ui --gtest_filter=OperatorWalk.*

#include <gtest/gtest.h>
#include "fixture_paths.h"

#include <QApplication>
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
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <deque>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/program.h"
#include "common/text_routines.h"
#include "common/time_routines.h"
#include "devices/ui/frm_sync_timer.h"
#include "devices/ui/frm_timer_config.h"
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
#include "shell/ui/shell_ui_helpers.h"
#include "support/memory_settings.h"
#include "support/temp_dir.h"
#include "support/timer_simulator.h"
#include "support/virtual_serial_pair.h"
#include "support_qt/timing_program.h"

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

// The operator's way to the first racer in the gate: the new race from the
// wizard, the Timy on COM1, its channels, the clocks synchronised, "Time
// Race", F1 for category 1, ALT I and A.
void walkToTheGate(Walk& w) {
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
    w.op.then("", [&](QWidget* d) {
        auto* files = qobject_cast<QFileDialog*>(d);
        if (!files) return;
        dialogFolder = files->directory().absolutePath().toStdString();
        saveShot(files, "02-new-race-file.png");
        // The name typed into the dialog's own field, then Enter.
        auto* name = files->findChild<QLineEdit*>("fileNameEdit");
        if (!name) return;
        name->setText(QString::fromStdString(raceFile));
        pressKey(name, Qt::Key_Return);
    });
    // The wizard: a one-run GS, individual start, no intermediates, not a
    // para event, the limits typed, no live results, two categories.
    w.op.pick("Set Race Discipline as", "GS");
    w.op.button("How Many Runs", 1);
    w.op.pick("Start Method", "Individual");
    const int No = 1;  // a yes/no question shows No; its cancel button reads Yes
    w.op.button("Intermediate", No);
    w.op.button("Para Event", No);
    w.op.type("Start Interval", "30.00");
    w.op.type("Maximum Time", "2:00.00");
    w.op.type("Minimum Time", "0:45.00");
    w.op.type("Start Pulse Acceptance", "5.00");
    w.op.type("Finish Pulse Acceptance", ".3");
    w.op.button("", No);  // live results
    w.op.type("Number of Categories", "2");
    // The recording holds 64 racers who start and finish in start order.
    for (auto [first, last] : {std::pair{1, 64}, std::pair{65, 80}}) {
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
    EXPECT_EQ(w.app().race.cat(1).CatBibList, ",1-64,");
    EXPECT_EQ(w.app().race.cat(2).CatBibList, ",65-80,");
    EXPECT_EQ(w.app().race.cat(1).CatForerunner, "N");
    EXPECT_EQ(w.app().race.cat(1).CatBibPad, 0);
    EXPECT_EQ(w.app().race.RunsInRace, "1");
    QApplication::processEvents();
    saveShot(&w.window(), "04-race-made.png");

    // The race's parameters stay on show until the operator takes them.
    frmRaceParms* parms = w.program->setupWindows.raceParms();
    ASSERT_NE(parms, nullptr);
    saveShot(parms, "04-race-parameters.png");
    parms->cmdOkay()->click();
    QApplication::processEvents();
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
    config->Channel(1)->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    saveShot(config, "07-channels.png");
    config->cmdOkay()->click();
    QApplication::processEvents();
    EXPECT_EQ(w.app().race.ChannelCodes[kChanStart], "C0 ");
    EXPECT_EQ(w.app().race.ChannelCodes[kChanFinish], "C1 ");
    EXPECT_EQ(menuStepsText(w.app().state.Steps), "1111110001");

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
    TimingSession& session = w.program->timing.session;
    TimingScreenWidget* screen = w.program->timeMenu()->screen();
    ASSERT_TRUE(waitFor([&] { return session.timerLinkOpen(); })) << w.report();
    saveShot(&w.window(), "10-timing-screen.png");
    CourseTables& blue = w.program->timing.ranking.tables(Course::Blue);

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
    TimingSession& session = w.program->timing.session;
    TimingScreenWidget* screen = w.program->timeMenu()->screen();
    CourseTables& blue = w.program->timing.ranking.tables(Course::Blue);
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
    // loop held, a click stores the panel's code.
    w.program->timeMenu()->stop();
    const std::vector<std::pair<int, std::string>> panels = {{1, "I"},   {2, "FS"},  {3, "F1"},  {4, "F2"},  {5, "F3"},
                                                             {6, "F4"},  {7, "SS"},  {8, "F5"},  {9, "F6"},  {10, "F7"},
                                                             {11, "F9"}, {12, "SF"}, {13, "WF"}, {14, "FF"}, {16, "A"}};
    for (const auto& [panel, code] : panels) {
        w.app().neighbours.TimingCommand.clear();
        w.clickPanel(2, panel);
        EXPECT_EQ(w.app().neighbours.TimingCommand, code) << "panel " << panel;
    }
    w.app().neighbours.TimingCommand.clear();
    w.program->timeMenu()->start();

    // The window closed by its title bar while timing asks what F10 asks.
    // Esc on each Yes/No box answers its safe choice: no results out, and
    // "Exit Run" answered No keeps timing and the window.
    auto esc = [](const char* shot) {
        return [shot](QWidget* d) {
            saveShot(d, shot);
            pressKey(d, Qt::Key_Escape);
        };
    };
    w.op.then("Dump Out results to File", esc("13-close-dump-question.png"));
    w.op.then("Exit Run", esc("13-close-exit-run-question.png"));
    EXPECT_FALSE(w.window().close()) << "the operator stays in the run";
    EXPECT_TRUE(w.op.done()) << w.report();
    EXPECT_TRUE(w.op.unexpected.empty()) << w.report();
    EXPECT_TRUE(w.window().isVisible());
    EXPECT_TRUE(w.app().neighbours.TimingActive);
    EXPECT_NE(w.program->timeMenu(), nullptr);
    saveShot(&w.window(), "13-still-timing.png");

    // F10: no results out, leave the run; the main menu is back.
    w.op.button("Dump Out results to File", No);
    w.op.button("Exit Run", 0);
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

    // The window closed by its title bar: leave the run (No results out,
    // Yes to "Exit Run": its cancel button), then the program's own exit
    // questions; the program ends, the timer's port let go.
    int ended = -1;
    w.window().endProgram = [&](int code) { ended = code; };
    w.op.button("Dump Out results to File", No);
    w.op.button("Exit Run", 0);
    w.op.button("Are You Sure You Wish to Exit Vexal", 1);
    w.op.button("Are You Sure You Wish to Exit Vexal", 1);
    w.op.button("Log File", No);
    EXPECT_TRUE(w.window().close());
    EXPECT_TRUE(w.op.done()) << w.report();
    EXPECT_TRUE(w.op.unexpected.empty()) << w.report();
    EXPECT_EQ(ended, 0) << "the program ends with its window";
    EXPECT_FALSE(w.app().neighbours.TimingActive);
    EXPECT_FALSE(w.program->timing.session.timerLinkOpen());
}

}  // namespace
}  // namespace vexal::test
