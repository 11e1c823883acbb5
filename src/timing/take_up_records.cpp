// The passes a stop cut short that the continued run finishes in the racers'
// records before the courses are rebuilt from them: a same start, a same
// finish, a false start and its reversal, a DNS or DNF, the DNS of a heat
// the operator decided. Each reads what the timing log ends with from the
// log's facts.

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

std::vector<std::string> RunSetUp::takeUpSameFinish(const RunLogFacts& facts) {
    // A same finish logs itself whole first (a row of dots, "False Finish B
    // - Finish is A's", a row of dots); then A takes B's finish in his
    // record, then B's run is cleared and his finish time goes. When the
    // log ends with those lines, the stop came inside it: what the records
    // do not show yet is done now, from B's finish where A has not taken it
    // yet, from A's where he has.
    RaceSettings& s = p_.race;
    const int run = s.CurRun;
    const std::optional<EndingPasses::SameFinish>& same = facts.ending.sameFinish;
    if (!same) return {};
    const std::string& said = same->line;
    const int b = same->bib, a = same->to;
    RacerRec racerA = recordOf(a), racerB = recordOf(b);
    const bool aTook = racerA.FinFlg >= run;
    const bool bGaveAway = racerB.FinFlg < run && !(runFinish(racerB, run) >= 0);
    if (bGaveAway) return {};
    if (!aTook) {
        // Nothing written yet but the log: B still holds his finish.
        if (racerB.FinFlg < run) return {};
        takeOverFinish(s, racerA, finishTaken(s, racerA, racerB, runStart(racerA, run)));
        p_.ranking.writeRacer(a, racerA);
    } else if (toUnits(runFinish(racerA, run)) != toUnits(runFinish(racerB, run))) {
        // A finished otherwise: this is no same finish cut short.
        return {};
    }
    clearFinishedRun(racerB, run);
    finishGivenAway(racerB, run);
    p_.ranking.writeRacer(b, racerB);
    return {TrimStr(said)};
}

std::optional<RunSetUp::HeatCut> RunSetUp::takeUpHeatDns(const RunLogFacts& facts) {
    // The DNS pass of a parallel race whose heat the operator decided logs
    // the DNS and the decision first (its last line names the heat), then
    // writes the DNS, then the bye or the ghost racer in the gate, then the
    // pair. When the log ends with that line and the racer has no DNS yet,
    // the stop came before it: he gets it now, before the courses are
    // rebuilt from the records.
    const int run = p_.race.CurRun;
    const std::optional<DnsHeatLine>& heat = facts.ending.heat;
    if (!heat || (heat->course == Course::Red && !twoCourses())) return std::nullopt;
    RacerRec racer = recordOf(heat->bib);
    if (racer.FinFlg >= run) {
        // Done with the run otherwise: this is no DNS cut short.
        if (TrimStr(run == 2 ? racer.Stat2 : racer.Stat1) != "DNS") return std::nullopt;
        return HeatCut{*heat, false};
    }
    if (runStart(racer, run) >= 0 && !startTakenBack(racer, run)) return std::nullopt;
    p_.pulses.statusInRecord(heat->course, "DNS", -1, racer);
    p_.ranking.writeRacer(heat->bib, racer);
    return HeatCut{*heat, true};
}

std::vector<std::string> RunSetUp::takeUpSameStart(const RunLogFacts& facts) {
    // A same start is logged whole first ("False Start B Now Back in
    // Start", a row of dots, "Racer A Assigned previous start", his start
    // line); then A takes over B's run in his record and B's start is
    // marked taken back. When the newest same start of the log still shows
    // B started and on course and A without a start of his own, the stop
    // came between: A takes B's run and B's start is taken back now.
    RaceSettings& s = p_.race;
    const int run = s.CurRun;
    if (facts.sameStart) {
        const auto& [falseStart, assigned] = *facts.sameStart;
        const int a = bibOfLogText(assigned, text(3164));
        // Only the newest same start can have been cut short; one of the
        // ghost racer changes no record.
        const int b = bibOfLogText(falseStart, text(3163));
        if (a == 0 || b <= 0 || a == b) return {};
        auto readA = ReadRacerRec(s, a);
        auto readB = ReadRacerRec(s, b);
        if (!readA) throw std::runtime_error(readA.message());
        if (!readB) throw std::runtime_error(readB.message());
        RacerRec racerA = *readA, racerB = *readB;
        const double sb = runStart(racerB, run), sa = runStart(racerA, run);
        // B's start is taken back already, or he is not on course: nothing
        // of this same start is missing.
        if (!(sb >= 0) || startTakenBack(racerB, run) || racerB.FinFlg >= run) return {};
        // A started otherwise since: this is no same start cut short.
        if (sa >= 0 && toUnits(sa) != toUnits(sb)) return {};
        if (!(sa >= 0)) {
            takeOverRun(racerA, racerB, run);
            p_.ranking.writeRacer(a, racerA);
        }
        racerB.FalseStartRun = static_cast<std::int16_t>(run);
        p_.ranking.writeRacer(b, racerB);
        return {TrimStr(falseStart), TrimStr(assigned)};
    }
    return {};
}

