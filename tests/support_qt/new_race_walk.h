#pragma once
// The operator's new race with the program's own windows, the whole program
// wired as main() wires it: the race choice, the step bar, the menus and a
// scripted operator at every modal window, over a race folder in a temporary
// home. What the walks through a new race share.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "setup/ui/frm_category.h"
#include "setup/ui/frm_race_parms.h"
#include "shell/ui/frm_choice_panels.h"
#include "skicross/ui/frm_ldr_menu.h"
#include "support_qt/timing_program.h"

namespace vexal::test {

inline constexpr int No = 1;  // a yes/no question shows No first; its cancel button reads Yes

// Every file of a folder with its bytes.
inline std::map<std::string, std::string> folderContents(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        files[e.path().filename().string()] = TempDir::readFile(e.path().string());
    return files;
}

// A modal window closed as its Cancel (or the window's close box) closes it.
inline std::function<void(QWidget*)> leave() {
    return [](QWidget* d) {
        if (auto* dialog = qobject_cast<QDialog*>(d)) dialog->reject();
    };
}

// The bibs first to last typed into the category form, added, and Done.
inline std::function<void(QWidget*)> enteringBibs(const char* first, const char* last) {
    return [first, last](QWidget* d) {
        auto* f = qobject_cast<frmCategory*>(d);
        if (!f) return;
        f->txtEntry(0)->setText(first);
        f->txtEntry(1)->setText(last);
        f->cmdAdd()->click();
        f->cmdDone()->click();
    };
}

// The wizard's questions of a new ski cross race of one run made as a
// ladder race: its file, SX, one run, LADDER; then the ladder's input asked
// for and loaded (gender: "Mens" or "Ladies").
inline void answerLadderRace(ScriptedOperator& op, const std::string& raceFile, const std::string& input,
                             const char* gender) {
    op.file(raceFile);
    op.pick("Set Race Discipline as", "SX");
    op.button("How Many Runs", 1);
    op.button("LADDER", 1);
    op.file(input);
    op.okay(std::string(gender) + " Ladder Loaded");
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
        std::filesystem::create_directories(folder);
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
        op.then("", enteringBibs("1", "10"));
        op.button("PADDED", 0);
        op.button("FORERUNNER", 0);
        op.button("NOT a Foreruner", 0);
    }
};

}  // namespace vexal::test
