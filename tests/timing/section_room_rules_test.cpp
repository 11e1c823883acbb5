// How many racers a course's start section holds, as the start pulses of a
// parallel race fill it: a Blue course with intermediates holds 8, a Blue
// course without them 10, and a Red course always 10. The start that fills
// the section is taken with a warning; the next one is refused, its racer
// kept off the course.

#include <gtest/gtest.h>

#include <algorithm>

#include "common/text_routines.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

struct RoomCase {
    const char* what;
    int intCount;
    Course course;
    int room;
};

bool shownText(const ScriptedUi& ui, const std::string& text) {
    return std::any_of(ui.shown.begin(), ui.shown.end(),
                       [&](const ShownBox& b) { return b.text.find(text) != std::string::npos; });
}

TEST(SectionRoomRules, EachCourseTakesStartsUpToItsRoomAndRefusesTheNext) {
    const RoomCase cases[] = {
        {"Blue with an intermediate", 1, Course::Blue, 8},
        {"Red with an intermediate", 1, Course::Red, 10},
        {"Blue without intermediates", 0, Course::Blue, 10},
        {"Red without intermediates", 0, Course::Red, 10},
    };
    for (const RoomCase& c : cases) {
        SCOPED_TRACE(c.what);
        TimingRace race({.racers = 12, .intCount = c.intCount, .raceType = 3, .dualType = 1, .maxOnCourse = 3000});
        race.start();
        race.openCourses();
        const bool blue = c.course == Course::Blue;
        const char* startChannel = blue ? "C0" : "C3";
        const int firstBib = blue ? 1 : 13;
        for (int n = 1; n <= c.room + 1; ++n) {
            SCOPED_TRACE("start " + std::to_string(n));
            race.ui.shown.clear();
            race.pulse(startChannel, tod(10, 1, 0) + static_cast<std::int64_t>(n) * tod(0, 0, 30));
            const std::vector<int> on = race.onCourse(c.course);
            const int want = std::min(n, c.room);
            ASSERT_EQ(static_cast<int>(on.size()), want);
            EXPECT_EQ(on.front(), firstBib + want - 1);
            const std::string room = std::to_string(c.room);
            EXPECT_EQ(shownText(race.ui, "MAXIMUM OF " + room + "  RACERS STARTED"), n == c.room);
            EXPECT_EQ(shownText(race.ui, "MORE THAN  " + room + " RACERS STARTED"), n == c.room + 1);
            EXPECT_EQ(shownText(race.ui, "LAST RACER  I G N O R E D"), n == c.room + 1);
        }
        // The other course is untouched.
        EXPECT_TRUE(race.onCourse(blue ? Course::Red : Course::Blue).empty());
    }
}

}  // namespace
}  // namespace vexal::test
