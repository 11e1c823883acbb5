#pragma once
// Race choice and run control over scripted boxes and dialogs, on real race
// files in a temporary folder.

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/boxes.h"
#include "common/error_state.h"
#include "common/path_routines.h"
#include "common/text_routines.h"
#include "common/texts.h"
#include "devices/timer_catalogue.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"
#include "shell/pickers.h"
#include "shell/race_choice.h"
#include "shell/race_choice_steps.h"
#include "shell/run_control.h"
#include "support/fixture_pass.h"
#include "support/memory_settings.h"
#include "support/named_ports.h"
#include "support/scripted_clock.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support/timer_models.h"

namespace vexal::test {

// File dialogs answering from queues (nullopt: the operator cancelled); an
// empty queue cancels. Records the folder each dialog started in.
class ScriptedDialogs : public FileDialogPort {
public:
    std::deque<std::optional<std::string>> saveAnswers, openAnswers, folderAnswers;
    std::vector<std::string> saveStarts, openStarts, folderStarts;

    std::optional<std::string> saveFileName(const std::string&, const std::string&,
                                            const std::string& initialFolder) override {
        saveStarts.push_back(initialFolder);
        return next(saveAnswers);
    }
    std::optional<std::string> openFileName(const std::string&, const std::string&,
                                            const std::string& initialFolder) override {
        openStarts.push_back(initialFolder);
        return next(openAnswers);
    }
    std::optional<std::string> openOrNewFileName(const std::string& title, const std::string& filter,
                                                 const std::string& initialFolder) override {
        return openFileName(title, filter, initialFolder);
    }
    std::optional<std::string> pickFolder(const std::string&, const std::string&,
                                          const std::string& startFolder) override {
        folderStarts.push_back(startFolder);
        return next(folderAnswers);
    }

private:
    static std::optional<std::string> next(std::deque<std::optional<std::string>>& q) {
        if (q.empty()) return std::nullopt;
        auto a = q.front();
        q.pop_front();
        return a;
    }
};

// The program's side of the race choice as a test scripts it: a scripted
// call runs its script; an unscripted one does what the race choice needs
// without the program's windows and workflows: a new race starts from fresh
// settings, the menu's steps are busy, and no ladder is loaded.
struct ScriptedChoiceHooks : RaceChoiceHooks {
    explicit ScriptedChoiceHooks(RaceSettings& race) : race_(race) {}
    struct Script {
        std::function<void()> refreshMenuState, backToMainMenu, unloadRaceParms, updateCaption, focusMainWindow,
            resetAllDefaults, discardNewRace, resetLiveState, showLadderScreen;
        std::function<bool()> commandsEnabled, ladderActive;
        std::function<void(const std::string&)> readLadderControl;
    } on;

    void refreshMenuState() override { run(on.refreshMenuState); }
    void backToMainMenu() override { run(on.backToMainMenu); }
    void unloadRaceParms() override { run(on.unloadRaceParms); }
    void updateCaption() override { run(on.updateCaption); }
    bool commandsEnabled() override { return on.commandsEnabled && on.commandsEnabled(); }
    void focusMainWindow() override { run(on.focusMainWindow); }
    void resetAllDefaults() override {
        if (on.resetAllDefaults)
            on.resetAllDefaults();
        else
            race_ = RaceSettings{};
    }
    void discardNewRace() override { run(on.discardNewRace); }
    void resetLiveState() override { run(on.resetLiveState); }
    void readLadderControl(const std::string& racePath) override {
        if (on.readLadderControl) on.readLadderControl(racePath);
    }
    void showLadderScreen() override { run(on.showLadderScreen); }
    bool ladderActive() override { return on.ladderActive && on.ladderActive(); }

private:
    static void run(const std::function<void()>& script) {
        if (script) script();
    }
    RaceSettings& race_;
};

// Run control's side in the program as a test scripts it: unscripted, no
// racer is on course and the timer link is sound.
struct ScriptedRunHooks : RunControlHooks {
    struct Script {
        std::function<void()> refreshMenuState, focusMainWindow, closeTimer;
        std::function<int()> numOnCourse, commsError;
    } on;

