#include "app/program.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <memory>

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

Program::Program(ProgramPorts p)
    : services(*this),
      windows(*this),
      ports(p.settings),
      // The App is made next, with the window: the window only keeps where
      // the App stands (an address; reading the App would come too early).
      window(*std::addressof(app)),
      app(p.ui, p.settings, p.clock, p.clock, p.http, p.shell, p.printers, services, window, p.environment,
          makeLinks(p.links, ports)),
      dialogs(app.boxes, &window, p.environment.documentsFolder),
      resultPause(app.clock),
      timing(app, windows, resultPause),
      parallelForms(*this),
      layoutWindow(&window),
      portScan(p.settings),
      // A new race goes on to its set-up; a ski cross race to its ladder.
      races(app, dialogs, timing.core,
            RaceChoiceSteps{[this](NewRaceFiles& made) { return setup.setup.NewRace(made); },
                            [this](const std::string& gender) { return ladders.openQualificationRaces(gender); }},
            parallelForms, layoutWindow, portScan),
      pickListView(&window),
      setupWindows(&window, window.mdiArea()),
      setup(app, races, setupWindows),
      deviceSide(*this),
      timers(app.race, app.boards, app.devices, app.deviceNotices, app.boxes, app.clock, portScan, network,
             *app.links.TSock, deviceSide),
      timerWindows(timers, app.texts, deviceSide, &window, window.mdiArea()),
      raceHeaderLines(app.boxes, lastRaceHeader),
      reportWindows(*this),
      utilitySteps(*this),
      editing(app, timing, raceHeaderLines, reportWindows, windows),
      limits(app, timing, setup.setup, windows),
      importServices(*this),
      importProgress(app.texts, app.errors, &window),
      racerImport(app.race, app.boxes, app.settings, importServices, importProgress),
      exportServices(*this),
      resultsExport(app.race, app.boxes, lastRaceHeader, exportServices),
      reportPrinter(app.boxes, &window),
      reportWriter(p.settings, printerMarginQuestion(app.boxes), raceHeaderLines),
      utilityReports(app.race, app.boxes, app.clock, reportWriter, reportWindows),
      finishOrder(utilityReports),
      utilityMenu(app.boxes, utilitySteps),
      analysis(utilityReports),
      pdfConverter(p.environment.programFolder + "/SXRpt"),
      ladderScreen(*this),
      ladders(app, races, dialogs, pdfConverter, raceHeaderLines, ladderScreen, &window),
      boardSetup(app.race, app.boards, app.boxes, timers, deviceSide) {
    // The boxes stand over the main window from the start-up on. The port is
    // older than the window: the settings store reports through it before
    // the App, and so the window made over the App, is built.
    p.ui.standOver(window);
}

}  // namespace vexal
