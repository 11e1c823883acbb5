#pragma once
// What a run continued after a stop needs of the timing log, read once, as
// a stream, line by line: who stands in each gate out of the start list's
// order (a racer put there, the ghost racer), who went back on course from
// the finish, the order the operator left a course in, the false starts and
// their starts, the heats decided after a DNS, the DNFs left due, a typed
// time not taken yet, and the newest lines of the log (a pass the stop cut
// short is known by the lines the log ends with). The facts hold no line
// of the log beyond the few they name: their size does not grow with the
// log, whatever number of prints and notes it holds.
//
// The lines of the current run are those after the newest racer's run of
// run 1 alone (in run 1, the whole log). A fact of the current run is read
// from those lines only; the newest lines, the newest same start and false
// start and the wand's starts are read from the whole log.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/texts.h"
#include "courses/course.h"
#include "courses/run_log_lines.h"
#include "racefiles/race_settings.h"
#include "timing/dns_heat_lines.h"
#include "timing/resumed_course.h"

namespace vexal {

// The texts of the lines the reader takes a fact from that the passes the
// log ends with are known by too.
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
    // Put there by this heat (its line the log's line heatAt); its racer's
    // record says whether the pass was whole. A heat whose line is the
    // log's last is the pass itself.
    std::optional<DnsHeatLine> heat;
    std::uint64_t heatAt = 0;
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
    std::optional<TypedTimeLine> typed;
    bool typedTaken = false;  // a start (a finish) of his came after it
    // The course of the newest line that put the ghost racer in a gate.
    std::optional<Course> ghostCourse;
};

// The passes the log's newest lines show begun, each kind by the lines it
// logs before it writes any record: a stop that cut one short left them
// the log's last. Whether its records lack what the lines give is for its
// take-up to see.
struct EndingPasses {
    // A line given to a racer (his bib), below the heading the pass logs
    // first where it has one.
    struct Given {
        int bib = 0;
        std::string heading;
        std::string line;
    };
    // "False Start B Now Back in Start" (a same start's is followed by its
    // row of dots).
    std::optional<Given> falseStart;
    // "*** REVERSE False Start ***" and B's start line given back.
    std::optional<Given> falseStartReversal;
    // A row of dots, "False Finish B - Finish is A's", a row of dots.
    struct SameFinish {
        int bib = 0;  // B
        int to = 0;   // A
        std::string line;
    };
    std::optional<SameFinish> sameFinish;
    // A DNS or DNF: a row of dots above the racer's run lines (in run 2 the
    // run-1 line and the run-2 line) with the status.
    struct Status {
        int bib = 0;
        std::string kind;  // "DNS" or "DNF"
        std::vector<std::string> lines;
    };
    std::optional<Status> status;
    // A DNS whose heat the operator decided: the heat's line.
    std::optional<DnsHeatLine> heat;
    // "In Gate": a racer put in a gate.
    struct PutIn {
        Course course = Course::Blue;
        int bib = 0;
        std::string line;
    };
    std::optional<PutIn> inGate;
    // A finish moved to the finisher before ("False Finish F" where F had
    // finished, "*** REVERSE False Finish ***", "FINISH PULSE moved from F
    // to B", the line moved).
    struct Moved {
        int from = 0;                            // F
        int to = 0;                              // B
        std::optional<std::string> falseFinish;  // F's false finish above the heading
        std::string moved;
        std::string line;
    };
    std::optional<Moved> movedFinish;
    // "False Finish B" (a false finish, or a finisher moved back up).
    std::optional<Given> falseFinish;
    // "*** REVERSE False Finish ***" and B's finish line given back.
    std::optional<Given> falseFinishReversal;
    // A finish line given to B alone (not below a reversal's heading): the
    // finish a DNF made in a heat of one wand.
    std::optional<Given> madeFinish;
    // "Pulse ASSIGNED FROM STACK TO B" and the line given to him below it.
    std::optional<Given> stacked;
    // A start's line and its Red twin of one wand's start (up to two, oldest
    // first), each the run's newest start of its racer, above only the run
    // lines of a finish the pass made first.
    std::vector<std::string> starts;
    // A finish of a timer's line and its racer's run lines below it.
    struct Finish {
        int bib = 0;
        std::string logged;   // the finish's line as logged
        std::string line;     // the line given to him, without the note of the timer's bib
        std::string runLine;  // his run-1 line below it
    };
    std::optional<Finish> finish;
    // A pulse's line given to a racer at a timing point: the point (an
    // intermediate's 1 to 5; a speed trap's 0 behind the start, 6 behind
    // the finish), his bib (-1 none), the line the timer sent.
    struct Pulse {
        int point = 0;
        int bib = 0;
        std::string line;
        std::string logged;
    };
    std::optional<Pulse> intermediate;
    std::vector<Pulse> traps;  // each trap of the race whose label the line shows
};

struct RunLogFacts {
    // The log was read to its end (else it could not be read, and the facts
    // are those of the part read).
    bool whole = true;
    std::uint64_t lines = 0;         // the log's lines, without the blank ones at its end
    std::deque<std::string> newest;  // its newest lines, up to four, oldest first
    // The newest same start of the log: its false start's line and the
    // line of the racer assigned the start (two lines below).
    std::optional<std::array<std::string, 2>> sameStart;
    // The bib of the log's newest false start, -1 none.
    int newestFalseStart = -1;
    // By the bib of a start by one wand on the Blue course (its start line
    // ends with his bib): whether a line of the same pulse follows the
    // newest one (the Red course answered it).
    std::map<int, bool> wandAnswered;
    // The pulse lines of those not answered yet, to their bibs, and how many
    // of them have each length.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, std::vector<int>, TextHash, std::equal_to<>> wandPending;
    std::map<int, std::string> wandPrefix;
    std::map<std::size_t, int> wandLengths;
    // Each racer's newest run of the current run as the log's run lines show
    // it (in run 2 a run-1 line with its run-2 line below), and where.
    struct RunAt {
        std::uint64_t at = 0;
        LoggedRun run;
    };
    std::map<int, RunAt> newestRun;
    RunFacts run;
    EndingPasses ending;

    // The runs of newestRun in the log's order.
    std::vector<LoggedRun> newestRuns() const;

    // The log's line n from its end (1 the last), none when it has fewer.
    const std::string* fromEnd(std::size_t n) const {
        return n >= 1 && n <= newest.size() ? &newest[newest.size() - n] : nullptr;
    }
};

// The passes the newest lines of the facts show begun.
EndingPasses readEndingPasses(const Texts& texts, const RaceSettings& race, const RunLogFacts& facts);

// Reads the race's log as a stream. Each call of facts() reads only what
// the log grew by since the call before: a pass the continued run finishes
// logs what it takes, and the facts after it see those lines.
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
    // The wand's starts of the Blue course, and whether the Red course
    // answered each.
    void takeWand(RunLogFacts& f, const std::string& line) const;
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
    // Whether lines holding none of the words may be taken many at once:
    // only their number and the last few of them count.
    bool plainRunsTaken() const;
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
