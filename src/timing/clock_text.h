#pragma once
// A running time's text moved on in place. The on-course rows show each
// racer's time on course with two decimals, and between two ticks it
// usually moves on within the same minute: only its seconds and hundredths
// change.

#include <string>

#include "common/time_units.h"

namespace vexal {

// A running time of zero or more rounded to the hundredths its text shows,
// halves up as roundUnits rounds them.
inline TimeUnits clockHundredths(TimeUnits units) {
    constexpr TimeUnits hundredth = kUnitsPerSecond / 100;
    return (units + hundredth / 2) / hundredth * hundredth;
}

// The text unitsTimeText(was, 2, 0) wrote ("ss.hh", "m:ss.hh",
// "h:mm:ss.hh") made the text of now, both rounded to hundredths and not
// negative, when now lies in the same minute as was: its seconds and
// hundredths are written over. False, leaving the text as it is, for any
// other pair (the caller writes the text anew).
inline bool advanceClockText(std::string& text, TimeUnits was, TimeUnits now) {
    constexpr TimeUnits perMinute = 60 * kUnitsPerSecond;
    constexpr TimeUnits limit = 1000000000000000;  // unitsTimeText's own bound
    if (was < 0 || now < 0 || was >= limit || now >= limit || was / perMinute != now / perMinute || text.size() < 5)
        return false;
    const TimeUnits rest = now % perMinute;
    const TimeUnits seconds = rest / kUnitsPerSecond;
    const TimeUnits hundredths = rest % kUnitsPerSecond / (kUnitsPerSecond / 100);
    char* tail = text.data() + text.size() - 5;
    tail[0] = static_cast<char>('0' + seconds / 10);
    tail[1] = static_cast<char>('0' + seconds % 10);
    tail[3] = static_cast<char>('0' + hundredths / 10);
    tail[4] = static_cast<char>('0' + hundredths % 10);
    return true;
}

}  // namespace vexal
