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

std::optional<EndingPasses::Finish> RunSetUp::cutFinish(const RunLogFacts& facts) const {
    // A finish of a timer's line logs the line given to its racer ("...
    // Fini B", with the note of the timer's own bib when it named another)
    // and his run lines in one write, then writes his record, his partner's
    // start, the lists and the course's header. The log ends with those
    // lines and his record has not finished the run: the stop came in
    // between.
    const std::optional<EndingPasses::Finish>& cut = facts.ending.finish;
    if (!cut || recordOf(cut->bib).FinFlg >= p_.race.CurRun) return std::nullopt;
    return cut;
}

std::vector<std::string> RunSetUp::takeUpFinish(const RunLogFacts& facts) {
    // The finish a stop cut short after the log showed it: its racer
    // finishes now with its line as the racer expected at the finish of the
    // course the rebuilt courses put him on.
    const std::optional<EndingPasses::Finish> cut = cutFinish(facts);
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
    const std::optional<EndingPasses::Pulse>& cut = facts.ending.intermediate;
    CourseTables& t = tables(Course::Blue);
    if (!cut || cut->point > t.IntCount) return {};
    const int n = cut->point, b = cut->bib;
    const RacerRec read = recordOf(b);
    const double when = p_.pulses.pulseSeconds(cut->line);
    if (read.FinFlg >= p_.race.CurRun || toUnits(read.Sect[static_cast<std::size_t>(n)].IntTod) == toUnits(when))
        return {};
    int section = 0, slot = 0;
    if (t.ONCOURSE(b, section, slot, OnCourseOp::Check) < 1 || section != n - 1) return {};
    const std::size_t above = static_cast<std::size_t>(section);
    const OnCourseEntry entry = t.CourseTable[above][static_cast<std::size_t>(slot)];
    if (t.ONCOURSE(b, section, slot, OnCourseOp::Remove) == 0) return {};
    t.CourseTable[above][static_cast<std::size_t>(++t.OnCourseCount[above])] = entry;
    t.LastIntPulse[static_cast<std::size_t>(n)] = 0;
    p_.pulses.IntermediatePulse(cut->line, n);
    return {TrimStr(cut->logged)};
}

std::vector<std::string> RunSetUp::takeUpSpeedTrap(const RunLogFacts& facts) {
    // A speed trap logs its line given to the racer ("... Spd1 B" and his
    // speed; behind the start or the finish his time over the trap in the
    // line above), then writes his record. When the log ends with it and
    // his record has not that trap, the stop came in between: the racer the
    // trap takes (the newest to pass its point) is given it now.
    for (Course c : {Course::Blue, Course::Red}) {
        if (c == Course::Red && !twoCourses()) break;
        CourseTables& t = tables(c);
        for (const EndingPasses::Pulse& trap : facts.ending.traps) {
            const int n = trap.point;
            const std::size_t nu = static_cast<std::size_t>(n);
            if (trap.bib < 1) return {};
            const OnCourseEntry* entry = n == 6                                       ? &t.LastFinishers[1]
                                         : n <= t.IntCount && t.OnCourseCount[nu] > 0 ? &t.CourseTable[nu][1]
                                                                                      : nullptr;
            if (!entry || entry->bib() != trap.bib) continue;
            if (toUnits(recordOf(trap.bib).Sect[nu].TrapTod) == toUnits(p_.pulses.pulseSeconds(trap.line))) return {};
            t.LastSpeedPulse[nu] = 0;
            p_.pulses.SpeedPulse(c, trap.line, n);
            return {TrimStr(trap.logged)};
        }
    }
    return {};
}

}  // namespace vexal
