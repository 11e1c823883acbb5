// One timing screen with its real finish side, a display board on the
// timer's devices and a recording live port, built over the timing rig the
// way the program builds them: for tests that replay whole races tick by
// tick and look at what the screen, the board and the live link were given.
#pragma once

#include <string>

#include "boards/board_models.h"
#include "courses/course_operations.h"
#include "support/recording_live_results.h"
#include "timing/race_board_view.h"
#include "timing/tick_services.h"
#include "timing/timing_race.h"

namespace vexal::test {

struct TickScreenRig {
    TempDir dir;
    ScriptedUi ui;
    ReplayClock clock;
    RecordingServices rest;
    // The session paints through the finish side below, built over the
    // board driver and live port of this rig.
    TimingRig rig{ui, clock, &rest, nullptr, nullptr, &services};
    TimingSession& session = rig.session;
    PulseStacks stacks;
    CourseOps ops{rig.race, rig.ranking, rig.gate, rig.loop, clock, rig.texts};
    DeviceBoardLinks<Devices> links{rig.devices};
    RaceBoardView boardRace{rig.race};
    BoardDriver driver{rig.boards, boardRace,
                       links,      clock,
                       rig.boxes,  BoardDriverHooks{{}, {}, {}, [this](std::int64_t ms) { clock.advanceMs(ms); }}};
    RecordingLiveResults live;
    TickOutput output{
        {rig.race, rig.boards, driver, links, rig.ranking, rig.loop, live, clock, rig.boxes, rig.texts, session}};
    TickServices services{
        {rig.race, rig.ranking, rig.loop, ops, stacks, output, rig.texts, rig.core.screen, rig.run, {}}};

    TickScreenRig() {
        clock.moved = [this] { rig.timerLink.deliverDue(); };
    }

    // The race opened at 10:00 and timing loaded, ALT I and A given, and an
    // ALGE first display board switched on with a delay of 1.5 s.
    void openWithBoard(const std::string& raceFile) {
        clock.setMsOfDay(10 * 3600 * 1000);
        ASSERT_TRUE(rig.openRace(raceFile).ok());
        session.Load();
        tick();
        ASSERT_TRUE(session.TimingActive);
        for (const char* c : {"I", "A"}) {
            rig.TimingCommand = c;
            tick();
        }
        rig.race.DspBoard = listedBoard("ALGE ");
        rig.race.DspBoard.Parity = "N";
        rig.race.DspBoard.DataBits = "8";
        rig.race.DspBoard.StopBits = "1";
        refreshDerivedFields(rig.race.DspBoard);
        rig.boards.BoardsOn = 1;
        rig.boards.DspDelay = 15;
    }

    virtual ~TickScreenRig() = default;

    // One pass of the timing loop, then 100 ms on the clock.
    virtual void tick() {
        session.Timer1();
        clock.advanceMs(100);
    }
};

}  // namespace vexal::test
