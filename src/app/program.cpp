#include "app/program.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

#include "boards/board_test.h"
#include "boards/ui/frm_display_other.h"
#include "boards/ui/frm_display_test.h"
#include "devices/port_conflicts.h"
#include "devices/ptb_clock_set.h"
#include "devices/ui/frm_choice_panels.h"
#include "devices/ui/frm_sync_time.h"
#include "devices/ui/frm_timer_other.h"
#include "devices/unlisted_timer_layout.h"
#include "editing/ui/frm_eet_calc.h"
#include "racefiles/race_file.h"
#include "setup/ui/frm_chg_limits.h"
#include "shell/ui/frm_bib_query.h"
#include "shell/ui/frm_main_menu.h"

namespace vexal {

AppLinks Program::makeLinks(LinkMaker& maker, SerialPortMap& ports) {
    // A serial port and a socket for the timer and each board, the live
    // link's socket and the probes of the port and link choice.
    AppLinks links;
    links.TComm = maker.serialLink(ports);
    links.TSock = maker.tcpLink();
    links.DComm = maker.serialLink(ports);
    links.DSock = maker.tcpLink();
    links.MComm = maker.serialLink(ports);
    links.MSock = maker.tcpLink();
    links.LTSock = maker.liveLink();
    links.TstComm = maker.serialLink(ports);
    links.TstSock = maker.tcpLink();
    return links;
}

TimerSetupForms Program::makeTimerSetupForms() {
    TimerSetupForms forms;
    // The board menus of the device choice: the set-up names the board's
    // model in the menu's frame (wireBoards); leaving goes back to the device
    // choice.
    forms.showBoardMenu = [this](int board) {
        auto* menu =
            new frmDisplays(boardSetup, board == 1 ? app.boards.DspBoard : app.boards.MtxBoard, board, app.texts);
        boardMenu_ = menu;
        window.showPanel(menu);
    };
    // The channels of a two-course race and the timer's channel configuration.
    forms.showParallelChannels = [this](ParallelChannelsForm& form) { timerWindows.showParallelChannels(form); };
    forms.showTimerConfig = [this](TimerConfigForm& form) { timerWindows.showTimerConfig(form); };
    // An unlisted timer is learned from its lines on its own window.
    forms.unlistedTimerForm = [this](const std::string& protocol) {
        UnlistedTimerLayout rules(app.race, app.devices, *app.links.TstSock, app.clock);
        rules.Protocol = protocol;
        rules.IPAddr = timers.OtherTimerIP;
        rules.IPPort = timers.OtherTimerPort;
        if (!rules.Load() && protocol == "TCPIP") {
            rules.Cancel();
            rules.Unload();
            return false;
        }
        frmTimerOther dialog(rules, app.boxes, &window);
        dialog.exec();
        return dialog.accepted();
    };

    // A precision time base of the 605 family: its clock is set from the PC.
    forms.ptbClockSet = [this] {
        PtbClockSet rules(app.race, app.devices, app.clock);
        rules.saveRaceHdr = [this] { timers.saveRaceHdr(); };
        if (!rules.Load()) return false;
        frmSyncTime dialog(rules, app.texts, &window);
        dialog.exec();
        return dialog.pulseReceived();
    };
    return forms;
}

Program::Program(ProgramPorts p)
    : services(*this),
      ports(p.settings),
      app(p.ui, p.settings, p.clock, p.clock, p.http, p.shell, services, p.environment, makeLinks(p.links, ports)),
      window((p.ui.setTexts(&app.texts), app)),
      dialogs(app.boxes, &window, p.environment.documentsFolder),
      timing(app),
      parallelForms(*this),
      // A new race goes on to its set-up; a ski cross race to its ladder.
      races(app, dialogs, timing.core,
            RaceChoiceSteps{[this] { return setup.setup.NewRace(); },
                            [this](const std::string& gender) { return ladders.openQualificationRaces(gender); }},
            parallelForms),
      pickListView(timing.pickLists, &window),
      setup(app, races),
      setupWindows(&window, window.mdiArea()),
      portScan(p.settings),
      timers(app.race, app.boards, app.devices, app.deviceNotices, app.boxes, app.clock, portScan, network,
             *app.links.TSock, makeTimerSetupForms()),
      timerWindows(timers, app.texts, &window, window.mdiArea()),
      raceHeaderLines(app.boxes, lastRaceHeader),
      reportWindows(*this),
      utilitySteps(*this),
      editingForms(*this),
      editing(app, timing, raceHeaderLines, reportWindows, editingForms),
      limits(app, timing),
      importServices(*this),
      importProgress(app.texts, app.errors),
      racerImport(app.race, app.boxes, app.settings, importServices, importProgress),
      exportServices(*this),
      resultsExport(app.race, app.boxes, lastRaceHeader, exportServices),
      reportPrinter(app.boxes, &window),
      reportWriter(p.settings, printerMarginQuestion(app.boxes), raceHeaderLines),
      utilityReports(app.race, app.boxes, app.clock, reportWriter, reportWindows),
      finishOrder(utilityReports),
      utilityMenu(app.boxes, utilitySteps),
      analysis(utilityReports),
      layoutWindow(&window),
      pdfConverter(p.environment.programFolder + "/SXRpt"),
      ladderScreen(*this),
      ladders(app, races, dialogs, pdfConverter, raceHeaderLines, ladderScreen),
      boardSetup(app.race, app.boards, app.boxes) {
    p.ui.setMainWindow(&window);
    importProgress.setMainWindow(&window);
    app.setView(&window);
    // Activity lines go to the printers CUPS lists, as raw jobs.
    app.activity.setPrinter(cups);

    wireRaces();
    wireTiming();
    wireSetup();
    wireTimerSetup();
    wireBoards();
    wireEditing();
    wireLadders();
}

void Program::wireRaces() {
    // Bibs and categories are asked in the program's query box.
    auto askBib = [this](const BibQueryTexts& t) { return frmBibQuery::ask(t, &window); };
    races.bibQuery.setBox(askBib);
    timing.bibQuery.setBox(askBib);
    // Opening a race forgets every live-results table of the last one.
    races.chooser.hooks.resetLiveState = [this] {
        timing.core.live.ResetLiveState();
        // The answer about lines of unconfigured channels belongs to the race.
        timing.session.forgetStrayAnswer();
    };
    // Parallel races: the round robin's layout form.
    races.parallel.setLayoutView(&layoutWindow);
}

void Program::wireTiming() {
    // "Time Race" shows the timing screen in the main window; leaving timing
    // takes it down (and the shell's unload closes the log).
    timing.install();
    timing.setPickListView(&pickListView);
    timing.showScreen = [this](TimingSession& session) {
        auto* form = new frmTimeMenu(session, &timing.input);
        QMdiSubWindow* sub = window.mdiArea()->addSubWindow(form, Qt::FramelessWindowHint);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->showMaximized();
        // The timing menu: leaving timing with the mouse.
        QMenu* menu = window.menuBar()->addMenu(QString::fromStdString(app.texts.ResText(4000)));
        menu->setObjectName("mnuTimingRace");
        QAction* exitTiming = menu->addAction(QString::fromStdString(app.texts.ResText(4014)));
        exitTiming->setObjectName("mnuExitTiming");
        QObject::connect(exitTiming, &QAction::triggered, form,
                         [this] { window.guard([this] { timing.input.exitTimingMenu(); }); });
        form->setFocus();
        timeMenu_ = form;
        form->start();
    };
    timing.hideScreen = [this] {
        if (!timeMenu_) return;
        timeMenu_->stop();
        window.menuBar()->clear();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(timeMenu_->parentWidget())) sub->close();
        timeMenu_ = nullptr;
    };
    // The live link's roster transmission hides the racer load wizard while it sends.
    timing.core.live.showRacerLoadForm = [this](bool shown) { importServices.showWizard(shown); };
}

