#pragma once
// Sets the calendar clock of a TAG Heuer precision time base (605 family)
// from the PC: the operator checks day, month, year, hour and minute, the
// clock-set command goes out in the time base's own command language, and
// the window then waits for the time base's next line, which tells that the
// clock runs. The race's synchronisation (offset and stamp) is not touched.
//
// frmSyncTime is the window over this; tests drive it directly.

#include <array>
#include <optional>
#include <string>

#include "common/clock.h"
#include "devices/devices.h"
#include "racefiles/race_header_store.h"
#include "racefiles/race_settings.h"

namespace vexal {

namespace devicetext {
inline constexpr int ClockSetCaption = 2730;   // "SYNCRONIZATION TIME"
inline constexpr int ClockSetTitle = 2731;     // "TAG Precision Time Base - PTB 605/6"
inline constexpr int ClockSetQuestion = 2739;  // "TRANSMIT STNC TIME NOW ( Y/N ):"
inline constexpr int AwaitingPulse = 2740;     // "Awaiting Synzronization Pulse ..."
inline constexpr int ClockSetExit = 2741;      // "<ESC> = Exit"
}  // namespace devicetext

class PtbClockSet {
public:
    // header: saved when the window closes.
    PtbClockSet(RaceSettings& race, Devices& devices, const Clock& clock, RaceHeaderStore& header);

    // Fields 1..5: day, month, year, hour, minute (entry 0 unused).
    std::array<std::string, 6> Fields;
    // The most characters each field takes.
    static int fieldLength(int n) { return n == 3 ? 4 : 2; }

    // Opens the timer link unless it is open, wakes a TG605 and fills the
    // fields from the PC clock. False when the link could not be opened.
    bool Load();
    // The field as it stands once left (day, month, hour and minute with
    // leading zeros, the year as typed); nothing when the value is refused.
    std::optional<std::string> LeaveField(int n, const std::string& text);
    // The clock-set text: "BDMY25.12.24 13h45 " for a TG605, "d1225241345"
    // (sent as command P) for a CP605.
    std::string CommandText() const;
    // Sends the fields to the time base; its reply ("" when none came).
    std::string Transmit();
    // Throws away every line waiting from the time base.
    void DiscardWaiting();
    // One read of the wait: true when the time base sent a line.
    bool PulseArrived();
    // The window closes: a TG605 is let go, a link opened here closed, the
    // race settings saved.
    void Unload();

private:
    bool tg605() const;

    RaceSettings& race_;
    Devices& devices_;
    const Clock& clock_;
    RaceHeaderStore& header_;
    bool openedLink_ = false;
};

}  // namespace vexal
