// The timing log the set-up creates: emptied at creation, lines appended
// with CR LF in Windows-1252.

#include "reports/timing_log.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "racefiles/race_settings.h"
#include "support/fixture_pass.h"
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

    ASSERT_TRUE(test::inPass([&] { return LogLine(race, "START  12  10:15:20.12"); }).ok());
    ASSERT_TRUE(test::inPass([&] { return LogLine(race, ""); }).ok());
    ASSERT_TRUE(test::inPass([&] { return LogLine(race, "AB\r\nCD"); }).ok());
    ASSERT_TRUE(test::inPass([&] { return LogLine(race, "Müller\x03", 3); }).ok());
    EXPECT_EQ(TempDir::readFile(dir.file("My.Races/Cup.log")), "START  12  10:15:20.12\r\n \r\nABCD\r\nM\xFCller\r\n");

#if defined(__linux__)
    // The log is let go of once created or written: a new race each day
    // leaves no file open behind it.
    const auto openFiles = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator{});
    };
    const auto before = openFiles();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(createEmptyTimingLog(race).ok());
        ASSERT_TRUE(test::inPass([&] { return LogLine(race, "Strt  107"); }).ok());
    }
    EXPECT_EQ(openFiles(), before);
    EXPECT_EQ(TempDir::readFile(dir.file("My.Races/Cup.log")), "Strt  107\r\n");
#endif
}

TEST(TimingLogTest, AMissingLogIsCreatedWithItsFirstLineAndNoRaceIsAFailure) {
    TempDir dir;
    ASSERT_TRUE(test::inPass([&] { return LogLine(dir.file("DH.cfg"), "first"); }).ok());
    EXPECT_EQ(TempDir::readFile(dir.file("DH.log")), "first\r\n");
    EXPECT_FALSE(test::inPass([&] { return LogLine("", "x"); }).ok());
    EXPECT_FALSE(createEmptyTimingLog(dir.file("missing/DH.cfg")).ok());
}

