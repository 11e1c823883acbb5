#pragma once
// Everything a race is timed with, built over one operator port and one
// replay clock: the race settings, the device layer over replay links, and
// the timing core (course tables, ranking, pulse routines, stacks, board
// driver, each tick's output and the timing session). The replay program
// and the tests and benchmarks time races through it; the program builds
// the same core in its timing workflow.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boards/board_settings.h"
#include "common/boxes.h"
#include "common/error_state.h"
#include "common/texts.h"
#include "devices/boxes_notices.h"
#include "devices/devices.h"
#include "racefiles/file_result.h"
#include "racefiles/race_settings.h"
#include "reports/timing_log.h"
#include "setup/race_setup.h"
#include "timing/replay.h"
#include "timing/timing_core.h"

namespace vexal {

// The shell's part when timing ends: the screen unloads; the race header is
// saved as the exit command saves it.
class RigHost : public TimingHost {
public:
    explicit RigHost(std::function<void(bool)> onExit) : onExit_(std::move(onExit)) {}
    void exitTimingRace(bool withoutQuestions) override {
        ++exits;
        lastWithoutQuestions = withoutQuestions;
        if (onExit_) onExit_(withoutQuestions);
    }
    // A rig holds no file open between its calls: nothing to close.
    void closeOpenFiles() override {}
    int exits = 0;
    bool lastWithoutQuestions = false;

private:
    std::function<void(bool)> onExit_;
};

// The services of a headless rig (replay, tests, benchmarks): the parallel
// race list is the session's own. No operator sits at a rig: the race's
// settings are what its files and the caller set (nothing is reset), the
// activity goes to the log alone, no board is configured and no other form
// opens.
class RigServices : public TimingServices {
public:
    TimingSession* session = nullptr;
    void ResetAllDefaults() override {}
    bool ChooseActivityOutput() override { return true; }
    bool LoadNextParRace(int nameSlot) override { return session && session->LoadNextParRace(nameSlot); }
    bool boardsConfigured() override { return false; }
    bool blankBoards(int, bool) override { return true; }
    int boardsInUse() override { return 0; }
    bool runCommand(const std::string&, std::string&) override { return false; }
    void ShowBibList() override {}
    void ShowCatList() override {}
    FileStatus writeLog(const RaceSettings& race, const std::vector<std::string>& texts, int timerEol) override {
        return LogLines(race, texts, timerEol);
    }
};

class TimingRig : public TimingDesk, private SetupHooks {
public:
    // timerSocket: the timer's TCP link (default the replay link, which then
    // stands for the serial port too); pump: what runs events during device
    // waits (default the replay clock's step); liveSocket and livePump: the
    // live link's socket to the manager and what runs events while it waits
    // (default none: the rig has no live link).
    TimingRig(UiPort& ui, ReplayClock& clock, TimingServices* services = nullptr, Link* timerSocket = nullptr,
              EventPump* pump = nullptr, Link* liveSocket = nullptr, EventPump* livePump = nullptr);

    UiPort& ui;
    ReplayClock& clock;
    ReplaySettings store;
    ErrorState errors;
    Texts texts;
    Boxes boxes;
    RaceSettings race;
    ReplayLink timerLink;
    ReplayLink displayLink;
    ReplayLink matrixLink;
    BoardSettings boards;
    BoxesNotices notices;
    Devices devices;
    RigHost host;
    RigServices ownServices;
    std::string TimingCommand;
    // On-course information goes to the live link, as the program starts.
    bool SendOnCourseInfo = true;
    // The bib query's answers, in turn (an empty list answers Escape), and
    // the header of each query asked.
    std::vector<int> bibAnswers;
    std::vector<std::string> bibQueries;
    // The set-up's forms in a replay, which has no windows: a form shown
    // closes at once, as by Esc, and the category stays undefined. A test
    // puts a window there to fill the form.
    class ReplayForms final : public SetupView {
    public:
        SetupView* window = nullptr;
        void showRaceParms(RaceParmsForm& form) override {
            if (window) window->showRaceParms(form);
        }
        void raceParmsChanged() override {
            if (window) window->raceParmsChanged();
        }
        void closeRaceParms() override {
            if (window) window->closeRaceParms();
        }
        void showCategoryForm(CategoryForm& form) override {
            if (window) window->showCategoryForm(form);
        }
        void categoryFormChanged() override {
            if (window) window->categoryFormChanged();
        }
    };
    ReplayForms forms;
    // The race set-up whose category form a bib of no category opens, as in
    // the program. No new race is created here, so no parallel race is ever
    // defined.
    RaceSetup setup;
    TimingCore core;

    // Every part of the core, to read and set as the program's windows and
    // keys would. Each is asked of the core when used, so no part of the rig
    // can be bound to a core not yet built.
    CourseTables& blue() const { return *core.own_.blue; }
    CourseTables& red() const { return *core.own_.red; }
    Ranking& ranking() const { return *core.own_.ranking; }
    StartGate& gate() const { return *core.own_.gate; }
    PulseLoopState& loop() const { return *core.own_.loop; }
    CourseOps& ops() const { return *core.own_.ops; }
    PulseRoutines& pulses() const { return *core.own_.pulses; }
    PulseStacks& stacks() const { return *core.own_.stacks; }
    TimingSession& session() const { return *core.own_.session; }
    TimingRunState& run() const { return *core.own_.run; }
    LiveLink& live() const { return *core.own_.live; }
    TickOutput& output() const { return *core.own_.output; }
    TickServices& services() const { return *core.own_.services; }
    StackAssignment& assign() const { return *core.own_.assign; }

    // Opens a race file as the program does (an older file is upgraded
    // first); a failure comes back with its message and leaves nothing open.
    FileStatus openRace(const std::string& raceFile);
    // The PC clock as seconds since midnight.
    double pcSeconds() const { return static_cast<double>(clock.msOfDay()) / 1000.0; }
    // TimingDesk: the port's sounds, the bib answers, the boxes' pick list,
    // a pause on the replay clock and the set-up's category form.
    void playSound(const std::string& name) override;
    int askBibOrCat(const std::string& header, std::string& queryText) override;
    std::string pickPulse(const std::vector<std::string>& lines, const std::string& caption, const std::string& notes,
                          const std::string& clearCaption) override;
    void pauseBeforeResult(std::int64_t ms) override;
    void setCategory(int category, const std::string& startAtBib) override;

    // Saves the race header of each course, as leaving timing does; the
    // first failure.
    FileStatus saveHeaders();
    // The timer model's end-of-line character.
    char eolChar() const;

private:
    // SetupHooks: a rig has no main menu (the set-up's steps and its menu
    // switch are kept for it to read back) and no caption; timing runs while
    // the session does, and a full reset puts the boards back to their
    // defaults as in the program.
    bool menuFree() override { return menuFree_; }
    void setMenuFree(bool free) override { menuFree_ = free; }
    StepFlags menuSteps() override { return menuSteps_; }
    void setMenuSteps(const StepFlags& steps) override { menuSteps_ = steps; }
    void refreshMenuState() override {}
    void clearRaceCaption() override {}
    bool timingActive() override { return session().TimingActive; }
    void resetNeighbours() override { boards.SetDeviceDefaults(store); }
    bool menuFree_ = true;
    StepFlags menuSteps_{};
};

}  // namespace vexal
