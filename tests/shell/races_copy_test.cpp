// A race's file set: finding its files whatever their case, copying the set,
// and the save-file and folder pickers that name new races.

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/guarded_files.h"
#include "shell/race_copy.h"
#include "shell/races_fixture.h"
#include "support/in_child.h"
#include "timing/write_kill.h"

namespace vexal::test {
namespace {

TEST(RaceFileSet, ListsEveryExtensionInCopyOrderWithTheProgramsSpelling) {
    EXPECT_EQ(raceFileSetExtensions(), (std::vector<std::string>{"cfg", "VXL", "log", "PAR", "PRS", "GMS", "CAT", "EET",
                                                                 "RPT", "OLD", "QFY", "TMP", "ANA", "VXA"}));
}

TEST(RaceFileSet, FindsSiblingsWhateverTheirCaseAndPrefersTheExactSpelling) {
    TempDir dir;
    TempDir::writeFile(dir.file("GS.cfg"), "x");
    TempDir::writeFile(dir.file("gs.LOG"), "log");
    TempDir::writeFile(dir.file("GS.Men.log"), "other race");
    EXPECT_EQ(findRaceSibling(dir.file("GS.cfg"), "log"), dir.file("gs.LOG"));
    EXPECT_EQ(findRaceSibling(dir.file("GS.cfg"), "VXL"), "");
    // The race "GS.Men" is another race: its log is never taken for GS's.
    EXPECT_EQ(findRaceSibling(dir.file("GS.Men.cfg"), "log"), dir.file("GS.Men.log"));
    TempDir::writeFile(dir.file("GS.log"), "own");
    EXPECT_EQ(findRaceSibling(dir.file("GS.cfg"), "log"), dir.file("GS.log"));
}

TEST(RaceFileSet, SiblingsAreUsedUnderTheNamesTheyHaveAndNeverRenamed) {
    TempDir dir;
    TempDir::writeFile(dir.file("SL.CFG"), "race");
    TempDir::writeFile(dir.file("SL.vxl"), "racers");
    TempDir::writeFile(dir.file("SL.cat"), "one");
    TempDir::writeFile(dir.file("sl.CAT"), "two");
    EXPECT_EQ(raceSiblingPath(dir.file("SL.CFG"), "VXL"), dir.file("SL.vxl"));
    EXPECT_EQ(raceSiblingPath(dir.file("sl.cfg"), "vxl"), dir.file("SL.vxl"));
    // Two spellings: the first by name, every time.
    EXPECT_EQ(raceSiblingPath(dir.file("SL.CFG"), "CAT"), dir.file("SL.cat"));
    EXPECT_EQ(raceSiblingPath(dir.file("SL.CFG"), "PRS"), dir.file("SL.PRS"));
    EXPECT_EQ(filesIn(dir.path().string()), (std::vector<std::string>{"SL.CFG", "SL.cat", "SL.vxl", "sl.CAT"}));
}

TEST(RaceFileSet, CopyTakesEveryFileAndKeepsWhatTheTargetHolds) {
    TempDir dir;
    TempDir::writeFile(dir.file("GS.cfg"), "race");
    TempDir::writeFile(dir.file("GS.VXL"), "racers");
    TempDir::writeFile(dir.file("GS.LOG"), "windows log");
    TempDir::writeFile(dir.file("GS.PAR"), "");  // empty: nothing to copy
    TempDir::writeFile(dir.file("GS.ANA"), "report");
    TempDir::writeFile(dir.file("GS2.log"), "kept");
    TempDir::writeFile(dir.file("GS2.vxl"), "");  // empty target: taken over
    TempDir::writeFile(dir.file("GS2.ANA"), "");  // empty target of the copy's own spelling: written over

    RaceCopyReport report = CopyRaceFiles(dir.file("GS.cfg"), dir.file("GS2.cfg"));
    EXPECT_EQ(report.copied, (std::vector<std::string>{"cfg", "VXL", "ANA"}));
    EXPECT_EQ(report.skipped, (std::vector<std::string>{"log"}));
    EXPECT_EQ(TempDir::readFile(dir.file("GS2.cfg")), "race");
    EXPECT_EQ(TempDir::readFile(dir.file("GS2.VXL")), "racers");
    EXPECT_EQ(TempDir::readFile(dir.file("GS2.log")), "kept");
    EXPECT_EQ(TempDir::readFile(dir.file("GS2.ANA")), "report");
    EXPECT_FALSE(fileThere(dir.file("GS2.PAR")));
    EXPECT_FALSE(fileThere(dir.file("GS2.vxl")));
    // No temporary copy is left behind.
    for (const auto& name : filesIn(dir.path().string())) EXPECT_EQ(name.find(".copying"), std::string::npos) << name;
}

// Only a file that holds something is copied: a race's empty file, or a
// folder that happens to carry a sibling's name, is passed over and the rest
// of the set is copied as usual.
TEST(RaceFileSet, ASiblingThatIsNoFileWithContentIsPassedOver) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"empty file", [](const std::string& p) { TempDir::writeFile(p, ""); }},
        {"folder", [](const std::string& p) { std::filesystem::create_directories(p); }},
        {"folder with files", [](const std::string& p) {
             std::filesystem::create_directories(p);
             TempDir::writeFile(p + "/inside", "x");
         }},
    };
    for (const auto& c : cases) {
        TempDir dir;
        TempDir::writeFile(dir.file("GS.cfg"), "race");
        c.make(dir.file("GS.PAR"));
        TempDir::writeFile(dir.file("GS.ANA"), "report");
        RaceCopyReport report = CopyRaceFiles(dir.file("GS.cfg"), dir.file("GS2.cfg"));
        EXPECT_EQ(report.copied, (std::vector<std::string>{"cfg", "ANA"})) << c.what;
        EXPECT_TRUE(report.skipped.empty()) << c.what;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "GS2.PAR")) << c.what;
        EXPECT_EQ(TempDir::readFile(dir.file("GS2.ANA")), "report") << c.what;
    }
}

