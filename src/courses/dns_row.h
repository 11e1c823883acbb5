#pragma once
// The row a racer given "DNS" shows among the course's last finishers: the
// status (or the penalty a single-trigger race gives for it), in run 2 his
// run 1 beside it. The DNS pushes it; a continued run rebuilds it.

#include "courses/course.h"
#include "racefiles/race_settings.h"
#include "racefiles/racer_rec.h"
#include "ranking/course_tables.h"

namespace vexal {

OnCourseEntry dnsFinisherRow(const RaceSettings& s, const CourseTables& t, Course course, const RacerRec& racer);

}  // namespace vexal
