#pragma once
// What the device set-up asks of the PC itself: which serial ports can be
// opened now, and the PC's own network address. The program answers from
// the system's port list and network interfaces; tests script both.

#include <string>
#include <vector>

#include "racefiles/port_names.h"

namespace vexal {

// A port is told to the operator by the device its name opens (PortNames).
class PortScanner : public PortNames {
public:
    virtual ~PortScanner() = default;
    // The ports COM1..COM256 that open (and were closed again) right now, as
    // "COMn" names in ascending order. A port in use, also by this program's
    // own timer or board link, is not listed.
    virtual std::vector<std::string> scanPorts() = 0;
    // What the operator reads for a name of the last scan: the name, the
    // device it opens and what the device says of itself
    // ("COM1  /dev/ttyUSB0  FTDI FT232R USB UART").
    virtual std::string describePort(const std::string& comName) = 0;
    // The operator chose the name: it keeps opening the device it opened in
    // the last scan, whatever the system lists later.
    virtual void keepPort(const std::string& comName) = 0;
    // A device the operator typed the path of ("/dev/rfcomm0"), listed by
    // the system or not: the COMn name that opens it from now on (a name
    // that already does, else the first name that stands for no device),
    // kept in the settings. Empty, with why, when it does not open as a
    // serial port.
    virtual std::string nameForDevice(const std::string& path, std::string& why) = 0;
};

class NetworkInfo {
public:
    virtual ~NetworkInfo() = default;
    // The PC's own IPv4 address ("192.168.1.10"); empty when it has none.
    virtual std::string localAddress() = 0;
};

}  // namespace vexal
