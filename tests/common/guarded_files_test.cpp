// A race folder unpacked from an archive may hold symbolic links and odd files
// (FIFOs, devices, folders) under the names the program uses: no write goes
// through a link out of the folder, no temporary file is written through a
// link, and no reader waits on a FIFO or reads a device without end.

#include "common/guarded_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/ini_file.h"
#include "common/pass_journal.h"
#include "common/path_routines.h"
#include "common/written_names.h"
#include "support/fixture_pass.h"
#include "support/in_child.h"
#include "support/temp_dir.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#endif

namespace vexal {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

#if defined(__linux__)

constexpr const char* kVictimText = "export PATH=/usr/bin\n";

struct Planted {
    TempDir race, elsewhere;
    std::string victim = elsewhere.file(".bashrc");
    Planted() { TempDir::writeFile(victim, kVictimText); }
    // A link at name in the race folder that leads to the victim.
    std::string linkOut(const std::string& name) {
        fs::create_symlink(victim, race.file(name));
        return race.file(name);
    }
    bool victimUntouched() const { return TempDir::readFile(victim) == kVictimText; }
};

TEST(GuardedFilesTest, NoWriteGoesThroughALinkOutOfTheFolder) {
    using guarded::OpenFor;
    for (OpenFor how : {OpenFor::ReadWrite, OpenFor::ReadWriteCreate, OpenFor::Append, OpenFor::Truncate}) {
        Planted p;
        const std::string path = p.linkOut("GS.VXL");
        guarded::Opened o = guarded::open(path, how);
        EXPECT_FALSE(o) << int(how);
        EXPECT_NE(o.error.find(path), std::string::npos) << o.error;
        EXPECT_NE(o.error.find("is a symbolic link to \"" + p.victim + "\""), std::string::npos) << o.error;
        std::string error;
        EXPECT_EQ(guarded::openStream(path, how, error), nullptr);
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_TRUE(p.victimUntouched()) << int(how);
    }
    // A link through ".." out of the folder, and one to nowhere outside.
    Planted p;
    fs::create_directory(p.race.file("sub"));
    fs::create_symlink("../" + p.elsewhere.path().filename().string() + "/.bashrc", p.race.file("up.log"));
    fs::create_symlink(p.elsewhere.file("new.log"), p.race.file("nowhere.log"));
    std::string error;
    EXPECT_FALSE(guarded::appendTo(p.race.file("up.log"), "line\r\n", error));
    EXPECT_FALSE(guarded::appendTo(p.race.file("nowhere.log"), "line\r\n", error));
    EXPECT_TRUE(p.victimUntouched());
    EXPECT_FALSE(fs::exists(p.elsewhere.file("new.log")));
}

// A link to a file beside it in the same folder is refused as any link is:
// "GS.log" linked to the racer file would put the timing log's lines into
// the racers' records. The message names the link, where it leads and what
// to do; the file beside keeps its bytes.
TEST(GuardedFilesTest, ALinkToAFileInTheSameFolderIsRefusedNamingItsTarget) {
    using guarded::OpenFor;
    for (OpenFor how : {OpenFor::ReadWrite, OpenFor::ReadWriteCreate, OpenFor::Append, OpenFor::Truncate}) {
        TempDir race;
        TempDir::writeFile(race.file("GS.VXL"), "racers\r\n");
        fs::create_symlink("GS.VXL", race.file("GS.log"));
        guarded::Opened o = guarded::open(race.file("GS.log"), how);
        EXPECT_FALSE(o) << int(how);
        EXPECT_NE(o.error.find("\"" + race.file("GS.log") + "\" is a symbolic link to \"GS.VXL\""), std::string::npos)
            << o.error;
        EXPECT_NE(o.error.find("Remove the link"), std::string::npos) << o.error;
        EXPECT_EQ(TempDir::readFile(race.file("GS.VXL")), "racers\r\n") << int(how);
    }
    // Read, it is followed (the file read is checked for what it is).
    TempDir race;
    TempDir::writeFile(race.file("GS.LOG"), "one\r\n");
    fs::create_symlink("GS.LOG", race.file("GS.log"));
    std::string bytes, error;
    ASSERT_TRUE(guarded::readWhole(race.file("GS.log"), 100, bytes, error)) << error;
    EXPECT_EQ(bytes, "one\r\n");
    EXPECT_FALSE(guarded::appendTo(race.file("GS.log"), "two\r\n", error));
    EXPECT_EQ(TempDir::readFile(race.file("GS.LOG")), "one\r\n");
    // A file of no race replaced whole: the link itself is replaced.
    TempDir::writeFile(race.file("GS.TXT"), "one\r\n");
    fs::create_symlink("GS.TXT", race.file("GS.txt"));
    ASSERT_TRUE(guarded::replaceWith(race.file("GS.txt"), "new\r\n", error)) << error;
    EXPECT_FALSE(fs::is_symlink(race.file("GS.txt")));
    EXPECT_EQ(TempDir::readFile(race.file("GS.txt")), "new\r\n");
    EXPECT_EQ(TempDir::readFile(race.file("GS.TXT")), "one\r\n");
    // A race's own file replaced whole in a pass is refused at the write,
    // naming the link: the pass's end never replaces it, the file beside
    // keeps its bytes and the link stays for the operator to remove.
    {
        guarded::Pass pass;
        EXPECT_FALSE(guarded::replaceWith(race.file("GS.log"), "new\r\n", error));
        EXPECT_NE(error.find("\"" + race.file("GS.log") + "\" is a symbolic link to \"GS.LOG\""), std::string::npos)
            << error;
        EXPECT_FALSE(guarded::appendTo(race.file("GS.log"), "two\r\n", error));
        EXPECT_NE(error.find(race.file("GS.log")), std::string::npos) << error;
        const guarded::PassEnd ended = pass.end();
        EXPECT_TRUE(ended.ok) << ended.error;
    }
    EXPECT_TRUE(fs::is_symlink(race.file("GS.log")));
    EXPECT_EQ(TempDir::readFile(race.file("GS.LOG")), "one\r\n");
}

// A file written in place that has a second name (a hard link, in the folder
// or anywhere else on the disk) is refused with its name: neither name's
// bytes change, not even emptied by an open that would empty it. One name
// alone is written as always, and a file replaced whole through a temporary
// leaves the other name's bytes as they were.
TEST(GuardedFilesTest, AFileWithASecondNameIsNeverWrittenInPlace) {
    using guarded::OpenFor;
    // A file of no race, opened every way; a race's own file, opened the
    // ways it is opened for writing outside its pass's writers.
    struct Case {
        const char* name;
        OpenFor how;
    } cases[] = {
        {"results.csv", OpenFor::ReadWrite}, {"results.csv", OpenFor::ReadWriteCreate},
        {"results.csv", OpenFor::Append},    {"results.csv", OpenFor::Truncate},
        {"GS.cfg", OpenFor::ReadWrite},      {"GS.cfg", OpenFor::ReadWriteCreate},
    };
    for (const auto& [name, how] : cases) {
        Planted p;
        const std::string path = p.race.file(name);
        fs::create_hard_link(p.victim, path);
        guarded::Opened o = guarded::open(path, how);
        EXPECT_FALSE(o) << int(how);
        EXPECT_NE(o.error.find("\"" + path + "\" has 2 names (hard links)"), std::string::npos) << o.error;
        std::string error;
        EXPECT_FALSE(guarded::OutFile(path, how)) << int(how);
        EXPECT_EQ(guarded::openStream(path, how, error), nullptr);
        EXPECT_TRUE(p.victimUntouched()) << int(how);
        // The second name gone, the file is its own again.
        fs::remove(p.victim);
        o = guarded::open(path, how);
        EXPECT_TRUE(o) << o.error;
        guarded::closeFile(o.fd);
    }
    // A race's own file is never opened to be appended to or emptied: with
    // a second name, that name is what the refusal says.
    for (OpenFor how : {OpenFor::Append, OpenFor::Truncate}) {
        Planted p;
        const std::string path = p.race.file("GS.cfg");
        fs::create_hard_link(p.victim, path);
        guarded::Opened o = guarded::open(path, how);
        EXPECT_FALSE(o) << int(how);
        EXPECT_NE(o.error.find("\"" + path + "\" has 2 names (hard links)"), std::string::npos) << o.error;
        EXPECT_FALSE(guarded::OutFile(path, how)) << int(how);
        EXPECT_TRUE(p.victimUntouched()) << int(how);
    }
    // Replaced whole through a temporary, a file of no race and a race's
    // own file at its pass's end.
    for (const char* name : {"results.csv", "GS.log"}) {
        Planted p;
        const std::string path = p.race.file(name);
        fs::create_hard_link(p.victim, path);
        std::string error;
        ASSERT_TRUE(test::inPass([&] { return guarded::replaceWith(path, "new\r\n", error); })) << error;
        EXPECT_TRUE(p.victimUntouched()) << name;
        EXPECT_EQ(TempDir::readFile(path), "new\r\n");
    }
}

// A stream opened once and written through its own descriptor: what the
// open refuses it refuses with the same words, what it writes reaches the
// file whole.
TEST(GuardedFilesTest, AnOutFileWritesThroughTheDescriptorItOpened) {
    Planted p;
    const std::string link = p.linkOut("results.csv");
    guarded::OutFile refused(link);
    EXPECT_FALSE(refused);
    EXPECT_FALSE(refused.is_open());
    EXPECT_NE(refused.error().find(link), std::string::npos) << refused.error();
    refused << "never";
    EXPECT_FALSE(refused.close());
    EXPECT_TRUE(p.victimUntouched());

    TempDir dir;
    const std::string path = dir.file("results.csv");
    TempDir::writeFile(path, std::string(50000, 'x'));
    guarded::OutFile out(path);
    ASSERT_TRUE(out) << out.error();
    // More than one buffer's worth, to be drained more than once.
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        const std::string line = "bib " + std::to_string(i) + ",1:02.34\r\n";
        out << line;
        expected += line;
    }
    // Swapped for a link after the open: the bytes still go to the file opened.
    fs::rename(path, dir.file("opened.csv"));
    fs::create_symlink(p.victim, path);
    EXPECT_TRUE(out.close()) << out.error();
    EXPECT_EQ(TempDir::readFile(dir.file("opened.csv")), expected);
    EXPECT_TRUE(p.victimUntouched());
}

