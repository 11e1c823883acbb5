// The guards in front of the channel table: while no category is on the
// Blue course every line is logged and nobody takes it; once a category is
// back, the same channels move racers again. A line on a channel no row is
// set for is told of and asked about without a category too.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "common/text_routines.h"
#include "racefiles/race_file.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::TimingRace;
using test::tod;

int logCount(const std::vector<std::string>& log, const std::string& what) {
    return static_cast<int>(
        std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(what) != std::string::npos; }));
}

TEST(DispatchGuards, WithoutACategoryOnTheBlueCourseEveryLineIsLoggedAndNobodyTakesIt) {
    TimingRace race({.racers = 4});
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));
    ASSERT_EQ(race.onCourse(), std::vector<int>{1});

    race.rig.race.CurCat[0] = 0;
    race.pulse("C0", tod(10, 1, 30));
    race.pulse("C1", tod(10, 1, 45));
    EXPECT_EQ(race.onCourse(), std::vector<int>{1}) << "no start, no finish";
    EXPECT_EQ(race.racer(1).FinFlg, 0);
    EXPECT_EQ(race.rig.stacks().count(Course::Blue), 0) << "nor stacked";
    const auto log = race.log();
    EXPECT_EQ(logCount(log, "C0  10:01:30"), 1);
    EXPECT_EQ(logCount(log, "C1  10:01:45"), 1);

    // The category back: the next finish is racer 1's.
    race.rig.race.CurCat[0] = 1;
    race.pulse("C1", tod(10, 2, 0));
    EXPECT_TRUE(race.onCourse().empty());
    EXPECT_EQ(race.racer(1).FinFlg, 1);
}

// The timing screen shows category 0 (no category chosen yet): a line on a
// channel the race does not use is shown with its note and the two
// questions are asked, as on a category's screen; the answer holds for the
// next such line (asked again, logged with the note, or dropped). Lines of
// the channels in use are only logged, nobody takes them.
TEST(DispatchGuards, WithoutACategoryALineOnAnUnusedChannelIsToldOfAndAskedAbout) {
    struct Case {
        const char* name;
        const char* channel;
        std::deque<int> answers;  // "Turn OFF These Warnings", "Print Warnings to Printer Only" (0 Yes, 1 No)
        std::size_t askedFirst, askedNext;
        bool loggedNext, notedNext;
    };
    const Case cases[] = {
        {"unused channel, both answered No", "C9", {1, 1, 1, 1}, 2, 2, true, false},
        {"unused channel, warnings to the log only", "C9", {1, 0}, 2, 0, true, true},
        {"unused channel, warnings off", "C9", {0, 1}, 2, 0, false, false},
        {"the start channel", "C0", {}, 0, 0, true, false},
        {"the finish channel", "C1", {}, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimingRace race({.racers = 4});
        race.rig.race.CurCat[0] = 0;
        ASSERT_TRUE(SaveRaceHdr(race.rig.race, Course::Blue).ok());
        race.start();
        race.openCourses();
        ASSERT_EQ(race.rig.race.CurCat[0], 0);
        race.ui.buttonAnswers = c.answers;

        std::size_t asked = race.ui.ofKind("button").size();
        std::size_t logged = race.log().size();
        race.pulse(c.channel, tod(10, 1, 0));
        EXPECT_EQ(race.ui.ofKind("button").size(), asked + c.askedFirst);
        ASSERT_EQ(race.log().size(), logged + 1);
        EXPECT_NE(race.log().back().find(std::string(c.channel) + "  10:01:00"), std::string::npos)
            << race.log().back();
        const auto flashes = race.ui.ofKind("flash");
        const bool told = std::any_of(flashes.begin(), flashes.end(), [&](const auto& f) {
            return f.text.find("10:01:00") != std::string::npos &&
                   f.text.find("... UNCONFIGURED - CHANNEL") != std::string::npos;
        });
        EXPECT_EQ(told, c.askedFirst > 0);

        asked = race.ui.ofKind("button").size();
        logged = race.log().size();
        race.pulse(c.channel, tod(10, 2, 0));
        EXPECT_EQ(race.ui.ofKind("button").size(), asked + c.askedNext);
        ASSERT_EQ(race.log().size(), logged + (c.loggedNext ? 1 : 0));
        if (c.loggedNext) {
            EXPECT_EQ(race.log().back().find("... UNCONFIGURED - CHANNEL") != std::string::npos, c.notedNext)
                << race.log().back();
        }
        EXPECT_TRUE(race.onCourse().empty()) << "nobody took a line";
    }
}

}  // namespace
}  // namespace vexal
