#pragma once
// Ties the PC clock to the timer's clock: frmSyncTimer opens the timer link
// and waits for one pulse on the synchronisation channel; the pulse's time
// of day (SyncOffset) and the PC clock at its arrival (SyncStamp) are stored
// with the race and logged. The result can be copied into a second race file
// (the ladies' and the men's race timed on one timer).

#include <cstdint>
#include <functional>
#include <string>

#include "common/boxes.h"
#include "common/clock.h"
#include "devices/devices.h"
#include "devices/link.h"
#include "devices/pulse_window.h"
#include "devices/timer_setup_hooks.h"
#include "racefiles/file_result.h"
#include "racefiles/race_header_store.h"
#include "racefiles/race_settings.h"

namespace vexal {

namespace devicetext {
inline constexpr int TransmitPulse = 2502;  // "PLEASE TRANSMIT TIMER PULSE"
inline constexpr int SyncCaption = 2705;    // "&Synchronize Timer"
inline constexpr int SyncExit = 2706;       // "< ESC > or Click Here = EXIT SYNCHRONIZE TIMER"
inline constexpr int Synchronized = 2707;   // "PC AND TIMER SYNCHRONIZED AT"
inline constexpr int MustSync = 1281;       // "MUST SYNC PC TO TIMER"
inline constexpr int NotSyncPulse = 2708;   // "Pulse received not Start or Indicated Synchronization Pulse"
inline constexpr int CopyFileTitle = 2307;  // "Indicate File to move Syncronization to"
inline constexpr int CopyHint = 2308;      // "Use This to set the syncronization the same in the Mens and Ladies Files"
inline constexpr int CopyDone = 2309;      // "Syncronization has been moved to file < XfffX >"
inline constexpr int CopyQuestion = 3222;  // "Place this Synchronization into another file"
inline constexpr int TimyWrongProgram = 1275;  // "Must Use BACKUP Program NOT PC TIMER Program in Timy"
}  // namespace devicetext
inline constexpr int MsgSyncSameFile = 69;  // "Can Not move synchronization to the same file - Try Again"

// Byte offset of SyncOffset in the race header; SyncStamp follows it.
inline constexpr int SyncBytesOffset = 147;
inline constexpr int SyncBytesCount = 16;

// Ctrl and Alt held (in either order), then S or F: a START or FINISH pulse
// made from the PC clock. Any other key starts the sequence again.
class ManualPulseSequence {
public:
    // The role of the pulse the key completes ("Start", "Finish"), else "".
    std::string key(int keyCode);

private:
    bool ctrl_ = false, alt_ = false;
};

// Writes the synchronisation (the values in hand, never the bytes of a file
// on disk, which may be older) into the race file `to`. `to` must be a race
// file this program reads; one of an older version is upgraded first (its
// original kept as a backup). Nothing else of `to` changes.
FileStatus copySynchronisation(double syncOffset, double syncStamp, const std::string& to);

class ClockSync {
public:
    // header: the synchronisation is stored with the race header. hooks: the
    // synchronisation is logged, the main menu's clock label hidden while it
    // waits, and the main menu's steps refreshed when the window goes.
    ClockSync(RaceSettings& race, Devices& devices, Link& socket, Boxes& boxes, Clock& clock, RaceHeaderStore& header,
              TimerSetupHooks& hooks);

    // The channel code whose pulse synchronises; set before Load.
    std::string SyncChannel;
    // The window is waiting for the pulse.
    bool SyncPulseMode = false;
    // Lines without a time of day in a row (a line with a time sets it back
    // to 0; so does the Timy warning).
    int linesWithoutTime = 0;

    // The status line of the window and whether it reads in red.
    std::string status;
    bool statusRed = false;

    // Opens the timer link and starts waiting (the synchronisation so far is
    // dropped). False when the link cannot be opened: the timer choice is
    // reset to none and saved, and the window must close.
    bool Load();
    // Reads what the timer sent and synchronises on a pulse of SyncChannel,
    // shown in window.
    void ReceiveSyncPulse(PulseWindow& window);
    // Whether the timer sent something not yet looked at (the window polls
    // this). The unfinished rest of a line counts once, not on every poll.
    bool bytesWaiting();
    // One poll of the window's timer: reads and shows what the timer sent,
    // if anything; true when it did.
    bool poll(PulseWindow& window);
    // A key on the window: Esc closes it; Ctrl+Alt+S / F make a pulse from the PC clock.
    void keyDown(int keyCode, PulseWindow& window);
    // The exit button: offers to copy the synchronisation into another race
    // file, then closes the window.
    void Exit(PulseWindow& window);
    // Closing the window: link closed, race settings saved, steps refreshed.
    void Unload();

    Link& timerLink();

private:
    std::string text(int id) const { return boxes_.texts().ResText(id); }
    // Saves the race settings; false when the save failed (and said so).
    bool save();
    double pcClockSeconds() const;

    RaceSettings& race_;
    Devices& devices_;
    Link& socket_;
    Boxes& boxes_;
    Clock& clock_;
    RaceHeaderStore& header_;
    TimerSetupHooks& hooks_;
    ManualPulseSequence keys_;
    std::string keyboardPulse_;
    bool keyboardPulseReady_ = false;
    double keyboardPulseAt_ = 0;
    bool loaded_ = false;
    // A synchronisation was made in this window and a later pulse undid it.
    bool syncLost_ = false;
    std::size_t pendingSeen_ = 0;  // bytes of an unfinished line already looked at
};

// Reads the waiting timer lines through read() and returns the one the model
// wants judged: the S4 printers' first line that is no status line, the S3's
// first line with a channel, any other model's last non-blank line. Stops at
// once when stop() says the link failed.
std::string takeTimerLine(const RaceSettings& race, const std::function<std::string()>& read,
                          const std::function<bool()>& stop);

}  // namespace vexal
