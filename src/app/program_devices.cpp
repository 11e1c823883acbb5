#include "app/program_devices.h"

#include "app/program.h"
#include "boards/board_test.h"
#include "boards/ui/frm_display_other.h"
#include "boards/ui/frm_display_test.h"
#include "boards/ui/frm_displays.h"
#include "common/pass_journal.h"
#include "devices/link_choice.h"
#include "devices/port_conflicts.h"
#include "devices/ptb_clock_set.h"
#include "devices/ui/frm_sync_time.h"
#include "devices/ui/frm_timer_other.h"
#include "devices/unlisted_timer_layout.h"
#include "reports/timing_log.h"
#include "shell/ui/frm_main_menu.h"

namespace vexal {

namespace {
constexpr int TxtNotSavedBox = 7833;  // "What the last step wrote could not be saved:"
}  // namespace

// ---- The main window and the main menu ----

void ProgramDevices::refreshMenuState() {
    p_.app.RefreshMenuState();
}

bool ProgramDevices::menuActive() {
    return p_.app.state.MenuActive;
}

void ProgramDevices::unloadMainMenu() {
    p_.window.unloadMainMenu();
    p_.app.state.MenuActive = false;
}

// The main menu takes the place of the choice panel shown last.
void ProgramDevices::returnToMainMenu() {
    p_.app.returnToMainMenu();
}

// The main menu's clock is hidden while the clocks are synchronised and
// shows again once a pulse was taken or the form closed.
void ProgramDevices::showMenuClock(bool on) {
    if (frmMainMenu* menu = p_.window.mainMenu()) menu->SyncTimer->setVisible(on);
}

// The clock synchronisation's lines reach the activity printer as well. A
// line is a step of its own, saved when it is logged, unless the step it
// belongs to stands around it.
void ProgramDevices::logLine(const std::string& line) {
    if (p_.app.race.RaceFilePath.empty()) return;
    guarded::Pass pass;
    FileStatus logged = p_.app.activity.LogLine(p_.app.race, line, p_.app.race.TimerEol);
    if (!logged) {
        pass.drop();
        p_.app.boxes.ShowMsg(0, logged.message());
        return;
    }
    // The line the log could not take is named, as a failed write names it.
    if (const guarded::PassEnd saved = pass.end(); !saved)
        p_.app.boxes.ShowMsg(0, p_.app.texts.ResText(TxtNotSavedBox) + "\r\n" + saved.error + "\r\n" +
                                    cleanLogText(line, p_.app.race.TimerEol));
}

void ProgramDevices::showPanel(QWidget* panel) {
    p_.window.showPanel(panel);
}

// ---- The device and timer choice ----

void ProgramDevices::showTimerPanel() {
    p_.timerWindows.showTimerPanel();
}

void ProgramDevices::showDevicePanel() {
    p_.timerWindows.showDevicePanel();
}

void ProgramDevices::setTimerPanelCaption(const std::string& caption) {
    p_.timerWindows.setTimerPanelCaption(caption);
}

// The board menus of the device choice: the board set-up names the board's
// model in the menu's frame; leaving goes back to the device choice.
void ProgramDevices::showBoardMenu(int board) {
    auto* menu = new frmDisplays(p_.boardSetup, board == 1 ? p_.app.boards.DspBoard : p_.app.boards.MtxBoard, board,
                                 p_.app.texts);
    boardMenu_ = menu;
    p_.window.showPanel(menu);
}

// The channels of a two-course race and the timer's channel configuration.
void ProgramDevices::showParallelChannels(ParallelChannelsForm& form) {
    p_.timerWindows.showParallelChannels(form);
}

void ProgramDevices::showTimerConfig(TimerConfigForm& form) {
    p_.timerWindows.showTimerConfig(form);
}

void ProgramDevices::showComSettings(ComSettingsForm& form) {
    p_.timerWindows.showComSettings(form);
}

void ProgramDevices::showPulseTest(PulseTest& test, const std::string& caption) {
    p_.timerWindows.showPulseTest(test, caption);
}

void ProgramDevices::showSyncTimer(ClockSync& sync, const std::string& caption) {
    p_.timerWindows.showSyncTimer(sync, caption);
}

std::string ProgramDevices::pickRaceFile(const std::string& title, const std::string& folder) {
    return p_.timerWindows.pickRaceFile(title, folder);
}

// An unlisted timer is learned from its lines on its own window.
UnlistedTimerFormEnd ProgramDevices::unlistedTimerForm(const std::string& protocol) {
    App& app = p_.app;
    UnlistedTimerLayout rules(app.race, app.devices, *app.links.TstSock, app.clock);
    rules.Protocol = protocol;
    rules.IPAddr = p_.timers.OtherTimerIP;
    rules.IPPort = p_.timers.OtherTimerPort;
    if (!rules.Load() && protocol == "TCPIP") {
        rules.Cancel();
        rules.Unload();
        return UnlistedTimerFormEnd::LinkFailed;
    }
    frmTimerOther dialog(rules, app.boxes, &p_.window);
    dialog.exec();
    return dialog.accepted() ? UnlistedTimerFormEnd::Okay : UnlistedTimerFormEnd::Cancelled;
}

// A precision time base of the 605 family: its clock is set from the PC.
bool ProgramDevices::ptbClockSet() {
    PtbClockSet rules(p_.app.race, p_.app.devices, p_.app.clock, p_.timers);
    if (!rules.Load()) return false;
    frmSyncTime dialog(rules, p_.app.boxes, &p_.window);
    dialog.exec();
    return dialog.pulseReceived();
}

// ---- The board menus ----

std::string ProgramDevices::chooseComPort(const std::string& deviceName) {
    std::string comPort, ip, tcpPort;
    return p_.timers.links.ChooseLink(deviceName, comPort, ip, tcpPort, 0).empty() ? std::string() : comPort;
}

void ProgramDevices::checkPortConflicts() {
    CheckPortConflicts(p_.app.race, p_.app.boards, p_.app.deviceNotices, p_.timers.links.ports(),
                       [this] { p_.timers.saveRaceHdr(); });
}

void ProgramDevices::setFrameCaption(const std::string& caption) {
    if (boardMenu_) boardMenu_->setFrameCaption(QString::fromStdString(caption));
}

// The unlisted board's serial settings; the timer's own forms find the
// form set for the timer again.
bool ProgramDevices::otherBoardSerial(int board) {
    ComSettingsForm& serial = p_.timers.comSettings;
    serial.ComSettingsDevice = board == 1 ? "Display" : "Matrix";
    if (serial.Load()) showComSettings(serial);
    serial.ComSettingsDevice = "Timer";
    return serial.ComSettingsOk;
}

void ProgramDevices::otherBoardTemplate(int board) {
    BoardCfg& cfg = board == 1 ? p_.app.boards.DspBoard : p_.app.boards.MtxBoard;
    frmDisplayOther dialog(cfg, board, p_.app.boxes, settingsAsGiven(p_.timers.links.ports(), cfg.Settings),
                           &p_.window);
    dialog.exec();
}

void ProgramDevices::testBoard(int board, bool fromChoiceForm) {
    App& app = p_.app;
    // The time of day the main menu shows on the board, to go back to.
    const bool todOn = app.boards.BoardsOn == 1;
    BoardTest test(app.boards, p_.timing.core.driver(), app.boxes, app.race.TimerComPort, p_.timers);
    test.Load(board, fromChoiceForm);
    frmDisplayTest dialog(test, app.texts, todOn, &p_.window);
    dialog.exec();
}

void ProgramDevices::leaveMenu() {
    p_.timerWindows.showDevicePanel();
}

}  // namespace vexal
