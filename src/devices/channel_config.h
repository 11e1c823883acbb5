#pragma once
// The rules of frmTimerConfig: the channel codes of the start, intervals 1-5
// and the finish of an individual race, the code of the speed trap after each
// of these seven places and the trap lengths in metres. The Qt form shows
// this object and hands it every change, focus move and button; everything
// it decides is decided here.

#include <array>
#include <string>

#include "common/boxes.h"
#include "devices/devices.h"
#include "devices/timer_setup_hooks.h"
#include "racefiles/race_header_store.h"
#include "racefiles/race_settings.h"

namespace vexal {

// Messages of the message table the channel forms show.
inline constexpr int MsgDuplicateChannel = 9;  // "Duplicate Channel Names Not Allowed -- Please Change"
inline constexpr int MsgTrapLength = 10;       // "Trap Length must be Greater than 0.00 -- Please Change"
inline constexpr int MsgIntervalSkipped = 12;  // "Intervals Can Not be Skipped"

// A channel code as the race file holds it: trimmed, cut to three
// characters and filled out with blanks ("C1" -> "C1 ").
std::string channelCodeField(const std::string& text);

class TimerConfigForm {
public:
    static constexpr int Rows = 7;         // 0 start, 1-5 intervals, 6 finish
    static constexpr int TrapField = 10;   // Channel(r + 10) is the trap after row r
    static constexpr int FieldCount = 17;  // Channel(0..6) and Channel(10..16)
    // A focus request for a length field is TrapLenFocus + row.
    static constexpr int TrapLenFocus = 100;

    // Okay stores the codes with the race header; Okay and Cancel close the
    // form, and the main menu comes back.
    TimerConfigForm(RaceSettings& race, TrapFlags& traps, Boxes& boxes, RaceHeaderStore& header,
                    TimerSetupHooks& hooks);

    // The fields as the operator sees them (codes in capitals, lengths as typed).
    std::array<std::string, FieldCount> Channel{};
    std::array<std::string, Rows> TrapLen{};
    // Rows 1-5 are used only by an individual start with intermediate timing.
    bool intervalRowsEnabled = false;
    // The trap rows after the start and after the finish are shown.
    bool startTrapShown = false;
    bool finishTrapShown = false;

    std::string SavedStartTrap, SavedStartTrapLen;
    std::string SavedFinishTrap, SavedFinishTrapLen;
    int LastChangedChannel = -1;
    int MissingLengthRow = -1;

    // The field the window should give the focus to: a channel index, or
    // TrapLenFocus + row; -1 none. The window clears it.
    int focusRequest = -1;

    void Load();
    // The trap buttons: 0 / 6 enable the trap after the start / finish,
    // 10 / 16 disable it.
    void cmdTrap(int index);

    void channelChanged(int i, const std::string& text);
    void channelGotFocus(int i);
    void channelLostFocus(int i);
    void trapLenChanged(int row, const std::string& text) { TrapLen[static_cast<std::size_t>(row)] = text; }
    void trapLenGotFocus(int row);
    void trapLenLostFocus(int row);

    // Checks the codes and lengths and stores them with the race header;
    // false (the form stays open, nothing stored) when a check refused.
    bool Okay();
    void Cancel();

    bool DuplicateChannel(int index);
    // Whether a channel field index is one of the form's (0-6, 10-16).
    // The start and the finish always; the intervals while their rows are enabled.
    bool rowInUse(int r) const { return r == 0 || r == 6 || intervalRowsEnabled; }
    static bool isField(int i) { return (i >= 0 && i < Rows) || (i >= TrapField && i < TrapField + Rows); }
    // The length text of a stored distance: no leading zeros, two decimals.
    static std::string lengthText(double metres);

private:
    std::string& chan(int i) { return Channel[static_cast<std::size_t>(i)]; }
    std::string& len(int r) { return TrapLen[static_cast<std::size_t>(r)]; }
    double lengthValue(int r) const;

    RaceSettings& race_;
    TrapFlags& traps_;
    Boxes& boxes_;
    RaceHeaderStore& header_;
    TimerSetupHooks& hooks_;
};

}  // namespace vexal
