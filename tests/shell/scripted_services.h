/*
 * Puts a test between the App and its windows: most overrides look first for a script in on, then
 * for an attached workflow, and last fall back to a plain default such as false, an empty text or
 * doing nothing. A script replaces the workflow's answer instead of running before it, so a test
 * that wants both calls the workflow from its script. The object must exist before the App that is
 * built over it, while the workflows need the App, which is why their pointers are filled in
 * afterwards. What calls holds is the order in which the App asked, whoever then answered.
 */
#pragma once
// The shell's services as a test hands them to the App: each call is
// recorded by name; a service the test scripted runs its script, one of a
// workflow the test built and attached goes to that workflow as in the
// program, and any other answers as if the operator left its form at once.

#include <functional>
#include <string>
#include <vector>

#include "shell/editing_workflow.h"
#include "shell/limits_workflow.h"
#include "shell/race_workflow.h"
#include "shell/setup_workflow.h"
#include "shell/shell_services.h"
#include "shell/timing_workflow.h"

namespace vexal::test {

class ScriptedServices : public ShellServices {
public:
    // Every call, by the service's name, in order.
    std::vector<std::string> calls;

    // An empty function means not scripted. A script stays until it is replaced, so whatever it
    // captures by reference must live as long as the App may still call the service.
    struct Script {
        std::function<void()> RaceChoicePanel, DeviceChoicePanel, ConfigTimer, RacerLoad, ViewCategoryBibs,
            EditRacerFromTiming, UtilityMenu, ChangeLimits;
        // The line comes by reference, so a script can change the caller's text.
        std::function<void(std::string&)> EditRacerFromTimingScreen;
        std::function<bool()> ChooseRun;
        std::function<int()> ExitRun;
        std::function<void()> LoadTimingScreen, UnloadTimingScreen, ResultsOutput;
        std::function<bool(const std::string&)> SyncTimerForm;
        std::function<void(const std::string&)> ViewReport;
        std::function<void(int, const std::string&)> SetCategory;
        std::function<void(const std::string&)> RaceChoice;
        std::function<void()> EditRaceParameters;
        std::function<void(const std::string&, int)> TimerChoice, ChooseDisplayBoard, ChooseMatrixBoard;
        std::function<void()> ResetAllDefaults;
        std::function<std::string()> SyncedTimeOfDay;
        std::function<void(bool)> FeedBoardTimeOfDay;
        std::function<void()> RefocusRacerEdit, BlankFirstBoard;
        std::function<bool()> TimerChoiceConfirmed, LadderScreenUp, LadderLoaded, LadderScreenShown;
        std::function<void()> DiscardNewRace, UnloadRaceParms, ShowLadderScreen, ClearAltHeld;
        std::function<void(const std::string&)> ReadLadderControl;
        std::function<std::string()> LastRaceHeaderDiscipline;
    } on;

    // The program's workflows a test built over the App.
    RaceWorkflow* races = nullptr;
    // None of these pointers is owned: the test keeps the workflow alive while the App can call a
    // service. Each may be null on its own, so a test attaches just the workflows it needs.
    TimingWorkflow* timing = nullptr;
    SetupWorkflow* setup = nullptr;
    EditingWorkflow* editing = nullptr;
    LimitsWorkflow* limits = nullptr;

    // Compares the whole name: after EditRacerFromTimingScreen alone, asking for
    // EditRacerFromTiming gives false.
    bool called(const std::string& name) const {
        for (const auto& c : calls)
            if (c == name) return true;
        return false;
    }

