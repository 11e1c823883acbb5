// The facts each line of a run adds: the line read once for what it says,
// then each fact routine takes its part.

#include "timing/run_log_facts.h"

#include <algorithm>
#include <bit>
#include <bitset>
#include <cctype>
#include <cstring>
#include <stdexcept>

#include "common/cp1252.h"
#include "common/text_routines.h"
#include "common/time_routines.h"
#include "courses/pulse_routines.h"
#include "devices/timer_lines.h"
#include "racefiles/race_file.h"
#include "ranking/text_columns.h"
#include "ranking/time_arithmetic.h"
#include "reports/timing_log.h"
#include "timing/run_log_patterns.h"

namespace vexal {

namespace {

bool inBibRange(int bib) {
    return bib >= 1 && bib <= kMaxBib;
}

// Whether the line is the row of dots a same start logs below its false start.
bool dotsLine(const std::string* line) {
    return line && TrimStr(*line) == std::string(35, '.');
}

void forgetBackFromFinish(RunFacts& r, int bib) {
    auto& back = r.backFromFinish;
    back.erase(std::remove_if(back.begin(), back.end(), [&](const BackFromFinish& b) { return b.bib == bib; }),
               back.end());
}

}  // namespace

// One line of the run as each fact reads it: what it says, read once. A
// text is read only from a line holding its word.
struct RunLogReader::Line {
    std::uint64_t at = 0;
    const std::string& text;
    std::uint32_t words = 0;
    const std::string* next;
    const std::string* afterNext;
    std::array<std::optional<int>, 7> points;  // the bib given each timing point's pulse
    std::optional<int> runOne;
    int falseStart = -1, falseFinish = -1;
    std::vector<int> sameFinish;
    std::optional<RacerInGateLine> put;
    std::optional<DnsHeatLine> heat;
    std::optional<GhostGateLine> ghost;
    std::optional<CourseOrderLine> order;
    std::optional<TypedTimeLine> typed;
    std::optional<DueDnfLine> due;

