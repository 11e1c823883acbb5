#pragma once
// One connection to a device: a serial port or a TCP connection to a timer.
// A Link only moves bytes; cutting them into lines is LineCutter's work.
// QSerialPort and QTcpSocket stand behind it in the program, a scripted link
// in tests.

#include <string>
#include <string_view>

#include "devices/serial_settings.h"

namespace vexal {

enum class LinkState {
    Closed,      // never opened, or closed by us
    Connecting,  // TCP connection under way
    Open,        // serial port open, TCP connected
    Error,       // the port or connection failed (also a connection the device dropped)
};

class Link {
public:
    virtual ~Link() = default;

    // Opens a serial port by its "COMn" name with the given settings; false
    // when it cannot be opened (errorText() says why).
    virtual bool openSerial(const SerialSettings& settings) = 0;
    // Starts a TCP connection; state() follows it while events run.
    virtual void connectTcp(const std::string& host, int port) = 0;

    virtual LinkState state() const = 0;
    bool isOpen() const { return state() == LinkState::Open; }

    // Queues the bytes for sending; false when the link cannot take them.
    virtual bool write(std::string_view bytes) = 0;
    // Every byte that has arrived and was not read yet; never waits.
    virtual std::string read() = 0;
    // Waits at most timeoutMs, without running the program's events, for a
    // byte to arrive; true when bytes are waiting.
    virtual bool waitForBytes(int timeoutMs) = 0;

    virtual void close() = 0;
    virtual std::string errorText() const = 0;
    // The device behind the link, as the operator is told of it: the path a
    // serial port's "COMn" name opened (such as /dev/ttyUSB0), the host and
    // port of a TCP connection; empty when none is known. Every link answers
    // for itself: one that wraps another forwards it.
    virtual std::string deviceName() const = 0;

    // The first line error the serial port saw since the last call, as its
    // event code (LineEvent); None when there was none. A TCP link has none.
    virtual int takeLineError() = 0;
};

// A serial port as the operator is told of it: the device its "COMn" name
// opened (a path typed for an unlisted adapter or a pty shows as that path,
// never as the COM name it is filed under), or the COM name while the link
// knows no device.
std::string serialPortShown(const Link& serial, std::string_view comPort);

// The line errors of a serial port, by the event codes the operator's
// messages are numbered by.
namespace LineEvent {
inline constexpr int None = 0;
inline constexpr int Break = 1001;
inline constexpr int Framing = 1004;
inline constexpr int Overrun = 1006;
inline constexpr int ReceiveOverflow = 1008;
inline constexpr int Parity = 1009;
inline constexpr int TransmitFull = 1010;
inline constexpr int Settings = 1011;
}  // namespace LineEvent

}  // namespace vexal
