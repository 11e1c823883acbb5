#pragma once
// The devices serial port names stand for, as a test names them: a COMn name
// given no device stands for itself, as on a PC where it reaches none.

#include <map>
#include <string>

#include "racefiles/port_names.h"

namespace vexal::test {

struct NamedPorts : PortNames {
    std::map<std::string, std::string> devices;  // "COM3" -> "/dev/ttyUSB0"
    std::string deviceOf(const std::string& comName) override {
        const auto it = devices.find(comName);
        return it == devices.end() ? comName : it->second;
    }
};

// For tests whose races name no board's port: every name stands for itself.
inline PortNames& portsByTheirNames() {
    static NamedPorts ports;
    return ports;
}

}  // namespace vexal::test
