// The gate rows of each course: the racer in the gate, the next up and the
// one on deck, each while the start list still holds him.

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::RaceSpec;
using test::TimingRace;
using test::tod;

// Three racers on a course: as each starts, every row moves up by one and a
// row with nobody left behind it in the start list is empty, on the only
// course of a race and on either course of a parallel race.
TEST(GateRows, EachRowShowsItsRacerWhileTheStartListHoldsHim) {
    struct Case {
        const char* what;
        RaceSpec spec;
        Course course;
        const char* start;
    };
    const Case cases[] = {
        {"the only course", RaceSpec{.racers = 3}, Course::Blue, "C0"},
        {"the Blue course of a parallel race", RaceSpec{.racers = 3, .raceType = 3, .dualType = 1}, Course::Blue, "C0"},
        {"the Red course of a parallel race", RaceSpec{.racers = 3, .raceType = 3, .dualType = 1}, Course::Red, "C3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimingRace race(c.spec);
        race.start();
        race.openCourses();
        race.tick();
        const std::size_t k = c.course == Course::Blue ? 0 : 1;
        const Zone zone = c.course == Course::Blue ? Zone::Blue : Zone::Red;
        const PanelRows& p = race.session.rows.panel[k];
        auto bibOn = [&](int slot) {
            const ScreenLabel* l = race.session.grid.label(zone, slot);
            return l ? TrimStr(l->text.substr(0, std::min<std::size_t>(4, l->text.size()))) : std::string("?");
        };
        // The course's start list as the screen first shows it.
        const std::vector<std::string> list{bibOn(p.InGateRow), bibOn(p.NextUpRow), bibOn(p.OnDeckRow)};
        for (const std::string& bib : list) ASSERT_FALSE(bib.empty()) << "three racers are listed";
        for (int started = 0; started <= 3; ++started) {
            SCOPED_TRACE(std::to_string(started) + " started");
            if (started > 0) {
                race.pulse(c.start, tod(10, 1, started * 10));
                race.tick();
            }
            auto expected = [&](int ahead) {
                const int at = started + ahead;
                return at < 3 ? list[static_cast<std::size_t>(at)] : std::string();
            };
            EXPECT_EQ(bibOn(p.InGateRow), expected(0));
            EXPECT_EQ(bibOn(p.NextUpRow), expected(1));
            EXPECT_EQ(bibOn(p.OnDeckRow), expected(2));
        }
    }
}

}  // namespace
}  // namespace vexal
