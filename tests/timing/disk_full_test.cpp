// The disk fills up while a race is timed. The process's file-size limit
// stands in for the full disk: a write that crosses it is taken only in part
// and then refused, as on a disk with a few bytes left. A step whose journal
// is on the disk but whose lines the log cannot take is kept whole in its
// journal and said; once there is room, the log holds its lines whole, where
// they belong, and never a part of a line. A step whose journal cannot be
// written is absent: nothing of it reaches a file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "common/pass_journal.h"
#include "racefiles/racer_file.h"
#include "support/disk_full_at.h"
#include "support/fixture_pass.h"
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

TEST(DiskFull, AFinishTheLogCannotTakeIsKeptWholeInItsJournalSaidAndLoggedOnceThereIsRoom) {
    // The same race on a disk that never fills: its log is the one wanted.
    auto timed = [](test::TimingRace& race, bool fills, std::string& padded, std::size_t& boxesBefore) {
        race.start();
        race.openCourses();
        race.pulse("C0", tod(10, 1, 0));
        race.pulse("C0", tod(10, 1, 30));
        const std::string logPath = timingLogPath(race.rig.race.RaceFilePath);
        const std::uintmax_t logSize = padLog(logPath);
        padded = TempDir::readFile(logPath);
        ASSERT_GT(logSize, std::filesystem::file_size(racerFilePath(race.rig.race.RaceFilePath)));
        boxesBefore = race.ui.shown.size();
        if (fills) {
            DiskFullAt full(logSize + 10);
            ASSERT_TRUE(full.ok);
            race.pulse("C1", tod(10, 2, 5, 50));
            // The step stands whole in its journal.
            EXPECT_GT(std::filesystem::file_size(guarded::journalPath(race.rig.race.RaceFilePath)), 12u);
        } else {
            race.pulse("C1", tod(10, 2, 5, 50));
        }
    };
    test::TimingRace whole, race;
    std::string wholePadded, padded;
    std::size_t boxesBefore = 0, unused = 0;
    timed(whole, false, wholePadded, unused);
    timed(race, true, padded, boxesBefore);
    const std::size_t logSize = padded.size();
    const std::string logPath = timingLogPath(race.rig.race.RaceFilePath);

    // The operator is told which file could not take the step, and that its
    // journal keeps it: timing goes on.
    bool said = false;
    for (std::size_t i = boxesBefore; i < race.ui.shown.size(); ++i) {
        std::string text = race.ui.shown[i].text;
        std::replace(text.begin(), text.end(), '\n', ' ');
        if (text.find("could not be saved") == std::string::npos) continue;
        said = true;
        EXPECT_NE(text.find("race.log"), std::string::npos) << text;
        EXPECT_NE(text.find("kept in the pass journal"), std::string::npos) << text;
        EXPECT_EQ(text.find("Timing stops"), std::string::npos) << text;
    }
    EXPECT_TRUE(said) << race.ui.lastBoxText();
    EXPECT_TRUE(race.session.TimingActive);
    // The finish is stored.
    const RacerRec one = race.racer(1);
    EXPECT_EQ(one.FinFlg, 1);
    EXPECT_EQ(TrimStr(one.E1Sec), "00065.50");

    // Room again: the next finish is logged after the lines of the one the
    // log could not take, each whole and once, as on the disk that never
    // filled.
    for (test::TimingRace* r : {&whole, &race}) r->pulse("C1", tod(10, 2, 40, 25));
    EXPECT_EQ(TrimStr(race.racer(2).E1Sec), "00070.25");
    const std::string after = TempDir::readFile(logPath);
    EXPECT_EQ(after.substr(0, logSize), padded);
    EXPECT_TRUE(endsWithWholeLine(after));
    const std::string wanted = TempDir::readFile(timingLogPath(whole.rig.race.RaceFilePath)).substr(wholePadded.size());
    EXPECT_NE(wanted.find("10:02:05.50"), std::string::npos) << wanted;
    EXPECT_NE(wanted.find("10:02:40.25"), std::string::npos) << wanted;
    EXPECT_EQ(after.substr(logSize), wanted);
    EXPECT_EQ(std::filesystem::file_size(racerFilePath(race.rig.race.RaceFilePath)),
              std::filesystem::file_size(racerFilePath(whole.rig.race.RaceFilePath)));
}

// The log written line by line by its path (the ladder screens, the
// category print-out), inside the step that writes it: the same whole or
// absent line. A journal the disk cannot take leaves the log as it was; a
// journal on the disk whose line the log cannot take completes the log,
// with the line whole, once there is room again.
TEST(DiskFull, ALogLineByPathIsWrittenWholeOrNotAtAll) {
    struct Case {
        const char* name;
        bool longLog;  // the log longer than the step's journal: the journal fits
    };
    for (const Case& c : {Case{"the journal cannot be written", false}, Case{"the log cannot take the line", true}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string race = dir.file("race.cfg");
        const std::string logPath = timingLogPath(race);
        {
            test::FixtureWrites pass;
            ASSERT_TRUE(LogLine(race, "first line").ok());
        }
        if (c.longLog) padLog(logPath);
        const std::string before = TempDir::readFile(logPath);
        const std::string line = "a line longer than the room left";
        guarded::PassEnd ended;
        {
            DiskFullAt full(before.size() + 5);
            ASSERT_TRUE(full.ok);
            guarded::Pass pass;
            // Kept in the pass: the log takes it at the pass's end.
            EXPECT_TRUE(LogLine(race, line).ok());
            ended = pass.end();
        }
        EXPECT_FALSE(ended.ok);
        EXPECT_EQ(ended.journalKept, c.longLog) << ended.error;
        EXPECT_NE(ended.error.find(c.longLog ? "race.log" : "race.VXJ"), std::string::npos) << ended.error;
        if (!c.longLog) {
            EXPECT_EQ(TempDir::readFile(logPath), before);
            EXPECT_NE(guarded::settleJournal(race).found, guarded::JournalFound::Finished);
            EXPECT_EQ(TempDir::readFile(logPath), before);
        } else {
            EXPECT_EQ(guarded::settleJournal(race).found, guarded::JournalFound::Finished);
            EXPECT_EQ(TempDir::readFile(logPath), before + line + "\r\n");
        }
        // The next step's line follows.
        {
            test::FixtureWrites pass;
            ASSERT_TRUE(LogLine(race, "next line").ok());
        }
        EXPECT_EQ(TempDir::readFile(logPath), before + (c.longLog ? line + "\r\n" : "") + "next line\r\n");
    }
}

}  // namespace
}  // namespace vexal
