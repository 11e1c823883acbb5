// The race's files held open while the race is open: the racer file read and
// written by whole records through one handle, the race file and the timing
// log likewise, each following the file its path names on disk; and a timing
// pass, which reads a racer once however often it asks for him, sees every
// write of its own at once and forgets what it read when it ends.

#include "racefiles/held_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "common/text_routines.h"
#include "file_bytes.h"
#include "race_folder_test.h"
#include "racefiles/race_file.h"
#include "racefiles/race_settings.h"
#include "racefiles/racer_file.h"
#include "racefiles/racer_rec.h"
#include "racefiles/record_io.h"
#include "support/fixture_pass.h"
#include "support/temp_dir.h"

namespace vexal {
namespace {

// Where a racer's name stands in his record, from the program's own layout.
std::size_t nameAt() {
    return static_cast<std::size_t>(racerRecField("Name").offset);
}

RacerRec named(const std::string& name) {
    RacerRec r;
    r.Name = rec::fitText(name, 30);
    return r;
}

std::string nameOf(const FileResult<RacerRec>& r) {
    return r.ok() ? TrimStr(r->Name) : "(" + r.message() + ")";
}

class HeldFilesTest : public test::RaceFolderTest {
protected:
    // Racers 1..n named "Racer <bib>".
    void fillRacers(int n) {
        test::FixtureWrites written;
        for (int bib = 1; bib <= n; ++bib) ASSERT_TRUE(WriteRacerRec(race, bib, named("Racer " + std::to_string(bib))));
    }
    // Another program writes one racer record in place.
    void writeElsewhere(int bib, const std::string& name) { writeElsewhere(bib, named(name)); }
    void writeElsewhere(int bib, const RacerRec& racer) {
        // Straight into the file's bytes, as a program that is not this one
        // writes: never through this program's pass.
        test::Bytes bytes = test::readBytes(vxl);
        const std::size_t at = static_cast<std::size_t>(bib - 1) * RacerRec::kSize;
        if (bytes.size() < at + RacerRec::kSize) bytes.resize(at + RacerRec::kSize, 0);
        encodeRacerRec(racer, bytes.data() + at);
        test::writeBytes(vxl, bytes);
    }
    // Another program puts a new file in path's place (a copy renamed over it).
    void replaceElsewhere(const std::string& path, const test::Bytes& bytes) {
        test::writeBytes(path + ".other", bytes);
        std::filesystem::rename(path + ".other", path);
    }
    std::string nameOnDisk(int bib) const {
        return TrimStr(
            test::txtAt(test::readBytes(vxl), static_cast<std::size_t>(bib - 1) * RacerRec::kSize + nameAt(), 30));
    }
};

TEST_F(HeldFilesTest, APassReadsEachRacerOnceAndSeesItsOwnWritesAtOnce) {
    fillRacers(40);
    {
        RaceFilesPass pass(race);
        EXPECT_EQ(nameOf(ReadRacerRec(race, 5)), "Racer 5");
        // Changed by another program during the pass: the pass keeps the
        // racer it read, and the neighbours read with him.
        writeElsewhere(5, "Outside 5");
        writeElsewhere(6, "Outside 6");
        EXPECT_EQ(nameOf(ReadRacerRec(race, 5)), "Racer 5");
        EXPECT_EQ(nameOf(ReadRacerRec(race, 6)), "Racer 6");

        // Its own write is read back as written at once (and reaches the
        // disk when the pass ends).
        ASSERT_TRUE(WriteRacerRec(race, 5, named("Timed 5")));
        EXPECT_EQ(nameOnDisk(5), "Outside 5");
        EXPECT_EQ(nameOf(ReadRacerRec(race, 5)), "Timed 5");

        // A walk over the category borrows the same file: what it writes
        // the pass reads, and what the pass wrote the walk reads.
        auto walk = leaseRacerFile(race, false);
        ASSERT_TRUE(walk.ok()) << walk.message();
        EXPECT_EQ(TrimStr(walk->GetRacerRec(5)->Name), "Timed 5");
        ASSERT_TRUE(walk->PutRacerRec(7, named("Walked 7")));
        walk->close();
        EXPECT_EQ(nameOf(ReadRacerRec(race, 7)), "Walked 7");

        // Past the end of the file: a blank racer, then the racer written there.
        EXPECT_EQ(nameOf(ReadRacerRec(race, 45)), "");
        ASSERT_TRUE(WriteRacerRec(race, 45, named("Late 45")));
        EXPECT_EQ(nameOf(ReadRacerRec(race, 45)), "Late 45");
        ASSERT_TRUE(pass.end().ok);
    }
    EXPECT_EQ(nameOnDisk(5), "Timed 5");
    EXPECT_EQ(nameOnDisk(7), "Walked 7");
    EXPECT_EQ(nameOnDisk(44), "");
    EXPECT_EQ(nameOnDisk(45), "Late 45");
    // The next pass reads the file as it is now.
    RaceFilesPass next(race);
    EXPECT_EQ(nameOf(ReadRacerRec(race, 6)), "Outside 6");
    EXPECT_EQ(nameOf(ReadRacerRec(race, 5)), "Timed 5");
}

// A reader handed the racer sees what a copy would hold: in a pass (kept,
// written by the pass, past what the pass keeps, past the end) and outside one.
TEST_F(HeldFilesTest, ARacerHandedToAReaderIsTheRacerACopyWouldGive) {
    fillRacers(100);
    auto handed = [&](int bib) {
        std::string name = "(not handed)";
        const FileStatus st = ReadRacerWith(race, bib, [&](const RacerRec& r) { name = TrimStr(r.Name); });
        return st.ok() ? name : "(" + st.message() + ")";
    };
    auto same = [&](int bib) { EXPECT_EQ(handed(bib), nameOf(ReadRacerRec(race, bib))) << "bib " << bib; };
    {
        RaceFilesPass pass(race);
        EXPECT_EQ(handed(5), "Racer 5");
        writeElsewhere(5, "Outside 5");
        EXPECT_EQ(handed(5), "Racer 5");
        ASSERT_TRUE(WriteRacerRec(race, 5, named("Timed 5")));
        EXPECT_EQ(handed(5), "Timed 5");
        for (int bib = 1; bib <= 100; ++bib) same(bib);  // more than the pass keeps
        same(150);                                       // past the end of the file
        EXPECT_EQ(handed(0), "(There is no racer with bib 0.)");
    }
    writeElsewhere(6, "Outside 6");
    EXPECT_EQ(handed(6), "Outside 6");
    same(5);
}

// A pass that walks a whole category keeps only so many racers; a racer it
// did not keep is still read as last written, in the pass and after it.
TEST_F(HeldFilesTest, AWalkOverManyRacersInOnePassReadsEveryWriteBack) {
    fillRacers(200);
    RaceFilesPass pass(race);
    for (int bib = 1; bib <= 200; ++bib) ASSERT_EQ(nameOf(ReadRacerRec(race, bib)), "Racer " + std::to_string(bib));
    for (int bib : {3, 150, 199}) {
        ASSERT_TRUE(WriteRacerRec(race, bib, named("New " + std::to_string(bib))));
        EXPECT_EQ(nameOf(ReadRacerRec(race, bib)), "New " + std::to_string(bib));
        EXPECT_EQ(nameOf(ReadRacerRec(race, bib + 1)), "Racer " + std::to_string(bib + 1));
    }
    ASSERT_TRUE(pass.end());
    // Later passes: the kept racers change hands in every order, and each
    // racer still reads as his own record.
    auto expected = [](int bib) {
        return (bib == 3 || bib == 150 || bib == 199 ? "New " : "Racer ") + std::to_string(bib);
    };
    for (int step : {7, -3, 1, -11}) {
        RaceFilesPass next(race);
        for (int k = 0; k < 200; ++k) {
            const int bib = ((step > 0 ? k * step : 199 + k * step) % 200 + 200) % 200 + 1;
            ASSERT_EQ(nameOf(ReadRacerRec(race, bib)), expected(bib)) << step;
            const std::int16_t finFlg = ReadRacerRec(race, bib).value().FinFlg;
            auto lease = leaseRacerFile(race, false);
            ASSERT_TRUE(lease.ok());
            ASSERT_EQ(lease.value().finFlg(bib).value(), finFlg);
        }
    }
}

// A file replaced or removed on disk is never read or written through the
// handle still held on the old one by a later pass.
TEST_F(HeldFilesTest, EachPassTimesTheRacerFileThePathNamesThen) {
    fillRacers(3);
    {
        RaceFilesPass pass(race);
        EXPECT_EQ(nameOf(ReadRacerRec(race, 2)), "Racer 2");
    }
    test::Bytes fresh(3 * RacerRec::kSize);
    for (int r = 0; r < 3; ++r) encodeRacerRec(named("Fresh"), fresh.data() + r * RacerRec::kSize);
    replaceElsewhere(vxl, fresh);
    {
        RaceFilesPass pass(race);
        EXPECT_EQ(nameOf(ReadRacerRec(race, 2)), "Fresh");
        ASSERT_TRUE(WriteRacerRec(race, 3, named("Into the new one")));
        ASSERT_TRUE(pass.end().ok);
    }
    // On the disk once the pass ended, in the new file.
    EXPECT_EQ(nameOnDisk(3), "Into the new one");
    std::filesystem::remove(vxl);
    RaceFilesPass pass(race);
    EXPECT_FALSE(ReadRacerRec(race, 1).ok());
}

// The same when another thread or another program replaces the racer file
// (a fresh copy renamed over it) or moves the race's folder away and back
// between two passes: the next pass reads the file the path names then.
TEST_F(HeldFilesTest, APassSeesTheRacerFileReplacedByAnotherThreadOrProgram) {
    const std::vector<std::pair<std::string, std::function<void(const std::string&)>>> shells = {
        {"another thread",
         [](const std::string& cmd) { std::thread([&] { ASSERT_EQ(std::system(cmd.c_str()), 0); }).join(); }},
        {"another program", [](const std::string& cmd) { ASSERT_EQ(std::system(cmd.c_str()), 0); }},
    };
    const std::string folder = std::filesystem::path(vxl).parent_path().string();
    for (const auto& [who, run] : shells) {
        fillRacers(3);
        int pass = 0;
        const auto nextPass = [&](const std::string& expected) {
            {
                RaceFilesPass p(race);
                EXPECT_EQ(nameOf(ReadRacerRec(race, 2)), expected) << who << ", pass " << ++pass;
                ASSERT_TRUE(WriteRacerRec(race, 3, named(expected + " 3")));
                ASSERT_TRUE(p.end().ok);
            }
            // On the disk once the pass ended, in the file the path names.
            EXPECT_EQ(nameOnDisk(3), expected + " 3") << who << ", pass " << pass;
        };
        nextPass("Racer 2");
        test::Bytes fresh(3 * RacerRec::kSize);
        for (int r = 0; r < 3; ++r) encodeRacerRec(named("Fresh"), fresh.data() + r * RacerRec::kSize);
        test::writeBytes(dir.file("fresh.VXL"), fresh);
        run("mv -f '" + dir.file("fresh.VXL") + "' '" + vxl + "'");
        nextPass("Fresh");
        nextPass("Fresh");
        // The folder moved away and another put in its place.
        for (int r = 0; r < 3; ++r) encodeRacerRec(named("Moved"), fresh.data() + r * RacerRec::kSize);
        test::writeBytes(dir.file("fresh.VXL"), fresh);
        run("cp -r '" + folder + "' '" + folder + ".copy' && mv -f '" + dir.file("fresh.VXL") + "' '" + folder +
            ".copy/" + std::filesystem::path(vxl).filename().string() + "' && mv '" + folder + "' '" + folder +
            ".old' && mv '" + folder + ".copy' '" + folder + "'");
        nextPass("Moved");
        std::filesystem::remove_all(folder + ".old");
    }
}

// A racer file another program cuts short and then writes back as it was: the
// racer past the cut is nobody while it is missing, and himself again after.
TEST_F(HeldFilesTest, ARacerCutOffTheFileAndWrittenBackIsHimselfAgain) {
    fillRacers(3);
    const test::Bytes whole = test::readBytes(vxl);
    const auto nameInAPass = [&] {
        RaceFilesPass p(race);
        return nameOf(ReadRacerRec(race, 3));
    };
    EXPECT_EQ(nameInAPass(), "Racer 3");
    test::writeBytes(vxl, test::Bytes(whole.begin(), whole.begin() + 2 * RacerRec::kSize));
    EXPECT_EQ(nameInAPass(), "");
    test::writeBytes(vxl, whole);
    EXPECT_EQ(nameInAPass(), "Racer 3");
}

// A holder of the race file keeps what it knows of the file it holds: once
// another use has dropped that file and opened the race file afresh, the
// first holder's size and records are its own, never the new file's.
TEST_F(HeldFilesTest, ARaceFileHolderKnowsOnlyTheFileItHolds) {
    ASSERT_TRUE(SaveRaceHdr(race, Course::Blue));
    auto first = leaseRaceFile(race, true);
    ASSERT_TRUE(first.ok()) << first.message();
    const std::uint8_t bytes[2] = {1, 2};
    first->wrote(1, bytes, 2);
    first->knownSize() = 1280;
    {
        auto second = leaseRaceFile(race, true);
        ASSERT_TRUE(second.ok()) << second.message();
        second->failed();  // dropped: the next use opens it afresh
    }
    auto fresh = leaseRaceFile(race, true);
    ASSERT_TRUE(fresh.ok()) << fresh.message();
    fresh->knownSize() = 777;
    EXPECT_EQ(first->knownSize(), -1) << "no longer the file held: its size is not known";
    first->knownSize() = 5;
    EXPECT_EQ(fresh->knownSize(), 777);
    EXPECT_EQ(first->lastWritten(1), nullptr);
    EXPECT_EQ(fresh->lastWritten(1), nullptr);
}

TEST_F(HeldFilesTest, TheRaceFileFollowsTheFileOnDisk) {
    race.TimerModel = "ALG4 ";
    ASSERT_TRUE(SaveRaceHdr(race, Course::Blue));
    // Replaced by another race's file: loaded from it and saved into it.
    RaceSettings other;
    other.RaceFilePath = dir.file("other.cfg");
    other.TimerModel = "TIMY ";
    ASSERT_TRUE(SaveRaceHdr(other, Course::Blue));
    replaceElsewhere(race.RaceFilePath, test::readBytes(other.RaceFilePath));
    RaceSettings loaded;
    loaded.RaceFilePath = race.RaceFilePath;
    ASSERT_TRUE(LoadRaceHdr(race, 0, Course::Blue, 0).ok());
    EXPECT_EQ(race.TimerModel, "TIMY ");
    race.MaxOnCourse = 77;
    ASSERT_TRUE(SaveRaceHdr(race, Course::Blue));
    ASSERT_TRUE(LoadRaceHdr(loaded, 0, Course::Blue, 0).ok());
    EXPECT_EQ(loaded.MaxOnCourse, 77);

    // Removed: loading fails with the file's name; saving makes it again.
    std::filesystem::remove(race.RaceFilePath);
    auto gone = LoadRaceHdr(race, 0, Course::Blue, 0);
    ASSERT_FALSE(gone.ok());
    EXPECT_EQ(gone.message(), "The race file \"" + race.RaceFilePath + "\" does not exist.");
    ASSERT_TRUE(SaveRaceHdr(race, Course::Blue));
    EXPECT_EQ(std::filesystem::file_size(race.RaceFilePath), 1280u);

    // Overwritten by a file of another kind: nothing is saved into it.
    test::Bytes foreign = test::spaces(768);
    test::putTxt(foreign, 764, "V003");
    replaceElsewhere(race.RaceFilePath, foreign);
    EXPECT_FALSE(SaveRaceHdr(race, Course::Blue).ok());
    EXPECT_EQ(test::readBytes(race.RaceFilePath), foreign);
}

// A save leaves alone the records the held file already holds as they would
// be written: what changed reaches the file (at once outside a pass, at its
// end in one), and a file put in the race file's place gets every record
// again.
TEST_F(HeldFilesTest, ASaveWritesWhatTheFileOnDiskLacks) {
    race.TimerModel = "ALG4 ";
    ASSERT_TRUE(SaveRaceHdr(race, Course::Blue));
    const test::Bytes saved = test::readBytes(race.RaceFilePath);
    auto model = [&] {
        return test::txtAt(test::readBytes(race.RaceFilePath), 0, 1280).find("TIMY") != std::string::npos;
    };
    {
        RaceFilesPass pass(race);
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue));
        race.TimerModel = "TIMY ";
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue));
        ASSERT_TRUE(pass.end().ok);
    }
    EXPECT_TRUE(model());
    {
        RaceFilesPass pass(race);
        race.TimerModel = "ALG4 ";
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue));
        ASSERT_TRUE(pass.end().ok);
    }
    EXPECT_EQ(test::readBytes(race.RaceFilePath), saved);
    // Another file in its place (the other race's header): saved unchanged,
    // the race's own header goes into it all the same.
    RaceSettings other;
    other.RaceFilePath = dir.file("other.cfg");
    other.TimerModel = "TIMY ";
    ASSERT_TRUE(SaveRaceHdr(other, Course::Blue));
    replaceElsewhere(race.RaceFilePath, test::readBytes(other.RaceFilePath));
    ASSERT_TRUE(model());
    {
        RaceFilesPass pass(race);
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue));
    }
    EXPECT_EQ(test::readBytes(race.RaceFilePath), saved);
    // Removed: made again, whole.
    std::filesystem::remove(race.RaceFilePath);
    ASSERT_TRUE(SaveRaceHdr(race, Course::Blue));
    EXPECT_EQ(test::readBytes(race.RaceFilePath), saved);
}

