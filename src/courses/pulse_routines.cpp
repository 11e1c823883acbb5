/*
 * Shared helpers under the pulse, gate and correction routines: they clean timer lines, move racer
 * records in and out of the ranking, write the timing log and keep the last finishers and gate
 * texts current. A raw line is stripped, cut, then turned into a time, with the dispatched line's
 * values reused from the loop state. Reads, writes, list building, header saves and logging run
 * inside the error box, so callers learn of a failed record access from a false or null result
 * instead of an exception.
 */
#include "courses/pulse_routines.h"

#include <algorithm>
#include <functional>

#include "common/error_state.h"
#include "common/text_routines.h"
#include "common/time_routines.h"
#include "devices/timer_lines.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"
#include "ranking/ranking.h"
#include "ranking/text_columns.h"
#include "reports/timing_log.h"

namespace vexal {

// Holds references only and owns none of these objects, so each must outlive the routines.
PulseRoutines::PulseRoutines(RaceSettings& race, Boxes& boxes, const Clock& clock, Ranking& ranking, StartGate& gate,
                             CourseView& view, PulseLiveLink& live, CourseOperations& ops, PulseLoopState& loop,
                             TimingLogWriter& log)
    : s_(race),
      ranking_(ranking),
      gate_(gate),
      boxes_(boxes),
      view_(view),
      live_(live),
      ops_(ops),
      loop_(loop),
      clock_(clock),
      log_(log) {}

// Hands out the ranking's own tables by reference, so a change made through it is seen by everyone
// who uses them.
CourseTables& PulseRoutines::tables(Course c) {
    return ranking_.tables(c);
}

std::string PulseRoutines::text(int id) const {
    return boxes_.texts().ResText(id);
}

std::string PulseRoutines::bibField(int bib) const {
    return rightText(std::to_string(bib), 4);
}

std::string PulseRoutines::strippedLine(std::string_view line) const {
    return StripLineEnds(line, s_.TimerEol);
}

std::string PulseRoutines::cutLine(std::string stripped) const {
    // A length of zero or less turns cutting off. With a length of 20, a line of 25 characters
    // loses its last 5 and a shorter one stays as it is.
    if (s_.TimerLineLen > 0 && static_cast<int>(stripped.size()) > s_.TimerLineLen)
        stripped.resize(static_cast<size_t>(s_.TimerLineLen));
    return stripped;
}

std::string PulseRoutines::cleanLine(const std::string& line) const {
    // Line ends go first, so that they do not count towards the timer's line length.
    return cutLine(strippedLine(line));
}

double PulseRoutines::pulseSeconds(const std::string& line) const {
    // The empty check matters: outside a dispatch the cut's line is empty, and an empty line would
    // otherwise match it and get the time left from an earlier pulse.
    if (!loop_.cut.line.empty() && loop_.cut.line == line) return loop_.cut.seconds;
    return TimeToSecs(PulseTimeOfDay(s_, line));
}

std::string PulseRoutines::pulseTimeOfDay(const std::string& line) const {
    if (!loop_.cut.line.empty() && loop_.cut.line == line) return loop_.cut.timeOfDay;
    return PulseTimeOfDay(s_, line);
}

// The guarded steps of a pulse are handed over by reference (std::ref): a
// lambda holding more than two references would otherwise be copied to the
// heap by std::function on every call.

bool PulseRoutines::readRacer(int bib, RacerRec& out) {
    bool done = false;
    // Copied once into the caller's racer from the one the pass keeps.
    auto read = [&] {
        ranking_.withRacer(bib, [&](const RacerRec& r) { out = r; });
        done = true;
    };
    boxes_.runGuarded(std::ref(read), "ReadRacerRec");
    return done;
}

// Null keeps a caller from working on the previous racer, whose data may still stand in the shared
// value after a failed read.
RacerRec* PulseRoutines::pulseRacer(int bib) {
    // Copied over the racer of the last pulse: his texts' room is reused,
    // nothing is allocated or freed per read.
    bool done = false;
    auto read = [&] {
        ranking_.withRacer(bib, [&](const RacerRec& r) {
            copyRacerRec(r, pulseRacer_);
            done = true;
        });
    };
    boxes_.runGuarded(std::ref(read), "ReadRacerRec");
    return done ? &pulseRacer_ : nullptr;
}

bool PulseRoutines::writeRacer(int bib, const RacerRec& racer) {
    bool done = false;
    auto write = [&] {
        ranking_.writeRacer(bib, racer);
        done = true;
    };
    boxes_.runGuarded(std::ref(write), "WriteRacerRec");
    return done;
}

void PulseRoutines::saveHeader(Course course) {
    std::string failure;
    const Boxes::Outcome outcome = boxes_.runGuarded(
        [&] {
            // The status becomes an exception because that is what the error box reacts to; the
            // message is kept outside the lambda for the log line below.
            auto st = SaveRaceHdr(s_, course);
            failure = st.message();
            if (!st) throw VexalError(errnum::DeviceIo, st.message(), "SaveRaceHdr");
        },
        "SaveRaceHdr");
    if (outcome == Boxes::Outcome::Ignored)
        logLine(std::string("*** RACE HEADER NOT SAVED (") + (course == Course::Red ? "RED" : "BLUE") +
                "): " + failure);
}

void PulseRoutines::buildRunList(Course course, int c) {
    boxes_.runGuarded([&] { ranking_.BuildRunList(course, c, -1); }, "BuildRunList");
}

void PulseRoutines::logLine(const std::string& line) {
    logLines({line});
}

void PulseRoutines::logLines(const std::vector<std::string>& lines) {
    boxes_.runGuarded(
        [&] {
            auto st = log_.writeLog(s_, lines, s_.TimerEol);
            if (!st) throw VexalError(errnum::DeviceIo, st.message(), "LogLine");
        },
        "LogLine");
}

namespace {

// The racer's run lines as the log takes them, each emptied.
void takeRunLines(std::vector<std::string>& block, RunLogLines& lines, int run) {
    // Without a first run line nothing is taken, and the other lines stay where they are.
    if (lines.run1.empty()) return;
    block.push_back(std::move(lines.run1));
    // A moved-from string has no guaranteed content, so it is cleared to keep the same lines from
    // being logged twice.
    lines.run1.clear();
    if (run > 1) {
        block.push_back(std::move(lines.run2));
        lines.run2.clear();
        if (!lines.total.empty()) {
            block.push_back(std::move(lines.total));
            lines.total.clear();
        }
    }
}

}  // namespace

void PulseRoutines::LogRunLines(const std::string& heading, RunLogLines& lines,
                                const std::vector<std::string>& following, const std::vector<std::string>& above) {
    // The heading and the racer's run lines land in the log together.
    std::vector<std::string> block = above;
    // The order in the log is the caller's lines above, the line left due, the heading, the run
    // lines, then the following lines.
    if (!lines.above.empty()) {
        block.push_back(std::move(lines.above));
        lines.above.clear();
    }
    block.push_back(heading);
    takeRunLines(block, lines, s_.CurRun);
    block.insert(block.end(), following.begin(), following.end());
    logLines(block);
}

void PulseRoutines::LogRunTimes(RunLogLines& lines) {
    std::vector<std::string> block;
    takeRunLines(block, lines, s_.CurRun);
    if (!block.empty()) logLines(block);
}

void PulseRoutines::pushLastFinisher(Course course, int& count, OnCourseEntry entry) {
    CourseTables& t = tables(course);
    count = std::min(count + 1, kLastFinishersSize);
    // Runs from the bottom up so that no entry is overwritten before it has moved. With two
    // finishers the count becomes 3, entry 2 goes to 3, entry 1 to 2, and the new one takes 1; in
    // a full list the oldest drops out.
    for (int i = count - 1; i >= 1; --i)
        t.LastFinishers[static_cast<size_t>(i + 1)] = std::move(t.LastFinishers[static_cast<size_t>(i)]);
    t.LastFinishers[1] = std::move(entry);
}

void PulseRoutines::refreshGate(Course course, bool ghost) {
    CourseTables& t = tables(course);
    if (ghost) {
        t.OnDeckText = gate_.UpcomingRacer(course, t.GatePos, 1);
        t.NextUpText = gate_.UpcomingRacer(course, t.GatePos, 0);
        t.InGateText = gate_.UpcomingRacer(course, t.GatePos, -1);
    } else {
        gate_.ShowGate(course);
    }
}

bool PulseRoutines::askYes(const std::string& prompt) {
    Texts& tx = boxes_.texts();
    const std::string yes = tx.ResText(textid::Yes);
    // The answer is the button's label, so it is compared with the same text resource that
    // labelled the button.
    return boxes_.QueryButtons(prompt, tx.ResText(textid::QueryTitle), yes) == yes;
}

bool PulseRoutines::askCorrection(const std::string& prompt, const std::string& title) {
    Texts& tx = boxes_.texts();
    return boxes_.QueryButtons(prompt, title, tx.ResText(textid::No)) == tx.ResText(textid::Yes);
}

}  // namespace vexal
