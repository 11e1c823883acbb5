#pragma once
// What each tick sends out: the running racer's time and each course's
// newest finisher to the display boards, and the Blue (or only) course's
// newest finisher to the live results link, once per new finisher.
//
// In run 2 a finisher's board line carries his run-2 time first and, once
// half the display delay has passed, his two-run total (or, with the best-of
// option, the better run and its running rank).

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "boards/board_driver.h"
#include "boards/board_settings.h"
#include "common/boxes.h"
#include "common/clock.h"
#include "common/texts.h"
#include "courses/course.h"
#include "courses/pulse_ports.h"
#include "live/live_results_port.h"
#include "racefiles/race_settings.h"
#include "timing/finish_rows.h"
#include "timing/timing_ports.h"

namespace vexal {

class Ranking;

struct TickOutputParts {
    RaceSettings& race;
    const Clock& clock;
    BoardSettings& boards;
    BoardDriver& driver;
    BoardLinks& links;
    Ranking& ranking;
    PulseLoopState& loop;
    LiveResultsPort& live;
    // The boards' switch on the screen: "Off" after a board failed, which
    // also clears the communications error.
    BoardSwitchView& boardSwitch;
};

class TickOutput {
public:
    explicit TickOutput(TickOutputParts parts) : p_(std::move(parts)) {}

    // The running racer furthest down the course goes to the board's second
    // line as seconds ("00065.43"); in run 2 with the run-1-and-run-2 option
    // his run-1 time is added (600 s for a run-1 status). boardBib is the
    // racer's record number. Also kept for the finisher's line of this tick.
    void runningTimeToBoard(const std::string& bibText, const std::string& timeText, int category,
                            const std::string& boardBib);
    // The course's newest finisher offered to the boards (boards on only).
    void boardStep(Course course, const NewestFinisher& newest);
    // The Blue (or only) course's newest finisher handed to the live link
    // when he is new.
    void liveStep(Course course, const NewestFinisher& newest);
    // The running racer's texts are valid for one tick only.
    void endTick();
    // Timing starts or a false finish: the newest finisher counts as new.
    void forgetLiveBib(Course course) { LiveLastBib[idx(course)].clear(); }

    // Kept from tick to tick.
    std::array<std::int64_t, 2> HoldUntilMs{};  // monotonic; the run time shows until then
    std::array<std::string, 2> HeldBoardTime;
    std::string HeldBoardRank;
    // The newest finisher last handed to the live link, per course.
    std::array<std::string, 2> LiveLastBib;
    // This tick's running racer per course (bib text, seconds text).
    std::array<std::string, 2> RunningBib, RunningTime;

private:
    static std::size_t idx(Course c) { return static_cast<std::size_t>(courseIndex(c)); }
    void checkBoardFailure();

    TickOutputParts p_;
};

}  // namespace vexal
