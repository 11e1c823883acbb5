#pragma once
// What a timing run keeps from pulse to pulse besides the course tables, the
// pulse loop's state and each course's timing (PulseLoopState::courses). The
// set-up starts it; the pass, the queued commands and the stacked-pulse
// assignment each work on their part of it.

#include <deque>
#include <string>

namespace vexal {

struct TimingRunState {
    // The timing screen is up (set when it loads, cleared when it unloads).
    int TimingActive = 0;
    // The timer link was closed while the screen stays: the running clock
    // says so until timing starts again.
    bool linkDown = false;
    // The partners' DNFs left due by DNFs given while both racers of a heat
    // were on course, in the order they were made: each is run as F9 in a
    // later pass of its own, the oldest first.
    std::deque<int> PendingDnfBibs;
    // The stacked or dropped line the next F6 gives.
    std::string ChosenPulse;
};

}  // namespace vexal
