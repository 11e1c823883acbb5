// A serial device the operator types the path of (one the system does not
// list: a pty of a socat pair) gets a COM name of its own. The name is never
// one the port list just showed for another device, so keeping the choice
// cannot put that device in the typed one's place; and a device the list
// showed is named as the list showed it.

#include <gtest/gtest.h>

#include <QSerialPort>
#include <QSerialPortInfo>
#include <filesystem>
#include <map>

#include "platform/qt_port_scan.h"
#include "platform/serial_port_map.h"
#include "support/memory_settings.h"
#include "support/temp_dir.h"
#include "support/virtual_serial_pair.h"

namespace vexal::test {
namespace {

TEST(TypedDeviceName, ATypedDeviceKeepsItsOwnNameAfterTheChoiceIsKept) {
    if (!VirtualSerialPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "timer");
    std::filesystem::create_directories(dir.path() / "typed");
    VirtualSerialPair timer((dir.path() / "timer").string());
    VirtualSerialPair typed((dir.path() / "typed").string());
    ASSERT_TRUE(timer.available() && typed.available());
    MemorySettings settings;
    // COM1 set by hand, as for a timer on a cable of its own: any device of
    // the system's list that COM1 would have reached gets another name.
    settings.saveSetting(SerialPortMap::Section, "COM1", timer.programEnd());
    QtPortScan ports(settings);
    const std::vector<std::string> listed = ports.scanPorts();
    // Each name with the device the list shows it for ("COM2  /dev/ttyS0 ...").
    std::map<std::string, std::string> shown;
    for (const std::string& name : listed) {
        const std::string line = ports.describePort(name);
        const std::size_t at = line.find_first_not_of(' ', name.size());
        shown[name] = at == std::string::npos ? name : line.substr(at, line.find(' ', at) - at);
    }

    // The timer shows under the name set by hand; every device of the system's
    // list that opens shows under a name of its own: the one its place in the
    // list gives, or (the list's first, hidden behind COM1) the first name
    // that stands for no device.
    EXPECT_EQ(shown["COM1"], timer.programEnd());
    std::map<std::string, std::string> nameOf;
    for (const auto& [n, device] : shown) {
        EXPECT_EQ(n.rfind("COM", 0), 0u) << n;
        EXPECT_TRUE(nameOf.emplace(device, n).second) << device << " shown twice";
    }
    const std::vector<std::string> system = SerialPortMap::systemPorts();
    for (std::size_t k = 0; k < system.size(); ++k) {
        QSerialPort probe(QString::fromStdString(system[k]));
        if (!probe.open(QIODevice::ReadWrite)) continue;
        probe.close();
        EXPECT_EQ(nameOf[system[k]], k == 0 ? "COM" + std::to_string(system.size() + 1)
                                            : "COM" + std::to_string(k + 1))
            << system[k];
        // Its line: the name, the device, and its maker and kind where the system knows them.
        QString about;
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
            if (info.systemLocation().toStdString() == system[k])
                about = (info.manufacturer() + " " + info.description()).simplified();
        EXPECT_EQ(ports.describePort(nameOf[system[k]]),
                  nameOf[system[k]] + "  " + system[k] + (about.isEmpty() ? "" : "  " + about.toStdString()));
    }

    std::string why;
    const std::string name = ports.nameForDevice(typed.programEnd(), why);
    ASSERT_FALSE(name.empty()) << why;
    EXPECT_EQ(shown.count(name), 0u) << name << " is the list's name of " << shown[name];
    // Kept as the port choice keeps it: the name still opens the typed device.
    ports.keepPort(name);
    EXPECT_EQ(ports.deviceOf(name), typed.programEnd());
    EXPECT_EQ(SerialPortMap(settings).deviceFor(name), typed.programEnd());

    // A device the list showed, typed by its path: the list's name.
    for (const auto& [listedName, device] : shown) {
        if (device == timer.programEnd()) continue;
        EXPECT_EQ(ports.nameForDevice(device, why), listedName) << device << " " << why;
    }
    // The timer's own cable, typed: the name set by hand.
    EXPECT_EQ(ports.nameForDevice(timer.programEnd(), why), "COM1");
}

}  // namespace
}  // namespace vexal::test
