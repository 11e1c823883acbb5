#pragma once
// The program's own windows over the workflows that open them: the timing
// screen in the main window, the racer editor, the EET calculator and the
// race limits, each modal over the main window.

#include "shell/editing_workflow.h"
#include "shell/limits_workflow.h"
#include "shell/timing_workflow.h"

namespace vexal {

class Program;

class ProgramWindows final : public TimingWindows, public EditingWindows, public LimitsWindow, public RosterWizard {
public:
    // The program is still being built when its workflows take these
    // windows; none is shown before the program is complete.
    explicit ProgramWindows(Program& program) : p_(program) {}
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    // TimingWindows
    void showTimingScreen(TimingSession& session) override;
    void hideTimingScreen() override;
    // Bibs and categories are asked in the program's query box.
    std::optional<std::string> askBibQuery(const BibQueryTexts& texts) override;
    // EditingWindows
    void showRacerEditor(RacerEditor& editor) override;
    void showEetCalculator(EetCalculator& calc) override;
    std::string askDiscGender() override;
    std::optional<std::string> openFile(const std::string& title, const std::string& filter,
                                        const std::string& folder) override;
    // LimitsWindow
    void showLimitsForm(LimitsForm& form) override;
    // RosterWizard: the load wizard, hidden while the live link sends its roster.
    void showRacerLoadForm(bool shown) override;

private:
    Program& p_;
};

}  // namespace vexal
