/*
 * Checks the path helpers in two groups. The string helpers run over tables that mix Windows and
 * POSIX paths, compared as plain text, so the same rows hold on either platform. The helpers that
 * touch the disk work on real files in a temporary folder made afresh in each test. Cases that
 * need another working directory, fewer rights or no free file handles run through test::inChild,
 * whose callback returns a text of what went wrong; an empty text means the case passed.
 */
#include "common/path_routines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/in_child.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace vexal {
namespace {

// Shared by the ChangeExt and FolderOf tables; the FolderOf rows leave extension empty and never
// read it.
struct ExtCase {
    const char* name;
    const char* extension;
    const char* result;
};

// Only the last dot of the last path part counts, so "a.b.c" with "x" gives "a.b.x". The dot stays
// when the new extension is empty ("race.cfg" gives "race."), and a dot given with the extension
// is not doubled (".PRS" gives "race.PRS"). A path with no file name, ending in a separator or a
// drive colon, comes back unchanged, as does an empty one.
TEST(ChangeExt, ReplacesOnlyTheFileNamesExtension) {
    const ExtCase cases[] = {
        {"race", "log", "race.log"},
        {"race.cfg", "", "race."},
        {"race", "", "race."},
        {"race.cfg", ".PRS", "race.PRS"},
        {"c:\\Timing\\", "cfg", "c:\\Timing\\"},
        {"C:", "cfg", "C:"},
        {"", "cfg", ""},
        {"c:\\Timing\\Races\\Downhill.cfg", "VXL", "c:\\Timing\\Races\\Downhill.VXL"},
        // A dotted folder never gives the extension.
        {"c:\\My.Races\\race.cfg", "VXL", "c:\\My.Races\\race.VXL"},
        {"c:\\My.Races\\race", "log", "c:\\My.Races\\race.log"},
        {"/home/op/.vexal/races/Downhill.cfg", "VXL", "/home/op/.vexal/races/Downhill.VXL"},
        {"/home/op/.vexal/races/Downhill.cfg", "", "/home/op/.vexal/races/Downhill."},
        {"/srv/timing/v1.2/GS/", "cfg", "/srv/timing/v1.2/GS/"},
        {"a.b.c", "x", "a.b.x"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each failing row,
    // labelled with its input.
    for (const auto& c : cases) EXPECT_EQ(ChangeExt(c.name, c.extension), c.result) << c.name;
}

TEST(ChangeExt, NamesEverySiblingOfARaceInAHiddenFolder) {
    // Dots stand in three places here: the hidden folder, the middle of the file name and before
    // the extension. Only "cfg" may change, so "Spring.GS." has to survive.
    const std::string race = "/home/op/.local/share/vexal/Races/Spring.GS.cfg";
    for (const char* ext : {"VXL", "LOG", "PAR", "PRS", "GMS", "CAT", "EET", "RPT", "OLD", "QFY", "TMP", "ANA"}) {
        const std::string sibling = ChangeExt(race, ext);
        EXPECT_EQ(sibling, "/home/op/.local/share/vexal/Races/Spring.GS." + std::string(ext));
        // Holds as an exact match because the listed extensions are already upper case, which is
        // what ExtOf returns.
        EXPECT_EQ(ExtOf(sibling), ext);
        EXPECT_EQ(FolderOf(sibling), "/home/op/.local/share/vexal/Races/");
    }
}

TEST(ExtOf, IsTheUpperCaseExtension) {
    EXPECT_EQ(ExtOf("a.b.c"), "C");
    EXPECT_EQ(ExtOf("abc"), "");
    EXPECT_EQ(ExtOf(""), "");
    EXPECT_EQ(ExtOf("race.cfg"), "CFG");
    EXPECT_EQ(ExtOf("c:\\My.Races\\race"), "");
    // A dot that begins the last part starts a hidden name, not an extension.
    EXPECT_EQ(ExtOf("/home/op/.vexal"), "");
    EXPECT_EQ(ExtOf("/home/op/.vexal/x.Lot"), "LOT");
}

// A last part without an extension is taken for a folder and gets a closing separator in the
// path's own style: "c:\\Timing\\Races" gains a backslash, "/home/op/.vexal" a slash. A bare
// "race.cfg" has no folder to cut at and comes back whole, while "C:race.cfg" is cut after the
// colon. The trailing blank of "/home/op/Races " is dropped before the separator is added.
TEST(FolderOf, KeepsTheFolderWithItsSeparator) {
    const ExtCase cases[] = {
        {"c:\\Timing\\Races\\Downhill.cfg", "", "c:\\Timing\\Races\\"},
        {"c:\\Timing\\Races", "", "c:\\Timing\\Races\\"},
        {"c:\\Timing\\Races\\", "", "c:\\Timing\\Races\\"},
        {"race.cfg", "", "race.cfg"},
        {"C:", "", "C:"},
        {"", "", ""},
        {"C:race.cfg", "", "C:"},
        {"c:\\My.Races\\Downhill.cfg", "", "c:\\My.Races\\"},
        {"/home/op/.vexal/races/Downhill.cfg", "", "/home/op/.vexal/races/"},
        {"/home/op/.vexal", "", "/home/op/.vexal/"},
        {"/home/op/Races ", "", "/home/op/Races/"},
    };
    for (const auto& c : cases) EXPECT_EQ(FolderOf(c.name), c.result) << c.name;
}

// The file name is the return value; drive and folder come back through the arguments. A last part
// without a dot belongs to the folder, so "C:\\Races" has no file.
TEST(SplitPath, SplitsDriveFolderAndFile) {
    struct Case {
        const char* path;
        const char* drive;
        const char* folder;
        const char* file;
        // What SplitPathEx gives: the folder with its closing separator. "Races", which holds no
        // separator, stays bare in both forms.
        const char* folderEx;
    };
    const Case cases[] = {
        {"Races", "", "Races", "", "Races"},
        {"race.cfg", "", "", "race.cfg", ""},
        {"C:\\Races\\race.cfg", "C:", "\\Races", "race.cfg", "\\Races\\"},
        {"C:\\Races", "C:", "\\Races", "", "\\Races\\"},
        {"C:\\Races\\", "C:", "\\Races", "", "\\Races\\"},
        {"", "", "", "", ""},
        {"c:\\My.Races\\Downhill", "c:", "\\My.Races\\Downhill", "", "\\My.Races\\Downhill\\"},
        {"c:\\My.Races\\Downhill.cfg", "c:", "\\My.Races", "Downhill.cfg", "\\My.Races\\"},
        {"/home/op/.vexal/race.cfg", "", "/home/op/.vexal", "race.cfg", "/home/op/.vexal/"},
        {"  /srv/races  ", "", "/srv/races", "", "/srv/races/"},
    };
    for (const auto& c : cases) {
        // Filled with "x" so that a row expecting an empty drive or folder fails if the call
        // leaves the argument untouched.
        std::string drive = "x", folder = "x";
        EXPECT_EQ(SplitPath(c.path, drive, folder), c.file) << c.path;
        EXPECT_EQ(drive, c.drive) << c.path;
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(SplitPathEx(c.path, drive, folder), c.file) << c.path;
        EXPECT_EQ(drive, c.drive) << c.path;
        EXPECT_EQ(folder, c.folderEx) << c.path;
    }
}

TEST(MakePath, CreatesEveryMissingFolderIncludingDottedOnes) {
    test::TempDir dir;
    const std::string base = dir.path().string();

    // "GS" has neither a dot nor a closing separator and must still be made as a folder; the dot
    // in "My.Races" must not end the walk early.
    MakePath(base + "/My.Races/Spring 2026/GS");
    EXPECT_TRUE(fs::is_directory(dir.path() / "My.Races" / "Spring 2026" / "GS"));

    // A last part with a "." is a file name: its folders are made, not it.
    MakePath(base + "/.vexal/races/Downhill.cfg");
    EXPECT_TRUE(fs::is_directory(dir.path() / ".vexal" / "races"));
    EXPECT_FALSE(fs::exists(dir.path() / ".vexal" / "races" / "Downhill.cfg"));

    // Folders keep the case they are given; existing ones are passed over.
    MakePath(base + "/My.Races/Spring 2026/Slalom/");
    EXPECT_TRUE(fs::is_directory(dir.path() / "My.Races" / "Spring 2026" / "Slalom"));

    // Folder separators written "\" are folders here too.
    MakePath(base + "\\Win\\Style");
    EXPECT_TRUE(fs::is_directory(dir.path() / "Win" / "Style"));

    // A file in the way stops that branch without an error.
    test::TempDir::writeFile(base + "/blocker", "x");
    EXPECT_NO_THROW(MakePath(base + "/blocker/below"));
    // Blanks alone name no folder; the check is only that the call does not throw.
    EXPECT_NO_THROW(MakePath("   "));
}

#ifndef _WIN32
// A path without a leading separator or a drive starts at the root, never in
// the folder the program happens to run in: "tmp/x/Races" is /tmp/x/Races.
TEST(MakePath, APathWithoutALeadingSeparatorStartsAtTheRoot) {
    test::TempDir dir;
    // Stays empty unless MakePath resolves the path against the working directory, which is what
    // the callback looks for.
    fs::create_directory(dir.path() / "cwd");
    // Drops the leading "/", so "/tmp/x" becomes "tmp/x".
    const std::string relative = dir.path().string().substr(1);
    for (const std::string& given : {relative + "/Rel/Races", relative + "\\Back\\Races"}) {
        // chdir changes the whole process, so it is kept out of the one that runs the other tests.
        const std::string found = test::inChild(test::ChildState::AsItIs, [&] {
            if (::chdir((dir.path() / "cwd").c_str()) != 0) return std::string("cannot enter the folder");
            MakePath(given);
            std::string wrong;
            if (!fs::is_empty(dir.path() / "cwd")) wrong += "made below the folder it runs in; ";
            return wrong;
        });
        EXPECT_EQ(found, "") << given;
    }
    // The folders are on disk, so the parent can check what the child made.
    EXPECT_TRUE(fs::is_directory(dir.path() / "Rel" / "Races"));
    EXPECT_TRUE(fs::is_directory(dir.path() / "Back" / "Races"));
}
#endif

// The result is 1 for a file with content, -1 for an empty one and 0 for none usable. The flag
// tells the zeros apart: -1 for missing, 2 for something that is there but is a folder or refused.
TEST(FileExists, TellsEmptyMissingAndFolder) {
    test::TempDir dir;
    const std::string empty = dir.file("empty.log");
    const std::string full = dir.file("race.cfg");
    test::TempDir::writeFile(empty, "");
    test::TempDir::writeFile(full, "header");

    // 99 is no value the function is expected to give, so the first check also proves that the
    // flag is written.
    int flag = 99;
    EXPECT_EQ(FileExists(full, &flag), 1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(FileExists(empty, &flag), -1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(FileExists(dir.file("missing.cfg"), &flag), 0);
    EXPECT_EQ(flag, -1);
    // A missing folder on the way counts the same as a missing file.
    EXPECT_EQ(FileExists(dir.file("nofolder/x.cfg"), &flag), 0);
    EXPECT_EQ(flag, -1);
    EXPECT_EQ(FileExists(dir.path().string(), &flag), 0);
    EXPECT_EQ(flag, 2);
    EXPECT_EQ(FileExists(""), 0);
#ifndef _WIN32
    if (geteuid() != 0) {  // root reads any file
        fs::permissions(full, fs::perms::none);
        EXPECT_EQ(FileExists(full, &flag), 0);
        EXPECT_EQ(flag, 2);
        fs::permissions(full, fs::perms::owner_all);
    }
#endif
}

#ifndef _WIN32
// Missing and refused are findings (0); a file that is there but cannot be
// looked at now is a failure (-2, ErrFlag 1) that names the file, never
// "missing". Each case runs where it really fails, root or not: the refused
// file by a user without privilege, the failed open with every file handle
// of the process used up.
TEST(FileExists, ARefusedFileIsZeroAndAFileThatCannotBeOpenedIsNeverMissing) {
    test::TempDir dir;
    // The unprivileged child has to get through this folder; otherwise its rows would be refused
    // here and not at the file under test.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    const std::string full = dir.file("race.cfg");
    const std::string closed = dir.file("closed.cfg");
    test::TempDir::writeFile(full, "header");
    test::TempDir::writeFile(closed, "header");
    fs::permissions(closed, fs::perms::none);
    fs::create_directory(dir.path() / "shut");
    test::TempDir::writeFile(dir.file("shut/race.cfg"), "header");
    // Closed only after race.cfg has been written inside, since nobody but root could add it
    // later.
    fs::permissions(dir.path() / "shut", fs::perms::none);
    // The target is the link's own name, so following it never ends at a file. That is neither
    // missing nor refused, hence the -2 in its row.
    fs::create_symlink("loop.cfg", dir.file("loop.cfg"));
    // A FIFO or a device is no file here, as a folder is not: it is refused
    // at once, never opened and waited on.
    ASSERT_EQ(::mkfifo(dir.file("pipe.cfg").c_str(), 0644), 0);
    fs::create_symlink("/dev/null", dir.file("null.cfg"));

    struct Case {
        const char* what;
        test::ChildState state;
        std::string path;
        int result, flag;
    };
    // The "readable" row is the control: it shows that the unprivileged child reaches the folder,
    // so the refusals come from the file modes. The missing file with no handle left still expects
    // 0 and -1: a shortage of handles must not turn "not there" into a failure.
    const std::vector<Case> cases = {
        {"readable", test::ChildState::Unprivileged, full, 1, 0},
        {"refused file", test::ChildState::Unprivileged, closed, 0, 2},
        {"refused folder on the way", test::ChildState::Unprivileged, dir.file("shut/race.cfg"), 0, 2},
        {"a file as a folder", test::ChildState::Unprivileged, full + "/race.cfg", 0, -1},
        {"no file handle left", test::ChildState::NoFileHandleLeft, full, -2, 1},
        {"no file handle left, missing file", test::ChildState::NoFileHandleLeft, dir.file("none.cfg"), 0, -1},
        {"a link that leads to itself", test::ChildState::Unprivileged, dir.file("loop.cfg"), -2, 1},
        {"a FIFO", test::ChildState::Unprivileged, dir.file("pipe.cfg"), 0, 2},
        {"a link to a device", test::ChildState::Unprivileged, dir.file("null.cfg"), 0, 2},
    };
    for (const Case& c : cases) {
        const std::string found = test::inChild(c.state, [&] {
            int flag = 99;
            std::string why;
            const int result = FileExists(c.path, &flag, &why);
            std::string wrong;
            if (result != c.result || flag != c.flag)
                wrong += "gave " + std::to_string(result) + " with ErrFlag " + std::to_string(flag) + "; ";
            // The path must stand in double quotes within the reason, so a bare system message
            // does not pass.
            if (c.result == -2 && why.find("\"" + c.path + "\"") == std::string::npos)
                wrong += "the reason does not name the file: " + why;
            // A refused or missing file is a finding, so the reason stays empty for it too.
            if (c.result != -2 && !why.empty()) wrong += "a reason for no failure: " + why;
            return wrong;
        });
        EXPECT_EQ(found, "") << c.what;
    }
    // Without these rights an owner who is not root could not list or delete what is inside, and
    // the temporary folder could not be cleared.
    fs::permissions(dir.path() / "shut", fs::perms::owner_all);
}
#endif

TEST(KillFile, DeletesOnlyFilesItFinds) {
    test::TempDir dir;
    const std::string full = dir.file("race.TMP");
    const std::string empty = dir.file("race.OLD");
    test::TempDir::writeFile(full, "x");
    test::TempDir::writeFile(empty, "");
    KillFile(full);
    KillFile(empty);
    EXPECT_FALSE(fs::exists(full));
    EXPECT_FALSE(fs::exists(empty));
    EXPECT_NO_THROW(KillFile(dir.file("missing")));
    fs::create_directory(dir.path() / "keep.d");
    // The folder is empty and its name looks like a file's, so a plain fs::remove would delete it;
    // KillFile has to tell folders from files.
    KillFile(dir.file("keep.d"));
    EXPECT_TRUE(fs::is_directory(dir.path() / "keep.d"));
}

}  // namespace
}  // namespace vexal
