#pragma once
// The decision when one racer of a parallel heat does not finish (key F9 in
// a race whose two courses are started together): the command is refused,
// one racer is given a finish (which decides the heat), the racer is given
// the race's set penalty time as a finish, or his DNF is recorded. The
// decision writes no racer record; its caller and the timing loop carry it
// out. The timing core owns one, so every road a race is timed by (the
// program, the replay, the tests) decides a DNF by the same rules.

#include <string>

#include "common/boxes.h"
#include "racefiles/race_settings.h"

namespace vexal {

// What the DNF decision reads and changes of the two courses. The timing
// core is the program's; a test hands a recording one.
class DnfCourses {
public:
    virtual ~DnfCourses() = default;
    // 1 the bib is on the Blue course, 2 on the Red one, 0 on neither.
    virtual int whichCourse(int bib) = 0;
    // The bib's slot in the course's on-course table, 0 when he is not on it.
    virtual int slotOnCourse(int course, int bib) = 0;
    // The partner's entry in a course's last-finisher list gets a start time
    // of day and a first time text (nothing when he is not listed there).
    virtual void setPartnerFinisher(int course, int partner, double startTod, const std::string& firstTime) = 0;
    // Both course headers drawn again, with both categories current.
    virtual void showCourseHeaders() = 0;
};

// Result of the DNF decision: the command was refused.
inline constexpr int kDnfRefused = -1000;

class ParallelDnfRules {
public:
    ParallelDnfRules(RaceSettings& race, Boxes& boxes, DnfCourses& courses)
        : race_(race), boxes_(boxes), courses_(courses) {}

    // All arguments in and out as the caller's DNF command holds them: the
    // partner's slot on the other course (0 or less: not on course), the
    // course (1 Blue, 2 Red), the racer, his partner, and the time of day of
    // the finish to make. Result: kDnfRefused, 0 or more (a finish on
    // `course` at `time`), or the negated bib whose DNF is recorded (then
    // also in commandBib). A racer file that cannot be read throws VexalError.
    int ParallelDnf(int& partnerSlot, int& course, int& bib, int& partner, double& time, std::string& commandBib);

private:
    RaceSettings& race_;
    Boxes& boxes_;
    DnfCourses& courses_;
};

}  // namespace vexal
