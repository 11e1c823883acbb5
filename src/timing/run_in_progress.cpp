#include "timing/run_in_progress.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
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
#include "courses/finished_run.h"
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
constexpr int TxtConfirmHead = 7200;   // the racers of the course, listed
constexpr int TxtConfirmAsk = 7201;    // all on course? Yes / No: racer by racer
constexpr int TxtRacerAsk = 7202;      // one racer: on course?
constexpr int TxtNoRoom = 7203;        // not put back: the section is full
constexpr int TxtNoCourse = 7204;      // not put back: his category is on neither course
constexpr int TxtListLine = 7207;      // one racer of the list
constexpr int TxtSectionStart = 7208;  // "start" as a racer's last point
constexpr int TxtSectionInt = 7209;    // "intermediate XiiX" as a racer's last point
constexpr int TxtLeftOffNote = 7210;   // what a racer left off course can be given
constexpr int TxtQueryTitle = 1100;

constexpr double kDaySeconds = 86400.0;

// The racers of the categories, each once, in the order of their
// categories' bib lists: by bib, his place in that order (0 not wanted);
// how many are wanted and the highest bib of them.
std::vector<int> bibOrder(const RaceSettings& s, const std::vector<int>& categories, int& wanted, int& lastBib) {
    std::vector<int> order(static_cast<std::size_t>(kRacerFileRecords) + 1, 0);
    for (int c : categories) {
        if (c < 1 || c > s.NumCats) continue;
        BibListCursor walk = catBibWalk(s, c);
        for (int bib = NextCatBib(walk); bib > 0; bib = NextCatBib(walk)) {
            if (bib > kRacerFileRecords || order[static_cast<std::size_t>(bib)] != 0) continue;
            order[static_cast<std::size_t>(bib)] = ++wanted;
            lastBib = std::max(lastBib, bib);
        }
    }
    return order;
}

// The racers read (got) handed to a list in the order of the bib lists:
// each with his place there and where he was read.
void handOut(std::vector<ResumedRacer>& got, std::vector<std::pair<int, std::size_t>>& places,
             std::vector<ResumedRacer>* out) {
    if (!out) return;
    std::sort(places.begin(), places.end());
    out->reserve(out->size() + places.size());
    for (const auto& [at, i] : places) out->push_back(std::move(got[i]));
}

// One read of the racer file, a block of records at a time, up to lastBib:
// each record of a racer wanted (his place in order above 0) is handed to
// take with his bib and that place. A block with no racer wanted is not
// read; a record the file does not hold yet is a racer with no data, and
// is not handed on. Every record written reaches the file when it is
// written, so the file holds each racer as the timing pass knows him.
void readWantedRecords(const RaceSettings& s, const std::vector<int>& order, int lastBib,
                       const std::function<void(int bib, int at, const std::uint8_t* bytes)>& take) {
    auto lease = leaseRacerFile(s, false);
    if (!lease) throw std::runtime_error(lease.message());
    constexpr int kBlock = 64;
    std::vector<std::uint8_t> block(static_cast<std::size_t>(kBlock) * RacerRec::kSize);
    for (int first = 1; first <= lastBib; first += kBlock) {
        const int count = std::min(kBlock, lastBib - first + 1);
        bool any = false;
        for (int bib = first; bib < first + count && !any; ++bib) any = order[static_cast<std::size_t>(bib)] != 0;
        if (!any) continue;
        auto read = lease->readRecords(first, count, block.data());
        if (!read) throw std::runtime_error(read.message());
        for (int k = 0; k < *read; ++k) {
            const int at = order[static_cast<std::size_t>(first + k)];
            if (at != 0) take(first + k, at, block.data() + static_cast<std::size_t>(k) * RacerRec::kSize);
        }
    }
    lease->close();
}

// Where a racer record's start and status of the run lie in its bytes.
std::pair<int, int> startAndStatusOffsets(int run) {
    static const int s1At = racerRecField("S1Tod").offset, s2At = racerRecField("S2Tod").offset;
    static const int stat1At = racerRecField("Stat1").offset, stat2At = racerRecField("Stat2").offset;
    return run == 1 ? std::pair{s1At, stat1At} : std::pair{s2At, stat2At};
}

