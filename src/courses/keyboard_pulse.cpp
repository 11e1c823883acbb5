// Start and finish pulses typed on the keyboard when the timer fails: hold
// Ctrl and Alt (in either order), then F for a finish or S for a start.

#include "courses/pulse_routines.h"
#include "devices/timer_lines.h"

namespace vexal {

bool PulseRoutines::ManualPulseKeys(int keyCode, bool timerTime) {
    // Whole key codes: F6 (117) and F7 (118) are no Ctrl or Alt.
    const bool modifier = keyCode == 17 || keyCode == 18;
    const bool letter = keyCode == 70 || keyCode == 83;
    const std::string k = modifier || letter ? std::to_string(keyCode) : std::string("00");
    const size_t n = keySequence_.size();
    if (loop_.CtrlHeld == 1 && loop_.AltHeld == 1) keySequence_ = "1718";
    if (modifier) {
        if (n == 0)
            keySequence_ = k;
        else if (n == 2)
            keySequence_ = k + keySequence_.substr(0, 2);
        else if (n == 1)
            keySequence_ = k + keySequence_;
        return false;
    }
    if (letter) {
        if (keySequence_ == "1817" || keySequence_ == "1718") {
            // While timing with synchronised clocks the line carries the
            // timer's time of day (PC time + SyncDiff), like every other pulse.
            loop_.KeyboardPulse = PcClockPulse(s_, k == "70" ? "Finish" : "Start", clock_.now(), timerTime);
            keySequence_.clear();
            loop_.CtrlHeld = 0;
            loop_.AltHeld = 0;
            return true;
        }
        return false;
    }
    keySequence_.clear();
    return false;
}

}  // namespace vexal
