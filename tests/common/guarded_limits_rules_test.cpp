// What a failed or finished write leaves in the race folder, and where a
// reader's size limit falls.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/guarded_files.h"
#include "common/ini_file.h"
#include "support/temp_dir.h"

namespace vexal {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A reader takes a file of exactly its limit; one byte more is refused by
// every reader, with the file's size in the message.
TEST(GuardedLimitRules, AFileOfExactlyTheLimitIsReadAndOneByteMoreIsNot) {
    TempDir dir;
    const std::string at = dir.file("at.ini"), over = dir.file("over.ini");
    const std::string text = "[A]\r\nkey=v\r\n";
    TempDir::writeFile(at, text);
    TempDir::writeFile(over, text + "x");
    const std::uint64_t limit = text.size();

    EXPECT_EQ(guarded::whyNotReadable(at, limit), "");
    std::string bytes, error;
    EXPECT_TRUE(guarded::readWhole(at, limit, bytes, error)) << error;
    EXPECT_EQ(bytes, text);
    EXPECT_EQ(IniFile(at, limit).value("A", "key"), "v");
    EXPECT_EQ(IniFile(at, limit).error(), "");

    const std::string says = std::to_string(limit + 1) + " bytes";
    EXPECT_NE(guarded::whyNotReadable(over, limit).find(says), std::string::npos);
    EXPECT_FALSE(guarded::readWhole(over, limit, bytes, error));
    EXPECT_NE(error.find(says), std::string::npos) << error;
    EXPECT_TRUE(bytes.empty());
    const IniFile ini(over, limit);
    EXPECT_EQ(ini.value("A", "key", "none"), "none");
    EXPECT_NE(ini.error().find(says), std::string::npos) << ini.error();
}

// A whole-file write whose last step (the rename over the file) fails says
// so and leaves no temporary behind: the folder holds what it held.
TEST(GuardedLimitRules, AWriteThatCannotReplaceItsFileLeavesNoTemporary) {
    TempDir dir;
    const std::string source = dir.file("DH.PAR");
    TempDir::writeFile(source, "pairs\r\n");
    // A folder (not empty) where the file should be: no file can be renamed over it.
    const std::string target = dir.file("copy.PAR");
    fs::create_directory(target);
    TempDir::writeFile(target + "/inside.txt", "kept");

    std::string error;
    EXPECT_FALSE(guarded::copyReplacing(source, target, error, ".copying"));
    EXPECT_NE(error.find(target), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(target + ".copying"));
    EXPECT_FALSE(guarded::replaceWith(target, "pairs\r\n", error, ".writing"));
    EXPECT_NE(error.find(target), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(target + ".writing"));
    EXPECT_EQ(TempDir::readFile(target + "/inside.txt"), "kept");
    EXPECT_EQ(TempDir::readFile(source), "pairs\r\n");
}

// A stream opened on a second file, or left without close(), still puts
// every byte in the file it was written for, and lets that file go: the next
// writer replaces it whole.
TEST(GuardedLimitRules, AnOutFileOpenedAgainOrGoingOutOfScopeWritesWhatItHolds) {
    TempDir dir;
    const std::string first = dir.file("first.csv"), path = dir.file("results.csv");
    {
        guarded::OutFile out(first);
        ASSERT_TRUE(out) << out.error();
        out << "0,Bib 7,0:59.99\r\n";
        ASSERT_TRUE(out.open(path)) << out.error();
        out << "1,Bib 12,1:02.34\r\n";
    }
    EXPECT_EQ(TempDir::readFile(first), "0,Bib 7,0:59.99\r\n");
    EXPECT_EQ(TempDir::readFile(path), "1,Bib 12,1:02.34\r\n");
    std::string error;
    ASSERT_TRUE(guarded::replaceWith(path, "2\r\n", error)) << error;
    EXPECT_EQ(TempDir::readFile(path), "2\r\n");
}

}  // namespace
}  // namespace vexal
