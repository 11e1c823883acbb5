#pragma once
// The two courses of a race (Course, courseIndex: racefiles/race_settings.h).
// Per-course state is kept in arrays indexed by courseIndex(course), and a
// routine that works on either course takes the Course and branches where the
// Red course differs.

#include "racefiles/race_settings.h"

namespace vexal {

inline Course otherCourse(Course c) {
    return c == Course::Blue ? Course::Red : Course::Blue;
}

}  // namespace vexal