// A race holding every file of its set is copied whole, file by file in the
// set's order, each under the new name with its own content.
TEST(RaceFileSet, CopyTakesEveryFileOfAFullSetInOrder) {
    TempDir dir;
    for (const auto& ext : raceFileSetExtensions()) TempDir::writeFile(dir.file("GS." + ext), "content " + ext);
    RaceCopyReport report = CopyRaceFiles(dir.file("GS.cfg"), dir.file("GS2.cfg"));
    EXPECT_EQ(report.copied, raceFileSetExtensions());
    EXPECT_TRUE(report.skipped.empty());
    for (const auto& ext : raceFileSetExtensions())
        EXPECT_EQ(TempDir::readFile(dir.file("GS2." + ext)), "content " + ext) << ext;
}

// Half a race is no copy: a file that cannot be written takes back the files
// written before it, and the failure reaches the caller.
TEST(RaceFileSet, AFailedCopyTakesBackTheFilesItWrote) {
    TempDir dir;
    TempDir::writeFile(dir.file("GS.cfg"), "race");
    TempDir::writeFile(dir.file("GS.VXL"), "racers");
    TempDir::writeFile(dir.file("GS.ANA"), "report");
    TempDir::writeFile(dir.file("GS2.log"), "kept");
    // A folder where the analysis file's copy would be written.
    std::filesystem::create_directories(dir.path() / "GS2.ANA.copying" / "in the way");

    EXPECT_THROW(CopyRaceFiles(dir.file("GS.cfg"), dir.file("GS2.cfg")), std::filesystem::filesystem_error);
    EXPECT_FALSE(fileThere(dir.file("GS2.cfg")));
    EXPECT_FALSE(fileThere(dir.file("GS2.VXL")));
    EXPECT_FALSE(fileThere(dir.file("GS2.ANA")));
    EXPECT_EQ(TempDir::readFile(dir.file("GS2.log")), "kept");
    EXPECT_EQ(TempDir::readFile(dir.file("GS.cfg")), "race");
}

