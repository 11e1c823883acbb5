#pragma once
// The shell's services in the program: each step, menu entry and quiet
// service of the shell opens the program's own form or runs its own workflow.

#include <string>

#include "shell/shell_services.h"

namespace vexal {

class Program;

class ProgramServices final : public ShellServices {
public:
    // The program is still being built when the App takes these services;
    // none is called before the program is complete.
    explicit ProgramServices(Program& program) : p_(program) {}
    ProgramServices(const ProgramServices&) = delete;
    ProgramServices& operator=(const ProgramServices&) = delete;

    void RaceChoicePanel() override;
    void DeviceChoicePanel() override;
    void ConfigTimer() override;
    void RacerLoad() override;
    void ViewCategoryBibs() override;
    void EditRacerFromTiming() override;
    void EditRacerFromTimingScreen(std::string& line) override;
    void ChangeLimits() override;
    void UtilityMenu() override;
    bool ChooseRun() override;
    int ExitRun() override;
    void LoadTimingScreen() override;
    void UnloadTimingScreen() override;
    void ResultsOutput() override;
    void CloseOpenFiles() override;
    bool SyncTimerForm(const std::string& caption) override;
    void ViewReport(const std::string& path) override;
    void SetCategory(int category, const std::string& startAtBib) override;
    void RaceChoice(const std::string& caption) override;
    void EditRaceParameters() override;
    void TimerChoice(const std::string& caption, int show) override;
    void ChooseDisplayBoard(const std::string& caption, int show) override;
    void ChooseMatrixBoard(const std::string& caption, int show) override;
    bool TimerChoiceConfirmed() override;
    bool LadderScreenUp() override;
    bool LadderLoaded() override;
    bool LadderScreenShown() override;
    std::string LastRaceHeaderDiscipline() override;
    void ResetAllDefaults() override;
    void DiscardNewRace() override;
    void UnloadRaceParms() override;
    void ReadLadderControl(const std::string& racePath) override;
    void ShowLadderScreen() override;
    void ClearAltHeld() override;
    std::string SyncedTimeOfDay() override;
    void FeedBoardTimeOfDay(bool todModel) override;
    void RefocusRacerEdit() override;
    void BlankFirstBoard() override;

private:
    Program& p_;
};

}  // namespace vexal
