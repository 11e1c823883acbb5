// The starts a stop cut short: the wand's Red start, a partner's start from
// the finish of the first of his heat, a time typed in the racer editor;
// and the log's facts a course's rebuild takes: the course each racer
// started on, the racers back from the finish, the operator's order.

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

namespace {

constexpr int TxtPartnerStart = 7665;  // "XcccX: racer XbbbX starts from his partner's finish at XtttX"

}  // namespace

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

std::pair<int, double> RunSetUp::newestBlueWandStart() {
    const int run = p_.race.CurRun;
    int blueBib = p_.loop.courses[Course::Blue].StartedBib;
    double wand = -1;
    if (blueBib >= 1 && blueBib <= kMaxBib && tables(Course::Blue).ONCOURSE(blueBib, OnCourseOp::Check) > 0) {
        auto blueRec = ReadRacerRec(p_.race, blueBib);
        if (blueRec && !startTakenBack(*blueRec, run)) wand = runStart(*blueRec, run);
    }
    // The ghost racer the wand started in the Blue gate's place (no record
    // holds his start; the log put him back on course) when he is the newer.
    const CourseTables& bt = tables(Course::Blue);
    for (int sec = 0; sec <= bt.IntCount && sec < static_cast<int>(bt.CourseTable.size()); ++sec)
        for (int k = 1; k <= bt.OnCourseCount[static_cast<std::size_t>(sec)]; ++k) {
            const OnCourseEntry& e = bt.CourseTable[static_cast<std::size_t>(sec)][static_cast<std::size_t>(k)];
            if (TrimStr(e.RacerText.substr(0, 4)) != "000" || (wand >= 0 && toUnits(wand) >= toUnits(e.StartTime)))
                continue;
            blueBib = 0;
            wand = e.StartTime;
        }
    return {blueBib, wand};
}

std::vector<std::string> RunSetUp::takeUpWandStart(const RunLogFacts& facts) {
    // One wand starts both courses: the Blue racer's start is written first,
    // then the Red racer's. A Blue racer on course whose start the Red
    // course did not answer (the log shows no Red line for it, and the Red
    // racer paired with him has no start) had his Red partner cut off by
    // the stop: the racer in the Red gate takes the same start now.
    RaceSettings& s = p_.race;
    if (!twoCourses() || !isSingleTriggerRace(s)) return {};
    const int run = s.CurRun;
    CourseTiming& red = p_.loop.courses[Course::Red];
    const auto [blueBib, wand] = newestBlueWandStart();
    if (!(wand >= 0)) return {};
    // The Red course took it: its newest start is the same, or the racer
    // paired with the Blue one has the same start.
    if (red.StartedBib >= 1 && red.StartedBib <= kMaxBib) {
        auto r = ReadRacerRec(s, red.StartedBib);
        if (r && toUnits(runStart(*r, run)) == toUnits(wand)) return {};
    }
    if (auto paired = readPairedBib(pairingFilePath(s.RaceFilePath), blueBib);
        blueBib >= 1 && paired && *paired >= 1 && *paired <= kMaxBib) {
        // His start is the wand's (or, the first of the heat to finish, the
        // finish both took as their start): a start of another time is a
        // heat before, whose pair the cut start has not replaced yet.
        auto r = ReadRacerRec(s, *paired);
        if (r && runStart(*r, run) >= 0 && toUnits(runStart(*r, run)) == toUnits(wand) &&
            CategoryOfBib(s, *paired) == s.CurCat[1])
            return {};
    }
    // The log, where it shows the Blue start, shows whether the Red course
    // answered its line (a start, or the line ignored).
    if (const auto answered = facts.wandAnswered.find(blueBib);
        answered != facts.wandAnswered.end() && answered->second)
        return {};
    // The racer in the Red gate, or the ghost racer a DNS put there.
    CourseTables& rt = tables(Course::Red);
    const bool redGhost = TrimStr(rt.InGateText).rfind("000", 0) == 0;
    if (!redGhost && (rt.GatePos < 1 || rt.GatePos > rt.StartCount)) return {};
    const int saved = red.StartedBib;
    red.StartedBib = blueBib;
    std::string line = p_.pulses.BuildPulseLine("START", wand);
    const std::string logged = p_.pulses.StartPulse(Course::Red, line, red.StartedBib, red.LastStartTime);
    if (!pulseLogBib(p_.texts, logged, 0)) {
        red.StartedBib = saved;
        return {};
    }
    return {logged};
}

std::vector<std::string> RunSetUp::takeUpStart(const RunLogFacts& facts) {
    // A start logs its line first, then writes the pairs, the racer's
    // record and the course's header. When the log ends with a start whose
    // racer's record lacks it, the stop came in between: he takes the
    // start now, as the pass takes it, from the gate (where the header
    // still has him, or put back there when the header moved on before his
    // record was written). One wand's start logs the Blue start, then the
    // Red.
    std::vector<std::string> taken;
    for (const std::string& logged : facts.ending.starts)
        if (takeUpStartLine(facts, logged)) taken.push_back(TrimStr(logged));
    return taken;
}

