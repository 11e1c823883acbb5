#pragma once
// The timer set-up steps of the main menu: choosing the timer model and its
// link ("Choose &Devices"), configuring its channels ("C&onfig Timer"), and
// the pulse test. TimerSetup owns the rules of every form these steps open
// and asks the program around it to show the windows.

#include <string>

#include "boards/board_settings.h"
#include "common/boxes.h"
#include "common/clock.h"
#include "devices/channel_config.h"
#include "devices/clock_sync.h"
#include "devices/device_notices.h"
#include "devices/devices.h"
#include "devices/link_choice.h"
#include "devices/parallel_channels.h"
#include "devices/pulse_test.h"
#include "devices/serial_form.h"
#include "devices/timer_setup_hooks.h"
#include "racefiles/race_header_store.h"
#include "racefiles/race_settings.h"

namespace vexal {

namespace devicetext {
inline constexpr int ChooseDevices = 2402;     // "Choose &Devices": the device panel's frame
inline constexpr int DeviceMenuBase = 2420;    // 2421..2424: the device choice's entries
inline constexpr int ChooseTimer = 2421;       // "Choose &Timer"
inline constexpr int ChooseDisplay = 2422;     // "Choose &1st Display Board"
inline constexpr int ChooseMatrix = 2423;      // "Choose &2nd Display Board"
inline constexpr int ExitDeviceChoice = 2424;  // "E&xit Device Choice"
inline constexpr int NoTimerChosen = 2435;     // "NO TIMER CHOSEN"
inline constexpr int TimerMenuBase = 2440;     // 2441..2455 models, 2467 unlisted, 2468 test, 2469 exit
inline constexpr int UnlistedTimer = 2467;     // "&z)  OTHER TIMER SETUP"
inline constexpr int TestTimerPulse = 2468;    // "&TEST TIMER PULSE"
inline constexpr int ExitTimerChoice = 2469;   // "E&XIT TIMER CHOICE"
inline constexpr int ActiveTimerModel = 2471;  // "Active Timer < XtttX >": the timer panel opened on a chosen timer
inline constexpr int PtbVersion = 2472;        // "TIMER IS PTB ( 605 / 606 / 705 )"
inline constexpr int CheckingPtb = 3198;       // "Checking for PTB 605/606 Version"
inline constexpr int SettingPtb = 3199;        // "Setting PTB Parameters - Please Wait"
inline constexpr int Wireless650 = 3221;       // "Configure 650 for Wireless communications"
inline constexpr int SingleStartWand = 3264;   // "Start both courses with a single Start Wand"
inline constexpr int StartsByT = 3265;         // "Trigger both Course Starts by typing a 'T' on the keyboard"
inline constexpr int TriggerRequired = 1302;   // "Start Trigger method required - Please re-enter"
}  // namespace devicetext
inline constexpr int MsgIllegalChoice = 4;  // "ILLEGAL CHOICE - TRY AGAIN"

// The set-up keeps the open race's header: its forms store a completed
// choice and read the header back when one is abandoned.
class TimerSetup : public RaceHeaderStore {
public:
    // hooks: the main menu, the timing log and the windows of every step.
    TimerSetup(RaceSettings& race, BoardSettings& boards, Devices& devices, DeviceNotices& notices, Boxes& boxes,
               Clock& clock, PortScanner& ports, NetworkInfo& network, Link& formSocket, TimerSetupHooks& hooks);

    RaceSettings& race;
    LinkChoice links;

    // The last timer choice went through (nothing cancelled on the way).
    bool TimerChoiceOk = false;
    // The address and port chosen for an unlisted timer on TCP, for its window.
    std::string OtherTimerIP, OtherTimerPort;
    // The precision time base's version: "605", "605n" (the newer base) or "705".
    std::string PtbVersion;

    // The forms' rules, alive while the program runs.
    ComSettingsForm comSettings;
    TimerConfigForm timerConfig;
    ParallelChannelsForm parallelChannels;
    ClockSync clockSync;
    PulseTest pulseTest;

    // Acts on one entry of the timer choice (its caption without hot-key
    // marks); show: also write the choice panel's caption.
    void TimerChoice(const std::string& caption, int show);
    // Acts on one entry of the device choice.
    void DeviceChoice(const std::string& caption);
    // "C&onfig Timer": true when the configuration went ahead.
    bool ConfigTimer();
    // "&Sync Time": the synchronisation window on syncChannel; false when the
    // timer link could not be opened (nothing was shown).
    bool SyncTimer(const std::string& syncChannel, const std::string& caption);

    // --- RaceHeaderStore: the open race's file; a failure is shown ---
    bool saveRaceHdr() override;
    void reloadRaceHdr() override;

    std::string caption(int textId) const;
    Boxes& boxes() { return boxes_; }
    TimerSetupHooks& hooks() const { return hooks_; }

private:
    bool chooseModel(int textId, bool show);
    bool chooseUnlisted(bool show);
    // False when the timer link could not be opened for the test.
    bool pulseTestEntry();
    void checkNewerTimeBase();
    std::string panelCaption() const;

    TimerSetupHooks& hooks_;
    BoardSettings& boards_;
    Devices& devices_;
    DeviceNotices& notices_;
    Boxes& boxes_;
    Clock& clock_;
};

}  // namespace vexal
