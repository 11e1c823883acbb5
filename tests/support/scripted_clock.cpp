/*
 * Moves the time of day and the monotonic count on together, so a wait that pumps events sees both
 * step by the same amount.
 */
#include "scripted_clock.h"

namespace vexal::test {

void ScriptedClock::advanceMs(std::int64_t ms) {
    monotonic += ms;
    std::int64_t t = current.msOfDay() + ms;
    const std::int64_t day = 24LL * 3600 * 1000;
    // 23:59:59.990 plus 10 ms makes t equal to day, hence >=: it becomes 00:00:00.000 on the next
    // day.
    while (t >= day) {
        t -= day;
        ++current.day;   // good enough for tests: no month roll-over
    }
    current.millisecond = static_cast<int>(t % 1000);
    t /= 1000;
    current.second = static_cast<int>(t % 60);
    t /= 60;
    current.minute = static_cast<int>(t % 60);
    current.hour = static_cast<int>(t / 60);
}

// The date and monotonic stay as they are, so an elapsed time measured on monotonic sees no jump.
void ScriptedClock::setTimeOfDay(int hour, int minute, int second, int millisecond) {
    current.hour = hour;
    current.minute = minute;
    current.second = second;
    current.millisecond = millisecond;
}

}  // namespace vexal::test