    // No workflow stands behind this service, so the result of run() is dropped and an unscripted
    // call leaves nothing but its name.
    void RaceChoicePanel() override { run("RaceChoicePanel", on.RaceChoicePanel); }
    void DeviceChoicePanel() override { run("DeviceChoicePanel", on.DeviceChoicePanel); }
    void ConfigTimer() override { run("ConfigTimer", on.ConfigTimer); }
    void RacerLoad() override { run("RacerLoad", on.RacerLoad); }
    void ViewCategoryBibs() override {
        // run() has recorded the call even when it returns false, so the fall-through to the
        // workflow must not record it again.
        if (run("ViewCategoryBibs", on.ViewCategoryBibs)) return;
        if (setup) setup->setup.ViewCategoryBibs();
    }
    void EditRacerFromTiming() override {
        if (run("EditRacerFromTiming", on.EditRacerFromTiming)) return;
        if (editing) editing->editor.EditRacerFromTiming();
    }
    void EditRacerFromTimingScreen(std::string& line) override {
        // run() takes only scripts without arguments; services with arguments or an answer record
        // themselves and test their script by hand.
        calls.push_back("EditRacerFromTimingScreen");
        if (on.EditRacerFromTimingScreen)
            on.EditRacerFromTimingScreen(line);
        else if (editing)
            editing->EditRacerFromTimingScreen(line);
    }
    void ChangeLimits() override {
        if (run("ChangeLimits", on.ChangeLimits)) return;
        if (limits) limits->ShowChangeLimits();
    }
    void UtilityMenu() override { run("UtilityMenu", on.UtilityMenu); }
    bool ChooseRun() override {
        calls.push_back("ChooseRun");
        if (on.ChooseRun) return on.ChooseRun();
        // With neither script nor workflow the answer is false: no run was chosen.
        return races && races->runs.ChooseRun();
    }
    int ExitRun() override {
        calls.push_back("ExitRun");
        if (on.ExitRun) return on.ExitRun();
        // The default is 1, the answer that leaves the run, so a test without a race workflow is
        // not held in it.
        return races ? races->runs.ExitRun() : 1;
    }
    void LoadTimingScreen() override {
        if (run("LoadTimingScreen", on.LoadTimingScreen)) return;
        if (timing) timing->LoadTimingScreen();
    }
    void UnloadTimingScreen() override {
        if (run("UnloadTimingScreen", on.UnloadTimingScreen)) return;
        if (timing) timing->UnloadTimingScreen();
        // The log is closed after the screen is taken down, and also when no timing workflow is
        // attached. A script skips both steps.
        if (races) races->runs.closeTimingLog();
    }
    void ResultsOutput() override { run("ResultsOutput", on.ResultsOutput); }
    void CloseOpenFiles() override {
        // This service has no script: an attached race workflow gets the call in every case.
        calls.push_back("CloseOpenFiles");
        if (races) races->runs.closeTimingLog();
    }
    bool SyncTimerForm(const std::string& caption) override {
        calls.push_back("SyncTimerForm");
        // The test before the call is needed, since calling an empty std::function throws.
        // Unscripted, the answer is false.
        return on.SyncTimerForm && on.SyncTimerForm(caption);
    }
    void ViewReport(const std::string& path) override {
        calls.push_back("ViewReport");
        if (on.ViewReport) on.ViewReport(path);
    }
    void SetCategory(int category, const std::string& startAtBib) override {
        calls.push_back("SetCategory");
        if (on.SetCategory)
            on.SetCategory(category, startAtBib);
        else if (setup)
            setup->setup.SetCategory(category, startAtBib);
    }
    void RaceChoice(const std::string& caption) override {
        calls.push_back("RaceChoice");
        if (on.RaceChoice)
            on.RaceChoice(caption);
        else if (races)
            races->chooser.RaceChoice(caption);
    }
    void EditRaceParameters() override {
        if (run("EditRaceParameters", on.EditRaceParameters)) return;
        if (setup) setup->setup.EditRaceParameters();
    }
    void TimerChoice(const std::string& caption, int show) override {
        calls.push_back("TimerChoice");
        if (on.TimerChoice) on.TimerChoice(caption, show);
    }
    // No timer chosen, no ladder, no race header read, unless scripted.
    bool TimerChoiceConfirmed() override { return on.TimerChoiceConfirmed && on.TimerChoiceConfirmed(); }
    // These queries leave no entry in calls, so called("LadderScreenUp") stays false however often
    // the App asks.
    bool LadderScreenUp() override { return on.LadderScreenUp && on.LadderScreenUp(); }
    bool LadderLoaded() override { return on.LadderLoaded && on.LadderLoaded(); }
    bool LadderScreenShown() override { return on.LadderScreenShown && on.LadderScreenShown(); }
    void ReadLadderControl(const std::string& racePath) override {
        calls.push_back("ReadLadderControl");
        if (on.ReadLadderControl) on.ReadLadderControl(racePath);
    }
    void ShowLadderScreen() override { run("ShowLadderScreen", on.ShowLadderScreen); }
    std::string LastRaceHeaderDiscipline() override {
        return on.LastRaceHeaderDiscipline ? on.LastRaceHeaderDiscipline() : std::string();
    }
    void ChooseDisplayBoard(const std::string& caption, int show) override {
        calls.push_back("ChooseDisplayBoard");
        if (on.ChooseDisplayBoard) on.ChooseDisplayBoard(caption, show);
    }
    void ChooseMatrixBoard(const std::string& caption, int show) override {
        calls.push_back("ChooseMatrixBoard");
        if (on.ChooseMatrixBoard) on.ChooseMatrixBoard(caption, show);
    }
    void ResetAllDefaults() override {
        if (run("ResetAllDefaults", on.ResetAllDefaults)) return;
        // Without a script or a set-up workflow nothing is reset; the call is merely recorded.
        if (setup) setup->setup.ResetAllDefaults();
    }
    std::string SyncedTimeOfDay() override {
        if (on.SyncedTimeOfDay) return on.SyncedTimeOfDay();
        // The default is 13 blanks rather than an empty text, so the caller still gets a text of
        // fixed width.
        return timing ? timing->SyncedTimeOfDay() : std::string(13, ' ');
    }
    void FeedBoardTimeOfDay(bool todModel) override {
        // Not recorded in calls; a test that wants to see the feed counts it in its script.
        if (on.FeedBoardTimeOfDay)
            on.FeedBoardTimeOfDay(todModel);
        else if (timing)
            timing->FeedBoardTimeOfDay(todModel);
    }
    void DiscardNewRace() override {
        if (run("DiscardNewRace", on.DiscardNewRace)) return;
        if (setup) setup->setup.discardNewRace();
    }
    void UnloadRaceParms() override {
        if (run("UnloadRaceParms", on.UnloadRaceParms)) return;
        // The entry in calls keeps the service's name, UnloadRaceParms, though the set-up's method
        // is called closeNewRaceReview.
        if (setup) setup->setup.closeNewRaceReview();
    }
    void ClearAltHeld() override {
        if (run("ClearAltHeld", on.ClearAltHeld)) return;
        if (timing) timing->ClearAltHeld();
    }
    void RefocusRacerEdit() override { run("RefocusRacerEdit", on.RefocusRacerEdit); }
    void BlankFirstBoard() override {
        if (run("BlankFirstBoard", on.BlankFirstBoard)) return;
        if (timing) timing->BlankFirstBoard();
    }

private:
    // Records the call; true when the test's script ran it.
    bool run(const char* name, const std::function<void()>& script) {
        // Recorded before the script runs, so services called from inside a script come after the
        // outer one in calls.
        calls.push_back(name);
        // False tells the caller to go on to its workflow, if it has one.
        if (!script) return false;
        script();
        return true;
    }
};

}  // namespace vexal::test
