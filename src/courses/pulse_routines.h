#pragma once
// Pulses to racers: every start, intermediate, speed-trap and finish pulse of
// the timer goes to the racer it belongs to on its course and becomes his
// time, written into his racer record at once, ranked, and handed back as the
// text the timing loop writes to the timing log. Also here: putting a racer
// in the start gate, DNS and DNF, timer lines made from a channel name or the
// PC clock, and the run lines of the timing log.
//
// Blue and Red share each routine; the course is its first argument and the
// Red course's differences are branches inside. Intermediate pulses exist on
// the Blue course only.

#include <string>
#include <string_view>
#include <vector>

#include "common/boxes.h"
#include "common/clock.h"
#include "courses/course.h"
#include "courses/pulse_ports.h"
#include "courses/start_gate.h"
#include "racefiles/file_result.h"
#include "racefiles/race_settings.h"
#include "racefiles/racer_rec.h"
#include "ranking/course_tables.h"
#include "ranking/course_view.h"

namespace vexal {

class Ranking;

// The three run lines of a racer for the timing log; a routine fills them
// when a racer finishes and LogRunLines writes and empties them. above: a
// line the log shows above the finish's (the DNF a made finish left due).
struct RunLogLines {
    std::string run1, run2, total;
    std::string above;
};

// The timer line of a start or a finish typed in the racer editor for a
// racer of the course: in the chosen timer's layout, with its filter text
// and line end, the time of day as typed (its first three decimals), so
// that the timing loop takes it as a line of the timer.
std::string typedTimerLine(const RaceSettings& race, Course course, bool finish, const std::string& timeText);

// A same start: racer a takes over racer b's run of the current run (his
// start, finish, run time and status, and the timing points he passed);
// everything else of a stays his own.
void takeOverRun(RacerRec& a, const RacerRec& b, int run);

// A same finish: racer a, on course since aStart, takes the finish of the
// current run of the newest finisher b: b's finish time of day with a run
// from a's start, or b's status. Worked out before anything is written.
struct TakenFinish {
    double start = -1;    // a's start (none when b's status is DNS)
    double finish = -1;   // b's finish time of day
    std::string status;   // b's status as stored, empty when he has a time
    double run = 0;       // a's run time when there is no status
    std::string runText;  // the run time as stored
};
TakenFinish finishTaken(const RaceSettings& s, const RacerRec& a, const RacerRec& b, double aStart);
// Writes what a took into his record; the total for the best lists (0 with
// a status).
double takeOverFinish(const RaceSettings& s, RacerRec& a, const TakenFinish& f);
// What a same finish leaves of b's finish, once his run is cleared as every
// undo of a finish clears it: no finish time of day, his start kept.
void finishGivenAway(RacerRec& b, int run);

// The highest bib a racer can have (racer records 1..999).
inline constexpr int kMaxBib = 999;
// The bib that puts the ghost racer into the gate.
inline constexpr int kGhostGateBib = 1000;

class PulseRoutines {
public:
    PulseRoutines(RaceSettings& race, Boxes& boxes, const Clock& clock, Ranking& ranking, StartGate& gate,
                  CourseView& view, PulseLiveLink& live, CourseOperations& ops, PulseLoopState& loop,
                  TimingLogWriter& log);

    // --- Start gate ---
    // Puts a racer into the course's start gate: bib 0 takes the first racer
    // still to start of a category (categoryText, or asked), 1000 puts the
    // ghost racer in front of the racer in the gate. The odd cases (a bib of
    // no or another category, a racer not part of the run, finished or on
    // course) are asked or refused. bib comes back as the bib used. logGate:
    // the operator's in-gate command, whose racer the log names ("In Gate").
    void StartRacer(Course course, int& bib, int& lastFinishersCount, std::string& categoryText, bool logGate = false);

    // A finisher put in the gate again: his finish out of the course's last
    // finishers, best times and ranks (the Blue course's sections and
    // started count too). His record then still keeps his start.
    void UndoFinishForRestart(Course course, int bib, int& lastFinishersCount);
    // The racer's record made ready to run the current run from the gate
    // (his run cleared, his start kept for the start pulse), his entry out
    // of the top-ranked list, the course on his category.
    void MakeReadyInGate(Course course, int bib, RacerRec& racer, int category);

