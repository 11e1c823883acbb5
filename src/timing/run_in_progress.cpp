#include "timing/run_in_progress.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "courses/dns_row.h"
#include "courses/run_log_lines.h"
#include "devices/timer_settings.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/held_files.h"
#include "racefiles/racer_file.h"
#include "ranking/ranking.h"
#include "ranking/text_columns.h"
#include "ranking/time_arithmetic.h"
#include "reports/timing_log.h"

namespace vexal {

namespace {

// The racers to put back, asked about and named.
constexpr int TxtConfirmHead = 7200;  // the racers of the course, listed
constexpr int TxtConfirmAsk = 7201;   // all on course? Yes / No: racer by racer
constexpr int TxtRacerAsk = 7202;     // one racer: on course?
constexpr int TxtNoRoom = 7203;       // not put back: the section is full
constexpr int TxtNoCourse = 7204;     // not put back: his category is on neither course
constexpr int TxtListLine = 7207;      // one racer of the list
constexpr int TxtSectionStart = 7208;  // "start" as a racer's last point
constexpr int TxtSectionInt = 7209;    // "intermediate XiiX" as a racer's last point
constexpr int TxtLeftOffNote = 7210;   // what a racer left off course can be given
constexpr int TxtQueryTitle = 1100;

constexpr double DaySeconds = 86400.0;
// How much of the timing log's end is read for the order of the last
// finishers: all of it, so that where a status row stands among them does
// not hang on how much log (best-times prints, notes) came after it.
constexpr std::size_t kRunLogBytes = static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max());

double startOf(const RacerRec& r, int run) {
    return run == 1 ? r.S1Tod : r.S2Tod;
}
double finishOf(const RacerRec& r, int run) {
    return run == 1 ? r.F1Tod : r.F2Tod;
}
const std::string& runTextOf(const RacerRec& r, int run) {
    return run == 1 ? r.E1Sec : r.E2Sec;
}
const std::string& statusOf(const RacerRec& r, int run) {
    return run == 1 ? r.Stat1 : r.Stat2;
}

// Times of day sorted as they happened: a run timed across midnight has its
// times after midnight counted a day later.
struct DayOrder {
    bool wraps = false;
    explicit DayOrder(const std::vector<double>& times) {
        if (times.empty()) return;
        const auto [lo, hi] = std::minmax_element(times.begin(), times.end());
        wraps = *hi - *lo > DaySeconds / 2;
    }
    TimeUnits key(double t) const { return toUnits(wraps && t < DaySeconds / 2 ? t + DaySeconds : t); }
};

}  // namespace

bool RunInProgress::startedUnfinished(const RacerRec& r, int run) {
    if (run != 1 && run != 2) return false;
    // A finish time without a run time is a finish taken back as false: the
    // record keeps it (the same finish can still give it back), and the
    // racer is on course.
    return startOf(r, run) >= 0 && r.FinFlg < run && TrimStr(runTextOf(r, run)).empty() &&
           TrimStr(statusOf(r, run)).empty();
}

bool RunInProgress::finishedWithTime(const RacerRec& r, int run) {
    if (run != 1 && run != 2) return false;
    return r.FinFlg >= run && finishOf(r, run) >= 0 && startOf(r, run) >= 0 && !TrimStr(runTextOf(r, run)).empty();
}

bool RunInProgress::endedWithStatus(const RacerRec& r, int run) {
    if ((run != 1 && run != 2) || r.FinFlg < run || finishedWithTime(r, run)) return false;
    const std::string status = TrimStr(statusOf(r, run));
    return status == "DNS" || status == "DNF";
}

