// Keys, panel words and captions into workflow steps and timing commands.

#include "shell/dispatcher.h"

#include <gtest/gtest.h>

#include "reports/scripted_printer.h"
#include "shell/shell_fixture.h"

namespace vexal::test {
namespace {

// An App in menu mode with every step enabled; each service records its
// name in `effect` instead of opening its form.
struct DispatchFixture : ShellFixture {
    std::string effect;
    int exitRunAnswer = 1;

    DispatchFixture() {
        englishChosen();
        EXPECT_EQ(app->Main(), StartupResult::Running);
        ui.shown.clear();
        view.calls.clear();
        auto& s = services.on;
        auto record = [this](const char* name) { return [this, name] { effect = name; }; };
        s.RaceChoicePanel = record("race-choice");
        s.DeviceChoicePanel = record("device-choice");
        s.ConfigTimer = record("config-timer");
        s.RacerLoad = record("racer-load");
        s.ViewCategoryBibs = record("show-cats");
        s.EditRacerFromTiming = record("edit-racers");
        s.UtilityMenu = record("utility");
        s.ChooseRun = [this] {
            effect = "choose-run";
            return false;
        };
        s.ExitRun = [this] {
            effect = "exit-timing";
            return exitRunAnswer;
        };
        s.SyncTimerForm = [this](const std::string&) {
            effect = "sync";
            return true;
        };
        view.onClose = [this] {
            effect = "close";
            return false;
        };
        enableAll();
    }
    // A race open, its timer configured and synchronised and run 1 chosen:
    // every step stays enabled through the refreshes the steps make.
    void enableAll() {
        app->race.RaceFilePath = dir.file("GS.cfg");
        app->race.TimerCommSettings = "COM1: 9600,N,8,1";
        app->race.ChannelCodes[kChanStart] = "S  ";
        app->race.SyncOffset = 36000;
        app->race.CurRun = 1;
        app->RefreshMenuState();
        EXPECT_EQ(menuStepsText(app->state.Steps), "1111111111");
        app->state.CommandsEnabled = true;
        app->state.MenuActive = true;
        ui.buttonAnswers.clear();
    }
    // What one key did: a service's name or the stored timing command code.
    // Each key is pressed with the main menu (or the timing screen) loaded,
    // unless menuLoaded says otherwise.
    bool menuLoaded = true;
    std::string press(const std::string& key) {
        app->state.MenuActive = menuLoaded;
        effect.clear();
        app->neighbours.TimingCommand.clear();
        ui.buttonAnswers = {1, 1};  // the synchronisation's questions: Yes, No printer
        app->CommandFromKey(key);
        if (!app->neighbours.TimingCommand.empty()) return app->neighbours.TimingCommand;
        return effect;
    }
    std::string run(const std::string& caption) {
        effect.clear();
        app->neighbours.TimingCommand.clear();
        app->DoMenuCommand(caption);
        if (!app->neighbours.TimingCommand.empty()) return app->neighbours.TimingCommand;
        return effect;
    }
};

struct KeyCase {
    const char* key;
    const char* effect;
};

// Every key name and panel word of the function-key and timing-key bars.
const KeyCase keyCases[] = {
    {"F1", "race-choice"},
    {"F2", "device-choice"},
    {"F3", "config-timer"},
    {"F4", "racer-load"},
    {"F5", "sync"},
    {"F6", "show-cats"},
    {"F7", "edit-racers"},
    {"F8", "utility"},
    {"F9", "choose-run"},
    {"F10", "close"},

    {"TALT I", "I"},
    {"TIgnore", "I"},
    {"TPulses", "I"},
    {"TCTRL S", "FS"},
    {"TFALSE", "FS"},
    {"TStart", "FS"},
    {"TF1", "F1"},
    {"TIn", "F1"},
    {"TGate", "F1"},
    {"TF2", "F2"},
    {"TPrint", "F2"},
    {"TRcrs", "F2"},
    {"TF3", "F3"},
    {"TChng", "F3"},
    {"TLmts", "F3"},
    {"TF4", "F4"},
    {"T.", "F4"},
    {"TDNS", "F4"},
    {"TALT S", "SS"},
    {"TSame", "SS"},
    {"TStart.", "SS"},
    {"TF5", "F5"},
    {"TOver", "F5"},
    {"TTake", "F5"},
    {"TMove.", "F5"},
    {"TDown", "F5"},
    {"TF6", "F6"},
    {"TAttr", "F6"},
    {"TF7", "F7"},
    {"TEdit", "F7"},
    {"TLive", "F7"},
    {"TF8", "F8"},
    {"TMove", "F8"},
    {"TUp", "F8"},
    {"TF9", "F9"},
    {"TDNF", "F9"},
    {"TALT F", "SF"},
    {"TSame.", "SF"},
    {"TFinish", "SF"},
    {"TSHFT F", "WF"},
    {"T.Move.", "WF"},
    {"T.Finish.", "WF"},
    {"TF10", "exit-timing"},
    {"TDump", "exit-timing"},
    {"TExit", "exit-timing"},
    {"TCTRL F", "FF"},
    {"TFalse.", "FF"},
    {"TFinish.", "FF"},
    {"T'A'", "A"},
    {"TArm /", "A"},
    {"TDisArm", "A"},

    // Captions pass through as they are.
    {"Choose Race", "race-choice"},
    {"Time Race", "choose-run"},
    {"Toggle Ignore Pulses", "I"},
    {"Move Finish", "WF"},
    {"Exit Timing Race", "exit-timing"},
    // With its hot-key mark a caption is no command; nor are an empty
    // timing panel, a lower-case key or a caption CommandFromKey does not pass.
    {"&Time Race", ""},
    {"T", ""},
    {"f1", ""},
    {"TALT  I", ""},
    {"Best Times to Now", ""},
    {"Move Down", ""},
    {"Ghost Racer on Course", ""},
    {"Trigger Start from Keyboard", ""},
    {"", ""},
};

class KeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, KeyBecomesItsCommand) {
    DispatchFixture f;
    f.app->race.RaceType = 3;
    f.app->race.StartTrigger = "T";
    EXPECT_EQ(f.press(GetParam().key), GetParam().effect) << GetParam().key;
}

INSTANTIATE_TEST_SUITE_P(Shell, KeyTable, ::testing::ValuesIn(keyCases));

TEST(Dispatcher, EveryRowOfTheKeyTableIsCovered) {
    // Guards the table above against a row added to the program's table only.
    std::size_t words = 0;
    for (const auto& row : keyNameTable()) {
        ++words;
        for (int id : row.panelWordIds) words += id != 0;
    }
    // 27 key names and 36 panel words; "." stands in three rows and selects the first.
    EXPECT_EQ(words, 63u);
}

TEST(Dispatcher, TimingCaptionsPassedDirectly) {
    struct Case {
        const char* caption;
        int raceType;
        const char* trigger;
        const char* effect;
    };
    for (const auto& c : std::vector<Case>{
             {"Best Times to Now", 1, "S", "B"},
             {"Top Ranked to Now", 1, "S", "R"},
             {"Ghost Racer on Course", 3, "S", "G"},
             {"Ghost Racer on Course", 1, "S", ""},
             {"Trigger Start from Keyboard", 1, "T", "T"},
             {"Trigger Start from Keyboard", 1, "S", ""},
             {"Arm / DisArm Finish", 1, "S", "A"},
             {"Move Down", 1, "S", ""},
             {"Did Not Start", 1, "S", "F4"},
         }) {
        DispatchFixture f;
        f.app->race.RaceType = static_cast<std::int16_t>(c.raceType);
        f.app->race.StartTrigger = c.trigger;
        EXPECT_EQ(f.run(c.caption), c.effect) << c.caption << " type " << c.raceType;
    }
}

TEST(Dispatcher, SameStartAndSameFinishReleaseAlt) {
    DispatchFixture f;
    int altHeld = 1;
    f.services.on.ClearAltHeld = [&] { altHeld = 0; };
    for (const char* caption : {"Same Start Time", "Same Finish Time"}) {
        altHeld = 1;
        f.run(caption);
        EXPECT_EQ(altHeld, 0) << caption;
    }
    altHeld = 1;
    f.run("In Gate");
    EXPECT_EQ(altHeld, 1);
}

TEST(Dispatcher, NothingWhileNoMenuIsLoaded) {
    DispatchFixture f;
    f.menuLoaded = false;
    EXPECT_EQ(f.press("F1"), "");
    EXPECT_EQ(f.press("TF1"), "");
}

TEST(Dispatcher, DisabledStepsAndHeldCommandsDoNothingExceptExitAndF1) {
    DispatchFixture f;
    f.app->race = RaceSettings{};
    f.app->RefreshMenuState();
    for (const char* key : {"F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9"}) EXPECT_EQ(f.press(key), "") << key;

    // While a form holds the workflow steps only the exit runs ...
    f.enableAll();
    f.app->state.CommandsEnabled = false;
    EXPECT_EQ(f.press("F9"), "");
    EXPECT_EQ(f.press("TF10"), "");  // the exit from timing needs commands too
    EXPECT_EQ(f.press("F10"), "close");
    // ... and F1, which opens the steps again.
    EXPECT_EQ(f.press("F1"), "race-choice");
    EXPECT_TRUE(f.app->state.CommandsEnabled);
    // Timing commands are stored whatever the steps are.
    f.app->state.CommandsEnabled = false;
    EXPECT_EQ(f.press("TF1"), "F1");
}

TEST(Dispatcher, TimeRaceSwitchesToTimingModeAndExitComesBack) {
    DispatchFixture f;
    f.services.on.ChooseRun = [] { return true; };
    int timingScreens = 0;
    f.services.on.LoadTimingScreen = [&] { ++timingScreens; };
    f.services.on.UnloadTimingScreen = [&] { --timingScreens; };
    std::string output;
    f.services.on.ResultsOutput = [&] { output = "results"; };

    f.view.calls.clear();
    f.press("F9");
    EXPECT_EQ(timingScreens, 1);
    EXPECT_GE(f.view.indexOf("no-menu-bars"), 0);
    EXPECT_GT(f.view.indexOf("unload-menu"), f.view.indexOf("no-menu-bars"));
    EXPECT_GT(f.view.indexOf("timing-bars"), f.view.indexOf("unload-menu"));

    // ExitRun says stay: timing goes on.
    f.exitRunAnswer = 0;
    f.view.calls.clear();
    EXPECT_EQ(f.press("TF10"), "exit-timing");
    EXPECT_EQ(timingScreens, 1);
    EXPECT_FALSE(f.view.called("menu-bars"));

    // Back to the menu with the results output.
    f.exitRunAnswer = 2;
    f.press("TF10");
    EXPECT_EQ(timingScreens, 0);
    EXPECT_TRUE(f.view.called("no-timing-bars"));
    EXPECT_TRUE(f.view.called("menu-bars"));
    EXPECT_TRUE(f.view.called("load-menu"));
    EXPECT_EQ(output, "results");
    EXPECT_TRUE(f.app->state.MenuActive);
}

TEST(Dispatcher, ExitWithoutQuestionSkipsRunControl) {
    DispatchFixture f;
    f.app->state.ExitWithoutQuestion = true;
    f.view.calls.clear();
    EXPECT_EQ(f.press("TF10"), "");
    EXPECT_TRUE(f.view.called("load-menu"));
    EXPECT_TRUE(f.view.called("focus"));
    EXPECT_TRUE(f.ui.shown.empty());
}

// ---- The synchronisation set-up ----

TEST(SyncTime, SingleCourseWithStartCodeAsksNoChannel) {
    DispatchFixture f;
    f.app->race.TimerMenuId = 2445;  // "&e) ALGE - Timy"
    std::string caption;
    f.services.on.SyncTimerForm = [&](const std::string& c) {
        caption = c;
        return true;
    };
    f.ui.buttonAnswers = {1, 1};  // connected: Yes; print: No
    f.app->CommandFromKey("F5");
    EXPECT_TRUE(f.ui.ofKind("input").empty());
    EXPECT_EQ(f.app->neighbours.SyncChannel, "S");
    EXPECT_EQ(f.app->state.PrinterIndex, -1);
    EXPECT_EQ(caption, "Synchronize Timer  < ALGE - Timy >");
}

TEST(SyncTime, DualRaceAlwaysAsksTheChannelProposingFinishWithTriggerT) {
    DispatchFixture f;
    f.app->race.DualType = 1;
    f.app->race.StartTrigger = "T";
    f.app->race.ChannelCodes[kChanFinish] = "F  ";
    f.ui.inputAnswers = {InputBoxAnswer{1, " F2 "}};
    f.ui.buttonAnswers = {1, 1};
    f.app->CommandFromKey("F5");
    ASSERT_EQ(f.ui.ofKind("input").size(), 1u);
    EXPECT_EQ(f.ui.lastInput.defaultText, "F  ");
    EXPECT_EQ(f.ui.lastInput.fieldLength, 3);
    EXPECT_EQ(f.app->neighbours.SyncChannel, "F2");
    EXPECT_EQ(f.effect, "sync");
}

TEST(SyncTime, CancelInAnyQuestionEndsWithoutTheForm) {
    for (int cancelAt = 0; cancelAt < 3; ++cancelAt) {
        DispatchFixture f;
        f.app->race.DualType = 1;
        f.ui.inputAnswers = {InputBoxAnswer{cancelAt == 0 ? 0 : 1, "S"}};
        f.ui.buttonAnswers.clear();
        if (cancelAt >= 1) f.ui.buttonAnswers.push_back(cancelAt == 1 ? 0 : 1);
        if (cancelAt >= 2) f.ui.buttonAnswers.push_back(0);
        f.view.calls.clear();
        f.effect.clear();
        f.app->DoMenuCommand("Sync Time");
        EXPECT_EQ(f.effect, "") << "cancel at question " << cancelAt;
        EXPECT_TRUE(f.view.called("focus")) << cancelAt;
        // Nothing is asked after the cancelled question.
        EXPECT_EQ(f.ui.shown.size(), static_cast<std::size_t>(cancelAt + 1)) << cancelAt;
    }
}

TEST(SyncTime, PrinterChoice) {
    DispatchFixture f;
    // "Office" is offered but no longer installed.
    ScriptedPrinter& printers = f.printers;
    printers.installed = {"Spare", "Timing Desk"};
    f.app->state.PrinterList = {"Office", "Timing Desk"};
    f.app->state.DefaultPrinterNo = 2;
    f.ui.buttonAnswers = {1, 2};
    f.ui.listAnswers = {std::string("Timing Desk")};
    f.app->DoMenuCommand("Sync Time");
    f.app->activity.PrintRaw("check");  // a job goes to the printer chosen
    ASSERT_FALSE(printers.jobs.empty());
    EXPECT_EQ(printers.jobs.back().printer, "Timing Desk");
    EXPECT_EQ(f.app->state.PrinterIndex, 1);
    auto lists = f.ui.ofKind("list");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].defaultButton, 2);

    // A printer that cannot be made current: a message, and no printing.
    f.ui.shown.clear();
    f.ui.buttonAnswers = {1, 2, 1};
    f.ui.listAnswers = {std::string("Office")};
    f.app->DoMenuCommand("Sync Time");
    EXPECT_EQ(f.app->state.PrinterIndex, -1);
    EXPECT_EQ(f.boxesWith("Printer Not Found - continuing without printer").size(), 1u);
    EXPECT_EQ(f.effect, "sync");
}

