#pragma once
// The small shared undo routines of a running course and the parallel-race
// byes: take a finisher out of the best, top-ranked and last-finisher lists,
// clear a racer's timing-point values beyond his section, find the racer
// furthest down a course, give a racer's partner a bye and tell which racer
// of a parallel pair won.
//
// One CourseOps serves both courses; the course is each routine's first
// argument. It is the CourseOperations the pulse routines call for these
// services; what belongs to other parts (the bib query, the category form,
// the parallel DNS decision, the boards) is handed to hooks.

#include <string>
#include <vector>

#include "common/clock.h"
#include "common/texts.h"
#include "courses/course.h"
#include "courses/pulse_ports.h"
#include "racefiles/race_settings.h"
#include "racefiles/racer_rec.h"
#include "ranking/course_tables.h"

namespace vexal {

class Ranking;
class StartGate;

// A finish of the run undone in the racer's record: no run time, no status,
// not finished in this run (his finish time of day stays, as a false finish
// keeps it). The record part of every undo of a finish.
void clearFinishedRun(RacerRec& racer, int run);

// The racer's timing points past section (and in run 1 his run-1 points
// and sums there) blanked in his record: they were not his in this run.
void clearPointsPast(RacerRec& racer, int section, int run);

// What CourseOps hands on to other parts of the program made over it (the
// operator's queries aside): the timing core answers each of them with the
// program's own routine.
class CourseOpsHooks {
public:
    virtual ~CourseOpsHooks() = default;
    virtual ParallelDnsAnswer askParallelDns(Course course, int bib) = 0;
    virtual void parallelDns(Course course, int bib, int& countBlue, int& countRed,
                             const ParallelDnsAnswer& answer) = 0;
    virtual void sendDisplayBoards(int course, const std::string& rowText, const std::string& timeText,
                                   int category) = 0;
    // The course's race header saved (its category's lists included).
    virtual void saveHeader(Course course) = 0;
};

class CourseOps : public CourseOperations {
public:
    CourseOps(RaceSettings& race, const Texts& texts, const Clock& clock, Ranking& ranking, StartGate& gate,
              PulseLoopState& loop, OperatorQueries& desk, CourseOpsHooks& hooks);

    // --- CourseOperations ---
    int AskBibOrCat(const std::string& header, std::string& queryText) override;
    void ClearSectionTimes(Course course, int section, int slot) override;
    void UpdateBestAndRank(Course course, const std::string& bibText, const std::string& mode) override;
    void RemoveFromLastFinishers(Course course, const std::string& bibText, int& lastFinishersCount) override;
    ParallelDnsAnswer AskParallelDns(Course course, int bib) override;
    void ParallelDns(Course course, int bib, int& countBlue, int& countRed, const ParallelDnsAnswer& answer) override;
    void SetCategory(int category, const std::string& startAtBib) override;
    void SendDisplayBoards(int course, const std::string& rowText, const std::string& timeText, int category) override;

    // Takes the racer out of the course's best-times list (unless mode is
    // "RANK") and top-ranked list (unless "BEST"), ranks him as having no
    // finish time, and with "FINI" undoes his finish of the current run in
    // his record. The mode is upper-cased in the caller's variable.
    void UpdateBestAndRank(Course course, const std::string& bibText, std::string& mode);
    // The racer furthest down the course: the earliest arrival of the highest
    // occupied section. 0 when nobody is on course (section and slot stay).
    int LastOnCourse(Course course, int& section, int& slot);

    // --- Parallel races ---
    // The racer in the course's gate is finished at once without running (his
    // partner did not start): run time 0 at the time of day given (ByeTime),
    // first in the last finishers. The timing log gets his ByeLines from the
    // caller, before anything is written.
    void AwardBye(Course course, int& lastFinishersCount, double when);
    // The time of day a bye given now gets: the timer's, in whole units.
    double ByeTime() const;
    // The timing log's lines of the bye of the racer in the course's gate;
    // none when nobody there can have one.
    std::vector<std::string> ByeLines(Course course);
    // True when the newest finisher of the course ("BLU" or "RED") beat or
    // tied his partner, the newest finisher of the other course. second is set
    // to 0. A blank newest finisher on either course is no winner.
    bool ParallelWinner(const std::string& courseText, int& second);
    // The partner of a bib in the parallel race's pairing (0 = none).
    int GetPairedBib(int bib) const;

private:
    CourseTables& tables(Course c);
    std::string& finishTotal1(Course c);
    std::string& finishTotal2(Course c);
    // The timer's time of day now, from the PC clock and the last sync.
    double timerNow() const;

    RaceSettings& race_;
    Ranking& ranking_;
    StartGate& gate_;
    PulseLoopState& loop_;
    const Clock& clock_;
    const Texts& texts_;
    OperatorQueries& desk_;
    CourseOpsHooks& hooks_;
};

// The number in the first run of digits of a text (0 when it holds none).
int firstNumberIn(const std::string& text);

}  // namespace vexal