double runStartOf(const RacerRec& r, int run) {
    return run == 1 ? r.S1Tod : r.S2Tod;
}
double finishOf(const RacerRec& r, int run) {
    return run == 1 ? r.F1Tod : r.F2Tod;
}
const std::string& runTextOf(const RacerRec& r, int run) {
    return run == 1 ? r.E1Sec : r.E2Sec;
}
const std::string& runStatusOf(const RacerRec& r, int run) {
    return run == 1 ? r.Stat1 : r.Stat2;
}

}  // namespace

bool RunInProgress::startedUnfinished(const RacerRec& r, int run) {
    if (run != 1 && run != 2) return false;
    // A finish time without a run time is a finish taken back as false: the
    // record keeps it (the same finish can still give it back), and the
    // racer is on course.
    return runStartOf(r, run) >= 0 && r.FinFlg < run && TrimStr(runTextOf(r, run)).empty() &&
           TrimStr(runStatusOf(r, run)).empty();
}

bool RunInProgress::finishedWithTime(const RacerRec& r, int run) {
    if (run != 1 && run != 2) return false;
    return r.FinFlg >= run && finishOf(r, run) >= 0 && runStartOf(r, run) >= 0 && !TrimStr(runTextOf(r, run)).empty();
}

bool RunInProgress::endedWithStatus(const RacerRec& r, int run) {
    if ((run != 1 && run != 2) || r.FinFlg < run || finishedWithTime(r, run)) return false;
    const std::string status = TrimStr(runStatusOf(r, run));
    return status == "DNS" || status == "DNF";
}

void RunInProgress::collect(const std::vector<int>& categories, std::vector<Found>* finished,
                            std::vector<Found>* onCourse, std::vector<Found>* withStatus,
                            const std::vector<int>& finishing) {
    int wanted = 0, lastBib = 0;
    const std::vector<int> order = bibOrder(s_, categories, wanted, lastBib);
    if (wanted == 0) return;
    const int run = s_.CurRun;
    // A racer with no start in this run is in no list unless his run ended
    // with a status (a DNS has no start): his start time and status are
    // read from the bytes, and only a racer who may be listed is decoded.
    const auto [startAt, statAt] = startAndStatusOffsets(run);
    // Each racer wanted is decoded once, into a record of his own that no
    // sort or list moves again.
    std::unique_ptr<RacerRec> racer;
    // Each list in the order of the bib lists: a racer's place there and
    // where he was read.
    std::vector<Found> got;
    got.reserve(static_cast<std::size_t>(wanted));
    std::vector<std::pair<int, std::size_t>> gotFinished, gotOnCourse, gotEnded;
    readWantedRecords(s_, order, lastBib, [&](int bib, int at, const std::uint8_t* bytes) {
        if (!(rec::getDouble(bytes, startAt) >= 0) && !(withStatus && bytes[statAt] == 'D')) return;
        if (!racer) racer = std::make_unique<RacerRec>();
        RacerFile::racerFromBytes(bytes, *racer);
        const bool isFinished = finished && finishedWithTime(*racer, run);
        const bool isOnCourse = onCourse && onCourseOrGivenFinish(*racer, bib, finishing);
        const bool isEnded = withStatus && endedWithStatus(*racer, run);
        if (!isFinished && !isOnCourse && !isEnded) return;
        (isFinished ? gotFinished : isOnCourse ? gotOnCourse : gotEnded).emplace_back(at, got.size());
        Found& f = got.emplace_back();
        f.bib = bib;
        f.start = f.arrival = runStartOf(*racer, run);
        f.finish = finishOf(*racer, run);
        f.made = isFinished && penaltyFinish(s_, *racer, run);
        if (isOnCourse || isEnded) f.rec = std::move(racer);
    });
    handOut(got, gotFinished, finished);
    handOut(got, gotOnCourse, onCourse);
    handOut(got, gotEnded, withStatus);
}

std::string RunInProgress::todText(double seconds) const {
    return TrimStr(SecsToTime(seconds, 2, 1));
}

