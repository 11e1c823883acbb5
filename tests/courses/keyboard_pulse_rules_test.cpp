// A start or finish made from the PC clock needs Ctrl and Alt together:
// Ctrl+F and Ctrl+S alone are the operator's false finish and false start,
// and must never make a pulse; one pulse takes one Ctrl+Alt.

#include <gtest/gtest.h>

#include "courses/pulse_race.h"
#include "devices/timer_lines.h"

namespace vexal {
namespace {

using test::PulseRace;

TEST(KeyboardPulseRules, OnlyCtrlAndAltTogetherMakeAPulseAndEachPulseNeedsThemAgain) {
    struct Case {
        const char* what;
        int ctrlHeld, altHeld;  // as the timing screen's key handlers left them
        std::vector<int> keys;
        int pulses;  // lines made
    };
    const Case cases[] = {
        {"Ctrl held, F", 1, 0, {70}, 0},
        {"Ctrl held, S", 1, 0, {83}, 0},
        {"Alt held, F", 0, 1, {70}, 0},
        {"Alt held, S", 0, 1, {83}, 0},
        {"both held, F", 1, 1, {70}, 1},
        {"both held, F then F again", 1, 1, {70, 70}, 1},
        {"Ctrl, Alt, F, then F again", 0, 0, {17, 18, 70, 70}, 1},
        {"Ctrl, Alt, S, then Ctrl, Alt, F", 0, 0, {17, 18, 83, 17, 18, 70}, 2},
        // A held key repeats: Ctrl and Alt stay held, whichever comes again.
        {"Ctrl, Alt, Alt again, F", 0, 0, {17, 18, 18, 70}, 1},
        {"Alt, Ctrl, Ctrl again, Alt again, S", 0, 0, {18, 17, 17, 18, 83}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PulseRace race{{"1-3"}};
        race.loop.CtrlHeld = c.ctrlHeld;
        race.loop.AltHeld = c.altHeld;
        int made = 0;
        for (int k : c.keys) {
            race.loop.KeyboardPulse.clear();
            if (race.pulses.ManualPulseKeys(k)) {
                ++made;
                EXPECT_EQ(PulseChannel(race.s, race.loop.KeyboardPulse), k == 70 ? "C1 " : "C0 ");
            } else {
                EXPECT_TRUE(race.loop.KeyboardPulse.empty());
            }
        }
        EXPECT_EQ(made, c.pulses);
    }
}

}  // namespace
}  // namespace vexal