// ---- Main menu entries ----

TEST(MainMenu, RaceEntryForgetsTheSynchronisationAndSetsTheCaption) {
    DispatchFixture f;
    f.app->race.SyncOffset = 36000;
    std::string asked;
    f.services.on.RaceChoice = [&](const std::string& caption) {
        asked = caption;
        f.app->race.RaceFilePath = "/home/op/Vexal/Races/GS Men.cfg";
    };
    f.app->state.CommandsEnabled = false;
    f.app->RaceEntry(2);
    EXPECT_EQ(asked, "Open Race");
    EXPECT_EQ(f.app->race.SyncOffset, 0);
    EXPECT_TRUE(f.app->state.CommandsEnabled);
    EXPECT_EQ(f.view.caption, "Vexal  v2.2.13 - GS Men");
    // The race's timer settings stay; its synchronisation must be made again.
    EXPECT_EQ(menuStepsText(f.view.steps), "1111110001");
}

// Every timing command by its own caption: the code it stores, and whether it
// lets go of a held Alt. Only the two "same time" copies release Alt: the
// operator reaches them with Alt held, and a later key must not read as Alt.
TEST(Dispatcher, EveryTimingCaptionStoresItsCodeAndOnlySameTimesReleaseAlt) {
    struct Case {
        int textId;
        const char* code;
        bool releasesAlt;
    };
    const Case cases[] = {
        {4001, "I", false},  {4021, "G", false},  {4002, "FS", false}, {4003, "F1", false}, {4004, "F2", false},
        {4005, "F3", false}, {4006, "F4", false}, {4007, "SS", true},  {4008, "F5", false}, {4009, "F6", false},
        {4010, "F7", false}, {4011, "F8", false}, {4012, "F9", false}, {4013, "SF", true},  {4022, "WF", false},
        {4015, "FF", false}, {4016, "A", false},  {4018, "B", false},  {4019, "R", false},  {4020, "T", false},
    };
    DispatchFixture f;
    f.app->race.RaceType = 3;        // so the ghost racer is offered
    f.app->race.StartTrigger = "T";  // so the keyboard start is offered
    int altHeld = 1;
    f.services.on.ClearAltHeld = [&] { altHeld = 0; };
    for (const auto& c : cases) {
        altHeld = 1;
        EXPECT_EQ(f.run(f.app->hotKeyFree(c.textId)), c.code) << c.textId;
        EXPECT_EQ(altHeld, c.releasesAlt ? 0 : 1) << c.textId;
    }
}

