// Choosing a race: creating one, opening one from any folder, the empty race
// file, a failed open and the ski cross question.

#include <gtest/gtest.h>

#include "common/pass_journal.h"
#include "reports/timing_log.h"
#include "shell/race_copy.h"
#include "shell/races_fixture.h"
#include "support/in_child.h"

namespace vexal::test {
namespace {

struct ChoiceFixture : RacesFixture {
    std::vector<std::string> calls;
    std::string races;

    ChoiceFixture() {
        races = folder("Races");
        settings.saveSetting("Paths", "Race Path", races);
        auto note = [this](const char* word) { return [this, word] { calls.push_back(word); }; };
        choiceHooks.on.refreshMenuState = note("refresh");
        choiceHooks.on.backToMainMenu = note("menu");
        choiceHooks.on.resetLiveState = note("live-reset");
        choiceHooks.on.updateCaption = note("caption");
    }
    // A new race made at the path: by New Race (the save dialog answered
    // with it) or by Ldr Race (the ladder names it).
    void chooseNewRace(const std::string& path, bool fromLadder) {
        if (fromLadder)
            race.RaceFilePath = path;
        else
            dialogs.saveAnswers = {path};
        chooser.RaceChoice(fromLadder ? StripHotKeys(text(2318)) : StripHotKeys(text(2301)));
    }
    bool called(const std::string& word) const { return std::find(calls.begin(), calls.end(), word) != calls.end(); }
    // A minimal set-up: one category, written as the wizard finishes a race.
    void setUpOneCategory() {
        newRace = [this] {
            race.NumCats = 1;
            race.CatsCreated = 1;
            race.Cats.resize(2);
            race.cat(1).CatBibList = "1-50";
            race.CurCat[0] = 1;
            EXPECT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
            return true;
        };
    }
    void setSkiCross(const std::string& path, int curRun) {
        RaceSettings s;
        s.RaceFilePath = path;
        ASSERT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
        s.Discipline = "SX";
        s.CurRun = static_cast<std::int16_t>(curRun);
        ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    }
};

TEST(RaceChoiceNew, CreatesTheRaceFileAndRunsTheSetUp) {
    ChoiceFixture f;
    f.setUpOneCategory();
    f.dialogs.saveAnswers = {f.races + "gs.cfg"};
    f.chooser.RaceChoice(StripHotKeys(f.text(2301)));

    EXPECT_EQ(f.errors.ErrFlag, 0);
    EXPECT_EQ(f.race.RaceFilePath, f.races + "GS.cfg");
    RaceSettings back;
    back.RaceFilePath = f.races + "GS.cfg";
    ASSERT_TRUE(LoadRaceHdr(back, 1, Course::Blue, 36000).ok());
    EXPECT_EQ(back.NumCats, 1);
    EXPECT_EQ(back.cat(1).CatBibList, "1-50");
    EXPECT_TRUE(f.called("refresh"));
}

TEST(RaceChoiceNew, ASetUpThatChangesNothingLeavesTheRaceWithItsDefaultHeader) {
    ChoiceFixture f;
    int setUps = 0;
    f.newRace = [&] { return ++setUps > 0; };
    f.dialogs.saveAnswers = {f.races + "SL.cfg"};
    f.chooser.RaceChoice("New Race");
    EXPECT_EQ(setUps, 1);
    EXPECT_EQ(f.ui.ofKind("button").size(), 0u);
    EXPECT_EQ(f.race.RaceFilePath, f.races + "SL.cfg");
    EXPECT_EQ(FileExists(f.races + "SL.cfg"), 1);
}

TEST(RaceChoiceNew, CancelledSetUpDeletesOnlyWhatThisChoiceCreated) {
    ChoiceFixture f;
    // Another race whose name starts like the new one.
    RacesFixture::writeRace(f.races + "GS.Men.cfg");
    TempDir::writeFile(f.races + "GS.Men.VXL", "racers of GS.Men");
    TempDir::writeFile(f.races + "GS.Men.log", "log of GS.Men");
    const auto before = filesIn(f.races);
    bool discardCalled = false;
    f.newRace = [&] {
        EXPECT_EQ(FileExists(f.race.RaceFilePath), 1);  // the race file exists while the wizard runs
        return false;
    };
    f.choiceHooks.on.discardNewRace = [&] { discardCalled = true; };
    f.race.CatsCreated = 1;
    f.dialogs.saveAnswers = {f.races + "GS.cfg"};
    f.chooser.RaceChoice("New Race");

    EXPECT_TRUE(discardCalled);
    EXPECT_EQ(filesIn(f.races), before);
    EXPECT_EQ(TempDir::readFile(f.races + "GS.Men.log"), "log of GS.Men");
    EXPECT_EQ(f.race.RaceFilePath, "");
    EXPECT_EQ(f.race.CatsCreated, 0);
}

// While the new race's questions are asked the main window names the new
// race, whichever road made it (New Race, or Ldr Race from the ladder);
// given up, it names none.
TEST(RaceChoiceNew, TheCaptionNamesTheRaceBeingMadeWhileItsQuestionsAreAsked) {
    for (bool ldr : {false, true}) {
        SCOPED_TRACE(ldr ? "Ldr Race" : "New Race");
        ChoiceFixture f;
        RacesFixture::writeRace(f.races + "A.cfg");
        f.openRace(f.races + "A.cfg");
        std::vector<std::string> captions;
        f.choiceHooks.on.updateCaption = [&] { captions.push_back(f.race.RaceFilePath); };
        std::vector<std::string> named;
        f.newRace = [&] {
            named = captions;
            return false;
        };
        f.chooseNewRace(f.races + "QMEN.cfg", ldr);
        EXPECT_EQ(named, std::vector<std::string>{f.races + "QMEN.cfg"});
        ASSERT_FALSE(captions.empty());
        EXPECT_EQ(captions.back(), "") << "a race given up is named no more";
        EXPECT_FALSE(std::filesystem::exists(f.races + "QMEN.cfg"));
        EXPECT_TRUE(std::filesystem::exists(f.races + "A.cfg"));
    }
}

// Whichever road made the race (New Race, or Ldr Race from the ladder).
TEST(RaceChoiceNew, CancelledSetUpLeavesAnEmptyRaceFileThatWasThereBefore) {
    for (bool ldr : {false, true}) {
        SCOPED_TRACE(ldr ? "Ldr Race" : "New Race");
        ChoiceFixture f;
        TempDir::writeFile(f.races + "DH.cfg", "");
        int setUps = 0;
        f.newRace = [&] {
            ++setUps;
            return false;
        };
        f.chooseNewRace(f.races + "DH.cfg", ldr);
        EXPECT_EQ(setUps, 1);
        EXPECT_EQ(FileExists(f.races + "DH.cfg"), -1);
        EXPECT_EQ(f.race.RaceFilePath, "");
    }
}

TEST(RaceChoiceNew, CancelledFileQuestionChangesNothing) {
    ChoiceFixture f;
    RacesFixture::writeRace(f.races + "A.cfg");
    f.openRace(f.races + "A.cfg");
    const RaceSettings before = f.race;
    f.chooser.RaceChoice("New Race");
    EXPECT_EQ(f.errors.ErrFlag, 1);
    EXPECT_EQ(f.race.RaceFilePath, before.RaceFilePath);
    EXPECT_EQ(f.race.NumCats, before.NumCats);
}

TEST(RaceChoiceNew, ARaceFileThatCannotBeWrittenLeavesThePreviousRaceCurrent) {
    ChoiceFixture f;
    RacesFixture::writeRace(f.races + "A.cfg");
    f.openRace(f.races + "A.cfg");
    bool setUpRan = false;
    f.newRace = [&] { return setUpRan = true; };
    f.dialogs.saveAnswers = {f.dir.file("gone") + "/X.cfg"};  // a folder that does not exist
    f.answerButtons({0});                                     // the error box: Ignore
    f.chooser.RaceChoice("New Race");

    EXPECT_EQ(f.ui.ofKind("button").size(), 1u);
    EXPECT_EQ(f.errors.ErrFlag, 1);
    EXPECT_FALSE(setUpRan);
    EXPECT_EQ(f.race.RaceFilePath, f.races + "A.cfg");
    EXPECT_EQ(f.race.NumCats, 2);
}

TEST(RaceChoiceOpen, OpensARaceFromAnotherFolderAndRemembersThatFolder) {
    ChoiceFixture f;
    const std::string other = f.folder("Club");
    RacesFixture::writeRace(other + "SL.cfg");
    f.dialogs.openAnswers = {other + "SL.cfg"};
    f.chooser.RaceChoice("Open Race");

    EXPECT_EQ(f.errors.ErrFlag, 0);
    EXPECT_EQ(f.race.RaceFilePath, other + "SL.cfg");
    EXPECT_EQ(f.dialogs.openStarts.front(), f.races);
    EXPECT_EQ(f.settings.getSetting("Paths", "Race Path"), other);
    EXPECT_EQ(f.race.NumCats, 2);
    EXPECT_EQ(f.race.cat(1).CatBibList, "1-10");
    EXPECT_EQ(f.race.cat(2).CatBibList, "11-20");
    EXPECT_EQ(f.race.CatsCreated, 1);
    EXPECT_TRUE(f.called("live-reset"));
    EXPECT_TRUE(f.called("refresh"));
}

// The race folder is stored only when the race comes from another folder:
// the same folder, however its stored name ends, keeps its stored spelling.
TEST(RaceChoiceOpen, TheRaceFolderIsStoredOnlyWhenTheRaceComesFromAnotherFolder) {
    struct Case {
        const char* stored;  // relative to the temporary folder; the race is in "Races/"
        const char* kept;    // what "Race Path" holds afterwards
    } cases[] = {
        {"Races/", "Races/"}, {"Races", "Races"},       {"Races//", "Races//"},
        {"Club/", "Races/"},  {"Races/Old/", "Races/"}, {"Race", "Races/"},
    };
    for (const auto& c : cases) {
        ChoiceFixture f;
        const std::string root = f.races.substr(0, f.races.size() - std::string("Races/").size());
        f.folder("Club");
        f.settings.saveSetting("Paths", "Race Path", root + c.stored);
        RacesFixture::writeRace(f.races + "SL.cfg");
        f.dialogs.openAnswers = {f.races + "SL.cfg"};
        f.chooser.RaceChoice("Open Race");
        EXPECT_EQ(f.errors.ErrFlag, 0) << c.stored;
        EXPECT_EQ(f.race.RaceFilePath, f.races + "SL.cfg") << c.stored;
        EXPECT_EQ(f.settings.getSetting("Paths", "Race Path"), root + c.kept) << c.stored;
    }
}

TEST(RaceChoiceOpen, ARaceMadeOnWindowsIsFoundWhateverTheCaseOfItsFiles) {
    ChoiceFixture f;
    RacesFixture::writeRace(f.races + "GS.cfg");
    std::filesystem::rename(f.races + "GS.cfg", f.races + "GS.CFG");
    TempDir::writeFile(f.races + "GS.Log", "line 1\r\n");
    TempDir::writeFile(f.races + "GS.vxl", "racers");
    f.dialogs.openAnswers = {f.races + "GS.CFG"};
    f.chooser.OpenRaceFile();

    EXPECT_EQ(f.errors.ErrFlag, 0);
    EXPECT_EQ(f.race.RaceFilePath, f.races + "GS.CFG");
    EXPECT_EQ(f.race.NumCats, 2);
    // Opening reads, and saves what it read in one pass: every file keeps
    // its name, the race's pass journal stands beside them, and the race's
    // siblings are the files as they are spelled.
    EXPECT_EQ(filesIn(f.races), (std::vector<std::string>{"GS.CFG", "GS.Log", "GS.VXJ", "GS.vxl"}));
    EXPECT_EQ(raceSiblingPath(f.race.RaceFilePath, "VXL"), f.races + "GS.vxl");
    EXPECT_EQ(timingLogPath(f.race.RaceFilePath), f.races + "GS.Log");
    EXPECT_EQ(raceSiblingPath(f.race.RaceFilePath, "PAR"), f.races + "GS.PAR") << "a new sibling";
    // Asked for in another case, the race file is still found.
    f.dialogs.openAnswers = {f.races + "gs.cfg"};
    f.chooser.OpenRaceFile();
    EXPECT_EQ(f.errors.ErrFlag, 0);
    EXPECT_EQ(f.race.RaceFilePath, f.races + "GS.CFG");
    EXPECT_EQ(filesIn(f.races), (std::vector<std::string>{"GS.CFG", "GS.Log", "GS.VXJ", "GS.vxl"}));
}

TEST(RaceChoiceOpen, AnEmptyRaceFileIsReportedAndNothingIsDeleted) {
    ChoiceFixture f;
    RacesFixture::writeRace(f.races + "A.cfg");
    f.openRace(f.races + "A.cfg");
    TempDir::writeFile(f.races + "GS.cfg", "");
    TempDir::writeFile(f.races + "GS.VXL", "racers");
    TempDir::writeFile(f.races + "GS.log", "log");
    const auto before = filesIn(f.races);
    f.dialogs.openAnswers = {f.races + "GS.cfg"};
    f.chooser.RaceChoice("Open Race");

    EXPECT_EQ(f.errors.ErrFlag, 1);
    EXPECT_EQ(filesIn(f.races), before);
    EXPECT_EQ(FileExists(f.races + "GS.cfg"), -1);
    EXPECT_EQ(f.shownWith(f.text(3108)), 1);
    EXPECT_EQ(f.shownWith(f.races + "GS.cfg"), 1);
    EXPECT_EQ(f.race.RaceFilePath, f.races + "A.cfg");
}

TEST(RaceChoiceOpen, AMissingRaceFileSaysSo) {
    ChoiceFixture f;
    f.dialogs.openAnswers = {f.races + "NONE.cfg"};
    f.chooser.OpenRaceFile();
    EXPECT_EQ(f.errors.ErrFlag, 1);
    EXPECT_EQ(f.shownWith(f.text(3103)), 1);
    EXPECT_FALSE(fileThere(f.races + "NONE.cfg"));
}

// A race whose files cannot be opened now (no file handle left) is said so
// with the name of the file and the system's reason, never "File Does Not
// Exist"; the race that was open stays open. The first of its files opened
// is its pass journal, looked at before anything else of the race.
TEST(RaceChoiceOpen, ARaceFileThatCannotBeOpenedNowIsNotSaidToBeMissing) {
    ChoiceFixture f;
    RacesFixture::writeRace(f.races + "A.cfg");
    f.openRace(f.races + "A.cfg");
    RacesFixture::writeRace(f.races + "GS.cfg");
    f.dialogs.openAnswers = {f.races + "GS.cfg"};
    // A sanitized build checks the box port's type on its first call through
    // a pipe, which a process with no file handle left cannot make: one box
    // shown before the handles run out takes that first check.
    f.boxes.OkayBox("ready");
    const std::string journal = guarded::journalPath(f.races + "GS.cfg");
    const std::string found = inChild(ChildState::NoFileHandleLeft, [&] {
        f.chooser.OpenRaceFile();
        std::string wrong;
        if (f.errors.ErrFlag != 1) wrong += "ErrFlag " + std::to_string(f.errors.ErrFlag) + "; ";
        if (f.shownWith(f.text(3103)) != 0) wrong += "said to be missing; ";
        if (f.shownWith("\"" + journal + "\"") != 1) wrong += "the file is not named; ";
        if (f.race.RaceFilePath != f.races + "A.cfg") wrong += "the open race changed; ";
        return wrong;
    });
    EXPECT_EQ(found, "");
}

TEST(RaceChoiceOpen, IgnoreOnAFailedOpenKeepsThePreviousRaceAndWritesNothing) {
    ChoiceFixture f;
    RacesFixture::writeRace(f.races + "A.cfg");
    f.openRace(f.races + "A.cfg");
    const RaceSettings before = f.race;
    const std::string aBytes = TempDir::readFile(f.races + "A.cfg");
    // A file of the right size that is no race file of any version.
    const std::string junk(1280, 'Z');
    TempDir::writeFile(f.races + "B.cfg", junk);
    f.dialogs.openAnswers = {f.races + "B.cfg"};
    f.answerButtons({0});  // the error box: Ignore
    f.chooser.OpenRaceFile();

    EXPECT_EQ(f.ui.ofKind("button").size(), 1u);
    EXPECT_EQ(f.errors.ErrFlag, 1);
    EXPECT_EQ(f.race.RaceFilePath, f.races + "A.cfg");
    EXPECT_EQ(static_cast<const RaceHeaderFields&>(f.race), static_cast<const RaceHeaderFields&>(before));
    EXPECT_EQ(TempDir::readFile(f.races + "B.cfg"), junk);
    EXPECT_EQ(TempDir::readFile(f.races + "A.cfg"), aBytes);
}

TEST(RaceChoiceOpen, CancelReloadsTheCurrentRaceAndWithNoRaceChangesNothing) {
    ChoiceFixture f;
    f.chooser.OpenRaceFile();
    EXPECT_EQ(f.errors.ErrFlag, 1);
    EXPECT_EQ(f.race.RaceFilePath, "");

    RacesFixture::writeRace(f.races + "A.cfg");
    f.openRace(f.races + "A.cfg");
    f.race.NumCats = 7;  // changed in memory only: the file is read again
    f.chooser.OpenRaceFile();
    EXPECT_EQ(f.errors.ErrFlag, 0);
    EXPECT_EQ(f.race.NumCats, 2);
}

TEST(RaceChoiceOpen, SynchronisationAndSpeedTrapsAreTakenFromTheRace) {
    ChoiceFixture f;
    RacesFixture::writeRace(f.races + "A.cfg");
    {
        RaceSettings s;
        s.RaceFilePath = f.races + "A.cfg";
        ASSERT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
        s.SyncOffset = 30000.5;
        s.SyncStamp = 30000.25;
        s.TrapDistance[0] = 0;
        s.TrapDistance[6] = 25;
        ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    }
    f.chooser.state.SyncDiff = 99;
    f.dialogs.openAnswers = {f.races + "A.cfg"};
    f.chooser.OpenRaceFile();
    EXPECT_DOUBLE_EQ(f.chooser.state.SyncDiff, 0.25);
    EXPECT_FALSE(f.traps.PushStartActive);
    EXPECT_TRUE(f.traps.FinishTrapActive);

    // A race never synchronised leaves the correction as it was.
    RacesFixture::writeRace(f.races + "B.cfg");
    f.dialogs.openAnswers = {f.races + "B.cfg"};
    f.chooser.OpenRaceFile();
    EXPECT_DOUBLE_EQ(f.chooser.state.SyncDiff, 0.25);
}

// The correction is taken when either stored value is above 0, the other
// being 0.
TEST(RaceChoiceOpen, SynchronisationWithOnlyTheOffsetOrOnlyTheStamp) {
    struct Case {
        double offset, stamp, correction;
    };
    for (const Case& c : {Case{30000.5, 0, 30000.5}, Case{0, 20.25, -20.25}}) {
        SCOPED_TRACE(std::to_string(c.offset) + " " + std::to_string(c.stamp));
        ChoiceFixture f;
        RacesFixture::writeRace(f.races + "A.cfg");
        {
            RaceSettings s;
            s.RaceFilePath = f.races + "A.cfg";
            ASSERT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
            s.SyncOffset = c.offset;
            s.SyncStamp = c.stamp;
            ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
        }
        f.chooser.state.SyncDiff = 99;
        f.dialogs.openAnswers = {f.races + "A.cfg"};
        f.chooser.OpenRaceFile();
        EXPECT_DOUBLE_EQ(f.chooser.state.SyncDiff, c.correction);
    }
}

// A course whose category the race no longer has (categories given up while
// it was current) is saved with none current, so the race opens with no
// question about it; a stored one beyond the race's is refused (see
// wired_damaged_race_open_test.cpp).
TEST(RaceChoiceOpen, ACategoryTheRaceNoLongerHasIsSavedAsNoneAndTheRaceOpens) {
    ChoiceFixture f;
    RacesFixture::writeRace(f.races + "A.cfg");
    {
        RaceSettings s;
        s.RaceFilePath = f.races + "A.cfg";
        ASSERT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
        s.CurCat[1] = 9;  // the Red course's category, beyond the race's two
        ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    }
    f.dialogs.openAnswers = {f.races + "A.cfg"};
    f.chooser.OpenRaceFile();
    EXPECT_EQ(f.errors.ErrFlag, 0);
    EXPECT_TRUE(f.ui.shown.empty()) << f.ui.lastBoxText();
    EXPECT_EQ(f.race.CurCat[1], 0);
}

// Opening reads the race whole from its file and writes its header back: the
// speed traps of both ends, every category afresh (none left over from the
// race open before), the Red course of a dual race.
TEST(RaceChoiceOpen, OpeningReloadsTheWholeRaceAndWritesItsHeaderBack) {
    struct Case {
        double push, finish;
        bool pushOn, finishOn;
    };
    for (const Case& c : {Case{10, 0, true, false}, Case{0, 25, false, true}}) {
        SCOPED_TRACE(c.push);
        ChoiceFixture f;
        RacesFixture::writeRace(f.races + "A.cfg");
        {
            RaceSettings s;
            s.RaceFilePath = f.races + "A.cfg";
            for (int cat : {0, 1, 2, 0}) ASSERT_TRUE(LoadRaceHdr(s, cat, Course::Blue, 36000).ok());
            // Category 1's codex and forerunners changed once the Blue course had
            // started: only the Blue course's record of them holds the change.
            s.CurCat[0] = 1;
            s.NextStartPos[0] = 3;
            s.cat(1).CatCodex = "6123";
            s.cat(1).CatForerunner = "Y";
            ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
            s.CurCat[0] = 0;
            s.TrapDistance[0] = c.push;
            s.TrapDistance[6] = c.finish;
            s.DualType = 1;
            s.CurCat[1] = 2;
            s.NextStartPos[1] = 7;  // the Red course is under way
            s.CatsCreated = 0;
            ASSERT_TRUE(SaveRaceHdr(s, Course::Red).ok());
        }
        // The race open before had more categories.
        f.race.NumCats = 5;
        f.race.Cats.resize(6);
        f.race.cat(5).CatBibList = "900-999";
        f.race.CatsCreated = 1;
        f.traps.PushStartActive = !c.pushOn;
        f.traps.FinishTrapActive = !c.finishOn;
        f.dialogs.openAnswers = {f.races + "A.cfg"};
        f.chooser.OpenRaceFile();

        ASSERT_EQ(f.errors.ErrFlag, 0);
        EXPECT_EQ(f.traps.PushStartActive, c.pushOn);
        EXPECT_EQ(f.traps.FinishTrapActive, c.finishOn);
        EXPECT_EQ(f.race.NumCats, 2);
        EXPECT_EQ(f.race.Cats.size(), 3u);
        EXPECT_EQ(f.race.cat(2).CatBibList, "11-20");
        EXPECT_EQ(f.race.cat(1).CatCodex, "6123");
        EXPECT_EQ(f.race.cat(1).CatForerunner, "Y");
        EXPECT_EQ(f.race.NextStartPos[1], 7);
        EXPECT_EQ(f.race.CatsCreated, 1);
        RaceSettings back;
        back.RaceFilePath = f.races + "A.cfg";
        ASSERT_TRUE(LoadRaceHdr(back, 0, Course::Blue, 36000).ok());
        EXPECT_EQ(back.CatsCreated, 1) << "the header is written back";
    }
}

// The race file always carries the extension "cfg", whatever was typed.
TEST(RaceChoiceOpen, ANameTypedWithoutTheRaceExtensionOpensTheRaceFile) {
    for (const char* typed : {"SL", "SL.txt"}) {
        SCOPED_TRACE(typed);
        ChoiceFixture f;
        RacesFixture::writeRace(f.races + "SL.cfg");
        f.dialogs.openAnswers = {f.races + typed};
        f.chooser.OpenRaceFile();
        EXPECT_EQ(f.errors.ErrFlag, 0);
        EXPECT_EQ(f.race.RaceFilePath, f.races + "SL.cfg");
        EXPECT_EQ(f.shownWith(f.text(3103)), 0);
    }
}

// The TIME/LADDER question as the operator sees it, and the ladder it leads
// to: its control file, the other genders' races, the screen; the menu state
// is refreshed afterwards unless a ladder is active on the screen.
TEST(RaceChoiceSkiCross, TheQuestionItsButtonsAndTheWayToTheLadderScreen) {
    struct Case {
        bool racesFound, ladderActive;
        std::vector<std::string> after;
    } cases[] = {{true, true, {"qualification", "screen"}},
                 {true, false, {"qualification", "screen", "refresh"}},
                 {false, false, {"qualification", "refresh"}}};
    for (const auto& c : cases) {
        ChoiceFixture f;
        RacesFixture::writeRace(f.races + "SX.cfg");
        f.setSkiCross(f.races + "SX.cfg", 1);
        std::string control;
        f.choiceHooks.on.readLadderControl = [&](const std::string& path) {
            control = path;
            f.calls.push_back("control");
        };
        f.openQualificationRaces = [&](const std::string&) {
            f.calls.push_back("qualification");
            return c.racesFound;
        };
        f.choiceHooks.on.showLadderScreen = [&] { f.calls.push_back("screen"); };
        f.choiceHooks.on.ladderActive = [&] { return c.ladderActive; };
        f.dialogs.openAnswers = {f.races + "SX.cfg"};
        f.answerButtons({1});
        f.chooser.RaceChoice("Open Race");

        const auto boxes = f.ui.ofKind("button");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, f.text(2314) + "\n\n" + f.text(2315));
        EXPECT_EQ(boxes[0].title, f.text(1100));
        ASSERT_GE(boxes[0].buttons.size(), 2u);
        EXPECT_EQ(boxes[0].buttons[0], f.text(2317));
        EXPECT_EQ(boxes[0].buttons[1], f.text(2316));
        EXPECT_EQ(control, f.races + "SX.cfg");
        const auto at = std::find(f.calls.begin(), f.calls.end(), "control");
        ASSERT_NE(at, f.calls.end());
        EXPECT_EQ(std::vector<std::string>(at + 1, f.calls.end()), c.after);
    }
}

// Nothing chosen in the open dialog: an ordinary race is read again, a ski
// cross race stays as it is.
TEST(RaceChoiceSkiCross, CancelInTheOpenDialogLeavesASkiCrossRaceAsItIs) {
    ChoiceFixture f;
    RacesFixture::writeRace(f.races + "SX.cfg", 1);
    f.setSkiCross(f.races + "SX.cfg", 1);
    f.openRace(f.races + "SX.cfg");
    f.race.NumCats = 7;  // in memory only
    f.chooser.OpenRaceFile();
    EXPECT_EQ(f.errors.ErrFlag, 1);
    EXPECT_EQ(f.race.NumCats, 7);
    EXPECT_FALSE(f.called("live-reset"));
}

// A race the set-up built as a ski cross race from its defaults goes on to
// its ladder, whether it was made as a new race or named by the ladder; only
// the ladder's own making has the race-parameter form to close. Any other
// race stops after its set-up.
TEST(RaceChoiceSkiCross, ARaceBuiltAsSkiCrossGoesOnToItsLadderAnyOtherStops) {
    struct Case {
        bool ldr;
        const char* discipline;
        bool parmsUnloaded;
        int ladderAsked;
    } cases[] = {{false, "SX", true, 1}, {true, "SX", true, 1}, {false, "GS", false, 0}, {true, "GS", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ldr ? "Ldr " : "New ") + c.discipline);
        ChoiceFixture f;
        if (c.ldr)
            f.race.RaceFilePath = f.races + "QMEN.cfg";
        else
            f.dialogs.saveAnswers = {f.races + "QMEN.cfg"};
        f.newRace = [&] {
            f.race.Discipline = c.discipline;
            f.errors.ErrFlag = -1;
            return true;
        };
        bool parmsUnloaded = false;
        f.choiceHooks.on.unloadRaceParms = [&] { parmsUnloaded = true; };
        int ladderAsked = 0;
        f.openQualificationRaces = [&](const std::string&) {
            ++ladderAsked;
            return false;
        };
        f.chooser.RaceChoice(c.ldr ? StripHotKeys(f.text(2318)) : StripHotKeys(f.text(2301)));
        EXPECT_EQ(parmsUnloaded, c.parmsUnloaded);
        EXPECT_EQ(ladderAsked, c.ladderAsked);
        EXPECT_EQ(f.called("menu"), c.ladderAsked > 0);
        EXPECT_EQ(f.ui.ofKind("button").size(), 0u);
    }
}

