// The watch when the system hands it descriptor 0 (a program started with
// its standard input closed): it works as on any other descriptor, several
// paths on the one watch, and forgetting every path closes it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "racefiles/path_watch.h"
#include "support/temp_dir.h"

#if defined(__linux__)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#endif

namespace vexal {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

#if defined(__linux__)

TEST(PathWatchOnDescriptorZero, EveryPathIsWatchedOnTheOneWatchAndResetClosesIt) {
    TempDir dir;
    fs::create_directories(dir.path() / "race");
    const std::string first = dir.file("race/GS.VXL");
    const std::string second = dir.file("race/GS.cfg");
    TempDir::writeFile(first, "racers");
    TempDir::writeFile(second, "race");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Each failed step gives its own exit code.
        ::close(0);
        PathWatch watch;
        if (!watch.watch(first)) ::_exit(2);
        if (::fcntl(0, F_GETFD) < 0) ::_exit(3);  // the watch took descriptor 0
        watch.lookedAt(first);
        if (!watch.watch(second)) ::_exit(4);
        watch.lookedAt(second);
        if (!watch.trusts(first, true) || !watch.trusts(second, true)) ::_exit(5);
        // The racer file replaced through a renamed copy.
        TempDir::writeFile(dir.file("race/GS.tmp"), "new");
        if (std::rename(dir.file("race/GS.tmp").c_str(), first.c_str()) != 0) ::_exit(6);
        if (watch.trusts(first, true)) ::_exit(7);
        watch.reset();
        if (::fcntl(0, F_GETFD) >= 0 || errno != EBADF) ::_exit(8);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the step that failed (see the exit codes above)";
}

#endif

}  // namespace
}  // namespace vexal
