// The disk fills up while a race is timed. The process's file-size limit
// stands in for the full disk: a write that crosses it is taken only in part
// and then refused, as on a disk with a few bytes left. A timing log line is
// written whole or not at all, a finish that could not be logged is said,
// and the finish itself stays in the racer file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "racefiles/racer_file.h"
#include "support/disk_full_at.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::DiskFullAt;
using test::TempDir;
using test::tod;

// The log made longer than every other file of the race, so the limit just
// past its end refuses only what grows the log.
std::uintmax_t padLog(const std::string& logPath) {
    std::ofstream out(logPath, std::ios::binary | std::ios::app);
    const std::string line = std::string(70, '.') + "\r\n";
    for (int i = 0; i < 16000; ++i) out << line;
    out.close();
    return std::filesystem::file_size(logPath);
}

bool endsWithWholeLine(const std::string& bytes) {
    return bytes.size() >= 2 && bytes.substr(bytes.size() - 2) == "\r\n";
}

TEST(DiskFull, AFinishThatCannotBeLoggedIsStoredAndSaidAndTheLogIsNotTorn) {
    test::TimingRace race;
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    const std::string logPath = timingLogPath(race.rig.race.RaceFilePath);
    const std::uintmax_t logSize = padLog(logPath);
    ASSERT_GT(logSize, std::filesystem::file_size(racerFilePath(race.rig.race.RaceFilePath)));
    const std::size_t boxesBefore = race.ui.shown.size();
    {
        DiskFullAt full(logSize + 10);
        ASSERT_TRUE(full.ok);
        race.pulse("C1", tod(10, 2, 5, 50));
    }
    // The finish is stored.
    const RacerRec one = race.racer(1);
    EXPECT_EQ(one.FinFlg, 1);
    EXPECT_EQ(TrimStr(one.E1Sec), "00065.50");
    // The log is as it was: no part of a line.
    const std::string log = TempDir::readFile(logPath);
    EXPECT_EQ(log.size(), logSize);
    EXPECT_TRUE(endsWithWholeLine(log));
    // The operator is told which finish line the log is missing.
    bool said = false;
    for (std::size_t i = boxesBefore; i < race.ui.shown.size(); ++i) {
        const std::string& text = race.ui.shown[i].text;
        if (text.find("missing from it") != std::string::npos && text.find("10:02:05.50") != std::string::npos)
            said = true;
    }
    EXPECT_TRUE(said) << race.ui.lastBoxText();

    // Room again: the next finish is logged whole, after the earlier lines.
    race.pulse("C1", tod(10, 2, 40, 25));
    EXPECT_EQ(TrimStr(race.racer(2).E1Sec), "00070.25");
    const std::string after = TempDir::readFile(logPath);
    EXPECT_EQ(after.substr(0, logSize), log);
    EXPECT_TRUE(endsWithWholeLine(after));
    EXPECT_NE(after.find("10:02:40.25", logSize), std::string::npos);
}

// The log written line by line by its path (the ladder screens, the
// category print-out): the same whole-or-nothing line.
TEST(DiskFull, ALogLineByPathIsWrittenWholeOrNotAtAll) {
    TempDir dir;
    const std::string race = dir.file("race.cfg");
    const std::string logPath = timingLogPath(race);
    ASSERT_TRUE(LogLine(race, "first line").ok());
    const std::uintmax_t size = std::filesystem::file_size(logPath);
    FileStatus st;
    {
        DiskFullAt full(size + 5);
        ASSERT_TRUE(full.ok);
        st = LogLine(race, "a line longer than the room left");
    }
    EXPECT_FALSE(st.ok());
    EXPECT_NE(st.message().find("a line longer than the room left"), std::string::npos) << st.message();
    EXPECT_EQ(TempDir::readFile(logPath), "first line\r\n");
}

}  // namespace
}  // namespace vexal
