// What a live link under test reads of the timing: on-course information goes
// out (as the program starts) and the run-1 rank table is whatever the test
// fills in.
#pragma once

#include "live/live_results_port.h"

namespace vexal::test {

struct LiveSide {
    bool onCourse = true;
    LiveRankTable runOne;
};

}  // namespace vexal::test