std::vector<std::string> RunSetUp::takeUpFalseStart(const RunLogFacts& facts) {
    // A false start logs itself first ("False Start B Now Back in Start"),
    // then takes B's start back in his record. When the log ends with that
    // line (a same start's is followed by its row of dots) and B's record
    // still has him started and on course, the stop came in between: his
    // start is taken back now, before the courses are rebuilt from the
    // records. (The ghost racer's false start changes no record.)
    const int run = p_.race.CurRun;
    if (!facts.ending.falseStart) return {};
    const int b = facts.ending.falseStart->bib;
    RacerRec racer = recordOf(b);
    if (!(runStart(racer, run) >= 0) || startTakenBack(racer, run) || racer.FinFlg >= run) return {};
    (run == 2 ? racer.F2Tod : racer.F1Tod) = -1;
    racer.FalseStartRun = static_cast<std::int16_t>(run);
    p_.ranking.writeRacer(b, racer);
    return {TrimStr(facts.ending.falseStart->line)};
}

std::vector<std::string> RunSetUp::takeUpStatus(const RunLogFacts& facts) {
    // A DNS or DNF logs the racer's run lines with the status first (a row
    // of dots, then his run lines), then writes the status into his record.
    // When the log ends with those lines and his record has not finished
    // the run, the stop came in between: he gets the status now, before the
    // courses are rebuilt from the records (a DNF from the start his record
    // holds, without the finish point). A DNS whose heat the operator
    // decided ends with the heat's line instead (takeUpHeatDns).
    RaceSettings& s = p_.race;
    const int run = s.CurRun;
    const std::optional<EndingPasses::Status>& status = facts.ending.status;
    if (!status) return {};
    const std::string& kind = status->kind;
    const int b = status->bib;
    RacerRec racer = recordOf(b);
    if (racer.FinFlg >= run) return {};
    const double start = runStart(racer, run);
    if (kind == "DNF" && (start < 0 || startTakenBack(racer, run))) return {};
    const Course course = twoCourses() && CategoryOfBib(s, b) == s.CurCat[1] ? Course::Red : Course::Blue;
    p_.pulses.statusInRecord(course, kind, kind == "DNF" ? start : -1, racer);
    // No finish point of the run is his after a DNF (one kept from a finish
    // undone before it goes with it); the points above it are those he
    // passed, or blank.
    if (kind == "DNF") clearPointsPast(racer, p_.ranking.tables(course).IntCount, run);
    p_.ranking.writeRacer(b, racer);
    std::vector<std::string> taken;
    for (const std::string& l : status->lines) taken.push_back(TrimStr(l));
    return taken;
}

std::vector<std::string> RunSetUp::takeUpFalseStartReversal(const RunLogFacts& facts) {
    // A false start reversed logs itself first ("*** REVERSE False Start
    // ***", then the racer's start line with his kept start), then gives him
    // that start in his record again (his push-start trap time is logged
    // after it). When the log ends with those two lines and his record still
    // has the start taken back, the stop came in between: his start stands
    // again now, before the courses are rebuilt from the records.
    const int run = p_.race.CurRun;
    const std::optional<EndingPasses::Given>& given = facts.ending.falseStartReversal;
    if (!given) return {};
    RacerRec racer = recordOf(given->bib);
    const double kept = runStart(racer, run);
    if (!startTakenBack(racer, run) || toUnits(kept) != toUnits(p_.pulses.pulseSeconds(given->line))) return {};
    setRunStart(racer, run, kept);
    p_.ranking.writeRacer(given->bib, racer);
    return {TrimStr(given->heading), TrimStr(given->line)};
}

}  // namespace vexal
