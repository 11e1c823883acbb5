// The timing log the set-up creates: emptied at creation, lines appended
// with CR LF in Windows-1252.

#include "reports/timing_log.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace vexal::test {
namespace {

TEST(TimingLogTest, CreationEmptiesAnOldLogAndLinesAreAppendedWithCrLf) {
    TempDir dir;
    const std::string race = dir.file("My.Races/Cup.cfg");
    std::filesystem::create_directories(dir.file("My.Races"));
    TempDir::writeFile(dir.file("My.Races/Cup.log"), "old line\r\n");
    ASSERT_TRUE(createEmptyTimingLog(race).ok());
    EXPECT_EQ(TempDir::readFile(dir.file("My.Races/Cup.log")), "");

    ASSERT_TRUE(LogLine(race, "START  12  10:15:20.12").ok());
    ASSERT_TRUE(LogLine(race, "").ok());
    ASSERT_TRUE(LogLine(race, "AB\r\nCD").ok());
    ASSERT_TRUE(LogLine(race, "Müller\x03", 3).ok());
    EXPECT_EQ(TempDir::readFile(dir.file("My.Races/Cup.log")), "START  12  10:15:20.12\r\n \r\nABCD\r\nM\xFCller\r\n");
}

TEST(TimingLogTest, AMissingLogIsCreatedWithItsFirstLineAndNoRaceIsAFailure) {
    TempDir dir;
    ASSERT_TRUE(LogLine(dir.file("DH.cfg"), "first").ok());
    EXPECT_EQ(TempDir::readFile(dir.file("DH.log")), "first\r\n");
    EXPECT_FALSE(LogLine("", "x").ok());
    EXPECT_FALSE(createEmptyTimingLog(dir.file("missing/DH.cfg")).ok());
}

}  // namespace
}  // namespace vexal::test