OnCourseEntry RunInProgress::onCourseEntry(const Found& f) const {
    OnCourseEntry e;
    const RacerRec& r = *f.rec;
    e.setRacerText(startEntry(r));
    e.StartTime = runStartOf(r, s_.CurRun);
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

std::optional<std::vector<RunInProgress::Found>> RunInProgress::confirm(Course course, std::vector<Found>& found,
                                                                        const std::vector<OnCourseRow>& placed) {
    // Listed in the order the pulses will take them, as they go back on
    // course: the racer expected next at the finish first.
    std::vector<const Found*> shown;
    for (std::size_t i : takingOrder(placed)) shown.push_back(&found[i]);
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
    if (all == 0) return std::nullopt;
    std::vector<Found> kept, answeredOff;
    if (all == 1) return answeredOff;
    for (Found& f : found) {
        const std::string ask = fillPlaceholders(
            text(TxtRacerAsk),
            {{"XbbbX", std::to_string(f.bib)}, {"XtttX", todText(runStartOf(*f.rec, s_.CurRun))}, {"XcccX", courseName}});
        const int answer = boxes_.ButtonBox(ask, title, texts_.YesText, texts_.NoText, {}, {}, texts_.CancelText, 1);
        if (answer == 0) return std::nullopt;
        (answer == 1 ? kept : answeredOff).push_back(std::move(f));
    }
    found = std::move(kept);
    return answeredOff;
}

bool RunInProgress::penaltyFinish(const RaceSettings& s, const RacerRec& r, int run) {
    if (!isSingleTriggerRace(s) || !finishedWithTime(r, run)) return false;
    // The DNF decision gives the penalty of the Blue course's category.
    const int cat = s.CurCat[0];
    if (cat < 1 || cat > s.catTableBound()) return false;
    const CategorySettings& cs = s.cat(cat);
    if (cs.CatPenaltyRuns < run || !(cs.CatPenaltyTime > 0)) return false;
    constexpr TimeUnits day = static_cast<TimeUnits>(kDaySeconds) * kUnitsPerSecond;
    TimeUnits took = toUnits(finishOf(r, run)) - toUnits(runStartOf(r, run));
    if (took < 0) took += day;
    return took == toUnits(cs.CatPenaltyTime);
}

std::vector<RunInProgress::Found*> RunInProgress::lastFinishers(std::vector<Found*> finishers,
                                                                std::vector<Found>& withStatus,
                                                                const CourseLogFacts& log) const {
    return lastFinishersAsLogged(std::move(finishers), withStatus, log.runs, log.logWhole, s_.CurRun);
}

OnCourseEntry RunInProgress::finisherRow(Found& f) const {
    const int run = s_.CurRun;
    auto read = ReadRacerRec(s_, f.bib);
    if (!read) throw std::runtime_error(read.message());
    f.rec = std::make_unique<RacerRec>(std::move(read.value()));
    OnCourseEntry e = onCourseEntry(f);
    e.setIntervalText("");
    for (int k = 0; k <= 5; ++k) e.setSpeed(k, "");
    showFinishedRun(s_, *f.rec, SafeVal(TrimStr(runTextOf(*f.rec, run))), e);
    const std::string speed = TrimStr(f.rec->Sect[6].TrapSpd);
    if (!speed.empty()) e.setSpeed(6, rightText(speed, kSpeedTextWidth));
    return e;
}

OnCourseEntry RunInProgress::statusRow(Course course, const CourseTables& t, Found& f,
                                       const std::string& status) const {
    const RacerRec& r = *f.rec;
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

namespace {

// The finish of the run a racer put back from the finish had: his own,
// kept in his record, or the one a same finish gave to a finisher; -1 when
// neither holds it.
double finishOfRunPutBack(const std::vector<ResumedRacer>& finished, const ResumedRacer& racer,
                          const BackFromFinish& back) {
    if (racer.finish >= 0) return racer.finish;
    for (const ResumedRacer& f : finished)
        if (back.finishTakenBy > 0 && f.bib == back.finishTakenBy) return f.finish;
    return -1;
}

}  // namespace

bool RunInProgress::onCourseOrGivenFinish(const RacerRec& r, int bib, const std::vector<int>& finishing) const {
    const int run = s_.CurRun;
    // A finish typed in the racer editor writes his record before the
    // timing loop gives him the finish: on course till then.
    const bool givenFinish = std::find(finishing.begin(), finishing.end(), bib) != finishing.end() &&
                             runStartOf(r, run) >= 0 && r.FinFlg < run && TrimStr(runStatusOf(r, run)).empty();
    return startedUnfinished(r, run) || givenFinish;
}

void RunInProgress::collectCourse(Course course, const std::vector<int>& categories, const CourseLogFacts& log,
                                  std::vector<Found>& finished, std::vector<Found>& onCourse,
                                  std::vector<Found>& withStatus) {
    collect(categories, &finished, &onCourse, &withStatus, log.finishing);
    const std::map<int, Course>& startedOn = log.startedOn;
    if (startedOn.empty()) return;
    // The operator may switch a course to another category while racers
    // of the old one are on it: they stay on the course they started on,
    // and only there, and take its finish pulses. A racer of the course's
    // category who started on the other course finished there, or was given
    // his status there: he is among that course's last finishers, not this
    // one's.
    auto startedElsewhere = [&](const Found& f) {
        const auto at = startedOn.find(f.bib);
        return at != startedOn.end() && at->second != course;
    };
    std::erase_if(onCourse, startedElsewhere);
    std::erase_if(finished, startedElsewhere);
    std::erase_if(withStatus, startedElsewhere);
    std::vector<int> others;
    for (const auto& [bib, on] : startedOn) {
        const int cat = on == course ? CategoryOfBib(s_, bib) : 0;
        if (cat >= 1 && std::find(categories.begin(), categories.end(), cat) == categories.end() &&
            std::find(others.begin(), others.end(), cat) == others.end())
            others.push_back(cat);
    }
    // Those who have finished on it, or were given a status there, are
    // among its last finishers as the finish pushed them.
    std::vector<Found> moreFinished, more, moreEnded;
    if (!others.empty()) collect(others, &moreFinished, &more, &moreEnded, log.finishing);
    auto startedHere = [&](const Found& f) { return startedOn.contains(f.bib) && !startedElsewhere(f); };
    for (Found& f : moreFinished)
        if (startedHere(f)) finished.push_back(std::move(f));
    for (Found& f : more)
        if (startedHere(f)) onCourse.push_back(std::move(f));
    for (Found& f : moreEnded)
        if (startedHere(f)) withStatus.push_back(std::move(f));
}

bool RunInProgress::resume(Course course, CourseTables& t, const std::vector<int>& categories,
                           const CourseLogFacts& log, CourseResume& out) {
    out = CourseResume{};
    const int run = s_.CurRun;
    if (run != 1 && run != 2) return true;

    std::vector<Found> finished, onCourse, withStatus;
    collectCourse(course, categories, log, finished, onCourse, withStatus);
    for (Found& f : finished) {
        f.bye = byeFinish(log.heats, f.bib, f.finish);
        f.made = f.made || madeWin(log.madeWins, f.bib, f.finish);
    }
    const DayOrder order = courseDayOrder(finished, onCourse, withStatus, log.logged);
    const NewestStart newest = newestStart(finished, onCourse, withStatus, log.logged, order, run);
    out.timing.LastFinishTime = newestFinishPulse(finished, onCourse, order);

    // The last finishers, newest in entry 1, as the finish pushes them.
    const std::vector<Found*> shown = lastFinishers(finishersNewestFirst(finished, order, log.runs, run), withStatus, log);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        Found& f = *shown[i];
        const bool ended = f.rec && endedWithStatus(*f.rec, run);
        t.LastFinishers[i + 1] = ended ? statusRow(course, t, f, TrimStr(runStatusOf(*f.rec, run))) : finisherRow(f);
    }
    out.timing.LastFinishersCount = static_cast<int>(shown.size());

    // A start taken back as false: the racer is not on course, whatever is
    // answered below.
    out.takenBack = takeOutFalseStarts(onCourse, run);
    const std::vector<int>& inGate = log.inGate;
    std::erase_if(onCourse,
                  [&inGate](const Found& f) { return std::find(inGate.begin(), inGate.end(), f.bib) != inGate.end(); });
    const bool anyOnCourse = !onCourse.empty() || std::any_of(log.logged.begin(), log.logged.end(),
                                                              [](const LoggedStart& g) { return g.onCourse; });
    placeBySectionAndStart(onCourse, course == Course::Blue, t.IntCount, run);
    std::vector<double> starts;
    for (const Found& f : onCourse) starts.push_back(runStartOf(*f.rec, run));
    const DayOrder startOrder(starts);
    std::vector<Found> answeredOff;
    if (!onCourse.empty()) {
        const int sections = std::min(t.IntCount + 1, static_cast<int>(t.CourseTable.size()));
        std::vector<OnCourseRow> places;
        for (const Found& f : onCourse) places.push_back(placedRow(f, sections, log));
        std::optional<std::vector<Found>> answered = confirm(course, onCourse, places);
        if (!answered) return false;
        answeredOff = std::move(*answered);
        for (const Found& f : answeredOff) out.leftOff.push_back(f.bib);
    }
    const int gateBib = gateAfterResume(newest, out.takenBack, answeredOff, startOrder, run);
    out.timing = withNewestStart(out.timing, newest, gateBib, s_.TimerLayout.FracLen);

    if (anyOnCourse) placeRows(t, onCourseRows(course, t, onCourse, finished, log), out);
    return true;
}

OnCourseRow RunInProgress::placedRow(const Found& f, int sections, const CourseLogFacts& log) const {
    OnCourseRow row{f.bib, f.section, f.arrival, {}};
    // Put back from the finish, he went to the end of the last section: the
    // finish is the next point he passes.
    const std::vector<BackFromFinish>& backFromFinish = log.backFromFinish;
    for (std::size_t i = 0; i < backFromFinish.size(); ++i) {
        if (backFromFinish[i].bib != f.bib) continue;
        row.section = sections - 1;
        row.backFromFinish = static_cast<int>(i) + 1;
    }
    // The operator's move left him where his times do not say: up in his
    // section, past an intermediate whose pulse was missed, or back above
    // one whose time his record still holds when a stop cut the move short
    // (no pulse of his came since, so that time is older).
    for (const OrderedRacer& o : log.ordered) {
        if (o.bib != f.bib || o.section >= sections) continue;
        row.section = o.section;
        row.ordered = o.place;
    }
    return row;
}

std::vector<OnCourseRow> RunInProgress::onCourseRows(Course course, const CourseTables& t, std::vector<Found>& onCourse,
                                                     const std::vector<Found>& finished,
                                                     const CourseLogFacts& log) const {
    const int sections = std::min(t.IntCount + 1, static_cast<int>(t.CourseTable.size()));
    std::vector<OnCourseRow> racers;
    for (Found& f : onCourse) {
        OnCourseRow& row = racers.emplace_back(placedRow(f, sections, log));
        row.entry = onCourseEntry(f);
        // Back from the finish, he keeps the row he left the course with: a
        // DNF "DNF" on it, a finisher the run his finish gave him (his
        // record keeps the finish, the run undone).
        if (row.backFromFinish == 0) continue;
        const BackFromFinish& back = log.backFromFinish[static_cast<std::size_t>(row.backFromFinish - 1)];
        if (back.dnf) {
            row.entry = statusRow(course, t, f, "DNF");
        } else if (const double finish = finishOfRunPutBack(finished, f, back); finish >= 0) {
            std::string factor = f.rec->Factor;
            showFinishedRun(s_, *f.rec, finishedRun(s_, course, f.start, finish, factor), row.entry);
        }
    }
    for (const LoggedStart& g : log.logged)
        if (g.onCourse) racers.push_back({g.entry.bib(), g.section, g.arrival, g.entry});
    return racers;
}

void RunInProgress::placeRows(CourseTables& t, const std::vector<OnCourseRow>& racers, CourseResume& out) {
    const int sections = std::min(t.IntCount + 1, static_cast<int>(t.CourseTable.size()));
    SectionRows rows = rowsOnCourse(racers, sections, t.MaxPerSection);
    for (std::size_t section = 0; section < rows.bySection.size(); ++section) {
        const std::vector<OnCourseEntry>& inSection = rows.bySection[section];
        for (std::size_t slot = 0; slot < inSection.size(); ++slot) t.CourseTable[section][slot + 1] = inSection[slot];
        t.OnCourseCount[section] = static_cast<int>(inSection.size());
    }
    out.takenUp = std::move(rows.takenUp);
    out.leftOff.insert(out.leftOff.end(), rows.leftOff.begin(), rows.leftOff.end());
    for (int bib : rows.noRoom) {
        boxes_.ShowMsg(
            0, replacePlaceholder(text(TxtNoRoom), "XbbbX", resumedBibText(bib)) + "\r\n" + text(TxtLeftOffNote));
    }
}

std::string resumedBibText(int bib) {
    return bib == 0 ? std::string("000") : std::to_string(bib);
}

std::vector<int> RunInProgress::tellUnplaced(const std::vector<int>& categories, const std::map<int, Course>& placed) {
    std::vector<int> bibs;
    std::vector<Found> onCourse;
    collect(categories, nullptr, &onCourse);
    for (const Found& f : onCourse) {
        // His start was taken back: he is not on course on any course.
        if (startTakenBack(*f.rec, s_.CurRun) || placed.contains(f.bib)) continue;
        bibs.push_back(f.bib);
        boxes_.ShowMsg(
            0, replacePlaceholder(text(TxtNoCourse), "XbbbX", std::to_string(f.bib)) + "\r\n" + text(TxtLeftOffNote));
    }
    return bibs;
}

}  // namespace vexal
