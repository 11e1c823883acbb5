// A finish moved to the finisher before needs room for him at the end of the
// course: the newest finisher goes back first, and when that fills the last
// section the finisher before keeps his own finish, and the log says no
// finish was moved (a run continued after a stop finishes a move the log
// shows). On either course of a parallel race.

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

TEST(MoveFinishRoomRules, TheFinisherBeforeIsRefinishedOnlyWhileTheLastSectionHasRoom) {
    // A course without intermediates holds ten racers. The first two of the
    // course have finished, the second last; 8 or 9 racers are still on
    // course.
    struct Case {
        bool red;
        int stillOnCourse;
    } cases[] = {{false, 8}, {false, 9}, {true, 8}, {true, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.red ? "Red, " : "Blue, ") + std::to_string(c.stillOnCourse) + " on course");
        TimingRace race({.racers = 12, .raceType = c.red ? 3 : 1, .dualType = c.red ? 1 : 0});
        race.start();
        race.openCourses();
        const Course course = c.red ? Course::Red : Course::Blue;
        const char* startChannel = c.red ? "C3" : "C0";
        const char* finishChannel = c.red ? "C4" : "C1";
        const int b = c.red ? 13 : 1, f = b + 1;
        for (int k = 0; k < 10; ++k) race.pulse(startChannel, tod(10, k / 2, (k % 2) * 30));
        race.pulse(finishChannel, tod(10, 6, 40));  // b: 6:40.00
        race.pulse(finishChannel, tod(10, 6, 50));  // f: 6:20.00
        if (c.stillOnCourse == 9) race.pulse(startChannel, tod(10, 7, 0));
        ASSERT_EQ(race.onCourse(course).size(), static_cast<std::size_t>(c.stillOnCourse));
        ASSERT_EQ(TrimStr(race.racer(b).E1Sec), "00400.00");

        race.ui.shown.clear();
        // In the parallel race the Red course is chosen first; "&Yes" is the
        // question's cancel button.
        race.ui.buttonAnswers = c.red ? std::deque<int>{1, 0} : std::deque<int>{0};
        race.command("WF");
        std::vector<std::string> said;
        for (const auto& box : race.ui.ofKind("button"))
            if (box.text.find("SELECT COURSE") == std::string::npos) said.push_back(box.text);
        bool moveLogged = false;
        for (const std::string& line : race.log())
            moveLogged = moveLogged || line.find("FINISH PULSE moved") != std::string::npos;
        // The newest finisher is back on course either way.
        EXPECT_EQ(TrimStr(race.racer(f).E1Sec), "");
        if (c.stillOnCourse == 8) {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_EQ(TrimStr(race.racer(b).E1Sec), "00410.00") << "6:50 less his start";
            EXPECT_EQ(race.onCourse(course).size(), 9u);
            EXPECT_TRUE(moveLogged);
        } else {
            ASSERT_EQ(said.size(), 2u);
            EXPECT_EQ(said.back(), "MAXIMUM OF 10 RACERS ON COURSE");
            EXPECT_EQ(TrimStr(race.racer(b).E1Sec), "00400.00");
            EXPECT_EQ(race.onCourse(course).size(), 10u);
            EXPECT_FALSE(moveLogged) << "no finish was moved";
        }
    }
}

}  // namespace
}  // namespace vexal::test
