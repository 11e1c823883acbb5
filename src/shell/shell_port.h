#pragma once
// The desktop's shell: hands an address to the operator's web browser or a
// file to the program the desktop opens it with.

#include <string>

namespace vexal {

class Shell {
public:
    virtual ~Shell() = default;
    // True when the desktop took the address.
    virtual bool openUrl(const std::string& url) = 0;
    virtual bool openFile(const std::string& path) = 0;
};

}  // namespace vexal
