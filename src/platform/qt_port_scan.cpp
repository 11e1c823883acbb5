#include "qt_port_scan.h"

#include <QSerialPort>
#include <QSerialPortInfo>
#include <algorithm>
#include <set>

#include "common/settings_store.h"
#include "serial_port_map.h"

namespace vexal {

namespace {

bool opens(const std::string& device) {
    QSerialPort port;
    port.setPortName(QString::fromStdString(device));
    if (!port.open(QIODevice::ReadWrite)) return false;
    port.close();
    return true;
}

int numberOf(const std::string& comName) {
    return comName.size() > 3 ? std::atoi(comName.c_str() + 3) : 0;
}

}  // namespace

std::vector<std::string> QtPortScan::scanPorts() {
#ifdef Q_OS_WIN
    const bool windows = true;
#else
    const bool windows = false;
#endif
    devices_.clear();
    // The system's list is read once for the whole scan.
    const std::vector<std::string> listed = SerialPortMap::systemPorts();
    std::vector<std::string> found;
    std::set<std::string> reached;
    std::set<int> taken;  // numbers of names that stand for a device
    for (int n = 1; n <= 256; ++n) {
        const std::string name = "COM" + std::to_string(n);
        const std::string configured = settings_.getSetting(SerialPortMap::Section, name);
        const std::string device = SerialPortMap::resolve(name, configured, listed, windows);
        // Elsewhere than on Windows a name that maps to no device is no port.
        if (!windows && device == name) continue;
        if (!configured.empty()) taken.insert(n);
        // A device is listed under its first name only.
        if (!windows && !reached.insert(device).second) continue;
        taken.insert(n);
        if (!opens(device)) continue;
        devices_[name] = device;
        found.push_back(name);
    }
    if (!windows) {
        // Devices no name reaches (hidden behind a name set by hand) get the
        // first names that stand for nothing.
        int next = 1;
        for (const std::string& device : listed) {
            if (reached.count(device)) continue;
            while (next <= 256 && taken.count(next)) ++next;
            if (next > 256) break;
            const std::string name = "COM" + std::to_string(next);
            taken.insert(next);
            if (!opens(device)) continue;
            devices_[name] = device;
            found.push_back(name);
        }
        std::sort(found.begin(), found.end(),
                  [](const std::string& a, const std::string& b) { return numberOf(a) < numberOf(b); });
    }
    return found;
}

std::string QtPortScan::describePort(const std::string& comName) {
    const auto it = devices_.find(comName);
    if (it == devices_.end() || it->second == comName) return comName;
    std::string line = comName + "  " + it->second;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        if (info.systemLocation().toStdString() != it->second) continue;
        const QString about = (info.manufacturer() + " " + info.description()).simplified();
        if (!about.isEmpty()) line += "  " + about.toStdString();
        break;
    }
    return line;
}

std::string QtPortScan::nameForDevice(const std::string& path, std::string& why) {
#ifdef Q_OS_WIN
    const bool windows = true;
#else
    const bool windows = false;
#endif
    QSerialPort port;
    port.setPortName(QString::fromStdString(path));
    if (!port.open(QIODevice::ReadWrite)) {
        why = port.errorString().toStdString();
        return {};
    }
    port.close();
    const std::vector<std::string> listed = SerialPortMap::systemPorts();
    // The name the last scan showed the device under keeps it (it is set
    // down when the choice is kept).
    for (const auto& [name, device] : devices_)
        if (device == path) return name;
    // A name that opens the device already keeps it: it is set down so that
    // the system's list changing later cannot move it.
    for (int n = 1; n <= 256; ++n) {
        const std::string name = "COM" + std::to_string(n);
        const std::string configured = settings_.getSetting(SerialPortMap::Section, name);
        if (SerialPortMap::resolve(name, configured, listed, windows) != path) continue;
        if (configured.empty()) settings_.saveSetting(SerialPortMap::Section, name, path);
        return name;
    }
    // Otherwise the first name that stands for no device, set by hand or
    // listed (on Windows every name stands for its own port: from the top).
    for (int n = windows ? 256 : 1; windows ? n >= 1 : n <= 256; n += windows ? -1 : 1) {
        const std::string name = "COM" + std::to_string(n);
        if (!settings_.getSetting(SerialPortMap::Section, name).empty()) continue;
        if (!windows && SerialPortMap::resolve(name, "", listed, false) != name) continue;
        // The last scan may have shown this name for another device (one of
        // the system's that no name reached): kept with the choice, that
        // device would take the place of the one typed.
        if (devices_.count(name)) continue;
        if (windows && QSerialPortInfo(QString::fromStdString(name)).isNull() == false) continue;
        settings_.saveSetting(SerialPortMap::Section, name, path);
        return name;
    }
    why = "every name COM1 to COM256 is taken";
    return {};
}

std::string QtPortScan::deviceOf(const std::string& comName) {
    return SerialPortMap(settings_).deviceFor(comName);
}

void QtPortScan::keepPort(const std::string& comName) {
    const auto it = devices_.find(comName);
    // On Windows a name is its own device: nothing to keep.
    if (it == devices_.end() || it->second == comName) return;
    settings_.saveSetting(SerialPortMap::Section, comName, it->second);
}

}  // namespace vexal
