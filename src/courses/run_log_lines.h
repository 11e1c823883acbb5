#pragma once
// The timing log's lines of a racer's run: "XbbbX -- Run 1 Time: XtttX",
// and in run 2 "Run 2 Time: XtttX" below it (then his total). A finish
// writes them with the run time, a DNS or DNF with the status, each pass
// as it takes the racer (the ghost racer's DNF too, with bib "000"). The
// log is the only place that keeps the order in which the course took its
// finishers and status rows: a run continued after a stop reads it back
// from these lines.

#include <optional>
#include <string>
#include <vector>

#include "common/texts.h"
#include "courses/course.h"

namespace vexal {

// The run-1 line: the racer's bib as the log writes it and his run 1 as
// shown (a time or a status).
std::string runOneLogLine(const Texts& texts, const std::string& bibText, const std::string& shown);
// The run-2 line below it, indented as the log indents it.
std::string runTwoLogLine(const Texts& texts, const std::string& shown);

// A course's name as the log's lines and the continued run's notes give
// it ("Blue course", "Red course"), and the course a name read back from
// such a line is; nothing for any other text.
std::string logCourseName(const Texts& texts, Course course);
std::optional<Course> loggedCourse(const Texts& texts, const std::string& name);

// The log line of a pulse a course gave a racer: the pulse's line, the
// timing point's word ("Strt", "Int1".."Int5", "Fini") and the racer's bib
// as his start entry has it ("000" the ghost racer, whom no record keeps:
// these lines are what a run continued after a stop knows of him). Point
// 0 is the start, 1 to 5 an intermediate (whose line goes on with the time
// there), 6 the finish.
std::string pulseLogLine(const Texts& texts, const std::string& pulseLine, int point, const std::string& bibText);
// The bib (0 the ghost racer) a log line of a pulse of the point gave the
// pulse to; nothing when the line is no such line (an intermediate's line
// without its time: the pulse was not given).
std::optional<int> pulseLogBib(const Texts& texts, const std::string& line, int point);

// The log line of the ghost racer put in a course's gate by the operator's
// command, or taken out of it by a command other than a start of his (his
// DNS there, a racer put in the gate, the pair's race loaded, the racer
// before him sent back by a false start). No file keeps him in a gate: a
// run continued after a stop reads these lines back.
std::string ghostGateLogLine(const Texts& texts, Course course, bool inGate);
struct GhostGateLine {
    Course course = Course::Blue;
    bool inGate = true;  // put in the gate, else taken out of it
};
// The ghost racer's gate line a log line is; nothing when it is none.
std::optional<GhostGateLine> readGhostGateLogLine(const Texts& texts, const std::string& line);

// The log line of a racer the operator put in a course's gate ("In Gate"
// with his bib), out of the start list's order, and of the racer a command
// left in the gate when it took such a racer out of it without his start:
// no file keeps where the gate stands, and a run continued after a stop
// before his start puts him back in the gate from this line.
std::string racerInGateLogLine(const Texts& texts, Course course, int bib);
struct RacerInGateLine {
    Course course = Course::Blue;
    int bib = 0;
};
// The racer put in the gate a log line names; nothing when it is no such line.
std::optional<RacerInGateLine> readRacerInGateLogLine(const Texts& texts, const std::string& line);

// The log line of a DNF left due in a heat started by one wand: the
// operator's DNF while both racers were on course finishes the one closer
// to the finish at once, and gives his partner's DNF in the pass after. It
// is logged with that finish's line; a run continued after a stop before
// the partner's pass gives him the DNF from it.
std::string dueDnfLogLine(const Texts& texts, Course course, int bib);
struct DueDnfLine {
    Course course = Course::Blue;
    int bib = 0;
};
// The DNF left due a log line names; nothing when it is no such line.
std::optional<DueDnfLine> readDueDnfLogLine(const Texts& texts, const std::string& line);

// The log line of the order the operator's move left a course in (a
// racer moved up or down within his section, or past an intermediate
// without its pulse): no record keeps it, the racers' times say otherwise,
// and a run continued after a stop puts the course's racers back in this
// order. sections: from the start section down, each slot 1 (the newest
// arrival) first; 0 is the ghost racer.
std::string courseOrderLogLine(const Texts& texts, Course course, const std::vector<std::vector<int>>& sections);
struct CourseOrderLine {
    Course course = Course::Blue;
    std::vector<std::vector<int>> sections;
};
// The order a log line names; nothing when it is no such line.
std::optional<CourseOrderLine> readCourseOrderLogLine(const Texts& texts, const std::string& line);

// The log line of a start or a finish the operator typed in the racer
// editor for a racer of a course, whose timer line the editor leaves for
// the timing loop's next pass. It is logged with the edit's lines (with the
// line putting him in the gate, when the editor puts him there): a run
// continued after a stop before the pass took the line gives it to him from
// this line.
struct TypedTimeLine {
    Course course = Course::Blue;
    int bib = 0;
    bool finish = false;  // a finish, else a start
    std::string time;     // the time of day as typed
};
std::string typedTimeLogLine(const Texts& texts, const TypedTimeLine& typed);
// The typed start or finish a log line names; nothing when it is no such line.
std::optional<TypedTimeLine> readTypedTimeLogLine(const Texts& texts, const std::string& line);

// One racer's run as the log took it.
struct LoggedRun {
    int bib = 0;        // 0 the ghost racer of a parallel heat, whose DNF is logged too
    int run = 1;        // a run-1 line alone is run 1; with a run-2 line below, run 2
    std::string shown;  // the run's time or status as written
};

// The runs the lines hold, in the lines' order.
std::vector<LoggedRun> readLoggedRuns(const Texts& texts, const std::vector<std::string>& lines);

}  // namespace vexal
