#pragma once
// The finish side of each tick, as the timing session calls it: the finish
// rows of both courses with the board and live output of each course's
// newest finisher between them, the unassigned-pulse rows, the running
// racer's time to the board, and the push of unassigned finish lines onto
// the stacks.

#include <memory>

#include "common/texts.h"
#include "racefiles/race_settings.h"
#include "timing/finish_rows.h"
#include "timing/pulse_stacks.h"
#include "timing/tick_output.h"
#include "timing/timing_ports.h"
#include "timing/timing_run_state.h"
#include "timing/timing_screen.h"

namespace vexal {

struct TickServiceParts {
    RaceSettings& race;
    Texts& texts;
    Ranking& ranking;
    PulseLoopState& loop;
    CourseOps& ops;
    PulseStacks& stacks;
    TickOutput& output;
    // The screen the rows are painted on.
    TimingScreen& screen;
    // The finish alarm's sound.
    TimingDesk& desk;
};

class TickServices : public FinishSide {
public:
    explicit TickServices(TickServiceParts parts);

    void refreshFinishSide() override;
    void runningTimeToBoard(const std::string& bibText, const std::string& timeText, int category) override;
    // Kept for the course's finisher line of this tick, as seconds.
    void runningRacer(Course course, const std::string& bibText, const std::string& timeText) override;

    // A finish line that no racer took goes on the course's stack (the
    // pass's).
    void pushUnassigned(Course course, const std::string& line);
    // Timing starts: the newest finishers count as new to the live link (the
    // set-up's).
    void seedLiveStandings();

    // What finish row 1 worked out on the last tick, per course.
    std::array<NewestFinisher, 2> newest;

private:
    TickServiceParts p_;
    FinishRows rows_;
};

}  // namespace vexal
