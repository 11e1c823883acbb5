// What a failed or finished write leaves in the race folder, and where a
// reader's size limit falls.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#if defined(__linux__)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "common/guarded_files.h"
#include "common/ini_file.h"
#include "support/fixture_pass.h"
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
    EXPECT_FALSE(test::inPass([&] { return guarded::copyReplacing(source, target, error, ".copying"); }));
    EXPECT_NE(error.find(target), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(target + ".copying"));
    EXPECT_FALSE(test::inPass([&] { return guarded::replaceWith(target, "pairs\r\n", error, ".writing"); }));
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

// Bytes appended to a file go after what it holds; a file not there yet is
// created with them.
TEST(GuardedLimitRules, AppendingCreatesTheFileAndKeepsWhatItHeld) {
    TempDir dir;
    const std::string log = dir.file("GS.log");
    std::string error;
    ASSERT_TRUE(test::inPass([&] { return guarded::appendTo(log, "R2 Bib 7 1:02.345\r\n", error); })) << error;
    ASSERT_TRUE(test::inPass([&] { return guarded::appendTo(log, "", error); })) << error;
    ASSERT_TRUE(test::inPass([&] { return guarded::appendTo(log, "R2 Bib 12 0:59.990\r\n", error); })) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(TempDir::readFile(log), "R2 Bib 7 1:02.345\r\nR2 Bib 12 0:59.990\r\n");
}

#if defined(__linux__)
// A stream closed is closed for good: a second close() (the destructor's
// after the caller's own) finds nothing open and nothing wrong, and never
// closes a descriptor again that the system may since have given to another
// file of the program.
TEST(GuardedLimitRules, AnOutFileClosedTwiceClosesItsDescriptorOnce) {
    TempDir dir;
    // (A file of no race: a race's own files are never opened for appending.)
    const std::string path = dir.file("results.csv"), other = dir.file("timing.txt");
    guarded::OutFile out(path);
    ASSERT_TRUE(out) << out.error();
    out << "1,Bib 12,1:02.345\r\n";
    ASSERT_TRUE(out.close()) << out.error();
    EXPECT_FALSE(out.is_open());
    // The descriptor number just freed goes to the next file opened.
    guarded::Opened next = guarded::open(other, guarded::OpenFor::Append);
    ASSERT_TRUE(next) << next.error;
    EXPECT_TRUE(out.close()) << out.error();
    EXPECT_EQ(out.error(), "");
    const std::string line = "2,Bib 7,0:59.990\r\n";
    ASSERT_EQ(::write(next.fd, line.data(), line.size()), static_cast<long>(line.size()));
    guarded::closeFile(next.fd);
    EXPECT_EQ(TempDir::readFile(other), line);
    EXPECT_EQ(TempDir::readFile(path), "1,Bib 12,1:02.345\r\n");
}

// What a file another library opens by its name may be: nothing at all, or an
// ordinary file with one name. A link (wherever it leads), a FIFO, a folder,
// or a file with a second name is refused with the name and the reason.
TEST(GuardedLimitRules, OnlyAnOrdinaryFileWithOneNameIsLetNearAnotherLibrary) {
    TempDir dir, elsewhere;
    const std::string victim = elsewhere.file("other.gms");
    TempDir::writeFile(victim, "kept");
    TempDir::writeFile(dir.file("own.gms"), "racers");
    fs::create_symlink(victim, dir.file("link.gms"));
    fs::create_hard_link(victim, dir.file("second.gms"));
    fs::create_directory(dir.file("folder.gms"));
    ASSERT_EQ(::mkfifo(dir.file("fifo.gms").c_str(), 0600), 0);
    struct Case {
        std::string name, says;
    } cases[] = {
        {"missing.gms", ""},
        {"own.gms", ""},
        {"link.gms", "is a symbolic link to \"" + victim + "\""},
        {"second.gms", "has 2 names (hard links)"},
        {"folder.gms", "is a folder, not an ordinary file"},
        {"fifo.gms", "is a FIFO (named pipe), not an ordinary file"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        const std::string why = guarded::whyNotWritableInPlace(path);
        if (c.says.empty()) {
            EXPECT_EQ(why, "") << c.name;
            continue;
        }
        EXPECT_NE(why.find("\"" + path + "\" " + c.says), std::string::npos) << why;
    }
    EXPECT_EQ(TempDir::readFile(victim), "kept");
}

// A file opened but whose bytes cannot be read (a failing disk or a stick
// pulled out; here the system's own file that answers every read with an
// input/output error) is not read: the reader says so with the file's name and
// the system's reason, and hands back no bytes.
TEST(GuardedLimitRules, AFileThatFailsToBeReadIsRefusedWithTheSystemsReason) {
    const std::string path = "/proc/self/mem";
    std::string bytes = "left over", error;
    EXPECT_FALSE(guarded::readWhole(path, 4096, bytes, error));
    EXPECT_EQ(error, "Cannot read the file \"" + path + "\": " + std::strerror(EIO));
    EXPECT_TRUE(bytes.empty());
}

// Whether a file is missing is told afresh on every call: a flag the caller
// set before (a file missing a moment ago) is cleared for a file that is there.
TEST(GuardedLimitRules, AReaderSaysMissingOnlyOfAFileThatIsNotThere) {
    TempDir dir;
    const std::string path = dir.file("DH.PAR");
    TempDir::writeFile(path, "pairs\r\n");
    struct Case {
        std::string path;
        bool missing;
    } cases[] = {{path, false}, {dir.file("none.PAR"), true}, {dir.file("none/DH.PAR"), true}};
    for (const auto& c : cases) {
        for (bool before : {false, true}) {
            bool missing = before;
            EXPECT_EQ(guarded::whyNotReadable(c.path, 100, &missing), "") << c.path;
            EXPECT_EQ(missing, c.missing) << c.path << " " << before;
        }
    }
}
#endif

}  // namespace
}  // namespace vexal
