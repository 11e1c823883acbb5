#pragma once
// The services the shell calls in the program's other subsystems: the forms
// its workflow steps and menu entries open, run control's questions, the
// timing screen's load and unload, and the quiet services of every start and
// every clock tick. The program implements them over its workflows and hands
// them to the App when it builds it; a test hands its scripted version the
// same way.

#include <string>

namespace vexal {

class ShellServices {
public:
    virtual ~ShellServices() = default;

    // Workflow steps and the forms they open.
    virtual void RaceChoicePanel() = 0;      // "Choose Race": the race-choice panel
    virtual void DeviceChoicePanel() = 0;    // "Choose Devices": the device-choice panel
    virtual void ConfigTimer() = 0;          // "Config Timer"
    virtual void RacerLoad() = 0;            // "Load Racers": the racer import, modal
    virtual void ViewCategoryBibs() = 0;     // "Show Cats"
    virtual void EditRacerFromTiming() = 0;  // "Edit Racers"
    // The timing screen's F7: the racer editor with the pass's line in hand;
    // a start or finish it makes replaces that line.
    virtual void EditRacerFromTimingScreen(std::string& line) = 0;
    // The timing screen's F3: the race limits, until the form is closed.
    virtual void ChangeLimits() = 0;
    virtual void UtilityMenu() = 0;  // "Utility Menu", modal
    // Run control: true when timing may start.
    virtual bool ChooseRun() = 0;
    // Run control's questions when timing ends: 0 stay, 1 back to the menu,
    // 2 back to the menu with the results output.
    virtual int ExitRun() = 0;
    // Loads the timing screen, which marks the App's MenuActive and the
    // timing screen's TimingActive while it runs; the unload takes it down
    // and closes the timing log.
    virtual void LoadTimingScreen() = 0;
    virtual void UnloadTimingScreen() = 0;
    virtual void ResultsOutput() = 0;  // the results-output form, modal
    // Closes every file the program holds open (the race's timing log).
    virtual void CloseOpenFiles() = 0;
    // The clock synchronisation form, shown modally with this caption; false
    // when the timer link could not be opened (nothing was shown).
    virtual bool SyncTimerForm(const std::string& caption) = 0;
    // The report viewer on a file.
    virtual void ViewReport(const std::string& path) = 0;

    // The category form on a category, opened with a bib to start at (the
    // timing screen's insertion of a bib of no category).
    virtual void SetCategory(int category, const std::string& startAtBib) = 0;

    // Main menu entries.
    virtual void RaceChoice(const std::string& caption) = 0;  // "New Race", "Open Race"
    virtual void EditRaceParameters() = 0;                    // the race-parameter form
    virtual void TimerChoice(const std::string& caption, int show) = 0;
    virtual void ChooseDisplayBoard(const std::string& caption, int show) = 0;
    virtual void ChooseMatrixBoard(const std::string& caption, int show) = 0;
    // The last timer choice went through (the operator did not cancel it);
    // the device entries then run the device's test.
    virtual bool TimerChoiceConfirmed() = 0;

    // The ski cross ladder screen stands in the main menu's place.
    virtual bool LadderScreenUp() = 0;
    // A ladder (Ladies or Mens) is loaded on the ladder screen.
    virtual bool LadderLoaded() = 0;
    // The ladder screen's window is up in the main window, from its showing
    // until the operator leaves it.
    virtual bool LadderScreenShown() = 0;
    // The discipline of the sibling race's header file read last, as written
    // ("SX" a ski cross race); "" while none has been read.
    virtual std::string LastRaceHeaderDiscipline() = 0;

    // Every race and device setting back to its default (start-up, a new
    // race, the timing set-up).
    virtual void ResetAllDefaults() = 0;
    // A new race whose set-up was given up: the files the set-up created go,
    // each by its exact name.
    virtual void DiscardNewRace() = 0;
    // A new ski cross race goes on to its ladder: the new race ends with its
    // files kept and the race-parameter form is unloaded.
    virtual void UnloadRaceParms() = 0;
    // The ski cross ladder of a race just chosen: the ladder files of the race
    // chosen before are forgotten, and those the race's control file names read.
    virtual void ReadLadderControl(const std::string& racePath) = 0;
    // The ladder screen comes up in the main menu's place.
    virtual void ShowLadderScreen() = 0;
    // Clears the timing screen's Alt-held mark, which belongs to the timing
    // loop: a same start or same finish taken from the menu consumes it.
    virtual void ClearAltHeld() = 0;
    // The PC clock corrected by the synchronisation, " " and 12 characters;
    // blanks while not synchronised.
    virtual std::string SyncedTimeOfDay() = 0;
    // The main menu's clock tick feeds the first board's time of day.
    virtual void FeedBoardTimeOfDay(bool todModel) = 0;
    // Puts the focus back on the racer editor's field its rules asked for.
    virtual void RefocusRacerEdit() = 0;
    // Blanks an RTNM first board (the time-of-day button switching off, the
    // program ending).
    virtual void BlankFirstBoard() = 0;
};

}  // namespace vexal
