// A bib question the replay has no answer for is left with Esc: the
// command it belongs to does nothing. (Bib 0 is an answer of its own: on a
// two-course race it loads the next parallel race.)

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

TEST(UnansweredQuestion, InGateLeftWithEscLoadsNoRaceAndPutsNobodyInTheGate) {
    TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
    race.start();
    race.openCourses();
    int loads = 0;
    race.services.onParRace = [&] { ++loads; };
    const std::string blueGate = race.rig.blue().InGateText;
    race.ui.buttonAnswers = {2};  // the Blue course
    race.rig.bibAnswers = {};
    race.command("F1");
    EXPECT_EQ(race.rig.bibQueries.size(), 1u) << "the bib was asked for";
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(race.rig.blue().InGateText, blueGate);
}

}  // namespace
}  // namespace vexal::test
