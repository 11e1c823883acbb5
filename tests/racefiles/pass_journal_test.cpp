// A pass over a race's files is whole or absent: stopped at any step that
// changes the disk (a write, a flush, a rename, a cut), failed at any of
// them, the race's files are afterwards either as they were before the pass
// or as the pass made them, byte for byte, once the race is opened again.

#include "common/pass_journal.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/guarded_files.h"
#include "journal_on_disk.h"
#include "racefiles/record_io.h"
#include "support/temp_dir.h"
#include "support/writes_in_passes.h"

namespace vexal {
namespace {

using guarded::DiskStep;
using guarded::JournalFound;
using test::bytesOnDisk;
using test::journalHoldsNoPass;
using test::TempDir;

// The race's files: a race file written in place, a racer file grown by a
// record, a log appended to, a list replaced whole, a pairs file made by the
// pass.
struct Race {
    TempDir dir;
    std::string race = dir.file("Slalom.cfg");
    std::string racers = dir.file("Slalom.VXL");
    std::string log = dir.file("Slalom.log");
    std::string list = dir.file("Slalom.PAR");
    std::string pairs = dir.file("Slalom.PRS");
    std::string journal = dir.file("Slalom.VXJ");

    Race() {
        TempDir::writeFile(race, std::string(64, 'h'));
        TempDir::writeFile(racers, std::string(32, 'r'));
        TempDir::writeFile(log, "10:01:00.000 START\r\n");
        TempDir::writeFile(list, "[Races]\r\nOne\r\n");
    }
    std::vector<std::string> files() const { return {race, racers, log, list, pairs}; }
    std::vector<std::string> state() const { return bytesOnDisk(files()); }

    // One pass over all of them: what a timing pass does, and more.
    guarded::PassEnd pass() const {
        guarded::Pass p;
        auto header = fileio::BinaryFile::open(race, false);
        EXPECT_TRUE(header.ok()) << header.message();
        EXPECT_TRUE(header->writeAt(8, reinterpret_cast<const std::uint8_t*>("HEADER"), 6).ok());
        auto file = fileio::BinaryFile::open(racers, false);
        EXPECT_TRUE(file->writeAt(32, reinterpret_cast<const std::uint8_t*>("RACER 2 ---"), 11).ok());
        EXPECT_TRUE(file->writeAt(4, reinterpret_cast<const std::uint8_t*>("ONE"), 3).ok());
        auto logFile = fileio::BinaryFile::openAppend(log);
        EXPECT_TRUE(logFile->append("10:01:40.370 FINISH 1\r\n").ok());
        std::string error;
        EXPECT_TRUE(guarded::replaceWith(list, "[Races]\r\nTwo\r\n", error)) << error;
        EXPECT_TRUE(guarded::appendTo(pairs, std::string("\x01\x02", 2), error)) << error;
        EXPECT_TRUE(logFile->append("10:01:40.370    1 Run 1 Time: 40.37\r\n").ok());
        return p.end();
    }
};

// What every file holds after the pass: computed once from a pass that
// nothing stopped.
std::vector<std::string> afterThePass() {
    Race r;
    EXPECT_TRUE(r.pass().ok);
    return r.state();
}

TEST(PassJournal, WritesWaitForTheEndOfThePassAndReadsSeeThem) {
    Race r;
    const auto before = r.state();
    {
        guarded::Pass p;
        auto file = fileio::BinaryFile::open(r.racers, false);
        ASSERT_TRUE(file->writeAt(40, reinterpret_cast<const std::uint8_t*>("XY"), 2).ok());
        ASSERT_TRUE(file->append("END").ok());
        EXPECT_EQ(r.state(), before) << "a file changed before the pass ended";
        // The pass reads what it wrote, through any handle and any reader.
        auto again = fileio::BinaryFile::open(r.racers, false, false);
        EXPECT_EQ(*again->size(), 45);
        std::uint8_t buf[16] = {};
        ASSERT_EQ(*again->readAt(30, buf, sizeof buf), 15u);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 15), "rr" + std::string(8, '\0') + "XYEND");
        std::string whole, error;
        ASSERT_TRUE(guarded::readWhole(r.racers, 1000, whole, error)) << error;
        EXPECT_EQ(whole, std::string(32, 'r') + std::string(8, '\0') + "XYEND");
        std::FILE* f = guarded::openStream(r.racers, guarded::OpenFor::Read, error);
        ASSERT_NE(f, nullptr) << error;
        char got[64] = {};
        EXPECT_EQ(std::fread(got, 1, sizeof got, f), 45u);
        std::fclose(f);
        EXPECT_EQ(std::string(got, 45), whole);
        // A file the pass makes is there for the pass alone.
        ASSERT_TRUE(guarded::replaceWith(r.pairs, "PAIRS", error)) << error;
        auto made = fileio::BinaryFile::open(r.pairs, false, false);
        ASSERT_TRUE(made.ok()) << made.message();
        EXPECT_EQ(*made->size(), 5);
        EXPECT_FALSE(std::filesystem::exists(r.pairs));
        const auto ended = p.end();
        ASSERT_TRUE(ended.ok) << ended.error;
    }
    EXPECT_EQ(bytesOnDisk(r.racers), std::string(32, 'r') + std::string(8, '\0') + "XYEND");
    EXPECT_EQ(bytesOnDisk(r.pairs), "PAIRS");
    EXPECT_TRUE(journalHoldsNoPass(r.journal)) << "the journal is emptied once the files took it";
}

