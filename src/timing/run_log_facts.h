#pragma once
// What a run continued after a stop needs of the timing log, read once, as
// a stream, line by line: who stands in each gate out of the start list's
// order (a racer put there, the ghost racer), who went back on course from
// the finish, the order the operator left a course in, the false starts and
// their starts, the heats decided after a DNS, the DNFs left due, a typed
// time not taken yet, each racer's newest run, the log's newest lines. The
// facts hold no line of the log beyond the few they name: their size does
// not grow with the log, whatever number of prints and notes it holds.
//
// The lines of the current run are those after the newest racer's run of
// run 1 alone (in run 1, the whole log). A fact of the current run is read
// from those lines only; the newest lines, the newest false start and the
// runs are read from the whole log.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/texts.h"
#include "courses/course.h"
#include "courses/run_log_lines.h"
#include "racefiles/race_settings.h"
#include "timing/dns_heat_lines.h"
#include "timing/resumed_course.h"

namespace vexal {

// The texts of the false start and finish lines the reader takes facts from.
namespace logtext {
inline constexpr int FalseFinish = 3161;  // "False Finish XbbbX"
inline constexpr int FalseStart = 3163;   // "False Start XbbbX Now Back in Start"
inline constexpr int SameFinish = 3336;   // "False Finish XbbbX - Finish is XnnnX's"
}  // namespace logtext

// The bib of a run-1 line ("XbbbX -- Run 1 Time: XtttX"), none for any
// other line.
std::optional<int> runOneBib(const Texts& texts, const std::string& line);
// The bib a log line of the text shows at its "XbbbX" (the text centred or
// not; 0 the ghost racer); -1 when the line is not that text.
int bibOfLogText(const std::string& line, const std::string& pattern);
// The bibs a log line of the text shows at its placeholders ("XbbbX",
// "XnnnX", ...), in the text's order, each with any blanks around it;
// nothing when the line is not that text.
std::vector<int> bibsOfLogText(const std::string& line, const std::string& pattern);

// The racer the newest "put in the gate" line of the current run names for
// a course, whether or not he stands there still. A run continued after a
// stop puts him back in the gate from it while he has not started.
struct PutInGate {
    int bib = 0;
    // The log shows his start after the line: he left the gate.
    bool startedSince = false;
    // The time of his newest start the log shows before the line in this
    // run (a restarted finisher's old start), in seconds of the day.
    std::optional<double> startBefore;
};

// The ghost racer as the lines after the newest line of the run that put
// him in a gate show him (the operator's command, or a heat decided after a
// DNS). No file keeps him.
struct GhostFacts {
    Course course = Course::Blue;
    // Put there by this heat: it stands while its racer's record keeps
    // his DNS.
    std::optional<DnsHeatLine> heat;
    // His newest start since (the line): while it stands he is on course or
    // has finished; none while he waits in the gate.
    std::optional<std::string> startLine;
    bool onCourse = false;
    int section = 0;
    std::string arrivalLine;  // the line of his time at his section's point (the start in section 0)
    // Given "DNS" while he stood in the gate, unstarted.
    bool outOfGate = false;
};

// A false start of the run (not a same start's): its racer, the course the
// ghost racer's would be on (the newest line before it that put him in a
// gate), where it stands in the log, and the newest start line of his
// before it.
struct LoggedFalseStart {
    int bib = 0;
    std::optional<Course> ghostCourse;
    std::uint64_t at = 0;
    std::optional<std::uint64_t> startAt;
    std::string startLine;
};

// A DNF left due whose racer the log shows nothing of since: no finish
// given to him, no run line.
struct DueDnf {
    DueDnfLine racer;
    std::string line;  // as logged, without blanks around it
};

// The facts of the current run's lines.
struct RunFacts {
    // Every racer put in a course's gate, each by his newest such line: a
    // racer whose newest line shows him waiting (no start since, or only
    // the start before it) is one whom every older line shows waiting too.
    std::array<std::map<int, PutInGate>, 2> puts;
    std::array<std::optional<PutInGate>, 2> newestPut;
    std::optional<GhostFacts> ghost;
    // The course of each racer's newest start line by its channel (the Blue
    // or the Red start channel), before the categories are looked at.
    std::map<int, Course> startChannel;
    // Each racer's newest start line of the run, and where it stands; the
    // course whose gate the line of his before it put him in, when that
    // line was no start or finish of his (a finisher restarted).
    struct StartLine {
        std::uint64_t at = 0;
        std::string line;
        std::optional<Course> putBefore;
    };
    std::map<int, StartLine> newestStart;
    // The racers put in a gate whom no start or finish line shows since: the
    // course of that gate.
    std::map<int, Course> waitingIn;
    std::vector<BackFromFinish> backFromFinish;
    std::map<int, std::string> runShown;  // each racer's newest run as the log shows it
    // Per course: the newest order the operator left it in, and the racers
    // named since.
    std::array<std::optional<CourseOrderLine>, 2> order;
    std::array<std::set<int>, 2> namedSinceOrder;
    std::vector<DnsHeatLine> heats;
    // Per course: the newest of a racer or the ghost racer put in its gate
    // and a heat of it, when that is a DNS reversed.
    std::array<std::optional<DnsHeatLine>, 2> reversedDns;
    std::vector<LoggedFalseStart> falseStarts;
    std::vector<DueDnf> dues;
    // The finishes a DNF made for the racer left on course in a heat
    // started by one wand, his partner's DNF left due (the due line heads
    // each): his bib and the finish's line. No timer sent them.
    std::vector<std::pair<int, std::string>> madeFinishes;
    bool dueAbove = false;  // the run's line before was a due DNF's
    std::optional<TypedTimeLine> typed;
    bool typedTaken = false;  // a start (a finish) of his came after it
    // The course of the newest line that put the ghost racer in a gate.
    std::optional<Course> ghostCourse;
};

struct RunLogFacts {
    // The log was read to its end (else it could not be read, and the facts
    // are those of the part read).
    bool whole = true;
    std::uint64_t lines = 0;         // the log's lines, without the blank ones at its end
    std::deque<std::string> newest;  // its newest lines, up to four, oldest first (what was read last)
    // The bib of the log's newest false start, -1 none.
    int newestFalseStart = -1;
    // Each racer's newest run of the current run as the log's run lines show
    // it (in run 2 a run-1 line with its run-2 line below), and where.
    struct RunAt {
        std::uint64_t at = 0;
        LoggedRun run;
    };
    std::map<int, RunAt> newestRun;
    RunFacts run;

