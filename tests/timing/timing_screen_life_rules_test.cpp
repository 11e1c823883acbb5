// The timing screen's life: what opening it again starts from, whatever the
// session before it left behind.

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::TimingRace;
using test::tod;

// The running time of day shows from the screen's first heartbeat, before
// the set-up has run (its questions keep the heartbeat going): a timer link
// lost in the session before does not leave the new screen reading
// "TIMER CLOSED".
TEST(TimingScreenLife, TheRunningTimeShowsAgainOnAScreenOpenedAfterALostLink) {
    for (const bool lostBefore : {false, true}) {
        SCOPED_TRACE(lostBefore ? "the link was lost in the session before" : "the session before ended well");
        TimingRace race;
        race.start();
        race.openCourses();
        race.pulse("C0", tod(10, 1, 0));
        if (lostBefore) {
            race.rig.timerLink.fail("the cable was pulled");
            race.tick();
            ASSERT_EQ(race.rig.host.exits, 1);
            ASSERT_EQ(race.session.grid.RunningTime.text, TimingSession::LinkClosedText);
        }
        race.session.Unload();

        race.session.Load();
        race.session.TimerHeartBeat();
        const std::string shown = race.session.grid.RunningTime.text;
        EXPECT_NE(shown, TimingSession::LinkClosedText);
        EXPECT_EQ(TrimStr(shown).substr(0, 5), "10:01") << shown;
    }
}

}  // namespace
}  // namespace vexal
