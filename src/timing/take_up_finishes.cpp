// The finishes a stop cut short, finished once the courses are rebuilt: a
// moved finish, a false finish and its reversal, a finish a DNF made, the
// DNFs left due, a stacked line given to a racer; the best-times and
// top-ranked lists mended to what the records say.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "courses/course_operations.h"
#include "courses/pulse_routines.h"
#include "courses/run_log_lines.h"
#include "devices/timer_lines.h"
#include "devices/timer_settings.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/pairing_file.h"
#include "racefiles/race_file.h"
#include "racefiles/race_list.h"
#include "racefiles/racer_file.h"
#include "ranking/best_lists.h"
#include "ranking/text_columns.h"
#include "ranking/time_arithmetic.h"
#include "reports/timing_log.h"
#include "timing/run_in_progress.h"
#include "timing/run_set_up.h"
#include "timing/timing_commands.h"

namespace vexal {

std::vector<std::string> RunSetUp::takeUpMoveFinish(const RunLogFacts& facts) {
    // A move of the finish logs itself whole first ("False Finish F",
    // "*** REVERSE False Finish ***", "FINISH PULSE moved from F to B", the
    // line moved; without the false finish where a "DNS" F headed the
    // finishers); then F's finish is taken back in his record (he keeps
    // its time of day, the finish he gives away), then B's finish is undone
    // and made again with the line. When the log ends with those lines, the
    // stop came inside it: what the rebuilt courses do not show yet is done
    // now.
    const int run = p_.race.CurRun;
    const std::optional<EndingPasses::Moved>& move = facts.ending.movedFinish;
    if (!move) return {};
    const int f = move->from, b = move->to;
    const bool falseFinished = move->falseFinish.has_value();
    const RacerRec readF = recordOf(f), readB = recordOf(b);
    // Without the false finish, F was a "DNS": his record stays as it is.
    if (!falseFinished && TrimStr(run == 2 ? readF.Stat2 : readF.Stat1) != "DNS") return {};
    std::string line = move->line;
    const double when = p_.pulses.pulseSeconds(line);
    const bool holds = RunInProgress::finishedWithTime(readB, run) && toUnits(runFinish(readB, run)) == toUnits(when);
    // The course the move was made on: the one F or B is on, or heads the
    // finishers of.
    const std::optional<Course> course = courseHolding(falseFinished ? f : b);
    if (!course) return {};
    const Course c = *course;
    CourseTables& t = tables(c);
    CourseTiming& timing = p_.loop.courses[c];
    if (holds) {
        headFinishers(c, b);
        return {};
    }
    std::vector<std::string> said;
    if (falseFinished && RunInProgress::finishedWithTime(readF, run)) {
        // He still holds it, as the newest finisher.
        if (timing.LastFinishersCount < 1 || t.LastFinishers[1].bib() != f) return {};
        if (!p_.pulses.FalseFinish(c, timing.LastFinishersCount, timing.FinishAlarmCount, true)) return {};
        said.push_back(TrimStr(*move->falseFinish));
    }
    std::string heading;
    RunLogLines lines;
    const std::string fText = std::to_string(f);
    const bool refinished =
        t.ONCOURSE(b, OnCourseOp::Check) >= 1
            ? p_.pulses.RefinishFromCourse(c, timing.LastFinishersCount, b, line, heading, lines, timing.LastFinishTime)
            : p_.pulses.RefinishRacer(c, timing.LastFinishersCount, fText, b, line, heading, lines,
                                      timing.LastFinishTime, true);
    if (refinished) said.push_back(TrimStr(move->moved));
    // The course's last finish pulse is the one moved.
    timing.LastFinishTime = when;
    return said;
}

std::vector<std::string> RunSetUp::takeUpStackedFinish(const RunLogFacts& facts) {
    // A stacked finish line given to a racer logs itself whole first
    // ("Pulse ASSIGNED FROM STACK TO B", the line); then B's finish of this
    // run, where he had one, is undone in his record, then he is finished
    // with the line. When the log ends with those lines and his record does
    // not show that finish, the stop came inside it: he is finished with
    // the line now, from the course where the rebuilt courses put him.
    const int run = p_.race.CurRun;
    const std::optional<EndingPasses::Given>& stacked = facts.ending.stacked;
    if (!stacked) return {};
    const int b = stacked->bib;
    // The line as the pass gave it to FinishRacer.
    std::string line = stacked->line;
    const double when = p_.pulses.pulseSeconds(line);
    const RacerRec read = recordOf(b);
    if (RunInProgress::finishedWithTime(read, run) && toUnits(runFinish(read, run)) == toUnits(when)) return {};
    for (Course c : {Course::Blue, Course::Red}) {
        if (c == Course::Red && !twoCourses()) break;
        CourseTables& t = tables(c);
        CourseTiming& timing = p_.loop.courses[c];
        bool finisher = false;
        for (int i = 1; i <= timing.LastFinishersCount && i <= kLastFinishersSize; ++i)
            finisher = finisher || t.LastFinishers[static_cast<std::size_t>(i)].bib() == b;
        std::string heading;
        RunLogLines lines;
        bool finished = false;
        if (t.ONCOURSE(b, OnCourseOp::Check) >= 1)
            finished = p_.pulses.RefinishFromCourse(c, timing.LastFinishersCount, b, line, heading, lines,
                                                    timing.LastFinishTime);
        else if (finisher)
            finished = p_.pulses.RefinishRacer(c, timing.LastFinishersCount, std::to_string(b), b, line, heading, lines,
                                               timing.LastFinishTime, true);
        else
            continue;
        if (!finished) return {};
        return {TrimStr(stacked->heading), TrimStr(stacked->line)};
    }
    return {};
}

std::vector<std::string> RunSetUp::takeUpFalseFinish(const RunLogFacts& facts) {
    // A false finish, and a finisher moved back up the course, log
    // themselves first ("False Finish B"), then put B back on course and
    // undo his finish in his record and the lists. When the log ends with
    // that line and B, finished in his record (or given "DNF"), stands
    // among a course's finishers rebuilt from it, the stop came in between:
    // the newest finisher is false-finished now, another is moved back up,
    // the line not logged again.
    const int run = p_.race.CurRun;
    if (!facts.ending.falseFinish) return {};
    const int b = facts.ending.falseFinish->bib;
    const RacerRec read = recordOf(b);
    if (!RunInProgress::finishedWithTime(read, run) &&
        !(RunInProgress::endedWithStatus(read, run) && TrimStr(run == 2 ? read.Stat2 : read.Stat1) == "DNF"))
        return {};
    for (Course c : {Course::Blue, Course::Red}) {
        if (c == Course::Red && !twoCourses()) break;
        CourseTiming& timing = p_.loop.courses[c];
        int at = 0;
        for (int i = 1; i <= timing.LastFinishersCount && i <= kLastFinishersSize && at == 0; ++i)
            if (tables(c).LastFinishers[static_cast<std::size_t>(i)].bib() == b) at = i;
        if (at == 0) continue;
        if (at == 1) {
            if (!p_.pulses.FalseFinish(c, timing.LastFinishersCount, timing.FinishAlarmCount, true)) return {};
        } else {
            p_.loop.CommandBib = std::to_string(b);
            p_.pulses.MoveUphill(c, timing.LastFinishersCount, true);
            if (tables(c).ONCOURSE(b, OnCourseOp::Check) < 1) return {};
        }
        return {TrimStr(facts.ending.falseFinish->line)};
    }
    return {};
}

std::vector<std::string> RunSetUp::takeUpFalseFinishReversal(const RunLogFacts& facts) {
    // A false finish reversed logs itself first ("*** REVERSE False Finish
    // ***", then the racer's finish line with his kept finish), then gives
    // him that finish in his record again and logs his run lines. When the
    // log ends with those two lines and his record has not the finish yet,
    // the stop came in between: he finishes now with that line, from the
    // course the rebuilt courses put him on.
    const int run = p_.race.CurRun;
    const std::optional<EndingPasses::Given>& given = facts.ending.falseFinishReversal;
    if (!given) return {};
    const RacerRec read = recordOf(given->bib);
    const double when = p_.pulses.pulseSeconds(given->line);
    if (read.FinFlg >= run || toUnits(runFinish(read, run)) != toUnits(when)) return {};
    CourseTiming* timing = finishFromLog(given->bib, given->line);
    if (!timing) return {};
    // The course's last finish pulse is the one given back.
    timing->LastFinishTime = when;
    return {TrimStr(given->heading), TrimStr(given->line)};
}

std::optional<Course> RunSetUp::courseHolding(int bib) {
    std::optional<Course> course;
    for (Course c : {Course::Blue, Course::Red}) {
        if (c == Course::Red && !twoCourses()) break;
        CourseTables& t = tables(c);
        const int count = p_.loop.courses[c].LastFinishersCount;
        bool among = t.ONCOURSE(bib, OnCourseOp::Check) >= 1;
        for (int i = 1; i <= count && i <= kLastFinishersSize; ++i)
            among = among || t.LastFinishers[static_cast<std::size_t>(i)].bib() == bib;
        if (among) course = c;
    }
    return course;
}

CourseTiming* RunSetUp::finishFromLog(int bib, std::string line) {
    for (Course c : {Course::Blue, Course::Red}) {
        if (c == Course::Red && !twoCourses()) break;
        if (tables(c).ONCOURSE(bib, OnCourseOp::Check) < 1) continue;
        CourseTiming& timing = p_.loop.courses[c];
        std::string heading;
        RunLogLines lines;
        if (!p_.pulses.RefinishFromCourse(c, timing.LastFinishersCount, bib, line, heading, lines,
                                          timing.LastFinishTime))
            return nullptr;
        return &timing;
    }
    return nullptr;
}

std::vector<std::string> RunSetUp::takeUpMadeFinish(const RunLogFacts& facts) {
    // The finish a DNF makes in a heat started by one wand (the penalty
    // behind the partner, or the win of the racer left) logs its line given
    // to the racer first ("... Fini B"), then writes his record, then logs
    // his run lines below the line. When the log ends with that line alone
    // (a finish the timer sent logs its line with the run lines, in one
    // write) and his record has not finished the run, the stop came in
    // between: he finishes now with that line, from the course the rebuilt
    // courses put him on.
    RaceSettings& s = p_.race;
    if (!twoCourses() || !isSingleTriggerRace(s)) return {};
    // A false finish reversed logs such a line below its own heading
    // (takeUpFalseFinishReversal).
    const std::optional<EndingPasses::Given>& made = facts.ending.madeFinish;
    if (!made || recordOf(made->bib).FinFlg >= s.CurRun || !finishFromLog(made->bib, made->line)) return {};
    return {TrimStr(made->line)};
}

std::vector<std::string> RunSetUp::takeUpDueDnf(const RunLogFacts& facts) {
    // A DNF while both racers of a heat started by one wand are on course
    // finishes the one closer to the finish at once (takeUpMadeFinish when
    // cut) and gives his partner's DNF in a pass after, the DNFs left due
    // one a pass in the order they were made; the log says each is due with
    // its finish's line, in one write. A due line followed by nothing of
    // its racer's (no finish given to him, no run line) whose racer is
    // still on his course was cut off by the stop before his pass: the
    // DNFs are given now, in the log's order, each by the command the pass
    // runs (in a run with the penalty, the penalty behind his partner).
    RaceSettings& s = p_.race;
    if (!twoCourses() || !isSingleTriggerRace(s)) return {};
    const std::vector<DueDnf> dues = facts.run.dues;

    PulseLoopState& loop = p_.loop;
    const int active = loop.ActiveCourse;
    std::vector<std::string> taken;
    for (const DueDnf& due : dues) {
        if (tables(due.racer.course).ONCOURSE(due.racer.bib, OnCourseOp::Check) < 1) continue;
        loop.ActiveCourse = due.racer.course == Course::Red ? 2 : 1;
        loop.CommandBib = std::to_string(due.racer.bib);
        std::string line;
        p_.commands.run("F9", line);
        // A finish the DNF makes (the penalty) is given from the course he
        // is on; nothing is left due after it, his partner having finished.
        if (!TrimStr(line).empty()) finishFromLog(due.racer.bib, line);
        loop.ForcePulse = 0;
        loop.MadeFinishLead.clear();
        loop.MadeFinishBib = 0;
        taken.push_back(due.line);
    }
    if (taken.empty()) return {};
    p_.run.PendingDnfBibs.clear();
    loop.ActiveCourse = active;
    if (active == 2)
        p_.screen.SelectRedCourse();
    else
        p_.screen.SelectBlueCourse();
    return taken;
}

bool byeFinish(const RunFacts& facts, int run, int bib, const RacerRec& racer) {
    const double finish = runFinish(racer, run);
    return std::any_of(facts.heats.begin(), facts.heats.end(), [&](const DnsHeatLine& h) {
        return h.bye && h.opponent == bib && toUnits(h.byeTime) == toUnits(finish);
    });
}

void RunSetUp::mendCutBestLists(const RunFacts& facts) {
    // A finish writes the racer's record first, then files his run time and
    // his result in the best-times and top-ranked lists of his category and
    // saves them with the race's header; a pass that takes a finish away or
    // gives it again (a false finish, a moved or same finish, a stacked line
    // given to a finisher) writes his record, then saves the lists without
    // his old entries. A stop in between leaves the stored lists, which a
    // continued run reads from the header, behind the records: each racer
    // of this run of a course's category is made to hold in them what his
    // record says. A finisher the lists miss, or hold with another time (to
    // the decimals of his record), is filed with the times of his record,
    // as his finish files them: a finish that files nothing (a result of 0)
    // holds no entry, as a racer with neither a finish nor a status holds
    // none. (What a racer with a status holds stays as it is.) A bye is no
    // finish and files nothing, whatever his total (in run 2 his run 1):
    // his record cannot tell it from a heat won with a run of 0 (each has
    // his finish as his start), the log's line of the heat does.
    RaceSettings& s = p_.race;
    for (Course c : {Course::Blue, Course::Red}) {
        if (c == Course::Red && !twoCourses()) break;
        const int cat = s.CurCat[static_cast<std::size_t>(courseIndex(c))];
        if (cat < 1 || cat > s.NumCats) continue;
        bool changed = false;
        BibListCursor walk = catBibWalk(s, cat);
        for (int bib = NextCatBib(walk); bib > 0; bib = NextCatBib(walk)) {
            if (bib > kMaxBib) continue;
            auto read = ReadRacerRec(s, bib);
            if (!read) throw std::runtime_error(read.message());
            changed = mendBestEntries(facts, s.best(c), bib, *read) || changed;
        }
        if (!changed) continue;
        if (auto st = SaveRaceHdr(s, c); !st.ok())
            throw std::runtime_error("The race file \"" + s.RaceFilePath + "\" cannot be written: " + st.message());
    }
}

bool RunSetUp::mendBestEntries(const RunFacts& facts, BestTimes& lists, int bib, const RacerRec& racer) const {
    const RaceSettings& s = p_.race;
    const int run = s.CurRun;
    // Two times alike to the decimals a record keeps.
    TimeUnits keptUnit = kUnitsPerSecond;
    for (int d = 0; d < s.KeepDecimals && keptUnit > 1; ++d) keptUnit /= 10;
    auto alike = [&](double a, double b) { return std::llabs(toUnits(a) - toUnits(b)) < keptUnit; };
    // The entry (1..) of the start position in a list, 0 for none.
    auto entryOf = [](const auto& times, const auto& starts, int startPos) {
        for (int i = 1; i <= kBestListSize; ++i)
            if (starts[static_cast<std::size_t>(i)] == startPos && times[static_cast<std::size_t>(i)] != kEmptyBestTime)
                return i;
        return 0;
    };
    const int startPos = static_cast<int>(LeadingNumber(TrimStr(racer.Start1)));
    if (startPos < 1) return false;
    const std::string status = TrimStr(run == 2 ? racer.Stat2 : racer.Stat1);
    const bool finished = RunInProgress::finishedWithTime(racer, run);
    if (finished && startsWithD(status)) return false;
    const double runTime = SafeVal(TrimStr(run == 2 ? racer.E2Sec : racer.E1Sec));
    const double result = run == 2 ? SafeVal(TrimStr(racer.Total)) : runTime;
    if (!finished || byeFinish(facts, p_.race.CurRun, bib, racer) || !filesInBestLists(result))
        return status.empty() && removeBest(lists, startPos) + removeTop(lists, startPos) > 0;
    bool changed = false;
    if (const int at = entryOf(lists.BestTime, lists.BestBib, startPos);
        at > 0 && !alike(lists.BestTime[static_cast<std::size_t>(at)], runTime)) {
        removeBest(lists, startPos);
        changed = true;
    }
    if (entryOf(lists.BestTime, lists.BestBib, startPos) == 0 && insertBest(lists, runTime, startPos) > 0)
        changed = true;
    if (const int at = entryOf(lists.TopTime, lists.TopBib, startPos);
        at > 0 && !alike(lists.TopTime[static_cast<std::size_t>(at)], result)) {
        removeTop(lists, startPos);
        changed = true;
    }
    if (entryOf(lists.TopTime, lists.TopBib, startPos) == 0 && topListPlace(lists, result, startPos) > 0) {
        insertTop(lists, result, startPos, topRankedText(racer.Bib, racer.Name, result));
        changed = true;
    }
    return changed;
}

void RunSetUp::headFinishers(Course course, int bib) {
    // His record holds the finish the move gave him, but its run lines were
    // not logged: the rebuilt finishers have him where his old lines stood.
    CourseTables& t = tables(course);
    const int count = std::min(p_.loop.courses[course].LastFinishersCount, kLastFinishersSize);
    for (int i = 2; i <= count; ++i) {
        if (t.LastFinishers[static_cast<std::size_t>(i)].bib() != bib) continue;
        std::rotate(t.LastFinishers.begin() + 1, t.LastFinishers.begin() + i, t.LastFinishers.begin() + i + 1);
        return;
    }
}

}  // namespace vexal
