#pragma once
// Describing a timer that is not in the catalogue: the window opens the
// timer link and learns the end character and the line length from every
// line the timer sends; the operator then says in which columns the channel
// code and the hours, minutes, seconds and decimals stand. Okay stores the
// layout (refused while a start column or width is out of range); Cancel
// puts the timer settings back as they were.
//
// frmTimerOther is the window over this; tests drive it directly.

#include <array>
#include <string>

#include "devices/devices.h"
#include "devices/link.h"
#include "racefiles/race_settings.h"

namespace vexal {

namespace devicetext {
inline constexpr int OtherTimerFrame = 2440;   // "Configure Other Timer"
inline constexpr int TransmitAnyPulse = 6303;  // "Transmit a Timer Pulse anytime"
}  // namespace devicetext

class UnlistedTimerLayout {
public:
    // socket: the window's own socket for a timer on TCP.
    UnlistedTimerLayout(RaceSettings& race, Devices& devices, Link& socket, const Clock& clock);

    // Set by the timer choice before Load: "RS232" or "TCPIP", and the address.
    std::string Protocol, IPAddr, IPPort;

    // Entry fields: Col[1..5] start columns and Len[1..5] widths of channel,
    // hours, minutes, seconds and decimals; Eol the end character's code.
    std::array<std::string, 6> Col, Len;
    std::string Eol;
    bool EolEnabled = true;
    // The link text shown ("COM1: 9600,N,8,1" or "10.0.0.5:7000").
    std::string LinkText;
    // The last line, 50 characters, without its end character.
    std::string Pulse = std::string(50, ' ');
    // The entry part is shown; Okay may be pressed.
    bool TodVisible = false;
    bool OkayEnabled = false;
    // True while the link is open and lines are learned.
    bool LearnEolMode = false;

    // Keeps the settings for Cancel, offers the layout in force and opens
    // the link; false when it could not be opened.
    bool Load();
    // One line from the timer: the end character and line length learned,
    // the line shown. False when no line came.
    bool LearnTimerEol();
    // Bytes from the timer wait to be learned (the window's receive event).
    bool bytesWaiting();
    // Shows or hides the entry part; with everything filled in Okay may be pressed.
    void TOD_Visible(bool action);
    // Stores the layout; "" when done, else why it was refused (the field
    // to correct), and nothing is stored.
    std::string Okay();
    void Cancel();
    void Unload();

private:
    struct Kept {
        std::string TimerModel, TimerLink, TimerIP, TimerPort, TimerCommSettings;
        std::int16_t TimerMenuId = 0;
        std::int16_t TimerEol = 0, TimerLineLen = 0;
    };
    bool tcp() const { return Protocol == "TCPIP"; }
    // One line from the window's socket, end character included.
    std::string socketLine();

    RaceSettings& race_;
    Devices& devices_;
    Link& socket_;
    const Clock& clock_;
    Kept kept_;
    std::string pending_;
};

}  // namespace vexal
