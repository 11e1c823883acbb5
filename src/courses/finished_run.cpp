#include "courses/finished_run.h"

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "ranking/time_arithmetic.h"

namespace vexal {

namespace {

// The time a run-1 status or a missing run-1 time counts for in a run-2
// total, as the result sort keys such racers: behind every real total.
constexpr double kNoRun1Seconds = 3600.0;

}  // namespace

double finishedRun(const RaceSettings& s, Course course, double start, double finish, std::string& factor) {
    double run = RunTime(start, finish, factor, s);
    if (isSingleTriggerRace(s)) {
        const int cc = s.CurCat[static_cast<std::size_t>(courseIndex(course))];
        if (cc >= 1 && cc <= s.catTableBound()) {
            const int p = s.cat(cc).CatPenaltyRuns;
            const bool applies = (p == 1 && s.CurRun == 1) || (p == 2 && (s.CurRun == 1 || s.CurRun == 2));
            const double penalty = s.cat(cc).CatPenaltyTime;
            if (applies && compareTimes(run, penalty) > 0) run = penalty;
        }
    }
    return run;
}

RunOneCounted runOneCounted(const RacerRec& r) {
    const std::string e1 = TrimStr(r.E1Sec);
    const std::string stat1 = TrimStr(r.Stat1);
    const bool counts = !startsWithD(stat1) && !e1.empty() && IsNumText(e1, false, false);
    return {counts ? SafeVal(e1) : kNoRun1Seconds, counts ? std::string() : stat1};
}

void showFinishedRun(const RaceSettings& s, const RacerRec& r, double run, OnCourseEntry& row) {
    row.setRunText(SecsToMinSec(run, s.KeepDecimals));
    if (s.CurRun != 2) return;
    const RunOneCounted one = runOneCounted(r);
    row.setRun1Text(one.shownStatus.empty() ? numberText(one.seconds) : one.shownStatus);
}

}  // namespace vexal