void RunInProgress::collect(const std::vector<int>& categories, std::vector<Found>* finished,
                            std::vector<Found>* onCourse, std::vector<Found>* withStatus) {
    // The racers of the categories, each once, in the order of their
    // categories' bib lists: each list comes back in that order.
    std::vector<int> order(static_cast<std::size_t>(kRacerFileRecords) + 1, 0);
    int wanted = 0, lastBib = 0;
    for (int c : categories) {
        if (c < 1 || c > s_.NumCats) continue;
        BibListCursor walk = catBibWalk(s_, c);
        for (int bib = NextCatBib(walk); bib > 0; bib = NextCatBib(walk)) {
            if (bib > kRacerFileRecords || order[static_cast<std::size_t>(bib)] != 0) continue;
            order[static_cast<std::size_t>(bib)] = ++wanted;
            lastBib = std::max(lastBib, bib);
        }
    }
    if (wanted == 0) return;

    // One read of the racer file, a block of records at a time, for both
    // lists. Every record written reaches the file when it is written, so
    // the file holds each racer as the timing pass knows him.
    auto lease = leaseRacerFile(s_, false);
    if (!lease) throw std::runtime_error(lease.message());
    const int run = s_.CurRun;
    // A racer with no start in this run is in no list unless his run ended
    // with a status (a DNS has no start): his start time and status are
    // read from the bytes, and only a racer who may be listed is decoded.
    static const int s1At = racerRecField("S1Tod").offset, s2At = racerRecField("S2Tod").offset;
    static const int stat1At = racerRecField("Stat1").offset, stat2At = racerRecField("Stat2").offset;
    const int startAt = run == 1 ? s1At : s2At;
    const int statAt = run == 1 ? stat1At : stat2At;
    constexpr int kBlock = 64;
    std::vector<std::uint8_t> block(static_cast<std::size_t>(kBlock) * RacerRec::kSize);
    // Each racer wanted is decoded once, into a record of his own that no
    // sort or list moves again.
    std::unique_ptr<RacerRec> racer;
    // Each list in the order of the bib lists: a racer's place there and
    // where he was read.
    std::vector<Found> got;
    got.reserve(static_cast<std::size_t>(wanted));
    std::vector<std::pair<int, std::size_t>> gotFinished, gotOnCourse, gotEnded;
    for (int first = 1; first <= lastBib; first += kBlock) {
        const int count = std::min(kBlock, lastBib - first + 1);
        bool any = false;
        for (int bib = first; bib < first + count && !any; ++bib) any = order[static_cast<std::size_t>(bib)] != 0;
        if (!any) continue;
        auto read = lease->readRecords(first, count, block.data());
        if (!read) throw std::runtime_error(read.message());
        // A record the file does not hold yet is a racer with no data: no start.
        for (int k = 0; k < *read; ++k) {
            const int bib = first + k;
            const int at = order[static_cast<std::size_t>(bib)];
            if (at == 0) continue;
            const std::uint8_t* bytes = block.data() + static_cast<std::size_t>(k) * RacerRec::kSize;
            if (!(rec::getDouble(bytes, startAt) >= 0) && !(withStatus && bytes[statAt] == 'D')) continue;
            if (!racer) racer = std::make_unique<RacerRec>();
            RacerFile::racerFromBytes(bytes, *racer);
            const bool isFinished = finished && finishedWithTime(*racer, run);
            const bool isOnCourse = onCourse && startedUnfinished(*racer, run);
            const bool isEnded = withStatus && endedWithStatus(*racer, run);
            if (!isFinished && !isOnCourse && !isEnded) continue;
            (isFinished ? gotFinished : isOnCourse ? gotOnCourse : gotEnded).emplace_back(at, got.size());
            Found& f = got.emplace_back();
            f.bib = bib;
            f.start = f.arrival = startOf(*racer, run);
            f.finish = finishOf(*racer, run);
            f.made = isFinished && penaltyFinish(s_, *racer, run);
            if (isOnCourse || isEnded) f.rec = std::move(racer);
        }
    }
    lease->close();
    auto hand = [&](std::vector<std::pair<int, std::size_t>>& places, std::vector<Found>* out) {
        if (!out) return;
        std::sort(places.begin(), places.end());
        out->reserve(out->size() + places.size());
        for (const auto& [at, i] : places) out->push_back(std::move(got[i]));
    };
    hand(gotFinished, finished);
    hand(gotOnCourse, onCourse);
    hand(gotEnded, withStatus);
}

