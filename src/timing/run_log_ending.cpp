// The passes the log ends with: each pass logs its lines before it writes
// any record, so a stop that cut it short left them the log's newest. Each
// kind of pass is known by the lines it logs first and read from the
// newest lines once the log has been read to its end.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/text_routines.h"
#include "courses/pulse_routines.h"
#include "courses/run_log_lines.h"
#include "timing/run_log_facts.h"

namespace vexal {

namespace {

constexpr int TxtStacked = 3225;        // "Pulse ASSIGNED FROM STACK TO XbbbX"
constexpr int TxtReverseFinish = 3248;  // "*** REVERSE False Finish ***"
constexpr int TxtMovedFinish = 3337;    // "FINISH PULSE moved from XfffX to XbbbX"
constexpr int TxtStartTrap = 5053;      // the label of the trap behind the start
constexpr int TxtIntWord = 5054;        // "Int", before the point's number
constexpr int TxtSpeedWord = 5055;      // "Spd", before the trap's number
constexpr int TxtFinishTrap = 5058;     // the label of the trap behind the finish
constexpr int TxtTimerBibMark = 7661;   // "... THE TIMER GAVE THIS FINISH TO BIB XnnnX"

bool racerBib(int bib) {
    return bib >= 1 && bib <= kMaxBib;
}

// The pulse's line of a log line that goes on with " word ...": the line
// the timer sent, as the pass took it; nothing when the word is not there.
std::optional<std::string> pulsePart(const std::string& logged, const std::string& word) {
    const std::size_t at = logged.rfind(" " + word + " ");
    if (at == std::string::npos || at == 0) return std::nullopt;
    return logged.substr(0, at);
}

// Whether the log's newest line i (0 the oldest kept) is the run's newest
// start of its racer: a start line of an earlier run, one he started
// again since, or one taken back as false is not his cut start.
bool newestStartOfRun(const RunLogFacts& facts, std::size_t i, int bib) {
    const auto start = facts.run.newestStart.find(bib);
    if (start == facts.run.newestStart.end() || start->second.at + facts.newest.size() != facts.lines + i) return false;
    return std::none_of(facts.run.falseStarts.begin(), facts.run.falseStarts.end(),
                        [&](const LoggedFalseStart& f) { return f.bib == bib && f.startAt == start->second.at; });
}

// Up to two start lines (one wand's Blue start and its Red), above only
// the run lines of a finish the pass made before it (a DNF left due),
// which are logged below the start's line in the same block.
std::vector<std::string> endingStarts(const Texts& texts, const RunLogFacts& facts) {
    const std::size_t kept = facts.newest.size();
    std::size_t end = kept;
    for (std::size_t below = 1; below <= kept; ++below) {
        const std::size_t at = kept - below;
        const std::string& line = facts.newest[at];
        if (pulseLogBib(texts, line, 6)) break;
        if (const auto bib = pulseLogBib(texts, line, 0)) {
            if (!newestStartOfRun(facts, at, *bib)) break;
            const std::vector<std::string> runLines(facts.newest.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                                    facts.newest.end());
            if (runLines.empty() || !readLoggedRuns(texts, runLines).empty()) end = at + 1;
            break;
        }
    }
    std::size_t from = end;
    while (from > 0 && end - from < 2) {
        const auto bib = pulseLogBib(texts, facts.newest[from - 1], 0);
        if (!bib || !newestStartOfRun(facts, from - 1, *bib)) break;
        --from;
    }
    return {facts.newest.begin() + static_cast<std::ptrdiff_t>(from),
            facts.newest.begin() + static_cast<std::ptrdiff_t>(end)};
}

// A finish of a timer's line logs the line given to its racer ("... Fini
// B", with the note of the timer's own bib when it named another) and his
// run lines (in run 2 the run-1 line and the run-2 lines) in one write.
std::optional<EndingPasses::Finish> endingFinish(const Texts& texts, int run, const RunLogFacts& facts) {
    const std::size_t below = run == 2 ? 3 : 1;
    if (facts.lines < below + 1 || facts.newest.size() < below + 1) return std::nullopt;
    EndingPasses::Finish cut;
    cut.logged = *facts.fromEnd(below + 1);
    std::vector<std::string> runLines;
    for (std::size_t n = below; n >= 1; --n) runLines.push_back(*facts.fromEnd(n));
    const std::vector<LoggedRun> runs = readLoggedRuns(texts, runLines);
    if (runs.size() != 1 || runs[0].run != run) return std::nullopt;
    cut.runLine = runLines.front();
    cut.line = cut.logged;
    const std::string note = texts.ResText(TxtTimerBibMark);
    if (const std::size_t at = cut.line.rfind(" " + note.substr(0, note.find("XnnnX"))); at != std::string::npos)
        cut.line.erase(at);
    cut.bib = pulseLogBib(texts, cut.line, 6).value_or(-1);
    if (!racerBib(cut.bib) || runs[0].bib != cut.bib) return std::nullopt;
    return cut;
}

// An intermediate logs its line given to the racer ("... Int1 B" and his
// time there): the first point whose racer it names.
std::optional<EndingPasses::Pulse> endingIntermediate(const Texts& texts, const std::string& logged) {
    for (int n = 1; n <= 5; ++n) {
        const int b = pulseLogBib(texts, logged, n).value_or(-1);
        if (!racerBib(b)) continue;
        const std::optional<std::string> line = pulsePart(logged, texts.ResText(TxtIntWord) + std::to_string(n));
        if (!line) return std::nullopt;
        return EndingPasses::Pulse{n, b, *line, logged};
    }
    return std::nullopt;
}

// A speed trap logs its line given to the racer ("... Spd1 B" and his
// speed): each trap of the race whose label the line shows, the bib after
// the label (-1 none).
std::vector<EndingPasses::Pulse> endingTraps(const Texts& texts, const RaceSettings& race, const std::string& logged) {
    std::vector<EndingPasses::Pulse> traps;
    for (int n = 0; n <= 6; ++n) {
        if (!(race.TrapDistance[static_cast<std::size_t>(n)] > 0)) continue;
        const std::string label = n == 0   ? texts.ResText(TxtStartTrap)
                                  : n == 6 ? texts.ResText(TxtFinishTrap)
                                           : texts.ResText(TxtSpeedWord) + std::to_string(n);
        const std::optional<std::string> line = pulsePart(logged, label);
        if (!line) continue;
        const std::string rest = TrimStr(logged.substr(line->size() + label.size() + 2));
        const int b = static_cast<int>(LeadingNumber(rest.substr(0, rest.find(' '))));
        traps.push_back({n, racerBib(b) ? b : -1, *line, logged});
    }
    return traps;
}

// The line n from the log's end, trimmed ("" past the lines kept).
std::string trimmedFromEnd(const RunLogFacts& facts, std::size_t n) {
    return n <= facts.lines && facts.fromEnd(n) ? TrimStr(*facts.fromEnd(n)) : std::string();
}

// A line given to a racer at the point (0 the start, 6 the finish), below
// the heading.
std::optional<EndingPasses::Given> givenBelow(const Texts& texts, const RunLogFacts& facts, const std::string& heading,
                                              int point) {
    if (trimmedFromEnd(facts, 2) != heading) return std::nullopt;
    const int b = pulseLogBib(texts, *facts.fromEnd(1), point).value_or(-1);
    if (!racerBib(b)) return std::nullopt;
    return EndingPasses::Given{b, *facts.fromEnd(2), *facts.fromEnd(1)};
}

// The line of the text, the log's line n from its end, naming a racer.
std::optional<EndingPasses::Given> namedBy(const Texts& texts, const RunLogFacts& facts, int textId, std::size_t n) {
    if (n > facts.lines || !facts.fromEnd(n)) return std::nullopt;
    const int b = bibOfLogText(*facts.fromEnd(n), texts.ResText(textId));
    if (!racerBib(b)) return std::nullopt;
    return EndingPasses::Given{b, {}, *facts.fromEnd(n)};
}

std::optional<EndingPasses::SameFinish> endingSameFinish(const Texts& texts, const RunLogFacts& facts) {
    const std::string dots(35, '.');
    if (facts.lines < 3 || trimmedFromEnd(facts, 1) != dots || trimmedFromEnd(facts, 3) != dots) return std::nullopt;
    const std::vector<int> bibs = bibsOfLogText(*facts.fromEnd(2), texts.ResText(logtext::SameFinish));
    if (bibs.size() != 2 || !racerBib(bibs[0]) || !racerBib(bibs[1]) || bibs[0] == bibs[1]) return std::nullopt;
    return EndingPasses::SameFinish{bibs[0], bibs[1], *facts.fromEnd(2)};
}

std::optional<EndingPasses::Status> endingStatus(const Texts& texts, int run, const RunLogFacts& facts) {
    const std::size_t lines = run == 2 ? 2 : 1;
    if (facts.lines < lines + 1 || trimmedFromEnd(facts, lines + 1) != std::string(35, '.')) return std::nullopt;
    EndingPasses::Status status;
    for (std::size_t n = lines; n >= 1; --n) status.lines.push_back(*facts.fromEnd(n));
    const std::vector<LoggedRun> runs = readLoggedRuns(texts, status.lines);
    if (runs.size() != 1 || runs.front().run != run) return std::nullopt;
    status.kind = TrimStr(runs.front().shown);
    status.bib = runs.front().bib;
    if ((status.kind != "DNS" && status.kind != "DNF") || !racerBib(status.bib)) return std::nullopt;
    return status;
}

std::optional<EndingPasses::Moved> endingMovedFinish(const Texts& texts, const RunLogFacts& facts) {
    if (facts.lines < 3 || trimmedFromEnd(facts, 3) != TrimStr(texts.ResText(TxtReverseFinish))) return std::nullopt;
    const std::vector<int> moved = bibsOfLogText(*facts.fromEnd(2), texts.ResText(TxtMovedFinish));
    if (moved.size() != 2) return std::nullopt;
    EndingPasses::Moved m{moved[0], moved[1], std::nullopt, *facts.fromEnd(2), *facts.fromEnd(1)};
    if (!racerBib(m.from) || !racerBib(m.to) || m.from == m.to) return std::nullopt;
    if (facts.lines >= 4 &&
        bibsOfLogText(*facts.fromEnd(4), texts.ResText(logtext::FalseFinish)) == std::vector<int>{m.from})
        m.falseFinish = *facts.fromEnd(4);
    return m;
}

// The passes of the records, finished before the courses are rebuilt.
void readEndingRecords(EndingPasses& e, const Texts& texts, int run, const RunLogFacts& facts) {
    e.falseStart = namedBy(texts, facts, logtext::FalseStart, 1);
    e.falseStartReversal = givenBelow(texts, facts, "*** REVERSE False Start ***", 0);
    e.sameFinish = endingSameFinish(texts, facts);
    e.status = endingStatus(texts, run, facts);
    if (auto heat = readDnsHeatLine(texts, *facts.fromEnd(1)); heat && racerBib(heat->bib)) e.heat = heat;
    if (const auto put = readRacerInGateLogLine(texts, *facts.fromEnd(1)); put && racerBib(put->bib))
        e.inGate = EndingPasses::PutIn{put->course, put->bib, *facts.fromEnd(1)};
}

// The passes of the finishes, finished once the courses are rebuilt.
void readEndingFinishes(EndingPasses& e, const Texts& texts, int run, const RunLogFacts& facts) {
    e.movedFinish = endingMovedFinish(texts, facts);
    e.falseFinish = namedBy(texts, facts, logtext::FalseFinish, 1);
    const std::string reverse = TrimStr(texts.ResText(TxtReverseFinish));
    e.falseFinishReversal = givenBelow(texts, facts, reverse, 6);
    if (trimmedFromEnd(facts, 2) != reverse)
        if (const int b = pulseLogBib(texts, *facts.fromEnd(1), 6).value_or(-1); racerBib(b))
            e.madeFinish = EndingPasses::Given{b, {}, *facts.fromEnd(1)};
    if (auto stacked = namedBy(texts, facts, TxtStacked, 2)) {
        e.stacked = EndingPasses::Given{stacked->bib, stacked->line, *facts.fromEnd(1)};
    }
    e.finish = endingFinish(texts, run, facts);
}

}  // namespace

EndingPasses readEndingPasses(const Texts& texts, const RaceSettings& race, const RunLogFacts& facts) {
    EndingPasses e;
    if (facts.lines < 1 || facts.newest.empty()) return e;
    readEndingRecords(e, texts, race.CurRun, facts);
    readEndingFinishes(e, texts, race.CurRun, facts);
    e.starts = endingStarts(texts, facts);
    const std::string& last = *facts.fromEnd(1);
    e.intermediate = endingIntermediate(texts, last);
    e.traps = endingTraps(texts, race, last);
    return e;
}

}  // namespace vexal