    const std::optional<int>& started() const { return points[0]; }
    const std::optional<int>& finished() const { return points[6]; }
};

void RunLogReader::takeRun(RunFacts& r, std::uint64_t at, const std::string& line, std::uint32_t words,
                           const std::string* next, const std::string* afterNext) const {
    const Patterns& p = *patterns_;
    const auto holds = [&](int textId) { return (words & p.wordOf(textId)) != 0; };
    Line l{.at = at,
           .text = line,
           .words = words,
           .next = next,
           .afterNext = afterNext,
           .points = {},
           .runOne = {},
           .sameFinish = {},
           .put = {},
           .heat = {},
           .ghost = {},
           .order = {},
           .typed = {},
           .due = {}};
    for (std::size_t point = 0; point < l.points.size(); ++point)
        if (words & p.pointWord[point]) l.points[point] = pulseLogBib(texts_, line, static_cast<int>(point));
    if (holds(TxtRunOne)) l.runOne = runOneBib(texts_, line);
    if (holds(TxtFalseStart)) l.falseStart = bibOfLogText(line, p.falseStart);
    if (holds(TxtFalseFinish)) l.falseFinish = bibOfLogText(line, p.falseFinish);
    if (holds(TxtSameFinish)) l.sameFinish = bibsOfLogText(line, p.sameFinish);
    if (holds(TxtRacerInGate)) l.put = readRacerInGateLogLine(texts_, line);
    if (holds(TxtHeats[0]) || holds(TxtHeats[1]) || holds(TxtHeats[2])) l.heat = readDnsHeatLine(texts_, line);
    if (holds(TxtGhostGate[0]) || holds(TxtGhostGate[1])) l.ghost = readGhostGateLogLine(texts_, line);
    if (holds(TxtCourseOrder)) l.order = readCourseOrderLogLine(texts_, line);
    if (holds(TxtTypedTime[0]) || holds(TxtTypedTime[1])) l.typed = readTypedTimeLogLine(texts_, line);
    if (p.oneWand && holds(TxtDueDnf)) l.due = readDueDnfLogLine(texts_, line);
    if (p.twoCourses) takeGhost(r, l);
    takePuts(r, l);
    takeFalseStart(r, l);
    takeStart(r, l);
    takeBackFromFinish(r, l);
    takeOrder(r, l);
    takeHeat(r, l);
    if (p.oneWand) takeDue(r, l);
    takeTyped(r, l);
}

void RunLogReader::takePuts(RunFacts& r, const Line& l) const {
    // The racers put in a gate, and whether each started since.
    if (l.started()) {
        for (std::size_t k = 0; k < 2; ++k) {
            if (const auto it = r.puts[k].find(*l.started()); it != r.puts[k].end()) it->second.startedSince = true;
            if (r.newestPut[k] && r.newestPut[k]->bib == *l.started()) r.newestPut[k]->startedSince = true;
        }
    }
    if (!l.put) return;
    PutInGate in;
    in.bib = l.put->bib;
    if (const auto before = r.newestStart.find(l.put->bib); before != r.newestStart.end())
        in.startBefore = TimeToSecs(PulseTimeOfDay(race_, before->second.line));
    const auto k = static_cast<std::size_t>(courseIndex(l.put->course));
    r.waitingIn[l.put->bib] = l.put->course;
    r.puts[k][l.put->bib] = in;
    r.newestPut[k] = in;
}

void RunLogReader::takeFalseStart(RunFacts& r, const Line& l) const {
    // The false starts, each with the start line it took back; a same
    // start's (its row of dots, then the racer assigned the start) is none.
    const bool sameStart = dotsLine(l.next) && l.afterNext && bibOfLogText(*l.afterNext, patterns_->assigned) >= 0;
    if (l.falseStart < 0 || l.falseStart > kMaxBib || sameStart) return;
    LoggedFalseStart fs;
    fs.bib = l.falseStart;
    if (l.falseStart == 0) fs.ghostCourse = r.ghostCourse;
    fs.at = l.at;
    if (const auto before = r.newestStart.find(l.falseStart); before != r.newestStart.end()) {
        fs.startAt = before->second.at;
        fs.startLine = before->second.line;
    }
    r.falseStarts.push_back(std::move(fs));
}

void RunLogReader::takeStart(RunFacts& r, const Line& l) const {
    // Each racer's newest start, and the course its channel names.
    const Patterns& p = *patterns_;
    if (l.finished()) r.waitingIn.erase(*l.finished());
    if (!l.started() || *l.started() < 0 || *l.started() > kMaxBib) return;
    RunFacts::StartLine& start = r.newestStart[*l.started()];
    start = RunFacts::StartLine{l.at, l.text, std::nullopt};
    if (const auto waiting = r.waitingIn.find(*l.started()); waiting != r.waitingIn.end()) {
        start.putBefore = waiting->second;
        r.waitingIn.erase(waiting);
    }
    if (!p.startChannels || !inBibRange(*l.started())) return;
    const std::string channel = TrimStr(PulseChannel(race_, l.text));
    if (channel == p.blueChannel) {
        r.startChannel[*l.started()] = Course::Blue;
    } else if (channel == p.redChannel) {
        r.startChannel[*l.started()] = Course::Red;
    }
}

void RunLogReader::takeBackFromFinish(RunFacts& r, const Line& l) const {
    // The racers back on course from the finish, each with his run's row.
    if (inBibRange(l.falseFinish)) {
        forgetBackFromFinish(r, l.falseFinish);
        r.backFromFinish.push_back({l.falseFinish, r.runShown[l.falseFinish] == "DNF"});
    } else if (l.sameFinish.size() == 2 && inBibRange(l.sameFinish[0])) {
        forgetBackFromFinish(r, l.sameFinish[0]);
        r.backFromFinish.push_back({l.sameFinish[0], r.runShown[l.sameFinish[0]] == "DNF", l.sameFinish[1]});
    } else if (l.runOne) {
        // In run 2 the racer's run is the line below his run-1 line.
        std::optional<std::string> shown;
        if (patterns_->run != 2) {
            shown = readLoggedRuns(texts_, {l.text}).front().shown;
        } else if (l.next) {
            const std::vector<LoggedRun> both = readLoggedRuns(texts_, {l.text, *l.next});
            if (both.size() == 1 && both.front().run == 2) shown = both.front().shown;
        }
        if (shown) {
            r.runShown[*l.runOne] = TrimStr(*shown);
            forgetBackFromFinish(r, *l.runOne);
        }
    } else {
        // Started again (after his false start) or sent back to the gate.
        if (l.started() && *l.started() >= 1) forgetBackFromFinish(r, *l.started());
        if (l.falseStart >= 1) forgetBackFromFinish(r, l.falseStart);
    }
}

void RunLogReader::takeOrder(RunFacts& r, const Line& l) const {
    // The order the operator's newest move left each course in, and who
    // was named since.
    if (l.order) {
        const auto k = static_cast<std::size_t>(courseIndex(l.order->course));
        r.order[k] = l.order;
        r.namedSinceOrder[k].clear();
        return;
    }
    std::vector<int> named;
    for (const std::optional<int>& b : l.points)
        if (b) named.push_back(*b);
    if (l.put) named.push_back(l.put->bib);
    if (l.falseFinish >= 1) named.push_back(l.falseFinish);
    if (!l.sameFinish.empty()) named.push_back(l.sameFinish[0]);
    for (std::size_t k = 0; k < 2; ++k)
        if (r.order[k]) r.namedSinceOrder[k].insert(named.begin(), named.end());
}

void RunLogReader::takeHeat(RunFacts& r, const Line& l) const {
    // The heats decided after a DNS; the newest of a racer or the ghost
    // racer put in a course's gate and a heat of it.
    if (l.heat) {
        r.heats.push_back(*l.heat);
        r.reversedDns[static_cast<std::size_t>(courseIndex(l.heat->course))] =
            l.heat->reverse ? l.heat : std::optional<DnsHeatLine>{};
        if (!l.heat->reverse && !l.heat->bye) r.ghostCourse = l.heat->course;
    }
    if (l.put) r.reversedDns[static_cast<std::size_t>(courseIndex(l.put->course))].reset();
    if (l.ghost) {
        r.reversedDns[static_cast<std::size_t>(courseIndex(l.ghost->course))].reset();
        if (l.ghost->inGate) r.ghostCourse = l.ghost->course;
    }
}

void RunLogReader::takeDue(RunFacts& r, const Line& l) const {
    // The finish a due line heads is the one the DNF made for his partner.
    if (r.dueAbove && l.finished() && inBibRange(*l.finished())) r.madeFinishes.emplace_back(*l.finished(), l.text);
    r.dueAbove = l.due && l.due->bib >= 1;
    // The DNFs left due and not given since.
    if (l.due && l.due->bib >= 1) {
        r.dues.push_back({*l.due, TrimStr(l.text)});
    } else if (l.finished() || l.runOne) {
        std::erase_if(r.dues, [&](const DueDnf& d) { return d.racer.bib == l.finished() || d.racer.bib == l.runOne; });
    }
}

void RunLogReader::takeTyped(RunFacts& r, const Line& l) const {
    // The newest time typed in the racer editor, and whether a pass took it.
    if (l.typed) {
        r.typed = l.typed;
        r.typedTaken = false;
    } else if (r.typed && (r.typed->finish ? l.finished() : l.started()) == r.typed->bib) {
        r.typedTaken = true;
    }
}

void RunLogReader::takeGhost(RunFacts& r, const Line& l) const {
    // The operator's ghost command, and a heat decided after a DNS, put the
    // ghost racer into a gate; the log's line says so. A reversed DNS puts
    // no ghost racer in a gate; a bye takes him out of the heat. He leaves
    // the gate by a start of his own and comes back to it by his false
    // start; no record holds either.
    if (l.heat && !l.heat->reverse) {
        r.ghost.reset();
        if (l.heat->bye) return;
        r.ghost = GhostFacts{};
        r.ghost->course = l.heat->course;
        r.ghost->heat = l.heat;
        return;
    }
    const auto& gateLine = l.ghost;
    if (gateLine && gateLine->inGate) {
        r.ghost = GhostFacts{};
        r.ghost->course = gateLine->course;
        return;
    }
    if (!r.ghost) return;
    GhostFacts& g = *r.ghost;
    if (l.started() == 0) {
        // His start is among the course's; on course, he goes back among
        // the racers there, in the order they reached his section.
        g.startLine = l.text;
        g.onCourse = true;
        g.section = 0;
        g.arrivalLine = l.text;
    } else if (l.falseStart == 0) {
        g.startLine.reset();
        g.outOfGate = false;
    } else if (gateLine && !gateLine->inGate && gateLine->course == g.course && !g.startLine) {
        // His DNS while he stood in the gate.
        g.outOfGate = true;
    } else if (!g.startLine || !g.onCourse) {
        return;
    } else if (l.finished() == 0 || ((l.words & patterns_->wordOf(TxtRunOne)) && [&] {
                   const std::vector<LoggedRun> runs = readLoggedRuns(texts_, {TrimStr(l.text)});
                   return runs.size() == 1 && runs.front().bib == 0;
               }())) {
        // On course he passes the timing points and leaves by his finish or
        // his DNF (its run lines, with bib "000").
        g.onCourse = false;
    } else {
        for (int n = 1; n <= patterns_->intCount; ++n)
            if (l.points[static_cast<std::size_t>(n)] == 0) {
                g.section = n;
                g.arrivalLine = l.text;
            }
    }
}

}  // namespace vexal
