#pragma once
// A run continued after a lost timer link, a program end or a kill goes on
// from the racer records, never from empty course tables: every racer whose
// record shows a start in this run, no finish, no run time and no status is
// put back on his course, in the section his intermediate times put him in
// and in the order he reached it, so that the next pulse of each timing
// point goes to the racer it went to before timing stopped. The course's
// newest start and finish and its last finishers come back from the
// records too, as timing kept them: the last finish is the newest finish
// pulse of the timer, never a finish the program made (a parallel DNF's
// penalty finish lies up to the penalty ahead of the clock), and the last
// finishers stand in the order the course took them.
//
// A racer whose start the operator took back as false keeps that start in
// his record (the same start can still take him back), and the record says
// it was taken back: he is never put back on course and never asked about.
// He stands in the gate again when his false start is the course's newest
// start, as the false start left him; the start of that time coming in
// again is not his restart.
//
// What the records cannot settle is asked: a finished racer put back in the
// gate, or a start taken back by a build that did not yet mark it, looks
// like a racer on course. The operator sees the racers to be put back and
// confirms them, or says racer by racer who is on course. A racer who cannot be put back (his
// section is full, or his category runs on neither course) is named, never
// left out silently.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/boxes.h"
#include "common/texts.h"
#include "courses/course.h"
#include "courses/course_timing.h"
#include "racefiles/race_settings.h"
#include "racefiles/racer_rec.h"
#include "ranking/course_tables.h"
#include "timing/resumed_course.h"

namespace vexal {

// What the records give back for one course.
struct CourseResume {
    // The course's timing as the records leave it: the newest start and its
    // racer, the newest finish pulse, the last finishers rebuilt, and the
    // racer who stands in the gate again; the rest as a new run starts it.
    CourseTiming timing = CourseTiming::atRunStart();
    // Put back on course, in start order (the racers of the records), then
    // the racers the log alone shows on course (0 the ghost racer).
    std::vector<int> takenUp;
    // Started in this run, but the start was taken back as false: not on
    // course (the newest of them in the gate), in start order.
    std::vector<int> takenBack;
    // Started and not finished, but not put back (the operator's answer,
    // or no room in the section), in start order.
    std::vector<int> leftOff;
};

// A bib as the continued run's notes and messages name it: "000" for the
// ghost racer (bib 0), as his lines in the log have it.
std::string resumedBibText(int bib);

class RunInProgress {
public:
    RunInProgress(RaceSettings& race, Boxes& boxes, Texts& texts) : s_(race), boxes_(boxes), texts_(texts) {}

    // Rebuilds the course's tables from the records of the racers of the
    // given categories, with what the timing log shows of the course that
    // the records cannot (log: see CourseLogFacts); the tables must be
    // freshly set up. False when the operator cancelled (nothing is put on
    // course then).
    bool resume(Course course, CourseTables& t, const std::vector<int>& categories, const CourseLogFacts& log,
                CourseResume& out);

    // Racers of these categories who started in this run and have no finish
    // and no status: in a race on two courses they belong to neither course
    // in timing now, unless placed (put back on the course they started on).
    // They are named to the operator; their bibs come back.
    std::vector<int> tellUnplaced(const std::vector<int>& categories, const std::map<int, Course>& placed = {});

    // Whether the record shows a start in the current run and neither a
    // finish with a run time nor a status of it (a finish taken back as
    // false keeps its time of day, without a run time).
    static bool startedUnfinished(const RacerRec& r, int run);
    // Whether the record shows a finish of the current run with a run time.
    static bool finishedWithTime(const RacerRec& r, int run);
    // Whether the record shows the current run ended with "DNS" or "DNF"
    // given by the operator: no finish time, the status row among the last
    // finishers.
    static bool endedWithStatus(const RacerRec& r, int run);
    // Whether the finished record's finish is the one a DNF in a parallel
    // heat gives: the penalty time after his start (his partner's finish).
    // No timer pulse stands for it.
    static bool penaltyFinish(const RaceSettings& s, const RacerRec& r, int run);

private:
    using Found = ResumedRacer;
    // The racers of the categories, each once, whose records show a finish
    // of this run with a run time (into finished), a start and nothing
    // after it (into onCourse) or the run ended with a status (into
    // withStatus), from one read of their records; a null list is not
    // wanted.
    void collect(const std::vector<int>& categories, std::vector<Found>* finished, std::vector<Found>* onCourse,
                 std::vector<Found>* withStatus = nullptr, const std::vector<int>& finishing = {});
    // The course's last finishers, newest first: the finishers (newest
    // first by the time the course took them) and the racers given a
    // status, each where the timing log shows him taken (whatever log of
    // any length, best-times prints and notes, came after it).
    std::vector<Found*> lastFinishers(std::vector<Found*> finishers, std::vector<Found>& withStatus,
                                      const CourseLogFacts& log) const;
    // The row of a finisher among the last finishers: his record read again.
    OnCourseEntry finisherRow(Found& f) const;
    // The row a racer given a status shows among the last finishers (and,
    // a DNF put back on course, on the course).
    OnCourseEntry statusRow(Course course, const CourseTables& t, Found& f, const std::string& status) const;
    // The operator's choice of who goes back on course: found keeps those
    // he confirms, the others come back (in the order asked); nothing on
    // cancel. placed: where each of found goes back on course, which
    // orders the list he is shown.
    std::optional<std::vector<Found>> confirm(Course course, std::vector<Found>& found,
                                              const std::vector<OnCourseRow>& placed);
    // Whether the record shows the racer on course: started and not
    // finished, or given a finish typed in the racer editor (finishing)
    // that the timing loop had not taken.
    bool onCourseOrGivenFinish(const RacerRec& r, int bib, const std::vector<int>& finishing) const;
    // The course's finishers, racers on course and racers given a status,
    // of its categories and of the racers the log shows started on it.
    void collectCourse(Course course, const std::vector<int>& categories, const CourseLogFacts& log,
                       std::vector<Found>& finished, std::vector<Found>& onCourse, std::vector<Found>& withStatus);
    // Where a racer on course goes back: his section (of sections) and his
    // place there, as the finish he was put back from or the operator's
    // move left him.
    OnCourseRow placedRow(const Found& f, int sections, const CourseLogFacts& log) const;
    // The rows of the racers going back on course, each where his times,
    // the finish he was put back from or the operator's move left him.
    std::vector<OnCourseRow> onCourseRows(Course course, const CourseTables& t, std::vector<Found>& onCourse,
                                          const std::vector<Found>& finished, const CourseLogFacts& log) const;
    // The rows put in the course's sections; those with no room named.
    void placeRows(CourseTables& t, const std::vector<OnCourseRow>& racers, CourseResume& out);
    OnCourseEntry onCourseEntry(const Found& f) const;
    std::string text(int id) const { return texts_.ResText(id); }
    std::string todText(double seconds) const;

    RaceSettings& s_;
    Boxes& boxes_;
    Texts& texts_;
};

}  // namespace vexal
