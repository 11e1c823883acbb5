// The companion files of a sibling race file (its race header, its backup),
// made on Windows by the sibling product: an existing one is found whatever
// the case of its name, a name that stands exactly as asked is taken before
// any other case of it, and a race file named without a folder finds its
// companion in the folder the program runs in.

#include "exchange/sibling_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/in_child.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace vexal {
namespace {

TEST(CompanionFile, AnExistingCompanionIsFoundInAnyCaseAndTheExactNameFirst) {
    test::TempDir dir;
    const std::string race = dir.file("Cup.rcr");
    test::TempDir::writeFile(race, "");
    test::TempDir::writeFile(dir.file("Cup.hdr"), "");
    // Every case of "rbk": the one asked for stands among seven others.
    for (const char* ext : {"rbk", "rbK", "rBk", "rBK", "Rbk", "RbK", "RBk", "RBK"})
        test::TempDir::writeFile(dir.file(std::string("Cup.") + ext), "");
    for (const char* ext : {"RBK", "Rbk", "rBk"})
        EXPECT_EQ(companionFile(race, ext), dir.file(std::string("Cup.") + ext)) << ext;
    EXPECT_EQ(companionFile(race, "HDR"), dir.file("Cup.hdr"));
    EXPECT_EQ(companionFile(race, "Hdr"), dir.file("Cup.hdr"));
    // None in any case: the extension as given.
    EXPECT_EQ(companionFile(race, "TMP"), dir.file("Cup.TMP"));
    EXPECT_EQ(companionFile(dir.file("none/Cup.rcr"), "HDR"), dir.file("none/Cup.HDR"));

    // A race file named without its folder: the folder the program runs in.
    const std::string found = test::inChild(test::ChildState::AsItIs, [&] {
        if (::chdir(dir.path().c_str()) != 0) return std::string("cannot enter the folder");
        const std::string header = companionFile("Cup.rcr", "HDR");
        return header == "Cup.hdr" ? std::string() : "found " + header;
    });
    EXPECT_EQ(found, "");
}

}  // namespace
}  // namespace vexal
