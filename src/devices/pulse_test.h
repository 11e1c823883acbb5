#pragma once
// frmTimerTst's rules: the timer link is opened and every pulse the timer
// sends is shown as the channel code and the time of day the program reads
// from it with the chosen model's layout. A TCP timer can also be sent a
// typed test message.

#include <string>

#include "common/boxes.h"
#include "common/clock.h"
#include "devices/devices.h"
#include "devices/link.h"
#include "devices/pulse_window.h"
#include "racefiles/race_settings.h"

namespace vexal {

namespace devicetext {
inline constexpr int ActiveTimer = 2470;   // "Active Timer"
inline constexpr int TestExit = 2503;      // "< ESC > or Click Here = EXIT TIMER TEST"
inline constexpr int PulseHeading = 2504;  // "RECEIVED PULSE SEPARATION"
inline constexpr int ChannelName = 2505;   // "Channel Name"
inline constexpr int TimeOfDay = 2506;     // "Time of Day"
inline constexpr int BatteryLow = 1274;    // "Battery Maybe Low"
}  // namespace devicetext

class PulseTest {
public:
    PulseTest(RaceSettings& race, Devices& devices, Link& socket, Boxes& boxes, Clock& clock);

    bool PulseTestMode = false;
    // Lines without a time of day in a row (a line with a time sets it back
    // to 0; so does the Timy warning).
    int linesWithoutTime = 0;

    // The window's labels: the prompt, the heading, the two captions and
    // the channel and time of the last pulse.
    std::string prompt, heading, channelCaption, timeCaption, channel, timeOfDay;

    // Opens the timer link; false when it cannot be opened (the window closes).
    bool Load();
    // Reads what the timer sent and shows its pulse in window.
    void TestTimerPulse(PulseWindow& window);
    // Whether the timer sent something not yet looked at (the window polls
    // this). The unfinished rest of a line counts once, not on every poll.
    bool bytesWaiting();
    // One poll of the window's timer: reads and shows what the timer sent,
    // if anything; true when it did.
    bool poll(PulseWindow& window);
    // Esc closes the window; Alt asks for a test message to send over TCP.
    void keyDown(int keyCode, PulseWindow& window);
    void Unload();

    Link& timerLink();

private:
    std::string text(int id) const { return boxes_.texts().ResText(id); }
    std::string readLine();
    void busyWait(int ms);

    RaceSettings& race_;
    Devices& devices_;
    Link& socket_;
    Boxes& boxes_;
    Clock& clock_;
    bool loaded_ = false;
    std::size_t pendingSeen_ = 0;  // bytes of an unfinished line already looked at
};

}  // namespace vexal
