// The program built exactly as main() builds it, offscreen: every hook and
// port of its core objects must be the program's own, so a feature whose hook
// the program never sets fails this test instead of passing its own tests
// while dead in the program.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>
#include <fstream>
#include <set>

#include "app/program.h"
#include "live/ui/live_manager.h"
#include "platform/progress_window.h"
#include "platform/qt_ui_boxes.h"
#include "platform/qt_ui_entry_field.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"
#include "reports/scripted_printer.h"
#include "reports/timing_log.h"
#include "reports/ui/frm_utility_menu.h"
#include "shell/menu_steps.h"
#include "shell/shell_fixture.h"
#include "shell/ui/frm_main_menu.h"
#include "support/fixture_pass.h"
#include "support/memory_settings.h"
#include "support/temp_dir.h"
#include "support_qt/program_rig.h"
#include "support_qt/qt_app.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

struct BuiltProgram : ProgramRig {
    BuiltProgram() : ProgramRig("test_app_ui") { build(); }
};

// The timer and each board have a serial port and a socket of their own, the
// live results a socket of theirs, and the port and link probes one of each:
// nine links, none shared. Each socket reaches a listener on 127.0.0.1.
TEST(ProgramWiring, TheTimerTheBoardsTheLiveResultsAndTheProbesHaveLinksOfTheirOwn) {
    BuiltProgram b;
    AppLinks& l = b.program->app.links;
    const struct {
        const char* name;
        Link* link;
        bool serial;
    } links[] = {
        {"TComm", l.TComm.get(), true},     {"TSock", l.TSock.get(), false},   {"DComm", l.DComm.get(), true},
        {"DSock", l.DSock.get(), false},    {"MComm", l.MComm.get(), true},    {"MSock", l.MSock.get(), false},
        {"LTSock", l.LTSock.get(), false},  {"TstComm", l.TstComm.get(), true}, {"TstSock", l.TstSock.get(), false},
    };
    std::set<const Link*> distinct;
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    for (const auto& k : links) {
        ASSERT_NE(k.link, nullptr) << k.name;
        EXPECT_EQ(dynamic_cast<const TappedLink*>(k.link) != nullptr, k.serial) << k.name;
        distinct.insert(k.link);
        if (k.serial) continue;
        k.link->connectTcp("127.0.0.1", listener.serverPort());
        EXPECT_TRUE(waitUntil([&] { return listener.hasPendingConnections(); })) << k.name;
        delete listener.nextPendingConnection();
        k.link->close();
    }
    EXPECT_EQ(distinct.size(), std::size(links));
}

// Each long job's progress window stands over the shown main window: the
// ladder built from a qualification race and the racer load.
TEST(ProgramWiring, EveryProgressWindowStandsOverTheMainWindow) {
    BuiltProgram b;
    Program& p = *b.program;
    p.window.show();
    ASSERT_TRUE(waitUntil([&] { return p.window.isVisible(); }));
    const struct {
        const char* job;
        ProgressWindow& progress;
    } jobs[] = {{"ladder", p.ladders.progress}, {"racer load", p.importProgress.window()}};
    for (const auto& j : jobs) {
        SCOPED_TRACE(j.job);
        j.progress.ShowProgress(1, 4, 2615, "NONE");
        ASSERT_NE(j.progress.window(), nullptr);
        EXPECT_EQ(j.progress.window()->parentWidget(), &p.window);
        j.progress.close();
    }
}

TEST(ProgramWiring, EveryHookOfTheCoreObjectsIsTheProgramsOwn) {
    BuiltProgram b;
    Program& p = *b.program;

    // The shell's services are the program's own.
    EXPECT_EQ(&p.app.services, static_cast<ShellServices*>(&p.services));

    // The timing core: its services, host and queries are the program's.
    TimingCore& core = p.timing.core;
    EXPECT_EQ(&core.builtOver().services, static_cast<TimingServices*>(&p.timing));
    EXPECT_EQ(&core.builtOver().host, static_cast<TimingHost*>(&p.timing));
    EXPECT_EQ(&core.builtOver().TimingCommand, &p.app.neighbours.TimingCommand);
    EXPECT_EQ(&core.builtOver().desk, static_cast<TimingDesk*>(&p.timing));
    // The boards find a racer's name under the import's bib width (a bib of
    // four digits is not record 1 of 1001).
    p.app.race.RacerLoadCols.BibLen = 4;
    EXPECT_EQ(core.driver().hooks().bibWidth(), 4);
    // Report pages take their header and footer lines from the race header
    // file: the utility reports', the EET calculator's and the ladder's.
    EXPECT_EQ(&p.reportWriter.headerSource(), &p.raceHeaderLines);
    EXPECT_EQ(&p.editing.reportHeader(), &p.raceHeaderLines);
    EXPECT_EQ(&p.ladders.skiCross.reportHeader, &p.raceHeaderLines);
    // A same start taken from the menu consumes the timing loop's Alt mark.
    core.loop().AltHeld = 1;
    p.app.services.ClearAltHeld();
    EXPECT_EQ(core.loop().AltHeld, 0);

    // The racer import and the results output answer through the program's
    // own dialogs and live link. (An edited result reaches the live standings
    // through the editing workflow, which the editor cannot be built without.)
    EXPECT_EQ(&p.racerImport.services(), static_cast<ImportServices*>(&p.importServices));
    EXPECT_EQ(&p.resultsExport.services(), static_cast<ExportServices*>(&p.exportServices));

    // An entered round-robin layout is typed into the program's layout form.
    EXPECT_EQ(&p.races.parallel.layoutView, static_cast<LayoutView*>(&p.layoutWindow));
    // A long racer load's progress stands over the main window.
    p.window.show();
    ASSERT_TRUE(p.importProgress.showProgress(1, 10));
    ASSERT_NE(p.importProgress.window().window(), nullptr);
    EXPECT_EQ(p.importProgress.window().window()->parentWidget(), static_cast<QWidget*>(&p.window));
    p.importProgress.closeProgress();
}

