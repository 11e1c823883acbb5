// The bib that comes with a move command (from the timing screen) is read
// as one optional sign and the digits after it; anything else names no
// racer, and the move ends without a word.

#include <gtest/gtest.h>

#include "courses/pulse_race.h"

namespace vexal {
namespace {

using test::PulseRace;
using test::todUnits;

TEST(CourseMovesRules, TheCommandsBibIsOneSignAndItsDigits) {
    struct Case {
        const char* bib;
        bool moves;  // racer 2 overtakes racer 1
    };
    for (const Case& c : {Case{"2", true}, Case{" +2", true}, Case{"02", true}, Case{"2x", true},
                          Case{"-2", false}, Case{"-+2", false}, Case{"+-2", false}, Case{"--2", false},
                          Case{"+", false}, Case{"-", false}, Case{"x2", false}, Case{"0", false}}) {
        SCOPED_TRACE(std::string("\"") + c.bib + "\"");
        PulseRace race{{"1-4"}};
        for (int b = 1; b <= 4; ++b) race.write({b, b});
        race.beginTiming(1);
        const auto t0 = todUnits(10, 0, 0);
        race.start(t0);
        race.start(t0 + 1000000);
        ASSERT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{2, 1}}));
        race.ui.shown.clear();
        race.loop.CommandBib = c.bib;
        race.pulses.MoveDownhill(Course::Blue);
        EXPECT_TRUE(test::boxTexts(race).empty());
        EXPECT_TRUE(race.ops.bibQueries.empty());
        EXPECT_EQ(race.onCourse(), (c.moves ? std::vector<std::vector<int>>{{1, 2}} : std::vector<std::vector<int>>{{2, 1}}));
    }
}

}  // namespace
}  // namespace vexal