void Program::wireSetup() {
    setup.install();
    setupWindows.setSetup(&setup.setup);
    setup.setup.setView(&setupWindows);
}

void Program::wireTimerSetup() {
    timers.hooks.refreshMenuState = [this] { app.RefreshMenuState(); };
    timers.hooks.menuActive = [this] { return app.state.MenuActive; };
    timers.hooks.unloadMainMenu = [this] {
        window.unloadMainMenu();
        app.state.MenuActive = false;
    };
    timers.hooks.returnToMainMenu = [this] { app.returnToMainMenu(); };
    // The main menu's clock is hidden while the clocks are synchronised and
    // shows again once a pulse was taken or the form closed.
    timers.hooks.showMenuClock = [this](bool on) {
        if (frmMainMenu* menu = window.mainMenu()) menu->SyncTimer->setVisible(on);
    };
    // The clock synchronisation's lines reach the activity printer as well.
    timers.hooks.logLine = [this](const std::string& line) {
        if (app.race.RaceFilePath.empty()) return;
        FileStatus logged = app.activity.LogLine(app.race, line, app.race.TimerEol);
        if (!logged) app.boxes.ShowMsg(0, logged.message());
    };
    timerWindows.hostPanel = [this](QWidget* panel) { window.showPanel(panel); };
    timerWindows.install();
}

