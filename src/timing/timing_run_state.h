#pragma once
// What a timing run keeps from pulse to pulse besides the course tables and
// the pulse loop's state. The set-up starts it (or rebuilds it for a
// continued run); the pass, the queued commands and the stacked-pulse
// assignment each work on their part of it.

#include <array>
#include <string>

namespace vexal {

struct TimingRunState {
    // The timing screen is up (set when it loads, cleared when it unloads).
    int TimingActive = 0;
    // The timer link was closed while the screen stays: the running clock
    // says so until timing starts again.
    bool linkDown = false;
    // By course: not 0 while the course ignores its pulses (Alt I).
    std::array<int, 2> IgnorePulses{-1, -1};
    // By course: the racer who started last and the newest start's time of
    // day (s) as the start acceptance delay reads it.
    std::array<int, 2> StartedBib{};
    std::array<double, 2> LastStartTime{};
    // By course: the time of day of the start last taken back as a false
    // start (0 none). A start line not later than it is that start again
    // (the timer's cleared copy of it, a line that waited in the link) and
    // never the racer's restart.
    std::array<double, 2> FalseStartTime{};
    // By course: the newest finish pulse of the timer the course took (s).
    std::array<double, 2> LastFinishTime{};
    // By course: a finish line no racer took, stacked at the end of the pass.
    std::array<std::string, 2> UnassignedLine;
    // By course: entries of the last finishers the screen shows.
    std::array<int, 2> LastFinishersCount{};
    std::array<int, 2> FinishAlarmCount{};
    // By course: what the course's newest finish pulse handed back.
    std::array<std::string, 2> LastFinishPulse;
    // A DNF given while a line was in hand: run as F9 in a later pass.
    int PendingDnfBib = 0;
    // The stacked or dropped line the next F6 gives.
    std::string ChosenPulse;
};

}  // namespace vexal
