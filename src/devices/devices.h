#pragma once
// The device layer: the one entry through which the timer and both display
// boards are opened, written, read and closed (DeviceIO), the serial routine
// beneath it (CommPortIO), the communications-error flag, the bytes each
// link delivered that no one has read yet, and the commands sent to the
// timer itself (command frames, the commands that open and close a timing
// session, the battery warning of the precision time base).
//
// Every wait here runs on the monotonic clock, so a wait across midnight or
// across a change of the PC clock ends when it should. Waits on a serial
// port do not run the program's events (the timing tick must not run again
// inside a device call); the TCP connection wait does.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "boards/board_settings.h"
#include "common/clock.h"
#include "devices/device_notices.h"
#include "devices/line_cutter.h"
#include "devices/link.h"
#include "devices/timer_settings.h"
#include "racefiles/race_settings.h"

namespace vexal {

// The links of the main window: the timer's serial port and socket, and the
// serial ports of the two boards.
struct DeviceLinks {
    Link& timerSerial;
    Link& timerSocket;
    Link& displaySerial;
    Link& matrixSerial;
};

// Text numbers the device layer shows.
namespace devicetext {
inline constexpr int ErrorTitle = 1102;           // "Error Message"
inline constexpr int CommunicationsError = 1188;  // "Communications Error"
inline constexpr int Retry = 2012;                // "&Retry"
inline constexpr int TimerBatteryLow = 3113;      // "Timer Battery maybe low"
inline constexpr int PtbSent = 3223;              // "PTB Sent"
inline constexpr int OpeningTcp = 3314;           // "Opening TCPIP Communications with Timer"
inline constexpr int TcpError = 3315;             // "TCPIP - Communications Error with Timer"
inline constexpr int CableDisconnected = 6516;    // "TCPIP Error - Cable may have become disconnected"
inline constexpr int BoardCableCause = 2725;      // "Possible cause - USB ro RS232 Cable not plugged in ..."
inline constexpr int TimerLinkLostTiming = 7220;  // the timer's link lost while timing: what to do next
inline constexpr int TimerLinkFailed = 7221;      // the timer's link failed outside timing
inline constexpr int SystemSays = 7222;           // heads the system's own words about a failure
inline constexpr int BoardLinkLost = 7223;        // a board's link failed: which board, on which port
}  // namespace devicetext

// Messages of the message table the serial routine shows.
inline constexpr int MsgNoPortParameters = 6;   // "CAN NOT OPEN COMM PORT WITHOUT PORT PARAMETERS DEFINED"
inline constexpr int MsgUnknownCommString = 7;  // "UNKNOWN COMM DEFINITION STRING"

// What every serial open appends to the stored settings text.
inline constexpr const char* SerialOpenSuffix = ",DS0,CS0,CD0,RB8992";

// Whether the speed traps after the start and after the finish are in use:
// set from the race's trap lengths when a race is opened and when the
// timer's channels are stored, switched by the operator in the race limits.
struct TrapFlags {
    bool PushStartActive = false;
    bool FinishTrapActive = false;
};

class Devices {
public:
    Devices(DeviceLinks links, RaceSettings& race, BoardSettings& boards, Clock& clock, EventPump& pump,
            DeviceNotices& notices);

    // 0 = no error, 1 = the last device call failed. Every call clears it
    // first; a failing link sets it. Callers stop timing on it.
    int CommsError = 0;
    // 1 while the timer link is open for timing.
    int TimerLinkOpen = 0;
    // Battery lines of the precision time base seen in this run.
    int BatteryWarnCount = 0;
    // The speed traps at the start and the finish in use.
    TrapFlags traps;
    // 1 while the timing screen is set up: a board's port that will not open
    // is told in the board's own modeless box, as a board lost while timing
    // is, so the set-up goes on without the board.
    int BoardOpenAsLost = 0;
    // What the last board failure box said first (the board, its model and
    // its device), for the timing log.
    std::string BoardLost;