// A report's footer ends in the program's name and its version, once: the
// window caption (name and version) is not the name.
TEST(ProgramWiring, ReportFootersTakeTheProgramsNameAndVersion) {
    BuiltProgram b;
    Program& p = *b.program;
    p.app.state.ProgramTitle = "Vexal  v2.2.13";
    p.app.state.VersionText = " 2.2.13";
    p.app.state.PrinterName = "Desk";
    // The finish order report of no race: a title typed, every other
    // question left by its way out.
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [] {
        auto* box = qobject_cast<frmQueryBox*>(QApplication::activeModalWidget());
        if (box && box->field() && box->request().prompt.find("Name of Race") != std::string::npos) {
            box->field()->setText("GS");
            box->button(1)->click();
            return;
        }
        if (box && box->button(0) && !box->button(0)->isHidden())
            box->button(0)->click();
        else if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->reject();
    });
    closer.start();
    p.utilityMenu.hooks.finishOrderReport();
    EXPECT_EQ(p.reportWriter.ProgramName, "Vexal");
    EXPECT_EQ(p.reportWriter.VersionText, " 2.2.13");
    // The utility reports go to the printer the operator chose.
    EXPECT_EQ(p.utilityReports.PrinterName, "Desk");
}

// The hooks of the race, set-up, device and report workflows and of the
// windows the workflows open: each one the program leaves empty is named
// here with the reason it stays empty. (The collaborators the workflows
// cannot go on without are given where they are built, and checked there.)
TEST(ProgramWiring, EveryHookOfTheWorkflowsIsTheProgramsOwn) {
    BuiltProgram b;
    Program& p = *b.program;

    // The parallel races go through the program's set-up and timer set-up forms.
    EXPECT_EQ(&p.races.parallel.forms, static_cast<ParallelForms*>(&p.parallelForms));

    // The timer set-up and the board menus answer through the program's own side.
    EXPECT_EQ(&p.timers.hooks(), static_cast<TimerSetupHooks*>(&p.deviceSide));

    // The reports and the utility menu answer through the program's own windows.
    EXPECT_EQ(&p.utilityReports.hooks, static_cast<ReportHooks*>(&p.reportWindows));
    EXPECT_EQ(&p.utilityMenu.hooks, static_cast<UtilityMenuHooks*>(&p.utilitySteps));

    // Activity lines go to the printers the PC has (those CUPS lists).
    EXPECT_EQ(&p.app.activity.printer(), b.printers);
    EXPECT_EQ(b.printers, static_cast<Printer*>(&b.cups));

    // The main window, made over the App, is given to the App and the boxes
    // before the start-up.
    EXPECT_EQ(&p.app.view(), static_cast<ShellView*>(&p.window));
    EXPECT_EQ(b.ui.mainWindow(), static_cast<QWidget*>(&p.window));
}

// A report's settings stand in the main menu's message list while the
// operator answers its questions, and the list goes when the report is done.
TEST(ProgramWiring, AReportsSettingsStandInTheMainMenusListUntilItIsDone) {
    ProgramRig rig("test_app_ui");
    rig.chooseLanguage();
    Program& p = rig.build();
    ASSERT_EQ(p.app.Main(), StartupResult::Running);
    frmMainMenu* menu = p.window.mainMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->lstArea->isHidden());
    p.utilityReports.hooks.showAreaList({"( Minimum Interval= 10 , Maximum Interval= 60 )", "INT1 SPD1 FIN"});
    EXPECT_FALSE(menu->lstArea->isHidden());
    ASSERT_EQ(menu->lstArea->count(), 2);
    EXPECT_EQ(menu->lstArea->item(1)->text().toStdString(), "INT1 SPD1 FIN");
    p.utilityReports.hooks.hideAreaList();
    EXPECT_TRUE(menu->lstArea->isHidden());
}

