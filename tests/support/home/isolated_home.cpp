// Every test program runs with a home folder of its own: HOME and the XDG
// folders point into a fresh temporary folder, made before main() and removed
// when the program ends. What Qt keeps per user (settings, cached sounds,
// runtime files) then never reaches the real home folder, and test programs
// running side by side never share it.
//
// Linked into each test program as an object file, so it is never dropped by
// the linker for want of a caller.

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace vexal::test {
namespace {

class IsolatedHome {
public:
    IsolatedHome() {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "vexal-home-XXXXXX").string();
        if (ec) pattern = "/tmp/vexal-home-XXXXXX";
        if (!::mkdtemp(pattern.data())) return;  // left as it was: the tests still run
        root_ = pattern;
        place("HOME", "");
        place("XDG_CONFIG_HOME", "/.config");
        place("XDG_CACHE_HOME", "/.cache");
        place("XDG_DATA_HOME", "/.local/share");
        place("XDG_STATE_HOME", "/.local/state");
        place("XDG_RUNTIME_DIR", "/run");
    }
    ~IsolatedHome() {
        if (root_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    IsolatedHome(const IsolatedHome&) = delete;
    IsolatedHome& operator=(const IsolatedHome&) = delete;

private:
    void place(const char* variable, const std::string& below) {
        const std::string path = root_ + below;
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
        // Qt refuses a runtime folder others may read.
        ::chmod(path.c_str(), 0700);
        ::setenv(variable, path.c_str(), 1);
    }

    std::string root_;
};

const IsolatedHome home;

}  // namespace
}  // namespace vexal::test
