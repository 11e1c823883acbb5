// What a board driver under test reads of the rest of the program: no timing
// screen, no timer link, the import's three-digit bibs, and a pause that moves
// the test's clock on instead of waiting.
#pragma once

#include "boards/board_driver.h"
#include "support/scripted_clock.h"

namespace vexal::test {

inline BoardDriverHooks boardHooks(ScriptedClock& clock) {
    return BoardDriverHooks{[] { return false; }, [] { return false; }, [] { return 3; },
                            [&clock](std::int64_t ms) { clock.advanceMs(ms); }};
}

}  // namespace vexal::test
