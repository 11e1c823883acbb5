// The roster the live manager is sent with a finisher's standings: the
// category's racers of the run being timed, one numbered line each in the
// run's start order ("{10}" first, then position and bib), each with what
// the racer has done before the run: nothing in run 1, his run-1 time and
// total in run 2.

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "live/live_link.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"
#include "ranking/run2_order.h"
#include "support/kept_link.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

// The numbered lines of the newest ROSTER frame ("{10}..." on), whole.
std::vector<std::string> rosterLines(const KeptLink& manager) {
    std::string roster;
    for (const std::string& f : manager.frames)
        if (f.find("{0}ROSTER") != std::string::npos) roster = f;
    std::vector<std::string> lines;
    for (std::size_t at = roster.find("{10}"); at != std::string::npos;) {
        const std::size_t end = roster.find('{', at + 1);
        if (end == std::string::npos || roster.compare(end, 5, "{EOP}") == 0) {
            lines.push_back(roster.substr(at, end - at));
            break;
        }
        lines.push_back(roster.substr(at, end - at));
        at = end;
    }
    return lines;
}

TEST(LiveRosterRules, AFinishSendsTheRunsRosterInStartOrderInEitherRun) {
    for (const int runNo : {1, 2}) {
        SCOPED_TRACE("run " + std::to_string(runNo));
        // Bibs 7, 3, 12 and 5 start run 1 in this order, each faster than the one before.
        KeptLink manager;
        TimingRace race({.racers = 4, .bibs = {7, 3, 12, 5}}, &manager);
        if (runNo == 2) {
            race.start();
            race.openCourses();
            for (int i = 0; i < 4; ++i) race.pulse("C0", tod(10, 1, 30 * i));
            for (int i = 0; i < 4; ++i) race.pulse("C1", tod(10, 4, 20 + i));  // 200, 171, 142 and 113 s
            ASSERT_TRUE(race.onCourse().empty());
            ASSERT_TRUE(race.rig.saveHeaders().ok());
            race.session.Unload();
            makeRunTwo(race.rig.race.RaceFilePath);
            ASSERT_TRUE(race.rig.openRace(race.rig.race.RaceFilePath).ok());
        }
        race.startLive();
        ASSERT_EQ(race.rig.race.CurRun, runNo);
        race.pulse("C0", tod(11, 1, 0));
        race.pulse("C1", tod(11, 1, 52, 31));
        for (int i = 0; i < 5; ++i) race.tick();
        // Run 1: no times yet. Run 2 (which keeps run 1's start order in this
        // race): each racer's run-1 time and his total after run 1.
        const std::vector<std::string> run1 = {
            "{10}1,7,,,Racer 7,,,,,,,,,01.0000000", "{11}2,3,,,Racer 3,,,,,,,,,01.0000000",
            "{12}3,12,,,Racer 12,,,,,,,,,01.0000000", "{13}4,5,,,Racer 5,,,,,,,,,01.0000000"};
        const std::vector<std::string> run2 = {
            "{10}1,7,,,Racer 7,,,,00:03:20.00,,00:03:20.00,,,01.0000000",
            "{11}2,3,,,Racer 3,,,,00:02:51.00,,00:02:51.00,,,01.0000000",
            "{12}3,12,,,Racer 12,,,,00:02:22.00,,00:02:22.00,,,01.0000000",
            "{13}4,5,,,Racer 5,,,,00:01:53.00,,00:01:53.00,,,01.0000000"};
        EXPECT_EQ(rosterLines(manager), runNo == 1 ? run1 : run2);
    }
}

}  // namespace
}  // namespace vexal::test