TEST(RaceChoiceSkiCross, TheQuestionLeadsToTheLadderOnlyOnceARunWasTimed) {
    struct Case {
        int curRun;
        int answer;  // 1 LADDER, 2 TIME
        bool ladderOpened;
        bool notTimedMessage;
    } cases[] = {{0, 1, false, true}, {1, 1, true, false}, {1, 2, false, false}};
    for (const auto& c : cases) {
        ChoiceFixture f;
        RacesFixture::writeRace(f.races + "SX.cfg");
        f.setSkiCross(f.races + "SX.cfg", c.curRun);
        std::string opened;
        f.openQualificationRaces = [&](const std::string& text) {
            opened = text;
            return true;
        };
        f.dialogs.openAnswers = {f.races + "SX.cfg"};
        f.answerButtons({c.answer});
        f.chooser.RaceChoice("Open Race");
        EXPECT_EQ(opened, c.ladderOpened ? "OTHER Genders" : "") << c.curRun << " " << c.answer;
        EXPECT_EQ(f.shownWith(f.text(2155)), c.notTimedMessage ? 1 : 0);
        EXPECT_EQ(f.race.RaceFilePath, f.races + "SX.cfg");
    }
}

TEST(RaceChoiceSkiCross, CancelPutsBackThePreviousRaceWithItsSettings) {
    ChoiceFixture f;
    RacesFixture::writeRace(f.races + "A.cfg");
    f.openRace(f.races + "A.cfg");
    const RaceSettings before = f.race;
    RacesFixture::writeRace(f.races + "SX.cfg", 1);
    f.setSkiCross(f.races + "SX.cfg", 1);
    f.dialogs.openAnswers = {f.races + "SX.cfg"};
    f.answerButtons({0});
    f.chooser.RaceChoice("Open Race");
    EXPECT_EQ(f.race.RaceFilePath, f.races + "A.cfg");
    EXPECT_EQ(f.race.Discipline, before.Discipline);
    EXPECT_EQ(f.race.CurRun, before.CurRun);
    EXPECT_TRUE(f.called("menu"));
}

