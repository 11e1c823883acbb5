// The watch that vouches for a held file's path between looks at the disk:
// every change that can make the path name another file (or none) ends its
// trust; changes elsewhere in the folder leave it.

#include "racefiles/path_watch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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
