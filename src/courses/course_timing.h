#pragma once
// What timing keeps of one course from pulse to pulse, outside its on-course
// tables, in one value: whether the course takes its pulses and its finish
// is armed, the newest start and finish the acceptance delays are measured
// from, the racer who started last, the start last taken back as false, the
// last finishers and the run-2 totals the screen shows beside them. A fresh
// set-up starts every course with CourseTiming::atRunStart(); a continued run builds the
// whole value from the racer records and puts it in place at once, so a fact
// kept here is either rebuilt or plainly left at its fresh value, never
// forgotten on the way.

#include <array>
#include <cstddef>
#include <string>

#include "courses/course.h"

namespace vexal {

struct CourseTiming {
    // Not 0 while the course ignores its pulses (Alt I lets them in). A new
    // timing run ignores them until the operator opens the course.
    int IgnorePulses = -1;
    // Not 0 while the course's finish is armed (A). A timing run starts
    // with it disarmed (atRunStart).
    int FinishArmed = -1;
    // The racer who started last; 0 none.
    int StartedBib = 0;
    // The newest start's time of day (s) as the start acceptance delay reads
    // it; 0 when the next start may come at once.
    double LastStartTime = 0;
    // The newest start's time of day as the timer's line gave it.
    std::string LastStartTod;
    // The time of day (s) of the start last taken back as a false start; 0
    // none. A start line not later than it is that start again (the timer's
    // cleared copy of it, a line that waited in the link) and never the
    // racer's restart.
    double FalseStartTime = 0;
    // The newest finish pulse of the timer the course took (s); 0 none. A
    // finish the program or the operator made (a penalty, a partner's, a
    // stacked or moved finish) never counts here.
    double LastFinishTime = 0;
    // What the course's newest finish pulse handed back.
    std::string LastFinishPulse;
    // A finish line no racer took, stacked at the end of the pass.
    std::string UnassignedLine;
    // Entries of the course's last finishers the screen shows.
    int LastFinishersCount = 0;
    // Passes the finish alarm has sounded for the newest finisher.
    int FinishAlarmCount = 0;
    // Run-2 two-run total of the newest finisher, moved by the loop to
    // FinisherTotalText1 after a finish.
    std::string LastTotalText;
    // Run-2 totals shown beside the last two finishers.
    std::string FinisherTotalText1;
    std::string FinisherTotalText2;
    // The racer a continued run puts in the gate again (his start was taken
    // back as false, or the operator said he is not on course); the set-up
    // moves the gate to him and clears it. 0 leaves the gate where the start
    // list puts it.
    int GateBib = 0;

    bool operator==(const CourseTiming&) const = default;

    // A course as a new timing run starts it, fresh or continued: pulses
    // ignored and the finish not armed until the operator opens them.
    static CourseTiming atRunStart() {
        CourseTiming t;
        t.FinishArmed = 0;
        return t;
    }
};

// Both courses' values, indexed by the course or by courseIndex. The
// operations below are what the timing screen and the racer editor change
// of a course; the pulse routines and the loop work on the fields.
class CourseTimings {
public:
    CourseTiming& operator[](Course c) { return v_[slot(c)]; }
    const CourseTiming& operator[](Course c) const { return v_[slot(c)]; }
    CourseTiming& operator[](std::size_t k) { return v_.at(k); }
    const CourseTiming& operator[](std::size_t k) const { return v_.at(k); }

    bool ignoresPulses(Course c) const;
    bool finishArmed(Course c) const;
    // The course takes its pulses from now on; false when it already did.
    bool letPulsesIn(Course c);
    // The finish takes its pulses from now on; false while the course
    // ignores its pulses or the finish is armed already.
    bool armFinish(Course c);
    // The first racer on course got an edited start: the start the timing
    // screen shows as the course's newest is his.
    void startEdited(Course c, const std::string& todText);
    // The run-2 total of the newest finisher, as the editor re-ranked him
    // ("" none); the loop moves it beside the last finishers.
    void newestTotal(Course c, const std::string& totalText);
    // The count of last finishers the course lists, for the routines that
    // add to or take from the list.
    int& lastFinishersCount(Course c);

private:
    static std::size_t slot(Course c) { return static_cast<std::size_t>(courseIndex(c)); }
    std::array<CourseTiming, 2> v_{};
};

}  // namespace vexal
