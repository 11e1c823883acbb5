// The timing log the set-up creates: emptied at creation, lines appended
// with CR LF in Windows-1252.

#include "reports/timing_log.h"

#include <gtest/gtest.h>

#include "racefiles/race_settings.h"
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

// The open race's log: several lines land together, cleaned like one line
// each; a log put in its place or under another letter case is the one written.
TEST(TimingLogTest, LinesOfTheOpenRaceLandTogetherInTheLogItsNameGivesNow) {
    TempDir dir;
    RaceSettings race;
    race.RaceFilePath = dir.file("GS.cfg");
    ASSERT_TRUE(LogLines(race, {"Fini   12", "", "Run 1 \r\n0:45.12", "M\xC3\xBCller\x03"}, 3).ok());
    ASSERT_TRUE(LogLines(race, {}, 3).ok());
    EXPECT_EQ(TempDir::readFile(dir.file("GS.log")), "Fini   12\r\n \r\nRun 1 0:45.12\r\nM\xFCller\r\n");

    std::filesystem::rename(dir.file("GS.log"), dir.file("kept.log"));
    ASSERT_TRUE(LogLines(race, {"a", "b"}).ok());
    EXPECT_EQ(TempDir::readFile(dir.file("GS.log")), "a\r\nb\r\n");
    std::filesystem::rename(dir.file("GS.log"), dir.file("GS.LOG"));
    ASSERT_TRUE(LogLine(race, "c").ok());
    EXPECT_EQ(TempDir::readFile(dir.file("GS.LOG")), "a\r\nb\r\nc\r\n");
    // Characters outside ASCII in the log's code page, in a line of its own
    // and ahead of plain lines; a character without a place there is a "?".
    ASSERT_TRUE(LogLine(race, "\xE2\x82\xAC 5\r").ok());
    ASSERT_TRUE(LogLines(race, {"\xC3\xA9t\xC3\xA9\x03\xE4\xB8\xAD", "d", ""}, 3).ok());
    EXPECT_EQ(TempDir::readFile(dir.file("GS.LOG")), "a\r\nb\r\nc\r\n\x80 5\r\n\xE9t\xE9?\r\nd\r\n \r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("GS.log")));
    EXPECT_EQ(TempDir::readFile(dir.file("kept.log")), "Fini   12\r\n \r\nRun 1 0:45.12\r\nM\xFCller\r\n");

    RaceSettings none;
    EXPECT_FALSE(LogLines(none, {"x", "y"}).ok());
}

// The timer's own line end is dropped from a logged line whatever its code,
// 1 the lowest; with no timer line end (0) only CR and LF go. The same for
// one line and for several logged together.
TEST(TimingLogTest, TheTimersLineEndIsDroppedWhateverItsCode) {
    struct Case {
        int eol;
        std::string text;
        std::string logged;
    };
    const std::string nul(1, '\0');
    const Case cases[] = {
        {1, "A\x01" "B\r", "AB"},
        {3, "A\x03" "B", "AB"},
        {13, "A\x01" "B", "A\x01" "B"},
        {0, "A\x01" "B\n", "A\x01" "B"},
        {0, "A" + nul + "B", "A" + nul + "B"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        RaceSettings race;
        race.RaceFilePath = dir.file("SL.cfg");
        ASSERT_TRUE(LogLine(race.RaceFilePath, c.text, c.eol).ok());
        ASSERT_TRUE(LogLine(race, c.text, c.eol).ok());
        ASSERT_TRUE(LogLines(race, {c.text, c.text}, c.eol).ok());
        const std::string line = std::string(c.logged) + "\r\n";
        EXPECT_EQ(TempDir::readFile(dir.file("SL.log")), line + line + line + line) << c.eol;
        EXPECT_EQ(cleanLogText(c.text, c.eol), c.logged) << c.eol;
    }
}

}  // namespace
}  // namespace vexal::test
