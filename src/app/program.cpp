#include "app/program.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

#include "devices/ui/frm_choice_panels.h"
#include "platform/qt_link.h"
#include "shell/ui/frm_bib_query.h"
#include "shell/ui/frm_choice_panels.h"

namespace vexal {

AppLinks Program::makeLinks(SerialPortMap& ports) {
    // A serial port and a socket for the timer and each board, the live
    // link's socket and the probes of the port and link choice.
    AppLinks links;
    links.TComm = std::make_unique<QtSerialLink>(ports);
    links.TSock = std::make_unique<QtTcpLink>();
    links.DComm = std::make_unique<QtSerialLink>(ports);
    links.DSock = std::make_unique<QtTcpLink>();
    links.MComm = std::make_unique<QtSerialLink>(ports);
    links.MSock = std::make_unique<QtTcpLink>();
    links.LTSock = std::make_unique<QtTcpLink>();
    links.TstComm = std::make_unique<QtSerialLink>(ports);
    links.TstSock = std::make_unique<QtTcpLink>();
    return links;
}

Program::Program(ProgramPorts p)
    : ports(p.settings),
      app(p.ui, p.settings, p.clock, p.clock, p.http, p.shell, p.environment, makeLinks(ports)),
      window((p.ui.setTexts(&app.texts), app)),
      dialogs(app.boxes, &window),
      races(app, dialogs),
      timing(app, races),
      pickListView(timing.pickLists, &window),
      setup(app, races),
      setupWindows(&window, window.mdiArea()),
      portScan(p.settings),
      timers(app.race, app.boards, app.devices, app.deviceNotices, app.boxes, app.clock, portScan, network,
             *app.links.TSock),
      timerWindows(timers, app.texts, &window, window.mdiArea()) {
    p.ui.setMainWindow(&window);
    app.setView(&window);

    // Bibs and categories are asked in the program's query box.
    auto askBib = [this](const BibQueryTexts& t) { return frmBibQuery::ask(t, &window); };
    races.bibQuery.setBox(askBib);
    timing.bibQuery.setBox(askBib);

    // The race choice panel is shown in the main menu's place.
    races.install();
    app.services.RaceChoicePanel = [this] { window.showPanel(new frmRaces(app.texts, races.chooser)); };

    // "Time Race" shows the timing screen in the main window; leaving timing
    // takes it down (and the race workflow closes the log).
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

    setup.install();
    setupWindows.setSetup(&setup.setup);
    setup.setup.setView(&setupWindows);

    timers.hooks.refreshMenuState = [this] { app.RefreshMenuState(); };
    timers.hooks.menuActive = [this] { return app.state.MenuActive; };
    timers.hooks.unloadMainMenu = [this] {
        window.unloadMainMenu();
        app.state.MenuActive = false;
    };
    timers.hooks.returnToMainMenu = [this] { app.returnToMainMenu(); };
    timerWindows.hostPanel = [this](QWidget* panel) { window.showPanel(panel); };
    timerWindows.install();
    app.services.DeviceChoicePanel = [this] { timerWindows.showDevicePanel(); };
    app.services.TimerChoice = [this](const std::string& caption, int show) {
        timers.TimerChoice(caption, show);
        app.neighbours.ChoiceConfirmed = timers.TimerChoiceOk;
    };
    app.services.ConfigTimer = [this] { timers.ConfigTimer(); };
    app.services.SyncTimerForm = [this](const std::string& caption) {
        return timers.SyncTimer(app.neighbours.SyncChannel, caption);
    };
    app.services.TimerReceive = [this] { timers.TimerReceive(); };
}

}  // namespace vexal
