// A serial port's "COMn" name as the device to open: the device set for the
// name wins; on Windows the name is the device; elsewhere "COMn" is the n-th
// port the system lists, and a name that is no such port stays as it is.

#include "platform/serial_port_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/memory_settings.h"

namespace vexal {
namespace {

TEST(SerialPortMapTest, TheSetDeviceThenWindowsThenTheNthListedPort) {
    std::vector<std::string> ten;
    for (int n = 1; n <= 10; ++n) ten.push_back("/dev/ttyUSB" + std::to_string(n - 1));
    const std::vector<std::string> two = {"/dev/ttyS0", "/dev/ttyUSB0"};
    struct Case {
        std::string name, configured;
        const std::vector<std::string>& listed;
        bool windows;
        std::string device;
    } cases[] = {
        {"COM1", "/dev/pts/7", two, false, "/dev/pts/7"},
        {"COM1", "/dev/pts/7", two, true, "/dev/pts/7"},
        {"COM2", "", two, true, "COM2"},
        {"COM1", "", two, false, "/dev/ttyS0"},
        {"COM2", "", two, false, "/dev/ttyUSB0"},
        {"com2", "", two, false, "/dev/ttyUSB0"},
        {" COM 2 ", "", two, false, "/dev/ttyUSB0"},
        {"COM3", "", two, false, "COM3"},  // one past the listed ports
        {"COM0", "", two, false, "COM0"},
        {"COM10", "", ten, false, "/dev/ttyUSB9"},
        {"COM:", "", ten, false, "COM:"},  // ':' follows '9'
        {"COM1A", "", two, false, "COM1A"},
        {"LPT1", "", two, false, "LPT1"},
        {"COM", "", two, false, "COM"},
        {"COM4294967297", "", two, false, "COM4294967297"},  // no number wraps round to a port
    };
    for (const auto& c : cases)
        EXPECT_EQ(SerialPortMap::resolve(c.name, c.configured, c.listed, c.windows), c.device)
            << "[" << c.name << "] windows " << c.windows;
}

TEST(SerialPortMapTest, PortsAreCountedByNameWithTheirEndingNumberTakenWhole) {
    std::vector<std::string> ports = {"/dev/ttyUSB10", "/dev/ttyS1", "/dev/ttyUSB2", "/dev/ttyACM0",
                                      "/dev/ttyUSB",   "/dev/tty-1", "/dev/tty-0",   "/dev/ttyS0"};
    SerialPortMap::sortPorts(ports);
    EXPECT_EQ(ports, (std::vector<std::string>{"/dev/tty-0", "/dev/tty-1", "/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyS1",
                                               "/dev/ttyUSB", "/dev/ttyUSB2", "/dev/ttyUSB10"}));
}

TEST(SerialPortMapTest, TheDeviceSetForANameIsFoundWhateverItsCaseAndBlanks) {
    test::MemorySettings settings;
    settings.saveSetting(SerialPortMap::Section, "COM7", "/dev/pts/7");
    const SerialPortMap map{settings};
    EXPECT_EQ(map.deviceFor("COM7"), "/dev/pts/7");
    EXPECT_EQ(map.deviceFor(" com 7"), "/dev/pts/7");
    // Not set, and past any port a machine lists: the name itself.
    EXPECT_EQ(map.deviceFor("COM250"), "COM250");
}

}  // namespace
}  // namespace vexal
