#pragma once
// One pass of the timing loop: read at most one timer line, refresh the
// screen, run the one queued command, dispatch the line by its channel to
// the course's start, intermediate, speed-trap or finish routine, log what
// is left of it and stack a finish line no racer took.
//
// No line read from the timer is ever lost: a line in hand when a command
// ends the pass early (arming the finish, putting a racer in the gate),
// when command T builds a start line, when a keyboard pulse is waiting or
// when a DNF is given is held and dispatched in the next pass, after the
// command's or the keyboard's own line.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/boxes.h"
#include "common/clock.h"
#include "common/guarded_files.h"
#include "common/pass_journal.h"
#include "common/texts.h"
#include "courses/pulse_routines.h"
#include "devices/devices.h"
#include "live/live_results_port.h"
#include "racefiles/race_settings.h"
#include "ranking/ranking.h"
#include "timing/pulse_stacks.h"
#include "timing/tick_services.h"
#include "timing/timing_ports.h"
#include "timing/timing_run_state.h"
#include "timing/timing_screen.h"

namespace vexal {

class TimingCommands;

// What the pass works with; it outlives the pass.
struct TimingPassParts {
    RaceSettings& race;
    Boxes& boxes;
    Texts& texts;
    const Clock& clock;
    Ranking& ranking;
    PulseRoutines& pulses;
    PulseLoopState& loop;
    Devices& devices;
    TimingHost& host;
    // The finish side of each tick: the stacks of unassigned finish lines,
    // the live link's newest finishers.
    TickServices& finish;
    LiveResultsPort& live;
    TimingRunState& run;
    TimingScreen& screen;
    // The queued commands; F6 gives a stacked pulse through the assignment.
    TimingCommands& commands;
    StackAssignment& assign;
    PulseStacks& stacks;
    // The one queued operator command; the shell's dispatcher stores it.
    std::string& TimingCommand;
};

// How much a session has done (for the replay's summary and the benchmarks).
struct TimingCounters {
    std::uint64_t linesRead = 0;   // lines read from the timer
    std::uint64_t dispatched = 0;  // lines handed to a course routine or logged by the dispatch
    std::uint64_t commands = 0;    // queued commands run
    std::uint64_t passes = 0;      // passes of the loop
    std::uint64_t held = 0;        // lines held over to the next pass
};

class TimingPass {
public:
    explicit TimingPass(TimingPassParts parts) : p_(parts) {}
    TimingPass(const TimingPass&) = delete;
    TimingPass& operator=(const TimingPass&) = delete;

    // The screen loads: no line held, no line without a time counted.
    void load();
    // Timing starts: no pass runs yet and no line is held.
    void start();
    // The operator's answer about lines of unconfigured channels, kept with
    // the race, is read when timing starts.
    void loadStrayAnswer();

    // One pass of the loop.
    void TimingLoop();
    // The board failure the devices told the operator of, written to the
    // timing log once.
    void logBoardLost();

    // ALT I: the active course stops or starts ignoring pulses.
    void toggleIgnore();
    // A: the active course's finish is armed or disarmed.
    void armFinish();

    // True while a pass runs, or while the screen holds the passes (a box
    // of its own is open).
    bool busy() const { return TimingBusy != 0; }
    void holdPasses(bool held) { TimingBusy = held ? -1 : 0; }
    // A timer line waits for the next pass.
    bool hasHeldLine() const { return !heldLine_.empty(); }
    // A pass without a timer line or a command of the operator's has work
    // of its own: a partner's DNF left due.
    bool idleWorkDue() const { return !p_.run.PendingDnfBibs.empty(); }
    // The line in hand was held over or read late: it says nothing of the
    // clocks' drift now.
    bool lineWaited() const;
    const TimingCounters& counters() const { return counters_; }

    // The operator's answer about lines of unconfigured channels (0 not
    // asked, 1 drop them, 2 log them); it holds for the race.
    int strayLineAnswer() const { return StrayLineMode; }
    // A race opened: the question is asked again.
    void forgetStrayAnswer() { StrayLineMode = 0; }

private:
    // The command phase; true when the pass ends after it.
    bool runCommands();
    // Who stands in a course's gate (bib 0 the ghost racer, -1 no one),
    // and how many times he is on its course.
    struct GatePlace {
        int bib = -1;
        int onCourse = 0;
    };
    GatePlace gatePlace(Course c);
    int timesOnCourse(Course c, int bib);
    // A racer whom only the log keeps in a gate, taken out of it by a
    // command without starting him: the log says so.
    void logGatesLeft(const std::array<GatePlace, 2>& before);
    void giveStackedPulse();
    void dispatch(RunLogLines& runLines);
    // The pass's line with the run lines of a racer it finished, in one
    // write; nothing when no line is left to keep.
    void logPassLine(RunLogLines& runLines);
    void pushStacks();
    void shutdownAfterLinkError();
    void zeroTimeRule();
    // The timer link is closed while the screen stays: the alarm sounds, the
    // timing log says why and the running clock shows the link closed until
    // timing starts again.
    void timerLinkLost(const std::string& cause);
    bool strayLine();
    // The operator's answer, written with the race when he gives it.
    void saveStrayAnswer();
    // The line was read while its course ignores pulses: the timing log
    // keeps it, marked as ignored, so that it can be given back by hand.
    void logIgnored(const std::string& fields);
    // A finish line whose bib the timer gave another racer than the one who
    // took it (given): the operator is shown it, and the note comes back
    // for the log's line of the finish (empty for none).
    std::string finishBibNote(Course course, const std::string& fields, int given);
    // A start on the course not later than its last false start: logged as
    // not taken and shown; true when the line was such a start.
    bool startBeforeFalseStart(std::size_t k, const TimerLineCut& cut, RunLogLines& runLines);
    // Reads at most one line from the timer into PulseLine (a battery line
    // is read past); false when the link failed and timing was shut down.
    bool readTimerLine();
    void holdLine(const std::string& line);
    // The pass's writes did not all reach the race's files: said, logged,
    // and timing stops when the files lack them.
    void passNotSaved(const guarded::PassEnd& saved);
    double pcSeconds() const;
    std::string text(int id) const { return p_.texts.ResText(id); }
    bool yes(const std::string& answer) const { return answer == p_.texts.YesText; }
    CourseTables& tables(Course c) { return p_.ranking.tables(c); }
    bool twoCourses() const { return p_.race.DualType > 0; }

    TimingPassParts p_;
    TimingCounters counters_;
    int TimingBusy = 0;
    int StrayLineMode = 0;
    std::int32_t ZeroTimeLines = 0;
    // The line in hand.
    std::string PulseLine;
    // The timer line held over to the next pass.
    std::string heldLine_;
    // The line in hand was read from the link in this pass (not held over).
    bool lineFresh_ = false;
    // Monotonic time of the last read step, to tell a line that waited.
    std::int64_t lastReadMs_ = 0;
    std::int64_t readGapMs_ = 0;
    // A line without a usable time is shown in the flash box until the next pulse.
    bool badLineShown_ = false;
    // Per course: the finishes in a row whose line carried the bib of the
    // racer who took it, and whether the timer's bibs are known to be the
    // racers' bibs on this course in this timing run.
    std::array<int, 2> timerBibMatches_{};
    std::array<bool, 2> timerBibsAreBibs_{};
    // The notice of a finish the timer gave another racer is shown.
    std::array<bool, 2> bibNoticeShown_{};
};

}  // namespace vexal