bool RunSetUp::takeUpStartLine(const RunLogFacts& facts, const std::string& logged) {
    RaceSettings& s = p_.race;
    const int run = s.CurRun;
    const int bib = pulseLogBib(p_.texts, logged, 0).value_or(0);
    if (bib < 1 || bib > kMaxBib) return false;
    const bool blue = p_.gate.FindStartBib(Course::Blue, bib) > 0;
    const bool red = twoCourses() && p_.gate.FindStartBib(Course::Red, bib) > 0;
    if (blue == red) return false;
    const Course c = blue ? Course::Blue : Course::Red;
    auto read = ReadRacerRec(s, bib);
    if (!read) throw std::runtime_error(read.message());
    const double tod = p_.pulses.pulseSeconds(logged);
    const bool recorded = !startTakenBack(*read, run) && toUnits(runStart(*read, run)) == toUnits(tod);
    if (read->FinFlg >= run) return false;
    if (recorded) {
        const std::optional<TypedTimeLine>& typed = facts.run.typed;
        if (typed && !typed->finish && typed->bib == bib && typed->course == c &&
            toUnits(TimeToSecs(typed->time)) == toUnits(tod))
            gateAfterTypedStart(c, bib);
        return false;
    }
    // Another start of this run in his record is his own since (a
    // partner's finish starts a racer of one wand's heat), unless the
    // line of his before it put him in the gate again after his finish.
    const bool restarted = facts.run.newestStart.at(bib).putBefore == c;
    if (runStart(*read, run) >= 0 && !startTakenBack(*read, run) && !restarted) return false;
    if (tables(c).gateBib() != bib) {
        const int pos = p_.gate.FindStartBib(c, bib);
        if (pos < 1) return false;
        tables(c).GatePos = pos;
        p_.gate.ShowGate(c);
    }
    // A finisher started again went back on course with his old start,
    // which is no run of his: the new start replaces it.
    if (restarted) tables(c).ONCOURSE(bib, OnCourseOp::Remove);
    CourseTiming& timing = p_.loop.courses[c];
    // The Red racer of one wand's start is paired with the Blue one.
    if (c == Course::Red && isSingleTriggerRace(s)) timing.StartedBib = p_.loop.courses[Course::Blue].StartedBib;
    std::string line = p_.pulses.BuildPulseLine("START", tod);
    p_.pulses.StartPulse(c, line, timing.StartedBib, timing.LastStartTime);
    return true;
}

