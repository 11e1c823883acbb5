#pragma once
// The serial ports COM1..COM256 that can be opened now: each name is mapped
// to its device as the links map it, opened and closed again. A port that is
// busy (also one this program holds open) is not listed. A device of the
// system that no name reaches gets the first free name, so the operator can
// choose any serial device; the name chosen is stored with its device.

#include <map>

#include "devices/setup_ports.h"

namespace vexal {

class SettingsStore;

class QtPortScan : public PortScanner {
public:
    // The settings hold the COMn names mapped to devices (SerialPortMap).
    explicit QtPortScan(SettingsStore& settings) : settings_(settings) {}
    std::vector<std::string> scanPorts() override;
    std::string describePort(const std::string& comName) override;
    void keepPort(const std::string& comName) override;
    std::string nameForDevice(const std::string& path, std::string& why) override;
    std::string deviceOf(const std::string& comName) override;

private:
    SettingsStore& settings_;
    std::map<std::string, std::string> devices_;  // the last scan: name -> device
};

}  // namespace vexal
