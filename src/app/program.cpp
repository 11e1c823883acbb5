#include "app/program.h"

#include <QFileDialog>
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
#include "racefiles/race_file.h"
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

ImportServices Program::makeImportServices() {
    ImportServices services;
    services.openFile = [this](const std::string& title, const std::string& filter, const std::string& folder) {
        return dialogs.openFileName(title, filter, folder);
    };
    // After a load the operator may send the category's names to the live results.
    services.transmitRoster = [this](int category) { return timing.core.live.TransmitRoster(category, windows); };
    services.showWizard = [this](bool shown) {
        if (loadForm_) loadForm_->setFormVisible(shown);
    };
    return services;
}

ExportServices Program::makeExportServices() {
    ExportServices services;
    services.saveFile = [this](const std::string& title, const std::string& filter, const std::string& proposed) {
        return dialogs.saveFileName(title, filter, proposed);
    };
    services.openFile = [this](const std::string& title, const std::string& filter, const std::string& folder) {
        return dialogs.openFileName(title, filter, folder);
    };
    // Results written out or into the sibling race file: the category's live
    // standings are posted again, each racer under his own bib.
    services.updateStandings = [this](int category, const std::map<int, RacerRec>& decided) {
        timing.core.live.UpdateStandings(category, 0, decided);
    };
    return services;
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
      windows(*this),
      ports(p.settings),
      app(p.ui, p.settings, p.clock, p.clock, p.http, p.shell, services, p.environment, makeLinks(p.links, ports)),
      window((p.ui.setTexts(&app.texts), app)),
      dialogs(app.boxes, &window, p.environment.documentsFolder),
      resultPause(app.clock),
      timing(app, windows, resultPause),
      // A new race goes on to its set-up; a ski cross race to its ladder.
      races(app, dialogs, timing.core,
            RaceChoiceSteps{[this] { return setup.setup.NewRace(); },
                            [this](const std::string& gender) { return ladders.openQualificationRaces(gender); }}),
      pickListView(timing.pickLists, &window),
      setup(app, races),
      setupWindows(&window, window.mdiArea()),
      portScan(p.settings),
      timers(app.race, app.boards, app.devices, app.deviceNotices, app.boxes, app.clock, portScan, network,
             *app.links.TSock, makeTimerSetupForms()),
      timerWindows(timers, app.texts, &window, window.mdiArea()),
      raceHeaderLines(app.boxes, lastRaceHeader),
      editing(app, timing, raceHeaderLines, windows),
      limits(app, timing, setup.setup, windows),
      importServices(makeImportServices()),
      importProgress(app.texts, app.errors),
      racerImport(app.race, app.boxes, app.settings, importServices, importProgress),
      exportServices(makeExportServices()),
      resultsExport(app.race, app.boxes, lastRaceHeader, exportServices),
      reportPrinter(app.boxes, &window),
      reportWriter(p.settings, printerMarginQuestion(app.boxes), raceHeaderLines),
      utilityReports(app.race, app.boxes, app.clock, reportWriter),
      finishOrder(utilityReports),
      utilityMenu(app.boxes),
      analysis(utilityReports),
      layoutWindow(&window),
      pdfConverter(p.environment.programFolder + "/SXRpt"),
      ladders(app, races, dialogs, pdfConverter, raceHeaderLines),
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
    wireReports();
    wireLadders();
}

void Program::wireRaces() {
    // Run 2 of the same race forgets the live results only.
    races.runs.run2.hooks.resetLiveState = [this] { timing.core.live.ResetLiveState(); };
    // Parallel races: the round robin's layout form and the start trigger
    // question of a round robin that follows a qualification race.
    races.parallel.setLayoutView(&layoutWindow);
    races.parallel.hooks.configTimer = [this] { return timers.ConfigTimer(); };
}

void Program::wireTiming() {
    // The live results go out through the main window's live socket.
    timing.install();
    timing.setPickListView(&pickListView);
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

void Program::wireReports() {
    // The utility menu and the reports it starts.
    utilityReports.hooks.viewReport = [this](const std::string& path) {
        app.state.ReportPath = path;
        app.services.ViewReport(path);
    };
    utilityReports.hooks.saveAs = [this](const std::string& caption,
                                         const std::string& path) -> std::optional<std::string> {
        const QString chosen =
            QFileDialog::getSaveFileName(&window, QString::fromStdString(caption), QString::fromStdString(path));
        if (chosen.isEmpty()) return std::nullopt;
        return chosen.toStdString();
    };
    utilityReports.hooks.showAreaList = [this](const std::vector<std::string>& lines) { window.showPlanList(lines); };
    utilityReports.hooks.hideAreaList = [this] { window.hidePlanList(); };
    // Each report takes the program's name, version and printer of the moment.
    auto reportStart = [this] {
        reportWriter.ProgramName = app.texts.ResText(textid::ProgramName);
        reportWriter.VersionText = app.state.VersionText;
        utilityReports.PrinterName = app.state.PrinterName;
    };
    utilityMenu.hooks.analyzeCompetitors = [this, reportStart] {
        reportStart();
        bool done = false;
        app.boxes.runGuarded([&] { done = analysis.AnalyzeCompetitors(); }, "AnalyzeCompetitors");
        return done ? 1 : 0;
    };
    utilityMenu.hooks.eetForm = [this] { editing.CalculateEet(); };
    utilityMenu.hooks.resultsOutput = [this] { app.services.ResultsOutput(); };
    utilityMenu.hooks.finishOrderReport = [this, reportStart] {
        reportStart();
        app.boxes.runGuarded([&] { finishOrder.FinishOrderReport(); }, "FinishOrderReport");
    };
    utilityMenu.hooks.refreshMenuState = [this] { app.refreshUnlessLadder(); };
    utilityMenu.hooks.focusMainWindow = [this] { window.focusMainWindow(); };
}

void Program::wireLadders() {
    // The ladder screen lives in the main window from its showing to its
    // closing, owned by its frame there; the program only looks at it. It
    // closes from inside its own menu, so it goes once that command is over.
    ladders.showScreen = [this] {
        if (ladderWindow_) return;
        auto* form = new frmLDRMenu(ladders.skiCross, app.texts);
        form->guard = [this](const std::function<void()>& call) { window.guard(call); };
        form->onExitLadder = [this] { ladders.leaveLadderScreen(); };
        form->onExitProgram = [this] { window.closeMainWindow(); };
        ladderWindow_ = window.mdiArea()->addSubWindow(form, Qt::FramelessWindowHint);
        ladderWindow_->showMaximized();
    };
    ladders.hideScreen = [this] {
        if (!ladderWindow_) return;
        QMdiSubWindow* w = ladderWindow_;
        ladderWindow_ = nullptr;
        w->hide();
        window.mdiArea()->removeSubWindow(w);
        // Kept by the main window, hidden, until it goes.
        w->setParent(&window);
        w->hide();
        w->deleteLater();
    };
}

}  // namespace vexal