    // --- Pulses ---
    // A START pulse: the racer in the gate (or the ghost) enters section 0 at
    // the pulse's time. Returns the log text ("... Strt   12"), or the
    // cleaned line when the pulse started nobody. startedBib and
    // lastStartTime are the loop's values for the course.
    std::string StartPulse(Course course, std::string& line, int& startedBib, double& lastStartTime);
    // Sets a racer's start time of day in his record and, when he is on this
    // course, in his on-course entry.
    void SetStartTime(Course course, int bib, int& section, int& slot, double startTime);
    // Which racer a pulse at a point belongs to: 1 and his place, 0 for
    // nobody (empty course, nobody at or above the point, operator's "No").
    // A finish passes point 6 or more and gets back IntCount.
    int ConfirmPulse(Course course, int& point, int& section, int& slot);
    // A finish pulse. Returns the handed-back line (marked "... Fini   12"
    // for a finish); a pulse nobody can take comes back empty with the line
    // in unassigned, for the pulse stack. runLines are set when a racer
    // finishes. givenBib: the racer the finish was given to (0 for none),
    // whom the timer's own bib on the line is checked against.
    std::string FinishRacer(Course course, std::string& line, int& lastFinishersCount, double& lastFinishTime,
                            std::string& unassigned, RunLogLines& runLines, int* givenBib = nullptr);
    // A pulse of intermediate n (Blue course). Returns the log text.
    std::string IntermediatePulse(const std::string& line, int n);
    // A pulse of speed trap n (0..6). Returns the log text; the time over
    // a trap behind the start or the finish is logged here, on a line of
    // its own above it.
    std::string SpeedPulse(Course course, const std::string& line, int n);

    // --- DNS and DNF ---
    // Gives a racer "DNS" or "DNF" for the current run (bib from CommandBib
    // or asked). Returns at once unless the course is the active one. True
    // when the racer was given the status. heading: a line the log shows
    // in the same write above the status's lines (the reversal of a false
    // finish that gives the DNF back).
    bool DnsDnfRacer(Course course, const std::string& kind, int& countBlue, int& countRed,
                     const std::string& heading = {});
    // The racer's record of the current run ended with the status kind
    // ("DNS", "DNF") on the course, as DnsDnfRacer writes it; start: his
    // start of the run (-1 for a DNS).
    void statusInRecord(Course course, const std::string& kind, double start, RacerRec& racer) const;
    // The racer given "DNS" heads the course's last finishers with it (or
    // with the penalty a single-trigger race gives for it); count is the
    // course's count of last finishers.
    void headWithDns(Course course, const RacerRec& racer, int& count);

    // --- Corrections on a running course ---
    // The newest starter did not start: he goes back into the gate (his start
    // time stays in his record). False when nobody was put back.
    bool FalseStart(Course course, double& lastStartTime);
    // The newest finisher did not finish: he goes back on course at the end
    // of the last section in use, his finish undone. False when refused.
    // logged: the move of a finish wrote its line already.
    bool FalseFinish(Course course, int& lastFinishersCount, int& finishAlarmCount, bool logged = false);
    // The racer in the gate started with the newest starter (or, after a
    // false start, again with his own kept start time).
    void SameStart(Course course, int& startedBib, double& lastStartTime);
    // The racer furthest down the course finished with the newest finisher
    // (or, after a false finish, again with his own kept finish time).
    // lastFinishPulse: the course's last finish line, for the log heading.
    void SameFinish(Course course, int& countBlue, int& countRed, double& lastFinishTime,
                    const std::string& lastFinishPulse);
    // The last finish went to the newest finisher but was the one before
    // him's: the newest goes back on course, the other takes the finish.
    void MoveFinish(Course course, int& lastFinishersCount, double& lastFinishTime, int& finishAlarmCount);
    // Puts a finisher back at the end of the course and finishes him with
    // line (inside the acceptance delay, armed or not). False when refused.
    // The move has logged its lines ("FINISH PULSE moved ...", the line)
    // already; his run lines follow them.
    bool RefinishRacer(Course course, int& count, int bib, std::string& line, std::string& heading, RunLogLines& lines,
                       double& lastFinishTime);
    // A continued run's finish from the log (a finish typed in the racer
    // editor that the loop had not taken, a DNF left due): the racer is on
    // course already and is finished with line at the end of the course.
    // False when he is not on the course.
    bool RefinishFromCourse(Course course, int& count, int bib, std::string& line, std::string& heading,
                            RunLogLines& lines, double& lastFinishTime);
    // The log's lines of a move: "False Finish F", "FINISH PULSE moved from
    // F to B".
    std::string falseFinishText(const std::string& bibText);
    std::string movedFinishText(const std::string& movedFrom, int bib);

    // One step uphill: a racer changes places with the one who arrived after
    // him, goes back into the section above, or a finisher goes back on
    // course with his finish undone (bib from CommandBib or asked).
    void MoveUphill(Course course, int& lastFinishersCount);
    // One step downhill: a racer overtakes the one ahead of him, or the last
    // racer of a section passes the next intermediate in use.
    void MoveDownhill(Course course);

