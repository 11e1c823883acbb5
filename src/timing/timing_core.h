#pragma once
// The objects a race is timed with, built once over the race, the device
// layer, the boards and the operator's boxes: the course tables and ranking,
// the course operations and pulse routines, the pulse stacks, the board
// driver and each tick's board and live output, the finish side of the
// screen and the timing session. The program and the headless rig (replay,
// tests, benchmarks) both hold one, so both time a race the same way.

#include <functional>
#include <string>
#include <vector>

#include "boards/board_driver.h"
#include "boards/board_settings.h"
#include "common/boxes.h"
#include "common/clock.h"
#include "common/texts.h"
#include "courses/course_operations.h"
#include "courses/course_tables.h"
#include "courses/course_view.h"
#include "courses/pulse_routines.h"
#include "courses/start_gate.h"
#include "devices/devices.h"
#include "live/live_link.h"
#include "parallel/parallel_races.h"
#include "racefiles/race_settings.h"
#include "ranking/ranking.h"
#include "timing/live_results_port.h"
#include "timing/pulse_stacks.h"
#include "timing/race_board_view.h"
#include "timing/tick_output.h"
#include "timing/tick_services.h"
#include "timing/timing_commands.h"
#include "timing/timing_course_view.h"
#include "timing/timing_ports.h"
#include "timing/timing_run_state.h"
#include "timing/timing_screen.h"
#include "timing/timing_session.h"

namespace vexal {

// What the core is built over, and the operator's side.
struct TimingCoreParts {
    RaceSettings& race;
    Devices& devices;
    BoardSettings& boards;
    Boxes& boxes;
    Texts& texts;
    const Clock& clock;
    TimingHost& host;
    // The services the core does not provide itself (the parallel race list,
    // the activity output, the board button, the commands it does not run).
    TimingServices& services;
    std::string& TimingCommand;
    // The sounds, the bib query, the stacked-pulse pick and the board pause.
    TimingDesk& desk;
};

// The core keeps the Blue course's run lines (its finish rank table) that a
// round robin start empties.
class TimingCore : public RunLinesOwner {
public:
    explicit TimingCore(TimingCoreParts parts);
    TimingCore(const TimingCore&) = delete;
    TimingCore& operator=(const TimingCore&) = delete;

    // A new race or timing session: the pulse stacks, both courses' start
    // lists and the rank tables start empty. The timing set-up runs it.
    void reset();
    void clearRunLines() override;
    // The stacked-pulse pick in the boxes' pick list, where no list window is.
    std::string pickFromBoxes(const std::vector<std::string>& lines, const std::string& caption,
                              const std::string& notes);

    TimingCoreParts parts;
    CourseTables blue{Course::Blue};
    CourseTables red{Course::Red};
    // The live results link: the live part of the course view, the pulse
    // routines' live link and the timing loop's live port.
    LiveLink live;
    TimingCourseView view{live};
    Ranking ranking;
    StartGate gate;
    PulseLoopState loop;
    CourseOps ops;
    PulseRoutines pulses;
    PulseStacks stacks;
    DeviceBoardLinks<Devices> boardLinks;
    RaceBoardView boardView;
    BoardDriver driver;
    TickOutput output;
    // What the run keeps from pulse to pulse, and the screen.
    TimingRunState run;
    TimingScreen screen;
    TickServices services;
    StackAssignment assign;
    // The operator's queued commands.
    TimingCommands commands;
    TimingSession session;
};

}  // namespace vexal