TEST_F(HeldFilesTest, TheTimingLogTakesEveryLineAtItsEndWhoeverElseWrites) {
    const std::string log = raceSiblingPath(race.RaceFilePath, "log");
    // Each line is a step's, in a pass of its own.
    const auto logged = [&](const char* line) { return test::inPass([&] { return appendRaceLog(race, line); }); };
    ASSERT_TRUE(logged("one\r\n"));
    // Another writer appends, or empties the log: the next line follows.
    test::TempDir::writeFile(log, test::TempDir::readFile(log) + "other\r\n");
    ASSERT_TRUE(logged("two\r\n"));
    EXPECT_EQ(test::TempDir::readFile(log), "one\r\nother\r\ntwo\r\n");
    test::TempDir::writeFile(log, "");
    {
        RaceFilesPass pass(race);
        ASSERT_TRUE(appendRaceLog(race, "three\r\n"));
        ASSERT_TRUE(pass.end().ok);
    }
    EXPECT_EQ(test::TempDir::readFile(log), "three\r\n");
    // Moved away: the lines go to a new log at the race's path.
    std::filesystem::rename(log, dir.file("kept.log"));
    ASSERT_TRUE(logged("four\r\n"));
    EXPECT_EQ(test::TempDir::readFile(log), "four\r\n");
    EXPECT_EQ(test::TempDir::readFile(dir.file("kept.log")), "three\r\n");
}