    // The one device entry. device: "TIMER", "DISPLAY", "MATRIX" (any case);
    // operation: "OPEN", "SEND", "SENDX", "SENDACK", "RECV", "CLOSE". A
    // serial "OPEN" takes the settings text; a TCP "OPEN" uses TimerIP and
    // TimerPort. "RECV" returns one complete timer line or "".
    std::string DeviceIO(const std::string& device, Link& socket, Link& serial, const std::string& text,
                         const std::string& operation, int flag = 0);
    // A line error of the timer's serial port: the operator is told which
    // (text 1188 and the error's text) and asked; Okay carries on, Cancel
    // sets CommsError, which ends timing (a framing error never does).
    void TimerLineError(int eventCode);
    // The same on the main window's links. A board on the timer's port
    // (which the open timer link holds) sends through the timer's link and
    // is neither opened nor closed on its own.
    std::string DeviceIO(const std::string& device, const std::string& text, const std::string& operation,
                         int flag = 0);
    // The timing pass's read of the timer: one line or "", as "RECV" gives
    // it, except that a serial port with no byte of a line waiting is not
    // listened to. The next tick's pass takes what arrives meanwhile, so
    // between ticks the program sleeps until the port or the tick wakes it;
    // a line already begun is listened for as "RECV" does.
    std::string TimerLineForPass();
    bool boardOnTimerPort(const BoardCfg& board) const;

    // One operation on one serial port.
    std::string CommPortIO(Link& serial, const std::string& text, const std::string& command, int flag = 0);

    // A framed command for the precision time base: STX, the trimmed command
    // and text, a checksum character (sum of the codes, low 8 bits), ETX.
    // Throws std::overflow_error when the sum passes 32767.
    static std::string TimerFrame(const std::string& command, const std::string& text);
    // Sends a frame on the timer's serial link and collects the answer,
    // opening (and closing again) the port when it was closed.
    std::string TimerCmd(const std::string& command, const std::string& text);
    // The commands that open ("OPEN") and close ("CLOSE") a timing session;
    // 1 when a print-mode command went unanswered or its repeats were stopped.
    int TimerSessionCommands(const std::string& action);
    // 1 when the line is a battery warning of the precision time base (the
    // loop drops it and reads again), else 0.
    int CheckTimerBattery(const std::string& line);
    // Ends the timing session: boards off, closing commands, link closed.
    void CloseTimer();

    // The print-mode repeats end when the timer falls silent, or after
    // PrintModeMaxRepeats sends or PrintModeMaxMs.
    static constexpr int PrintModeMaxRepeats = 50;
    static constexpr std::int64_t PrintModeMaxMs = 10000;

    // The rules by which the timer's bytes are cut and filtered now.
    LineRules timerLineRules(int flag, bool tcp) const;
    // Bytes a link has delivered that are not read yet.
    std::size_t pendingBytes(Link& link) const;

    DeviceLinks& links() { return links_; }
    RaceSettings& race() { return timer_; }

private:
    std::string tcpOpen(Link& socket);
    bool tcpConnect(Link& socket);
    std::string tcpRecv(Link& socket);
    std::string serialOpen(Link& serial, const std::string& text);
    std::string serialCollect(Link& serial, const std::string& text, const std::string& command, int flag);
    std::string serialRecv(Link& serial, int flag);
    // Tells the operator which device on which port failed, with the
    // system's own words, and sets CommsError.
    void linkFailed(Link& link);
    // The timer's name as its menu entry reads ("ALGE Timy"), else its code.
    std::string timerName() const;
    // The timer's port: the serial device it opened (serialPortShown), or
    // the address and port of a TCP timer.
    std::string timerPortText(const Link& link) const;
    std::string failureDetail(const Link& link) const;
    // Moves what has arrived on the link into its cutter; false on a link error.
    void pull(Link& link);
    bool anyWaiting(Link& link);
    // Waits without running events, keeping arrived bytes for later reads.
    void pause(Link& link, std::int64_t ms);
    // Waits until a byte is waiting on the link or the deadline passes.
    bool waitForAny(Link& link, std::int64_t deadline);
    // Sends text again and again until the timer falls silent; true when the
    // repeats were stopped while it still answered.
    bool repeatUntilSilent(const std::string& text);

    LineCutter& cutter(Link& link) { return cutters_[&link]; }

    DeviceLinks links_;
    RaceSettings& timer_;  // the timer settings of the open race
    BoardSettings& boards_;
    Clock& clock_;
    EventPump& pump_;
    DeviceNotices& notices_;
    std::map<const Link*, LineCutter> cutters_;
    bool consumeReplies_ = false;
    // False while the timing pass reads: a serial read with nothing waiting
    // returns at once.
    bool listenWhenIdle_ = true;
};

}  // namespace vexal
