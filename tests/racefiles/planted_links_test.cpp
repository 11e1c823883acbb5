// A race folder unpacked from an archive may hold links, at the names of the
// race's own files, to any file the user can write. The race file, the racer
// file, the timing log and the temporaries of their replacement never write
// through such a link: the file is refused with its name, and the file the
// link leads to is never touched, whether the link was there when the race
// was opened or put in place of a held file while it was open.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/path_routines.h"
#include "common/text_routines.h"
#include "race_folder_test.h"
#include "racefiles/held_files.h"
#include "racefiles/race_file.h"
#include "racefiles/race_settings.h"
#include "racefiles/racer_file.h"
#include "racefiles/record_io.h"
#include "support/fixture_pass.h"
#include "support/temp_dir.h"

namespace vexal {
namespace {

#if defined(__linux__)

namespace fs = std::filesystem;
using test::TempDir;

constexpr const char* kVictimText = "export PATH=/usr/bin\n";

class PlantedLinksTest : public test::RaceFolderTest {
protected:
    TempDir elsewhere;
    std::string victim = elsewhere.file(".bashrc");
    void SetUp() override { TempDir::writeFile(victim, kVictimText); }
    void plant(const std::string& path) {
        std::error_code ec;
        fs::remove(path, ec);
        fs::create_symlink(victim, path);
    }
    bool victimUntouched() const { return TempDir::readFile(victim) == kVictimText; }
    std::string log() const { return ChangeExt(race.RaceFilePath, "log"); }
    static RacerRec named(const std::string& name) {
        RacerRec r;
        r.Name = rec::fitText(name, 30);
        return r;
    }
};

// Each of the race's files a link out of the folder when the race is opened.
TEST_F(PlantedLinksTest, EachRaceFileThatIsALinkOutIsRefusedWithItsName) {
    struct Case {
        std::string name, path;
        std::function<FileStatus()> write;
    };
    const std::vector<Case> cases = {
        {"race file", race.RaceFilePath, [&] { return SaveRaceHdr(race, Course::Blue); }},
        {"racer file", vxl, [&] { return WriteRacerRec(race, 3, named("Ann Lee")); }},
        {"timing log", log(), [&] { return appendRaceLog(race, "00:00:01.00 start 3\r\n"); }},
    };
    for (const Case& c : cases) {
        race.heldFiles.drop();
        plant(c.path);
        for (bool inPass : {false, true}) {
            RaceFilesPass pass(race);
            if (!inPass) {
                EXPECT_TRUE(pass.end().ok) << c.name;
            }
            const FileStatus st = c.write();
            EXPECT_FALSE(st.ok()) << c.name;
            EXPECT_NE(st.message().find(c.path), std::string::npos) << c.name << ": " << st.message();
            EXPECT_NE(st.message().find("link"), std::string::npos) << c.name << ": " << st.message();
        }
        EXPECT_TRUE(victimUntouched()) << c.name;
        fs::remove(c.path);
    }
}

// A held file replaced by a link while the race is open: the next pass sees
// the change, and the link is refused.
TEST_F(PlantedLinksTest, AHeldFileReplacedByALinkOutIsRefusedAtTheNextPass) {
    ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
    {
        test::FixtureWrites written;
        ASSERT_TRUE(WriteRacerRec(race, 1, named("First")).ok());
        ASSERT_TRUE(appendRaceLog(race, "first\r\n").ok());
    }
    for (const std::string& path : {vxl, log()}) {
        {
            RaceFilesPass pass(race);
            ASSERT_TRUE(WriteRacerRec(race, 1, named("First")).ok());
            ASSERT_TRUE(appendRaceLog(race, "line\r\n").ok());
        }
        const std::string link = path + ".planted";
        fs::create_symlink(victim, link);
        fs::rename(link, path);
        RaceFilesPass pass(race);
        const FileStatus st = path == vxl ? WriteRacerRec(race, 2, named("Second")) : appendRaceLog(race, "more\r\n");
        EXPECT_FALSE(st.ok()) << path;
        EXPECT_NE(st.message().find(path), std::string::npos) << st.message();
        EXPECT_TRUE(victimUntouched()) << path;
        fs::remove(path);
    }
}

// A held file swapped while the race is open for a link to a file beside it,
// a second name of a file elsewhere, or given a second name itself: the next
// pass sees the change and the write is refused with the file's name; the
// file elsewhere keeps its bytes.
TEST_F(PlantedLinksTest, AHeldFileSwappedOrGivenASecondNameIsRefusedAtTheNextPass) {
    enum class Swap { LinkBeside, HardLinkSwappedIn, SecondNameAdded };
    ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
    {
        test::FixtureWrites written;
        ASSERT_TRUE(WriteRacerRec(race, 1, named("First")).ok());
        ASSERT_TRUE(appendRaceLog(race, "first\r\n").ok());
    }
    struct Held {
        const char* name;
        std::string path;
        std::function<FileStatus()> write;
    };
    const std::vector<Held> held = {
        {"race file", race.RaceFilePath, [&] { return SaveRaceHdr(race, Course::Blue); }},
        {"racer file", vxl, [&] { return WriteRacerRec(race, 2, named("Second")); }},
        {"timing log", log(), [&] { return appendRaceLog(race, "more\r\n"); }},
    };
    for (const Held& h : held) {
        for (Swap swap : {Swap::LinkBeside, Swap::HardLinkSwappedIn, Swap::SecondNameAdded}) {
            SCOPED_TRACE(std::string(h.name) + " " + std::to_string(int(swap)));
            {
                RaceFilesPass pass(race);
                ASSERT_TRUE(h.write().ok());
            }
            const std::string bytes = TempDir::readFile(h.path);
            const std::string other = swap == Swap::LinkBeside ? dir.file("beside.bin") : elsewhere.file("second.bin");
            switch (swap) {
                case Swap::LinkBeside:
                    fs::rename(h.path, other);
                    fs::create_symlink("beside.bin", h.path);
                    break;
                case Swap::HardLinkSwappedIn:
                    fs::rename(h.path, other);
                    fs::create_hard_link(other, h.path + ".planted");
                    fs::rename(h.path + ".planted", h.path);
                    break;
                case Swap::SecondNameAdded:
                    fs::create_hard_link(h.path, other);
                    break;
            }
            {
                RaceFilesPass pass(race);
                const FileStatus st = h.write();
                EXPECT_FALSE(st.ok());
                EXPECT_NE(st.message().find(h.path), std::string::npos) << st.message();
            }
            EXPECT_EQ(TempDir::readFile(other), bytes);
            // The file put back as it was, on its own.
            if (swap == Swap::SecondNameAdded) {
                fs::remove(other);
            } else {
                fs::remove(h.path);
                fs::rename(other, h.path);
            }
        }
    }
}

// A second name given to a held file after many passes have written it (the
// folder's watch vouches for its path by then): beside it, in a folder inside
// the race's folder or in another folder. Every later pass that writes is
// refused with the file's name and the second name keeps the bytes it had;
// once the second name is gone, the next pass writes again.
TEST_F(PlantedLinksTest, ASecondNameGivenAfterManyPassesIsRefusedAtEveryLaterPass) {
    ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
    {
        test::FixtureWrites written;
        ASSERT_TRUE(WriteRacerRec(race, 1, named("First")).ok());
        ASSERT_TRUE(appendRaceLog(race, "first\r\n").ok());
    }
    fs::create_directory(dir.file("sub"));
    struct Held {
        const char* name;
        std::string path;
        std::function<FileStatus(int)> write;
    };
    const std::vector<Held> held = {
        {"race file", race.RaceFilePath, [&](int) { return SaveRaceHdr(race, Course::Blue); }},
        {"racer file", vxl, [&](int k) { return WriteRacerRec(race, 1 + k % 5, named("Pass " + std::to_string(k))); }},
        {"timing log", log(), [&](int k) { return appendRaceLog(race, "line " + std::to_string(k) + "\r\n"); }},
    };
    const std::vector<std::pair<const char*, std::string>> seconds = {
        {"beside", dir.file("second")},
        {"subfolder", dir.file("sub/second")},
        {"elsewhere", elsewhere.file("second")},
    };
    for (const Held& h : held) {
        for (const auto& [where, second] : seconds) {
            SCOPED_TRACE(std::string(h.name) + ", second name " + where);
            for (int k = 0; k < 5; ++k) {
                RaceFilesPass pass(race);
                ASSERT_TRUE(h.write(k).ok());
                ASSERT_TRUE(pass.end().ok);
            }
            fs::create_hard_link(h.path, second);
            const std::string bytes = TempDir::readFile(second);
            for (int k = 5; k < 10; ++k) {
                RaceFilesPass pass(race);
                const FileStatus st = h.write(k);
                EXPECT_FALSE(st.ok()) << "pass " << k;
                EXPECT_NE(st.message().find(h.path), std::string::npos) << st.message();
                EXPECT_NE(st.message().find("names"), std::string::npos) << st.message();
            }
            EXPECT_EQ(TempDir::readFile(second), bytes);
            fs::remove(second);
            RaceFilesPass pass(race);
            EXPECT_TRUE(h.write(10).ok());
        }
    }
}

// Files replaced whole go through a temporary made anew: a link planted at
// the temporary's name is removed, never written through.
TEST_F(PlantedLinksTest, AReplacementNeverWritesThroughALinkAtItsTemporary) {
    const std::string target = dir.file("GS.LST");
    plant(target + ".writing");
    ASSERT_TRUE(fileio::replaceFile(target, std::vector<std::uint8_t>(100, 'A')).ok());
    EXPECT_TRUE(victimUntouched());
    EXPECT_EQ(TempDir::readFile(target), std::string(100, 'A'));
    // A copy likewise.
    plant(dir.file("GS.BAK.writing"));
    ASSERT_TRUE(fileio::copyFile(target, dir.file("GS.BAK")).ok());
    EXPECT_TRUE(victimUntouched());
    EXPECT_EQ(TempDir::readFile(dir.file("GS.BAK")), std::string(100, 'A'));
}

#endif

}  // namespace
}  // namespace vexal
