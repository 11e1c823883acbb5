// Who stands in each gate after a stop: the heat a DNS decided, the ghost
// racer, a racer the operator put there, a finisher restarted, a reversed
// DNS, the false start the course keeps, as the timing log's facts show
// them; the gate moved past the racers back on course.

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

std::vector<std::string> RunSetUp::takeUpHeat(const std::optional<HeatCut>& cut) {
    // The rest of a DNS pass whose heat the log ends with (takeUpHeatDns):
    // the DNS'd racer at the head of his course's last finishers (a
    // continued run rebuilds them from the times of the records, which a
    // DNS has none of) and his gate moved past him; the opponent's bye at
    // the time the log gives, unless his record has it; the ghost racer
    // into the DNS'd racer's gate (where only the running program kept
    // him); the pair.
    if (!cut) return {};
    const DnsHeatLine& heat = cut->heat;
    RaceSettings& s = p_.race;
    const int run = s.CurRun;
    const Course own = heat.course, other = otherCourse(own);
    bool taken = cut->dnsWritten;
    headWithHeatDns(heat);
    using Heat = ParallelDnsAnswer::Heat;
    ParallelDnsAnswer answer;
    answer.opponent = heat.opponent;
    if (heat.reverse) {
        // The racer back in his gate, his DNS taken away, as the answer
        // does it (his restart confirmed again).
        answer.heat = Heat::Reverse;
        answer.opponent = 0;
        p_.commands.ParallelDns(own, heat.bib, p_.loop.courses[Course::Blue].LastFinishersCount,
                                p_.loop.courses[Course::Red].LastFinishersCount, answer);
        return {dnsHeatLineText(p_.texts, heat)};
    }
    if (!heat.bye) {
        answer.heat = Heat::Ghost;
    } else if (heat.opponent >= 1 && heat.opponent <= kMaxBib) {
        auto read = ReadRacerRec(s, heat.opponent);
        if (!read) throw std::runtime_error(read.message());
        if (read->FinFlg < run && tables(other).gateBib() == heat.opponent) {
            answer.heat = Heat::Bye;
            answer.byeTime = heat.byeTime;
        } else {
            passGate(other, heat.opponent);
        }
    }
    if (answer.heat != Heat::Stands) {
        p_.commands.ParallelDns(own, heat.bib, p_.loop.courses[Course::Blue].LastFinishersCount,
                                p_.loop.courses[Course::Red].LastFinishersCount, answer);
        taken = true;
    } else if (heat.opponent >= 1 && heat.opponent <= kMaxBib) {
        taken = pairAfterHeat(heat) || taken;
    }
    if (!taken) return {};
    return {dnsHeatLineText(p_.texts, heat)};
}

void RunSetUp::headWithHeatDns(const DnsHeatLine& heat) {
    // The DNS'd racer heads his course's last finishers, unless they list
    // him already, and his gate moves past him.
    const Course own = heat.course;
    CourseTables& t = tables(own);
    int& count = p_.loop.courses[own].LastFinishersCount;
    bool listed = false;
    for (int i = 1; i <= count && i <= kLastFinishersSize; ++i)
        listed = listed || t.LastFinishers[static_cast<std::size_t>(i)].bib() == heat.bib;
    if (!listed) {
        auto read = ReadRacerRec(p_.race, heat.bib);
        if (!read) throw std::runtime_error(read.message());
        p_.pulses.headWithDns(own, *read, count);
    }
    passGate(own, heat.bib);
}

bool RunSetUp::pairAfterHeat(const DnsHeatLine& heat) {
    // The pair is written one racer after the other: each must name the
    // other, or the stop came between them.
    RaceSettings& s = p_.race;
    const std::string pairs = pairingFilePath(s.RaceFilePath);
    auto paired = readPairedBib(pairs, heat.bib);
    auto pairedBack = readPairedBib(pairs, heat.opponent);
    if (paired && *paired == heat.opponent && pairedBack && *pairedBack == heat.bib) return false;
    if (auto st = PutPair(pairs, heat.bib, heat.opponent, s.PairedBib); !st) throw std::runtime_error(st.message());
    return true;
}

std::optional<RunSetUp::GhostInLog> RunSetUp::ghostInLog(const RunLogFacts& facts) {
    // The ghost racer as the log's lines since the newest line of this run
    // that put him in a gate show him. (A heat line the log ends with is the
    // pass itself, taken up by takeUpHeat.)
    RaceSettings& s = p_.race;
    const int run = s.CurRun;
    if (!twoCourses()) return std::nullopt;
    if (!facts.run.ghost) return std::nullopt;
    const GhostFacts& seen = *facts.run.ghost;
    if (const auto& heat = seen.heat) {
        if (seen.heatAt + 1 >= facts.lines || heat->bib < 1 || heat->bib > kMaxBib) return std::nullopt;
        // The pass was whole: the racer DNS'd.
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
    // restart among them) took the course to his category; the race file,
    // or the heat chosen at the set-up, may still name the one before.
    // While the log shows no start of his since, he stands in that gate, and
    // the course runs his category again.
    RaceSettings& s = p_.race;
    for (Course c : {Course::Blue, Course::Red}) {
        if (c == Course::Red && !twoCourses()) break;
        const std::optional<PutInGate> put = facts.run.newestPut[static_cast<std::size_t>(courseIndex(c))];
        if (!put || put->startedSince || put->bib < 1 || put->bib > kMaxBib) continue;
        const int cat = CategoryOfBib(s, put->bib);
        if (cat > 0 && cat != s.CurCat[static_cast<std::size_t>(courseIndex(c))]) p_.ranking.BuildRunList(c, cat, -1);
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
        // Put in the gate, he was made ready with the course's start
        // position counted from its first racer, and the course's header
        // saved with it: a category the course took for him whose header the
        // stop left unsaved has no position yet, and his start would leave
        // the gate on him.
        std::int16_t& next = s.NextStartPos[static_cast<std::size_t>(courseIndex(c))];
        if (next == 0) {
            next = 1;
            p_.pulses.saveHeader(c);
        }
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
    // he stands there again. (A reversal the log ends with is the pass
    // itself, taken up by takeUpHeat.)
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

std::vector<std::string> RunSetUp::takeUpRestart(const RunLogFacts& facts) {
    // A finisher put in the gate again logs "In Gate" first, then takes his
    // finish out of the course's lists and makes his record ready for the
    // run. When the log ends with that line and his record still has him
    // finished, the stop came in between: his restart is finished now.
    RaceSettings& s = p_.race;
    const std::optional<EndingPasses::PutIn>& put = facts.ending.inGate;
    if (!put || (put->course == Course::Red && !twoCourses())) return {};
    const Course c = put->course;
    if (recordOf(put->bib).FinFlg < s.CurRun || p_.gate.FindStartBib(c, put->bib) < 1) return {};
    p_.pulses.UndoFinishForRestart(c, put->bib, p_.loop.courses[c].LastFinishersCount);
    RacerRec undone = recordOf(put->bib);
    p_.pulses.MakeReadyInGate(c, put->bib, undone, s.CurCat[static_cast<std::size_t>(courseIndex(c))]);
    p_.pulses.saveHeader(c);
    return {TrimStr(put->line)};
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
    // operator reversed logs the reversal before any record; a run
    // continued after a stop inside it puts him back in the gate when it
    // finishes the pass.)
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

}  // namespace vexal