TEST(RaceChoiceSkiCross, ALadderRaceBuiltFromDefaultsGoesStraightToTheLadder) {
    ChoiceFixture f;
    f.race.RaceFilePath = f.races + "QMEN.cfg";  // named by the ladder; not there yet
    f.newRace = [&] {
        f.race.Discipline = "SX";
        f.errors.ErrFlag = -1;
        return true;
    };
    bool parmsUnloaded = false;
    f.choiceHooks.on.unloadRaceParms = [&] { parmsUnloaded = true; };
    int ladderAsked = 0;
    f.openQualificationRaces = [&](const std::string&) {
        ++ladderAsked;
        return false;
    };
    f.chooser.RaceChoice(StripHotKeys(f.text(2318)));
    EXPECT_TRUE(parmsUnloaded);
    EXPECT_EQ(ladderAsked, 1);
    EXPECT_EQ(f.ui.ofKind("button").size(), 0u);  // no TIME/LADDER question
    EXPECT_EQ(f.race.CurRun, 1);
    RaceSettings back;
    back.RaceFilePath = f.races + "QMEN.cfg";
    ASSERT_TRUE(LoadRaceHdr(back, 0, Course::Blue, 36000).ok());
    EXPECT_EQ(back.CurRun, 1);
}

// The steps the race choice and run control cannot go on without are
// refused where they are built, each named, rather than leaving a choice
// that later does nothing.
TEST(RaceChoiceSteps, AMissingStepIsRefusedWhereItsObjectIsBuilt) {
    RacesFixture f;
    auto refusal = [](const auto& build) -> std::string {
        try {
            build();
        } catch (const std::invalid_argument& e) {
            return e.what();
        }
        return "built";
    };
    const auto ladder = [](const std::string&) { return false; };
    EXPECT_EQ(refusal([&] {
                  RaceChooser c(f.race, f.boxes, f.settings, f.clock, f.pickers, f.traps, f.ports,
                                RaceChoiceSteps{{}, ladder}, f.choiceHooks);
              }),
              "The collaborator newRace was not given.");
    EXPECT_EQ(refusal([&] {
                  RaceChooser c(f.race, f.boxes, f.settings, f.clock, f.pickers, f.traps, f.ports,
                                RaceChoiceSteps{[](NewRaceFiles&) { return true; }, {}}, f.choiceHooks);
              }),
              "The collaborator openQualificationRaces was not given.");
    EXPECT_EQ(refusal([&] {
                  RaceChooser c(f.race, f.boxes, f.settings, f.clock, f.pickers, f.traps, f.ports,
                                RaceChoiceSteps{[](NewRaceFiles&) { return true; }, ladder}, f.choiceHooks);
              }),
              "built");
    EXPECT_EQ(refusal([&] { RunControl r(f.race, f.boxes, f.clock, RoundControl{}, f.run2Side, f.runHooks); }),
              "The collaborator roundControl was not given.");
}

TEST(RaceChoicePanel, ButtonsActAsTheirChoicesAndTheCaptionFollows) {
    ChoiceFixture f;
    bool free = true;
    f.choiceHooks.on.commandsEnabled = [&] { return free; };
    f.chooser.panelButton(3);
    EXPECT_EQ(f.calls, (std::vector<std::string>{"menu", "caption", "refresh"}));
    f.calls.clear();
    free = false;
    f.chooser.panelButton(2);  // the open dialog is cancelled
    EXPECT_EQ(f.calls, (std::vector<std::string>{"caption"}));
    f.chooser.RaceChoice("Something else");
    EXPECT_EQ(f.calls.size(), 1u);

    // A race opened from the panel: the main menu comes back with its steps.
    f.calls.clear();
    f.dialogs.openAnswers = {writeReadyRace(f.races)};
    f.chooser.panelButton(2);
    EXPECT_TRUE(f.called("menu")) << "the panel does not stay once the race is open";
}

}  // namespace
}  // namespace vexal::test