// The synchronisation asks first whether the timer runs in time-of-day mode,
// then whether to print the pulse; the questions keep that order and wording.
TEST(SyncTime, AsksTimeOfDayModeThenPrinting) {
    DispatchFixture f;
    f.ui.buttonAnswers = {1, 1};
    f.app->DoMenuCommand("Sync Time");
    auto asked = f.ui.ofKind("button");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, "Is TIMER connected and running in TIME OF DAY MODE");
    EXPECT_EQ(asked[0].buttons[0], "&Yes");
    EXPECT_EQ(asked[1].text, "Print Synchronization Pulse to a Printer");
    EXPECT_EQ(asked[1].buttons[0], "&No");
    EXPECT_EQ(asked[1].buttons[1], "&Yes");
    EXPECT_EQ(f.effect, "sync");
}

}  // namespace
}  // namespace vexal::test

#include "common/text_routines.h"
#include "racefiles/race_file.h"
#include "support/menu_steps_text.h"

namespace vexal::test {
namespace {

TEST(MainMenu, EditRaceParametersReadsTheStoredHeaderFirst) {
    DispatchFixture f;
    f.app->race.RaceType = 1;
    f.app->race.StartInterval = 30;
    ASSERT_TRUE(SaveRaceHdr(f.app->race, Course::Blue).ok());
    f.app->race.StartInterval = 99;  // changed in memory only
    double seenInterval = -1;
    f.services.on.EditRaceParameters = [&] { seenInterval = f.app->race.StartInterval; };
    f.app->EditRaceParametersEntry();
    EXPECT_EQ(seenInterval, 30);
    EXPECT_TRUE(f.ui.shown.empty());
}

TEST(MainMenu, EditRaceParametersOnAMissingRaceFileShowsTheErrorBox) {
    DispatchFixture f;
    f.app->race.RaceFilePath = f.dir.file("gone.cfg");
    bool opened = false;
    f.services.on.EditRaceParameters = [&] { opened = true; };
    f.ui.buttonAnswers = {0};  // the error box closed without a button: Ignore
    f.app->EditRaceParametersEntry();
    EXPECT_EQ(f.ui.ofKind("button").size(), 1u);
    EXPECT_EQ(f.ui.ofKind("button")[0].title, "Error Message");
    EXPECT_TRUE(opened);
}

}  // namespace
}  // namespace vexal::test

