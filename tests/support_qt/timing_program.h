#pragma once
// The program built as main() builds it, timing a race that a test wrote:
// the race opened from the race choice panel, its Timy on COM1 fed through a
// virtual serial pair (socat), "Time Race" from the step bar. Every modal
// window the program opens goes to a scripted operator that answers the
// windows it expects, in order, and cancels (and notes) any other. The
// operator's walk from a new race builds on the same pieces.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boards/board_models.h"
#include "common/time_routines.h"
#include "devices/ui/frm_sync_timer.h"
#include "platform/qt_ui_boxes.h"
#include "platform/qt_ui_entry_field.h"
#include "platform/serial_port_map.h"
#include "reports/timing_log.h"
#include "shell/ui/frm_choice_panels.h"
#include "shell/ui/shell_ui_helpers.h"
#include "support/timer_simulator.h"
#include "support/virtual_serial_pair.h"
#include "support_qt/program_rig.h"
#include "support_qt/wait_until.h"
#include "timing/timing_race.h"
#include "timing/ui/timing_screen_widget.h"

namespace vexal::test {

// The operator at the modal windows: each one gets the next step of the
// script when its text holds the step's words; any other is cancelled and
// noted.
class ScriptedOperator {
public:
    struct Step {
        std::string expect;  // part of the window's text
        std::function<void(QWidget*)> act;
    };

    ScriptedOperator() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start();
    }
    void then(std::string expect, std::function<void(QWidget*)> act) {
        steps.push_back({std::move(expect), std::move(act)});
    }
    // Clicks button k of a query box (1..4; 0 the cancel button).
    void button(std::string expect, int k) { then(std::move(expect), pressing(k)); }
    // Types the answer into a typed-answer box and presses its first button.
    void type(std::string expect, const std::string& answer) { then(std::move(expect), typing(answer)); }
    // Picks the entry that holds the text in a list box.
    void pick(std::string expect, const std::string& entry) { then(std::move(expect), picking(entry)); }

    // The answers themselves, for a script that puts them together.
    std::function<void(QWidget*)> pressing(int k) {
        return [this, k](QWidget* w) {
            auto* box = qobject_cast<frmQueryBox*>(w);
            if (box && box->button(k) && !box->button(k)->isHidden()) {
                box->button(k)->click();
                return;
            }
            unexpected.push_back("no button " + std::to_string(k) + " on: " + textOf(w));
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        };
    }
    static std::function<void(QWidget*)> typing(const std::string& answer) {
        return [answer](QWidget* w) {
            auto* box = qobject_cast<frmQueryBox*>(w);
            if (!box || !box->field()) return;
            box->field()->setText(QString::fromStdString(answer));
            box->button(1)->click();
        };
    }
    static std::function<void(QWidget*)> picking(const std::string& entry) {
        return [entry](QWidget* w) {
            auto* list = qobject_cast<frmQueryList*>(w);
            if (!list) return;
            const int i = list->choices()->findText(QString::fromStdString(entry), Qt::MatchContains);
            list->choices()->setCurrentIndex(i);
            list->okayButton()->click();
        };
    }
    // A message box: its one button, whichever it is.
    void okay(std::string expect) { then(std::move(expect), acknowledging()); }
    static std::function<void(QWidget*)> acknowledging() {
        return [](QWidget* w) {
            auto* box = qobject_cast<frmQueryBox*>(w);
            for (int k : {1, 2, 3, 4, 0}) {
                if (box && box->button(k) && !box->button(k)->isHidden()) {
                    box->button(k)->click();
                    return;
                }
            }
        };
    }
    // A file dialog: the path typed into its name field, then Enter.
    void file(const std::string& path) { then("", naming(path)); }
    static std::function<void(QWidget*)> naming(const std::string& path) {
        return [path](QWidget* d) {
            auto* files = qobject_cast<QFileDialog*>(d);
            auto* name = files ? files->findChild<QLineEdit*>("fileNameEdit") : nullptr;
            if (!name) return;
            name->setText(QString::fromStdString(path));
            pressKey(name, Qt::Key_Return);
        };
    }
    bool done() const { return steps.empty(); }
    // Stops and starts looking at the windows (a measurement of the
    // program's own load leaves the operator's look out).
    void look(bool on) {
        if (on)
            timer_.start();
        else
            timer_.stop();
    }
    // What a modal window says: a box's prompt, or a window's title and labels.
    static std::string textOf(QWidget* w) {
        if (auto* box = qobject_cast<frmQueryBox*>(w)) return box->request().prompt;
        std::string out = w->windowTitle().toStdString();
        for (auto* l : w->findChildren<QLabel*>())
            if (l->isVisible()) out += " | " + l->text().toStdString();
        return out;
    }
    std::string report() const {
        std::string out = "asked:\n";
        for (const auto& t : seen) out += "  " + t + "\n";
        out += "not expected:\n";
        for (const auto& t : unexpected) out += "  " + t + "\n";
        out += "not asked:\n";
        for (const auto& s : steps) out += "  " + s.expect + "\n";
        return out;
    }

