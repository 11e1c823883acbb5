// What the live manager is sent of the course's finishers through the
// timing loop: each new finisher of the Blue (or only) course once, with
// his category's standings; when timing starts again the newest finisher
// counts as new.

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "live/live_link.h"
#include "racefiles/race_file.h"
#include "support/kept_link.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

int framesOf(const KeptLink& manager, const std::string& kind) {
    int n = 0;
    for (const std::string& f : manager.frames) n += f.find("{0}" + kind) != std::string::npos;
    return n;
}

TEST(LiveFinishRules, EachNewFinisherIsPostedOnceAndAgainWhenTimingStartsAgain) {
    KeptLink manager;
    TimingRace race({.racers = 4}, &manager);
    race.startLive();
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    for (int i = 0; i < 5; ++i) race.tick();
    const int before = framesOf(manager, "STANDINGS");
    race.pulse("C1", tod(10, 1, 52, 31));
    for (int i = 0; i < 5; ++i) race.tick();
    EXPECT_EQ(framesOf(manager, "STANDINGS"), before + 1) << "racer 1's finish, posted once";
    for (int i = 0; i < 20; ++i) race.tick();
    EXPECT_EQ(framesOf(manager, "STANDINGS"), before + 1) << "and not again";

    // Timing stops and starts again on the same run.
    ASSERT_TRUE(race.rig.saveHeaders().ok());
    race.session.Unload();
    const std::size_t mark = manager.frames.size();
    race.ui.buttonAnswers = {1};  // racer 2 is on course: yes
    race.start();
    for (int i = 0; i < 5; ++i) race.tick();
    int again = 0;
    for (std::size_t i = mark; i < manager.frames.size(); ++i) {
        const std::string& f = manager.frames[i];
        again += f.find("{0}STANDINGS") != std::string::npos && f.find("{10}1,1,00:00:52.310") != std::string::npos;
    }
    // The category's standings as timing sets up, then racer 1 posted as the
    // newest finisher.
    EXPECT_EQ(again, 2);
}

}  // namespace
}  // namespace vexal::test
