/*
 * Local time follows the system clock and may jump when that is set; elapsed time counts from
 * construction, so only differences between its values mean anything.
 */
#include "qt_clock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <ctime>

namespace vexal {

QtClock::QtClock() {
    elapsed_.start();
}

LocalDateTime QtClock::now() const {
#if defined(_WIN32)
    const QDateTime t = QDateTime::currentDateTime();
    const QDate d = t.date();
    const QTime tm = t.time();
    return LocalDateTime{d.year(), d.month(), d.day(), tm.hour(), tm.minute(), tm.second(), tm.msec()};
#else
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    // tzset looks at the zone file (and reads it again when it changed);
    // localtime_r alone keeps to the zone last read.
    const std::int64_t second = static_cast<std::int64_t>(ts.tv_sec);
    // The exchange stores the new second and returns the old one in a single atomic step; the
    // initial -1 makes the first read look at the zone.
    if (zoneSecond_.exchange(second) != second) tzset();
    std::tm local{};
    localtime_r(&ts.tv_sec, &local);
    // tm counts years from 1900 and months from 0; 987654321 ns becomes 987 ms.
    return LocalDateTime{local.tm_year + 1900,
                         local.tm_mon + 1,
                         local.tm_mday,
                         local.tm_hour,
                         local.tm_min,
                         local.tm_sec,
                         static_cast<int>(ts.tv_nsec / 1000000)};
#endif
}

std::int64_t QtClock::monotonicMs() const {
    return elapsed_.elapsed();
}

void QtClock::processEvents() {
    // Stops taking further events after about 5 ms.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace vexal
