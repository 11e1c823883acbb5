#pragma once
// The serial ports COM1..COM256 that can be opened now: each name is mapped
// to its device as the links map it, opened and closed again. A port that is
// busy (also one this program holds open) is not listed.

#include "devices/setup_ports.h"

namespace vexal {

class SettingsStore;

class QtPortScan : public PortScanner {
public:
    // The settings hold the COMn names mapped to devices (SerialPortMap).
    explicit QtPortScan(const SettingsStore& settings) : settings_(settings) {}
    std::vector<std::string> scanPorts() override;

private:
    const SettingsStore& settings_;
};

}  // namespace vexal