namespace vexal::test {
namespace {

TEST(MainMenu, NoDisplayBoardSwitchesTheFirstBoardOffInTheRaceFile) {
    DispatchFixture f;
    f.app->race.DspBoard.Model = "RTNM ";
    f.app->NoDisplayEntry();
    EXPECT_EQ(TrimStr(f.app->race.DspBoard.Model), "NONE");
    RaceSettings stored;
    stored.RaceFilePath = f.app->race.RaceFilePath;
    ASSERT_TRUE(LoadRaceHdr(stored, 0, Course::Blue, 0).ok());
    EXPECT_EQ(TrimStr(stored.DspBoard.Model), "NONE");
    ASSERT_FALSE(f.ui.ofKind("sound").empty());
    EXPECT_EQ(f.ui.ofKind("sound").back().text, "Ding");

    // Without a race nothing is written and nothing complains.
    ShellFixture g;
    g.app->race.DspBoard.Model = "HL970";
    g.app->NoDisplayEntry();
    EXPECT_EQ(TrimStr(g.app->race.DspBoard.Model), "NONE");
    EXPECT_TRUE(g.ui.ofKind("button").empty());

    // A race file that cannot be written is said in the error box.
    DispatchFixture h;
    h.app->race.RaceFilePath = h.dir.file("gone/GS.cfg");
    h.app->race.DspBoard.Model = "RTNM ";
    h.ui.buttonAnswers = {0};
    h.app->NoDisplayEntry();
    ASSERT_EQ(h.ui.ofKind("button").size(), 1u);
    EXPECT_EQ(h.ui.ofKind("button")[0].title, "Error Message");
}

// With no race open the race parameters open without reading a file, and
// nothing is said.
TEST(MainMenu, EditRaceParametersWithNoRaceOpenReadsNothing) {
    DispatchFixture f;
    f.app->race.RaceFilePath.clear();
    bool opened = false;
    f.services.on.EditRaceParameters = [&] { opened = true; };
    f.app->EditRaceParametersEntry();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(f.ui.shown.empty());
}

// A device's form that took the main menu's place gives it back: the menu's
// keys work again.
TEST(MainMenu, TheMenuGivenBackTakesItsKeysAgain) {
    DispatchFixture f;
    f.app->state.MenuActive = false;
    f.effect.clear();
    f.app->CommandFromKey("F1");
    EXPECT_EQ(f.effect, "") << "no key while the menu is away";
    f.app->returnToMainMenu();
    f.app->CommandFromKey("F1");
    EXPECT_EQ(f.effect, "race-choice");
}

// The main menu's clock gives the focus back to the racer editor while it
// stands, and to nothing otherwise.
TEST(MainMenu, TheClockRefocusesTheRacerEditorOnlyWhileItIsOpen) {
    DispatchFixture f;
    int refocused = 0;
    f.services.on.RefocusRacerEdit = [&] { ++refocused; };
    for (const bool open : {false, true}) {
        refocused = 0;
        f.app->neighbours.EditorOpen = open;
        f.app->MenuClockTick();
        EXPECT_EQ(refocused, open ? 1 : 0) << open;
    }
}

// "No Matrix" says so and rings only from the pop-up menu; the Configure
// Race menu's copy of the entry does nothing.
TEST(MainMenu, NoMatrixSpeaksOnlyFromThePopUpMenu) {
    for (const bool fromPopUp : {false, true}) {
        DispatchFixture f;
        f.app->NoMatrixEntry(fromPopUp);
        std::vector<std::string> seen;
        for (const auto& b : f.ui.shown) seen.push_back(b.kind + ":" + b.text);
        const std::vector<std::string> said =
            fromPopUp ? std::vector<std::string>{"plain:No Matrix Chosen", "sound:Ding"} : std::vector<std::string>{};
        EXPECT_EQ(seen, said) << fromPopUp;
    }
}

}  // namespace
}  // namespace vexal::test

