#pragma once
// Serial ports keep their "COMn" names in race files, so a race file moves
// between Windows and Linux unchanged. Here a name becomes the device to
// open: the per-user setting "COMn" in section "SerialPorts" when it is set,
// else on Windows the name itself, elsewhere the n-th port the system lists.

#include <string>
#include <vector>

namespace vexal {

class SettingsStore;

class SerialPortMap {
public:
    explicit SerialPortMap(const SettingsStore& settings) : settings_(settings) {}

    std::string deviceFor(const std::string& comName) const;
    // The serial ports the system lists, by their device paths, in order.
    static std::vector<std::string> systemPorts();
    // The order the ports are counted in: by name, the number that ends a
    // name counted whole (/dev/ttyUSB2 before /dev/ttyUSB10).
    static void sortPorts(std::vector<std::string>& ports);

    // The rule itself: a configured device wins; otherwise the n-th listed
    // port (1-based), or the name unchanged when there is no such port.
    static std::string resolve(const std::string& comName, const std::string& configured,
                               const std::vector<std::string>& listed, bool windows);

    static constexpr const char* Section = "SerialPorts";

private:
    const SettingsStore& settings_;
};

}  // namespace vexal
