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
#include <pthread.h>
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
        {"another file created",
         [](const fs::path& d) { TempDir::writeFile((d / "up" / "race" / "other.txt").string(), "x"); }, false},
        {"another file removed",
         [](const fs::path& d) {
             TempDir::writeFile((d / "up" / "race" / "other.txt").string(), "x");
             fs::remove(d / "up" / "race" / "other.txt");
         },
         false},
        {"the file written in place",
         [](const fs::path& d) { TempDir::writeFile((d / "up" / "race" / "GS.VXL").string(), "y"); }, false},
        {"a folder beside the race's created", [](const fs::path& d) { fs::create_directory(d / "beside"); }, false},
        {"replaced through a renamed copy",
         [](const fs::path& d) {
             TempDir::writeFile((d / "up" / "race" / "GS.tmp").string(), "new");
             fs::rename(d / "up" / "race" / "GS.tmp", d / "up" / "race" / "GS.VXL");
         },
         true},
        {"moved away",
         [](const fs::path& d) { fs::rename(d / "up" / "race" / "GS.VXL", d / "up" / "race" / "GS.old"); }, true},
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
        EXPECT_FALSE(watch.trusts(path, true)) << c.what << ": watched, not yet looked at";
        watch.lookedAt(path);
        EXPECT_TRUE(watch.trusts(path, true)) << c.what;
        c.make(dir.path());
        EXPECT_EQ(watch.trusts(path, true), !c.concernsThePath) << c.what;
        // Looked at again, the path is trusted again; a path that now goes
        // through a link is not watched (the caller looks every time).
        if (fs::is_symlink(dir.path() / "up")) {
            EXPECT_FALSE(watch.watch(path)) << c.what;
            watch.lookedAt(path);
            EXPECT_FALSE(watch.trusts(path, true)) << c.what;
        } else if (fs::exists(path)) {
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

// A look vouches for the path looked at only: the race's other files, watched
// in the same folder, wait for their own look. Before anything is watched no
// report is read.
TEST(PathWatchTest, ALookVouchesOnlyForThePathLookedAt) {
    TempDir dir;
    const std::string race = dir.file("GS.VXL"), racers = dir.file("GS.RAC"), log = dir.file("GS.LOG");
    for (const std::string& p : {race, racers, log}) TempDir::writeFile(p, "x");
    PathWatch watch;
    // Nothing watched yet: nothing to read, no system call.
    EXPECT_FALSE(watch.trusts(race, true));
    EXPECT_EQ(watch.reportReads(), 0u);
    for (const std::string& p : {race, racers, log}) ASSERT_TRUE(watch.watch(p)) << p;
    watch.lookedAt(racers);
    EXPECT_FALSE(watch.trusts(race, true));
    EXPECT_TRUE(watch.trusts(racers, true));
    EXPECT_FALSE(watch.trusts(log, true));
    watch.lookedAt(race);
    EXPECT_TRUE(watch.trusts(race, true));
    EXPECT_FALSE(watch.trusts(log, true));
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

// Whoever changes the race's folder, the next pass sees it.
TEST(PathWatchTest, EveryChangeBetweenTwoPassesIsSeenByTheNext) {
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
            watch.lookedAt(path);
            EXPECT_TRUE(watch.trusts(path, true)) << what;
            c.rename(dir.path() / r.from, dir.path() / r.to);
            EXPECT_FALSE(watch.trusts(path, true)) << what;
        }
    }
}

// Files made, removed or renamed in the folders above the race's folder
// (the system's temporary folder, a home folder) concern none of its files:
// they give no report at all.
TEST(PathWatchTest, FilesMadeInTheFoldersAboveGiveNoReport) {
    TempDir dir;
    fs::create_directories(dir.path() / "up" / "race");
    const std::string path = (dir.path() / "up" / "race" / "GS.VXL").string();
    TempDir::writeFile(path, "old");
    PathWatch watch;
    ASSERT_TRUE(watch.watch(path));
    watch.lookedAt(path);
    ASSERT_TRUE(watch.trusts(path, true));
    const auto taken = watch.reportsTaken();
    for (const fs::path& above : {dir.path(), dir.path() / "up"}) {
        TempDir::writeFile((above / "churn.tmp").string(), "x");
        fs::rename(above / "churn.tmp", above / "churn2.tmp");
        fs::remove(above / "churn2.tmp");
        fs::create_directory(above / "made");
        fs::remove(above / "made");
    }
    EXPECT_TRUE(watch.trusts(path, true));
    EXPECT_EQ(watch.reportsTaken(), taken);
    // A file made beside the watched one is reported (and passed over).
    TempDir::writeFile((dir.path() / "up" / "race" / "GS.tmp").string(), "x");
    EXPECT_TRUE(watch.trusts(path, true));
    EXPECT_GT(watch.reportsTaken(), taken);
}

