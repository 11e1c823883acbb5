#include "qt_port_scan.h"

#include <QSerialPort>

#include "common/settings_store.h"
#include "serial_port_map.h"

namespace vexal {

std::vector<std::string> QtPortScan::scanPorts() {
#ifdef Q_OS_WIN
    const bool windows = true;
#else
    const bool windows = false;
#endif
    // The system's list is read once for the whole scan.
    const std::vector<std::string> listed = SerialPortMap::systemPorts();
    std::vector<std::string> found;
    for (int n = 1; n <= 256; ++n) {
        const std::string name = "COM" + std::to_string(n);
        const std::string device =
            SerialPortMap::resolve(name, settings_.getSetting(SerialPortMap::Section, name), listed, windows);
        // Elsewhere than on Windows a name that maps to no device is no port.
        if (!windows && device == name) continue;
        QSerialPort port;
        port.setPortName(QString::fromStdString(device));
        if (!port.open(QIODevice::ReadWrite)) continue;
        port.close();
        found.push_back(name);
    }
    return found;
}

}  // namespace vexal