// With no file handle left, the race's files cannot be looked at: the copy
// fails with the name of the first file, nothing is taken for missing or
// empty, and the target's files keep what they hold.
TEST(RaceFileSet, ACopyThatCannotLookAtItsFilesFailsByNameAndChangesNothing) {
    TempDir dir;
    TempDir::writeFile(dir.file("GS.cfg"), "race");
    TempDir::writeFile(dir.file("GS.VXL"), "racers");
    TempDir::writeFile(dir.file("GS2.cfg"), "kept");
    const std::string found = inChild(ChildState::NoFileHandleLeft, [&]() -> std::string {
        std::exception_ptr failure;
        try {
            CopyRaceFiles(dir.file("GS.cfg"), dir.file("GS2.cfg"));
        } catch (...) {
            failure = std::current_exception();
        }
        giveBackFileHandles();
        if (!failure) return "the copy did not fail";
        try {
            std::rethrow_exception(failure);
        } catch (const std::filesystem::filesystem_error& e) {
            if (std::string(e.what()).find(dir.file("GS.cfg")) == std::string::npos)
                return std::string("the failure does not name the file: ") + e.what();
            return "";
        } catch (...) {
            return "the copy failed otherwise";
        }
    });
    EXPECT_EQ(found, "");
    EXPECT_EQ(TempDir::readFile(dir.file("GS2.cfg")), "kept");
    EXPECT_FALSE(fileThere(dir.file("GS2.VXL")));
}

// A race file the operator may not read is no missing file: the copy stops
// with its name, as when it cannot be looked at, and takes back what it wrote.
TEST(RaceFileSet, ASourceFileThatMayNotBeReadStopsTheCopyByName) {
    TempDir dir;
    TempDir::writeFile(dir.file("GS.cfg"), "race");
    TempDir::writeFile(dir.file("GS.VXL"), "racers");
    TempDir::writeFile(dir.file("GS.ANA"), "report");
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    std::filesystem::permissions(dir.file("GS.VXL"), std::filesystem::perms::none);
    const std::string found = inChild(ChildState::Unprivileged, [&]() -> std::string {
        try {
            CopyRaceFiles(dir.file("GS.cfg"), dir.file("GS2.cfg"));
        } catch (const std::filesystem::filesystem_error& e) {
            if (std::string(e.what()).find(dir.file("GS.VXL")) == std::string::npos)
                return std::string("the failure does not name the file: ") + e.what();
            return "";
        } catch (...) {
            return "the copy failed otherwise";
        }
        return "the copy did not fail";
    });
    EXPECT_EQ(found, "");
    EXPECT_FALSE(fileThere(dir.file("GS2.cfg")));
    EXPECT_FALSE(fileThere(dir.file("GS2.ANA")));
    std::filesystem::permissions(dir.file("GS.VXL"), std::filesystem::perms::owner_all);
}

