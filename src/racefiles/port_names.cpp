/*
 * Turns a COM name into the device it opens, or the trimmed name when the lookup gives only
 * blanks.
 */
#include "racefiles/port_names.h"

#include "common/text_routines.h"

namespace vexal {

std::string portAsGiven(PortNames& ports, const std::string& comName) {
    const std::string name = TrimStr(comName);
    if (name.empty()) return name;
    const std::string device = TrimStr(ports.deviceOf(name));
    return device.empty() ? name : device;
}

}  // namespace vexal
