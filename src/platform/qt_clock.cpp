#include "qt_clock.h"

#include <QCoreApplication>
#include <QDateTime>

namespace vexal {

QtClock::QtClock() { elapsed_.start(); }

LocalDateTime QtClock::now() const {
    const QDateTime t = QDateTime::currentDateTime();
    const QDate d = t.date();
    const QTime tm = t.time();
    return LocalDateTime{d.year(), d.month(), d.day(), tm.hour(), tm.minute(), tm.second(), tm.msec()};
}

std::int64_t QtClock::monotonicMs() const { return elapsed_.elapsed(); }

void QtClock::processEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); }

}  // namespace vexal
