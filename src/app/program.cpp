#include "app/program.h"

#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

#include "devices/ui/frm_choice_panels.h"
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
      deviceSide(*this),
      timers(app.race, app.boards, app.devices, app.deviceNotices, app.boxes, app.clock, portScan, network,
             *app.links.TSock, deviceSide),
      timerWindows(timers, app.texts, deviceSide, &window, window.mdiArea()),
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
      boardSetup(app.race, app.boards, app.boxes, timers, deviceSide) {
    p.ui.setMainWindow(&window);
    importProgress.setMainWindow(&window);
    app.setView(&window);
    // Activity lines go to the printers CUPS lists, as raw jobs.
    app.activity.setPrinter(cups);

    wireRaces();
    wireTiming();
    wireSetup();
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
