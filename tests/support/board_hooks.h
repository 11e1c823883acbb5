// What a board driver under test reads of the rest of the program: by
// default no timing screen, no timer link, the import's three-digit bibs, and
// a pause that moves the test's clock on instead of waiting. A test sets the
// answers it needs.
#pragma once

#include "boards/board_driver.h"
#include "support/scripted_clock.h"

namespace vexal::test {

class BoardHooks : public BoardDriverHooks {
public:
    explicit BoardHooks(ScriptedClock& clock) : clock_(clock) {}
    bool timingActive() const override { return timing; }
    bool timerLinkOpen() const override { return timerOpen; }
    int bibWidth() const override { return width; }
    void pause(std::int64_t ms) override { clock_.advanceMs(ms); }

    bool timing = false;
    bool timerOpen = false;
    int width = 3;

private:
    ScriptedClock& clock_;
};

}  // namespace vexal::test
