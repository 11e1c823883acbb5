// INI files shared with other programs: sections read as the Windows section
// reader gives them, keyed values, whole-file writes, and reads that never
// make a file.

#include "common/ini_file.h"

#include "common/pass_journal.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/fixture_pass.h"
#include "support/temp_dir.h"

namespace vexal::test {
namespace {

TEST(IniFileTest, SectionsKeysAndCase) {
    TempDir dir;
    const std::string path = dir.file("ladder.ini");
    TempDir::writeFile(
        path,
        "[CONTROL FILES]\r\n  C:\\Races\\MEN.INI \r\n\r\n; a note\r\nC:\\Races\\LADIES.INI\r\n"
        "[Mens Ladder]\r\nC:\\Races\\M16.MLD\r\n[LADIES LADDER]\r\n\r\n[Settings]\r\nServer = db.local\r\n");
    EXPECT_EQ(IniFile(path).section("CONTROL FILES"),
              (std::vector<std::string>{"C:\\Races\\MEN.INI", "C:\\Races\\LADIES.INI"}));
    EXPECT_EQ(IniFile(path).section("MENS LADDER"), std::vector<std::string>{"C:\\Races\\M16.MLD"});
    EXPECT_TRUE(IniFile(path).section("LADIES LADDER").empty());
    EXPECT_TRUE(IniFile(path).section("NOT THERE").empty());
    EXPECT_EQ(IniFile(path).value("settings", "SERVER"), "db.local");
    EXPECT_EQ(IniFile(path).value("Settings", "Port", "3306"), "3306");
}

// The file is read when the IniFile is made and never again: every later
// question is answered from what was read, a second section of a name is
// not looked at, and a file of many lines is read in one pass.
TEST(IniFileTest, ReadOnceAndAnsweredFromMemory) {
    TempDir dir;
    const std::string path = dir.file("control.ini");
    std::string big = "[CONTROL FILES]\r\nown.ini\r\n[Filler]\r\n";
    for (int i = 0; i < 200000; ++i) big += "key" + std::to_string(i) + "=value\r\n";
    big += "[Mens Ladder]\nM16.MLD\n[MENS LADDER]\nsecond.MLD\n[Settings]\r\nPort = 3306\r\nport=1\r\n";
    big += std::string("Name\0\0\r\n", 8);
    TempDir::writeFile(path, big);
    const IniFile ini(path);
    std::filesystem::remove(path);
    EXPECT_EQ(ini.section("control files"), std::vector<std::string>{"own.ini"});
    EXPECT_EQ(ini.section("MENS LADDER"), std::vector<std::string>{"M16.MLD"});
    EXPECT_EQ(ini.section("Filler").size(), 200000u);
    EXPECT_EQ(ini.value("filler", "KEY199999"), "value");
    EXPECT_EQ(ini.value("Settings", "PORT"), "3306");
    EXPECT_EQ(ini.value("Settings", "Server", "none"), "none");
    EXPECT_EQ(ini.section("Settings").back(), "Name");
    EXPECT_TRUE(ini.section("missing").empty());
    EXPECT_TRUE(IniFile(path).section("CONTROL FILES").empty());
}

// Only a line that begins with "[" and closes it is a section header: a value
// that holds a "]", or a "[" never closed, is a line of the section it stands
// in. The last line is read without a line end; a section not in the file
// gives the value asked for in its place.
TEST(IniFileTest, OnlyABracketedLineOpensASection) {
    TempDir dir;
    const std::string path = dir.file("config.ini");
    TempDir::writeFile(path,
                       "[Settings]\r\nTitle = Spring Cup [GS]\r\n[Mens Ladder\r\n  [ Ladies ]  \r\nPort = 3307\r\n"
                       "[Server]\nHost = db.local");
    const IniFile ini(path);
    EXPECT_EQ(ini.section("Settings"), (std::vector<std::string>{"Title = Spring Cup [GS]", "[Mens Ladder"}));
    EXPECT_EQ(ini.value("Settings", "Title"), "Spring Cup [GS]");
    EXPECT_TRUE(ini.section("Mens Ladder").empty());
    EXPECT_EQ(ini.value("LADIES", "port"), "3307");
    EXPECT_EQ(ini.value("Server", "Host"), "db.local");
    EXPECT_EQ(ini.section("Server"), std::vector<std::string>{"Host = db.local"});
    for (const char* missing : {"Mens Ladder", "Port", "itle = Spring Cup [GS", ""})
        EXPECT_EQ(ini.value(missing, "Port", "3306"), "3306") << missing;
    EXPECT_EQ(ini.error(), "");
}

TEST(IniFileTest, WritesWholeFilesAndReadsCreateNothing) {
    TempDir dir;
    const std::string path = dir.file("new.ini");
    EXPECT_TRUE(IniFile(path).section("ANY").empty());
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_TRUE(test::inPass([&] { return writeIniLines(path, {"[A]", "x", ""}); }));
    EXPECT_EQ(TempDir::readFile(path), "[A]\r\nx\r\n\r\n");
    ASSERT_TRUE(test::inPass([&] { return writeIniLines(path, {"[B]"}); }));
    EXPECT_EQ(TempDir::readFile(path), "[B]\r\n");
    // Into a folder that is not there: a file of no race fails at the
    // write; a race's own file fails at the latest at its pass's end, and
    // nothing is made.
    EXPECT_FALSE(writeIniLines(dir.file("no/such/folder/x.txt"), {"[A]"}));
    const std::string missing = dir.file("no/such/folder/x.ini");
    {
        guarded::Pass pass;
        const bool written = writeIniLines(missing, {"[A]"});
        const guarded::PassEnd ended = pass.end();
        EXPECT_FALSE(written && ended.ok);
        if (written) {
            EXPECT_NE(ended.error.find("no/such/folder"), std::string::npos) << ended.error;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace vexal::test
