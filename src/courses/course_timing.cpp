/*
 * Small queries and changes on one course's timing state, where letting pulses in must come before
 * arming the finish.
 */
#include "courses/course_timing.h"

namespace vexal {

bool CourseTimings::ignoresPulses(Course c) const {
    return (*this)[c].IgnorePulses != 0;
}

bool CourseTimings::finishArmed(Course c) const {
    return (*this)[c].FinishArmed != 0;
}

bool CourseTimings::letPulsesIn(Course c) {
    CourseTiming& t = (*this)[c];
    if (t.IgnorePulses == 0) return false;
    t.IgnorePulses = 0;
    return true;
}

bool CourseTimings::armFinish(Course c) {
    CourseTiming& t = (*this)[c];
    // At run start (-1, 0) this refuses; after letPulsesIn the pair is (0, 0) and arms once.
    if (t.IgnorePulses != 0 || t.FinishArmed != 0) return false;
    t.FinishArmed = 1;
    return true;
}

void CourseTimings::startEdited(Course c, const std::string& todText) {
    (*this)[c].LastStartTod = todText;
}

void CourseTimings::newestTotal(Course c, const std::string& totalText) {
    (*this)[c].LastTotalText = totalText;
}

int& CourseTimings::lastFinishersCount(Course c) {
    // Callers write through this reference straight into the stored count.
    return (*this)[c].LastFinishersCount;
}

}  // namespace vexal
