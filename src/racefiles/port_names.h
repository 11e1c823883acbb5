#pragma once
// Race files keep a serial port by its "COMn" name, so that a race moves
// between PCs unchanged; the operator named the port by the device he picked
// or typed ("/dev/ttyUSB0"). Whatever tells him of a port names it his way.

#include <string>

namespace vexal {

class PortNames {
public:
    virtual ~PortNames() = default;
    // The device a COMn name opens now (a path elsewhere than on Windows);
    // the name itself when it stands for no device of its own.
    virtual std::string deviceOf(const std::string& comName) = 0;
};

// A port as the operator gave it: the device its name opens (the path he
// typed or picked), or the name where it stands for no device of its own.
std::string portAsGiven(PortNames& ports, const std::string& comName);

}  // namespace vexal
