// What a live link under test reads of the timing: on-course information goes
// out (as the program starts) and the run-1 rank table is whatever the test
// fills in.
#pragma once

#include <string>
#include <vector>

#include "live/live_link.h"

namespace vexal::test {

class LiveSide : public LiveTimingSide {
public:
    bool sendOnCourseInfo() const override { return onCourse; }
    const std::vector<std::string>& runOneTimes() const override { return times; }
    const std::vector<std::string>& runOneRanks() const override { return ranks; }
    const std::vector<std::string>& runOneBehind() const override { return behind; }

    bool onCourse = true;
    std::vector<std::string> times, ranks, behind;
};

}  // namespace vexal::test
