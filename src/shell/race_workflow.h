#pragma once
// The race choice, run control, pickers, choice panels and bib query of the
// program, wired to the App: the App's menu entries, workflow steps and exit
// from timing reach them through the program's shell services.

#include <functional>

#include "parallel/parallel_races.h"
#include "shell/pickers.h"
#include "shell/queries.h"
#include "shell/race_choice.h"
#include "shell/run_control.h"
#include "timing/timing_core.h"

namespace vexal {

class App;

class RaceWorkflow : private RaceChoiceHooks, private RunControlHooks {
    // The main window, the race copy and the layout file dialog of the
    // parallel races; built before the parallel races that keep it.
    class ParallelWindows final : public ParallelHooks {
    public:
        explicit ParallelWindows(RaceWorkflow& races) : r_(races) {}
        void refreshMenuState() override;
        void focusMainWindow() override;
        bool copyRace() override;
        std::optional<std::string> chooseLayoutFile(const std::string& title) override;

    private:
        RaceWorkflow& r_;
    };
    ParallelWindows parallelWindows_;
    // The plan list of the run-2 start order on the main menu, and the live
    // results started afresh for run 2; built before run control.
    class Run2Windows final : public Run2SetupHooks {
    public:
        explicit Run2Windows(RaceWorkflow& races) : r_(races) {}
        void showPlan(const std::vector<std::string>& lines) override;
        void hidePlan() override;
        void resetLiveState() override;

    private:
        RaceWorkflow& r_;
    };
    Run2Windows run2Windows_;

public:
    // dialogs: the program's file dialogs (the Qt ones, or a test's script);
    // timing: the courses run control asks who is still on course when
    // timing is left, and whose run lines a round robin start empties;
    // steps: the new-race set-up and the ski cross ladder a chosen race goes on to;
    // parallelForms: the set-up's and the timer set-up's forms a parallel race goes through;
    // layoutView: the round robin's layout form;
    // ports: the devices the serial ports stand for, as an opened race names them.
    RaceWorkflow(App& app, FileDialogPort& dialogs, TimingCore& timing, RaceChoiceSteps steps,
                 ParallelForms& parallelForms, LayoutView& layoutView, PortNames& ports);
    RaceWorkflow(const RaceWorkflow&) = delete;
    RaceWorkflow& operator=(const RaceWorkflow&) = delete;

    App& app;
    FileDialogPort& dialogs;
    Pickers pickers;
    RaceChooser chooser;
    RunControl runs;
    // Parallel races: their set-up, rounds and round robins.
    ParallelRaces parallel;

private:
    TimingCore& timing_;

    // --- RaceChoiceHooks and RunControlHooks: the App's main window and
    // services, the timing core's live link and timer ---
    void refreshMenuState() override;
    void focusMainWindow() override;
    void backToMainMenu() override;
    void unloadRaceParms() override;
    void updateCaption() override;
    bool commandsEnabled() override;
    void resetAllDefaults() override;
    void discardNewRace() override;
    void resetLiveState() override;
    void readLadderControl(const std::string& racePath) override;
    void showLadderScreen() override;
    bool ladderActive() override;
    int numOnCourse() override;
    int commsError() override;
    void closeTimer() override;
};

}  // namespace vexal
