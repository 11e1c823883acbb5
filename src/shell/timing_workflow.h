#pragma once
// Timing a race inside the program: the timing core (course tables, ranking,
// pulse routines, stacks, board driver, each tick's output and the timing
// session) over the App's race, devices, boards and boxes. "Time Race" loads
// the timing screen through the view hooks; leaving timing unloads it. The
// queued operator command is the dispatcher's.

#include <string>

#include "shell/queries.h"
#include "timing/pick_lists.h"
#include "timing/screen_input.h"
#include "timing/timing_core.h"

namespace vexal {

class App;

// The program's windows around timing: the timing screen, shown over the
// session (which its start loads, and whose ticks it then drives) with the
// screen's input rules built over it, and taken down again; the query box
// the pulse routines and the editor ask a bib or a category in, and the
// category, bib and stacked-pulse lists.
class TimingWindows : public BibQueryBox, public PickListView {
public:
    // screen: the session and what the screen's keys and mouse reach;
    // commands: where the commands they give go.
    virtual void showTimingScreen(ScreenInputParts screen, ScreenCommands& commands) = 0;
    virtual void hideTimingScreen() = 0;
};

// The short pause before a board shows a result.
class ResultPause {
public:
    virtual ~ResultPause() = default;
    virtual void pauseBeforeResult(std::int64_t ms) = 0;
};

// The program's pause: a plain wait on its clock, running no events (a
// tick or a key taken inside it would run in the middle of a pulse).
class ClockPause final : public ResultPause {
public:
    explicit ClockPause(const Clock& clock) : clock_(clock) {}
    void pauseBeforeResult(std::int64_t ms) override;

private:
    const Clock& clock_;
};

// The timing core of the workflow, a base so that it is built before any
// member: the parts built over it (the pick lists) find it made whatever
// order they are declared in.
struct TimingCoreHolder {
    explicit TimingCoreHolder(TimingCoreParts parts) : core(parts) {}
    TimingCore core;
};

class TimingWorkflow : public TimingHost,
                       public TimingServices,
                       public TimingDesk,
                       public ScreenCommands,
                       public TimingCoreHolder {
public:
    // windows: the timing screen's window; pause: the wait before a board
    // shows a result.
    TimingWorkflow(App& app, TimingWindows& windows, ResultPause& pause);
    TimingWorkflow(const TimingWorkflow&) = delete;
    TimingWorkflow& operator=(const TimingWorkflow&) = delete;

    App& app;
    // The bib query of the pulse routines and the editor, asked in the
    // windows' query box.
    BibQuery bibQuery;
    // The parts of the core the shell and its windows reach, read through
    // the core each time: none is held apart from it.
    Ranking& ranking() { return core.ranking(); }
    PulseRoutines& pulses() { return core.pulses(); }
    TimingSession& session() { return core.session(); }
    // The category, bib and stacked-pulse lists, shown in the windows.
    PickLists pickLists;

    // The shell's timing services: the timing screen's load and unload, the
    // corrected time of day of the main menu's clock and the first board's
    // time of day between races.
    void LoadTimingScreen();
    void UnloadTimingScreen();
    std::string SyncedTimeOfDay();
    void FeedBoardTimeOfDay(bool todModel);
    void BlankFirstBoard();

    // TimingHost
    void exitTimingRace(bool withoutQuestions) override;
    void closeOpenFiles() override;
    // The timing screen's Alt-held mark cleared: a same start or same finish
    // taken from the menu consumes it.
    void ClearAltHeld() { core.loop().AltHeld = 0; }

    // TimingDesk: the App's sounds, the common bib query and the program's
    // category form.
    void playSound(const std::string& name) override;
    int askBibOrCat(const std::string& header, std::string& queryText) override;
    std::string pickPulse(const std::vector<std::string>& lines, const std::string& caption, const std::string& notes,
                          const std::string& clearCaption) override;
    void pauseBeforeResult(std::int64_t ms) override;
    void setCategory(int category, const std::string& startAtBib) override;

    // ScreenCommands: the timing screen's keys and mouse give their commands
    // through the App's dispatcher.
    void CommandFromKey(const std::string& caption) override;
    void DoMenuCommand(const std::string& caption) override;
    void NewActivityPage() override;
    // TimingServices
    // Timing set-up: every race and device setting back to its default
    // before the race is read again from its files (the race set-up's reset).
    void ResetAllDefaults() override;
    // Where timing activity goes: the log alone, or the printer as well.
    bool ChooseActivityOutput() override;
    bool LoadNextParRace(int nameSlot) override { return session().LoadNextParRace(nameSlot); }
    // The race's display boards, through the core's board driver.
    bool boardsConfigured() override;
    bool blankBoards(int course, bool on) override;
    int boardsInUse() override;
    // The commands of the timing screen that open the program's other forms:
    // the category list print F2, and through the shell's services the racer
    // editor F7 (with the pass's line in hand, which a start or finish it
    // makes replaces) and the race limits F3. True ends the pass.
    bool runCommand(const std::string& code, std::string& line) override;
    // The bib and category lists of the timing screen.
    void ShowBibList() override { pickLists.ShowBibList(); }
    void ShowCatList() override { pickLists.ShowCatList(); }
    // The timing log, and the activity output when the operator chose one.
    FileStatus writeLog(const RaceSettings& race, const std::vector<std::string>& texts, int timerEol) override;

private:
    TimingWindows& windows_;
    ResultPause& pause_;
    // F2: the current category's racers through the timing log, so on the
    // activity printer.
    void printCategoryList();
};

}  // namespace vexal
