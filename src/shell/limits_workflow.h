#pragma once
// The race-limits form in the program: the timing screen's "Change Limits"
// (F3) opens it from the timing loop over the open race, the boards, the
// Blue course's timing points and the shell's printing and live switches.

#include <string>

#include "setup/limits_form.h"

namespace vexal {

class App;
class RaceSetup;
class TimingWorkflow;

// The race-limits form's window: shown modally until OK stored the form or
// the operator cancelled.
class LimitsWindow {
public:
    virtual ~LimitsWindow() = default;
    virtual void showLimitsForm(LimitsForm& form) = 0;
};

class LimitsWorkflow : private LimitsChecks {
public:
    // setup: the race set-up, whose codex check the form's codex row runs.
    LimitsWorkflow(App& app, TimingWorkflow& timing, RaceSetup& setup, LimitsWindow& window);
    LimitsWorkflow(const LimitsWorkflow&) = delete;
    LimitsWorkflow& operator=(const LimitsWorkflow&) = delete;

    App& app;
    TimingWorkflow& timing;
    // Shows the form; returns when it is closed.
    void ShowChangeLimits();

private:
    RaceSetup& setup_;
    LimitsWindow& window_;
    // --- LimitsChecks: the board driver, the activity printer, the set-up ---
    bool boardsConfigured() override;
    int selectPrinter(const std::string& name) override;
    int checkCodex(const std::string& codex) override;
};

}  // namespace vexal
