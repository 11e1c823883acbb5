#pragma once
// The race-limits form in the program: the timing screen's "Change Limits"
// (F3) opens it from the timing loop over the open race, the boards, the
// Blue course's timing points and the shell's printing and live switches.

#include <functional>
#include <string>

#include "setup/limits_form.h"

namespace vexal {

class App;
class TimingWorkflow;

class LimitsWorkflow {
public:
    LimitsWorkflow(App& app, TimingWorkflow& timing);
    LimitsWorkflow(const LimitsWorkflow&) = delete;
    LimitsWorkflow& operator=(const LimitsWorkflow&) = delete;

    App& app;
    TimingWorkflow& timing;
    // The window side: shows the form modally until OK stored it or the
    // operator cancelled. Empty in headless use (cancelled at once).
    std::function<void(LimitsForm&)> showForm;
    // The codex check of the set-up (1: not valid, the message shown).
    std::function<int(const std::string& codex)> checkCodex;

    // Shows the form; returns when it is closed.
    void ShowChangeLimits();
    // Gives the timing loop its F3 command.
    void install();
};

}  // namespace vexal