void RunSetUp::gateAfterTypedStart(Course c, int bib) {
    // The racer editor put him in the gate (out of the list's order, or
    // where he stood) and the pass gave him the start: his record took it
    // and the stop came before the course's header did, so the gate still
    // stands where it stood before the edit, at him or before him. Back on
    // course, he is gone from the gate as his start took him; the log has
    // his line already. Said not to be on course, he waits in the gate.
    const int pos = p_.gate.FindStartBib(c, bib);
    CourseTables& t = tables(c);
    if (pos < 1 || t.GatePos > pos || t.ONCOURSE(bib, OnCourseOp::Check) <= 0) return;
    t.GatePos = pos;
    p_.gate.MovePast(c);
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

std::vector<int> RunSetUp::typedFinishing(const RunLogFacts& facts, Course c) const {
    const std::optional<TypedTimeLine> typed = typedTimeUntaken(p_.race, facts.run);
    if (typed && typed->finish && typed->course == c) return {typed->bib};
    // The pass took the typed finish and the stop came before his record
    // did: on course till the continued run gives it to him.
    const std::optional<TypedTimeLine>& taken = facts.run.typed;
    const std::optional<EndingPasses::Finish> cut = cutFinish(facts);
    if (taken && taken->finish && taken->course == c && cut && cut->bib == taken->bib) return {taken->bib};
    return {};
}

std::vector<std::string> RunSetUp::takeUpTypedTime(const RunLogFacts& facts) {
    // The time the racer editor gave a racer and the timing loop had not
    // taken when the stop came is taken now, as the pass takes it.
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
        // His record holds the start (the commit wrote it before the pass,
        // or the pass did before its line): he is on course from it, and
        // the gate moves on from him as his start moves it.
        const int pos = p_.gate.FindStartBib(c, bib);
        if (pos < 1) return {};
        t.GatePos = pos;
        p_.gate.ShowGate(c);
        const std::string bibText(charColumns(t.StartList[static_cast<std::size_t>(pos)], 1, 4));
        p_.gate.MovePast(c);
        return {pulseLogLine(p_.texts, p_.pulses.cleanLine(line), 0, bibText)};
    }
    // Stopped before his record was written: he goes in the gate, as the
    // commit puts him there, and the start takes him out of it.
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

std::vector<std::string> RunSetUp::takeUpPartnerStarts(const RunLogFacts& facts) {
    // The first of a heat started by one wand to finish starts his
    // partner's clock: his finish is written, then the partner's start. A
    // partner on course whose start is not that finish was cut off by the
    // stop; he takes it now.
    RaceSettings& s = p_.race;
    if (!twoCourses() || !isSingleTriggerRace(s)) return {};
    const int run = s.CurRun;
    std::vector<std::string> said;
    for (Course c : {Course::Blue, Course::Red}) {
        CourseTables& t = tables(c);
        std::vector<int> bibs;
        for (int sec = 0; sec <= t.IntCount && sec < static_cast<int>(t.CourseTable.size()); ++sec)
            for (int k = 1; k <= t.OnCourseCount[static_cast<std::size_t>(sec)]; ++k)
                bibs.push_back(t.CourseTable[static_cast<std::size_t>(sec)][static_cast<std::size_t>(k)].bib());
        std::vector<int> startedByPartner;
        for (int bib : bibs) {
            if (bib < 1 || bib > kMaxBib) continue;
            auto paired = readPairedBib(pairingFilePath(s.RaceFilePath), bib);
            if (!paired || *paired < 1 || *paired > kMaxBib) continue;
            auto partner = ReadRacerRec(s, *paired);
            auto racer = ReadRacerRec(s, bib);
            if (!partner || !racer || !RunInProgress::finishedWithTime(*partner, run)) continue;
            // The first of the pair to finish keeps his finish as his start.
            // A bye is no finish: the racer paired with its winner (his
            // partner of a heat before, whose pair the start cut short has
            // not replaced yet) takes no start from it.
            const double finish = runFinish(*partner, run);
            if (toUnits(runStart(*partner, run)) != toUnits(finish) || byeFinish(facts.run, run, *paired, *partner))
                continue;
            startedByPartner.push_back(bib);
            if (toUnits(runStart(*racer, run)) == toUnits(finish)) continue;
            int section = 0, slot = 0;
            p_.pulses.SetStartTime(c, bib, section, slot, finish);
            said.push_back(fillPlaceholders(text(TxtPartnerStart),
                                            {{"XcccX", logCourseName(p_.texts, c)},
                                             {"XbbbX", std::to_string(bib)},
                                             {"XtttX", TrimStr(SecsToTime(finish, s.TimerLayout.FracLen, 1))}}));
        }
        placeByWandStart(facts, c, startedByPartner);
    }
    for (std::string& line : takeUpOutOfHeatStarts(facts)) said.push_back(std::move(line));
    return said;
}

std::vector<std::string> RunSetUp::takeUpOutOfHeatStarts(const RunLogFacts& facts) {
    // A partner out of the heat (a DNS or DNF: the newest finisher of the
    // other course raced the ghost racer or the penalty) takes that finish
    // as his start too, after the finisher's record is written.
    RaceSettings& s = p_.race;
    const int run = s.CurRun;
    std::vector<std::string> said;
    for (Course c : {Course::Blue, Course::Red}) {
        const Course finishedOn = otherCourse(c);
        if (p_.loop.courses[finishedOn].LastFinishersCount < 1) continue;
        const int bib = tables(finishedOn).LastFinishers[1].bib();
        if (bib < 1 || bib > kMaxBib) continue;
        auto racer = ReadRacerRec(s, bib);
        if (!racer || !RunInProgress::finishedWithTime(*racer, run)) continue;
        const double finish = runFinish(*racer, run);
        if (toUnits(runStart(*racer, run)) != toUnits(finish)) continue;
        auto paired = readPairedBib(pairingFilePath(s.RaceFilePath), bib);
        if (!paired || *paired < 1 || *paired > kMaxBib || tables(c).ONCOURSE(*paired, OnCourseOp::Check) > 0) continue;
        auto partner = ReadRacerRec(s, *paired);
        if (!partner || !startsWithD(TrimStr(run == 2 ? partner->Stat2 : partner->Stat1))) continue;
        if (toUnits(runStart(*partner, run)) == toUnits(finish)) continue;
        // A bye is no finish: the racer who did not start takes no start from it.
        bool bye = false;
        for (const DnsHeatLine& heat : facts.run.heats)
            if (heat.bib == *paired) bye = heat.bye;
        if (bye) continue;
        int section = 0, slot = 0;
        p_.pulses.SetStartTime(c, *paired, section, slot, finish);
        said.push_back(fillPlaceholders(text(TxtPartnerStart),
                                        {{"XcccX", logCourseName(p_.texts, c)},
                                         {"XbbbX", std::to_string(*paired)},
                                         {"XtttX", TrimStr(SecsToTime(finish, s.TimerLayout.FracLen, 1))}}));
    }
    return said;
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

}  // namespace vexal