// Settings copied or assigned hold nothing of the race they came from.
TEST_F(HeldFilesTest, CopiedSettingsOpenTheirOwnFiles) {
    fillRacers(2);
    RaceSettings copy = race;
    copy.RaceFilePath = dir.file("SL.cfg");
    ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(copy, 1, named("Slalom")); }));
    EXPECT_EQ(nameOf(ReadRacerRec(race, 1)), "Racer 1");
    race = copy;
    EXPECT_EQ(nameOf(ReadRacerRec(race, 1)), "Slalom");
}

// Every way a racer is read keeps what a pass read for that pass alone:
// outside a pass each read finds the file as it is, in a pass the racer read
// first is handed out again though another program writes him meanwhile, and
// the next pass reads him anew. The same for the last bib a racer can have.
TEST_F(HeldFilesTest, EachWayOfReadingARacerKeepsHimForThePassAndOnlyForIt) {
    auto stamped = [](const std::string& name, std::int16_t finFlg) {
        RacerRec r = named(name);
        r.FinFlg = finFlg;
        return r;
    };
    auto elsewhere = [&](int bib, const std::string& name, std::int16_t finFlg) {
        writeElsewhere(bib, stamped(name, finFlg));
    };
    // What each reader sees of racer bib: his name, or his finish flag.
    using Reader = std::function<std::string(int)>;
    const std::vector<std::pair<std::string, Reader>> readers = {
        {"record", [&](int bib) { return nameOf(ReadRacerRec(race, bib)); }},
        {"handed",
         [&](int bib) {
             std::string name = "(not handed)";
             const FileStatus st = ReadRacerWith(race, bib, [&](const RacerRec& r) { name = TrimStr(r.Name); });
             return st.ok() ? name : "(" + st.message() + ")";
         }},
        {"walk's record",
         [&](int bib) {
             auto lease = leaseRacerFile(race, false);
             if (!lease) return "(" + lease.message() + ")";
             auto r = lease->GetRacerRec(bib);
             return nameOf(r);
         }},
        {"finish flag",
         [&](int bib) {
             auto lease = leaseRacerFile(race, false);
             if (!lease) return "(" + lease.message() + ")";
             auto f = lease->finFlg(bib);
             return f ? "flag " + std::to_string(*f) : "(" + f.message() + ")";
         }},
    };
    auto seen = [](const std::string& reader, const std::string& name, std::int16_t finFlg) {
        return reader == "finish flag" ? "flag " + std::to_string(finFlg) : name;
    };
    fillRacers(20);
    for (const int bib : {5, 32767}) {
        for (const auto& [kind, read] : readers) {
            SCOPED_TRACE(kind + ", bib " + std::to_string(bib));
            elsewhere(bib, "First", 1);
            EXPECT_EQ(read(bib), seen(kind, "First", 1));
            elsewhere(bib, "Second", 2);
            EXPECT_EQ(read(bib), seen(kind, "Second", 2)) << "outside a pass";
            {
                RaceFilesPass pass(race);
                EXPECT_EQ(read(bib), seen(kind, "Second", 2));
                elsewhere(bib, "Third", 3);
                EXPECT_EQ(read(bib), seen(kind, "Second", 2)) << "kept for the pass";
            }
            RaceFilesPass next(race);
            EXPECT_EQ(read(bib), seen(kind, "Third", 3)) << "the next pass";
        }
    }
}

