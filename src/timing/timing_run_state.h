#pragma once
// What a timing run keeps from pulse to pulse besides the course tables, the
// pulse loop's state and each course's timing (PulseLoopState::courses). The
// set-up starts it; the pass, the queued commands and the stacked-pulse
// assignment each work on their part of it.

#include <string>

namespace vexal {

struct TimingRunState {
    // The timing screen is up (set when it loads, cleared when it unloads).
    int TimingActive = 0;
    // The timer link was closed while the screen stays: the running clock
    // says so until timing starts again.
    bool linkDown = false;
    // A DNF given while a line was in hand: run as F9 in a later pass.
    int PendingDnfBib = 0;
    // The stacked or dropped line the next F6 gives.
    std::string ChosenPulse;
};

}  // namespace vexal
