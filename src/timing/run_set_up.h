#pragma once
// The set-up of one timing run, on the first tick after the screen loads:
// the race's files checked and reloaded, the timer opened, the screen of the
// race kind built, each course started afresh with the first racer in its
// gate, or, when the run is continued, with the racers the records show on
// course put back and each course's timing rebuilt from the records; then
// the live link, the activity output and the timing log. A parallel race
// loads the next race of its list onto both courses here too.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boards/board_settings.h"
#include "common/boxes.h"
#include "common/clock.h"
#include "common/texts.h"
#include "courses/pulse_routines.h"
#include "courses/run_log_lines.h"
#include "courses/start_gate.h"
#include "devices/devices.h"
#include "live/live_results_port.h"
#include "racefiles/race_context.h"
#include "racefiles/race_settings.h"
#include "ranking/ranking.h"
#include "timing/dns_heat_lines.h"
#include "timing/run_in_progress.h"
#include "timing/run_log_facts.h"
#include "timing/timing_pass.h"
#include "timing/timing_ports.h"
#include "timing/timing_run_state.h"
#include "timing/timing_screen.h"

namespace vexal {

class TimingCommands;

// What a timing session works with; it outlives the session. The pass is
// given its own share of it; the set-up works with the whole of it. A part
// both use is added to the pass's share, and the set-up has it too.
struct TimingParts : TimingPassParts {
    StartGate& gate;
    BoardSettings& boards;
    TimingServices& services;
    // The run-1 ranks the set-up works out for the live link.
    LiveRankTable& liveRanks;
};

// What the set-up works with besides: the pass of its session (the stray
// line answer, the start of the passes) and the board button the screen's
// layout shows.
struct RunSetUpParts : TimingParts {
    TimingPass& pass;
    BoardSwitchView& boardSwitch;
};

class RunSetUp : private LayoutBoardSwitch {
public:
    explicit RunSetUp(RunSetUpParts parts) : p_(std::move(parts)) {}
    RunSetUp(const RunSetUp&) = delete;
    RunSetUp& operator=(const RunSetUp&) = delete;

    // Prepares one timing run; true when it failed or the operator cancelled.
    bool StartTimingSession();

    // The operator picks the next race of the parallel race list; it is put
    // on both courses (in run 2 each racer runs on the other course) with
    // the first racers in the gates. False when he picks none.
    bool LoadNextParRace(int nameSlot);