std::string RunInProgress::todText(double seconds) const {
    return TrimStr(SecsToTime(seconds, 2, 1));
}

OnCourseEntry RunInProgress::onCourseEntry(const Found& f) const {
    OnCourseEntry e;
    const RacerRec& r = *f.rec;
    e.setRacerText(startEntry(r));
    e.StartTime = startOf(r, s_.CurRun);
    e.StartPcTime = e.StartTime - (s_.SyncOffset > 0 ? syncDiff(s_) : 0.0);
    if (s_.CurRun == 2) {
        const std::string e1 = TrimStr(r.E1Sec);
        if (!e1.empty()) e.setRun1Text(SecsToTime(SafeVal(e1), s_.KeepDecimals, 0));
    }
    if (f.section >= 1) {
        const std::string at = TrimStr(r.Sect[static_cast<std::size_t>(f.section)].IntSec);
        if (!at.empty()) e.setIntervalText(unitsTimeText(toUnits(SafeVal(at)), 2, 0));
    } else if (const std::string trap = TrimStr(r.Sect[0].IntSec); !trap.empty()) {
        // In the start section the row shows the time to the start trap, as
        // the trap wrote it.
        e.setIntervalText(trap);
    }
    for (int n = 0; n <= std::min(f.section, 5); ++n) {
        const std::string speed = TrimStr(r.Sect[static_cast<std::size_t>(n)].TrapSpd);
        if (!speed.empty()) e.setSpeed(n, rightText(speed, kSpeedTextWidth));
    }
    return e;
}

bool RunInProgress::confirm(Course course, std::vector<Found>& found, std::vector<int>& leftOff, int& gateBib) {
    // Listed in the order the pulses take them: the racer expected next at
    // the finish first.
    std::vector<double> arrivals;
    for (const Found& f : found) arrivals.push_back(f.arrival);
    const DayOrder order(arrivals);
    std::vector<const Found*> shown;
    for (const Found& f : found) shown.push_back(&f);
    std::stable_sort(shown.begin(), shown.end(), [&](const Found* a, const Found* b) {
        if (a->section != b->section) return a->section > b->section;
        return order.key(a->arrival) < order.key(b->arrival);
    });
    std::string list;
    for (const Found* it : shown) {
        const std::string point = it->section == 0
                                      ? text(TxtSectionStart)
                                      : replacePlaceholder(text(TxtSectionInt), "XiiX", std::to_string(it->section));
        list += "\r\n" + fillPlaceholders(
                             text(TxtListLine),
                             {{"XbbbX", std::to_string(it->bib)}, {"XpppX", point}, {"XtttX", todText(it->arrival)}});
    }
    const std::string courseName = logCourseName(texts_, course);
    const std::string head =
        fillPlaceholders(text(TxtConfirmHead), {{"XcccX", courseName}, {"XrrrX", std::to_string(s_.CurRun)}});
    const std::string prompt = head + "\r\n" + list + "\r\n\r\n" + text(TxtConfirmAsk);
    const std::string title = text(TxtQueryTitle);
    const int all = boxes_.ButtonBox(prompt, title, texts_.YesText, texts_.NoText, {}, {}, texts_.CancelText, 1);
    if (all == 0) return false;
    if (all == 1) return true;
    std::vector<Found> kept;
    std::vector<double> starts;
    for (const Found& f : found) starts.push_back(startOf(*f.rec, s_.CurRun));
    const DayOrder startOrder(starts);
    TimeUnits newest = 0;
    for (Found& f : found) {
        const std::string ask = fillPlaceholders(
            text(TxtRacerAsk),
            {{"XbbbX", std::to_string(f.bib)}, {"XtttX", todText(startOf(*f.rec, s_.CurRun))}, {"XcccX", courseName}});
        const int answer = boxes_.ButtonBox(ask, title, texts_.YesText, texts_.NoText, {}, {}, texts_.CancelText, 1);
        if (answer == 0) return false;
        if (answer == 1)
            kept.push_back(std::move(f));
        else {
            leftOff.push_back(f.bib);
            const TimeUnits started = startOrder.key(startOf(*f.rec, s_.CurRun));
            if (gateBib == 0 || started > newest) {
                gateBib = f.bib;
                newest = started;
            }
        }
    }
    found = std::move(kept);
    return true;
}