// Temporaries are made anew: whatever stands at their name (a link planted
// there, a file left by a write cut short) is removed, never written through,
// and the file they replace is replaced, not written through when it is a link.
TEST(GuardedFilesTest, TemporariesAreCreatedAnewAndNeverThroughALink) {
    for (const std::string suffix : {".tmp~", ".writing", ".tmp", ".copying"}) {
        Planted p;
        const std::string target = p.race.file("MENQ.csv");
        p.linkOut("MENQ.csv" + suffix);
        std::string error;
        ASSERT_TRUE(guarded::replaceWith(target, "[CONTROL FILES]\r\n", error, suffix)) << error;
        EXPECT_TRUE(p.victimUntouched()) << suffix;
        EXPECT_FALSE(fs::is_symlink(target)) << suffix;
        EXPECT_EQ(TempDir::readFile(target), "[CONTROL FILES]\r\n");
        EXPECT_FALSE(fs::exists(fs::symlink_status(p.race.file("MENQ.csv" + suffix)))) << suffix;
    }
    // A race's own file takes its bytes at its pass's end, through a
    // temporary of its own made anew in the same way.
    {
        Planted p;
        const std::string target = p.race.file("MENQ.ini");
        const std::string temp = target + std::string(written::Replacement.ext);
        p.linkOut("MENQ.ini" + std::string(written::Replacement.ext));
        std::string error;
        ASSERT_TRUE(test::inPass([&] { return guarded::replaceWith(target, "[CONTROL FILES]\r\n", error); }))
            << error;
        EXPECT_TRUE(p.victimUntouched());
        EXPECT_FALSE(fs::is_symlink(target));
        EXPECT_EQ(TempDir::readFile(target), "[CONTROL FILES]\r\n");
        EXPECT_FALSE(fs::exists(fs::symlink_status(temp)));
    }
    // The target itself a link out: a file of no race has the link
    // replaced, the victim kept.
    Planted p;
    const std::string target = p.linkOut("SXM16.csv");
    TempDir::writeFile(p.race.file("SXM16.Mrc"), std::string(11760, 'L'));
    std::string error;
    ASSERT_TRUE(guarded::copyReplacing(p.race.file("SXM16.Mrc"), target, error)) << error;
    EXPECT_TRUE(p.victimUntouched());
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(TempDir::readFile(target).size(), 11760u);
    // A race's own file that is a link out is refused at the write, naming
    // it; the pass's end leaves the link and the victim as they were.
    const std::string raceTarget = p.linkOut("SXM16.MLD");
    {
        guarded::Pass pass;
        EXPECT_FALSE(guarded::copyReplacing(p.race.file("SXM16.Mrc"), raceTarget, error));
        EXPECT_NE(error.find(raceTarget + "\" is a symbolic link to \"" + p.victim + "\""), std::string::npos) << error;
        const guarded::PassEnd ended = pass.end();
        EXPECT_TRUE(ended.ok) << ended.error;
    }
    EXPECT_TRUE(p.victimUntouched());
    EXPECT_TRUE(fs::is_symlink(raceTarget));
    // A folder in the temporary's place stops the write, with its name:
    // at once for a file of no race, at the pass's end for a race's own,
    // which leaves the file as it was and no temporary of its own.
    fs::create_directory(p.race.file("GS.csv.tmp~"));
    EXPECT_FALSE(guarded::replaceWith(p.race.file("GS.csv"), "x", error));
    EXPECT_NE(error.find("GS.csv.tmp~"), std::string::npos) << error;
    TempDir::writeFile(p.race.file("GS.ini"), "[A]\r\n");
    fs::create_directory(p.race.file("GS.ini" + std::string(written::Replacement.ext)));
    {
        guarded::Pass pass;
        EXPECT_TRUE(guarded::replaceWith(p.race.file("GS.ini"), "x", error)) << error;
        const guarded::PassEnd ended = pass.end();
        EXPECT_FALSE(ended.ok);
        EXPECT_NE(ended.error.find("GS.ini" + std::string(written::Replacement.ext)), std::string::npos) << ended.error;
    }
    EXPECT_EQ(TempDir::readFile(p.race.file("GS.ini")), "[A]\r\n");
    EXPECT_TRUE(fs::is_directory(p.race.file("GS.ini" + std::string(written::Replacement.ext))));
}