// The open race's log: several lines land together, cleaned like one line
// each; a log put in its place or under another letter case is the one written.
TEST(TimingLogTest, LinesOfTheOpenRaceLandTogetherInTheLogItsNameGivesNow) {
    TempDir dir;
    RaceSettings race;
    race.RaceFilePath = dir.file("GS.cfg");
    ASSERT_TRUE(test::inPass([&] {
                    return LogLines(race, {"Fini   12", "", "Run 1 \r\n0:45.12", "M\xC3\xBCller\x03"}, 3);
                }).ok());
    ASSERT_TRUE(test::inPass([&] { return LogLines(race, {}, 3); }).ok());
    EXPECT_EQ(TempDir::readFile(dir.file("GS.log")), "Fini   12\r\n \r\nRun 1 0:45.12\r\nM\xFCller\r\n");

    std::filesystem::rename(dir.file("GS.log"), dir.file("kept.log"));
    ASSERT_TRUE(test::inPass([&] { return LogLines(race, {"a", "b"}); }).ok());
    EXPECT_EQ(TempDir::readFile(dir.file("GS.log")), "a\r\nb\r\n");
    std::filesystem::rename(dir.file("GS.log"), dir.file("GS.LOG"));
    ASSERT_TRUE(test::inPass([&] { return LogLine(race, "c"); }).ok());
    EXPECT_EQ(TempDir::readFile(dir.file("GS.LOG")), "a\r\nb\r\nc\r\n");
    // Characters outside ASCII in the log's code page, in a line of its own
    // and ahead of plain lines; a character without a place there is a "?".
    ASSERT_TRUE(test::inPass([&] { return LogLine(race, "\xE2\x82\xAC 5\r"); }).ok());
    ASSERT_TRUE(test::inPass([&] { return LogLines(race, {"\xC3\xA9t\xC3\xA9\x03\xE4\xB8\xAD", "d", ""}, 3); }).ok());
    EXPECT_EQ(TempDir::readFile(dir.file("GS.LOG")), "a\r\nb\r\nc\r\n\x80 5\r\n\xE9t\xE9?\r\nd\r\n \r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("GS.log")));
    EXPECT_EQ(TempDir::readFile(dir.file("kept.log")), "Fini   12\r\n \r\nRun 1 0:45.12\r\nM\xFCller\r\n");

    RaceSettings none;
    EXPECT_FALSE(test::inPass([&] { return LogLines(none, {"x", "y"}); }).ok());
}

// The timer's own line end is dropped from a logged line whatever its code,
// 1 the lowest; with no timer line end (0) only CR and LF go. The same for
// one line and for several logged together. A name in memory is UTF-8: the
// line end is dropped as the character its code stands for, never as a byte
// inside another character's encoding. Below 128 a character is its own
// byte; from 128 the code is a character of the timer's code page ("\xBC" is
// "¼"), and a byte that begins no UTF-8 character is the timer's own end
// byte.
TEST(TimingLogTest, TheTimersLineEndIsDroppedWhateverItsCode) {
    struct Case {
        int eol;
        std::string text;
        std::string logged;   // the log's bytes (Windows-1252)
        std::string shown{};  // in memory (UTF-8); as logged when empty
    };
    const std::string nul(1, '\0');
    const Case cases[] = {
        {1,
         "A\x01"
         "B\r",
         "AB"},
        {3,
         "A\x03"
         "B",
         "AB"},
        {13,
         "A\x01"
         "B",
         "A\x01"
         "B"},
        {0,
         "A\x01"
         "B\n",
         "A\x01"
         "B"},
        {0, "A" + nul + "B", "A" + nul + "B"},
        {3, "Fini   12 Müller\x03", "Fini   12 M\xFCller", "Fini   12 Müller"},
        {3, "Fini   12 Meier\x03", "Fini   12 Meier"},
        {188, "Fini   12 Müller\xBC", "Fini   12 M\xFCller", "Fini   12 Müller"},
        {188, "Fini   12 Meier\xBC", "Fini   12 Meier"},
        {188, "Fini   12 Müller\r\n", "Fini   12 M\xFCller", "Fini   12 Müller"},
        {188, "Fini   12 ¼Müller", "Fini   12 M\xFCller", "Fini   12 Müller"},
        {195, "Fini   12 Müller\xC3", "Fini   12 M\xFCller", "Fini   12 Müller"},
        {252, "Fini   12 Meier\xFC", "Fini   12 Meier"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        RaceSettings race;
        race.RaceFilePath = dir.file("SL.cfg");
        ASSERT_TRUE(test::inPass([&] { return LogLine(race.RaceFilePath, c.text, c.eol); }).ok());
        ASSERT_TRUE(test::inPass([&] { return LogLine(race, c.text, c.eol); }).ok());
        ASSERT_TRUE(test::inPass([&] { return LogLines(race, {c.text, c.text}, c.eol); }).ok());
        const std::string line = std::string(c.logged) + "\r\n";
        EXPECT_EQ(TempDir::readFile(dir.file("SL.log")), line + line + line + line) << c.eol << " " << c.text;
        EXPECT_EQ(cleanLogText(c.text, c.eol), c.shown.empty() ? c.logged : c.shown) << c.eol << " " << c.text;
    }
}

// A log that cannot be appended to (a folder stands where it belongs) fails
// each way of logging, and the failure names the log and every line it is
// missing: one line as one line, also when it comes alone through the way
// for several.
TEST(TimingLogTest, ALogThatCannotTakeTheLinesNamesTheLinesItIsMissing) {
    TempDir dir;
    RaceSettings race;
    race.RaceFilePath = dir.file("GS.cfg");
    std::filesystem::create_directories(dir.file("GS.log"));
    const std::string log = dir.file("GS.log");
    struct Case {
        FileStatus st;
        std::string missing;
    };
    const Case cases[] = {
        {test::inPass([&] { return LogLine(race.RaceFilePath, "Fini   12\r\n"); }),
         "This line is missing from it: Fini   12"},
        {test::inPass([&] { return LogLine(race, "Fini   12\x03", 3); }), "This line is missing from it: Fini   12"},
        {test::inPass([&] { return LogLines(race, {"Run 2 \r\n1:02.125"}); }),
         "This line is missing from it: Run 2 1:02.125"},
        {test::inPass([&] {
             return LogLines(race, {"Strt  107", ""});
         }),
         "These lines are missing from it: Strt  107 /  "},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.st.ok()) << c.missing;
        const std::string& m = c.st.message();
        EXPECT_EQ(m.rfind("The timing log \"" + log + "\" could not be written (", 0), 0u) << m;
        EXPECT_EQ(m.substr(m.size() - std::min(m.size(), c.missing.size())), c.missing) << m;
    }
    EXPECT_TRUE(std::filesystem::is_directory(log));
}

// The newest lines of the log, as a continued run reads them: every whole
// line in the bytes asked for, oldest first and in UTF-8; a line cut at the
// front by the limit, and a last line whose CR LF is not yet written, are
// left out. A race with no log yet has none and no failure.
TEST(TimingLogTest, TheNewestLinesAreTheWholeLinesInTheTail) {
    TempDir dir;
    const std::string race = dir.file("SL.cfg");
    std::string error;
    EXPECT_TRUE(newestLogLines(race, 100, &error).empty());
    EXPECT_EQ(error, "");

    // Lines of 17, 20 and 18 bytes, then 5 bytes of a line still being written.
    TempDir::writeFile(dir.file("SL.log"),
                       "Strt  107 run 1\r\n"
                       "Fini  107 1:02.125\r\n"
                       "M\xFCller run 2 DNF\r\n"
                       "Strt ");
    const std::vector<std::string> all = {"Strt  107 run 1", "Fini  107 1:02.125", "M\xC3\xBCller run 2 DNF"};
    struct Case {
        std::size_t maxBytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {1000, all},
        {60, all},
        {59, {all[1], all[2]}},
        {44, {all[1], all[2]}},  // the cut between the first line's CR and LF
        {43, {all[1], all[2]}},  // the cut right at the second line
        {42, {all[2]}},
        {25, {all[2]}},  // the cut on the second line's CR
        {23, {all[2]}},  // the cut right at the third line
        {22, {}},
        {20, {}},
        {4, {}},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_EQ(newestLogLines(race, c.maxBytes, &error), c.lines) << c.maxBytes;
        EXPECT_EQ(error, "") << c.maxBytes;
    }
}

}  // namespace
}  // namespace vexal::test