// A copy killed before any step that changes the disk (its mark and each
// copied file written beside its name and handed to the disk, each put in
// place, the journal of the pass that names the race, the race file) leaves
// no new race or a whole one, and the race copied as it was. The next copy
// of that name takes back what the cut one left, or keeps it when it was
// whole, and makes the copy whole.
TEST(RaceFileSet, ACopyKilledAtAnyWriteLeavesNoNewRaceOrAWholeOne) {
    const std::vector<std::pair<std::string, std::string>> set = {
        {"GS.cfg", std::string(1280, 'R')},          {"GS.VXL", std::string(3 * 368, 'V')},
        {"GS.log", "set-up line\r\nStrt 2 10:00:01.234\r\n"}, {"GS.PRS", "pairs"},
        {"GS.VXA", "[Timing]\r\nUnconfiguredChannelLines=2\r\n"},  {"GS.ANA", "report"}};
    const std::vector<std::string> copied = {"cfg", "VXL", "log", "PRS", "ANA", "VXA"};
    auto makeRace = [&](const TempDir& dir) {
        for (const auto& [name, bytes] : set) TempDir::writeFile(dir.file(name), bytes);
        // An empty file of the new name, as a race given up leaves it: taken
        // over; one that holds something and that the race has none of: kept.
        TempDir::writeFile(dir.file("GS2.VXL"), "");
        TempDir::writeFile(dir.file("GS2.QFY"), "kept");
    };
    auto sourceAsItWas = [&](const TempDir& dir) {
        std::string wrong;
        for (const auto& [name, bytes] : set)
            if (TempDir::readFile(dir.file(name)) != bytes) wrong += name + " changed; ";
        return wrong;
    };
    auto copyWhole = [&](const TempDir& dir) {
        std::string wrong;
        for (const auto& [name, bytes] : set)
            if (!fileThere(dir.file("GS2" + name.substr(2))) || TempDir::readFile(dir.file("GS2" + name.substr(2))) != bytes)
                wrong += "GS2" + name.substr(2) + " is not the copy; ";
        return wrong;
    };
    auto leftAside = [](const TempDir& dir) {
        std::string left;
        for (const auto& name : filesIn(dir.path().string()))
            if (name.find(".copying") != std::string::npos || name.find(".tmp~") != std::string::npos) left += name + " ";
        return left;
    };

    // The steps of a copy that is not cut.
    int steps = 0;
    {
        TempDir dir;
        makeRace(dir);
        writesSeen = 0;
        killAt = 0;
        guarded::watchWrites(&countWrite);
        const RaceCopyReport report = CopyRaceFiles(dir.file("GS.cfg"), dir.file("GS2.cfg"));
        guarded::watchWrites(nullptr);
        steps = writesSeen;
        EXPECT_EQ(report.copied, copied);
        EXPECT_EQ(copyWhole(dir), "");
        EXPECT_EQ(leftAside(dir), "");
    }
    ASSERT_GE(steps, 2 * 6 + 2 * 5);

    int absent = 0, whole = 0;
    for (int k = 1; k <= steps; ++k) {
        SCOPED_TRACE("killed before step " + std::to_string(k) + " of " + std::to_string(steps));
        TempDir dir;
        makeRace(dir);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            writesSeen = 0;
            killAt = k;
            guarded::watchWrites(&countWrite);
            try {
                CopyRaceFiles(dir.file("GS.cfg"), dir.file("GS2.cfg"));
            } catch (...) {
            }
            _exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the copy was not cut";
        EXPECT_EQ(sourceAsItWas(dir), "");
        EXPECT_EQ(TempDir::readFile(dir.file("GS2.QFY")), "kept");
        // A new race file names a whole race.
        if (FileExists(dir.file("GS2.cfg")) == 1) {
            EXPECT_EQ(copyWhole(dir), "");
        }

        // As the next copy of that name finds it.
        settleCutCopy(dir.file("GS2.cfg"));
        EXPECT_EQ(leftAside(dir), "");
        if (FileExists(dir.file("GS2.cfg")) == 1) {
            ++whole;
            EXPECT_EQ(copyWhole(dir), "");
        } else {
            ++absent;
            for (const auto& ext : copied) EXPECT_NE(FileExists(dir.file("GS2." + ext)), 1) << ext;
            EXPECT_EQ(TempDir::readFile(dir.file("GS2.QFY")), "kept");
            EXPECT_EQ(CopyRaceFiles(dir.file("GS.cfg"), dir.file("GS2.cfg")).copied, copied);
            EXPECT_EQ(copyWhole(dir), "");
            EXPECT_EQ(leftAside(dir), "");
        }
        EXPECT_EQ(sourceAsItWas(dir), "");
        EXPECT_EQ(TempDir::readFile(dir.file("GS2.QFY")), "kept");
    }
    // Cut before its pass was whole, and after.
    EXPECT_GT(absent, 0);
    EXPECT_GT(whole, 0);
}

TEST(RaceFileSet, ARaceSetIsInUseOnlyWhenOneOfItsFilesHoldsSomething) {
    TempDir dir;
    EXPECT_FALSE(raceSetInUse(dir.file("DH.cfg")));
    TempDir::writeFile(dir.file("DH.cfg"), "");
    EXPECT_FALSE(raceSetInUse(dir.file("DH.cfg")));
    TempDir::writeFile(dir.file("DH.Men.log"), "another race");
    EXPECT_FALSE(raceSetInUse(dir.file("DH.cfg")));
    TempDir::writeFile(dir.file("dh.LOG"), "an orphan log");
    EXPECT_TRUE(raceSetInUse(dir.file("DH.cfg")));
}

