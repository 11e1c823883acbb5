// The last-finishers list of a course holds the ten newest finishers, newest
// first, however many finish.

#include <gtest/gtest.h>

#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::tod;

TEST(LastFinishers, TwelveFinishersLeaveTheNewestTenNewestFirst) {
    test::TimingRace race;
    race.start();
    race.openCourses();
    // Racer n starts every 30 s from 10:01:00 and finishes 50 s after his
    // start: never more than two on course.
    const auto startOf = [](int bib) { return tod(10, 1, 0) + (bib - 1) * 30 * 100000; };
    race.pulse("C0", startOf(1));
    for (int bib = 1; bib <= 12; ++bib) {
        if (bib < 12) race.pulse("C0", startOf(bib + 1));
        race.pulse("C1", startOf(bib) + 50 * 100000);
        EXPECT_EQ(race.loop.courses[0].LastFinishersCount, std::min(bib, kLastFinishersSize)) << "after racer " << bib;
    }
    const CourseTables& t = race.rig.blue();
    for (int i = 1; i <= kLastFinishersSize; ++i)
        EXPECT_EQ(t.LastFinishers[static_cast<std::size_t>(i)].bib(), 13 - i) << "entry " << i;
    EXPECT_EQ(TrimStr(race.racer(12).E1Sec), "00050.00");
}

}  // namespace
}  // namespace vexal
