#pragma once
// The desktop's shell through QDesktopServices.

#include "shell/shell_port.h"

namespace vexal {

class QtShell : public Shell {
public:
    bool openUrl(const std::string& url) override;
    bool openFile(const std::string& path) override;
};

}  // namespace vexal
