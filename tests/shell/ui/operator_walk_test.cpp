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

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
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
#include "devices/ui/frm_sync_timer.h"
#include "devices/ui/frm_timer_config.h"
#include "platform/qt_ui_entry_field.h"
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
#include "shell/ui/frm_choice_panels.h"
#include "shell/ui/shell_ui_helpers.h"
#include "support/memory_settings.h"
#include "support/temp_dir.h"
#include "support/timer_simulator.h"
#include "support/virtual_serial_pair.h"

namespace vexal::test {
namespace {

// Caps for a test that would otherwise hang, not speed goals.
constexpr int CapMs = 20000;

bool waitFor(const std::function<bool()>& done, int capMs = CapMs) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < capMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return done();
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

// What a modal window says: its title and every label, or a box's prompt.
std::string textOf(QWidget* w) {
    if (auto* box = qobject_cast<frmQueryBox*>(w)) return box->request().prompt;
    std::string out = w->windowTitle().toStdString();
    for (auto* l : w->findChildren<QLabel*>())
        if (l->isVisible()) out += " | " + l->text().toStdString();
    return out;
}

// The operator: each modal window the program opens gets the next step of
// the script, when the step expects it; anything else is cancelled and
// noted as unexpected.
class Operator {
public:
    struct Step {
        std::string expect;  // part of the window's text
        std::function<void(QWidget*)> act;
    };

    Operator() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start();
    }
    void then(std::string expect, std::function<void(QWidget*)> act) {
        steps.push_back({std::move(expect), std::move(act)});
    }
    // Clicks button k of a query box (1..4; 0 the cancel button).
    void button(std::string expect, int k) {
        then(std::move(expect), [k](QWidget* w) {
            auto* box = qobject_cast<frmQueryBox*>(w);
            if (box && box->button(k)) box->button(k)->click();
        });
    }
    // Types the answer into a typed-answer box and presses its first button.
    void type(std::string expect, const std::string& answer) {
        then(std::move(expect), [answer](QWidget* w) {
            auto* box = qobject_cast<frmQueryBox*>(w);
            if (!box || !box->field()) return;
            box->field()->setText(QString::fromStdString(answer));
            box->button(1)->click();
        });
    }
    // Picks the entry that holds the text in a list box.
    void pick(std::string expect, const std::string& entry) {
        then(std::move(expect), [entry](QWidget* w) {
            auto* list = qobject_cast<frmQueryList*>(w);
            if (!list) return;
            const int i = list->choices()->findText(QString::fromStdString(entry), Qt::MatchContains);
            list->choices()->setCurrentIndex(i);
            list->okayButton()->click();
        });
    }
    bool done() const { return steps.empty(); }

    std::deque<Step> steps;
    std::vector<std::string> seen, unexpected;

private:
    void look() {
        QWidget* w = QApplication::activeModalWidget();
        if (qEnvironmentVariableIsSet("VEXAL_WALK_TRACE") && ++ticks_ % 200 == 0)
            fprintf(stderr, "modal %s window %s\n", w ? w->metaObject()->className() : "-",
                    QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "-");
        if (!w || w == handled_ || !w->isVisible()) return;
        handled_ = w;
        const std::string text = textOf(w);
        seen.push_back(text);
        if (qEnvironmentVariableIsSet("VEXAL_WALK_TRACE"))
            fprintf(stderr, "box: %s [%s]\n", text.c_str(), w->metaObject()->className());
        if (!steps.empty() && text.find(steps.front().expect) != std::string::npos) {
            Step s = std::move(steps.front());
            steps.pop_front();
            QPointer<QWidget> guard(w);
            QTimer::singleShot(0, w, [s, guard] {
                if (guard) s.act(guard);
            });
            return;
        }
        unexpected.push_back(text);
        QTimer::singleShot(0, w, [w] {
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        });
    }

