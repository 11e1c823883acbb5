// The Vexal program: builds the platform adapters, the App and the main
// window, runs the start-up and then the event loop.

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStandardPaths>
#include <QSysInfo>
#include <memory>

#include "boards/board_setup.h"
#include "boards/board_test.h"
#include "boards/ui/frm_display_other.h"
#include "boards/ui/frm_display_test.h"
#include "boards/ui/frm_displays.h"
#include "common/texts.h"
#include "devices/port_conflicts.h"
#include "devices/ptb_clock_set.h"
#include "devices/timer_choice.h"
#include "devices/ui/frm_choice_panels.h"
#include "devices/ui/frm_sync_time.h"
#include "devices/ui/frm_timer_config.h"
#include "devices/ui/frm_timer_other.h"
#include "devices/ui/timer_setup_windows.h"
#include "devices/unlisted_timer_layout.h"
#include "platform/qt_clock.h"
#include "platform/qt_http_client.h"
#include "platform/qt_link.h"
#include "platform/qt_network_info.h"
#include "platform/qt_port_scan.h"
#include "platform/qt_settings_store.h"
#include "platform/qt_shell.h"
#include "platform/qt_ui_port.h"
#include "platform/serial_port_map.h"
#include "racefiles/race_file.h"
#include "setup/ui/frm_category.h"
#include "setup/ui/frm_race_parms.h"
#include "setup/ui/setup_windows.h"
#include "shell/app.h"
#include "shell/race_workflow.h"
#include "shell/setup_workflow.h"
#include "shell/timing_workflow.h"
#include "shell/ui/frm_choice_panels.h"
#include "shell/ui/frm_main.h"
#include "shell/ui/qt_file_dialogs.h"
#include "timing/ui/timing_screen_widget.h"