void Program::wireBoards() {
    // The board menus: each entry sets up its board.
    boardSetup.hooks.chooseComPort = [this](const std::string& device) {
        std::string comPort, ip, tcpPort;
        return timers.links.ChooseLink(device, comPort, ip, tcpPort, 0).empty() ? std::string() : comPort;
    };
    boardSetup.hooks.checkPortConflicts = [this] {
        CheckPortConflicts(app.race, app.boards, app.deviceNotices, [this] { timers.saveRaceHdr(); });
    };
    boardSetup.hooks.saveRaceHdr = [this] { timers.saveRaceHdr(); };
    boardSetup.hooks.reloadRaceHdr = [this] { timers.reloadRaceHdr(); };
    boardSetup.hooks.otherBoard = [this](int board) {
        // The board's serial settings first; only after their Okay the template.
        timers.comSettings.ComSettingsDevice = board == 1 ? "Display" : "Matrix";
        if (timers.comSettings.Load() && timers.hooks.showComSettings) timers.hooks.showComSettings(timers.comSettings);
        timers.comSettings.ComSettingsDevice = "Timer";
        if (!timers.comSettings.ComSettingsOk) return false;
        frmDisplayOther dialog(board == 1 ? app.boards.DspBoard : app.boards.MtxBoard, board, app.boxes, &window);
        dialog.exec();
        return true;
    };
    boardSetup.hooks.testBoard = [this](int board, bool fromChoiceForm) {
        // The time of day the main menu shows on the board, to go back to.
        const bool todOn = app.boards.BoardsOn == 1;
        BoardTest test(app.boards, timing.core.driver, app.boxes, app.race.TimerComPort);
        test.reloadRaceHdr = boardSetup.hooks.reloadRaceHdr;
        test.Load(board, fromChoiceForm);
        frmDisplayTest dialog(
            test, app.texts, [todOn] { return todOn; }, &window);
        dialog.exec();
    };
    boardSetup.hooks.setFrameCaption = [this](const std::string& caption) {
        if (boardMenu_) boardMenu_->setFrameCaption(QString::fromStdString(caption));
    };
    boardSetup.hooks.leaveMenu = [this] { timerWindows.showDevicePanel(); };
}

void Program::wireEditing() {
    // The racer editor: "Edit Racers" and the timing screen's F7 open it
    // modally over the main window (editingForms).
    editing.install();

    limits.install();
    limits.checkCodex = [this](const std::string& codex) { return setup.setup.CheckCodex(codex); };
    limits.showForm = [this](LimitsForm& form) {
        frmChgLimits dialog(form, app.texts, app.boxes, &window);
        dialog.exec();
    };
}

void Program::wireLadders() {
    ladders.install();
    // A race choice that ends on the ladder screen leaves it in front: the
    // race choice's panel goes, and the main menu stays away (its steps
    // would run behind the screen on the function keys).
    races.chooser.hooks.backToMainMenu = [this, back = races.chooser.hooks.backToMainMenu] {
        if (!ladders.screenUp()) {
            back();
            return;
        }
        window.closePanel();
    };
}

}  // namespace vexal
