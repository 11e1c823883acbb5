#pragma once
// How a device is connected: the serial ports the operator may pick from, and
// the question RS-232 or TCP/IP with the device's address and port. A TCP
// device must sit on the PC's own network and must not be the PC itself.

#include <string>
#include <vector>

#include "common/boxes.h"
#include "devices/setup_ports.h"
#include "racefiles/race_header_store.h"

namespace vexal {

namespace devicetext {
inline constexpr int NoCommPorts = 6302;       // "There are no Comm Ports available on this Computer"
inline constexpr int SelectCommPort = 2501;    // "SELECT COMM PORT TO USE for"
inline constexpr int SelectProtocol = 3310;    // "Select Communication Protocol"
inline constexpr int EnterIpAddress = 3311;    // "Enter IP Address for Device"
inline constexpr int EnterIpPort = 3312;       // "Enter PORT number for accessing Device"
inline constexpr int IpAddressRefused = 3313;  // "Device IP Address must start with <XpppX> ... <XaaaX>"
inline constexpr int OtherDevice = 7224;       // the port list's last entry: a device by its path
inline constexpr int TypeDevicePath = 7225;    // asks for the device's path
inline constexpr int DeviceRefused = 7226;     // "The device XfffX cannot be used as a serial port:"
}  // namespace devicetext
inline constexpr int MsgChooseComPort = 8;       // "Must Choose COM Port from List"
inline constexpr int MsgIpAddressAndPort = 111;  // "Must Enter IP Address AND Port"

// The network prefix of an address: everything up to and including its last
// "." ("192.168.1." of "192.168.1.10"); empty for an empty address.
std::string networkPrefix(const std::string& pcAddress);
// Whether a device may be reached at address from a PC at pcAddress: the
// address carries more than the PC's network prefix, starts with it, and is
// not the PC's own address. A PC without an address accepts any non-empty
// address.
bool deviceAddressAllowed(const std::string& address, const std::string& pcAddress);

// A serial settings text ("COM3: 9600,N,8,1") with its port as the operator
// gave it ("/dev/ttyUSB0: 9600,N,8,1").
std::string settingsAsGiven(PortScanner& ports, const std::string& settings);

class LinkChoice {
public:
    // header: read back when the operator abandons a port choice, so that
    // settings changed in memory on the way do not stay.
    LinkChoice(Boxes& boxes, PortScanner& ports, NetworkInfo& network, RaceHeaderStore& header);

    // The serial ports that can be opened, from element 1 on (element 0 is
    // empty). None found: the operator is told so and the answer is false.
    bool ListComPorts(std::vector<std::string>& portList);
    // The port the operator picks for the named device; "" when cancelled
    // (the race settings are then read back). Besides the ports found, the
    // operator may name any device by its path (typed, or picked as the
    // list's last entry and typed then): it gets a COMn name of its own.
    std::string ChooseComPort(const std::string& deviceName);
    // The COMn name for a device path ("" when it does not open: the
    // operator is told which device and why).
    std::string portForDevicePath(const std::string& path);
    // Asks for a device's path and gives its COMn name; "" when cancelled
    // or refused.
    std::string askDevicePath();
    // A port's line in a list: its name, the device it opens and what the
    // device says of itself, as the timer's port list shows it.
    std::string describePort(const std::string& comName);
    PortScanner& ports() { return ports_; }
    // A text the operator typed where a port goes names a device by its path.
    static bool isDevicePath(const std::string& text);
    // The device's link: "RS232", "TCPIP" or "" when none was chosen. With
    // ask 0 the link is RS-232 without a question. comPort, ipAddress and
    // tcpPort receive the choice (tcpPort also proposes the port).
    std::string ChooseLink(const std::string& deviceName, std::string& comPort, std::string& ipAddress,
                           std::string& tcpPort, int ask);

private:
    std::vector<std::string> scan();
    std::string text(int id) const { return boxes_.texts().ResText(id); }

    Boxes& boxes_;
    PortScanner& ports_;
    NetworkInfo& network_;
    RaceHeaderStore& header_;
};

}  // namespace vexal