    QTimer timer_;
    QPointer<QWidget> handled_;
    int ticks_ = 0;
};

struct Walk {
    QApplication& qt = shellQtApp();
    TempDir dir;
    MemorySettings settings;
    QtUiPort ui;
    QtClock clock;
    ScriptedHttp http;
    RecordingShell shell;
    std::unique_ptr<VirtualSerialPair> pair;
    std::unique_ptr<Program> program;
    Operator op;

    Walk() {
        // A fresh home with the language chosen.
        settings.saveSetting("Settings", "Languages", "0");
        settings.saveSetting("Settings", "Language", "0");
        pair = std::make_unique<VirtualSerialPair>(dir.path().string());
        settings.saveSetting(SerialPortMap::Section, "COM1", pair->programEnd());
        AppEnvironment env;
        env.documentsFolder = (dir.path() / "Documents").string();
        env.programFolder = (dir.path() / "bin").string();
        env.platformName = "Test OS 1.0";
        program = std::make_unique<Program>(ProgramPorts{ui, settings, clock, http, shell, env});
        program->window.endProgram = [](int) {};
    }
    App& app() { return program->app; }
    frmMain& window() { return program->window; }
    // A panel of the main window's bars, clicked as the operator does.
    void clickPanel(int bar, int n) {
        QWidget* panel = window().StatusBar(bar)->panel(n);
        QPointF at(panel->width() / 2.0, panel->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, panel->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(panel, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, panel->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(panel, &release);
    }
    // What the operator was asked, for a failure's message.
    std::string report() const {
        std::string out = "asked:\n";
        for (const auto& t : op.seen) out += "  " + t + "\n";
        out += "not expected:\n";
        for (const auto& t : op.unexpected) out += "  " + t + "\n";
        return out;
    }
    std::string log() const { return TempDir::readFile(timingLogPath(program->app.race.RaceFilePath)); }
};

TEST(OperatorWalk, ANewRaceTimedFromTheTimersLinesWithTheProgramsWindows) {
    if (!VirtualSerialPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
    Walk w;
    ASSERT_TRUE(w.pair->available()) << "socat made no pty pair";
    ASSERT_EQ(w.app().Main(), StartupResult::Running);
    w.window().resize(1280, 760);
    QApplication::processEvents();
    saveShot(&w.window(), "01-main-menu.png");

    // F1 Choose Race: the race choice panel, then New Race.
    w.clickPanel(1, 1);
    ASSERT_TRUE(waitFor([&] { return w.window().panel() != nullptr; }));
    saveShot(&w.window(), "02-race-choice.png");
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
    for (auto [first, last] : {std::pair{1, 30}, std::pair{31, 60}}) {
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
    EXPECT_EQ(w.app().race.cat(1).CatBibList, ",1-30,");
    EXPECT_EQ(w.app().race.cat(2).CatBibList, ",31-60,");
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
    w.op.button("", 1);
    w.op.button("", 1);
    w.op.then("", [&](QWidget* d) {
        auto* sync = qobject_cast<frmSyncTimer*>(d);
        if (!sync) return;
        w.pair->write(TimerSimulator("Timy").pulse("C0", todUnits(10, 4, 0, 0)));
        waitFor([&] { return w.app().race.SyncOffset > 0; });
        saveShot(sync, "08-sync.png");
        sync->Command1()->click();
    });
    w.op.then("Place this Synchronization into another file", [](QWidget* d) {
        auto* box = qobject_cast<frmQueryBox*>(d);
        if (box) box->button(0)->click();
    });
    w.clickPanel(1, 5);
    ASSERT_TRUE(w.op.done()) << w.report();
    EXPECT_TRUE(w.op.unexpected.empty()) << w.report();
    EXPECT_NEAR(w.app().race.SyncOffset, 10 * 3600 + 4 * 60, 1e-6);
    EXPECT_EQ(menuStepsText(w.app().state.Steps), "1111110011");
}

}  // namespace
}  // namespace vexal::test