    // The runs of newestRun in the log's order.
    std::vector<LoggedRun> newestRuns() const;

    // The log's line n from its end (1 the last), none when it has fewer.
    const std::string* fromEnd(std::size_t n) const {
        return n >= 1 && n <= newest.size() ? &newest[newest.size() - n] : nullptr;
    }
};

// Reads the race's log as a stream. Each call of facts() reads only what
// the log grew by since the call before: a line the continued run logs is
// seen by the facts after it.
class RunLogReader {
public:
    RunLogReader(const Texts& texts, const RaceSettings& race);
    std::shared_ptr<const RunLogFacts> facts();
    const std::string& path() const { return path_; }

private:
    struct Patterns;
    // Takes one line (words: the bits of the words of the facts' texts it
    // holds, none for most lines), knowing the two after it (null past the
    // log's end).
    void take(RunLogFacts& f, const std::string& line, std::uint32_t words, const std::string* next,
              const std::string* afterNext) const;
    void takeWhole(RunLogFacts& f, const std::string& line, const std::string* next, std::uint32_t words) const;
    void takeRun(RunFacts& r, std::uint64_t at, const std::string& line, std::uint32_t words,
                 const std::string* next, const std::string* afterNext) const;
    // Each fact of the run taken from one line.
    struct Line;
    void takeGhost(RunFacts& r, const Line& l) const;
    void takePuts(RunFacts& r, const Line& l) const;
    void takeFalseStart(RunFacts& r, const Line& l) const;
    void takeStart(RunFacts& r, const Line& l) const;
    void takeBackFromFinish(RunFacts& r, const Line& l) const;
    void takeOrder(RunFacts& r, const Line& l) const;
    void takeHeat(RunFacts& r, const Line& l) const;
    void takeDue(RunFacts& r, const Line& l) const;
    void takeTyped(RunFacts& r, const Line& l) const;
    // Takes a piece of the log: whole lines, each ended by CR LF.
    void takeLines(std::string_view bytes);
    struct PlainRun;
    void pushPlain(std::string_view bytes);
    void pushPlainRun(const PlainRun& run);
    // Takes the log's next line (its Windows-1252 bytes) once the two after
    // it are known.
    void push(std::string_view bytes, std::uint32_t words);
    void pushWaiting(std::string_view bytes, std::uint32_t words);
    void readOn();

    const Texts& texts_;
    const RaceSettings& race_;
    std::string path_;
    std::uint64_t offset_ = 0;
    RunLogFacts settled_;  // the lines whose two lines after are known
    // Up to two lines not taken yet (the oldest at waitingFirst_), in UTF-8,
    // and a room for the line that comes next: each room is used again line
    // after line.
    std::array<std::string, 3> waiting_;
    std::array<std::uint32_t, 3> waitingWords_{};  // the words each holds (see take)
    std::size_t waitingFirst_ = 0, waitingCount_ = 0;
    std::uint64_t blanks_ = 0;                // blank lines not taken yet: the log may end with them
    bool failed_ = false;                     // a read of the log failed
    std::shared_ptr<const RunLogFacts> now_;  // the facts as the log ends now
    std::shared_ptr<const Patterns> patterns_;
};

// The newest racer put in the course's gate, as the race's log shows it.
std::optional<PutInGate> racerPutInGate(const Texts& texts, const RaceSettings& race, Course course);

}  // namespace vexal