TEST(RaceNames, ForbiddenCharactersAndSameNames) {
    for (const char* bad : {"GS,1", "GS.1", "GS/1", "GS\\1", "GS:1", "GS;1"})
        EXPECT_TRUE(raceNameHasForbiddenChar(bad));
    for (const char* good : {"GS 1", "GS-Men", "Slalom_2026"}) EXPECT_FALSE(raceNameHasForbiddenChar(good));
    EXPECT_TRUE(sameNameAnyCase("Gs", "gS"));
    EXPECT_FALSE(sameNameAnyCase("GS", "GS2"));
}

// ---- PickSaveFile ----

TEST(PickSaveFile, RefusesForbiddenNamesAndUsedFilesUntilANewNameIsChosen) {
    RacesFixture f;
    const std::string races = f.folder("Races");
    TempDir::writeFile(races + "OLD.cfg", "a race");
    f.settings.saveSetting("Paths", "Race Path", races);
    f.dialogs.saveAnswers = {races + "my.race.cfg", races + "old.cfg", races + "new.cfg"};
    f.answerButtons({1, 1});

    std::string answer = f.pickers.PickSaveFile("t", "Vexal Race (*.cfg)|*.cfg", "Race Path", 1);
    EXPECT_EQ(answer, races + "NEW.CFG");
    EXPECT_EQ(f.shownWith(f.messageText(117)), 1);
    EXPECT_EQ(f.shownWith(f.messageText(119)), 1);
    EXPECT_EQ(f.dialogs.saveStarts.size(), 3u);
    for (const auto& s : f.dialogs.saveStarts) EXPECT_EQ(s, races);
}

TEST(PickSaveFile, NameWithoutExtensionTakesTheFiltersAndANewFolderIsStored) {
    RacesFixture f;
    const std::string races = f.folder("Races");
    const std::string other = f.folder("Other");
    f.settings.saveSetting("Paths", "Race Path", races);
    f.dialogs.saveAnswers = {other + "dh"};
    EXPECT_EQ(f.pickers.PickSaveFile("t", "Vexal Race (*.cfg)|*.cfg", "Race Path", 1), other + "DH.cfg");
    EXPECT_EQ(f.settings.getSetting("Paths", "Race Path"), other);
}

TEST(PickSaveFile, TheStoredFolderChangesOnlyForAnotherFolder) {
    struct Case {
        const char* stored;  // <R> the races folder, <O> another
        const char* answer;
        const char* kept;
        const char* file;
    } cases[] = {
        {"<R>", "<O>dh", "<O>", "<O>DH.cfg"},
        // The same folder, stored with blanks around it, is no change.
        {" <R> ", "<R>dh", " <R> ", "<R>DH.cfg"},
        // A name without a folder leaves the stored folder alone.
        {"<R>", "dh", "<R>", "DH.cfg"},
    };
    for (const auto& c : cases) {
        RacesFixture f;
        const std::string races = f.folder("Races");
        const std::string other = f.folder("Other");
        auto expand = [&](std::string t) {
            for (const auto& [mark, folder] : {std::pair{std::string("<R>"), races}, std::pair{std::string("<O>"), other}})
                if (const auto at = t.find(mark); at != std::string::npos) t.replace(at, mark.size(), folder);
            return t;
        };
        f.settings.saveSetting("Paths", "Race Path", expand(c.stored));
        f.dialogs.saveAnswers = {expand(c.answer)};
        EXPECT_EQ(f.pickers.PickSaveFile("t", "Vexal Race (*.cfg)|*.cfg", "Race Path", 1), expand(c.file)) << c.answer;
        EXPECT_EQ(f.settings.getSetting("Paths", "Race Path"), expand(c.kept)) << c.answer;
    }
}