    std::deque<Step> steps;
    std::vector<std::string> seen, unexpected;

private:
    void look() {
        QWidget* w = QApplication::activeModalWidget();
        const bool trace = qEnvironmentVariableIsSet("VEXAL_WALK_TRACE");
        if (trace && ++ticks_ % 200 == 0)
            fprintf(stderr, "modal %s window %s\n", w ? w->metaObject()->className() : "-",
                    QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "-");
        if (!w || !w->isVisible()) return;
        for (const auto& h : handled_)
            if (h == w) return;
        handled_.emplace_back(w);
        const std::string text = textOf(w);
        seen.push_back(text);
        if (trace) fprintf(stderr, "box: %s [%s]\n", text.c_str(), w->metaObject()->className());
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
    std::vector<QPointer<QWidget>> handled_;
    int ticks_ = 0;
};

// A yes/no query box shows No first; its cancel button reads Yes.
inline constexpr int NoButton = 1;
inline constexpr int YesButton = 0;

struct TimingProgram : ProgramRig {
    std::unique_ptr<VirtualSerialPair> pair;
    std::unique_ptr<VirtualSerialPair> board;  // the first display board's cable, when one is set up
    ScriptedOperator op;
    std::string racePath;

    explicit TimingProgram(const char* testProgram) : ProgramRig(testProgram) {
        chooseLanguage();
        pair = std::make_unique<VirtualSerialPair>(dir.path().string());
        settings.saveSetting(SerialPortMap::Section, "COM1", pair->programEnd());
        build();
    }
    // The program lets go of the timer's port before the serial pair ends.
    ~TimingProgram() { program.reset(); }

    App& app() { return program->app; }
    frmMain& window() { return program->window; }
    TimingSession& session() { return program->timing.session(); }
    TimingScreenWidget* screen() { return program->timeMenu() ? program->timeMenu()->screen() : nullptr; }
    std::string log() const { return TempDir::readFile(timingLogPath(program->app.race.RaceFilePath)); }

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

    // The race opened with a first display board of the model (ALGE unless
    // named) on COM3, whose other end is `board`.
    void openRaceWithDisplayBoard(const RaceSpec& spec, const std::string& model = "ALGE ") {
        std::filesystem::create_directories(dir.path() / "board");
        board = std::make_unique<VirtualSerialPair>((dir.path() / "board").string());
        ASSERT_TRUE(board->available());
        settings.saveSetting(SerialPortMap::Section, "COM3", board->programEnd());
        openRace(spec, [&model](RaceSettings& s) {
            s.DspBoard = listedBoard(model);
            s.DspBoard.Parity = "N";
            s.DspBoard.DataBits = "8";
            s.DspBoard.StopBits = "1";
        });
    }

    // The program started, the race written as spec says (changed first by
    // edit) and opened from the race choice panel.
    void openRace(const RaceSpec& spec, const std::function<void(RaceSettings&)>& edit = {}) {
        ASSERT_TRUE(pair->available()) << "socat made no pty pair";
        ASSERT_EQ(app().Main(), StartupResult::Running);
        window().resize(1280, 760);
        racePath = writeRace(dir, spec);
        if (edit) {
            RaceSettings s;
            s.RaceFilePath = racePath;
            ASSERT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
            edit(s);
            ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
        }
        ASSERT_NO_FATAL_FAILURE(openRaceFile(racePath));
    }