// A pass that walks more racers than it keeps still hands out the racers it
// kept first as it read them.
TEST_F(HeldFilesTest, APassOverManyRacersKeepsTheFirstItRead) {
    fillRacers(100);
    RaceFilesPass pass(race);
    for (int bib = 1; bib <= 100; ++bib) EXPECT_EQ(nameOf(ReadRacerRec(race, bib)), "Racer " + std::to_string(bib));
    writeElsewhere(1, "Outside 1");
    writeElsewhere(2, "Outside 2");
    EXPECT_EQ(nameOf(ReadRacerRec(race, 1)), "Racer 1");
    EXPECT_EQ(nameOf(ReadRacerRec(race, 2)), "Racer 2");
}

// A pass that wrote to the racer file, the race file or the log ends by
// handing them to the disk, once however much it wrote; a pass that only
// read does not. A walk that reads whole records and then writes a racer
// through the same lease is such a write.
TEST_F(HeldFilesTest, APassThatWroteHandsItToTheDiskOnce) {
    fillRacers(3);
    ASSERT_TRUE(SaveRaceHdr(race, Course::Blue));
    ASSERT_TRUE(test::inPass([&] { return appendRaceLog(race, "first\r\n"); }));
    countPassFlushes(race);
    struct Case {
        const char* name;
        std::function<void()> act;
        std::uint64_t flushes;
    };
    const std::vector<Case> cases = {
        {"racers read", [&] { EXPECT_EQ(nameOf(ReadRacerRec(race, 2)), "Racer 2"); }, 0},
        {"a racer written", [&] { ASSERT_TRUE(WriteRacerRec(race, 2, named("Timed 2"))); }, 1},
        {"two racers written",
         [&] {
             ASSERT_TRUE(WriteRacerRec(race, 1, named("Timed 1")));
             ASSERT_TRUE(WriteRacerRec(race, 3, named("Timed 3")));
         },
         1},
        {"the race saved",
         [&] {
             race.MaxOnCourse = 12;
             ASSERT_TRUE(SaveRaceHdr(race, Course::Blue));
         },
         1},
        {"the race loaded", [&] { ASSERT_TRUE(LoadRaceHdr(race, 0, Course::Blue, 0).ok()); }, 0},
        {"a log line", [&] { ASSERT_TRUE(appendRaceLog(race, "line\r\n")); }, 1},
        {"a walk that reads whole records, then writes",
         [&] {
             auto walk = leaseRacerFile(race, false);
             ASSERT_TRUE(walk.ok()) << walk.message();
             std::vector<std::uint8_t> bytes(3 * static_cast<std::size_t>(RacerRec::kSize));
             auto got = walk->readRecords(1, 3, bytes.data());
             ASSERT_TRUE(got.ok()) << got.message();
             EXPECT_EQ(*got, 3);
             EXPECT_EQ(
                 TrimStr(std::string(reinterpret_cast<const char*>(bytes.data()) + RacerRec::kSize + nameAt(), 30)),
                 "Timed 2");
             ASSERT_TRUE(walk->PutRacerRec(2, named("Walked 2")));
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t before = passFlushTimes(race).flushes;
        {
            RaceFilesPass pass(race);
            c.act();
        }
        EXPECT_EQ(passFlushTimes(race).flushes - before, c.flushes);
    }
    EXPECT_EQ(nameOnDisk(2), "Walked 2");
}

}  // namespace
}  // namespace vexal
