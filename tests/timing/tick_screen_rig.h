// One timing screen with the rig's own finish side, a display board on the
// timer's devices and the live link on a socket that keeps every frame: for
// tests that replay whole races tick by tick and look at what the screen,
// the board and the live link were given.
#pragma once

#include <string>

#include "boards/board_models.h"
#include "courses/course_operations.h"
#include "support/kept_link.h"
#include "timing/race_board_view.h"
#include "timing/tick_services.h"
#include "timing/timing_race.h"

namespace vexal::test {

struct TickScreenRig {
    TempDir dir;
    ScriptedUi ui;
    ReplayClock clock;
    RecordingServices rest;
    // The live link's socket to the manager, which keeps every frame sent.
    KeptLink liveSocket;
    // The rig's own finish side, board driver and live link, as the program
    // has them.
    TimingRig rig{ui, clock, &rest, nullptr, nullptr, &liveSocket};
    TimingSession& session = rig.session();
    PulseStacks& stacks = rig.stacks();

    // The race opened at 10:00 and timing loaded, ALT I and A given, and an
    // ALGE first display board switched on with a delay of 1.5 s.
    void openWithBoard(const std::string& raceFile) {
        clock.setMsOfDay(10 * 3600 * 1000);
        ASSERT_TRUE(rig.openRace(raceFile).ok());
        // The race posts its results to a live manager on this machine.
        rig.race.LiveLinkOn = true;
        rig.race.LivePcAddress = "127.0.0.1";
        for (int c = 1; c <= rig.race.NumCats; ++c) rig.race.cat(c).CatCodex = "XY7100";
        ASSERT_TRUE(rig.saveHeaders().ok());
        session.Load();
        tick();
        ASSERT_TRUE(session.TimingActive);
        for (const char* c : {"I", "A"}) {
            rig.TimingCommand = c;
            tick();
        }
        useAlgeDisplayBoard(rig.race.DspBoard, rig.boards);
    }

    virtual ~TickScreenRig() = default;

    // One pass of the timing loop, then 100 ms on the clock.
    virtual void tick() {
        session.Timer1();
        clock.advanceMs(100);
    }
};

}  // namespace vexal::test
