#pragma once
// The program's side of the timer set-up as the tests script it. Each answer
// is what a test sets in `on`; unset by a test, it is what the program does
// without its windows: the menu calls and panels are only noted, the
// channel forms and the unlisted timer's form are left with Cancel, no
// serial settings form or pulse window is shown, the time base's clock is
// set, the copy of a synchronisation is cancelled, and the timing log is
// written to the race's log file.

#include <functional>
#include <string>
#include <vector>

#include "common/boxes.h"
#include "devices/channel_config.h"
#include "devices/clock_sync.h"
#include "devices/parallel_channels.h"
#include "devices/pulse_test.h"
#include "devices/serial_form.h"
#include "devices/timer_setup_hooks.h"
#include "racefiles/race_settings.h"
#include "reports/timing_log.h"

namespace vexal::test {

struct ScriptedSetupHooks : TimerSetupHooks {
    ScriptedSetupHooks(RaceSettings& race, Boxes& boxes) {
        on.logLine = [&race, &boxes](const std::string& line) {
            if (race.RaceFilePath.empty()) return;
            FileStatus logged = LogLine(race, line, race.TimerEol);
            if (!logged) boxes.ShowMsg(0, logged.message());
        };
        on.showBoardMenu = [this](int board) { boardMenus.push_back(board); };
    }

    struct Answers {
        std::function<void()> refreshMenuState = [] {};
        std::function<bool()> menuActive = [] { return false; };
        std::function<void()> unloadMainMenu = [] {};
        std::function<void()> returnToMainMenu = [] {};
        std::function<void(bool)> showMenuClock = [](bool) {};
        std::function<void(const std::string&)> logLine;
        std::function<void()> showTimerPanel = [] {};
        std::function<void()> showDevicePanel = [] {};
        std::function<void(const std::string&)> setTimerPanelCaption = [](const std::string&) {};
        std::function<void(int)> showBoardMenu;
        std::function<void(ParallelChannelsForm&)> showParallelChannels = [](ParallelChannelsForm& f) { f.Cancel(); };
        std::function<void(TimerConfigForm&)> showTimerConfig = [](TimerConfigForm& f) { f.Cancel(); };
        std::function<void(ComSettingsForm&)> showComSettings = [](ComSettingsForm&) {};
        std::function<void(PulseTest&, const std::string&)> showPulseTest = [](PulseTest&, const std::string&) {};
        std::function<void(ClockSync&, const std::string&)> showSyncTimer = [](ClockSync&, const std::string&) {};
        std::function<bool(const std::string&)> unlistedTimerForm = [](const std::string&) { return false; };
        // The unlisted timer's TCP link cannot be opened: no form is shown.
        std::function<bool(const std::string&)> unlistedLinkFails = [](const std::string&) { return false; };
        std::function<bool()> ptbClockSet = [] { return true; };
        std::function<std::string(const std::string&, const std::string&)> pickRaceFile =
            [](const std::string&, const std::string&) { return std::string(); };
    } on;
    // The board menus opened (1 the first board, 2 the second).
    std::vector<int> boardMenus;

    void refreshMenuState() override { on.refreshMenuState(); }
    bool menuActive() override { return on.menuActive(); }
    void unloadMainMenu() override { on.unloadMainMenu(); }
    void returnToMainMenu() override { on.returnToMainMenu(); }
    void showMenuClock(bool shown) override { on.showMenuClock(shown); }
    void logLine(const std::string& line) override { on.logLine(line); }
    void showTimerPanel() override { on.showTimerPanel(); }
    void showDevicePanel() override { on.showDevicePanel(); }
    void setTimerPanelCaption(const std::string& caption) override { on.setTimerPanelCaption(caption); }
    void showBoardMenu(int board) override { on.showBoardMenu(board); }
    void showParallelChannels(ParallelChannelsForm& form) override { on.showParallelChannels(form); }
    void showTimerConfig(TimerConfigForm& form) override { on.showTimerConfig(form); }
    void showComSettings(ComSettingsForm& form) override { on.showComSettings(form); }
    void showPulseTest(PulseTest& test, const std::string& caption) override { on.showPulseTest(test, caption); }
    void showSyncTimer(ClockSync& sync, const std::string& caption) override { on.showSyncTimer(sync, caption); }
    UnlistedTimerFormEnd unlistedTimerForm(const std::string& protocol) override {
        if (on.unlistedLinkFails(protocol)) return UnlistedTimerFormEnd::LinkFailed;
        return on.unlistedTimerForm(protocol) ? UnlistedTimerFormEnd::Okay : UnlistedTimerFormEnd::Cancelled;
    }
    bool ptbClockSet() override { return on.ptbClockSet(); }
    std::string pickRaceFile(const std::string& title, const std::string& folder) override {
        return on.pickRaceFile(title, folder);
    }
};

// A pulse window as the tests stand in for it: redraws and closes are
// counted, and each runs what the test set (by default nothing more).
struct ScriptedPulseWindow : PulseWindow {
    int redraws = 0;
    int closes = 0;
    std::function<void()> onRedraw = [] {};
    std::function<void()> onClose = [] {};
    void redraw() override {
        ++redraws;
        onRedraw();
    }
    void closeWindow() override {
        ++closes;
        onClose();
    }
};

}  // namespace vexal::test
