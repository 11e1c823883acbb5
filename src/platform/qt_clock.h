#pragma once
// The PC clock and the event pump of the running program.

#include <QElapsedTimer>
#include <atomic>
#include <cstdint>

#include "common/clock.h"

namespace vexal {

class QtClock : public Clock, public EventPump {
public:
    QtClock();
    // The local time of day. A change of the PC's time zone (the operator's
    // own, or summer time set by hand) shows within a second: the zone is
    // looked at again once the clock has moved on a second, not at every
    // read, which the screen does many times a second.
    LocalDateTime now() const override;
    std::int64_t monotonicMs() const override;
    void processEvents() override;

private:
    QElapsedTimer elapsed_;
    // The second (since the epoch) in which the zone was last looked at.
    mutable std::atomic<std::int64_t> zoneSecond_{-1};
};

}  // namespace vexal
