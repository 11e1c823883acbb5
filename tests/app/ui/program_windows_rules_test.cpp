// The program's own windows around its steps, as the operator meets them:
// the timing screen goes with the timing it belongs to, a report's copy goes
// where the operator names it (and nowhere when he cancels), and the racer
// load wizard makes way for the live results' question after a load.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <optional>

#include "common/text_routines.h"
#include "exchange/ui/frm_racer_load.h"
#include "platform/qt_ui_entry_field.h"
#include "racefiles/racer_file.h"
#include "support/temp_dir.h"
#include "support_qt/timing_program.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

// The timing screens the main window holds; a screen closed is gone once
// the events after its close have run.
int timingScreens(frmMain& window) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int n = 0;
    for (frmTimeMenu* form : window.findChildren<frmTimeMenu*>())
        if (form->isVisible()) ++n;
    return n;
}

QMenu* timingMenu(frmMain& window) {
    for (QAction* a : window.menuBar()->actions())
        if (a->menu() && a->menu()->objectName() == "mnuTimingRace") return a->menu();
    return nullptr;
}

// Each way out of timing takes the timing screen and its menu down and
// brings the main menu back: "Exit Timing Race" chosen from the screen's
// menu with the mouse, then (timing taken up again) F10.
TEST(ProgramWindowsRules, EachWayOutOfTimingTakesTheTimingScreenAndItsMenuDown) {
    if (!VirtualSerialPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 2}));
    for (const char* way : {"the menu's Exit Timing Race", "F10"}) {
        SCOPED_TRACE(way);
        ASSERT_NO_FATAL_FAILURE(t.startTiming());
        EXPECT_EQ(timingScreens(t.window()), 1);
        QMenu* menu = timingMenu(t.window());
        ASSERT_NE(menu, nullptr);
        t.op.button("Dump Out results to File", NoButton);
        t.op.button("Exit Run", YesButton);
        if (way[0] == 'F') {
            pressKey(t.screen(), Qt::Key_F10);
        } else {
            QMenuBar* bar = t.window().menuBar();
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->menuAction()).center());
            ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));
            QAction* exit = menu->findChild<QAction*>("mnuExitTiming");
            ASSERT_NE(exit, nullptr);
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(exit).center());
        }
        ASSERT_TRUE(waitUntil([&] { return !t.app().neighbours.TimingActive && t.app().state.MenuActive; }))
            << t.op.report();
        EXPECT_TRUE(waitUntil([&] { return timingScreens(t.window()) == 0; })) << "the timing screen stays";
        EXPECT_EQ(timingMenu(t.window()), nullptr) << "the timing menu stays";
        EXPECT_NE(t.window().mainMenu(), nullptr);
        EXPECT_TRUE(t.op.done()) << t.op.report();
    }
    EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
}

// A report shown in the viewer is copied where the operator types in the
// save dialog and "Report has been  successfully copied out" is said; when
// he cancels the dialog nothing is copied and nothing more is said.
TEST(ProgramWindowsRules, AReportIsCopiedOutWhereTheOperatorSaysAndNotWhenHeCancels) {
    const struct {
        const char* name;
        bool typed;
    } rows[] = {{"a name typed", true}, {"the dialog cancelled", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ProgramRig rig("test_app_ui");
        rig.chooseLanguage();
        Program& p = rig.build();
        ASSERT_EQ(p.app.Main(), StartupResult::Running);
        ScriptedOperator op;
        const std::string report = rig.dir.file("GS_FinishOrder 2 R2.FIN");
        const std::string text = "  1   2 102  Racer Two   1:02.035\r\n";
        TempDir::writeFile(report, text);
        const std::string copy = rig.dir.file("stick/copy.FIN");
        std::filesystem::create_directories(rig.dir.path() / "stick");
        p.utilityReports.writer.ReportPath = report;

        op.then("", [](QWidget* w) {  // the viewer, closed
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        });
        op.button("Copy Report to Diskette or Memory Stick", YesButton);
        if (row.typed) {
            op.file(copy);
            op.okay("Report has been  successfully copied out");
        } else {
            op.then("", [](QWidget* w) {
                if (auto* d = qobject_cast<QFileDialog*>(w)) d->reject();
            });
        }
        p.utilityReports.viewAndCopyOut();
        EXPECT_TRUE(waitUntil([&] { return op.done(); })) << op.report();
        // Whatever else would come up has had its time to show.
        QApplication::processEvents();
        EXPECT_TRUE(op.unexpected.empty()) << op.report();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        if (row.typed)
            EXPECT_EQ(TempDir::readFile(copy), text);
        else
            EXPECT_FALSE(std::filesystem::exists(copy));
    }
}

// After a load with the live link on, the wizard is out of sight while the
// operator is asked whether the names go to the live results, and its
// fixed-column page is back in sight for the next category once he says no.
TEST(ProgramWindowsRules, TheLoadWizardMakesWayForTheLiveResultsQuestion) {
    if (!VirtualSerialPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 2}, [](RaceSettings& s) {
        s.LiveLinkOn = true;
        s.LivePcAddress = "127.0.0.1";
    }));
    const std::string names = t.dir.file("names.txt");
    std::string line = PutField(std::string(62, ' '), "Lee Ann", 3, 20);
    TempDir::writeFile(names, PutField(line, "  2", 60, 3) + "\r\n");

    QPointer<frmRacerLoad> wizard;
    std::optional<bool> inSightAtQuestion, inSightAfter;
    t.op.then("", [&](QWidget* w) {
        auto* form = qobject_cast<frmRacerLoad*>(w);
        if (!form) return;
        wizard = form;
        form->OptFileFormat(1)->click();
        form->cmdOkay()->click();
        form->OptFileFormat(0)->click();
        form->cmdOkay()->click();
        // The name in columns 3-22, the bib in 60-62.
        const char* columns[] = {"", "3", "60", "48", "20", "3", "5"};
        for (int k = 1; k <= 6; ++k) form->txtFLD(k)->setText(columns[k]);
        form->cmdOkay()->click();
        // A page refused leaves the wizard up: it is left, so the test goes on.
        if (form->isVisible()) form->cmdCancel()->click();
    });
    t.op.type("Load Racers for Category", "1");
    t.op.file(names);
    t.op.okay("1 Racers Names were Loaded");
    t.op.then("Load the names of these racers into the Live Timing manager now?", [&](QWidget* w) {
        inSightAtQuestion = wizard && wizard->isVisible();
        if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
    });
    t.op.then("Load Racers for Category", [&](QWidget* w) {
        inSightAfter = wizard && wizard->isVisible();
        auto* box = qobject_cast<frmQueryBox*>(w);
        if (!box || !box->field()) return;
        box->field()->setText("0");
        box->button(1)->click();
    });
    t.clickPanel(1, 4);
    ASSERT_TRUE(waitUntil([&] { return t.op.done(); })) << t.op.report();
    EXPECT_EQ(inSightAtQuestion, std::optional<bool>(false)) << t.op.report();
    EXPECT_EQ(inSightAfter, std::optional<bool>(true)) << t.op.report();
    EXPECT_EQ(TrimStr(ReadRacerRec(t.app().race, 2)->Name), "Lee Ann");
    EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
}

}  // namespace
}  // namespace vexal::test
