// Start-up: folders, language, splash, update check, main window; and the
// main window's closing questions.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "shell/shell_fixture.h"
#include "shell/version.h"

namespace vexal::test {
namespace {

using ::testing::Contains;
using ::testing::Not;

// Compares the whole caption with its ampersand: a button "&Cancel" is not found as "Cancel".
bool hasButton(const ShownBox& b, const std::string& caption) {
    return std::find(b.buttons.begin(), b.buttons.end(), caption) != b.buttons.end();
}

// Nothing is stored beforehand, so this start has to ask and also has to create both settings,
// Languages and Language.
TEST(Startup, FirstRunAsksTheLanguageOfferingOnlyEnglishAndStoresIt) {
    ShellFixture f;
    // The answer is tied to the language and not to its place among the buttons shown: English is
    // 3 here, where it is the only language offered, as it would be beside Francais (2) and
    // Deutsch (1). Cancel is 0.
    f.ui.buttonAnswers = {3};  // English
    EXPECT_EQ(f.app->Main(), StartupResult::Running);

    auto asked = f.boxesWith("Language Preference");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, "Vexal Query");
    EXPECT_TRUE(hasButton(asked[0], "English"));
    EXPECT_FALSE(hasButton(asked[0], "Francais"));
    EXPECT_FALSE(hasButton(asked[0], "Deutsch"));
    EXPECT_TRUE(hasButton(asked[0], "&Cancel"));
    EXPECT_EQ(f.settings.getSetting("Settings", "Languages"), "0");
    EXPECT_EQ(f.settings.getSetting("Settings", "Language"), "0");
    EXPECT_EQ(f.app->texts.LanguageNo(), 0);

