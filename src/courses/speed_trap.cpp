// A speed-trap pulse: the trap lies a fixed distance behind a timing point
// (trap 0 behind the start, trap n behind intermediate n, trap 6 behind the
// finish); the racer who passed that point last gets his time over the trap
// and his speed in km/h.

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "courses/pulse_routines.h"
#include "ranking/ranking.h"
#include "ranking/text_columns.h"
#include "ranking/time_arithmetic.h"

namespace vexal {

namespace {

// A trap section of this many seconds or more gives no speed.
constexpr TimeUnits kLongestTrap = 10 * kUnitsPerSecond;

}  // namespace

std::string PulseRoutines::SpeedPulse(Course course, const std::string& line, int n) {
    CourseTables& t = tables(course);
    const bool blue = course == Course::Blue;
    const std::string pulseLine = cleanLine(line);
    if (n < 0 || n > 6) return pulseLine;
    const size_t nu = static_cast<size_t>(n);
    if (t.SectionOn[nu] == 'N') return pulseLine;
    const double tod = pulseSeconds(pulseLine);
    if (insideAcceptanceDelay(tod, t.LastSpeedPulse[nu], s_.FinishDelay)) return pulseLine;
    t.LastSpeedPulse[nu] = tod;

    const std::string spd = text(5055);
    OnCourseEntry* entry = nullptr;
    if (n == 6) {
        entry = &t.LastFinishers[1];
        if (entry->isFree() || TrimStr(entry->bibText()).empty()) return pulseLine + " *** " + text(5058) + " SKIPPED";
    } else {
        if (n > t.IntCount || t.OnCourseCount[nu] == 0)
            return pulseLine + " *** " + spd + std::to_string(n) + " SKIPPED";
        entry = &t.CourseTable[nu][1];
    }
    const std::string bibText = std::string(charColumns(entry->RacerText, 1, 4));
    const int bib = entry->bib();
    if (!TrimView(entry->Speed[nu]).empty()) return pulseLine;
    entry->setSpeed(n, "");

    std::string label = n == 0 ? text(5053) : n == 6 ? text(5058) : spd + std::to_string(n);
    std::string speedText;

    // The ghost racer has no record: no start of the trap section is known,
    // so he gets no speed and no rank.
    const bool realRacer = bib >= 1 && bib <= kMaxBib;
    RacerRec racer;
    if (!realRacer || !readRacer(bib, racer)) return pulseLine + " " + label + " " + bibText + " " + speedText;

    TimingPoint& p = racer.Sect[nu];
    double start = -1;
    if (n == 0)
        start = s_.CurRun == 2 ? racer.S2Tod : racer.S1Tod;
    else if (n == 6)
        start = s_.CurRun == 2 ? racer.F2Tod : racer.F1Tod;
    else {
        p.TrapTod = tod;
        start = p.IntTod;
    }
    double speed = 0;
    // The time over a trap behind the start or the finish has a line of
    // its own, above the trap's.
    std::string trapLine;
    if (start > -1) {
        const TimeUnits d = toUnits(sameOrNextDay(tod, start)) - toUnits(start);
        if (d > 0 && d < kLongestTrap) {
            const double secs = fromUnits(d);
            speed = s_.TrapDistance[nu] / secs * 3.6;
            speedText = STRNUM(speed, -3, 2);
            entry->setSpeed(n, rightText(speedText, 6));
            if (n == 0 || n == 6) {
                p.TrapTod = tod;
                p.TrapSpd = fitText(speedText, 6);
                p.IntSec = fitText(SecsToTime(secs, 2, 0), 9);
                p.IntTod = tod;
                if (n == 0) entry->setIntervalText(TrimStr(p.IntSec));
                trapLine = pulseLine + " " + text(n == 0 ? 5052 : 5057) + " " + bibText + " " + TrimStr(p.IntSec);
            }
        }
    }
    if (n >= 1 && n <= 5) p.TrapSpd = fitText(speedText, 6);
    const std::string result = pulseLine + " " + label + " " + bibText + " " + speedText;
    writeRacer(bib, racer);

    if (blue) {
        boxes_.runGuarded([&] { ranking_.IntRank(2 * n + 2, bib, speed); }, "IntRank", true);
        view_.setLiveChanged();
    }
    if (!trapLine.empty()) logLine(trapLine);
    return result;
}

}  // namespace vexal
