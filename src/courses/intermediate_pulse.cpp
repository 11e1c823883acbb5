// A pulse of an intermediate timing point (Blue course): the racer expected
// there moves to the top of the next section, and his time at the point and
// the time of the section before it go into his record and the running ranks.

#include <functional>

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "courses/pulse_routines.h"
#include "courses/run_log_lines.h"
#include "ranking/ranking.h"
#include "ranking/text_columns.h"
#include "ranking/time_arithmetic.h"

namespace vexal {

namespace {

// A section time of this many seconds or more is no section time: the racer
// missed the point above, or the pulse belongs to someone else.
constexpr double kLongestSection = 900.0;

bool blank(const std::string& t) {
    return TrimView(t).empty();
}

// A time in units as the record's seconds fields hold it: two decimals in a
// field of the given width (no leading zeros when it is below zero), as
// STRNUM writes the same time in seconds.
std::string secondsField(TimeUnits units, int width) {
    return fixedNumberText(units, kUnitDecimals, width, 2);
}

}  // namespace

std::string PulseRoutines::IntermediatePulse(const std::string& line, int n) {
    CourseTables& t = tables(Course::Blue);
    const std::string pulseLine = cleanLine(line);
    if (n < 1 || n > t.IntCount || n > 5) return pulseLine;
    const size_t nu = static_cast<size_t>(n);
    if (t.SectionOn[nu] == 'N') return pulseLine;
    const double tod = pulseSeconds(pulseLine);
    if (insideAcceptanceDelay(tod, t.LastIntPulse[nu], s_.FinishDelay)) return pulseLine;
    t.LastIntPulse[nu] = tod;

    int point = n - 1, section = 0, slot = 0;
    if (ConfirmPulse(Course::Blue, point, section, slot) == 0) return pulseLine;
    const OnCourseEntry& found = t.CourseTable[static_cast<size_t>(section)][static_cast<size_t>(slot)];
    const std::string bibText = std::string(charColumns(found.RacerText, 1, 4));
    const int bib = found.bib();

    if (t.OnCourseCount[nu] + 1 > t.MaxPerSection) {
        boxes_.ShowMsg(0, replacePlaceholder(text(3196), "XiiiX", std::to_string(n)));
        return pulseLogLine(boxes_.texts(), pulseLine, n, bibText) + " SKIPPED";
    }
    // The elapsed time is added below.
    std::string logText = pulseLogLine(boxes_.texts(), pulseLine, n, bibText);

    // The ghost racer (and a blank slot) has no racer record: he moves down
    // the course like anyone, but nothing is read, written or ranked.
    const bool realRacer = bib >= 1 && bib <= kMaxBib;
    RacerRec* read = realRacer ? pulseRacer(bib) : nullptr;
    if (realRacer && !read) return logText;
    std::string factor = realRacer ? read->Factor : std::string(RacerRec::kNeutralFactor);
    // The run time comes back as a whole number of units: its texts are
    // written from those units.
    const TimeUnits elapsedUnits = toUnits(RunTime(found.StartTime, tod, factor, s_));
    const double elapsed = fromUnits(elapsedUnits);
    const std::string secText = secondsField(elapsedUnits, 5);
    const std::string interval = unitsTimeText(elapsedUnits, 2, 0);
    logText += ' ';
    logText += secondsField(elapsedUnits, -5);

    // To the top of section n: the entries below move down one slot.
    auto& sec = t.CourseTable[nu];
    for (int j = t.OnCourseCount[nu] + 1; j >= 2; --j)
        sec[static_cast<size_t>(j)] = std::move(sec[static_cast<size_t>(j - 1)]);
    ++t.OnCourseCount[nu];
    sec[1] = std::move(t.CourseTable[static_cast<size_t>(section)][static_cast<size_t>(slot)]);
    t.CourseTable[static_cast<size_t>(section)][static_cast<size_t>(slot)] = t.blankEntry();
    --t.OnCourseCount[static_cast<size_t>(section)];
    sec[1].setIntervalText(interval);

    if (!realRacer) {
        for (int k = n + 1; k <= 6; ++k) sec[1].setSpeed(k, "");
        return logText;
    }

    // The record (as read above): this point, the section above it, and in
    // run 2 both runs together.
    RacerRec& racer = *read;
    TimingPoint& p = racer.Sect[nu];
    p.IntTod = tod;
    p.IntSec = secText;
    std::string dif;
    std::string previous;
    if (n >= 2) {
        previous = racer.Sect[nu - 1].IntSec;
        if (!blank(previous)) {
            const TimeUnits difUnits = elapsedUnits - toUnits(SafeVal(previous));
            if (difUnits < toUnits(kLongestSection)) dif = secondsField(difUnits, 4);
        }
        p.IntDif = fitText(dif, 9);
    }
    double rankTime = -1;
    SumPoint& sum = racer.SumSect[nu];
    if (s_.CurRun == 1) {
        sum.SumSec = secText;
        if (n >= 2) sum.SumDif = fitText(dif, 9);
        rankTime = elapsed;
    } else if (n == 1) {
        if (!blank(racer.E1Sec) && !blank(p.IntSec)) {
            const TimeUnits both = toUnits(SafeVal(p.IntSec)) + toUnits(SafeVal(racer.E1Sec));
            rankTime = fromUnits(both);
            sum.SumSec = secondsField(both, 5);
        } else {
            sum.SumSec = std::string(9, ' ');
        }
    } else {
        const std::string run1Sec = racer.Run1Sect[nu].IntSec;
        if (!blank(dif) && !blank(previous) && !blank(run1Sec)) {
            const TimeUnits both = toUnits(SafeVal(run1Sec)) + elapsedUnits;
            rankTime = fromUnits(both);
            sum.SumSec = secondsField(both, 5);
            const double run1Dif = blank(racer.Run1Sect[nu].IntDif) ? 0.0 : SafeVal(racer.Run1Sect[nu].IntDif);
            sum.SumDif = secondsField(toUnits(run1Dif) + toUnits(SafeVal(p.IntDif)), 4);
        } else {
            sum.SumSec = std::string(9, ' ');
            sum.SumDif = std::string(9, ' ');
        }
    }
    if (!writeRacer(bib, racer)) return logText;

    const int column = 2 * n + 1;
    auto rank = [&] { ranking_.IntRank(column, bib, rankTime >= 0 ? rankTime : 0.0); };
    boxes_.runGuarded(std::ref(rank), "IntRank", true);  // by reference: no copy of the lambda to the heap
    if (rankTime >= 0) view_.setLiveChanged();
    ops_.ClearSectionTimes(Course::Blue, n, 1);
    return logText;
}

}  // namespace vexal
