#pragma once
// What timing keeps of one course from pulse to pulse, outside its on-course
// tables: the newest start and finish the acceptance delays are measured
// from, the racer who started last, and how many last finishers the course
// shows. A fresh set-up starts every course with an empty one; a continued
// run rebuilds each course's whole from the racer records, so that the next
// pulse is judged as it would have been had timing never stopped.

#include <string>

namespace vexal {

struct CourseMemory {
    // The newest start's time of day (s) as the start acceptance delay reads
    // it; 0 when the next start may come at once.
    double lastStartTime = 0;
    // The racer who started last; 0 none.
    int startedBib = 0;
    // The newest start's time of day as the timer's line gave it.
    std::string lastStartTod;
    // The newest finish pulse of the timer the course took (s); 0 none. A
    // finish the program or the operator made (a penalty, a partner's, a
    // stacked or moved finish) never counts here.
    double lastFinishTime = 0;
    // Entries of the course's last finishers.
    int lastFinishersCount = 0;
    // The time of day (s) of the newest start the operator took back as
    // false; 0 none. A start line not later than it is that start again, not
    // the restart.
    double falseStartTime = 0;
    // The racer in the start gate. A continued run names here the racer
    // whose record holds a start but who stands in the gate again (his start
    // was false); 0 leaves the gate where the start list puts it.
    int gateBib = 0;

    bool operator==(const CourseMemory&) const = default;
};

}  // namespace vexal
