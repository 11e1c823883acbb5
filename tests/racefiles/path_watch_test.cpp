// The watch that vouches for a held file's path between looks at the disk:
// every change that can make the path name another file (or none) ends its
// trust; changes elsewhere in the folder leave it.

#include "racefiles/path_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#endif

#include "support/temp_dir.h"

namespace vexal {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

#if defined(__linux__)

struct Change {
    std::string what;
    std::function<void(const fs::path& folder)> make;
    bool concernsThePath;
};

TEST(PathWatchTest, TrustEndsWithEveryChangeThatCanConcernThePath) {
    const std::vector<Change> changes = {
        {"another file created", [](const fs::path& d) { TempDir::writeFile((d / "up" / "race" / "other.txt").string(), "x"); },
         false},
        {"another file removed",
         [](const fs::path& d) {
             TempDir::writeFile((d / "up" / "race" / "other.txt").string(), "x");
             fs::remove(d / "up" / "race" / "other.txt");
         },
         false},
        {"the file written in place", [](const fs::path& d) { TempDir::writeFile((d / "up" / "race" / "GS.VXL").string(), "y"); },
         false},
        {"a folder beside the race's created", [](const fs::path& d) { fs::create_directory(d / "beside"); }, false},
        {"replaced through a renamed copy",
         [](const fs::path& d) {
             TempDir::writeFile((d / "up" / "race" / "GS.tmp").string(), "new");
             fs::rename(d / "up" / "race" / "GS.tmp", d / "up" / "race" / "GS.VXL");
         },
         true},
        {"moved away", [](const fs::path& d) { fs::rename(d / "up" / "race" / "GS.VXL", d / "up" / "race" / "GS.old"); }, true},
        {"removed", [](const fs::path& d) { fs::remove(d / "up" / "race" / "GS.VXL"); }, true},
        {"its folder renamed", [](const fs::path& d) { fs::rename(d / "up" / "race", d / "up" / "race2"); }, true},
        {"the folder above renamed", [](const fs::path& d) { fs::rename(d / "up", d / "up2"); }, true},
        {"a folder above replaced by a link",
         [](const fs::path& d) {
             fs::rename(d / "up", d / "kept");
             fs::create_directory_symlink(d / "kept", d / "up");
         },
         true},
    };
    for (const Change& c : changes) {
        TempDir dir;
        fs::create_directories(dir.path() / "up" / "race");
        const std::string path = (dir.path() / "up" / "race" / "GS.VXL").string();
        TempDir::writeFile(path, "old");
        PathWatch watch;
        EXPECT_FALSE(watch.trusts(path, true)) << c.what << ": never looked at";
        ASSERT_TRUE(watch.watch(path)) << c.what;
        watch.lookedAt(path);
        EXPECT_TRUE(watch.trusts(path, true)) << c.what;
        c.make(dir.path());
        EXPECT_EQ(watch.trusts(path, true), !c.concernsThePath) << c.what;
        // Looked at again, the path is trusted again.
        if (fs::exists(path)) {
            ASSERT_TRUE(watch.watch(path)) << c.what;
            watch.lookedAt(path);
            EXPECT_TRUE(watch.trusts(path, true)) << c.what << ", after a new look";
        }
    }
}

TEST(PathWatchTest, ReportsAreTakenOnlyWhenAskedFor) {
    TempDir dir;
    const std::string path = dir.file("GS.log");
    TempDir::writeFile(path, "");
    PathWatch watch;
    ASSERT_TRUE(watch.watch(path));
    watch.lookedAt(path);
    fs::remove(path);
    // Inside one pass the reports were taken at its first look.
    EXPECT_TRUE(watch.trusts(path, false));
    EXPECT_FALSE(watch.trusts(path, true));
    EXPECT_FALSE(watch.trusts(path, false));
}

// Passes with nothing changed on the path read nothing. Other programs
// change the folders above it (the temporary folder) now and then, and a
// pass after such a change reads once: a run of quiet passes must come.
bool quietPassesReadNothing(PathWatch& watch, const std::string& path) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto reads = watch.reportReads();
        for (int pass = 0; pass < 5; ++pass)
            if (!watch.trusts(path, true)) return false;
        if (watch.reportReads() == reads) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Who changes the race's folder between two passes: the timing thread
// itself, another thread of the program, another program (a child process
// renaming with the system's calls, or the shell's mv).
struct Changer {
    std::string who;
    std::function<void(const fs::path& from, const fs::path& to)> rename;
};

std::vector<Changer> changers() {
    return {
        {"this thread", [](const fs::path& from, const fs::path& to) { fs::rename(from, to); }},
        {"another thread",
         [](const fs::path& from, const fs::path& to) {
             std::thread t([&] { fs::rename(from, to); });
             t.join();
         }},
        {"a child process",
         [](const fs::path& from, const fs::path& to) {
             const pid_t child = ::fork();
             ASSERT_GE(child, 0);
             if (child == 0) ::_exit(std::rename(from.c_str(), to.c_str()) == 0 ? 0 : 1);
             int status = 0;
             ASSERT_EQ(::waitpid(child, &status, 0), child);
             ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
         }},
        {"mv",
         [](const fs::path& from, const fs::path& to) {
             const std::string cmd = "mv -T '" + from.string() + "' '" + to.string() + "'";
             ASSERT_EQ(std::system(cmd.c_str()), 0);
         }},
    };
}

// The reports are signalled to the thread that watches, which reads them only
// after a signal: a pass that follows a change, whoever made it, sees it; a
// pass with nothing changed reads nothing.
TEST(PathWatchTest, EveryChangeBetweenTwoPassesIsSeenByTheNextWithoutAReadPerPass) {
    struct Replacement {
        std::string what;
        // From where to where, in a folder that holds up/race/GS.VXL and
        // up/race/GS.tmp.
        std::string from, to;
    };
    const std::vector<Replacement> replacements = {
        {"the file replaced", "up/race/GS.tmp", "up/race/GS.VXL"},
        {"the file renamed", "up/race/GS.VXL", "up/race/GS.old"},
        {"its folder renamed", "up/race", "up/race2"},
        {"the folder above renamed", "up", "up2"},
    };
    for (const Changer& c : changers()) {
        for (const Replacement& r : replacements) {
            const std::string what = r.what + " by " + c.who;
            TempDir dir;
            fs::create_directories(dir.path() / "up" / "race");
            const std::string path = (dir.path() / "up" / "race" / "GS.VXL").string();
            TempDir::writeFile(path, "old");
            TempDir::writeFile((dir.path() / "up" / "race" / "GS.tmp").string(), "new");
            PathWatch watch;
            ASSERT_TRUE(watch.watch(path)) << what;
            ASSERT_TRUE(watch.signalled()) << what;
            watch.lookedAt(path);
            EXPECT_TRUE(watch.trusts(path, true)) << what;
            EXPECT_TRUE(quietPassesReadNothing(watch, path)) << what;
            const auto reads = watch.reportReads();

            c.rename(dir.path() / r.from, dir.path() / r.to);
            EXPECT_FALSE(watch.trusts(path, true)) << what;
            EXPECT_GT(watch.reportReads(), reads) << what;
        }
    }
}

TEST(PathWatchTest, AChangeThatDoesNotConcernThePathIsReadOnceAndLeavesTheTrust) {
    TempDir dir;
    const std::string path = dir.file("GS.VXL");
    TempDir::writeFile(path, "old");
    PathWatch watch;
    ASSERT_TRUE(watch.watch(path));
    ASSERT_TRUE(watch.signalled());
    watch.lookedAt(path);
    EXPECT_TRUE(quietPassesReadNothing(watch, path));
    const auto reads = watch.reportReads();
    TempDir::writeFile(dir.file("GS.tmp"), "x");
    EXPECT_TRUE(watch.trusts(path, true));
    EXPECT_GT(watch.reportReads(), reads);
    EXPECT_TRUE(quietPassesReadNothing(watch, path));
    const auto after = watch.reportReads();
    // Not asked to take the reports: nothing read, a change is not seen yet.
    fs::remove(path);
    EXPECT_TRUE(watch.trusts(path, false));
    EXPECT_EQ(watch.reportReads(), after);
    EXPECT_FALSE(watch.trusts(path, true));
}

// The signals go to the thread that made the watch: any other thread reads
// the reports every time it takes them.
TEST(PathWatchTest, AnotherThreadReadsTheReportsEveryTime) {
    TempDir dir;
    const std::string path = dir.file("GS.VXL");
    TempDir::writeFile(path, "old");
    PathWatch watch;
    ASSERT_TRUE(watch.watch(path));
    watch.lookedAt(path);
    EXPECT_TRUE(watch.trusts(path, true));
    std::thread([&] {
        const auto reads = watch.reportReads();
        EXPECT_TRUE(watch.trusts(path, true));
        EXPECT_TRUE(watch.trusts(path, true));
        EXPECT_GE(watch.reportReads(), reads + 2);
        // A change made here is signalled to the other thread, and seen here.
        fs::rename(path, dir.file("GS.old"));
        EXPECT_FALSE(watch.trusts(path, true));
    }).join();
    EXPECT_FALSE(watch.trusts(path, true));

    // A watch made in another thread: this one reads every time.
    PathWatch made;
    const std::string other = dir.file("other.log");
    TempDir::writeFile(other, "");
    std::thread([&] {
        ASSERT_TRUE(made.watch(other));
        made.lookedAt(other);
    }).join();
    const auto reads = made.reportReads();
    EXPECT_TRUE(made.trusts(other, true));
    EXPECT_TRUE(made.trusts(other, true));
    EXPECT_GE(made.reportReads(), reads + 2);
    fs::remove(other);
    EXPECT_FALSE(made.trusts(other, true));
}

// A child made by fork() that goes on with the parent's watch gets none of
// its signals: it reads every time, and sees what changed.
TEST(PathWatchTest, AForkedChildReadsTheReportsItself) {
    TempDir dir;
    const std::string path = dir.file("GS.VXL");
    TempDir::writeFile(path, "old");
    PathWatch watch;
    ASSERT_TRUE(watch.watch(path));
    watch.lookedAt(path);
    EXPECT_TRUE(watch.trusts(path, true));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const auto reads = watch.reportReads();
        bool right = watch.trusts(path, true) && watch.reportReads() > reads;
        TempDir::writeFile(dir.file("GS.tmp"), "new");
        right = right && std::rename(dir.file("GS.tmp").c_str(), path.c_str()) == 0;
        right = right && !watch.trusts(path, true);
        ::_exit(right ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Signals that something else of the program handles are left to it: the
// children below run in a fresh run of this program, where no watch has set
// up its signals yet.
extern "C" void someoneElsesHandler(int) {}

bool handledElsewhere(int sig) {
    struct sigaction now {};
    return ::sigaction(sig, nullptr, &now) == 0 && now.sa_handler == someoneElsesHandler;
}

void handleElsewhere(int sig) {
    struct sigaction a {};
    a.sa_handler = someoneElsesHandler;
    ::sigemptyset(&a.sa_mask);
    ASSERT_EQ(::sigaction(sig, &a, nullptr), 0);
}

// A file renamed over the path is seen by the next pass.
void replacedAndSeen(PathWatch& watch, const TempDir& dir, const std::string& path) {
    watch.lookedAt(path);
    EXPECT_TRUE(watch.trusts(path, true));
    TempDir::writeFile(dir.file("GS.tmp"), "new");
    fs::rename(dir.file("GS.tmp"), path);
    EXPECT_FALSE(watch.trusts(path, true));
}

TEST(PathWatchChild, DISABLED_TakesAFreeSignalOnly) {
    handleElsewhere(SIGRTMAX);
    handleElsewhere(SIGRTMAX - 1);
    TempDir dir;
    const std::string path = dir.file("GS.VXL");
    TempDir::writeFile(path, "old");
    for (int watchMade = 0; watchMade < 2; ++watchMade) {
        PathWatch watch;
        ASSERT_TRUE(watch.watch(path));
        EXPECT_TRUE(watch.signalled());
        replacedAndSeen(watch, dir, path);
        watch.reset();
        // Another's handlers untouched, and the one taken kept after the
        // watch is closed.
        EXPECT_TRUE(handledElsewhere(SIGRTMAX));
        EXPECT_TRUE(handledElsewhere(SIGRTMAX - 1));
        int taken = 0;
        for (int sig = SIGRTMIN; sig <= SIGRTMAX - 2; ++sig) {
            struct sigaction now {};
            ASSERT_EQ(::sigaction(sig, nullptr, &now), 0);
            if ((now.sa_flags & SA_SIGINFO) || now.sa_handler != SIG_DFL) ++taken;
        }
        EXPECT_EQ(taken, 1);
    }
}

TEST(PathWatchChild, DISABLED_ReadsEveryTimeWhenSIGIOIsAnothers) {
    handleElsewhere(SIGIO);
    TempDir dir;
    const std::string path = dir.file("GS.VXL");
    TempDir::writeFile(path, "old");
    PathWatch watch;
    ASSERT_TRUE(watch.watch(path));
    EXPECT_FALSE(watch.signalled());
    EXPECT_TRUE(handledElsewhere(SIGIO));
    watch.lookedAt(path);
    const auto reads = watch.reportReads();
    EXPECT_TRUE(watch.trusts(path, true));
    EXPECT_TRUE(watch.trusts(path, true));
    EXPECT_GE(watch.reportReads(), reads + 2);
    replacedAndSeen(watch, dir, path);
}

TEST(PathWatchTest, SignalsThatSomethingElseHandlesAreLeftToIt) {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = 0;
    for (const char* child : {"TakesAFreeSignalOnly", "ReadsEveryTimeWhenSIGIOIsAnothers"}) {
        TempDir dir;
        const std::string out = dir.file("out.txt");
        const std::string cmd = std::string("'") + self + "' --gtest_also_run_disabled_tests " +
                                "--gtest_filter=PathWatchChild.DISABLED_" + child + " >'" + out + "' 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << child << ":\n" << TempDir::readFile(out);
    }
}

#endif

TEST(PathWatchTest, APathItCannotWatchIsNeverTrusted) {
    TempDir dir;
    PathWatch watch;
    for (const std::string& path : {std::string("GS.VXL"), dir.file("a/../GS.VXL"), dir.file("missing/GS.VXL")}) {
        watch.watch(path);
        watch.lookedAt(path);
        EXPECT_FALSE(watch.trusts(path, true)) << path;
    }
}

}  // namespace
}  // namespace vexal
