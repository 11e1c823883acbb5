// An intermediate pulse's section time and what it tells the live results:
// a section of 900 s or more is no section time (the racer missed the point
// above, or the pulse is someone else's), and any time at the point, even
// 0.00, changes the live standings while a point without one does not.

#include <gtest/gtest.h>

#include "courses/pulse_race.h"

namespace vexal {
namespace {

using test::PulseRace;
using test::todUnits;

TEST(IntermediateRules, ASectionOf900SecondsOrMoreHasNoSectionTime) {
    struct Case {
        std::int64_t sectionUnits;  // from intermediate 1 to intermediate 2
        const char* dif;
    };
    for (const Case& c : {Case{89999000, "0899.99  "}, Case{90000000, "         "}, Case{90001000, "         "},
                          Case{2250000, "0022.50  "}}) {
        SCOPED_TRACE(c.sectionUnits);
        PulseRace race{{"1-2"}, "Y", 1, 2};
        for (int b = 1; b <= 2; ++b) race.write({b, b});
        race.beginTiming(1);
        const auto t0 = todUnits(10, 0, 0);
        race.start(t0);
        race.split(1, t0 + 3000000);
        race.split(2, t0 + 3000000 + c.sectionUnits);
        const RacerRec r = race.read(1);
        EXPECT_EQ(r.Sect[2].IntDif, c.dif);
        EXPECT_EQ(r.SumSect[2].SumDif, c.dif);
        EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{}, {}, {1}}));
    }
}

TEST(IntermediateRules, AnyTimeAtThePointChangesTheLiveStandings) {
    // Two intermediates. In run 2 a time at a point counts with run 1's; at
    // intermediate 2 reached with intermediate 1 switched off there is no
    // section time, so no two-run time to rank.
    struct Case {
        const char* what;
        int run;
        int point;
        std::int64_t afterStart;  // units from the start to the pulse
        bool changed;
    };
    for (const Case& c : {Case{"run 1, at the start's own time", 1, 1, 0, true},
                          Case{"run 1, half a second", 1, 1, 50000, true},
                          Case{"run 1, 30 s", 1, 1, 3000000, true},
                          Case{"run 1, intermediate 2 without intermediate 1", 1, 2, 3000000, true},
                          Case{"run 2, intermediate 1", 2, 1, 3000000, true},
                          Case{"run 2, intermediate 2 without intermediate 1", 2, 2, 3000000, false}}) {
        SCOPED_TRACE(c.what);
        PulseRace race{{"1-2"}, "Y", c.run, 2};
        for (int b = 1; b <= 2; ++b) {
            RacerRec r = test::makeRacer({b, b});
            if (c.run == 2) {
                r.FinFlg = 1;
                r.E1Sec = "00061.23 ";
                r.Total = "00061.23 ";
                r.Run1Sect[1].IntSec = "00029.00 ";
                r.Run1Sect[2].IntSec = "00045.00 ";
                r.Run1Sect[2].IntDif = "0016.00  ";
            }
            race.writeRecord(b, r);
        }
        race.beginTiming(1);
        if (c.point == 2) race.blue.SectionOn[1] = 'N';
        const auto t0 = todUnits(10, 0, 0);
        ASSERT_FALSE(race.start(t0).empty());
        const int before = race.view.liveChanges;
        race.split(c.point, t0 + c.afterStart);
        ASSERT_EQ(race.onCourse()[static_cast<std::size_t>(c.point)].size(), 1u);
        EXPECT_EQ(race.view.liveChanges > before, c.changed);
    }
}

}  // namespace
}  // namespace vexal