// A file of that name the operator may not open is refused without a box:
// the dialog asks again.
TEST(PickSaveFile, AFileThatMayNotBeOpenedIsRefusedWithoutABox) {
    RacesFixture f;
    const std::string races = f.folder("Races");
    TempDir::writeFile(races + "LOCKED.cfg", "a race");
    std::filesystem::permissions(f.dir.path(), std::filesystem::perms::all);
    std::filesystem::permissions(races + "LOCKED.cfg", std::filesystem::perms::none);
    f.dialogs.saveAnswers = {races + "locked.cfg", races + "new.cfg"};
    const std::string found = inChild(ChildState::Unprivileged, [&]() -> std::string {
        const std::string answer = f.pickers.PickSaveFile("t", "Vexal Race (*.cfg)|*.cfg", "Race Path", 1);
        if (answer != races + "NEW.CFG") return "answered " + answer;
        if (f.dialogs.saveStarts.size() != 2u) return "the dialog was not shown again";
        if (!f.ui.shown.empty()) return "a box was shown: " + f.ui.shown[0].text;
        return "";
    });
    EXPECT_EQ(found, "");
    std::filesystem::permissions(races + "LOCKED.cfg", std::filesystem::perms::owner_all);
}

// A folder or a FIFO under the name the answer would
// take is no file a race can be made in: the dialog asks again, no box.
TEST(PickSaveFile, ANameTakenByAFolderOrOtherEntryIsRefusedWithoutABox) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> plant;
    } cases[] = {
        {"folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
        {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        RacesFixture f;
        const std::string races = f.folder("Races");
        c.plant(races + "SUB.CFG");
        f.dialogs.saveAnswers = {races + "sub.cfg", races + "new.cfg"};
        EXPECT_EQ(f.pickers.PickSaveFile("t", "Vexal Race (*.cfg)|*.cfg", "Race Path", 1), races + "NEW.CFG") << c.what;
        EXPECT_EQ(f.dialogs.saveStarts.size(), 2u) << c.what;
        EXPECT_TRUE(f.ui.shown.empty()) << c.what;
        EXPECT_EQ(f.errors.ErrFlag, 0) << c.what;
    }
}

// A blank name (spaces, or a folder alone) is no name: the dialog asks again,
// no box. With the existence check off, a file that holds a race already is
// taken as it is.
TEST(PickSaveFile, ABlankNameIsAskedAgainAndAnUsedFileIsTakenWithoutTheCheck) {
    struct Case {
        const char* what;
        const char* first;  // the dialog's first answer, in the races folder
        int existCheck;
        const char* answer;  // in the races folder
        std::size_t asked;
    } cases[] = {
        {"spaces", "   .cfg", 1, "NEW.CFG", 2},
        {"spaces without extension", "  ", 1, "NEW.CFG", 2},
        {"the folder alone", "", 1, "NEW.CFG", 2},
        {"a race's file, check off", "old.cfg", 0, "OLD.CFG", 1},
    };
    for (const auto& c : cases) {
        RacesFixture f;
        const std::string races = f.folder("Races");
        TempDir::writeFile(races + "OLD.cfg", "a race");
        f.dialogs.saveAnswers = {races + c.first, races + "new.cfg"};
        EXPECT_EQ(f.pickers.PickSaveFile("t", "Vexal Race (*.cfg)|*.cfg", "Race Path", c.existCheck),
                  races + c.answer)
            << c.what;
        EXPECT_EQ(f.dialogs.saveStarts.size(), c.asked) << c.what;
        EXPECT_TRUE(f.ui.shown.empty()) << c.what;
    }
}

TEST(PickSaveFile, AnEmptyFileIsAcceptedAndCancelAnswersNothingWithErrFlagOne) {
    RacesFixture f;
    const std::string races = f.folder("Races");
    TempDir::writeFile(races + "EMPTY.cfg", "");
    f.dialogs.saveAnswers = {races + "EMPTY.cfg"};
    EXPECT_EQ(f.pickers.PickSaveFile("t", "Vexal Race (*.cfg)|*.cfg", "Race Path", 1), races + "EMPTY.CFG");
    EXPECT_EQ(f.errors.ErrFlag, 0);
    EXPECT_EQ(f.pickers.PickSaveFile("t", "Vexal Race (*.cfg)|*.cfg", "Race Path", 1), "");
    EXPECT_EQ(f.errors.ErrFlag, 1);
    EXPECT_TRUE(f.ui.shown.empty());
}

TEST(PickSaveFile, WholeRaceSetCheckRefusesANameWhoseLogIsLeftOver) {
    RacesFixture f;
    const std::string races = f.folder("Races");
    TempDir::writeFile(races + "SG.log", "timing of an earlier race");
    f.dialogs.saveAnswers = {races + "SG.cfg", races + "SG2.cfg"};
    f.answerButtons({1});
    EXPECT_EQ(f.pickers.PickSaveFile("t", "Vexal Race (*.cfg)|*.cfg", "Race Path", 1, true), races + "SG2.CFG");
    EXPECT_EQ(f.shownWith(f.messageText(119)), 1);
}

// ---- PickFolder and HomeFolder ----

TEST(PickFolder, StoresOnlyAChangedFolderAndStartsAtTheRootWhenTheStoredOneIsGone) {
    RacesFixture f;
    const std::string out = f.folder("Out");
    f.settings.saveSetting("Paths", "Skel Outputs", out);
    f.dialogs.folderAnswers = {out};
    EXPECT_EQ(f.pickers.PickFolder("t", "*.pdf", "Skel Outputs"), out);
    EXPECT_EQ(f.dialogs.folderStarts.back(), out);

    const std::string other = f.folder("Other");
    f.dialogs.folderAnswers = {other};
    EXPECT_EQ(f.pickers.PickFolder("t", "*.pdf", "Skel Outputs"), other);
    EXPECT_EQ(f.settings.getSetting("Paths", "Skel Outputs"), other);

    // The same folder, stored with blanks around it, is no change: the
    // stored text stays as it was.
    f.settings.saveSetting("Paths", "Skel Outputs", " " + other + " ");
    f.dialogs.folderAnswers = {other};
    EXPECT_EQ(f.pickers.PickFolder("t", "*.pdf", "Skel Outputs"), other);
    EXPECT_EQ(f.settings.getSetting("Paths", "Skel Outputs"), " " + other + " ");

    // An empty answer is no choice: nothing is stored.
    f.dialogs.folderAnswers = {std::string()};
    EXPECT_EQ(f.pickers.PickFolder("t", "*.pdf", "Skel Outputs"), "");
    EXPECT_EQ(f.settings.getSetting("Paths", "Skel Outputs"), " " + other + " ");

    f.settings.saveSetting("Paths", "Skel Outputs", f.dir.file("gone/"));
    EXPECT_EQ(f.pickers.PickFolder("t", "*.pdf", "Skel Outputs"), "");  // cancelled
    EXPECT_EQ(f.dialogs.folderStarts.back(), "/");
    EXPECT_EQ(f.settings.getSetting("Paths", "Skel Outputs"), f.dir.file("gone/"));
}

TEST(HomeFolder, TheFolderTheSettingsNameWithItsCaseElseVexalInTheDocumentsFolder) {
    struct Case {
        const char* named;
        const char* documents;
        const char* home;
    } cases[] = {
        {"", "/home/ann/Documents", "/home/ann/Documents/Vexal/"},
        {"  ", "/home/ann/Documents/", "/home/ann/Documents/Vexal/"},
        {"/srv/Timing/MyVexal", "/home/ann/Documents", "/srv/Timing/MyVexal/"},
        {" /srv/Timing/MyVexal/ ", "/home/ann/Documents", "/srv/Timing/MyVexal/"},
        {"D:\\Apps\\VEXAL\\", "C:\\Users\\ann\\Documents", "D:\\Apps\\VEXAL\\"},
        {"", "C:\\Users\\ann\\Documents\\", "C:\\Users\\ann\\Documents\\Vexal/"},
    };
    for (const auto& c : cases) EXPECT_EQ(HomeFolder(c.named, c.documents), c.home) << c.named;
}

TEST(FilterExtension, TakesTheFirstPatternsExtension) {
    EXPECT_EQ(filterExtension("Vexal Race (*.cfg)|*.cfg"), "cfg");
    EXPECT_EQ(filterExtension("Text (*.txt;*.csv)|*.txt;*.csv"), "txt");
    EXPECT_EQ(filterExtension("All (*.*)|*.*"), "");
    EXPECT_EQ(filterExtension("All (*)|*"), "");
    EXPECT_EQ(filterExtension("Readme|README"), "");
}

}  // namespace
}  // namespace vexal::test