TEST(PathWatchTest, AChangeThatDoesNotConcernThePathLeavesTheTrust) {
    TempDir dir;
    const std::string path = dir.file("GS.VXL");
    TempDir::writeFile(path, "old");
    PathWatch watch;
    ASSERT_TRUE(watch.watch(path));
    watch.lookedAt(path);
    EXPECT_TRUE(watch.trusts(path, true));
    TempDir::writeFile(dir.file("GS.tmp"), "x");
    EXPECT_TRUE(watch.trusts(path, true));
    // Not asked to take the reports: nothing read, a change is not seen yet.
    const auto reads = watch.reportReads();
    fs::remove(path);
    EXPECT_TRUE(watch.trusts(path, false));
    EXPECT_EQ(watch.reportReads(), reads);
    EXPECT_FALSE(watch.trusts(path, true));
}

// The watch made by one thread serves any other, and a change made by one
// is seen by the other.
TEST(PathWatchTest, AnotherThreadSeesEveryChange) {
    TempDir dir;
    const std::string path = dir.file("GS.VXL");
    TempDir::writeFile(path, "old");
    PathWatch watch;
    ASSERT_TRUE(watch.watch(path));
    watch.lookedAt(path);
    EXPECT_TRUE(watch.trusts(path, true));
    std::thread([&] {
        EXPECT_TRUE(watch.trusts(path, true));
        fs::rename(path, dir.file("GS.old"));
        EXPECT_FALSE(watch.trusts(path, true));
    }).join();
    EXPECT_FALSE(watch.trusts(path, true));

    PathWatch made;
    const std::string other = dir.file("other.log");
    TempDir::writeFile(other, "");
    std::thread([&] {
        ASSERT_TRUE(made.watch(other));
        made.lookedAt(other);
    }).join();
    EXPECT_TRUE(made.trusts(other, true));
    fs::remove(other);
    EXPECT_FALSE(made.trusts(other, true));
}

// A child made by fork() that goes on with the parent's watch sees what
// changed.
TEST(PathWatchTest, AForkedChildSeesTheChanges) {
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
        bool right = watch.trusts(path, true);
        TempDir::writeFile(dir.file("GS.tmp"), "new");
        right = right && std::rename(dir.file("GS.tmp").c_str(), path.c_str()) == 0;
        right = right && !watch.trusts(path, true);
        ::_exit(right ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Whatever the program or a library does with signals once the watch is made
// (every signal blocked, SIGIO and the real-time signals ignored or handled
// by someone else), a replaced file is seen by the next pass. Run in a child process, so the
// signals of this one stay as they are.
extern "C" void someoneElsesHandler(int) {}

TEST(PathWatchTest, SignalsBlockedIgnoredOrTakenChangeNothing) {
    for (int way = 0; way < 3; ++way) {
        TempDir dir;
        const std::string path = dir.file("GS.VXL");
        TempDir::writeFile(path, "old");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PathWatch watch;
            bool right = watch.watch(path);
            watch.lookedAt(path);
            right = right && watch.trusts(path, true);
            // Taken over once the watch is made, as a library loaded later
            // may do.
            if (way == 0) {
                sigset_t all;
                ::sigfillset(&all);
                ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
            } else {
                struct sigaction a {};
                a.sa_handler = way == 1 ? SIG_IGN : someoneElsesHandler;
                ::sigemptyset(&a.sa_mask);
                ::sigaction(SIGIO, &a, nullptr);
                for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) ::sigaction(sig, &a, nullptr);
            }
            right = right && watch.trusts(path, true);
            TempDir::writeFile(dir.file("GS.tmp"), "new");
            right = right && std::rename(dir.file("GS.tmp").c_str(), path.c_str()) == 0;
            right = right && !watch.trusts(path, true);
            ::_exit(right ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "way " << way;
    }
}

// A path relative to the working folder is watched where it leads: a race
// opened by a relative path still needs no look at the disk per pass.
TEST(PathWatchTest, ARelativePathIsWatchedWhereItLeads) {
    TempDir dir;
    fs::create_directories(dir.path() / "race");
    TempDir::writeFile((dir.path() / "race" / "GS.VXL").string(), "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool right = ::chdir(dir.path().c_str()) == 0;
        PathWatch watch;
        const std::string path = "race/GS.VXL";
        right = right && watch.watch(path);
        watch.lookedAt(path);
        right = right && watch.trusts(path, true);
        right = right && std::rename("race/GS.VXL", "race/GS.old") == 0;
        right = right && !watch.trusts(path, true);
        ::_exit(right ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

#endif

TEST(PathWatchTest, APathItCannotWatchIsNeverTrusted) {
    TempDir dir;
    PathWatch watch;
    fs::create_directory(dir.path() / "real");
    fs::create_directory_symlink(dir.path() / "real", dir.path() / "link");
    TempDir::writeFile(dir.file("real/GS.VXL"), "x");
    // A link on the way: the watch would see the folder it leads to, not
    // the link itself being changed.
    // A folder's path (a trailing separator) names no file to watch.
    for (const std::string& path :
         {dir.file("a/../GS.VXL"), dir.file("missing/GS.VXL"), dir.file("link/GS.VXL"), dir.file("real/")}) {
        EXPECT_FALSE(watch.watch(path)) << path;
        watch.lookedAt(path);
        EXPECT_FALSE(watch.trusts(path, true)) << path;
    }
}

}  // namespace
}  // namespace vexal
