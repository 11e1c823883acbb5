#pragma once
// The PC clock and the event pump of the running program.

#include <QElapsedTimer>

#include "common/clock.h"

namespace vexal {

class QtClock : public Clock, public EventPump {
public:
    QtClock();
    LocalDateTime now() const override;
    std::int64_t monotonicMs() const override;
    void processEvents() override;

private:
    QElapsedTimer elapsed_;
};

}  // namespace vexal
