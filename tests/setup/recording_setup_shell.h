#pragma once
// The shell around the race set-up as a test holds it: the main menu's
// switch and steps are kept for the set-up to read back, the refreshes, the
// cleared captions and the resets of the boards are counted, and the timing
// screen runs while the test says so.

#include "setup/setup_ports.h"

namespace vexal::test {

struct RecordingSetupShell : SetupHooks {
    bool free = true;
    StepFlags steps{};
    int refreshes = 0;
    int captionsCleared = 0;
    bool timing = false;
    int neighbourResets = 0;

    bool menuFree() override { return free; }
    void setMenuFree(bool f) override { free = f; }
    StepFlags menuSteps() override { return steps; }
    void setMenuSteps(const StepFlags& s) override { steps = s; }
    void refreshMenuState() override { ++refreshes; }
    void clearRaceCaption() override { ++captionsCleared; }
    bool timingActive() override { return timing; }
    void resetNeighbours() override { ++neighbourResets; }
};

}  // namespace vexal::test