    // For the live results: each racer's run-1 rank in his category and his
    // time behind its fastest, by bib.
    void BuildRankTable();

private:
    // The board button of the screen being built: it goes on only while
    // the boards are on and their link did not fail.
    void ShowBoardStatus(const std::string& state) override;
    // The set-up's steps in order; a step returns true when the set-up ends
    // there.
    std::vector<std::function<bool()>> setUpSteps();
    // Its parts: the timer opened and the screen built with fresh courses
    // (pc: the PC clock when timing starts); the courses started or
    // continued; the live link, the activity output and the log.
    void addTimerSteps(std::vector<std::function<bool()>>& steps, double pc);
    void addCourseSteps(std::vector<std::function<bool()>>& steps, bool two);
    void addLinkSteps(std::vector<std::function<bool()>>& steps, bool two);
    // The saved start position's racer in the gate of a single-course race.
    void positionFirstGate();
    // A run continued: the racers the records show on course go back on
    // their courses, with each course's newest start and finish and its last
    // finishers; the operator confirms who is on course. False when he
    // cancelled.
    bool resumeRunFromRecords();
    // One course rebuilt from the records of its categories and what the
    // log shows of it, its gate settled; false when the operator cancelled.
    bool resumeCourse(RunInProgress& run, Course c, const std::vector<int>& categories, const CourseLogFacts& log);
    // What of the run no record keeps, read back from the log once the
    // courses are rebuilt: one wand's starts' order on course, the DNFs
    // left due, who stands in each gate, a time typed in the racer editor
    // the loop had not taken, the false start each course keeps.
    void settleFromLog();
    // A racer whose partner of one wand's heat finished first holds that
    // finish as his start: he goes back to his heat's place on course.
    void wandStartOrder(const RunLogFacts& facts);
    void placeByWandStart(const RunLogFacts& facts, Course c, const std::vector<int>& startedByPartner);
    // The racer of a finish the racer editor gave him, on the course (his
    // record shows the run already).
    std::vector<int> typedFinishing(const RunLogFacts& facts, Course c) const;
    // The wins the log shows a DNF made, each at the time of its line.
    std::vector<MadeWin> madeWins(const RunFacts& facts) const;
    // The time typed in the racer editor that the loop had not taken, taken
    // now; the lines it logs.
    std::vector<std::string> typedTimeAfterResume(const RunLogFacts& facts);
    // The DNFs the log shows left due, given now in the order they were made.
    void dueDnfsAfterResume(const RunLogFacts& facts);
    // Finishes the racer with a line the log shows given to him, from the
    // course the rebuilt courses put him on; that course's timing, nothing
    // when he is on none or the finish did not take him.
    CourseTiming* finishFromLog(int bib, std::string line);
    // The ghost racer whom the log shows put in a gate (by the operator's
    // command, or by a heat decided after a DNS), whom no file keeps: his course, and his start
    // since that line as it goes back among the course's (none while he
    // waits in the gate).
    struct GhostInLog {
        Course course = Course::Blue;
        std::optional<LoggedStart> started;
        // Given "DNS" while he stood in the gate, unstarted.
        bool outOfGate = false;
    };
    std::optional<GhostInLog> ghostInLog(const RunLogFacts& facts);
    // The racers the log alone shows started on the course (the ghost
    // racer), put back with the racers of the records.
    static std::vector<LoggedStart> loggedStarts(const std::optional<GhostInLog>& ghost, Course c);
    // The racers the log shows put in the course's gate with no start of
    // theirs since (a restarted finisher among them keeps his old start).
    std::vector<int> restartedInGate(const RunLogFacts& facts, Course c) const;
    // Whether the racer put in a gate still waits there for his start: no
    // start of this run stands in his record but the one the log shows
    // before the line, and the log shows none since. A start typed in the
    // racer editor is in his record before its timer line is taken.
    bool waitsInGate(const PutInGate& put, const RacerRec& r) const;
    // The course whose gate the log's newest put-in line names a racer of
    // another category runs his category again, while the race file keeps
    // it for the course: in the gate still, or started since.
    void categoryOfRacerInGate(const RunLogFacts& facts);
    // The course's gate at its start position in the run list it holds,
    // as a heat chosen puts it.
    void gateAtStartPosition(Course c);
    // The racer the log shows put in a gate by the operator, not started
    // since, is put back in that gate.
    void racerInGateAfterResume(const RunLogFacts& facts);
    // A course's racers next up and on deck are those its newest start
    // worked out: a racer whose run ended on the other course since counts
    // there still.
    void gateRowsAsTheNewestStartLeftThem(const RunLogFacts& facts);
    // While the log shows no start of the ghost racer since his heat's
    // line, he is put back in the gate.
    void ghostAfterResume(const std::optional<GhostInLog>& ghost);
    // The racer whose DNS the operator reversed, not started since, is put
    // back in his gate.
    void reversedDnsAfterResume(const RunLogFacts& facts);
    // A false start leaves with its course the time of the start it took
    // back, so that a copy of that line coming in later is asked about; no
    // record keeps it once the racer started again (none ever keeps the
    // ghost racer's). The log does: his false start and the start line
    // before it.
    void falseStartAfterResume(const RunLogFacts& facts);
    // The course's gate moved on when it stands on the racer, as his DNS
    // or bye moves it.
    void passGate(Course course, int bib);
    // Two starts taken back at one time of day (a same start, then a false
    // start of the racer who took it) leave the records without an order
    // between them: the newest false start the timing log shows names the
    // racer back in the gate, who is also the course's newest starter.
    void gateAfterTiedFalseStarts(const RunLogFacts& facts, Course course, const std::vector<int>& takenBack);
    // The gate of a course moved past a racer put back on course.
    void regateAfterResume(Course course);
    // The racer the operator said stands in the gate again, put there.
    void gateAfterResume(Course course);
    // A racer given "DNS" while he stood in the gate is not put back there.
    void gatePastDns(Course course);
    double pcSeconds() const;
    // The racer's record; one that cannot be read ends the set-up.
    RacerRec recordOf(int bib) const;
    std::string text(int id) const { return p_.texts.ResText(id); }
    CourseTables& tables(Course c) { return p_.ranking.tables(c); }
    bool twoCourses() const { return p_.race.DualType > 0; }

    RunSetUpParts p_;
    // Timing-log lines of the racers put back on course, written once the
    // log's output is chosen.
    std::vector<std::string> resumeLog_;
    // The ghost racer as the log shows him, found before the courses are
    // rebuilt (he goes back on course with them) and put back in his gate
    // after.
    std::optional<GhostInLog> ghost_;
    // Each course's category as the race file keeps it when the set-up
    // reads it, before a heat is chosen.
    std::array<std::int16_t, 2> keptCategories_{};

    // The run's timing log, read once as a stream into the facts the
    // continued run reads back; a line the set-up logs (a DNF left due given
    // now) is seen by the facts after it.
    std::shared_ptr<const RunLogFacts> logFacts() const;
    mutable std::optional<RunLogReader> reader_;
};

// What the continued run takes of the log's facts of the current run.
//
// In a race on two courses with a start channel each: the course of each
// racer's newest start of the run, as the log's start lines show it
// (before the categories are looked at, only the racers of a category both
// courses run, or neither).
std::map<int, Course> courseOfNewestStarts(const RaceSettings& race, const RunFacts& facts);
// The racers of the course the operator's newest move of the run (F8 or F5
// on course) left in an order their times do not show, and who stand there
// still: no pulse, gate line or false finish has named them since.
std::vector<OrderedRacer> operatorOrder(const RunFacts& facts, Course course);
// The start or finish the racer editor gave a racer, which the log names
// and no pass has taken yet (he has not finished the run either).
std::optional<TypedTimeLine> typedTimeUntaken(const RaceSettings& race, const RunFacts& facts);

}  // namespace vexal
