#pragma once
// The program's answers to the timer set-up and the board menus: the main
// menu, the timing log and the windows each of their steps opens, in the
// main window. Built before the set-up, which is given it; every answer
// looks its window up when it is asked.

#include <QPointer>
#include <string>

#include "boards/board_setup.h"
#include "devices/timer_setup_hooks.h"
#include "devices/ui/timer_setup_windows.h"

namespace vexal {

class Program;
class frmDisplays;

class ProgramDevices : public TimerSetupHooks, public BoardSetupHooks, public PanelHost {
public:
    explicit ProgramDevices(Program& program) : p_(program) {}
    ProgramDevices(const ProgramDevices&) = delete;
    ProgramDevices& operator=(const ProgramDevices&) = delete;

    // --- TimerSetupHooks ---
    void refreshMenuState() override;
    bool menuActive() override;
    void unloadMainMenu() override;
    void returnToMainMenu() override;
    void showMenuClock(bool on) override;
    void logLine(const std::string& line) override;
    void showTimerPanel() override;
    void showDevicePanel() override;
    void setTimerPanelCaption(const std::string& caption) override;
    void showBoardMenu(int board) override;
    void showParallelChannels(ParallelChannelsForm& form) override;
    void showTimerConfig(TimerConfigForm& form) override;
    void showComSettings(ComSettingsForm& form) override;
    void showPulseTest(PulseTest& test, const std::string& caption) override;
    void showSyncTimer(ClockSync& sync, const std::string& caption) override;
    UnlistedTimerFormEnd unlistedTimerForm(const std::string& protocol) override;
    bool ptbClockSet() override;
    std::string pickRaceFile(const std::string& title, const std::string& folder) override;

    // --- BoardSetupHooks ---
    std::string chooseComPort(const std::string& deviceName) override;
    void checkPortConflicts() override;
    void setFrameCaption(const std::string& caption) override;
    bool otherBoardSerial(int board) override;
    void otherBoardTemplate(int board) override;
    void testBoard(int board, bool fromChoiceForm) override;
    void leaveMenu() override;

    // --- PanelHost: the choice panels take the main menu's place ---
    void showPanel(QWidget* panel) override;

private:
    Program& p_;
    // The board menu while it is up: the set-up names the board's model in its frame.
    QPointer<frmDisplays> boardMenu_;
};

}  // namespace vexal
