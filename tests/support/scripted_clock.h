#pragma once
// A clock for tests: time stands still until the test (or a wait that pumps
// events) moves it on.

#include "common/clock.h"

namespace vexal::test {

class ScriptedClock : public Clock, public EventPump {
public:
    LocalDateTime current{2026, 12, 12, 10, 0, 0, 0};
    std::int64_t monotonic = 1'000'000;
    int pumpStepMs = 10;     // how far each processEvents() moves time
    int pumpCalls = 0;

    LocalDateTime now() const override { return current; }
    std::int64_t monotonicMs() const override { return monotonic; }
    void processEvents() override {
        ++pumpCalls;
        advanceMs(pumpStepMs);
    }

    // Moves both clocks on; the time of day wraps at midnight.
    void advanceMs(std::int64_t ms);
    void setTimeOfDay(int hour, int minute, int second, int millisecond = 0);
};

}  // namespace vexal::test