TEST(PassJournal, APassLeftByAnErrorLeavesNothing) {
    Race r;
    const auto before = r.state();
    try {
        guarded::Pass p;
        std::string error;
        ASSERT_TRUE(guarded::replaceWith(r.list, "cut", error));
        auto file = fileio::BinaryFile::open(r.racers, false);
        ASSERT_TRUE(file->writeAt(0, reinterpret_cast<const std::uint8_t*>("Z"), 1).ok());
        throw std::runtime_error("the step failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(r.state(), before);
}

TEST(PassJournal, InnerPassesEndWithTheOutermost) {
    Race r;
    const auto before = r.state();
    {
        guarded::Pass outer;
        {
            guarded::Pass inner;
            std::string error;
            ASSERT_TRUE(guarded::appendTo(r.log, "INNER\r\n", error));
            EXPECT_TRUE(inner.end().ok);
        }
        EXPECT_EQ(r.state(), before);
        EXPECT_TRUE(outer.end().ok);
    }
    EXPECT_EQ(bytesOnDisk(r.log), "10:01:00.000 START\r\nINNER\r\n");
}

// ---- Stopped at each step ----

// The steps of a pass on the disk, and the one the child process ends
// before, as a kill would.
int stepsSeen = 0;
int stopAt = 0;
int countAndStop(DiskStep, const std::string&) {
    if (++stepsSeen == stopAt) _exit(0);
    return 0;
}

// Runs the piece in a child process that ends itself at step k; whether it
// ended there (false: the piece made fewer steps).
template <class Piece>
bool stoppedAt(int k, Piece piece) {
    const pid_t child = fork();
    if (child == 0) {
        stepsSeen = 0;
        stopAt = k;
        guarded::watchWrites(&countAndStop);
        piece();
        _exit(3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(PassJournal, StoppedAtAnyStepTheRaceOpensWithThePassWholeOrAbsent) {
    const auto after = afterThePass();
    int k = 1;
    bool absentSeen = false, wholeSeen = false;
    for (;; ++k) {
        Race r;
        const auto before = r.state();
        if (!stoppedAt(k, [&] { (void)r.pass(); })) break;
        const guarded::JournalOutcome found = guarded::settleJournal(r.race);
        const auto now = r.state();
        SCOPED_TRACE("stopped before step " + std::to_string(k));
        EXPECT_TRUE(now == before || now == after) << "the race opened with part of the pass";
        EXPECT_NE(found.found, JournalFound::Refused) << found.error;
        EXPECT_TRUE(journalHoldsNoPass(r.journal));
        if (now == before) absentSeen = true;
        if (now == after) {
            wholeSeen = true;
            // Before the journal was emptied, the open finished it.
            if (found.found != JournalFound::Finished) {
                EXPECT_EQ(found.found, JournalFound::None);
            }
        }
    }
    EXPECT_GT(k, 10) << "the pass made too few steps to be stopped in";
    EXPECT_TRUE(absentSeen);
    EXPECT_TRUE(wholeSeen);
}

TEST(PassJournal, StoppedWhileFinishingAJournalTheNextOpenEndsTheSame) {
    const auto after = afterThePass();
    // The pass stopped once its journal was on the disk, before any file
    // took it: the journal's write and its flush are its first two steps.
    for (int k = 1;; ++k) {
        Race r;
        ASSERT_TRUE(stoppedAt(3, [&] { (void)r.pass(); }));
        ASSERT_FALSE(journalHoldsNoPass(r.journal));
        const bool stopped = stoppedAt(k, [&] { (void)guarded::settleJournal(r.race); });
        const guarded::JournalOutcome found = guarded::settleJournal(r.race);
        SCOPED_TRACE("the open stopped before its step " + std::to_string(k));
        EXPECT_EQ(r.state(), after);
        // The open that was not stopped finished it itself.
        EXPECT_EQ(found.found, stopped ? JournalFound::Finished : JournalFound::None) << found.error;
        EXPECT_TRUE(journalHoldsNoPass(r.journal));
        if (!stopped) break;
    }
}

// ---- Failed at each step ----

int failAt = 0;
int failOne(DiskStep, const std::string&) {
    return ++stepsSeen == failAt ? EIO : 0;
}

TEST(PassJournal, AStepThatFailsLeavesThePassAbsentOrKeptInItsJournal) {
    const auto after = afterThePass();
    int k = 1;
    for (;; ++k) {
        Race r;
        const auto before = r.state();
        stepsSeen = 0;
        failAt = k;
        guarded::watchWrites(&failOne);
        const guarded::PassEnd ended = r.pass();
        guarded::watchWrites(nullptr);
        if (stepsSeen < k) {
            EXPECT_TRUE(ended.ok);
            break;
        }
        SCOPED_TRACE("step " + std::to_string(k) + " failed");
        ASSERT_FALSE(ended.ok) << "a failed step was said to be saved";
        EXPECT_NE(ended.error.find(std::strerror(EIO)), std::string::npos) << ended.error;
        if (!ended.journalKept) {
            EXPECT_EQ(r.state(), before) << ended.error;
            EXPECT_NE(ended.error.find("Nothing this step wrote was saved"), std::string::npos) << ended.error;
        } else {
            EXPECT_NE(ended.error.find(r.journal), std::string::npos) << ended.error;
        }
        // Opened again, the race is whole: before, or after when the
        // journal was kept.
        guarded::settleJournal(r.race);
        EXPECT_EQ(r.state(), ended.journalKept ? after : before);
    }
    EXPECT_GT(k, 10);
}

TEST(PassJournal, AJournalLeftByAFailedPassIsFinishedBeforeTheNextPass) {
    const auto after = afterThePass();
    Race r;
    // The first write to the racer file fails, after the journal is on the
    // disk: the journal's write and flush, the race file's write and flush.
    stepsSeen = 0;
    failAt = 5;
    guarded::watchWrites(&failOne);
    const guarded::PassEnd ended = r.pass();
    guarded::watchWrites(nullptr);
    ASSERT_FALSE(ended.ok);
    ASSERT_TRUE(ended.journalKept) << ended.error;
    {
        guarded::Pass next;
        std::string error;
        ASSERT_TRUE(guarded::appendTo(r.log, "NEXT\r\n", error));
        const auto e = next.end();
        ASSERT_TRUE(e.ok) << e.error;
    }
    auto expected = after;
    expected[2] += "NEXT\r\n";
    EXPECT_EQ(r.state(), expected);
}

TEST(PassJournal, AJournalLeftByAFailedPassIsFinishedBeforeAFileHeldOpenIsUsedAgain) {
    // The timing log and the racer file stay open from pass to pass; the
    // first file the failed pass changes is the one that fails, so the disk
    // holds none of the pass when the next one reads and writes them.
    Race r;
    auto logFile = fileio::BinaryFile::openAppend(r.log);
    ASSERT_TRUE(logFile.ok());
    auto racers = fileio::BinaryFile::open(r.racers, false);
    ASSERT_TRUE(racers.ok());
    auto pass = [&](const std::string& line, const char* name) {
        guarded::Pass p;
        EXPECT_TRUE(logFile->append(line).ok());
        std::uint8_t record[3] = {};
        EXPECT_TRUE(racers->readAt(4, record, 3).ok());
        std::string seen(reinterpret_cast<const char*>(record), 3);
        EXPECT_TRUE(racers->writeAt(4, reinterpret_cast<const std::uint8_t*>(name), 3).ok());
        const auto ended = p.end();
        return std::make_pair(ended, seen);
    };
    // The journal's write and flush, then the log's write fails.
    stepsSeen = 0;
    failAt = 3;
    guarded::watchWrites(&failOne);
    const auto [failed, before] = pass("10:01:40.370 FINISH 1\r\n", "ONE");
    guarded::watchWrites(nullptr);
    ASSERT_FALSE(failed.ok);
    ASSERT_TRUE(failed.journalKept) << failed.error;
    EXPECT_EQ(before, "rrr");
    const auto [next, seen] = pass("10:01:50.120 FINISH 2\r\n", "TWO");
    ASSERT_TRUE(next.ok) << next.error;
    EXPECT_EQ(seen, "ONE") << "the next pass read the racer file without the kept pass";
    EXPECT_EQ(bytesOnDisk(r.log), "10:01:00.000 START\r\n10:01:40.370 FINISH 1\r\n10:01:50.120 FINISH 2\r\n");
    EXPECT_EQ(bytesOnDisk(r.racers).substr(4, 3), "TWO");
}

// ---- Journals the race does not take ----

TEST(PassJournal, AJournalCutShortIsDroppedAtEachLength) {
    Race journaled;
    ASSERT_TRUE(stoppedAt(3, [&] { (void)journaled.pass(); }));
    const std::string whole = bytesOnDisk(journaled.journal);
    ASSERT_GT(whole.size(), 40u);
    for (std::size_t n = 1; n < whole.size(); n += 7) {
        Race r;
        const auto before = r.state();
        TempDir::writeFile(r.journal, whole.substr(0, n));
        const auto found = guarded::settleJournal(r.race);
        EXPECT_EQ(found.found, JournalFound::Dropped) << n << " " << found.error;
        EXPECT_EQ(r.state(), before);
        EXPECT_TRUE(journalHoldsNoPass(r.journal));
    }
    // Whole but with a byte changed: no journal that was ever on the disk.
    Race r;
    const auto before = r.state();
    std::string changed = whole;
    changed[whole.size() / 2] ^= 0x20;
    TempDir::writeFile(r.journal, changed);
    EXPECT_EQ(guarded::settleJournal(r.race).found, JournalFound::Dropped);
    EXPECT_EQ(r.state(), before);
}

TEST(PassJournal, AShortJournalWrittenOverALongerOneIsReadToItsOwnLength) {
    // The journal file is written over in place: a pass's journal shorter
    // than the one before it leaves that one's tail behind it.
    Race longer;
    ASSERT_TRUE(longer.pass().ok);
    const std::string tail = bytesOnDisk(longer.journal);
    ASSERT_TRUE(journalHoldsNoPass(longer.journal));
    Race shorter;
    ASSERT_TRUE(stoppedAt(3, [&] {
        guarded::Pass p;
        std::string error;
        (void)guarded::appendTo(shorter.log, "NEXT\r\n", error);
        (void)p.end();
    }));
    const std::string whole = bytesOnDisk(shorter.journal);
    ASSERT_LT(whole.size() + 8, tail.size());
    {
        // Whole: the short pass alone is finished.
        Race r;
        auto expected = r.state();
        expected[2] += "NEXT\r\n";
        TempDir::writeFile(r.journal, whole + tail.substr(whole.size()));
        EXPECT_EQ(guarded::settleJournal(r.race).found, JournalFound::Finished);
        EXPECT_EQ(r.state(), expected);
        EXPECT_TRUE(journalHoldsNoPass(r.journal));
    }
    for (std::size_t n : {std::size_t{4}, std::size_t{12}, whole.size() / 2, whole.size() - 1}) {
        // Cut short over the longer one's bytes: dropped, whatever follows.
        SCOPED_TRACE(n);
        Race r;
        const auto before = r.state();
        TempDir::writeFile(r.journal, whole.substr(0, n) + tail.substr(n));
        EXPECT_EQ(guarded::settleJournal(r.race).found, JournalFound::Dropped);
        EXPECT_EQ(r.state(), before);
    }
}

TEST(PassJournal, ANameThatHoldsNoJournalOfThisRaceIsRefusedAndNothingIsWritten) {
    Race journaled;
    ASSERT_TRUE(stoppedAt(3, [&] { (void)journaled.pass(); }));
    const std::string whole = bytesOnDisk(journaled.journal);

    struct Case {
        const char* what;
        std::string bytes;
    };
    // Another race's journal, whole, put at this race's journal's name.
    TempDir giants;
    const std::string giantsRace = giants.file("Giants.cfg");
    TempDir::writeFile(giantsRace, "h");
    ASSERT_TRUE(stoppedAt(3, [&] {
        guarded::Pass p;
        std::string error;
        guarded::appendTo(giants.file("Giants.log"), "LINE\r\n", error);
        (void)p.end();
    }));
    const std::string other = bytesOnDisk(giants.file("Giants.VXJ"));
    ASSERT_NE(other.find("Giants"), std::string::npos);
    const std::vector<Case> cases = {
        {"not a journal", "[Races]\r\nsomething else\r\n"},
        {"another race's", other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Race r;
        const auto before = r.state();
        TempDir::writeFile(r.journal, c.bytes);
        const auto found = guarded::settleJournal(r.race);
        EXPECT_EQ(found.found, JournalFound::Refused);
        EXPECT_NE(found.error.find(r.journal), std::string::npos) << found.error;
        // Nothing of the race is read or written while it stands.
        auto f = fileio::BinaryFile::open(r.racers, false, false);
        ASSERT_FALSE(f.ok());
        EXPECT_NE(f.message().find(r.journal), std::string::npos) << f.message();
        std::string error;
        EXPECT_FALSE(guarded::replaceWith(r.list, "new", error));
        EXPECT_EQ(r.state(), before);
        EXPECT_EQ(bytesOnDisk(r.journal), c.bytes);
        // Taken away, the race opens again.
        std::filesystem::remove(r.journal);
        EXPECT_EQ(guarded::settleJournal(r.race).found, JournalFound::None);
        EXPECT_TRUE(fileio::BinaryFile::open(r.racers, false, false).ok());
    }
}

TEST(PassJournal, AJournalNamingAFileOutsideTheRaceIsRefused) {
    // A journal whose file names lead out of the race's folder, or to a file
    // of another race beside it, or to one the journal does not keep.
    for (const std::string& name : {std::string("../Slalom.cfg"), std::string("Giants.VXL"), std::string("Slalom.exe"),
                                    std::string("sub/Slalom.log")}) {
        SCOPED_TRACE(name);
        Race r;
        const auto before = r.state();
        // A journal of one file, written as the program writes them.
        std::string body = "VXJ1";
        auto put = [&](std::uint64_t v, int n) {
            for (int i = 0; i < n; ++i) body.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        };
        // Its whole length: these bytes, the name and its content, the CRC and the end mark.
        put(4 + 8 + 4 + 2 + 6 + 2 + name.size() + 1 + 8 + 3 + 4 + 4, 8);
        put(1, 4);
        put(6, 2);
        body += "Slalom";
        put(name.size(), 2);
        body += name;
        body += 'W';
        put(3, 8);
        body += "BAD";
        // CRC-32 of the body.
        std::uint32_t c = 0xFFFFFFFFu;
        for (char ch : body) {
            c ^= static_cast<unsigned char>(ch);
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        put(c ^ 0xFFFFFFFFu, 4);
        body += "VXJ.";
        TempDir::writeFile(r.journal, body);
        const auto found = guarded::settleJournal(r.race);
        EXPECT_EQ(found.found, JournalFound::Refused) << found.error;
        EXPECT_EQ(r.state(), before);
        EXPECT_FALSE(std::filesystem::exists(r.dir.path().parent_path() / "Slalom.cfg"));
    }
}

TEST(PassJournal, ALinkAtTheJournalsNameIsRefusedNamingIt) {
    TempDir elsewhere;
    const std::string target = elsewhere.file("taken.txt");
    TempDir::writeFile(target, "kept");
    {
        // Found when the race opens: nothing of it is touched.
        Race r;
        const auto before = r.state();
        std::filesystem::create_symlink(target, r.journal);
        const auto found = guarded::settleJournal(r.race);
        EXPECT_EQ(found.found, JournalFound::Refused);
        EXPECT_NE(found.error.find(r.journal), std::string::npos) << found.error;
        std::string error;
        EXPECT_FALSE(guarded::appendTo(r.log, "LINE\r\n", error));
        EXPECT_EQ(r.state(), before);
    }
    {
        // Put there while the race is open: the pass that would write its
        // journal through it fails, absent.
        Race r;
        const auto before = r.state();
        EXPECT_EQ(guarded::settleJournal(r.race).found, JournalFound::None);
        guarded::Pass p;
        std::string error;
        ASSERT_TRUE(guarded::appendTo(r.log, "LINE\r\n", error));
        std::filesystem::create_symlink(target, r.journal);
        const guarded::PassEnd ended = p.end();
        EXPECT_FALSE(ended.ok);
        EXPECT_FALSE(ended.journalKept);
        EXPECT_NE(ended.error.find(r.journal), std::string::npos) << ended.error;
        EXPECT_EQ(r.state(), before);
    }
    EXPECT_EQ(bytesOnDisk(target), "kept");
}

// ---- Writes outside a pass ----

std::vector<std::string> outside;
void noteOutside(const std::string& path) {
    outside.push_back(path);
}

TEST(PassJournal, AWriteOutsideAnyPassIsAPassOfItsOwnAndIsSaid) {
    Race r;
    outside.clear();
    guarded::checkWritesInPasses(&noteOutside);
    std::string error;
    const bool written = guarded::appendTo(r.log, "ALONE\r\n", error);
    // Files that are none of a race's are written as always.
    const bool report = guarded::replaceWith(r.dir.file("Slalom.RPT"), "report", error);
    guarded::checkWritesInPasses(&test::failWriteOutsidePasses);
    EXPECT_TRUE(written);
    EXPECT_TRUE(report);
    EXPECT_EQ(outside, std::vector<std::string>{r.log});
    EXPECT_EQ(bytesOnDisk(r.log), "10:01:00.000 START\r\nALONE\r\n");
    EXPECT_TRUE(journalHoldsNoPass(r.journal));
}

}  // namespace
}  // namespace vexal