bool RunInProgress::penaltyFinish(const RaceSettings& s, const RacerRec& r, int run) {
    if (!isSingleTriggerRace(s) || !finishedWithTime(r, run)) return false;
    // The DNF decision gives the penalty of the Blue course's category.
    const int cat = s.CurCat[0];
    if (cat < 1 || cat > s.catTableBound()) return false;
    const CategorySettings& cs = s.cat(cat);
    if (cs.CatPenaltyRuns < run || !(cs.CatPenaltyTime > 0)) return false;
    constexpr TimeUnits day = static_cast<TimeUnits>(DaySeconds) * kUnitsPerSecond;
    TimeUnits took = toUnits(finishOf(r, run)) - toUnits(startOf(r, run));
    if (took < 0) took += day;
    return took == toUnits(cs.CatPenaltyTime);
}

std::vector<RunInProgress::Found*> RunInProgress::lastFinishers(std::vector<Found*> finishers,
                                                                std::vector<Found>& withStatus) const {
    if (withStatus.empty()) return finishers;
    // Where the log shows each racer's run of this run taken last: a
    // finisher's newest run lines, a status row's lines with his status.
    const int run = s_.CurRun;
    std::string failure;
    const std::vector<std::string> lines = newestLogLines(s_.RaceFilePath, kRunLogBytes, &failure);
    std::error_code size;
    const auto logSize = std::filesystem::file_size(timingLogPath(s_.RaceFilePath), size);
    // A run the log does not show was taken after everything it shows
    // (the program stopped before its lines were written), unless the log
    // was read only in part and he was taken before that part.
    const bool whole = !size && logSize <= kRunLogBytes && failure.empty();
    const std::size_t unseen = whole ? std::numeric_limits<std::size_t>::max() : 0;
    std::map<int, std::size_t> finishedAt;
    const std::vector<LoggedRun> runs = readLoggedRuns(texts_, lines);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].run != run) continue;
        finishedAt[runs[i].bib] = i + 1;
    }
    auto at = [&](const std::map<int, std::size_t>& where, const Found& f) {
        const auto it = where.find(f.bib);
        return it == where.end() ? unseen : it->second;
    };
    std::vector<std::pair<std::size_t, Found*>> ended;
    for (Found& f : withStatus) {
        // His status row is where the log shows his status given.
        std::size_t given = unseen;
        const std::string status = TrimStr(statusOf(*f.rec, run));
        for (std::size_t i = runs.size(); i-- > 0;)
            if (runs[i].run == run && runs[i].bib == f.bib) {
                if (runs[i].shown == status) given = i + 1;
                break;
            }
        ended.emplace_back(given, &f);
    }
    std::stable_sort(ended.begin(), ended.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Found*> shown;
    std::size_t i = 0, j = 0;
    while (static_cast<int>(shown.size()) < kLastFinishersSize && (i < finishers.size() || j < ended.size())) {
        if (j < ended.size() && (i == finishers.size() || ended[j].first > at(finishedAt, *finishers[i])))
            shown.push_back(ended[j++].second);
        else
            shown.push_back(finishers[i++]);
    }
    return shown;
}

