// A timer of no listed model, learned from its own lines, then timing a race:
// the start and finish lines it sends afterwards give the racer his run time.

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "devices/unlisted_timer_layout.h"
#include "racefiles/race_file.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

TEST(UnlistedTimerRace, ARaceIsTimedWithTheLayoutLearnedFromTheTimersLines) {
    TimingRace race{RaceSpec{.racers = 5}};
    TimingRig& rig = race.rig;
    {
        UnlistedTimerLayout form(rig.race, rig.devices, rig.timerLink, race.clock);
        form.Protocol = "RS232";
        ASSERT_TRUE(form.Load());
        rig.timerLink.queue("C9  09:59:58.00  0001\r", 0);
        rig.timerLink.deliverDue();
        ASSERT_TRUE(form.LearnTimerEol());
        EXPECT_EQ(rig.race.TimerLineLen, 21);
        const char* cols[] = {"1", "5", "8", "11", "14"};
        const char* lens[] = {"3", "2", "2", "2", "2"};
        for (std::size_t n = 1; n <= 5; ++n) {
            form.Col[n] = cols[n - 1];
            form.Len[n] = lens[n - 1];
        }
        ASSERT_EQ(form.Okay(), "");
        form.Unload();
    }
    // What the timer choice stores for an unlisted timer.
    rig.race.TimerModel = "OTHER";
    ASSERT_TRUE(SaveRaceHdr(rig.race, Course::Blue).ok());

    race.start();
    race.openCourses();
    for (const char* line : {"C0  10:00:10.00  0002\r", "C1  10:01:13.45  0003\r"}) {
        rig.timerLink.queue(line, 0);
        rig.timerLink.deliverDue();
        race.drain();
    }
    const RacerRec r = race.racer(1);
    EXPECT_EQ(StripLeadZeros(TrimStr(r.E1Sec)), "63.45") << r.E1Sec;
}

}  // namespace
}  // namespace vexal::test
