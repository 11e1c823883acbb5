#include "app/program.h"

#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

#include "devices/ui/frm_choice_panels.h"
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

ImportServices Program::makeImportServices() {
    ImportServices services;
    services.openFile = [this](const std::string& title, const std::string& filter, const std::string& folder) {
        return dialogs.openFileName(title, filter, folder);
    };
    // After a load the operator may send the category's names to the live results.
    services.transmitRoster = [this](int category) { return timing.core.live.TransmitRoster(category); };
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
      ports(p.settings),
      app(p.ui, p.settings, p.clock, p.clock, p.http, p.shell, services, p.environment, makeLinks(p.links, ports)),
      window((p.ui.setTexts(&app.texts), app)),
      dialogs(app.boxes, &window, p.environment.documentsFolder),
      timing(app),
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
      editing(app, timing, raceHeaderLines),
      limits(app, timing),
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
    wireEditing();
    wireReports();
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
    // Run 2 of the same race forgets the live results only.
    races.runs.run2.hooks.resetLiveState = [this] { timing.core.live.ResetLiveState(); };
    // Parallel races: the round robin's layout form and the start trigger
    // question of a round robin that follows a qualification race.
    races.parallel.setLayoutView(&layoutWindow);
    races.parallel.hooks.configTimer = [this] { return timers.ConfigTimer(); };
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
    timing.core.live.showRacerLoadForm = importServices.showWizard;
}

void Program::wireSetup() {
    setup.install();
    setupWindows.setSetup(&setup.setup);
    setup.setup.setView(&setupWindows);
}

void Program::wireEditing() {
    // The racer editor: "Edit Racers" and the timing screen's F7 open it
    // modally over the main window.
    editing.install();
    editing.showForm = [this](RacerEditor& e) {
        if (!e.FormLoad()) return;
        frmEditRacer form(e, app.texts, app.boxes, &window);
        editorForm_ = &form;
        form.exec();
        editorForm_ = nullptr;
    };
    // The EET calculator's backup timer file: its discipline and gender as
    // the results output asks them, then the program's file dialog.
    editing.askDiscGender = [this] { return resultsExport.AskDiscGender(); };
    editing.openFile = importServices.openFile;
    editing.showEetForm = [this](EetCalculator& calc) {
        frmEETCalc form(calc, app.texts, app.boxes, &window);
        form.exec();
    };

    limits.install();
    limits.checkCodex = [this](const std::string& codex) { return setup.setup.CheckCodex(codex); };
    limits.showForm = [this](LimitsForm& form) {
        frmChgLimits dialog(form, app.texts, app.boxes, &window);
        dialog.exec();
    };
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