// The control file written through writeIniLines and a report opened by the
// report writer: the names the program writes in a race folder.
TEST(GuardedFilesTest, ControlFilesAreNeverWrittenThroughAPlantedLink) {
    Planted p;
    p.linkOut("MENQ.ini.tmp~");
    std::string error;
    ASSERT_TRUE(test::inPass([&] { return writeIniLines(p.race.file("MENQ.ini"), {"[CONTROL FILES]", "x"}, &error); }))
        << error;
    EXPECT_TRUE(p.victimUntouched());
    EXPECT_EQ(TempDir::readFile(p.race.file("MENQ.ini")), "[CONTROL FILES]\r\nx\r\n");
    EXPECT_FALSE(fs::exists(fs::symlink_status(p.race.file("MENQ.ini.tmp~"))));
    // The control file itself a link out: never written through, refused
    // naming it, as every race's own file that is a link is.
    Planted q;
    q.linkOut("LADQ.ini");
    EXPECT_FALSE(test::inPass([&] { return writeIniLines(q.race.file("LADQ.ini"), {"[MENS LADDER]"}, &error); }));
    EXPECT_NE(error.find(q.race.file("LADQ.ini")), std::string::npos) << error;
    EXPECT_TRUE(q.victimUntouched());
    EXPECT_TRUE(fs::is_symlink(q.race.file("LADQ.ini")));
}