OnCourseEntry RunInProgress::statusRow(Course course, const CourseTables& t, Found& f) const {
    const RacerRec& r = *f.rec;
    const std::string status = TrimStr(statusOf(r, s_.CurRun));
    if (status == "DNS") return dnsFinisherRow(s_, t, course, r);
    // A DNF leaves the course with the row he had on it, his status for the
    // run and his name.
    for (int n = course == Course::Blue ? std::min(t.IntCount, 5) : 0; n >= 1; --n)
        if (r.Sect[static_cast<std::size_t>(n)].IntTod >= 0) {
            f.section = n;
            break;
        }
    OnCourseEntry e = onCourseEntry(f);
    e.setRunText(status);
    e.setSpeed(6, "");
    e.setRacerText(fitText(r.Bib + " " + r.Name, 22));
    return e;
}

bool RunInProgress::resume(Course course, CourseTables& t, const std::vector<int>& categories,
                           const std::vector<LoggedStart>& logged, CourseResume& out) {
    out = CourseResume{};
    const int run = s_.CurRun;
    if (run != 1 && run != 2) return true;
    const bool blue = course == Course::Blue;
    CourseTiming& timing = out.timing;

    // The course's newest start and finish, and its last finishers.
    std::vector<Found> finished, onCourse, withStatus;
    collect(categories, &finished, &onCourse, &withStatus);
    double lastStart = 0;
    int lastStartBib = 0;  // 0 the ghost racer once a start is found
    bool anyStart = false;
    {
        std::vector<double> times;
        for (const Found& f : finished) times.push_back(f.finish);
        for (const Found& f : finished) times.push_back(f.start);
        for (const Found& f : onCourse) times.push_back(f.start);
        for (const Found& f : withStatus)
            if (f.start >= 0) times.push_back(f.start);
        for (const LoggedStart& g : logged) times.push_back(g.entry.StartTime);
        const DayOrder order(times);
        TimeUnits newestStart = 0;
        bool newestTakenBack = false;
        // A same start gives the racer in the gate the start it takes back
        // from another: of two starts at one time, the one not taken back is
        // the newest.
        auto considerStart = [&](double st, int bib, bool takenBack) {
            const TimeUnits key = order.key(st);
            if (!anyStart || key > newestStart || (key == newestStart && newestTakenBack && !takenBack)) {
                anyStart = true;
                newestStart = key;
                lastStart = st;
                lastStartBib = bib;
                newestTakenBack = takenBack;
            }
        };
        auto consider = [&](const Found& f, bool takenBack) { considerStart(f.start, f.bib, takenBack); };
        for (const Found& f : finished) consider(f, false);
        for (const Found& f : onCourse) consider(f, startTakenBack(*f.rec, run));
        // A DNF keeps his start: it may be the course's newest.
        for (const Found& f : withStatus)
            if (f.start >= 0) consider(f, false);
        // The log's racers (the ghost racer, bib 0) start as any racer.
        for (const LoggedStart& g : logged) considerStart(g.entry.StartTime, g.entry.bib(), false);

        // The finishers in the order the course took them, newest first. A
        // penalty finish was taken when the operator gave the DNF, after his
        // partner's finish (his start): it stands there, not at its time of
        // day up to the penalty later. Only a finish pulse of the timer is
        // the course's last finish.
        struct Taken {
            TimeUnits at = 0;
            Found* f = nullptr;
        };
        std::vector<Taken> taken;
        taken.reserve(finished.size());
        TimeUnits newestPulse = 0;
        bool anyPulse = false;
        for (Found& f : finished) {
            const double at = f.made ? f.start : f.finish;
            taken.push_back({order.key(at), &f});
            if (!f.made && (!anyPulse || order.key(at) > newestPulse)) {
                anyPulse = true;
                newestPulse = order.key(at);
                timing.LastFinishTime = f.finish;
            }
        }
        const int n = std::min<int>(static_cast<int>(taken.size()), kLastFinishersSize);
        std::partial_sort(taken.begin(), taken.begin() + n, taken.end(), [](const Taken& a, const Taken& b) {
            if (a.at != b.at) return a.at > b.at;
            return a.f < b.f;  // as the records were listed
        });
        std::vector<Found*> byTime;
        for (int i = 0; i < n; ++i) byTime.push_back(taken[static_cast<std::size_t>(i)].f);
        const std::vector<Found*> shown = lastFinishers(std::move(byTime), withStatus);
        // Newest in entry 1, as the finish pushes them.
        for (std::size_t i = 0; i < shown.size(); ++i) {
            Found& f = *shown[i];
            if (f.rec && endedWithStatus(*f.rec, run)) {
                t.LastFinishers[i + 1] = statusRow(course, t, f);
                continue;
            }
            auto read = ReadRacerRec(s_, f.bib);
            if (!read) throw std::runtime_error(read.message());
            f.rec = std::make_unique<RacerRec>(std::move(read.value()));
            OnCourseEntry e = onCourseEntry(f);
            e.setIntervalText("");
            for (int k = 0; k <= 5; ++k) e.setSpeed(k, "");
            const double runSecs = SafeVal(TrimStr(runTextOf(*f.rec, run)));
            e.setRunText(SecsToMinSec(runSecs, s_.KeepDecimals));
            if (run == 2) {
                const std::string e1 = TrimStr(f.rec->E1Sec);
                const std::string stat1 = TrimStr(f.rec->Stat1);
                const bool run1Counts = !startsWithD(stat1) && !e1.empty() && IsNumText(e1, false, false);
                e.setRun1Text(!run1Counts && !stat1.empty() ? stat1 : numberText(run1Counts ? SafeVal(e1) : 3600.0));
            }
            const std::string speed = TrimStr(f.rec->Sect[6].TrapSpd);
            if (!speed.empty()) e.setSpeed(6, rightText(speed, kSpeedTextWidth));
            t.LastFinishers[i + 1] = std::move(e);
        }
        timing.LastFinishersCount = static_cast<int>(shown.size());
    }
    // The newest start, as the start pulse keeps it: its racer and the time
    // of day.
    auto keepLastStart = [&] {
        if (!anyStart) return;
        timing.StartedBib = lastStartBib;
        // A racer back in the gate after a false start may start again at
        // once, as after the false start itself.
        const bool backInGate = lastStartBib > 0 && timing.GateBib == lastStartBib;
        timing.LastStartTime = backInGate ? 0 : lastStart;
        // His recorded start is the false one: the same start coming in
        // again is not taken for his restart.
        timing.FalseStartTime = backInGate ? lastStart : 0;
        timing.LastStartTod = SecsToTime(lastStart, s_.TimerLayout.FracLen, 1);
    };
    // A start taken back as false: the racer is not on course, whatever is
    // answered below. When it is the course's newest start he stands in
    // the gate again.
    {
        std::vector<Found> started;
        for (Found& f : onCourse) {
            if (startTakenBack(*f.rec, run))
                out.takenBack.push_back(f.bib);
            else
                started.push_back(std::move(f));
        }
        onCourse = std::move(started);
    }
    const bool gateAfterFalseStart =
        std::find(out.takenBack.begin(), out.takenBack.end(), lastStartBib) != out.takenBack.end();
    const bool loggedOnCourse =
        std::any_of(logged.begin(), logged.end(), [](const LoggedStart& g) { return g.onCourse; });
    if (onCourse.empty() && !loggedOnCourse) {
        if (gateAfterFalseStart) timing.GateBib = lastStartBib;
        keepLastStart();
        return true;
    }

    // Each racer's section: the last intermediate his record has a time at
    // (only the Blue course has intermediates).
    for (Found& f : onCourse) {
        if (!blue) continue;
        for (int n = std::min(t.IntCount, 5); n >= 1; --n) {
            const double at = f.rec->Sect[static_cast<std::size_t>(n)].IntTod;
            if (at >= 0) {
                f.section = n;
                f.arrival = at;
                break;
            }
        }
    }
    {
        std::vector<double> times;
        for (const Found& f : onCourse) times.push_back(startOf(*f.rec, run));
        const DayOrder order(times);
        std::vector<std::pair<TimeUnits, std::size_t>> byStart;
        byStart.reserve(onCourse.size());
        for (std::size_t i = 0; i < onCourse.size(); ++i)
            byStart.emplace_back(order.key(startOf(*onCourse[i].rec, run)), i);
        std::sort(byStart.begin(), byStart.end());
        std::vector<Found> sorted;
        sorted.reserve(onCourse.size());
        for (const auto& [at, i] : byStart) sorted.push_back(std::move(onCourse[i]));
        onCourse = std::move(sorted);
    }
    if (!onCourse.empty() && !confirm(course, onCourse, out.leftOff, timing.GateBib)) return false;
    if (gateAfterFalseStart) timing.GateBib = lastStartBib;
    keepLastStart();

    // Into each section in the order the racers reached it: the earliest
    // arrival in the section's last slot, the one expected next downhill,
    // the newest in slot 1. The racers the log alone shows on course go
    // among them by the same order. A section holds no more than its
    // slots: the newest arrivals beyond them are named, not put back.
    struct Placing {
        int bib = 0;
        int section = 0;
        double arrival = 0;
        OnCourseEntry entry;
    };
    std::vector<Placing> placing;
    for (const Found& f : onCourse) placing.push_back({f.bib, f.section, f.arrival, onCourseEntry(f)});
    for (const LoggedStart& g : logged)
        if (g.onCourse) placing.push_back({g.entry.bib(), g.section, g.arrival, g.entry});
    std::vector<double> arrivals;
    for (const Placing& p : placing) arrivals.push_back(p.arrival);
    const DayOrder order(arrivals);
    std::vector<int> noRoom;
    std::vector<bool> placed(placing.size(), false);
    for (int sec = 0; sec <= t.IntCount && sec < static_cast<int>(t.CourseTable.size()); ++sec) {
        std::vector<std::size_t> in;
        for (std::size_t i = 0; i < placing.size(); ++i)
            if (placing[i].section == sec) in.push_back(i);
        std::stable_sort(in.begin(), in.end(), [&](std::size_t a, std::size_t b) {
            return order.key(placing[a].arrival) < order.key(placing[b].arrival);
        });
        const int room = std::max(0, t.MaxPerSection);
        const int m = std::min<int>(static_cast<int>(in.size()), room);
        const std::size_t su = static_cast<std::size_t>(sec);
        for (int i = 0; i < static_cast<int>(in.size()); ++i) {
            Placing& p = placing[in[static_cast<std::size_t>(i)]];
            if (i >= m) {
                noRoom.push_back(p.bib);
                continue;
            }
            t.CourseTable[su][static_cast<std::size_t>(m - i)] = p.entry;
            placed[in[static_cast<std::size_t>(i)]] = true;
        }
        t.OnCourseCount[su] = m;
    }
    for (std::size_t i = 0; i < placing.size(); ++i) {
        if (placed[i])
            out.takenUp.push_back(placing[i].bib);
        else
            out.leftOff.push_back(placing[i].bib);
    }
    for (int bib : noRoom) {
        boxes_.ShowMsg(0, replacePlaceholder(text(TxtNoRoom), "XbbbX", resumedBibText(bib)) + "\r\n" +
                              text(TxtLeftOffNote));
    }
    return true;
}

std::string resumedBibText(int bib) {
    return bib == 0 ? std::string("000") : std::to_string(bib);
}

std::vector<int> RunInProgress::tellUnplaced(const std::vector<int>& categories) {
    std::vector<int> bibs;
    std::vector<Found> onCourse;
    collect(categories, nullptr, &onCourse);
    for (const Found& f : onCourse) {
        // His start was taken back: he is not on course on any course.
        if (startTakenBack(*f.rec, s_.CurRun)) continue;
        bibs.push_back(f.bib);
        boxes_.ShowMsg(
            0, replacePlaceholder(text(TxtNoCourse), "XbbbX", std::to_string(f.bib)) + "\r\n" + text(TxtLeftOffNote));
    }
    return bibs;
}

}  // namespace vexal