int main(int argc, char* argv[]) {
    QApplication qapp(argc, argv);
    // The program's title names its settings; text 1000 of the English set.
    const auto& sets = vexal::builtInTextSets();
    QString title = "Vexal";
    if (auto set = sets.find(0); set != sets.end())
        if (auto t = set->second.find(vexal::textid::ProgramName); t != set->second.end())
            title = QString::fromStdString(t->second);
    QApplication::setApplicationName(title);
    QApplication::setOrganizationName(title);
    QApplication::setQuitOnLastWindowClosed(false);

    vexal::QtSettingsStore settings(title);
    vexal::QtUiPort ui;
    vexal::QtClock clock;
    vexal::QtHttpClient http;
    vexal::QtShell shell;

    vexal::AppEnvironment env;
    env.programFolder = QCoreApplication::applicationDirPath().toStdString();
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) documents = QDir::homePath();
    env.documentsFolder = documents.toStdString();
    env.platformName = QSysInfo::prettyProductName().toStdString();

    // The link controls: a serial port and a socket for the timer and each
    // board, the live link's socket and the probes of the port and link choice.
    vexal::SerialPortMap ports(settings);
    vexal::AppLinks links;
    links.TComm = std::make_unique<vexal::QtSerialLink>(ports);
    links.TSock = std::make_unique<vexal::QtTcpLink>();
    links.DComm = std::make_unique<vexal::QtSerialLink>(ports);
    links.DSock = std::make_unique<vexal::QtTcpLink>();
    links.MComm = std::make_unique<vexal::QtSerialLink>(ports);
    links.MSock = std::make_unique<vexal::QtTcpLink>();
    links.LTSock = std::make_unique<vexal::QtTcpLink>();
    links.TstComm = std::make_unique<vexal::QtSerialLink>(ports);
    links.TstSock = std::make_unique<vexal::QtTcpLink>();

    vexal::App app(ui, settings, clock, clock, http, shell, env, std::move(links));
    ui.setTexts(&app.texts);
    vexal::frmMain window(app);
    ui.setMainWindow(&window);
    app.setView(&window);

    // Races and runs: the race choice, run control and the pickers; the race
    // choice panel is shown in the main menu's place.
    vexal::QtFileDialogs dialogs(app.boxes, &window);
    vexal::RaceWorkflow races(app, dialogs);
    races.install();
    app.services.RaceChoicePanel = [&] { window.showPanel(new vexal::frmRaces(app.texts, races.chooser)); };

    // Timing a race: "Time Race" shows the timing screen in the main window;
    // leaving timing takes it down (and the race workflow closes the log).
    vexal::TimingWorkflow timing(app);
    timing.install();
    // Opening a race forgets every live-results table of the last one.
    races.chooser.hooks.resetLiveState = [&] { timing.core.live.ResetLiveState(); };
    QPointer<vexal::frmTimeMenu> timeMenu;
    timing.showScreen = [&](vexal::TimingSession& session) {
        auto* form = new vexal::frmTimeMenu(session);
        QMdiSubWindow* sub = window.mdiArea()->addSubWindow(form, Qt::FramelessWindowHint);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->showMaximized();
        form->setFocus();
        timeMenu = form;
        form->start();
    };
    timing.hideScreen = [&] {
        if (!timeMenu) return;
        timeMenu->stop();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(timeMenu->parentWidget())) sub->close();
        timeMenu = nullptr;
    };

    // Race set-up: the new-race wizard, the race-parameter and category forms.
    vexal::SetupWorkflow setup(app, races);
    setup.install();
    vexal::SetupWindows setupWindows(&window, window.mdiArea());
    setupWindows.setSetup(&setup.setup);
    setup.setup.setView(&setupWindows);

    // Timer set-up: device and timer choice, channels, synchronisation and
    // the pulse test.
    vexal::QtPortScan portScan(settings);
    vexal::QtNetworkInfo network;
    vexal::TimerSetup timers(app.race, app.boards, app.devices, app.deviceNotices, app.boxes, app.clock, portScan,
                             network, *app.links.TSock);
    timers.hooks.refreshMenuState = [&] { app.RefreshMenuState(); };
    timers.hooks.menuActive = [&] { return app.state.MenuActive; };
    timers.hooks.unloadMainMenu = [&] {
        window.unloadMainMenu();
        app.state.MenuActive = false;
    };
    timers.hooks.returnToMainMenu = [&] { app.returnToMainMenu(); };
    vexal::TimerSetupWindows timerWindows(timers, app.texts, &window, window.mdiArea());
    timerWindows.hostPanel = [&](QWidget* panel) { window.showPanel(panel); };
    timerWindows.install();
    // An unlisted timer is learned from its lines on its own window.
    timers.hooks.unlistedTimerForm = [&](const std::string& protocol) {
        vexal::UnlistedTimerLayout rules(app.race, app.devices, *app.links.TstSock, app.clock);
        rules.Protocol = protocol;
        rules.IPAddr = timers.OtherTimerIP;
        rules.IPPort = timers.OtherTimerPort;
        if (!rules.Load() && protocol == "TCPIP") {
            rules.Cancel();
            rules.Unload();
            return false;
        }
        vexal::frmTimerOther dialog(rules, app.boxes, &window);
        dialog.exec();
        return dialog.accepted();
    };
    // The board menus: each entry sets up its board.
    vexal::BoardSetup boardSetup(app.race, app.boards, app.boxes);
    boardSetup.hooks.chooseComPort = [&](const std::string& device) {
        std::string comPort, ip, tcpPort;
        return timers.links.ChooseLink(device, comPort, ip, tcpPort, 0).empty() ? std::string() : comPort;
    };
    boardSetup.hooks.checkPortConflicts = [&] {
        vexal::CheckPortConflicts(app.race, app.boards, app.deviceNotices,
                                  [&] { vexal::SaveRaceHdr(app.race, vexal::Course::Blue); });
    };
    boardSetup.hooks.saveRaceHdr = [&] { vexal::SaveRaceHdr(app.race, vexal::Course::Blue); };
    boardSetup.hooks.reloadRaceHdr = [&] {
        vexal::LoadRaceHdr(app.race, 0, vexal::Course::Blue, static_cast<double>(app.clock.now().msOfDay()) / 1000.0);
    };
    boardSetup.hooks.otherBoard = [&](int board) {
        // The board's serial settings first; only after their Okay the template.
        timers.comSettings.ComSettingsDevice = board == 1 ? "Display" : "Matrix";
        if (timers.comSettings.Load() && timers.hooks.showComSettings) timers.hooks.showComSettings(timers.comSettings);
        timers.comSettings.ComSettingsDevice = "Timer";
        if (!timers.comSettings.ComSettingsOk) return false;
        vexal::frmDisplayOther dialog(board == 1 ? app.boards.DspBoard : app.boards.MtxBoard, board, app.boxes,
                                      &window);
        dialog.exec();
        return true;
    };
    boardSetup.hooks.testBoard = [&](int board, bool fromChoiceForm) {
        // The time of day the main menu shows on the board, to go back to.
        const bool todOn = app.boards.BoardsOn == 1;
        vexal::BoardTest test(app.boards, timing.core.driver, app.boxes, app.race.TimerComPort);
        test.reloadRaceHdr = boardSetup.hooks.reloadRaceHdr;
        test.Load(board, fromChoiceForm);
        vexal::frmDisplayTest dialog(
            test, app.texts, [todOn] { return todOn; }, &window);
        dialog.exec();
    };
    // The board menus of the device choice: the set-up names the board's
    // model in the menu's frame; leaving goes back to the device choice.
    QPointer<vexal::frmDisplays> boardMenu;
    timers.hooks.showBoardMenu = [&](int board) {
        auto* menu = new vexal::frmDisplays(boardSetup, board == 1 ? app.boards.DspBoard : app.boards.MtxBoard, board,
                                            app.texts);
        boardMenu = menu;
        window.showPanel(menu);
    };
    boardSetup.hooks.setFrameCaption = [&](const std::string& caption) {
        if (boardMenu) boardMenu->setFrameCaption(QString::fromStdString(caption));
    };
    boardSetup.hooks.leaveMenu = [&] { timerWindows.showDevicePanel(); };
    app.services.ChooseDisplayBoard = [&](const std::string& caption, int show) {
        boardSetup.ChooseBoard(1, caption, show != 0);
    };
    app.services.ChooseMatrixBoard = [&](const std::string& caption, int show) {
        boardSetup.ChooseBoard(2, caption, show != 0);
    };
    // A precision time base of the 605 family: its clock is set from the PC.
    timers.hooks.ptbClockSet = [&] {
        vexal::PtbClockSet rules(app.race, app.devices, app.clock);
        rules.saveRaceHdr = [&] { vexal::SaveRaceHdr(app.race, vexal::Course::Blue); };
        if (!rules.Load()) return false;
        vexal::frmSyncTime dialog(rules, app.texts, &window);
        dialog.exec();
        return dialog.pulseReceived();
    };
    app.services.DeviceChoicePanel = [&] { timerWindows.showDevicePanel(); };
    app.services.TimerChoice = [&](const std::string& caption, int show) {
        timers.TimerChoice(caption, show);
        app.neighbours.ChoiceConfirmed = timers.TimerChoiceOk;
    };
    app.services.ConfigTimer = [&] { timers.ConfigTimer(); };
    app.services.SyncTimerForm = [&](const std::string& caption) {
        return timers.SyncTimer(app.neighbours.SyncChannel, caption);
    };
    app.services.TimerReceive = [&] { timers.TimerReceive(); };

    if (app.Main() == vexal::StartupResult::Ended) return 0;
    return qapp.exec();
}
