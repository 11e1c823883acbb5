// Racers moved up or down inside a section of the Blue course, with live
// results on: the live course view ends with the racer now standing in the
// newer slot of the pair as the section's last racer, and the lead (the
// racer farthest down) passes on only when he was one of the pair. The same
// order reached by a move up or by a move down gives the same live section.

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "live/live_link.h"
#include "racefiles/race_file.h"
#include "support/kept_link.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

struct LiveMoveCase {
    const char* what;
    const char* command;  // F8 up, F5 down
    int bib;              // the racer moved
    std::vector<int> after;
    const char* last;  // the section's last racer afterwards
    const char* lead;  // its lead afterwards
};

TEST(LiveCourseMoves, AMoveInsideASectionLeavesTheLiveSectionInTheNewOrder) {
    // Racers 1, 2 and 3 started in that order: 3 is the newest of the
    // section (slot 1), 1 the one farthest down (slot 3).
    const LiveMoveCase cases[] = {
        {"1 moves up past 2", "F8", 1, {3, 1, 2}, "1", "2"},
        {"2 moves up past 3", "F8", 2, {2, 3, 1}, "2", "1"},
        {"3 moves down past 2", "F5", 3, {2, 3, 1}, "2", "1"},
        {"2 moves down past 1", "F5", 2, {3, 1, 2}, "1", "2"},
    };
    for (const LiveMoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        KeptLink manager;
        TimingRace race({}, &manager);
        race.startLive();
        race.pulse("C0", tod(10, 1, 0));
        race.pulse("C0", tod(10, 1, 30));
        race.pulse("C0", tod(10, 2, 0));
        ASSERT_EQ(race.onCourse(), (std::vector<int>{3, 2, 1}));
        race.command(c.command, std::to_string(c.bib));
        ASSERT_EQ(race.onCourse(), c.after);
        const LiveSectionRec& start = race.rig.live().LiveSections.at(0);
        EXPECT_EQ(start.LastBib, c.last);
        EXPECT_EQ(start.LeadBib, c.lead);
    }
}

}  // namespace
}  // namespace vexal::test