// What a reader is given in place of an ordinary file: it is refused with its
// name and what it is, at once (a FIFO with no writer would otherwise wait
// for one for good, a device be read until memory runs out).
TEST(GuardedFilesTest, ReadersTakeOnlyAnOrdinaryFileOfASaneSize) {
    TempDir dir;
    const std::string fifo = dir.file("MENQ.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(dir.file("Racers.csv"));
    TempDir::writeFile(dir.file("big.txt"), std::string(5000, 'x'));
    fs::create_symlink("/dev/zero", dir.file("zero.csv"));
    struct Case {
        std::string path, says;
    } cases[] = {
        {fifo, "FIFO"},
        {"/dev/zero", "device"},
        {dir.file("zero.csv"), "device"},
        {dir.file("Racers.csv"), "folder"},
        {dir.file("big.txt"), "5000 bytes"},
    };
    for (const auto& c : cases) {
        const std::string why = guarded::whyNotReadable(c.path, 4096);
        EXPECT_NE(why.find(c.path), std::string::npos) << why;
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        std::string bytes, error;
        EXPECT_FALSE(guarded::readWhole(c.path, 4096, bytes, error)) << c.path;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;  // the reason, not a failed read
        EXPECT_TRUE(bytes.empty());
        if (c.says == "5000 bytes") continue;  // a limit of readers alone
        EXPECT_FALSE(guarded::open(c.path, guarded::OpenFor::Read)) << c.path;
        // Nor is anything written to it, however it would be opened.
        for (guarded::OpenFor how : {guarded::OpenFor::ReadWrite, guarded::OpenFor::ReadWriteCreate,
                                     guarded::OpenFor::Append, guarded::OpenFor::Truncate})
            EXPECT_FALSE(guarded::open(c.path, how)) << c.path << " " << int(how);
    }
    // The file routines of the program see no file there; an INI file reads
    // as empty and says why.
    int flag = 0;
    EXPECT_EQ(FileExists(fifo, &flag), 0);
    EXPECT_EQ(flag, 2);
    EXPECT_EQ(FileExists("/dev/zero"), 0);
    IniFile ini(fifo);
    EXPECT_TRUE(ini.section("CONTROL FILES").empty());
    EXPECT_NE(ini.error().find("FIFO"), std::string::npos) << ini.error();
    IniFile huge(dir.file("big.txt"), 4096);
    EXPECT_NE(huge.error().find("5000 bytes"), std::string::npos) << huge.error();
    // An ordinary file is read whole; a missing one is said to be missing.
    std::string bytes, error;
    EXPECT_TRUE(guarded::readWhole(dir.file("big.txt"), 5000, bytes, error)) << error;
    EXPECT_EQ(bytes.size(), 5000u);
    bool missing = false;
    EXPECT_EQ(guarded::whyNotReadable(dir.file("none.csv"), 10, &missing), "");
    EXPECT_TRUE(missing);
    EXPECT_FALSE(guarded::readWhole(dir.file("none.csv"), 10, bytes, error));
    EXPECT_EQ(error, "The file \"" + dir.file("none.csv") + "\" does not exist.");
}

// A file of gigabytes (a sparse timing log) is copied a piece at a time: the
// copying process never holds more than a few pieces, the copy has the same
// length and the same bytes where the file holds any, and its holes stay
// holes (nothing like 2 GB is written). A smaller file with bytes around the
// pieces' borders is copied byte for byte. (Files of no race: a race's own
// file written in a pass waits in memory for the pass's end.)
TEST(GuardedFilesTest, ACopyTakesOnePieceOfMemoryWhateverTheFileSize) {
    TempDir dir;
    const std::string huge = dir.file("GS.txt");
    const std::uint64_t size = 2ull << 30;
    {
        guarded::OutFile out(huge);
        out << "first line\r\n";
        ASSERT_TRUE(out.close()) << out.error();
    }
    fs::resize_file(huge, size);
    {
        // The last bytes of the file, written at its end.
        FILE* f = std::fopen(huge.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(::fseeko(f, static_cast<off_t>(size - 6), SEEK_SET), 0);
        ASSERT_EQ(std::fwrite("last\r\n", 1, 6, f), 6u);
        std::fclose(f);
    }
    const std::string copy = dir.file("DH.txt");
    const test::MeasuredChild copying = test::inChildMeasured([&] {
        std::string error;
        return guarded::copyReplacing(huge, copy, error, ".copying") ? std::string() : error;
    });
    EXPECT_EQ(copying.found, "");
    EXPECT_GE(copying.grownKilobytes, 0);
    EXPECT_LT(copying.grownKilobytes, 256L * 1024) << "kilobytes held by the copying process";
    ASSERT_EQ(fs::file_size(copy), size);
    struct stat st {};
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    EXPECT_LT(static_cast<std::uint64_t>(st.st_blocks) * 512, 64ull << 20) << "bytes taken on the disk";
    // A few bytes of a file, read where they lie (a file of gigabytes is
    // never read whole).
    auto bytesOf = [](const std::string& file, std::uint64_t at, std::size_t n) {
        std::string b(n, '\0');
        FILE* f = std::fopen(file.c_str(), "rb");
        if (!f) return std::string("(cannot be read)");
        ::fseeko(f, static_cast<off_t>(at), SEEK_SET);
        b.resize(std::fread(b.data(), 1, n, f));
        std::fclose(f);
        return b;
    };
    auto bytesAt = [&](std::uint64_t at, std::size_t n) { return bytesOf(copy, at, n); };
    EXPECT_EQ(bytesAt(0, 12), "first line\r\n");
    EXPECT_EQ(bytesAt(size - 6, 6), "last\r\n");
    EXPECT_EQ(bytesAt(size / 2, 4), std::string(4, '\0'));
    EXPECT_FALSE(fs::exists(copy + ".copying"));

    // A file that ends in a hole: the copy has its length, and the hole.
    const std::string list = dir.file("GS.lst");
    TempDir::writeFile(list, "1    Men\r\n");
    fs::resize_file(list, size / 2);
    std::string error;
    ASSERT_TRUE(guarded::copyReplacing(list, dir.file("DH.lst"), error)) << error;
    ASSERT_EQ(fs::file_size(dir.file("DH.lst")), size / 2);
    ASSERT_EQ(::stat(dir.file("DH.lst").c_str(), &st), 0);
    EXPECT_LT(static_cast<std::uint64_t>(st.st_blocks) * 512, 64ull << 20) << "bytes taken on the disk";
    EXPECT_EQ(bytesOf(dir.file("DH.lst"), 0, 10), "1    Men\r\n");

    // A copy the disk cannot take whole (here: files of this process may not
    // grow past 1 MB) fails with the temporary's name and leaves the target
    // as it was, with no temporary beside it.
    TempDir::writeFile(dir.file("target.txt"), "kept");
    const std::string refused = test::inChild(test::ChildState::AsItIs, [&] {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{1 << 20, 1 << 20};
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) return std::string("no file size limit");
        std::string why;
        if (guarded::copyReplacing(huge, dir.file("target.txt"), why, ".copying")) return std::string("copied");
        return why;
    });
    EXPECT_NE(refused.find("\"" + dir.file("target.txt.copying") + "\""), std::string::npos) << refused;
    EXPECT_EQ(TempDir::readFile(dir.file("target.txt")), "kept");
    EXPECT_FALSE(fs::exists(dir.file("target.txt.copying")));

    // Bytes on both sides of a piece's border, a hole between, a hole at the end.
    std::string small(3 * 65536 + 17, '\0');
    for (std::size_t k = 0; k < 70000; ++k) small[k] = static_cast<char>('a' + k % 26);
    for (std::size_t k = 131000; k < 131100; ++k) small[k] = 'Z';
    TempDir::writeFile(dir.file("small.lst"), small);
    ASSERT_TRUE(guarded::copyReplacing(dir.file("small.lst"), dir.file("copy.lst"), error)) << error;
    EXPECT_TRUE(TempDir::readFile(dir.file("copy.lst")) == small);
}

#endif

}  // namespace
}  // namespace vexal
