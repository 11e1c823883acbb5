// A finish moved to the finisher before needs room for him at the end of the
// course: the newest finisher goes back first, and when that fills the last
// section the finisher before keeps his own finish.

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

TEST(MoveFinishRoomRules, TheFinisherBeforeIsRefinishedOnlyWhileTheLastSectionHasRoom) {
    // A course without intermediates holds ten racers. Racers 1 and 2 have
    // finished, racer 2 last; 8 or 9 racers are still on course.
    for (int stillOnCourse : {8, 9}) {
        SCOPED_TRACE(std::to_string(stillOnCourse) + " on course");
        TimingRace race({.racers = 12});
        race.start();
        race.openCourses();
        for (int k = 0; k < 10; ++k) race.pulse("C0", tod(10, k / 2, (k % 2) * 30));
        race.pulse("C1", tod(10, 6, 40));  // racer 1: 6:40.00
        race.pulse("C1", tod(10, 6, 50));  // racer 2: 6:20.00
        if (stillOnCourse == 9) race.pulse("C0", tod(10, 7, 0));
        ASSERT_EQ(race.onCourse().size(), static_cast<std::size_t>(stillOnCourse));
        ASSERT_EQ(TrimStr(race.racer(1).E1Sec), "00400.00");

        race.ui.shown.clear();
        race.ui.buttonAnswers = {0};
        race.command("WF");
        std::vector<std::string> asked;
        for (const auto& b : race.ui.ofKind("button")) asked.push_back(b.text);
        // Racer 2 is back on course either way.
        EXPECT_EQ(TrimStr(race.racer(2).E1Sec), "");
        if (stillOnCourse == 8) {
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(TrimStr(race.racer(1).E1Sec), "00410.00") << "10:06:50 less his start";
            EXPECT_EQ(race.onCourse().size(), 9u);
        } else {
            ASSERT_EQ(asked.size(), 2u);
            EXPECT_EQ(asked.back(), "MAXIMUM OF 10 RACERS ON COURSE");
            EXPECT_EQ(TrimStr(race.racer(1).E1Sec), "00400.00");
            EXPECT_EQ(race.onCourse().size(), 10u);
        }
    }
}

}  // namespace
}  // namespace vexal::test