// Leaving the utility menu (here with Cancel) gives the main menu back the
// steps the race allows, whatever they were set to while the menu was up.
TEST(ProgramWiring, LeavingTheUtilityMenuGivesTheMainMenuItsSteps) {
    ProgramRig rig("test_app_ui");
    rig.chooseLanguage();
    Program& p = rig.build();
    ASSERT_EQ(p.app.Main(), StartupResult::Running);
    const MenuSteps allowed = computeMenuSteps(p.app.race);
    MenuSteps stale = allowed;
    for (bool& step : stale.enabled) step = !step;
    p.app.state.Steps = stale;
    bool cancelled = false;
    QTimer canceller;
    canceller.setInterval(5);
    QObject::connect(&canceller, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<frmUtilityMenu*>(QApplication::activeModalWidget());
        if (!menu || cancelled) return;
        cancelled = true;
        menu->cmdCancel->click();
    });
    canceller.start();
    p.app.services.UtilityMenu();
    canceller.stop();
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(p.app.state.Steps, allowed);
}

// A round robin start empties the Blue course's run lines that the program's
// timing core keeps (its finish rank table of the qualification): the program
// hands its timing core to the parallel races.
TEST(ProgramWiring, ARoundRobinStartEmptiesTheTimingCoresBlueRunLines) {
    BuiltProgram b;
    Program& p = *b.program;
    TimingCore& core = p.timing.core;
    EXPECT_EQ(&p.races.parallel.runLines, static_cast<RunLinesOwner*>(&core));
    FinishRankTable& blue = core.ranking().finishRanks(Course::Blue);
    std::string line(68, ' ');
    line.replace(0, 4, "  12");
    line.replace(35, 3, "  1");
    line.replace(38, 9, "00061.25 ");
    blue.rebuildFromRunLines({std::string(68, ' '), line}, 1);
    ASSERT_EQ(blue.rowOf(12), 1);
    p.races.parallel.runLines.clearRunLines();
    EXPECT_EQ(blue.rowOf(12), 0);
    EXPECT_EQ(blue.count, 0);
}

// Building run 2's start order starts the live results afresh, as opening a
// race does.
TEST(ProgramWiring, Run2sStartOrderForgetsTheLiveResultsOfRun1) {
    BuiltProgram b;
    Program& p = *b.program;
    LiveLink& live = p.timing.core.live();
    const std::function<void()> run2Reset = [&] { p.races.runs.run2.hooks.resetLiveState(); };
    const std::function<void()> openRace = [&] { p.races.chooser.hooks.resetLiveState(); };
    for (const auto& reset : {run2Reset, openRace}) {
        ASSERT_TRUE(bool(reset));
        live.LiveRosterText = "{10}1,1,,,Anna";
        live.StandingsLists[1].assign(2, StandingsEntry{});
        reset();
        EXPECT_EQ(live.LiveRosterText, "");
        EXPECT_TRUE(live.StandingsLists.empty());
    }
}

// With activity printing on, the lines the timing core logs and the clock
// synchronisation's lines both reach the printer and the race's log.
TEST(ProgramWiring, TimingAndSynchronisationLogLinesReachTheActivityPrinter) {
    ScriptedPrinter printer;
    printer.installed = {"Desk"};
    printer.defaultName = "Desk";
    ProgramRig b("test_app_ui");
    b.printers = &printer;
    Program& p = b.build();
    p.app.activity.ListPrinters();
    p.app.state.LogOnly = 0;
    p.app.state.PrinterIndex = p.app.activity.SelectPrinter("Desk");
    ASSERT_EQ(p.app.state.PrinterIndex, 0);
    p.app.race.RaceFilePath = b.dir.file("race.cfg");

    {
        // The timing core logs its lines inside the timing pass.
        FixtureWrites timingPass;
        p.timing.core.pulses().logLine("10:01:00.00 START    1");
    }
    p.timers.hooks().logLine("SYNC 10:00:00.00");
    EXPECT_EQ(printer.jobBytes(), (std::vector<std::string>{"10:01:00.00 START    1\r\n", "SYNC 10:00:00.00\r\n"}));
    std::ifstream log(timingLogPath(p.app.race.RaceFilePath), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "10:01:00.00 START    1\r\nSYNC 10:00:00.00\r\n");
}

