// The pulses a stop cut short after the log showed them, finished once the
// courses are rebuilt: a finish, an intermediate and a speed trap of the
// timer's lines. Each pass logs its lines before any record it writes; the
// racer whose record lacks what the log's newest lines give him takes it
// now, as the pass gave it, and the log is not written again.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/text_routines.h"
#include "common/time_units.h"
#include "courses/pulse_routines.h"
#include "courses/run_log_lines.h"
#include "racefiles/racer_file.h"
#include "ranking/time_arithmetic.h"
#include "timing/run_in_progress.h"
#include "timing/run_set_up.h"

namespace vexal {

namespace {

constexpr int TxtTimerBibMark = 7661;  // "... THE TIMER GAVE THIS FINISH TO BIB XnnnX"
constexpr int TxtSpeedWord = 5055;     // "Spd", before the trap's number
constexpr int TxtStartTrap = 5053;     // the label of the trap behind the start
constexpr int TxtFinishTrap = 5058;    // the label of the trap behind the finish

// The pulse's line of a log line that goes on with " word ...": the line
// the timer sent, as the pass took it; nothing when the word is not there.
std::optional<std::string> pulsePart(const std::string& logged, const std::string& word) {
    const std::size_t at = logged.rfind(" " + word + " ");
    if (at == std::string::npos || at == 0) return std::nullopt;
    return logged.substr(0, at);
}

}  // namespace

std::optional<RunSetUp::CutFinish> RunSetUp::cutFinish(const RunLogFacts& facts) const {
    // A finish of a timer's line logs the line given to its racer ("...
    // Fini B", with the note of the timer's own bib when it named another)
    // and his run lines in one write, then writes his record, his partner's
    // start, the lists and the course's header. The log ends with those
    // lines and his record has not finished the run: the stop came in
    // between.
    const RaceSettings& s = p_.race;
    const int run = s.CurRun;
    const std::size_t below = run == 2 ? 3 : 1;
    if (facts.lines < below + 1 || facts.newest.size() < below + 1) return std::nullopt;
    CutFinish cut;
    cut.logged = *facts.fromEnd(below + 1);
    std::vector<std::string> runLines;
    for (std::size_t n = below; n >= 1; --n) runLines.push_back(*facts.fromEnd(n));
    const std::vector<LoggedRun> runs = readLoggedRuns(p_.texts, runLines);
    if (runs.size() != 1 || runs[0].run != run) return std::nullopt;
    cut.runLine = runLines.front();
    cut.line = cut.logged;
    const std::string note = text(TxtTimerBibMark);
    if (const std::size_t at = cut.line.rfind(" " + note.substr(0, note.find("XnnnX"))); at != std::string::npos)
        cut.line.erase(at);
    cut.bib = pulseLogBib(p_.texts, cut.line, 6).value_or(-1);
    if (cut.bib < 1 || cut.bib > kMaxBib || runs[0].bib != cut.bib) return std::nullopt;
    auto read = ReadRacerRec(s, cut.bib);
    if (!read) throw std::runtime_error(read.message());
    if (read->FinFlg >= run) return std::nullopt;
    return cut;
}

std::vector<std::string> RunSetUp::takeUpFinish(const RunLogFacts& facts) {
    // The finish a stop cut short after the log showed it: its racer
    // finishes now with its line as the racer expected at the finish of the
    // course the rebuilt courses put him on.
    const std::optional<CutFinish> cut = cutFinish(facts);
    if (!cut) return {};
    const int b = cut->bib;
    const std::string& line = cut->line;
    const double when = p_.pulses.pulseSeconds(line);
    for (Course c : {Course::Blue, Course::Red}) {
        if (c == Course::Red && !twoCourses()) break;
        CourseTables& t = tables(c);
        int section = 0, slot = 0;
        if (t.ONCOURSE(b, section, slot, OnCourseOp::Check) < 1) continue;
        // The finish took him as the racer expected there: the last of the
        // last section.
        const std::size_t last = static_cast<std::size_t>(t.IntCount);
        if (static_cast<std::size_t>(section) != last && t.OnCourseCount[last] >= t.MaxPerSection) return {};
        const OnCourseEntry entry = t.CourseTable[static_cast<std::size_t>(section)][static_cast<std::size_t>(slot)];
        if (t.ONCOURSE(b, section, slot, OnCourseOp::Remove) == 0) return {};
        t.CourseTable[last][static_cast<std::size_t>(++t.OnCourseCount[last])] = entry;
        CourseTiming& timing = p_.loop.courses[c];
        const int armed = timing.FinishArmed;
        timing.FinishArmed = 1;
        p_.loop.ForcePulse = -1;
        std::string given = line + "\n", unassigned;
        RunLogLines lines;
        p_.pulses.FinishRacer(c, given, timing.LastFinishersCount, timing.LastFinishTime, unassigned, lines);
        timing.FinishArmed = armed;
        p_.loop.ForcePulse = 0;
        if (t.ONCOURSE(b, OnCourseOp::Check) >= 1) return {};
        // The course's last finish pulse is this one, as the pass left it.
        // The log shows the line given to him once: the run is said.
        timing.LastFinishTime = when;
        return {TrimStr(cut->runLine)};
    }
    return {};
}

std::vector<std::string> RunSetUp::takeUpIntermediate(const RunLogFacts& facts) {
    // An intermediate logs its line given to the racer ("... Int1 B" and his
    // time there), then writes his record. When the log ends with that line
    // and his record has not that time at the point, the stop came in
    // between: he passes the point now with that line, from the end of the
    // section above it, where the pulse took him.
    RaceSettings& s = p_.race;
    if (facts.lines < 1) return {};
    const std::string logged = *facts.fromEnd(1);
    CourseTables& t = tables(Course::Blue);
    for (int n = 1; n <= 5 && n <= t.IntCount; ++n) {
        const int b = pulseLogBib(p_.texts, logged, n).value_or(-1);
        if (b < 1 || b > kMaxBib) continue;
        const std::optional<std::string> line = pulsePart(logged, text(5054) + std::to_string(n));
        if (!line) return {};
        auto read = ReadRacerRec(s, b);
        if (!read) throw std::runtime_error(read.message());
        const double when = p_.pulses.pulseSeconds(*line);
        if (read->FinFlg >= s.CurRun || toUnits(read->Sect[static_cast<std::size_t>(n)].IntTod) == toUnits(when))
            return {};
        int section = 0, slot = 0;
        if (t.ONCOURSE(b, section, slot, OnCourseOp::Check) < 1 || section != n - 1) return {};
        const std::size_t above = static_cast<std::size_t>(section);
        const OnCourseEntry entry = t.CourseTable[above][static_cast<std::size_t>(slot)];
        if (t.ONCOURSE(b, section, slot, OnCourseOp::Remove) == 0) return {};
        t.CourseTable[above][static_cast<std::size_t>(++t.OnCourseCount[above])] = entry;
        t.LastIntPulse[static_cast<std::size_t>(n)] = 0;
        p_.pulses.IntermediatePulse(*line, n);
        return {TrimStr(logged)};
    }
    return {};
}

std::vector<std::string> RunSetUp::takeUpSpeedTrap(const RunLogFacts& facts) {
    // A speed trap logs its line given to the racer ("... Spd1 B" and his
    // speed; behind the start or the finish his time over the trap in the
    // line above), then writes his record. When the log ends with it and
    // his record has not that trap, the stop came in between: the racer the
    // trap takes (the newest to pass its point) is given it now.
    RaceSettings& s = p_.race;
    if (facts.lines < 1) return {};
    const std::string logged = *facts.fromEnd(1);
    for (Course c : {Course::Blue, Course::Red}) {
        if (c == Course::Red && !twoCourses()) break;
        CourseTables& t = tables(c);
        for (int n = 0; n <= 6; ++n) {
            const std::size_t nu = static_cast<std::size_t>(n);
            if (!(s.TrapDistance[nu] > 0)) continue;
            const std::string label =
                n == 0 ? text(TxtStartTrap) : n == 6 ? text(TxtFinishTrap) : text(TxtSpeedWord) + std::to_string(n);
            const std::optional<std::string> line = pulsePart(logged, label);
            if (!line) continue;
            const std::string rest = TrimStr(logged.substr(line->size() + label.size() + 2));
            // The bib, then the speed.
            const int b = static_cast<int>(LeadingNumber(rest.substr(0, rest.find(' '))));
            if (b < 1 || b > kMaxBib) return {};
            const OnCourseEntry* entry = n == 6 ? &t.LastFinishers[1]
                                         : n <= t.IntCount && t.OnCourseCount[nu] > 0 ? &t.CourseTable[nu][1]
                                                                                       : nullptr;
            if (!entry || entry->bib() != b) continue;
            auto read = ReadRacerRec(s, b);
            if (!read) throw std::runtime_error(read.message());
            const double when = p_.pulses.pulseSeconds(*line);
            if (toUnits(read->Sect[nu].TrapTod) == toUnits(when)) return {};
            t.LastSpeedPulse[nu] = 0;
            p_.pulses.SpeedPulse(c, *line, n);
            return {TrimStr(logged)};
        }
    }
    return {};
}

}  // namespace vexal
