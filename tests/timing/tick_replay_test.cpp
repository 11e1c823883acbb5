// A real run recorded from an ALGE Timy, replayed line by line (every line
// as recorded) through the whole timing loop with the real finish side: after every finish the
// screen's newest finish row shows the timer's own run time, and the
// finisher's result line reaches the display board exactly once.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "boards/board_models.h"
#include "common/text_routines.h"
#include "courses/course_operations.h"
#include "support/recording_live_results.h"
#include "timing/race_board_view.h"
#include "timing/tick_services.h"
#include "timing/tick_screen_rig.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

TEST(TickReplay, EveryFinisherOfARecordedRunOnTheScreenAndOnceOnTheBoard) {
    const auto lines = test::recordingLines(test::timyRecording());
    ASSERT_EQ(lines.size(), 260u) << "fixture missing";

    test::TickScreenRig screen;
    TimingRig& rig = screen.rig;
    TimingSession& session = screen.session;
    ReplayClock& clock = screen.clock;
    screen.openWithBoard(test::writeRace(screen.dir, {.racers = 70, .maxOnCourse = 300}));
    auto tick = [&] { screen.tick(); };

    const auto& row1 = session.rows.panel[0].FinishRows[1];
    std::vector<std::string> expected;
    int finishes = 0;
    std::string pendingFinish;
    for (const std::string& l : lines) {
        const std::string channel = l.size() > 8 ? l.substr(6, 2) : "";
        if (channel == "RT") {
            // The timer's run time of the finish just taken: 00:01:04.82 -> 1:04.82.
            std::string t = TrimStr(l.substr(10, 11)).substr(3);
            if (t[0] == '0') t.erase(0, 1);
            SCOPED_TRACE(pendingFinish);
            EXPECT_EQ(TrimStr(session.grid.label(Zone::Blue, row1[4])->text), t);
            expected.push_back(std::to_string(1000 + ++finishes).substr(1) + std::string(9, ' ') + t);
        }
        // Every line goes to the loop as the timer sent it: the bib entries
        // and the run times are the loop's to pass over.
        if (channel == "C0" || channel == "C1") {
            const std::int64_t ms = test::recordingLineMs(l);
            if (clock.msOfDay() < ms) clock.setMsOfDay(ms);
        }
        rig.timerLink.queue(l + "\r", 0);
        rig.timerLink.deliverDue();
        for (int i = 0; i < 20 && (!rig.timerLink.drained() || rig.devices.pendingBytes(rig.timerLink) > 0 ||
                                   session.hasHeldLine());
             ++i)
            tick();
        tick();
        if (channel == "C1") pendingFinish = l;
    }
    ASSERT_EQ(finishes, 64);
    EXPECT_EQ(rig.host.exits, 0);
    EXPECT_TRUE(session.TimingActive);
    for (int i = 0; i < 200; ++i) tick();

    // Every finisher's result line went to the board once.
    std::map<std::string, int> sent;
    std::string one;
    for (char c : rig.displayLink.written) {
        if (c == '\r') {
            ++sent[one.substr(0, 19)];
            one.clear();
        } else {
            one += c;
        }
    }
    for (const std::string& e : expected) EXPECT_EQ(sent[e], 1) << e;
}

}  // namespace
}  // namespace vexal