    // F1's panel of the main window: the race choice panel, once it shows
    // (null if another panel comes up).
    ChoicePanelForm* raceChoicePanel() {
        clickPanel(1, 1);
        if (!waitUntil([&] { return window().panel() != nullptr; })) return nullptr;
        return qobject_cast<ChoicePanelForm*>(window().panel());
    }

    // A race file already written opened from the race choice panel of the
    // started program.
    void openRaceFile(const std::string& path) {
        racePath = path;
        ChoicePanelForm* races = raceChoicePanel();
        ASSERT_NE(races, nullptr);
        op.file(racePath);
        races->press(2);
        ASSERT_TRUE(waitUntil([&] { return op.done() && app().race.RaceFilePath == racePath; })) << op.report();
        QApplication::processEvents();
    }

    // ALT I on the timing screen: the course takes pulses.
    void takePulses() {
        TimingScreenWidget* s = screen();
        ASSERT_NE(s, nullptr);
        QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QApplication::sendEvent(s, &alt);
        pressKey(s, Qt::Key_I, Qt::AltModifier, "i");
        QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QApplication::sendEvent(s, &altUp);
        ASSERT_TRUE(waitUntil([&] { return program->timing.core.loop().courses[0].IgnorePulses == 0; }));
    }

    // A: the finish is armed.
    void armFinish() {
        pressKey(screen(), Qt::Key_A, Qt::NoModifier, "a");
        ASSERT_TRUE(waitUntil([&] { return program->timing.core.loop().courses[0].FinishArmed != 0; }));
    }

    // F5 Sync Time, as an opened race needs: no printing; the timer sends
    // one start pulse at 10:04:00.
    void synchronise() {
        op.button("", 1);
        op.button("", 1);
        op.then("", [this](QWidget* d) {
            auto* sync = qobject_cast<frmSyncTimer*>(d);
            if (!sync) return;
            pair->write(TimerSimulator("Timy").pulse("C0", todUnits(10, 4, 0, 0)));
            waitUntil([&] { return app().race.SyncOffset > 0; });
            sync->Command1()->click();
        });
        op.button("Place this Synchronization into another file", 0);
        clickPanel(1, 5);
        ASSERT_TRUE(waitUntil([&] { return op.done(); })) << op.report();
        ASSERT_GT(app().race.SyncOffset, 0) << op.report();
    }

    // The timer's cable dies with racers on course: the link closes, the exit
    // questions follow, and the operator leaves the run for the main menu.
    void cableDiesAndTheOperatorLeaves() {
        op.okay("");
        op.button("Dump Out results to File", NoButton);
        op.okay("Racers still ON COURSE");
        pair.reset();
        ASSERT_TRUE(waitUntil([&] { return !app().neighbours.TimingActive && app().state.MenuActive; }))
            << op.report() << log();
        EXPECT_TRUE(op.done()) << op.report();
    }

    // The timer plugged in again on a new port that COM1 now names, and the
    // clocks synchronised.
    void plugTheTimerInAgain() {
        std::filesystem::create_directories(dir.path() / "again");
        pair = std::make_unique<VirtualSerialPair>((dir.path() / "again").string());
        ASSERT_TRUE(pair->available());
        settings.saveSetting(SerialPortMap::Section, "COM1", pair->programEnd());
        ASSERT_NO_FATAL_FAILURE(synchronise());
    }

    // "Time Race" after the clocks are synchronised: run 1 is continued, the
    // activity to the log only; true once the timing screen runs with the
    // timer's link open.
    void startTiming() {
        ASSERT_NO_FATAL_FAILURE(synchronise());
        ASSERT_NO_FATAL_FAILURE(timeRace());
    }
    void timeRace() {
        op.button("Continue Run", 2);  // Yes
        op.button("Activity to Log File Output", 1);
        clickPanel(1, 9);
        ASSERT_TRUE(waitUntil([&] { return program->timeMenu() != nullptr && app().neighbours.TimingActive; }))
            << op.report();
        ASSERT_TRUE(waitUntil([&] { return session().timerLinkOpen(); })) << op.report();
        ASSERT_TRUE(op.done()) << op.report();
    }
};

}  // namespace vexal::test