namespace vexal::test {
namespace {

// The device entries of the main menu: the choice runs first, and the
// device's test follows only when the timer choice went through and the
// device chosen is not "NONE". Each board is tested on its own model: the
// first board's entry looks at the first board, the second's at the second.
TEST(MainMenu, ADeviceEntryRunsItsTestOnlyAfterAConfirmedChoiceOfARealDevice) {
    struct Case {
        const char* entry;
        bool confirmed;
        const char* timer;
        const char* first;
        const char* second;
        std::vector<std::string> asked;
    };
    const std::vector<Case> cases = {
        {"timer", true, "TIMY ", "NONE ", "NONE ", {"TIMER", "TEST TIMER PULSE"}},
        {"timer", false, "TIMY ", "HL970", "ALGE ", {"TIMER"}},
        {"timer", true, "NONE ", "HL970", "ALGE ", {"TIMER"}},
        {"first", true, "TIMY ", "HL970", "NONE ", {"FIRST", "TEST DISPLAY BOARD"}},
        {"first", false, "TIMY ", "HL970", "ALGE ", {"FIRST"}},
        {"first", true, "TIMY ", "NONE ", "ALGE ", {"FIRST"}},
        {"second", true, "TIMY ", "NONE ", "ALGE ", {"SECOND", "TEST 2nd Display Board"}},
        {"second", false, "TIMY ", "HL970", "ALGE ", {"SECOND"}},
        {"second", true, "TIMY ", "HL970", "NONE ", {"SECOND"}},
        // A test entry runs the device's test alone, whatever is chosen.
        {"timer test", false, "NONE ", "NONE ", "NONE ", {"TEST TIMER PULSE"}},
        {"first test", false, "TIMY ", "NONE ", "NONE ", {"TEST DISPLAY BOARD"}},
        {"second test", false, "TIMY ", "NONE ", "NONE ", {"TEST 2nd Display Board"}},
    };
    for (const auto& c : cases) {
        DispatchFixture f;
        std::vector<std::string> asked;
        auto record = [&](const std::string& caption, int show) {
            asked.push_back(caption);
            EXPECT_EQ(show, 0) << "the menu shows no choice panel";
        };
        f.services.on.TimerChoice = record;
        f.services.on.ChooseDisplayBoard = record;
        f.services.on.ChooseMatrixBoard = record;
        f.services.on.TimerChoiceConfirmed = [&] { return c.confirmed; };
        f.app->race.TimerModel = c.timer;
        f.app->race.DspBoard.Model = c.first;
        f.app->race.MtxBoard.Model = c.second;
        std::vector<std::string> expected = c.asked;
        const std::string entry = c.entry;
        if (entry == "timer") {
            f.app->TimerEntry(2443);
            expected[0] = StripHotKeys(f.app->texts.ResText(2443));
        } else if (entry == "first") {
            f.app->DisplayEntry(2341);
            expected[0] = StripHotKeys(f.app->texts.ResText(2341));
        } else if (entry == "second") {
            f.app->MatrixEntry(1941);
            expected[0] = StripHotKeys(f.app->texts.ResText(1941));
        } else if (entry == "timer test") {
            f.app->TimerTestEntry();
        } else if (entry == "first test") {
            f.app->DisplayTestEntry();
        } else {
            f.app->MatrixTestEntry();
        }
        EXPECT_EQ(asked, expected) << c.entry << " confirmed " << c.confirmed << " " << c.timer << "/" << c.first << "/"
                                   << c.second;
        EXPECT_EQ(f.view.calls.back(), "focus");
    }
}

// The time-of-day button says what the board does now: off after blanking
// it, on when the clock feeds it again.
TEST(MainMenu, TheTimeOfDayButtonSaysWhetherTheBoardShowsTheTime) {
    DispatchFixture f;
    int blanked = 0;
    f.services.on.BlankFirstBoard = [&] { ++blanked; };
    f.app->boards.BoardsOn = 0;
    EXPECT_EQ(f.app->TodButtonClick(), "Display TOD On");
    EXPECT_EQ(f.app->boards.BoardsOn, 1);
    EXPECT_EQ(blanked, 0);
    EXPECT_EQ(f.app->TodButtonClick(), "Display TOD Off");
    EXPECT_EQ(f.app->boards.BoardsOn, 0);
    EXPECT_EQ(blanked, 1);
}

}  // namespace
}  // namespace vexal::test

