/*
 * Finds the device to open for a COM name. deviceFor gathers the setting and the sorted system
 * list and leaves the choice to resolve, which works on its arguments alone. The sorting matters
 * because a COM number is a position in that list.
 */
#include "serial_port_map.h"

#include <QSerialPortInfo>
#include <algorithm>
#include <cctype>
#include <utility>

#include "common/settings_store.h"

namespace vexal {

namespace {

// The number of a "COMn" name, 0 when it is none.
int comNumber(const std::string& name) {
    std::string n;
    for (char c : name) {
        if (c != ' ') n.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    if (n.size() < 4 || n.compare(0, 3, "COM") != 0) return 0;
    int v = 0;
    for (std::size_t i = 3; i < n.size(); ++i) {
        // Tested before each digit is added, so v ends at 10009 at most and cannot overflow. COM0
        // yields 0, the same as a name that is no COM name.
        if (n[i] < '0' || n[i] > '9' || v > 1000) return 0;
        v = v * 10 + (n[i] - '0');
    }
    return v;
}

}  // namespace

std::string SerialPortMap::resolve(const std::string& comName, const std::string& configured,
                                   const std::vector<std::string>& listed, bool windows) {
    if (!configured.empty()) return configured;
    if (windows) return comName;
    const int n = comNumber(comName);
    if (n >= 1 && static_cast<std::size_t>(n) <= listed.size()) return listed[static_cast<std::size_t>(n - 1)];
    return comName;
}

std::vector<std::string> SerialPortMap::systemPorts() {
    std::vector<std::string> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        ports.push_back(info.systemLocation().toStdString());
    }
    sortPorts(ports);
    return ports;
}

void SerialPortMap::sortPorts(std::vector<std::string>& ports) {
    // Natural order: /dev/ttyUSB2 before /dev/ttyUSB10.
    auto key = [](const std::string& p) {
        // /dev/ttyUSB10 splits into /dev/ttyUSB and 10. A name without final digits gets -1 and
        // sorts before the same name with 0. At most nine digits are read, which fits a 32-bit
        // long.
        std::size_t digits = p.size();
        while (digits > 0 && p[digits - 1] >= '0' && p[digits - 1] <= '9') --digits;
        const std::string number = p.substr(digits);
        return std::make_pair(p.substr(0, digits), number.empty() ? -1L : std::stol(number.substr(0, 9)));
    };
    std::sort(ports.begin(), ports.end(), [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
}

std::string SerialPortMap::deviceFor(const std::string& comName) const {
    std::string key;
    for (char c : comName) {
        if (c != ' ') key.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    // The key is in capitals without spaces, so "com 3" reads the setting COM3.
    const std::string configured = settings_.getSetting(Section, key);
#ifdef Q_OS_WIN
    return resolve(key, configured, {}, true);
#else
    // Returns before the system's ports are listed, which a configured device does not need.
    if (!configured.empty()) return configured;
    return resolve(key, configured, systemPorts(), false);
#endif
}

}  // namespace vexal