    // A second start asks nothing.
    f.ui.shown.clear();
    // The settings outlive the App, so the new one finds the stored language. The recorded boxes
    // outlive it too, which is why they are cleared first.
    f.rebuild();
    EXPECT_EQ(f.app->Main(), StartupResult::Running);
    EXPECT_TRUE(f.boxesWith("Language Preference").empty());
}

// Languages holds one digit for each language offered, 0 being English. The stored "12" lacks it,
// so start-up writes back "012" and asks with three language buttons.
TEST(Startup, LanguageListWithoutEnglishGetsItInFrontAndEveryLanguageIsOffered) {
    ShellFixture f;
    f.settings.saveSetting("Settings", "Languages", "12");
    f.ui.buttonAnswers = {2};  // Francais
    EXPECT_EQ(f.app->Main(), StartupResult::Running);
    EXPECT_EQ(f.settings.getSetting("Settings", "Languages"), "012");
    auto asked = f.boxesWith("Language Preference");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(hasButton(asked[0], "English"));
    EXPECT_TRUE(hasButton(asked[0], "Francais"));
    EXPECT_TRUE(hasButton(asked[0], "Deutsch"));
    // Button 2 is stored as language 1: the setting holds the language's number, not the button's.
    EXPECT_EQ(f.settings.getSetting("Settings", "Language"), "1");
    EXPECT_EQ(f.app->texts.LanguageNo(), 1);
    EXPECT_TRUE(f.boxesWith("Requested Language Not Yet Available").empty());
}

// Cancel still stores English, but Main returns Ended. The empty view shows that not even the
// splash came up, and the empty request list that the update check was not reached.
TEST(Startup, CancellingTheLanguageQuestionStoresEnglishAndEndsBeforeAnyWindow) {
    ShellFixture f;
    f.ui.buttonAnswers = {0};
    EXPECT_EQ(f.app->Main(), StartupResult::Ended);
    EXPECT_EQ(f.settings.getSetting("Settings", "Language"), "0");
    EXPECT_TRUE(f.view.calls.empty());
    EXPECT_TRUE(f.http.urls.empty());
}

// German can be offered because its digit is in Languages, yet it has no texts. The fallback
// replaces the choice in the settings as well as in memory, so the message does not come back at
// each start.
TEST(Startup, GermanHasNoTextSetAndFallsBackToEnglishWithOneMessage) {
    ShellFixture f;
    f.settings.saveSetting("Settings", "Languages", "012");
    f.ui.buttonAnswers = {1};  // Deutsch
    EXPECT_EQ(f.app->Main(), StartupResult::Running);
    EXPECT_EQ(f.boxesWith("Requested Language Not Yet Available").size(), 1u);
    EXPECT_EQ(f.settings.getSetting("Settings", "Language"), "0");
    EXPECT_EQ(f.app->texts.LanguageNo(), 0);
    // Reading a real entry shows that the English texts were loaded after the fallback, not just
    // the number set to 0.
    EXPECT_EQ(f.app->texts.ResText(1101), "Vexal Message");

    // Stored as English now: the next start neither asks nor complains.
    f.ui.shown.clear();
    f.rebuild();
    EXPECT_EQ(f.app->Main(), StartupResult::Running);
    EXPECT_TRUE(f.ui.shown.empty());
}

// No button is scripted, since the language comes from the settings. The unusable 7 is overwritten
// with 0 during the same start.
TEST(Startup, AStoredLanguageWithoutTextsFallsBackOnce) {
    ShellFixture f;
    f.settings.saveSetting("Settings", "Languages", "0");
    f.settings.saveSetting("Settings", "Language", "7");
    EXPECT_EQ(f.app->Main(), StartupResult::Running);
    EXPECT_EQ(f.boxesWith("Requested Language Not Yet Available").size(), 1u);
    EXPECT_EQ(f.settings.getSetting("Settings", "Language"), "0");
}

// No path is stored beforehand, so the home folder is derived from the documents folder and both
// paths are written to the settings.
TEST(Startup, FoldersGoUnderTheDocumentsFolderAndTheFirstRaceIsPutInTheRacesFolder) {
    ShellFixture f;
    f.englishChosen();
    EXPECT_EQ(f.app->Main(), StartupResult::Running);
    // Stored folders end in a slash, and the comparisons below need it.
    auto home = (f.dir.path() / "Documents" / "Vexal").string() + "/";
    EXPECT_TRUE(std::filesystem::is_directory(home + "Races"));
    EXPECT_EQ(f.settings.getSetting("Paths", "Vexal Path"), home);
    // The "unset" default tells a missing entry from one stored as an empty text.
    EXPECT_EQ(f.app->state.HomeFolder, home) << "a parallel race's layout file dialog opens there";
    EXPECT_EQ(f.settings.getSetting("Paths", "Race Path", "unset"), home + "Races/")
        << "the first new race's file dialog opens there";

    // A second start has to find the same folders and leave the settings alone, not derive a new
    // home from the stored one.
    f.rebuild();
    EXPECT_EQ(f.app->Main(), StartupResult::Running);
    EXPECT_EQ(f.settings.getSetting("Paths", "Race Path"), home + "Races/");
    EXPECT_EQ(f.settings.getSetting("Paths", "Vexal Path"), home);
}

// A race path the operator has is kept, whether the home's races folder was
// there or is made at this start.
TEST(Startup, AHomeFolderNamedInTheSettingsIsKeptWithItsCaseAndARacePathIsNotReplaced) {
    for (bool racesThere : {true, false}) {
        SCOPED_TRACE(racesThere ? "races folder there" : "races folder made now");
        ShellFixture f;
        f.englishChosen();
        auto home = (f.dir.path() / "Timing" / "MyVexal").string() + "/";
        // Either the home with its races folder is made or the home alone; in the second case
        // start-up has to add Races itself.
        std::filesystem::create_directories(racesThere ? home + "Races" : home);
        f.settings.saveSetting("Paths", "Vexal Path", home);
        // The test never creates this folder: a stored race path is kept as it is written.
        f.settings.saveSetting("Paths", "Race Path", "/somewhere/Else/");
        EXPECT_EQ(f.app->Main(), StartupResult::Running);
        EXPECT_EQ(f.settings.getSetting("Paths", "Vexal Path"), home);
        EXPECT_EQ(f.settings.getSetting("Paths", "Race Path"), "/somewhere/Else/");
        EXPECT_TRUE(std::filesystem::is_directory(home + "Races"));
        // With a home named in the settings, the default place under the documents folder must not
        // be created on the side.
        EXPECT_FALSE(std::filesystem::exists(f.dir.path() / "Documents"));
    }
}

// The language is stored and no update service is named, so the start runs through without a
// question and the order of the view's calls can be checked.
TEST(Startup, RunsInOrderAndEndsInTheMainWindowWithOnlyRaceChoiceAndExitEnabled) {
    ShellFixture f;
    f.englishChosen();
    EXPECT_EQ(f.app->Main(), StartupResult::Running);

    int splash = f.view.indexOf("splash");
    int pause = f.view.indexOf("pause:200");
    int window = f.view.indexOf("main-window");
    // indexOf gives -1 for a word never recorded. Once the splash is known to be there, the two
    // comparisons below also prove that the pause and the window were found.
    ASSERT_GE(splash, 0);
    EXPECT_GT(pause, splash);
    EXPECT_GT(window, pause);
    // One digit for each of the ten menu steps: the first and the last are on, the eight between
    // them off. It must be the last call, so nothing changes the menu after that.
    EXPECT_EQ(f.view.calls.back(), "steps:1000000001");
    EXPECT_TRUE(f.app->state.CommandsEnabled);
    EXPECT_TRUE(f.app->state.MenuActive);

    EXPECT_EQ(f.app->state.VersionNumber, "2.2.13");
    EXPECT_EQ(f.app->state.VersionText, " 2.2.13");
    EXPECT_EQ(f.app->state.ProgramTitle, "Vexal  v2.2.13");
    EXPECT_EQ(f.app->state.RunFileMsgId, 1254);
    EXPECT_EQ(f.app->state.BestTextWidth, 48);
    // Blue is the high byte and red the low one: 0xFFC0C0 is a light blue, 0xC0C0FF a light red.
    EXPECT_EQ(f.app->state.BlueBackColour, 0xFFC0C0u);
    EXPECT_EQ(f.app->state.RedBackColour, 0xC0C0FFu);
    EXPECT_TRUE(f.app->state.SendOnCourseInfo) << "racers on course go to the live results";
    EXPECT_TRUE(f.app->state.FitFormsOn);
    EXPECT_EQ(f.app->state.StatusPanelCount, 10);
    ASSERT_EQ(f.app->state.RankTable.size(), 1u);
    EXPECT_EQ(f.app->state.RankTable[0].size(), 4u);
    EXPECT_EQ(f.app->state.AppFolder, f.app->environment.programFolder);
    // Without this check two empty folders would pass the comparison above.
    EXPECT_FALSE(f.app->state.AppFolder.empty());
    EXPECT_EQ(f.app->texts.msgEntry(106), "NOT YET IMPLEMENTED");

    // The splash names the platform the program runs on, not a list of Windows versions.
    EXPECT_EQ(f.view.splash.platform, "Test OS 1.0");
    EXPECT_EQ(f.view.splash.version, "Version 2.2.13");
    EXPECT_EQ(f.view.splash.productName, "Vexal");
    // No update service is set: nothing goes out.
    EXPECT_TRUE(f.http.urls.empty());
    EXPECT_TRUE(f.ui.shown.empty());
}

// The reply's 2.3.0 is newer than the program's 2.2.13, so the update is offered, and button 1
// takes it. The download is handed to the shell to open, and Main returns Ended.
TEST(Startup, TakingAnUpdateEndsTheProgramBeforeTheMainWindow) {
    ShellFixture f;
    f.englishChosen();
    f.settings.saveSetting("Settings", "Update Service", "updates.example.org");
    f.http.reply.ok = true;
    f.http.reply.status = 200;
    f.http.reply.body = R"({"data":{"info":{"version":"2.3.0"}}})";
    f.ui.buttonAnswers = {1};
    EXPECT_EQ(f.app->Main(), StartupResult::Ended);
    ASSERT_EQ(f.http.urls.size(), 1u);
    // rfind with position 0 tests only the start of the address; the query after the question mark
    // is left open.
    EXPECT_EQ(f.http.urls[0].rfind("https://updates.example.org/?", 0), 0u);
    EXPECT_EQ(f.shell.opened, std::vector<std::string>{"https://updates.example.org/Vexal/Vexal-2.3.0.exe"});
    EXPECT_FALSE(f.view.called("main-window"));
}

// A check that times out after its 4000 ms is not repeated and shows no box: one request, then the
// main window.
TEST(Startup, AFailedUpdateCheckLetsStartUpGoOnQuietly) {
    ShellFixture f;
    f.englishChosen();
    f.settings.saveSetting("Settings", "Update Service", "updates.example.org");
    f.http.reply.timedOut = true;
    EXPECT_EQ(f.app->Main(), StartupResult::Running);
    EXPECT_EQ(f.http.urls.size(), 1u);
    EXPECT_EQ(f.http.timeouts[0], 4000);
    EXPECT_TRUE(f.ui.shown.empty());
    EXPECT_TRUE(f.view.called("main-window"));
}

// ---- Closing the main window ----

struct CloseCase {
    const char* name;
    bool timing;
    std::vector<int> answers;  // 1 = the lone button, 0 = its cancel button
    // Sets the discipline to SX and has the services report a loaded ladder; together they shorten
    // the questions.
    bool skiCrossLadder;
    bool allowed;
    // How often the same exit question must appear; it is asked twice before an ordinary exit.
    int exitQuestions;
    bool logOffered;
    // The last two members have defaults, so most rows below can stop after logOffered.
    bool raceOpen = true;
    int leaveRun = 0;  // while timing: what leaving the run would answer (1 leaves); never asked
};

// Holds nothing: each case builds its own ShellFixture. The cases run as Shell/Closing, so the
// plain Closing tests further down form a suite of their own.
class Closing : public ::testing::TestWithParam<CloseCase> {};

TEST_P(Closing, AsksAndDecides) {
    const auto& c = GetParam();
    ShellFixture f;
    f.englishChosen();
    ASSERT_EQ(f.app->Main(), StartupResult::Running);
    // Drops whatever start-up showed, so the counts below cover the closing questions alone.
    f.ui.shown.clear();
    f.app->neighbours.TimingActive = c.timing;
    // While timing, closing is refused: leaving the run is never asked.
    int runQuestions = 0;
    f.services.on.ExitRun = [&] {
        ++runQuestions;
        return c.leaveRun;
    };
    // If closing did unload the screen, this would turn TimingActive off and the comparison with
    // c.timing below would fail.
    f.services.on.UnloadTimingScreen = [&] { f.app->neighbours.TimingActive = false; };
    if (c.skiCrossLadder) {
        f.app->race.Discipline = "SX";
        f.services.on.LadderLoaded = [] { return true; };
    }
    // Only the path is set and no file is written: an open race is recognised by its path.
    if (c.raceOpen) f.app->race.RaceFilePath = f.dir.file("GS.cfg");
    f.ui.buttonAnswers.assign(c.answers.begin(), c.answers.end());
    // The answers are used up in order. In YesYesNoLog, 1 and 1 pass the two exit questions and
    // the third 1 declines the log; in YesThenNo the 0 refuses at the second question, so the log
    // is never offered.
    EXPECT_EQ(f.app->QueryUnload(), c.allowed);
    EXPECT_EQ(static_cast<int>(f.boxesWith("Are You Sure You Wish to Exit Vexal").size()), c.exitQuestions);
    EXPECT_EQ(f.boxesWith("Do You Wish to View and/or Print the Log File").size(), c.logOffered ? 1u : 0u);
    // Both are questions: the title says so, and "&Yes" stands alone with "&No" to cancel,
    // the log offer the other way round.
    for (const auto& b : f.boxesWith("Are You Sure You Wish to Exit Vexal")) {
        EXPECT_EQ(b.title, "Vexal Query");
        EXPECT_TRUE(hasButton(b, "&Yes"));
    }
    for (const auto& b : f.boxesWith("Do You Wish to View and/or Print the Log File")) {
        EXPECT_EQ(b.title, "Vexal Query");
        EXPECT_TRUE(hasButton(b, "&No"));
    }
    EXPECT_EQ(runQuestions, 0);
    EXPECT_EQ(f.app->neighbours.TimingActive, c.timing);
    const auto refusals = f.boxesWith("Can Not Exit Vexal from Timing Screen");
    ASSERT_EQ(refusals.size(), c.timing ? 1u : 0u);
    for (const auto& b : refusals) {
        EXPECT_EQ(b.title, "Vexal Message");
        EXPECT_TRUE(hasButton(b, "&Okay"));
    }
}

// With a loaded SX ladder one Yes is enough and no log is offered, though a race is open. While
// timing, the refusal comes before any question, so the scripted answers stay unused.
INSTANTIATE_TEST_SUITE_P(
    Shell, Closing,
    ::testing::Values(CloseCase{"WhileTimingIsRefused", true, {}, false, false, 0, false, true, 0},
                      // Even an operator who would leave the run is sent to the timing screen's own exit.
                      CloseCase{"WhileTimingIsRefusedWhateverTheRun", true, {1, 1, 1}, false, false, 0, false, true, 1},
                      CloseCase{"WhileTimingAtTheLadderIsRefused", true, {1}, true, false, 0, false, true, 1},
                      CloseCase{"NoAtFirst", false, {0}, false, false, 1, false},
                      CloseCase{"YesThenNo", false, {1, 0}, false, false, 2, false},
                      // The log offer: its lone button is "&No", its cancel "&Yes".
                      CloseCase{"YesYesNoLog", false, {1, 1, 1}, false, true, 2, true},
                      // No race open: no log to view.
                      CloseCase{"NoRaceNoLogOffer", false, {1, 1}, false, true, 2, false, false},
                      CloseCase{"SkiCrossLadderLoaded", false, {1}, true, true, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Closing, ViewingTheLogHandsTheRacesLogToTheViewer) {
    ShellFixture f;
    f.englishChosen();
    ASSERT_EQ(f.app->Main(), StartupResult::Running);
    std::string viewed = "none";
    f.services.on.ViewReport = [&](const std::string& p) { viewed = p; };
    // The folder name has a dot of its own: only the file's extension may be replaced, so
    // "My.Races/GS Men.cfg" gives "My.Races/GS Men.log".
    f.app->race.RaceFilePath = (f.dir.path() / "My.Races" / "GS Men.cfg").string();
    f.ui.buttonAnswers = {1, 1, 0};  // Yes, Yes, then the log offer's "&Yes" (its cancel button)
    EXPECT_TRUE(f.app->QueryUnload());
    EXPECT_EQ(viewed, (f.dir.path() / "My.Races" / "GS Men.log").string());

    // The menu's View Log entry hands over the same file.
    viewed = "none";
    // The value was set back to "none" so that the first hand-over cannot pass for this one.
    f.app->ViewLogEntry();
    EXPECT_EQ(viewed, (f.dir.path() / "My.Races" / "GS Men.log").string());
}

TEST(Closing, AnRtnmBoardIsBlankedEvenWhenTheOperatorStays) {
    ShellFixture f;
    f.englishChosen();
    ASSERT_EQ(f.app->Main(), StartupResult::Running);
    int blanked = 0;
    // Starts at -1, a value that shows the script never ran, as 0 could also be a real reading.
    int boardsOnWhileBlanking = -1;
    f.services.on.BlankFirstBoard = [&] {
        ++blanked;
        boardsOnWhileBlanking = f.app->boards.BoardsOn;
    };
    // The model is set with its trailing blank.
    f.app->race.DspBoard.Model = "RTNM ";
    // Yes, then No: the operator stays, and the board has been blanked all the same.
    f.ui.buttonAnswers = {1, 0};
    EXPECT_FALSE(f.app->QueryUnload());
    EXPECT_EQ(blanked, 1);
    EXPECT_EQ(boardsOnWhileBlanking, 1);
    // BoardsOn is 1 during the blanking and 0 once the closing is over, even though the program
    // goes on.
    EXPECT_EQ(f.app->boards.BoardsOn, 0);
}

TEST(Version, TextsAndComparison) {
    EXPECT_EQ(makeVersionNumber(2, 2, 13), "2.2.13");
    // The text form puts a blank in front of the number, and the title below has two blanks before
    // its v.
    EXPECT_EQ(makeVersionText(2, 2, 13), " 2.2.13");
    EXPECT_EQ(makeVersionText(0, 9, 1), " 0.9.1");  // zero has no sign either
    EXPECT_EQ(makeProgramTitle("Vexal", "2.2.13"), "Vexal  v2.2.13");

    struct Case {
        const char* a;
        const char* b;
        // 1 when a is the newer, -1 when b is, 0 when they are equal; the test compares the exact
        // value, not just the sign.
        int cmp;
    };
    // Fields are compared as numbers from the left, and the first difference decides: 2.10 beats
    // 2.9.99 because 10 is more than 9. A missing field counts as zero, so 2.2 equals 2.2.0 while
    // 2.2.13 is older than 2.2.13.1. Leading zeros do not matter.
    for (const auto& c : std::vector<Case>{{"2.2.13", "2.2.13", 0},
                                           {"2.2.13", "2.2.9", 1},  // numeric, not text order
                                           {"2.10", "2.9.99", 1},
                                           {"2.2", "2.2.0", 0},
                                           {"2.2.13", "2.2.13.1", -1},
                                           {"3", "2.99.99", 1},
                                           {"002.2.13", "2.2.13", 0}}) {
        auto a = parseVersion(c.a);
        auto b = parseVersion(c.b);
        // Both must parse before they are dereferenced, so a failure here ends the test.
        ASSERT_TRUE(a && b) << c.a << " " << c.b;
        EXPECT_EQ(compareVersions(*a, *b), c.cmp) << c.a << " vs " << c.b;
    }
    // The whole text has to be a version: empty fields, signs, letters, commas and trailing blanks
    // or line ends are refused, not skipped. So are nine fields, and a single field of ten digits,
    // although 1234567890 would fit a 32-bit int.
    for (const char* bad : {"", ".", "2.", ".2", "2..2", "v2.2.13", "2.2.13 ", "2,2,13", "2.2.13-beta",
                            "1.2.3.4.5.6.7.8.9", "1234567890", "2.2.13\n", "-2.2"}) {
        EXPECT_FALSE(parseVersion(bad)) << bad;
    }
}

}  // namespace
}  // namespace vexal::test
