// What of a run no racer record keeps, read back from the timing log when
// the run is continued: who stands in each gate (a racer put there, the
// ghost racer, a reversed DNS, a finisher restarted, the false start the
// course keeps), the gate moved past the racers back on course and past a
// DNS, the order the operator or one wand's starts left a course in, a time
// typed in the racer editor that the timing loop had not taken, and the
// DNFs left due.

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "courses/course_operations.h"
#include "courses/pulse_routines.h"
#include "courses/run_log_lines.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/pairing_file.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"
#include "ranking/text_columns.h"
#include "ranking/time_arithmetic.h"
#include "timing/run_in_progress.h"
#include "timing/run_set_up.h"
#include "timing/timing_commands.h"

namespace vexal {

std::map<int, Course> courseOfNewestStarts(const RaceSettings& s, const RunFacts& facts) {
    // Only where each course has a start channel of its own does a start
    // line say which course it was taken on. A racer of a category only one
    // course runs is that course's: only the racers of a category both
    // courses run, or neither, are placed by their start lines (a start
    // line the program rebuilds for a correction on Red names the Blue
    // start channel).
    std::map<int, Course> on;
    for (const auto& [b, course] : facts.startChannel) {
        const int cat = CategoryOfBib(s, b);
        if ((cat == s.CurCat[0]) == (cat == s.CurCat[1])) on[b] = course;
    }
    return on;
}

std::vector<OrderedRacer> operatorOrder(const RunFacts& facts, Course course) {
    const auto k = static_cast<std::size_t>(courseIndex(course));
    const std::optional<CourseOrderLine>& newest = facts.order[k];
    if (!newest) return {};
    const std::set<int>& since = facts.namedSinceOrder[k];
    std::vector<OrderedRacer> ordered;
    for (std::size_t s = 0; s < newest->sections.size(); ++s) {
        const std::vector<int>& section = newest->sections[s];
        for (std::size_t k = 0; k < section.size(); ++k)
            if (section[k] >= 1 && !since.contains(section[k]))
                ordered.push_back({section[k], static_cast<int>(s), static_cast<int>(section.size() - k)});
    }
    return ordered;
}

std::optional<TypedTimeLine> typedTimeUntaken(const RaceSettings& s, const RunFacts& facts) {
    // The racer editor gives a racer a start (putting him in the gate) or a
    // finish (on course) as a timer line that the timing loop takes in the
    // pass right after the commit; the commit logs that time with the
    // edit's lines, before any record is written. When the run's newest
    // such line is followed by no start (finish) of his and he has not
    // finished the run, the stop came before that pass took the line.
    const int run = s.CurRun;
    const std::optional<TypedTimeLine>& typed = facts.typed;
    if (!typed || typed->bib > kMaxBib || (typed->course == Course::Red && s.DualType <= 0)) return std::nullopt;
    if (facts.typedTaken) return std::nullopt;
    auto read = ReadRacerRec(s, typed->bib);
    if (!read) throw std::runtime_error(read.message());
    if (read->FinFlg >= run) return std::nullopt;
    return typed;
}

std::optional<RunSetUp::GhostInLog> RunSetUp::ghostInLog(const RunLogFacts& facts) {
    // The ghost racer as the log's lines since the newest line of this run
    // that put him in a gate show him.
    RaceSettings& s = p_.race;
    const int run = s.CurRun;
    if (!twoCourses()) return std::nullopt;
    if (!facts.run.ghost) return std::nullopt;
    const GhostFacts& seen = *facts.run.ghost;
    if (const auto& heat = seen.heat) {
        if (heat->bib < 1 || heat->bib > kMaxBib) return std::nullopt;
        // The heat stands while its racer's DNS does.
        auto read = ReadRacerRec(s, heat->bib);
        if (!read) throw std::runtime_error(read.message());
        if (read->FinFlg < run || TrimStr(run == 2 ? read->Stat2 : read->Stat1) != "DNS") return std::nullopt;
    }
    GhostInLog ghost;
    ghost.course = seen.course;
    ghost.outOfGate = seen.outOfGate;
    if (seen.startLine) {
        // His start is among the course's; on course, he goes back among
        // the racers there, in the order they reached his section.
        const double when = p_.pulses.pulseSeconds(*seen.startLine);
        LoggedStart g;
        g.onCourse = seen.onCourse;
        g.entry = tables(seen.course).blankEntry();
        g.entry.setRacerText(ghostStartEntry());
        g.entry.StartTime = when;
        g.entry.StartPcTime = when - (s.SyncOffset > 0 ? syncDiff(s) : 0.0);
        g.section = seen.section;
        g.arrival = p_.pulses.pulseSeconds(seen.arrivalLine);
        ghost.started = g;
    }
    return ghost;
}

std::vector<LoggedStart> RunSetUp::loggedStarts(const std::optional<GhostInLog>& ghost, Course c) {
    if (!ghost || ghost->course != c || !ghost->started) return {};
    return {*ghost->started};
}

std::vector<int> RunSetUp::restartedInGate(const RunLogFacts& facts, Course c) const {
    // A finisher put in the gate again keeps his old start in his record
    // until his new one: while the log shows no start of his since, he is
    // not on course, whether he stands in the gate still or another racer
    // was put there in his place. Put in the other course's gate, he is not
    // on the course he finished on either.
    if (c == Course::Red && !twoCourses()) return {};
    std::vector<int> waiting;
    for (Course gate : {Course::Blue, Course::Red}) {
        if (gate == Course::Red && !twoCourses()) break;
        for (const auto& [bib, put] : facts.run.puts[static_cast<std::size_t>(courseIndex(gate))]) {
            if (put.bib < 1 || put.bib > kMaxBib) continue;
            if (std::find(waiting.begin(), waiting.end(), put.bib) != waiting.end()) continue;
            auto read = ReadRacerRec(p_.race, put.bib);
            if (!read) throw std::runtime_error(read.message());
            if (waitsInGate(put, *read)) waiting.push_back(put.bib);
        }
    }
    return waiting;
}

bool RunSetUp::waitsInGate(const PutInGate& put, const RacerRec& r) const {
    const int run = p_.race.CurRun;
    const double start = runStart(r, run);
    if (start < 0 || startTakenBack(r, run)) return true;
    if (put.startedSince) return false;
    return put.startBefore && toUnits(*put.startBefore) == toUnits(start);
}

void RunSetUp::categoryOfRacerInGate(const RunLogFacts& facts) {
    // A racer of another category put in a course's gate (a finisher's
    // restart among them) took the course to his category, and it runs it
    // still after his start: his category's racers follow him in that gate
    // until another is put there or a heat is chosen. The heat chosen at the
    // set-up names the categories the run began with. The race file keeps
    // the category each course ran at the stop: where it is the category of
    // the newest racer put in that course's gate, the course runs it again;
    // where a heat chosen since took the course elsewhere, it is not.
    RaceSettings& s = p_.race;
    for (Course c : {Course::Blue, Course::Red}) {
        if (c == Course::Red && !twoCourses()) break;
        const auto k = static_cast<std::size_t>(courseIndex(c));
        const std::optional<PutInGate> put = facts.run.newestPut[k];
        if (!put || put->bib < 1 || put->bib > kMaxBib) continue;
        const int cat = CategoryOfBib(s, put->bib);
        if (cat <= 0 || cat != keptCategories_[k]) continue;
        if (cat == s.CurCat[k]) continue;
        // The gate stands at the course's start position in his category's
        // list, as after the heat's choice in the other's.
        p_.ranking.BuildRunList(c, cat, -1);
        gateAtStartPosition(c);
    }
}

void RunSetUp::racerInGateAfterResume(const RunLogFacts& facts) {
    // The racer the operator put in a course's gate, whose start has not
    // come yet, stands there again: no file keeps where the gate stood. The
    // newest such line of this run counts; once he started, or was given a
    // status or a finish, his record says where he is.
    RaceSettings& s = p_.race;
    const int run = s.CurRun;
    for (Course c : {Course::Blue, Course::Red}) {
        if (c == Course::Red && !twoCourses()) break;
        const std::optional<PutInGate> put = facts.run.newestPut[static_cast<std::size_t>(courseIndex(c))];
        if (!put || put->bib < 1 || put->bib > kMaxBib) continue;
        auto read = ReadRacerRec(s, put->bib);
        if (!read) throw std::runtime_error(read.message());
        if (read->FinFlg >= run || !waitsInGate(*put, *read)) continue;
        CourseTables& t = tables(c);
        const int pos = p_.gate.FindStartBib(c, put->bib);
        if (pos < 1) continue;
        t.GatePos = pos;
        p_.gate.ShowGate(c);
    }
}

void RunSetUp::gateRowsAsTheNewestStartLeftThem(const RunLogFacts& facts) {
    // A course's start works out the racers next up and on deck, skipping
    // those done with the run and those on that course; a finish leaves the
    // rows as they are. With both courses on one category, a racer on the
    // other course when this course's newest start came, who finished
    // there since, still shows in this course's rows. Only where that start
    // was the gate's newest move: a racer put in the gate, the ghost racer
    // or a false start since moved it again, and its rows are worked out
    // fresh.
    if (!twoCourses()) return;
    for (Course c : {Course::Blue, Course::Red}) {
        const std::size_t k = static_cast<std::size_t>(courseIndex(c));
        std::optional<std::uint64_t> startAt;
        for (const auto& [bib, on] : facts.run.startChannel) {
            if (on != c) continue;
            const auto start = facts.run.newestStart.find(bib);
            if (start != facts.run.newestStart.end() && (!startAt || start->second.at > *startAt))
                startAt = start->second.at;
        }
        if (!startAt) continue;
        const std::optional<PutInGate>& put = facts.run.newestPut[k];
        if (put && !put->startedSince) continue;
        if (facts.run.ghost || facts.run.reversedDns[k]) continue;
        if (std::any_of(facts.run.falseStarts.begin(), facts.run.falseStarts.end(),
                        [&](const LoggedFalseStart& fs) { return fs.at > *startAt; }))
            continue;
        CourseTables& t = tables(c);
        if (t.GatePos < 1 || t.GatePos > t.StartCount || t.GatePos >= static_cast<int>(t.StartList.size()) ||
            t.InGateText != t.StartList[static_cast<std::size_t>(t.GatePos)])
            continue;
        std::set<int> stillToRun;
        for (const auto& [bib, ran] : facts.newestRun) {
            if (ran.at <= *startAt) continue;
            const auto on = facts.run.startChannel.find(bib);
            if (on == facts.run.startChannel.end() || on->second != c) stillToRun.insert(bib);
        }
        if (stillToRun.empty()) continue;
        int starter = 0;
        for (const auto& [bib, on] : facts.run.startChannel) {
            const auto start = facts.run.newestStart.find(bib);
            if (on == c && start != facts.run.newestStart.end() && start->second.at == *startAt) starter = bib;
        }
        p_.gate.ShowGateAsTheStartLeftIt(c, starter, stillToRun);
    }
}

void RunSetUp::ghostAfterResume(const std::optional<GhostInLog>& inLog) {
    // The ghost racer the log shows started went back with the racers of
    // the records (loggedStarts): his start among the course's, on course
    // among the racers there. One who has not started stands in his gate
    // again, unless he was given "DNS" there.
    if (!inLog) return;
    const GhostInLog& ghost = *inLog;
    if (ghost.started || ghost.outOfGate) return;
    const Course c = ghost.course;
    if (tables(c).gateBib() == 0 && !TrimStr(tables(c).InGateText).empty()) return;
    int bib = kGhostGateBib;
    std::string noCategory;
    p_.pulses.StartRacer(c, bib, p_.loop.courses[c].LastFinishersCount, noCategory);
}

void RunSetUp::reversedDnsAfterResume(const RunLogFacts& facts) {
    // A reversed DNS puts its racer back in his gate, where his DNS had
    // moved it past him; the course's start position stays past him, and
    // no file keeps the gate. While no newer line of the course put another
    // racer (or the ghost racer) in the gate and he has not started since,
    // he stands there again.
    RaceSettings& s = p_.race;
    const int run = s.CurRun;
    if (!twoCourses()) return;
    for (Course c : {Course::Blue, Course::Red}) {
        const std::optional<DnsHeatLine>& heat = facts.run.reversedDns[static_cast<std::size_t>(courseIndex(c))];
        if (!heat || heat->bib < 1 || heat->bib > kMaxBib) continue;
        auto read = ReadRacerRec(s, heat->bib);
        if (!read) throw std::runtime_error(read.message());
        if (read->FinFlg >= run || (runStart(*read, run) >= 0 && !startTakenBack(*read, run))) continue;
        p_.loop.courses[c].GateBib = heat->bib;
        gateAfterResume(c);
    }
}

void RunSetUp::falseStartAfterResume(const RunLogFacts& facts) {
    // A false start takes back the course's newest start and keeps its time
    // with the course until the next false start there; a racer waiting in
    // the gate after his has it back from his record already. A same start
    // ("False Start B Now Back in Start", a row of dots, "Racer A Assigned
    // previous start") keeps no time; a false start followed at once by a
    // DNS or DNF, whose lines begin with a row of dots too, keeps it.
    std::array<bool, 2> settled{};
    for (Course c : {Course::Blue, Course::Red})
        settled[static_cast<std::size_t>(courseIndex(c))] =
            (c == Course::Red && !twoCourses()) || p_.loop.courses[c].FalseStartTime > 0;
    // The course a false start was on: the ghost racer's (bib 0) is on the
    // course whose gate the newest line of this run before it put him in.
    auto courseOf = [&](const LoggedFalseStart& fs) -> std::optional<Course> {
        if (!twoCourses()) return Course::Blue;
        if (fs.bib == 0) return fs.ghostCourse;
        const bool blue = p_.gate.FindStartBib(Course::Blue, fs.bib) > 0,
                   red = p_.gate.FindStartBib(Course::Red, fs.bib) > 0;
        if (blue == red) return std::nullopt;
        return blue ? Course::Blue : Course::Red;
    };
    const std::vector<LoggedFalseStart>& falseStarts = facts.run.falseStarts;
    for (std::size_t i = falseStarts.size(); i-- > 0 && !(settled[0] && settled[1]);) {
        const LoggedFalseStart& fs = falseStarts[i];
        const std::optional<Course> c = courseOf(fs);
        if (!c) continue;
        const std::size_t k = static_cast<std::size_t>(courseIndex(*c));
        if (settled[k]) continue;
        settled[k] = true;
        // The start it took back: his newest start line before it. A false
        // start of the course's in between (its newest start taken back
        // already) left the time of the one before.
        std::optional<std::uint64_t> before;
        for (std::size_t j = i; j-- > 0 && !before;)
            if (courseOf(falseStarts[j]) == c) before = falseStarts[j].at;
        if (fs.startAt && (!before || *fs.startAt > *before)) {
            p_.loop.courses[*c].FalseStartTime = p_.pulses.pulseSeconds(fs.startLine);
        } else if (before) {
            settled[k] = false;
        }
    }
}

void RunSetUp::passGate(Course course, int bib) {
    CourseTables& t = tables(course);
    if (bib < 1 || t.gateBib() != bib) return;
    p_.gate.MovePast(course);
}

void RunSetUp::gateAfterTiedFalseStarts(const RunLogFacts& facts, Course course, const std::vector<int>& takenBack) {
    RaceSettings& s = p_.race;
    const int run = s.CurRun;
    CourseTiming& timing = p_.loop.courses[course];
    const int chosen = timing.GateBib;
    if (chosen <= 0 || takenBack.size() < 2) return;
    {
        const int b = facts.newestFalseStart;
        if (b < 0) return;
        // Only the newest false start stands in the gate; one of another
        // course or of the ghost racer is none of these.
        if (b == chosen || std::find(takenBack.begin(), takenBack.end(), b) == takenBack.end()) return;
        auto readChosen = ReadRacerRec(s, chosen);
        auto readB = ReadRacerRec(s, b);
        if (!readChosen) throw std::runtime_error(readChosen.message());
        if (!readB) throw std::runtime_error(readB.message());
        if (toUnits(runStart(*readB, run)) != toUnits(runStart(*readChosen, run))) return;
        timing.GateBib = b;
        timing.StartedBib = b;
        return;
    }
}

void RunSetUp::regateAfterResume(Course course) {
    CourseTables& t = tables(course);
    if (t.GatePos < 1 || t.GatePos > t.StartCount || t.GatePos >= static_cast<int>(t.StartList.size())) return;
    const int bib = static_cast<int>(SafeVal(TrimStr(t.StartList[static_cast<std::size_t>(t.GatePos)].substr(0, 4))));
    if (t.ONCOURSE(bib, OnCourseOp::Check) > 0) {
        // The gate moves on from him as his start moves it, the racer due
        // after him as NEXT UP: the start position goes to that racer.
        t.NextUpText = p_.gate.UpcomingRacer(course, t.GatePos, 1);
        t.GatePos = p_.gate.NextToStart(course, t.GatePos);
    }
    t.OnDeckText = p_.gate.UpcomingRacer(course, t.GatePos, 2);
    t.NextUpText = p_.gate.UpcomingRacer(course, t.GatePos, 1);
    t.InGateText = p_.gate.UpcomingRacer(course, t.GatePos, 0);
}

void RunSetUp::gateAfterResume(Course course) {
    const std::size_t k = static_cast<std::size_t>(courseIndex(course));
    const int bib = p_.loop.courses[k].GateBib;
    p_.loop.courses[k].GateBib = 0;
    if (bib <= 0) return;
    CourseTables& t = tables(course);
    const int pos = p_.gate.FindStartBib(course, bib);
    if (pos < 1) return;
    t.GatePos = pos;
    t.OnDeckText = p_.gate.UpcomingRacer(course, pos, 2);
    t.NextUpText = p_.gate.UpcomingRacer(course, pos, 1);
    t.InGateText = p_.gate.UpcomingRacer(course, pos, 0);
}

void RunSetUp::gatePastDns(Course course) {
    // The DNS moved the gate past him, and no file keeps where the gate
    // stood: the next start goes to the racer after him. (A DNS the
    // operator reversed puts him back in the gate: reversedDnsAfterResume.)
    CourseTables& t = tables(course);
    const int run = p_.race.CurRun;
    for (int passed = 0; passed < t.StartCount; ++passed) {
        const int bib = t.gateBib();
        if (bib < 1 || bib > kMaxBib) return;
        auto read = ReadRacerRec(p_.race, bib);
        if (!read) throw std::runtime_error(read.message());
        // The start position may be one saved before his start: a racer
        // who finished this run (a DNS too) or is on course is not due.
        if (read->FinFlg < run && t.ONCOURSE(bib, OnCourseOp::Check) <= 0) return;
        const int before = t.GatePos;
        passGate(course, bib);
        if (t.GatePos == before) return;
    }
}

void RunSetUp::wandStartOrder(const RunLogFacts& facts) {
    // The first of a heat started by one wand to finish starts his
    // partner's clock: the partner keeps that finish as his start. A bye is
    // no finish: the racer paired with its winner takes no start from it.
    RaceSettings& s = p_.race;
    if (!twoCourses() || !isSingleTriggerRace(s)) return;
    const int run = s.CurRun;
    for (Course c : {Course::Blue, Course::Red}) {
        CourseTables& t = tables(c);
        std::vector<int> startedByPartner;
        for (int sec = 0; sec <= t.IntCount && sec < static_cast<int>(t.CourseTable.size()); ++sec)
            for (int k = 1; k <= t.OnCourseCount[static_cast<std::size_t>(sec)]; ++k) {
                const int bib = t.CourseTable[static_cast<std::size_t>(sec)][static_cast<std::size_t>(k)].bib();
                if (bib < 1 || bib > kMaxBib) continue;
                auto paired = readPairedBib(pairingFilePath(s.RaceFilePath), bib);
                if (!paired || *paired < 1 || *paired > kMaxBib) continue;
                auto partner = ReadRacerRec(s, *paired);
                if (!partner || !RunInProgress::finishedWithTime(*partner, run)) continue;
                const double finish = runFinish(*partner, run);
                if (toUnits(runStart(*partner, run)) != toUnits(finish) || byeFinish(facts.run.heats, *paired, finish))
                    continue;
                startedByPartner.push_back(bib);
            }
        placeByWandStart(facts, c, startedByPartner);
    }
}

void RunSetUp::placeByWandStart(const RunLogFacts& facts, Course c, const std::vector<int>& startedByPartner) {
    // A racer whose partner has finished holds that finish as his start, in
    // his record too; on his course he stays where the wand put him, behind
    // the racers of the heats started before his and ahead of those after.
    // Taken back from the records, he would be placed by the finish and
    // take the finish of a later heat's racer: he goes back to the place of
    // his heat's wand start, as the log shows it.
    if (startedByPartner.empty()) return;
    CourseTables& t = tables(c);
    if (t.CourseTable.empty()) return;
    std::map<int, double> wandStart;
    for (int bib : startedByPartner)
        if (const auto at = facts.run.newestStart.find(bib); at != facts.run.newestStart.end())
            wandStart[bib] = p_.pulses.pulseSeconds(at->second.line);
    if (wandStart.empty()) return;
    // Only the first section: a racer past an intermediate is placed by
    // his time there, which his partner's finish does not change.
    std::vector<OnCourseEntry>& first = t.CourseTable[0];
    const std::size_t count = std::min(static_cast<std::size_t>(std::max(t.OnCourseCount[0], 0)),
                                       first.empty() ? std::size_t{0} : first.size() - 1);
    auto placedAt = [&](const OnCourseEntry& e) {
        const auto at = wandStart.find(e.bib());
        return at == wandStart.end() ? e.StartTime : at->second;
    };
    std::vector<double> times;
    for (std::size_t k = 1; k <= count; ++k) times.push_back(placedAt(first[k]));
    const DayOrder order(times);
    // The newest start in slot 1, the racer longest on course last.
    std::stable_sort(first.begin() + 1, first.begin() + 1 + static_cast<std::ptrdiff_t>(count),
                     [&](const OnCourseEntry& a, const OnCourseEntry& b) {
                         return order.key(placedAt(a)) > order.key(placedAt(b));
                     });
}

std::vector<MadeWin> RunSetUp::madeWins(const RunFacts& facts) const {
    std::vector<MadeWin> wins;
    for (const auto& [bib, line] : facts.madeFinishes) wins.push_back({bib, p_.pulses.pulseSeconds(line)});
    return wins;
}

std::vector<int> RunSetUp::typedFinishing(const RunLogFacts& facts, Course c) const {
    const std::optional<TypedTimeLine> typed = typedTimeUntaken(p_.race, facts.run);
    if (typed && typed->finish && typed->course == c) return {typed->bib};
    return {};
}

std::vector<std::string> RunSetUp::typedTimeAfterResume(const RunLogFacts& facts) {
    // The time the racer editor gave a racer is taken by the timing loop in
    // the pass after the editor's own: one the loop had not taken when
    // timing stopped is taken now, as that pass takes it. The lines it logs
    // come back.
    const std::optional<TypedTimeLine> typed = typedTimeUntaken(p_.race, facts.run);
    if (!typed) return {};
    const int bib = typed->bib;
    const Course c = typed->course;
    std::string line = typedTimerLine(p_.race, c, typed->finish, typed->time);
    CourseTiming& timing = p_.loop.courses[c];
    CourseTables& t = tables(c);
    if (typed->finish) {
        // He is on course, whether his record shows the run already or not:
        // he finishes at the end of the course.
        std::string heading;
        RunLogLines lines;
        if (!p_.pulses.RefinishFromCourse(c, timing.LastFinishersCount, bib, line, heading, lines,
                                          timing.LastFinishTime))
            return {};
        return {TrimStr(heading)};
    }
    if (t.ONCOURSE(bib, OnCourseOp::Check) > 0) {
        // His record holds the start the editor wrote: he is on course
        // from it, and the gate moves on from him as his start moves it.
        const int pos = p_.gate.FindStartBib(c, bib);
        if (pos < 1) return {};
        t.GatePos = pos;
        p_.gate.ShowGate(c);
        const std::string bibText(charColumns(t.StartList[static_cast<std::size_t>(pos)], 1, 4));
        p_.gate.MovePast(c);
        return {pulseLogLine(p_.texts, p_.pulses.cleanLine(line), 0, bibText)};
    }
    // His record has no start yet: he goes in the gate, as the commit puts
    // him there, and the start takes him out of it.
    if (t.gateBib() != bib) {
        int work = bib;
        std::string categoryText;
        p_.pulses.StartRacer(c, work, timing.LastFinishersCount, categoryText, true);
    }
    if (t.gateBib() != bib) return {};
    const std::string logged = p_.pulses.StartPulse(c, line, timing.StartedBib, timing.LastStartTime);
    if (pulseLogBib(p_.texts, logged, 0) != bib) return {};
    return {logged};
}

void RunSetUp::dueDnfsAfterResume(const RunLogFacts& facts) {
    // A DNF while both racers of a heat started by one wand are on course
    // finishes the one closer to the finish at once and gives his
    // partner's DNF in a pass after, the DNFs left due one a pass in the
    // order they were made; only the running program holds them, and the
    // log says each is due with its finish's line. A due line followed by
    // nothing of its racer's (no finish given to him, no run line) whose
    // racer is still on his course was left due when timing stopped: the
    // DNFs are due again, in the log's order, and given as the running
    // program gives them, one a pass without a line or a command once
    // their course takes pulses again (a command the operator gives first
    // is run first).
    RaceSettings& s = p_.race;
    if (!twoCourses() || !isSingleTriggerRace(s)) return;
    const std::vector<DueDnf> dues = facts.run.dues;

    std::deque<int>& pending = p_.run.PendingDnfBibs;
    pending.clear();
    for (const DueDnf& due : dues) {
        if (tables(due.racer.course).ONCOURSE(due.racer.bib, OnCourseOp::Check) < 1) continue;
        if (std::find(pending.begin(), pending.end(), due.racer.bib) == pending.end()) pending.push_back(due.racer.bib);
    }
}

}  // namespace vexal