    void refreshMenuState() override {
        if (on.refreshMenuState) on.refreshMenuState();
    }
    void focusMainWindow() override {
        if (on.focusMainWindow) on.focusMainWindow();
    }
    int numOnCourse() override { return on.numOnCourse ? on.numOnCourse() : 0; }
    int commsError() override { return on.commsError ? on.commsError() : 0; }
    void closeTimer() override {
        if (on.closeTimer) on.closeTimer();
    }
};

struct RacesFixture {
    TempDir dir;
    ScriptedUi ui;
    MemorySettings settings;
    ScriptedClock clock;
    ScriptedDialogs dialogs;
    Texts texts{ui, settings};
    ErrorState errors;
    Boxes boxes{ui, texts, errors};
    RaceSettings race;
    Pickers pickers{boxes, settings, dialogs};
    // What the program gives the race choice and run control, as each test
    // scripts it: by default a set-up that ends without changing the race,
    // no ladder to open and no parallel rounds to settle.
    std::function<bool()> newRace = [] { return true; };
    std::function<bool(const std::string&)> openQualificationRaces = [](const std::string&) { return false; };
    std::function<bool()> roundControl = [] { return true; };
    TrapFlags traps;
    // The devices the serial ports stand for: each name itself until a test
    // gives one a device.
    NamedPorts ports;
    ScriptedChoiceHooks choiceHooks{race};
    ScriptedRunHooks runHooks;
    RaceChooser chooser{race,
                        boxes,
                        settings,
                        clock,
                        pickers,
                        traps,
                        ports,
                        RaceChoiceSteps{[this](NewRaceFiles&) { return newRace(); },
                                        [this](const std::string& text) { return openQualificationRaces(text); }},
                        choiceHooks};
    // The run-2 plan shown and taken away, and the live results started afresh.
    struct Run2Side final : Run2SetupHooks {
        std::vector<std::vector<std::string>> plans;
        int plansHidden = 0;
        int liveResets = 0;
        void showPlan(const std::vector<std::string>& lines) override { plans.push_back(lines); }
        void hidePlan() override { ++plansHidden; }
        void resetLiveState() override { ++liveResets; }
    } run2Side;
    RunControl runs{race, boxes, clock, [this] { return roundControl(); }, run2Side, runHooks};

    RacesFixture() {
        texts.LoadButtonTexts();
        texts.LoadMsgTable();
    }

    std::string folder(const std::string& name) {
        std::filesystem::create_directories(dir.path() / name);
        return (dir.path() / name).string() + "/";
    }

    // A race of two categories (bibs 1-10 and 11-20) with START and FINISH
    // codes, written as the set-up writes one.
    static void writeRace(const std::string& path, int curRun = 0) {
        RaceSettings s;
        s.RaceFilePath = path;
        s.RaceType = 1;
        s.NumCats = 2;
        s.CatsCreated = 1;
        s.CurRun = static_cast<std::int16_t>(curRun);
        s.Cats.resize(3);
        s.cat(1).CatBibList = "1-10";
        s.cat(2).CatBibList = "11-20";
        s.ChannelCodes[kChanStart] = "S  ";
        s.ChannelCodes[kChanFinish] = "F  ";
        for (int c = 1; c <= 2; ++c) {
            s.CurCat[0] = static_cast<std::int16_t>(c);
            EXPECT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
        }
        s.CurCat[0] = 0;
        EXPECT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    }

    // Loads the race at path into the fixture's settings, as an open race.
    void openRace(const std::string& path) {
        race = RaceSettings{};
        race.RaceFilePath = path;
        ASSERT_TRUE(LoadRaceHdr(race, 0, Course::Blue, 36000).ok());
        for (int c = 1; c <= race.NumCats; ++c) ASSERT_TRUE(LoadRaceHdr(race, c, Course::Blue, 36000).ok());
        ASSERT_TRUE(LoadRaceHdr(race, 0, Course::Blue, 36000).ok());
    }

    std::string text(int id) const { return texts.ResText(id); }
    // Boxes whose text holds the words.
    int shownWith(const std::string& words) const {
        int n = 0;
        for (const auto& b : ui.shown)
            if (b.text.find(words) != std::string::npos) ++n;
        return n;
    }
    std::string messageText(int msgNo) { return TrimStr(texts.msgEntry(msgNo)); }
    void answerButtons(std::initializer_list<int> answers) {
        for (int a : answers) ui.buttonAnswers.push_back(a);
    }
    void typeAnswer(const std::string& text) { ui.inputAnswers.push_back(InputBoxAnswer{1, text}); }
};

inline bool fileThere(const std::string& path) {
    return std::filesystem::exists(path);
}

// The names of the files in a folder, sorted.
inline std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A race of RacesFixture::writeRace whose Timy timer is configured on COM1
// and whose clocks are synchronised, so that every step up to "Time Race" is
// open once it is chosen. Returns the race file's path.
inline std::string writeReadyRace(const std::string& folder) {
    std::filesystem::create_directories(folder);
    const std::string path = folder + "GS.cfg";
    RacesFixture::writeRace(path);
    RaceSettings s;
    s.RaceFilePath = path;
    EXPECT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
    applyTimerModel(s, *findTimerModel("Timy"));
    s.TimerComPort = "COM1 ";
    s.TimerBaud = "9600";
    s.TimerParity = "N";
    s.TimerDataBits = "8";
    s.TimerStopBits = "1";
    s.SyncOffset = 30000;
    s.SyncStamp = 30000;
    EXPECT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    // The racer file of its 999 blank racers, as the set-up creates it.
    {
        FixtureWrites pass;
        EXPECT_TRUE(WriteRacerRec(s, kRacerFileRecords, RacerRec{}).ok());
    }
    return path;
}

}  // namespace vexal::test
