#pragma once
// The services the shell calls in subsystems that are not part of the
// program yet. Each starts as a stand-in that tells the operator "NOT YET
// IMPLEMENTED", so every workflow step and menu entry exists and answers;
// the subsystem that provides the real service assigns its own function
// here when the App is built (see App::installServices).

#include <functional>
#include <string>
#include <vector>

namespace vexal {

struct ShellServices {
    // Workflow steps and the forms they open.
    std::function<void()> RaceChoicePanel;      // "Choose Race": the race-choice panel
    std::function<void()> DeviceChoicePanel;    // "Choose Devices": the device-choice panel
    std::function<void()> ConfigTimer;          // "Config Timer"
    std::function<void()> RacerLoad;            // "Load Racers": the racer import, modal
    std::function<void()> ViewCategoryBibs;     // "Show Cats"
    std::function<void()> EditRacerFromTiming;  // "Edit Racers"
    std::function<void()> UtilityMenu;          // "Utility Menu", modal
    // Run control: true when timing may start.
    std::function<bool()> ChooseRun;
    // Run control's questions when timing ends: 0 stay, 1 back to the menu,
    // 2 back to the menu with the results output.
    std::function<int()> ExitRun;
    // Loads the timing screen, which marks the App's MenuActive and the
    // timing screen's TimingActive while it runs.
    std::function<void()> LoadTimingScreen;
    std::function<void()> UnloadTimingScreen;
    std::function<void()> ResultsOutput;  // the results-output form, modal
    // The clock synchronisation form, shown modally with this caption; false
    // when the timer link could not be opened (nothing was shown).
    std::function<bool(const std::string& caption)> SyncTimerForm;
    // The report viewer on a file.
    std::function<void(const std::string& path)> ViewReport;

    // The category form on a category, opened with a bib to start at (the
    // timing screen's insertion of a bib of no category).
    std::function<void(int category, const std::string& startAtBib)> SetCategory;

    // Main menu entries.
    std::function<void(const std::string& caption)> RaceChoice;  // "New Race", "Open Race"
    std::function<void()> EditRaceParameters;                    // the race-parameter form
    std::function<void(const std::string& caption, int show)> TimerChoice;
    std::function<void(const std::string& caption, int show)> ChooseDisplayBoard;
    std::function<void(const std::string& caption, int show)> ChooseMatrixBoard;
    std::function<void()> ClearDisplay1;  // first board off

    // Printing: the installed printers' names and the 1-based entry of the
    // default one (0: none), and making one current (its index among the
    // installed printers, -1 when unknown).
    std::function<void(std::vector<std::string>& names, int& defaultNo)> ListPrinters;
    std::function<int(const std::string& name)> SelectPrinter;

    // Quiet services: called on every start or every clock tick, so their
    // stand-ins do nothing rather than ask the operator each time.
    std::function<void()> ResetAllDefaults;
    // The PC clock corrected by the synchronisation, " " and 12 characters;
    // blanks while not synchronised.
    std::function<std::string()> SyncedTimeOfDay;
    // The main menu's clock tick feeds the first board's time of day.
    std::function<void(bool todModel)> FeedBoardTimeOfDay;
    // Puts the focus back on the racer editor's field its rules asked for.
    std::function<void()> RefocusRacerEdit;
    // Blanks an RTNM first board when the program ends.
    std::function<void()> BlankFirstBoard;
};

// Calls f(name, service) for every service, so that a check can walk them all.
template <class S, class F>
void forEachService(S& s, F&& f) {
    f("RaceChoicePanel", s.RaceChoicePanel);
    f("DeviceChoicePanel", s.DeviceChoicePanel);
    f("ConfigTimer", s.ConfigTimer);
    f("RacerLoad", s.RacerLoad);
    f("ViewCategoryBibs", s.ViewCategoryBibs);
    f("EditRacerFromTiming", s.EditRacerFromTiming);
    f("UtilityMenu", s.UtilityMenu);
    f("ChooseRun", s.ChooseRun);
    f("ExitRun", s.ExitRun);
    f("LoadTimingScreen", s.LoadTimingScreen);
    f("UnloadTimingScreen", s.UnloadTimingScreen);
    f("ResultsOutput", s.ResultsOutput);
    f("SyncTimerForm", s.SyncTimerForm);
    f("ViewReport", s.ViewReport);
    f("SetCategory", s.SetCategory);
    f("RaceChoice", s.RaceChoice);
    f("EditRaceParameters", s.EditRaceParameters);
    f("TimerChoice", s.TimerChoice);
    f("ChooseDisplayBoard", s.ChooseDisplayBoard);
    f("ChooseMatrixBoard", s.ChooseMatrixBoard);
    f("ClearDisplay1", s.ClearDisplay1);
    f("ListPrinters", s.ListPrinters);
    f("SelectPrinter", s.SelectPrinter);
    f("ResetAllDefaults", s.ResetAllDefaults);
    f("SyncedTimeOfDay", s.SyncedTimeOfDay);
    f("FeedBoardTimeOfDay", s.FeedBoardTimeOfDay);
    f("RefocusRacerEdit", s.RefocusRacerEdit);
    f("BlankFirstBoard", s.BlankFirstBoard);
}

}  // namespace vexal
