// What the live manager is shown of the start after a false start: the
// racer taken back is the next to start again, and the racer who started
// before him is the last starter once more.

#include <gtest/gtest.h>

#include "live/live_link.h"
#include "support/kept_link.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

// The start section of the newest ICONIC frame: "{10}next,last,...".
std::string startSection(const KeptLink& manager) {
    std::string iconic;
    for (const std::string& f : manager.frames)
        if (f.find("{0}ICONIC") != std::string::npos) iconic = f;
    const std::size_t at = iconic.find("{10}");
    if (at == std::string::npos) return {};
    return iconic.substr(at, iconic.find("{11}", at) - at);
}

TEST(LiveFalseStartRules, TheStartShowsTheRacerTakenBackAsNextAndTheOneBeforeAsLast) {
    KeptLink manager;
    TimingRace race({.racers = 4}, &manager);
    race.startLive();
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    for (int i = 0; i < 5; ++i) race.tick();
    ASSERT_EQ(startSection(manager), "{10}3,2,,,,,") << "racer 3 next, racer 2 the last starter";
    race.ui.buttonAnswers = {0};  // Yes: racer 2 back in the gate
    race.command("FS");
    for (int i = 0; i < 5; ++i) race.tick();
    ASSERT_EQ(race.onCourse(), std::vector<int>{1});
    EXPECT_EQ(startSection(manager), "{10}2,1,,,,,");
}

}  // namespace
}  // namespace vexal::test
