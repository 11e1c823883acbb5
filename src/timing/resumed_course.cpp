/*
 * Rebuilds the state of a run in progress from stored racer records and log lines: who started and
 * finished last, who is back in the gate and which rows stand in which section. Times of day are
 * compared through a DayOrder built over the times at hand, so a race running past midnight still
 * sorts. newestStart has to see the racers on course before takeOutFalseStarts removes those whose
 * start was taken back, since gateAfterResume looks for its bib among the removed ones. Its result
 * and the gate bib then go into withNewestStart. Nothing here keeps state between calls.
 */
#include "timing/resumed_course.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

#include "common/text_routines.h"
#include "common/time_routines.h"

namespace vexal {

namespace {

constexpr double DaySeconds = 86400.0;

double startOf(const RacerRec& r, int run) {
    return run == 1 ? r.S1Tod : r.S2Tod;
}
const std::string& statusOf(const RacerRec& r, int run) {
    return run == 1 ? r.Stat1 : r.Stat2;
}

}  // namespace

// A spread of more than twelve hours is read as a race across midnight. Times 85800 (23:50) and
// 600 (00:10) lie 85200 s apart, over 43200, so the order wraps. An empty list leaves the order as
// it was constructed.
DayOrder::DayOrder(const std::vector<double>& times) {
    if (times.empty()) return;
    const auto [lo, hi] = std::minmax_element(times.begin(), times.end());
    wraps_ = *hi - *lo > DaySeconds / 2;
}

// In a wrapped order, times before noon belong to the second day: 600 becomes 87000 and so sorts
// after 85800. Keys compare only with keys of the same DayOrder.
TimeUnits DayOrder::key(double timeOfDay) const {
    return toUnits(wraps_ && timeOfDay < DaySeconds / 2 ? timeOfDay + DaySeconds : timeOfDay);
}

DayOrder courseDayOrder(const std::vector<ResumedRacer>& finished, const std::vector<ResumedRacer>& onCourse,
                        const std::vector<ResumedRacer>& withStatus, const std::vector<LoggedStart>& logged) {
    std::vector<double> times;
    for (const ResumedRacer& f : finished) times.push_back(f.finish);
    for (const ResumedRacer& f : finished) times.push_back(f.start);
    for (const ResumedRacer& f : onCourse) {
        times.push_back(f.start);
        // A negative finish means none and must stay out: beside a start at 50000, a -1 would make
        // the spread 50001 and turn on the wrap for a race held within one day.
        if (f.finish >= 0) times.push_back(f.finish);
    }
    for (const ResumedRacer& f : withStatus)
        if (f.start >= 0) times.push_back(f.start);
    for (const LoggedStart& g : logged) times.push_back(g.entry.StartTime);
    return DayOrder(times);
}

// True when a bye heat line names this bib as opponent with this very finish. Both times are
// compared in TimeUnits, so the doubles need not match to the last bit.
bool byeFinish(const std::vector<DnsHeatLine>& heats, int bib, double finish) {
    return std::any_of(heats.begin(), heats.end(), [&](const DnsHeatLine& h) {
        return h.bye && h.opponent == bib && toUnits(h.byeTime) == toUnits(finish);
    });
}

bool madeWin(const std::vector<MadeWin>& wins, int bib, double finish) {
    return std::any_of(wins.begin(), wins.end(),
                       [&](const MadeWin& w) { return w.bib == bib && toUnits(w.finish) == toUnits(finish); });
}

// Picks the start with the highest key over all four lists; the result has any false when they
// hold no start. Byes are left out.
NewestStart newestStart(const std::vector<ResumedRacer>& finished, const std::vector<ResumedRacer>& onCourse,
                        const std::vector<ResumedRacer>& withStatus, const std::vector<LoggedStart>& logged,
                        const DayOrder& order, int run) {
    NewestStart newest;
    TimeUnits newestKey = 0;
    bool newestTakenBack = false;
    auto consider = [&](double timeOfDay, int bib, bool takenBack) {
        const TimeUnits key = order.key(timeOfDay);
        // On equal keys the first one considered stays, except that a start that stands replaces
        // one taken back: bib 5 taken back at 36000 gives way to bib 7 at 36000.
        if (!newest.any || key > newestKey || (key == newestKey && newestTakenBack && !takenBack)) {
            newest = {true, timeOfDay, bib};
            newestKey = key;
            newestTakenBack = takenBack;
        }
    };
    for (const ResumedRacer& f : finished)
        if (!f.bye) consider(f.start, f.bib, false);
    for (const ResumedRacer& f : onCourse) consider(f.start, f.bib, startTakenBack(*f.rec, run));
    // A DNF keeps his start: it may be the course's newest.
    for (const ResumedRacer& f : withStatus)
        if (f.start >= 0) consider(f.start, f.bib, false);
    // The log's racers (the ghost racer, bib 0) start as any racer.
    for (const LoggedStart& g : logged) consider(g.entry.StartTime, g.entry.bib(), false);
    return newest;
}

// Gives the time of day of the newest finish, or 0 when there is none. Made and bye finishes are
// skipped, while a finish held by a racer still on course counts.
double newestFinishPulse(const std::vector<ResumedRacer>& finished, const std::vector<ResumedRacer>& onCourse,
                         const DayOrder& order) {
    double pulse = 0;
    TimeUnits newest = 0;
    bool any = false;
    auto consider = [&](double finish) {
        // The any flag lets a first finish at exactly midnight through, as its key of 0 would not
        // be above the initial 0.
        if (!any || order.key(finish) > newest) {
            any = true;
            newest = order.key(finish);
            pulse = finish;
        }
    };
    for (const ResumedRacer& f : finished)
        if (!f.made && !f.bye) consider(f.finish);
    for (const ResumedRacer& f : onCourse)
        if (f.finish >= 0) consider(f.finish);
    return pulse;
}

// The returned pointers point into finished, so that vector must not grow, shrink or be reordered
// while they are in use. At most kLastFinishersSize racers come back.
std::vector<ResumedRacer*> finishersNewestFirst(std::vector<ResumedRacer>& finished, const DayOrder& order,
                                                const std::vector<LoggedRun>& runs, int run) {
    struct Taken {
        TimeUnits at = 0;
        std::size_t logged = 0;  // his newest run line, 0 when the log shows none
        ResumedRacer* racer = nullptr;
    };
    std::map<int, std::size_t> loggedAt;
    for (std::size_t i = 0; i < runs.size(); ++i)
        if (runs[i].run == run) loggedAt[runs[i].bib] = i + 1;
    // Later entries overwrite earlier ones, so the racer's last line counts. Lines are numbered
    // from 1 to keep 0 free for a racer the log does not show.
    std::vector<Taken> taken;
    taken.reserve(finished.size());
    for (ResumedRacer& f : finished) {
        const auto line = loggedAt.find(f.bib);
        taken.push_back({order.key(f.made ? f.start : f.finish), line == loggedAt.end() ? 0 : line->second, &f});
    }
    // A made finish is taken when its DNF is given: after the finishes the
    // log shows before it, whatever their times of day.
    std::vector<Taken*> inLog;
    for (Taken& t : taken)
        if (t.logged > 0) inLog.push_back(&t);
    std::sort(inLog.begin(), inLog.end(), [](const Taken* a, const Taken* b) { return a->logged < b->logged; });
    bool anyBefore = false;
    TimeUnits newestBefore = 0;
    for (Taken* t : inLog) {
        if (t->racer->made && anyBefore) t->at = std::max(t->at, newestBefore);
        newestBefore = anyBefore ? std::max(newestBefore, t->at) : t->at;
        anyBefore = true;
    }
    // The sort's middle iterator must not pass the end when fewer racers have finished than the
    // list holds.
    const int n = std::min<int>(static_cast<int>(taken.size()), kLastFinishersSize);
    std::partial_sort(taken.begin(), taken.begin() + n, taken.end(), [](const Taken& a, const Taken& b) {
        if (a.at != b.at) return a.at > b.at;
        if (a.logged != b.logged) return a.logged > b.logged;
        return a.racer < b.racer;  // as the records were listed
    });
    std::vector<ResumedRacer*> newestFirst;
    for (int i = 0; i < n; ++i) newestFirst.push_back(taken[static_cast<std::size_t>(i)].racer);
    return newestFirst;
}

std::vector<ResumedRacer*> lastFinishersAsLogged(std::vector<ResumedRacer*> finishers,
                                                 std::vector<ResumedRacer>& withStatus,
                                                 const std::vector<LoggedRun>& runs, bool logWhole, int run) {
    if (withStatus.empty()) return finishers;
    // With a whole log, a racer it does not show counts as newer than every line; otherwise he
    // counts as older than all of them.
    const std::size_t unseen = logWhole ? std::numeric_limits<std::size_t>::max() : 0;
    // Where the log shows each racer's run of this run taken last: a
    // finisher's newest run lines, a status row's lines with his status.
    std::map<int, std::size_t> finishedAt;
    for (std::size_t i = 0; i < runs.size(); ++i)
        if (runs[i].run == run) finishedAt[runs[i].bib] = i + 1;
    auto finishedLine = [&](const ResumedRacer& f) {
        const auto it = finishedAt.find(f.bib);
        return it == finishedAt.end() ? unseen : it->second;
    };
    std::vector<std::pair<std::size_t, ResumedRacer*>> ended;
    for (ResumedRacer& f : withStatus) {
        // His status row is where the log shows his status given.
        std::size_t given = unseen;
        const std::string status = TrimStr(statusOf(*f.rec, run));
        for (std::size_t i = runs.size(); i-- > 0;)
            if (runs[i].run == run && runs[i].bib == f.bib) {
                // Only the racer's newest line of this run is compared. If it shows something
                // other than his present status, he counts as unseen even when an older line
                // matches.
                if (runs[i].shown == status) given = i + 1;
                break;
            }
        ended.emplace_back(given, &f);
    }
    std::stable_sort(ended.begin(), ended.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<ResumedRacer*> shown;
    std::size_t finisher = 0, status = 0;
    while (static_cast<int>(shown.size()) < kLastFinishersSize &&
           (finisher < finishers.size() || status < ended.size())) {
        // The test for used-up finishers comes first, as it guards the index after it. On equal
        // lines the finisher goes ahead of the status row.
        if (status < ended.size() &&
            (finisher == finishers.size() || ended[status].first > finishedLine(*finishers[finisher])))
            shown.push_back(ended[status++].second);
        else
            shown.push_back(finishers[finisher++]);
    }
    return shown;
}

// Removes the racers whose start was taken back and returns their bibs; the others keep their
// order. The vector is replaced, so pointers into the old onCourse no longer hold.
std::vector<int> takeOutFalseStarts(std::vector<ResumedRacer>& onCourse, int run) {
    std::vector<int> takenBack;
    std::vector<ResumedRacer> started;
    for (ResumedRacer& f : onCourse) {
        if (startTakenBack(*f.rec, run))
            takenBack.push_back(f.bib);
        else
            started.push_back(std::move(f));
    }
    onCourse = std::move(started);
    return takenBack;
}

void placeBySectionAndStart(std::vector<ResumedRacer>& onCourse, bool blue, int intCount, int run) {
    if (blue) {
        for (ResumedRacer& f : onCourse) {
            // Searches from the last intermediate back, so the furthest point with a time wins:
            // times at points 1 and 2 but not 3 give section 2 and the arrival at point 2. A racer
            // with no such time keeps the section and arrival he had.
            for (int point = std::min(intCount, 5); point >= 1; --point) {
                const double at = f.rec->Sect[static_cast<std::size_t>(point)].IntTod;
                if (at >= 0) {
                    f.section = point;
                    f.arrival = at;
                    break;
                }
            }
        }
    }
    std::vector<double> starts;
    for (const ResumedRacer& f : onCourse) starts.push_back(startOf(*f.rec, run));
    const DayOrder order(starts);
    std::vector<std::pair<TimeUnits, std::size_t>> byStart;
    byStart.reserve(onCourse.size());
    for (std::size_t i = 0; i < onCourse.size(); ++i)
        byStart.emplace_back(order.key(startOf(*onCourse[i].rec, run)), i);
    // The index is the second part of the pair, so racers with equal starts stay in their listed
    // order.
    std::sort(byStart.begin(), byStart.end());
    std::vector<ResumedRacer> sorted;
    sorted.reserve(onCourse.size());
    for (const auto& [at, i] : byStart) sorted.push_back(std::move(onCourse[i]));
    onCourse = std::move(sorted);
}

// The newest starter goes back to the gate if his start was taken back. Failing that, it is the
// latest starter among answeredOff, the first listed on a tie, and 0 when that list is empty.
int gateAfterResume(const NewestStart& newest, const std::vector<int>& takenBack,
                    const std::vector<ResumedRacer>& answeredOff, const DayOrder& startOrder, int run) {
    if (newest.any && std::find(takenBack.begin(), takenBack.end(), newest.bib) != takenBack.end()) return newest.bib;
    int gateBib = 0;
    TimeUnits latest = 0;
    for (const ResumedRacer& f : answeredOff) {
        const TimeUnits started = startOrder.key(startOf(*f.rec, run));
        if (gateBib == 0 || started > latest) {
            gateBib = f.bib;
            latest = started;
        }
    }
    return gateBib;
}

CourseTiming withNewestStart(CourseTiming timing, const NewestStart& newest, int gateBib, int fracLen) {
    timing.GateBib = gateBib;
    if (!newest.any) return timing;
    timing.StartedBib = newest.bib;
    // Bib 0 is the ghost racer but also a gate bib of 0 for nobody, so without the check above 0 a
    // ghost start would be read as a racer back in the gate.
    const bool backInGate = newest.bib > 0 && gateBib == newest.bib;
    timing.LastStartTime = backInGate ? 0 : newest.timeOfDay;
    // His recorded start is the false one: the same start coming in again
    // is not taken for his restart.
    timing.FalseStartTime = backInGate ? newest.timeOfDay : 0;
    timing.LastStartTod = SecsToTime(newest.timeOfDay, fracLen, 1);
    return timing;
}

// Returns indexes into racers, highest section first. Within one section, a racer with ordered 2,
// one with backFromFinish 1, one with ordered 1 and one with neither come out as the second,
// third, first, fourth.
std::vector<std::size_t> takingOrder(const std::vector<OnCourseRow>& racers) {
    std::vector<double> arrivals;
    for (const OnCourseRow& r : racers) arrivals.push_back(r.arrival);
    const DayOrder order(arrivals);
    std::vector<std::size_t> taken(racers.size());
    for (std::size_t i = 0; i < taken.size(); ++i) taken[i] = i;
    // Put back from the finish since the operator's newest move: at the
    // far end; then the racers that move left where it left them; then
    // the others (arrived since) by their arrival.
    auto group = [&](std::size_t i) { return racers[i].ordered > 0 ? 1 : racers[i].backFromFinish > 0 ? 0 : 2; };
    std::stable_sort(taken.begin(), taken.end(), [&](std::size_t a, std::size_t b) {
        if (racers[a].section != racers[b].section) return racers[a].section > racers[b].section;
        if (group(a) != group(b)) return group(a) < group(b);
        if (racers[a].ordered != racers[b].ordered) return racers[a].ordered < racers[b].ordered;
        if (racers[a].backFromFinish != racers[b].backFromFinish)
            return racers[a].backFromFinish > racers[b].backFromFinish;
        return order.key(racers[a].arrival) < order.key(racers[b].arrival);
    });
    return taken;
}

// Racers without room are listed in noRoom and again in leftOff. One whose section lies outside 0
// to sections - 1 appears in leftOff alone.
SectionRows rowsOnCourse(const std::vector<OnCourseRow>& racers, int sections, int maxPerSection) {
    SectionRows rows;
    const std::vector<std::size_t> taken = takingOrder(racers);
    std::vector<bool> placed(racers.size(), false);
    // A negative limit has to become 0 here, as the cast to size_t below would make it a huge one.
    const int room = std::max(0, maxPerSection);
    for (int section = 0; section < sections; ++section) {
        std::vector<std::size_t> in;
        for (std::size_t i : taken)
            if (racers[i].section == section) in.push_back(i);
        const std::size_t held = std::min(in.size(), static_cast<std::size_t>(room));
        std::vector<OnCourseEntry>& inSection = rows.bySection.emplace_back(held);
        for (std::size_t i = 0; i < in.size(); ++i) {
            if (i >= held) {
                rows.noRoom.push_back(racers[in[i]].bib);
                continue;
            }
            // Rows are filled from the back: with room for 2 and A, B, C in taking order, A gets
            // index 1, B index 0 and C no row.
            inSection[held - 1 - i] = racers[in[i]].entry;
            placed[in[i]] = true;
        }
    }
    for (std::size_t i = 0; i < racers.size(); ++i) (placed[i] ? rows.takenUp : rows.leftOff).push_back(racers[i].bib);
    return rows;
}

}  // namespace vexal
