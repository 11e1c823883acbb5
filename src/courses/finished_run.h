#pragma once
// What a finish gives a racer's run, and what his row among the last
// finishers shows of it. The finish pulse works it out; a run continued
// after a stop works it out again for the finishers it lists, and for a
// finisher the operator put back on course, whose row still shows the run
// his finish gave him while his record has it undone.

#include <string>

#include "courses/course.h"
#include "racefiles/race_settings.h"
#include "racefiles/racer_rec.h"
#include "ranking/course_tables.h"

namespace vexal {

// The run from the start to the finish with the racer's factor (made
// neutral where the race applies none), in a race started by one wand at
// most the penalty time of the course's category.
double finishedRun(const RaceSettings& s, Course course, double start, double finish, std::string& factor);

// A racer's run 1 as his run 2 counts it: out of run 1 (a D status) or
// without a run-1 time he counts with the status time, so that a run-2 time
// alone never ranks him ahead of the racers with two runs; his row and the
// log then show the status he has, if any.
struct RunOneCounted {
    double seconds = 0;
    std::string shownStatus;  // empty: his run-1 time is shown
};
RunOneCounted runOneCounted(const RacerRec& r);

// A finisher's row: his run, and in run 2 his run 1 as it counts.
void showFinishedRun(const RaceSettings& s, const RacerRec& r, double run, OnCourseEntry& row);

}  // namespace vexal
