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
#include <sstream>

#include "platform/qt_port_scan.h"
#include "platform/serial_port_map.h"
#include "support/memory_settings.h"
#include "support/temp_dir.h"
#include "support/virtual_serial_pair.h"
#include "support_qt/wait_until.h"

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
    // The system's own ports (a /dev/ttyS0) are shared with every other test
    // program running beside this one, and one that opens a port holds its
    // lock for a moment, in which the port does not open here either. Each
    // attempt therefore reads the whole list afresh and says what differs;
    // the test waits for an attempt that finds nothing.
    const auto attempt = [&]() -> std::string {
        std::ostringstream problems;
        const auto expectEqual = [&](const std::string& got, const std::string& wanted, const std::string& what) {
            if (got != wanted) problems << what << ": \"" << got << "\", not \"" << wanted << "\"\n";
        };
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
        expectEqual(shown["COM1"], timer.programEnd(), "COM1 shows");
        std::map<std::string, std::string> nameOf;
        for (const auto& [n, device] : shown) {
            if (n.rfind("COM", 0) != 0) problems << n << " is no COM name\n";
            if (!nameOf.emplace(device, n).second) problems << device << " shown twice\n";
        }
        const std::vector<std::string> system = SerialPortMap::systemPorts();
        for (std::size_t k = 0; k < system.size(); ++k) {
            QSerialPort probe(QString::fromStdString(system[k]));
            if (!probe.open(QIODevice::ReadWrite)) continue;
            probe.close();
            expectEqual(nameOf[system[k]],
                        k == 0 ? "COM" + std::to_string(system.size() + 1) : "COM" + std::to_string(k + 1),
                        "the name of " + system[k]);
            // Its line: the name, the device, and its maker and kind where the system knows them.
            QString about;
            for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
                if (info.systemLocation().toStdString() == system[k])
                    about = (info.manufacturer() + " " + info.description()).simplified();
            expectEqual(ports.describePort(nameOf[system[k]]),
                        nameOf[system[k]] + "  " + system[k] + (about.isEmpty() ? "" : "  " + about.toStdString()),
                        "the line of " + system[k]);
        }

        std::string why;
        const std::string name = ports.nameForDevice(typed.programEnd(), why);
        if (name.empty()) return problems.str() + "the typed device got no name: " + why + "\n";
        if (shown.count(name) != 0) problems << name << " is the list's name of " << shown[name] << "\n";
        // Kept as the port choice keeps it: the name still opens the typed device.
        ports.keepPort(name);
        expectEqual(ports.deviceOf(name), typed.programEnd(), "the kept name's device");
        expectEqual(SerialPortMap(settings).deviceFor(name), typed.programEnd(), "the kept name's device, read again");

        // A device the list showed, typed by its path: the list's name.
        for (const auto& [listedName, device] : shown) {
            if (device == timer.programEnd()) continue;
            expectEqual(ports.nameForDevice(device, why), listedName, device + " typed (" + why + ")");
        }
        // The timer's own cable, typed: the name set by hand.
        expectEqual(ports.nameForDevice(timer.programEnd(), why), "COM1", "the timer's cable typed");
        return problems.str();
    };
    std::string problems;
    EXPECT_TRUE(waitUntil([&] {
        problems = attempt();
        return problems.empty();
    })) << problems;
}

}  // namespace
}  // namespace vexal::test
