#pragma once
// What the timer set-up asks of the program around it: the main menu, the
// timing log and every window its steps open. The program answers each with
// its own window; the set-up cannot be built without them.

#include <string>

namespace vexal {

class ClockSync;
class ComSettingsForm;
class ParallelChannelsForm;
class PulseTest;
class TimerConfigForm;

// How the unlisted timer's layout form ended.
enum class UnlistedTimerFormEnd { Okay, Cancelled, LinkFailed };

class TimerSetupHooks {
public:
    virtual ~TimerSetupHooks() = default;

    // --- The main window and the main menu ---
    virtual void refreshMenuState() = 0;
    virtual bool menuActive() = 0;
    virtual void unloadMainMenu() = 0;
    // The main menu loaded, its steps refreshed, the focus on the main window.
    virtual void returnToMainMenu() = 0;
    // The main menu's running clock label.
    virtual void showMenuClock(bool on) = 0;
    // One line appended to the open race's timing log.
    virtual void logLine(const std::string& line) = 0;

    // --- The maximised choice panels ---
    virtual void showTimerPanel() = 0;
    virtual void showDevicePanel() = 0;
    virtual void setTimerPanelCaption(const std::string& caption) = 0;
    // The board menus of the device choice: 1 the first board, 2 the second.
    virtual void showBoardMenu(int board) = 0;

    // --- Forms shown over their rules ---
    // Modal: returns when the form has closed (ParChannelsCancelled tells how).
    virtual void showParallelChannels(ParallelChannelsForm& form) = 0;
    // frmTimerConfig: a child of the main window that stays until Okay or Cancel.
    virtual void showTimerConfig(TimerConfigForm& form) = 0;
    // The modal forms below return when they have closed.
    virtual void showComSettings(ComSettingsForm& form) = 0;
    virtual void showPulseTest(PulseTest& test, const std::string& caption) = 0;
    virtual void showSyncTimer(ClockSync& sync, const std::string& caption) = 0;
    // The unlisted timer's line layout form, over an open link ("RS232" or
    // "TCPIP"): how it ended. A TCP link that cannot be opened shows no form.
    virtual UnlistedTimerFormEnd unlistedTimerForm(const std::string& protocol) = 0;
    // The clock set of the precision time base: false when its link could not be opened.
    virtual bool ptbClockSet() = 0;
    // The open-file dialog for the race file the synchronisation is copied
    // into: "" when cancelled.
    virtual std::string pickRaceFile(const std::string& title, const std::string& folder) = 0;
};

}  // namespace vexal