// A synchronisation line with no race open goes nowhere and says nothing; one
// the race's log cannot take is printed and the operator is told it is
// missing from the log; one the log takes shows no box.
TEST(ProgramWiring, ASynchronisationLineTheLogCannotTakeIsReportedOnlyThen) {
    const struct {
        const char* name;
        const char* raceFile;  // in the temporary folder; "" no race open
        bool printed;
        bool told;
        bool logged;
    } cases[] = {
        {"no race open", "", false, false, false},
        {"the race's folder is gone", "gone/race.cfg", true, true, false},
        {"the log takes it", "race.cfg", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrinter printer;
        printer.installed = {"Desk"};
        printer.defaultName = "Desk";
        ProgramRig b("test_app_ui");
        b.printers = &printer;
        Program& p = b.build();
        p.app.activity.ListPrinters();
        p.app.state.LogOnly = 0;
        p.app.state.PrinterIndex = p.app.activity.SelectPrinter("Desk");
        ASSERT_EQ(p.app.state.PrinterIndex, 0);
        p.app.race.RaceFilePath = *c.raceFile ? b.dir.file(c.raceFile) : std::string();

        std::vector<std::string> told;
        QTimer reader;
        reader.setInterval(5);
        QObject::connect(&reader, &QTimer::timeout, [&] {
            auto* box = qobject_cast<frmQueryBox*>(QApplication::activeModalWidget());
            if (!box) return;
            told.push_back(box->request().prompt);
            for (int k : {1, 2, 3, 4, 0})
                if (box->button(k) && !box->button(k)->isHidden()) {
                    box->button(k)->click();
                    return;
                }
        });
        reader.start();
        p.timers.hooks().logLine("SYNC 10:00:00.00");
        reader.stop();

        EXPECT_EQ(printer.jobBytes(), c.printed ? std::vector<std::string>{"SYNC 10:00:00.00\r\n"}
                                                : std::vector<std::string>{});
        ASSERT_EQ(told.size(), c.told ? 1u : 0u);
        if (c.told) {
            // The box wraps its prompt; the line is read without the breaks.
            std::string said = told[0];
            std::erase_if(said, [](char ch) { return ch == '\n' || ch == ' '; });
            EXPECT_NE(said.find("SYNC10:00:00.00"), std::string::npos) << told[0];
        }
        std::ifstream log(timingLogPath(b.dir.file("race.cfg")), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, c.logged ? "SYNC 10:00:00.00\r\n" : "");
    }
}

TEST(ProgramWiring, RunControlCountsTheRacersOnBothCoursesOfTheTimingCore) {
    BuiltProgram b;
    Program& p = *b.program;
    CourseTables& blue = p.timing.core.ranking().tables(Course::Blue);
    CourseTables& red = p.timing.core.ranking().tables(Course::Red);
    EXPECT_EQ(p.races.runs.hooks.numOnCourse(), 0);
    blue.setUp(0);
    red.setUp(0);
    blue.CourseTable[0][1].setRacerText("   4 Racer 4");
    blue.OnCourseCount[0] = 1;
    red.CourseTable[0][1].setRacerText("  14 Racer 14");
    red.OnCourseCount[0] = 1;
    p.app.race.DualType = 1;
    EXPECT_EQ(p.races.runs.hooks.numOnCourse(), 2);
}

// Results written out (or into the sibling race file) post the category's
// standings again, each racer under his own bib: bibs 101 and 102 of a
// category whose bibs start above 100 are its racers 1 and 2.
TEST(ProgramWiring, AResultsOutputPostsTheCategorysStandingsUnderTheRacersOwnBibs) {
    BuiltProgram b;
    Program& p = *b.program;
    LiveManager manager;
    ASSERT_NO_FATAL_FAILURE(b.openLiveCategory(1));
    RaceSettings& s = p.app.race;
    {
        FixtureWrites racers;
        ASSERT_TRUE(WriteRacerRec(s, 101, b.liveRacer(1, "Anna Berg", "00061.25", "00061.25")).ok());
        ASSERT_TRUE(WriteRacerRec(s, 102, b.liveRacer(2, "Lea Moser", "00060.50", "00060.50")).ok());
    }
    p.timing.core.live().LivePort = manager.port();

    p.resultsExport.services().updateStandings(1, {});
    ASSERT_TRUE(waitFor([&] { return !manager.frames("STANDINGS").empty(); })) << manager.bytes;
    const std::string standings = manager.frames("STANDINGS").back();
    // Rank, then the bib counted inside the category: the faster racer 102 leads.
    EXPECT_NE(standings.find("{10}1,2,"), std::string::npos) << standings;
    EXPECT_NE(standings.find("{11}2,1,"), std::string::npos) << standings;
    EXPECT_FALSE(p.timing.core.live().LiveLinkOpen) << "the link opened for the output is closed again";
}

}  // namespace
}  // namespace vexal::test
