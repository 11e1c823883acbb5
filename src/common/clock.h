#pragma once
// The PC's clock. Times of day come with milliseconds; waits and holds use the
// monotonic clock, never a seconds-since-midnight deadline (which breaks at
// midnight and when the PC clock is set).

#include <cstdint>

namespace vexal {

struct LocalDateTime {
    int year = 2000, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, millisecond = 0;

    // Milliseconds since local midnight.
    std::int64_t msOfDay() const {
        return ((static_cast<std::int64_t>(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
    }
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() const = 0;
    // Milliseconds on a clock that never jumps; only differences mean anything.
    virtual std::int64_t monotonicMs() const = 0;
};

// Runs the program's pending events during a bounded wait on a device, so the
// screen and the other timers keep going. Tests advance a scripted clock here.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void processEvents() = 0;
};

}  // namespace vexal