    // --- Lines ---
    // A timer line of the timer's layout for a channel name ("START",
    // "FINISH RED", "INT 3", "SPDF" ...) and a time of day.
    std::string BuildPulseLine(const std::string& name, double timeOfDay);
    // Follows Ctrl+Alt then F (finish) or S (start); on the completed
    // sequence makes KeyboardPulse from the PC clock and returns true.
    // timerTime: carry the timer's clock (PC time + SyncDiff) while the clocks
    // are synchronised, as every pulse taken while timing must.
    bool ManualPulseKeys(int keyCode, bool timerTime = true);
    // Writes a heading and the racer's run lines to the timing log and
    // empties the lines it wrote; the lines above and following land in the
    // same write, before and after them.
    void LogRunLines(const std::string& heading, RunLogLines& lines, const std::vector<std::string>& following = {},
                     const std::vector<std::string>& above = {});
    // The racer's run lines alone, below a heading the log shows already;
    // nothing when there are none.
    void LogRunTimes(RunLogLines& lines);
    // Appends one line to the race's timing log.
    void logLine(const std::string& text);
    // Appends lines to the race's timing log in one write.
    void logLines(const std::vector<std::string>& lines);

    // The pulse's line without CR, LF and the timer's end character, cut to
    // the timer's line length.
    std::string cleanLine(const std::string& line) const;
    // The pulse's line without CR, LF and the timer's end character.
    std::string strippedLine(std::string_view line) const;
    // A stripped line cut to the timer's line length: cleanLine of the line
    // it was stripped from.
    std::string cutLine(std::string stripped) const;
    // The time of day (s) a timer line carries; the dispatched line's cut
    // is used when it is that line.
    double pulseSeconds(const std::string& line) const;
    // The same as PulseTimeOfDay writes it.
    std::string pulseTimeOfDay(const std::string& line) const;

    // Saves the course's race header under the error box. A save the
    // operator goes on without is written to the timing log, so the log says
    // which course memory the race file may lack.
    void saveHeader(Course course);

private:
    CourseTables& tables(Course c);
    // Reads a racer under the error box; nothing when the read failed and the
    // operator chose to go on.
    bool readRacer(int bib, RacerRec& out);
    // The racer a pulse changes and writes back: read into this routines'
    // own racer value, whose texts keep their room from one pulse to the
    // next. Null when the read failed and the operator chose to go on. Good
    // until the next call; nothing that runs between a pulse's read and its
    // write reads through here.
    RacerRec* pulseRacer(int bib);
    bool writeRacer(int bib, const RacerRec& racer);
    void buildRunList(Course course, int c);
    std::string text(int id) const;
    std::string bibField(int bib) const;
    // Pushes an entry onto the head of the course's last finishers.
    void pushLastFinisher(Course course, int& count, OnCourseEntry entry);
    void refreshGate(Course course, bool ghost);
    // A yes/no question: true for "&Yes".
    bool askYes(const std::string& prompt);
    // A correction's question: its lone button is "&No" and its cancel
    // button "&Yes", so Esc answers Yes; true for "&Yes".
    bool askCorrection(const std::string& prompt, const std::string& title);
    // The command's bib from CommandBib (emptied), else asked under a heading;
    // a bib beyond the racer records is said and gives 0.
    int commandOrAskedBib(int headerId);
    // A racer's elapsed time at a timing point from his record, as a run
    // text ("" when he has none).
    std::string intervalFromRecord(int bib, int point);
    // "MAXIMUM OF n RACERS ON COURSE" for the course's sections.
    std::string maxOnCourseText(Course course);
    // Creates a category for a bib of none: the operator defines it in the
    // category form; false when he left it undefined (nothing is kept).
    bool createCategoryFor(Course course, int bib);
    // The checks of a false finish and of a refinish, with their messages:
    // true when it can be done. joiningLast: racers about to join the last
    // section before him.
    bool falseFinishAllowed(Course course, int lastFinishersCount);
    bool refinishAllowed(Course course, int count, int bib, int joiningLast);
    // The entry (1..) of the last finishers that holds the bib, 0 for none.
    int finisherEntry(Course course, int count, int bib);
    // Finishes the racer at the end of the last section with line, inside
    // the acceptance delay and armed or not, and logs his run lines below
    // the line, which the log shows already.
    void finishAtTheEnd(Course course, int& count, std::string& line, std::string& heading, RunLogLines& lines,
                        double& lastFinishTime);

    // The steps of StartRacer and what they share (gate.cpp).
    struct GateEntry;
    // Adds a bib to a category through the category form; racers of the
    // category without a name get one.
    void addBibToCategory(Course course, int cat, int bib);

    RaceSettings& s_;
    Ranking& ranking_;
    StartGate& gate_;
    Boxes& boxes_;
    CourseView& view_;
    PulseLiveLink& live_;
    CourseOperations& ops_;
    PulseLoopState& loop_;
    const Clock& clock_;
    TimingLogWriter& log_;
    // Modifier keys seen so far of a keyboard pulse ("17" Ctrl, "18" Alt).
    std::string keySequence_;
    // What pulseRacer reads into.
    RacerRec pulseRacer_;
};

}  // namespace vexal