namespace vexal::test {
namespace {

// Leaving timing writes each course's settings back to the race file before
// run control asks anything: the Blue course's always, the Red course's in a
// race on two courses. What was written stays even when the operator then
// stays in timing.
TEST(Dispatcher, LeavingTimingWritesBackTheSettingsOfEachCourseOfTheRace) {
    for (int dualType : {0, 1}) {
        DispatchFixture f;
        RaceSettings& race = f.app->race;
        race.RaceType = dualType > 0 ? 3 : 1;
        race.DualType = static_cast<std::int16_t>(dualType);
        race.NumCats = 2;
        race.Cats.resize(3);
        race.cat(1).CatBibList = ",1-20,";
        race.cat(2).CatBibList = ",21-40,";
        race.CurCat = {1, 2};
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
        ASSERT_TRUE(SaveRaceHdr(race, Course::Red).ok());
        // Timing moved both courses on; only memory knows it yet.
        race.NextStartPos = {7, 9};
        f.services.on.ChooseRun = [] { return true; };
        f.press("F9");
        f.exitRunAnswer = 0;  // stay in timing
        EXPECT_EQ(f.press("TF10"), "exit-timing");

        auto stored = [&](int cat, Course course) {
            RaceSettings s;
            s.RaceFilePath = race.RaceFilePath;
            EXPECT_TRUE(LoadRaceHdr(s, cat, course, 0).ok());
            return s.NextStartPos[course == Course::Blue ? 0 : 1];
        };
        EXPECT_EQ(stored(1, Course::Blue), 7) << dualType;
        EXPECT_EQ(stored(2, Course::Red), dualType > 0 ? 9 : 0) << dualType;
    }
}

}  // namespace
}  // namespace vexal::test
