#pragma once
// Timing a race inside the program: the timing core (course tables, ranking,
// pulse routines, stacks, board driver, each tick's output and the timing
// session) over the App's race, devices, boards and boxes. "Time Race" loads
// the timing screen through the view hooks; leaving timing unloads it. The
// queued operator command is the dispatcher's.

#include <functional>
#include <map>
#include <string>

#include "shell/queries.h"
#include "timing/pick_lists.h"
#include "timing/screen_input.h"
#include "timing/timing_core.h"

namespace vexal {

class App;

class TimingWorkflow : public TimingHost, public TimingServices, public TimingDesk, public ScreenCommands {
public:
    explicit TimingWorkflow(App& app);
    TimingWorkflow(const TimingWorkflow&) = delete;
    TimingWorkflow& operator=(const TimingWorkflow&) = delete;

    App& app;
    // The bib query of the pulse routines, asked in the common typed-answer box.
    BibQuery bibQuery;
    // The board driver's short pause before a result; empty (the program): a
    // plain wait on the App's clock. Set only where that clock stands still
    // until it is moved on, and the wait would never end.
    std::function<void(std::int64_t ms)> boardPause;
    TimingCore core;
    Ranking& ranking = core.ranking;
    PulseRoutines& pulses = core.pulses;
    TimingSession& session = core.session;
    // The operator's keys and mouse on the timing screen; their commands go
    // through the App's dispatcher.
    ScreenInput input{core, *this};
    // The category, bib and stacked-pulse lists.
    PickLists pickLists{core};
    // The lists' windows; the stacked-pulse pick then uses them too (without
    // them it is asked in the boxes' pick list).
    void setPickListView(PickListView* view);

    // The window side: shows the timing screen over the session (and starts
    // its ticks), and takes it down again. Empty in headless use.
    std::function<void(TimingSession&)> showScreen;
    std::function<void()> hideScreen;

    // Sends the live results out through the main window's live socket.
    void install();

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
    // Operator commands the loop hands on, by code: each may replace the
    // line in hand; true ends the pass.
    std::map<std::string, std::function<bool(std::string& line)>> commands;

    // TimingDesk: the App's sounds, the common bib query and the program's
    // category form.
    void playSound(const std::string& name) override;
    int askBibOrCat(const std::string& header, std::string& queryText) override;
    std::string pickPulse(const std::vector<std::string>& lines, const std::string& caption, const std::string& notes,
                          const std::string& clearCaption) override;
    void pauseBeforeResult(std::int64_t ms) override;
    void setCategory(int category, const std::string& startAtBib) override;

    // ScreenCommands
    void CommandFromKey(const std::string& caption) override;
    void DoMenuCommand(const std::string& caption) override;
    // TimingServices
    // Timing set-up: every race and device setting back to its default
    // before the race is read again from its files (the race set-up's reset).
    void ResetAllDefaults() override;
    // Where timing activity goes: the log alone, or the printer as well.
    bool ChooseActivityOutput() override;
    bool LoadNextParRace(int nameSlot) override { return session.LoadNextParRace(nameSlot); }
    // The race's display boards, through the core's board driver.
    bool boardsConfigured() override;
    bool blankBoards(int course, bool on) override;
    int boardsInUse() override;
    // The commands of the timing screen that open the program's other forms
    // (the racer editor F7, the race limits F3, the category list print F2):
    // the one registered in `commands`; F7 and F3 are registered by their
    // own workflows.
    bool runCommand(const std::string& code, std::string& line) override;
    // The bib and category lists of the timing screen.
    void ShowBibList() override { pickLists.ShowBibList(); }
    void ShowCatList() override { pickLists.ShowCatList(); }
    // The timing log, and the activity output when the operator chose one.
    FileStatus writeLog(const RaceSettings& race, const std::vector<std::string>& texts, int timerEol) override;

private:
    bool pickListWindows_ = false;
    // F2: the current category's racers through the timing log, so on the
    // activity printer.
    void printCategoryList();
};

}  // namespace vexal
