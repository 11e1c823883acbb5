#pragma once
// What a continued run puts back on a course, one fact at a time, each
// worked out from the racers' records of the run (and the timing log) and
// handed back as a value: the course's newest start, its newest finish
// pulse and its last finishers, whom the gate holds again, and the rows of
// the racers on course section by section. RunInProgress reads the records
// and the log and asks the operator; these routines decide.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/time_units.h"
#include "courses/course.h"
#include "courses/course_timing.h"
#include "courses/run_log_lines.h"
#include "racefiles/racer_rec.h"
#include "ranking/course_tables.h"
#include "timing/dns_heat_lines.h"

namespace vexal {

// The record's start and finish of the run (1 or 2), as times of day.
inline double runStart(const RacerRec& r, int run) {
    return run == 2 ? r.S2Tod : r.S1Tod;
}
inline double runFinish(const RacerRec& r, int run) {
    return run == 2 ? r.F2Tod : r.F1Tod;
}

// A racer whom no record keeps (the ghost racer of a parallel heat) but
// the timing log shows started in this run: his row (with his start), and
// whether he is on course still, in which section since when (his start,
// or his time at the section's intermediate).
struct LoggedStart {
    OnCourseEntry entry;
    bool onCourse = false;
    int section = 0;
    double arrival = 0;
};

// One racer of the course as his record shows the current run.
struct ResumedRacer {
    int bib = 0;
    // His record: a racer on course keeps it; a finisher's is read again
    // only when he is one of the last finishers shown.
    std::unique_ptr<RacerRec> rec;
    double start = 0, finish = 0;  // of this run
    // His finish is one a DNF in his heat made, no timer pulse: his
    // penalty, or his win as the racer left on course.
    bool made = false;
    bool bye = false;              // his run is a bye: neither a start nor a finish pulse
    int section = 0;
    double arrival = 0;  // start, or time at the racer's last intermediate
};

// Times of day sorted as they happened: a run timed across midnight (its
// times more than half a day apart) has its times after midnight counted a
// day later.
class DayOrder {
public:
    explicit DayOrder(const std::vector<double>& times);
    TimeUnits key(double timeOfDay) const;

private:
    bool wraps_ = false;
};

// The day order of every time the course's records and log show: the
// finishers' finishes and starts, the starts of those on course (and the
// finish kept by one put back from the finish), of those given a status
// and of the racers the log alone shows.
DayOrder courseDayOrder(const std::vector<ResumedRacer>& finished, const std::vector<ResumedRacer>& onCourse,
                        const std::vector<ResumedRacer>& withStatus, const std::vector<LoggedStart>& logged);

// The course's newest start: its time of day and racer (0 the ghost racer).
struct NewestStart {
    bool any = false;  // no start at all in this run
    double timeOfDay = 0;
    int bib = 0;
};
// A finisher's, an on-course racer's, a DNF's (he keeps his start) or a
// logged racer's start, whichever happened last. Of two starts at one time,
// the one not taken back as false is the newest: a same start gives the
// racer in the gate the start it takes back from another.
NewestStart newestStart(const std::vector<ResumedRacer>& finished, const std::vector<ResumedRacer>& onCourse,
                        const std::vector<ResumedRacer>& withStatus, const std::vector<LoggedStart>& logged,
                        const DayOrder& order, int run);

// The newest finish pulse of the timer the course took (time of day), 0
// for none: a finish the program made for a DNF (a penalty, a win) is no
// pulse, nor is a bye. A
// finisher the operator put back on course keeps his finish in his record:
// the pulse was taken all the same.
double newestFinishPulse(const std::vector<ResumedRacer>& finished, const std::vector<ResumedRacer>& onCourse,
                         const DayOrder& order);

// The finishers in the order the course took them, newest first, as many
// as the last finishers show. A penalty finish was taken when the operator
// gave the DNF, after his partner's finish (his start): it stands there,
// not at its time of day up to the penalty later. A finish the program made
// (a penalty, the win of the racer left) is taken after every finish of the
// course the log shows before its run line: one whose DNF was left due and
// given in a later pass stands after the finishes taken meanwhile (runs: the
// log's run lines read back, of run `run`). Of two taken at one time the one
// the log shows later comes first, else the one listed first.
std::vector<ResumedRacer*> finishersNewestFirst(std::vector<ResumedRacer>& finished, const DayOrder& order,
                                                const std::vector<LoggedRun>& runs = {}, int run = 1);

// The course's last finishers, newest first, at most as many as are shown:
// the finishers (newest first) and the racers given a status, each where
// the log's run lines show him taken (runs: those lines read back). A run
// the log does not show was taken after everything it shows, unless the
// log was read only in part (logWhole false): then before all of it.
std::vector<ResumedRacer*> lastFinishersAsLogged(std::vector<ResumedRacer*> finishers,
                                                 std::vector<ResumedRacer>& withStatus,
                                                 const std::vector<LoggedRun>& runs, bool logWhole, int run);

// The racers of onCourse whose start was taken back as false, taken out of
// it (they are not on course, whatever the operator answers): their bibs,
// in the order they stood.
std::vector<int> takeOutFalseStarts(std::vector<ResumedRacer>& onCourse, int run);

// Each racer on course in his section, the last intermediate his record
// has a time at (only the Blue course has intermediates), arriving there
// at that time; then all of them in start order.
void placeBySectionAndStart(std::vector<ResumedRacer>& onCourse, bool blue, int intCount, int run);

// Whom the course's gate holds again, 0 nobody: the racer whose false
// start is the course's newest start; else the one who started last of
// those the operator said are not on course (answeredOff, their starts in
// the day order of every racer he was asked about).
int gateAfterResume(const NewestStart& newest, const std::vector<int>& takenBack,
                    const std::vector<ResumedRacer>& answeredOff, const DayOrder& startOrder, int run);

// The course's timing given its newest start, as the start pulse keeps it
// (its racer, the time of day, the timer's text with fracLen decimals),
// the gate holding gateBib. A racer back in the gate after his false start
// may start again at once, and the same start coming in again is not his
// restart.
CourseTiming withNewestStart(CourseTiming timing, const NewestStart& newest, int gateBib, int fracLen);

// A racer the log shows put back on course from the finish (a false
// finish, a finisher moved back up the course, or the finisher whose
// finish a same finish gave the racer expected next), with nothing of his
// run logged since: he stands at the far end of the course's last section,
// the one expected next at the finish, and keeps the row he had among the
// finishers: a racer whose run had ended "DNF" keeps "DNF" on it, so that
// the same finish can give it back, a finisher the run of his finish.
struct BackFromFinish {
    int bib = 0;
    bool dnf = false;
    // The racer a same finish gave his finish to (0: none), who holds it
    // in his record; else his own record keeps it.
    int finishTakenBy = 0;
};

// A racer going back on course: his row, section and arrival there.
// A racer the operator's newest move of the course left in an order his
// times do not show, still standing where it left him (no pulse, gate or
// false finish of his since): his section and his place in it, 1 the racer
// expected next at the section's point.
struct OrderedRacer {
    int bib = 0;
    int section = 0;
    int place = 0;
};

struct OnCourseRow {
    int bib = 0;
    int section = 0;
    double arrival = 0;
    OnCourseEntry entry;
    // Put back from the finish (0: not): he stands ahead of every racer
    // who reached his section, the one put back last (the highest) the
    // one expected next.
    int backFromFinish = 0;
    // Where the operator's newest move left him (0: he stands where his
    // times put him): 1 the racer expected next at the section's point,
    // counting up the section.
    int ordered = 0;
};
// The racers in the order the course's pulses take them, as indices into
// racers: the lowest section first, in each section the one expected next
// at its point first (put back from the finish, then where the operator's
// move left them, then by their arrival there).
std::vector<std::size_t> takingOrder(const std::vector<OnCourseRow>& racers);
// A finish a DNF made in a heat started by one wand while both its racers
// were on course: the racer left on course wins at once, his partner's DNF
// comes due.
struct MadeWin {
    int bib = 0;
    double finish = 0;
};

// What the timing log shows of a course that its racers' records cannot,
// for the records' rebuild of the course:
//   logged: the racers the log alone shows started on the course (the
//     ghost racer): their starts are among the course's, and those on
//     course go back with the others;
//   inGate: the racers the log shows put in the course's gate since their
//     recorded start: a finisher restarted keeps his old start until the
//     new one, and is not on course;
//   backFromFinish: the racers put back on course from the finish (oldest
//     first), who stand where that left them;
//   startedOn: on two courses with starts of their own, the course of each
//     racer's newest start of the run (empty otherwise): a racer on course
//     goes back on the course he started on, of whatever category;
//   finishing: the racers given a finish typed in the racer editor that the
//     timing loop had not taken: their records show the run already, and
//     they are on course until the continued run gives them that finish;
//   ordered: the racers the operator's newest move left in an order their
//     times do not show;
//   runs: each racer's newest run of this run the log's run lines show, in
//     the log's order, the order the course took its finishers and status
//     rows (logWhole: the log was read to its end).
struct CourseLogFacts {
    std::vector<LoggedStart> logged;
    std::vector<int> inGate;
    std::vector<BackFromFinish> backFromFinish;
    std::map<int, Course> startedOn;
    std::vector<int> finishing;
    std::vector<OrderedRacer> ordered;
    std::vector<LoggedRun> runs;
    bool logWhole = true;
    // The heats decided after a DNS this run, the byes among them.
    std::vector<DnsHeatLine> heats;
    // The wins a DNF made for the racer left on course, his partner's DNF
    // left due: each racer and his finish (time of day).
    std::vector<MadeWin> madeWins;
};

// Whether a racer's finish of the run is the bye a heat of the log gave
// him: his record cannot tell it from a heat won with a run of 0 (each has
// his finish as his start), the heat's line can. He took no start and the
// timer sent no pulse for it.
bool byeFinish(const std::vector<DnsHeatLine>& heats, int bib, double finish);

// Whether a racer's finish of the run is the win a DNF made for him: his
// record shows it as a heat won with a run of 0, the log's due line heads
// it. The timer sent no finish pulse for it.
bool madeWin(const std::vector<MadeWin>& wins, int bib, double finish);

// The rows of each section (0 .. sections - 1) and who went where.
struct SectionRows {
    // By section: the rows in slot order, slot 1 (the newest arrival) first.
    std::vector<std::vector<OnCourseEntry>> bySection;
    std::vector<int> takenUp;  // in the order given
    std::vector<int> leftOff;  // in the order given: no room, or a section the course lacks
    std::vector<int> noRoom;   // section by section, earliest arrival first
};
// Each section filled in the order its racers reached it: the earliest
// arrival in its last slot (the one expected next downhill), the newest in
// slot 1; a racer put back from the finish is further down than all of
// them. A section holds no more than maxPerSection: the newest arrivals
// beyond are not put back.
SectionRows rowsOnCourse(const std::vector<OnCourseRow>& racers, int sections, int maxPerSection);

}  // namespace vexal
