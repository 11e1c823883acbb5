#include "timing/run_set_up.h"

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

#include "common/pass_journal.h"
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
#include "racefiles/race_journal.h"
#include "racefiles/race_list.h"
#include "racefiles/racer_file.h"
#include "ranking/best_lists.h"
#include "ranking/text_columns.h"
#include "ranking/time_arithmetic.h"
#include "reports/timing_log.h"
#include "timing/run_in_progress.h"
#include "timing/timing_commands.h"

namespace vexal {

namespace {

// Texts of the set-up's own notes.
constexpr int TxtNotSavedBox = 7833;         // "What the last step wrote could not be saved:"
constexpr int TxtResumedIgnoring = 7401;     // racers back on course, pulses ignored until Alt I
constexpr int TxtResumedIgnoringTwo = 7402;  // the same on one course of two ("XcccX")
constexpr int TxtTakenBack = 7660;           // the racers whose starts the continued run took back ("XcccX")
constexpr int TxtBackOnCourse = 7211;        // the racers put back on course ("XcccX")

// A note of the continued run naming a course and the racers it concerns.
std::string courseNote(const Texts& texts, int id, Course c, const std::vector<std::string>& bibs) {
    std::string line = replacePlaceholder(texts.ResText(id), "XcccX", logCourseName(texts, c));
    for (const std::string& bib : bibs) line += " " + bib;
    return line;
}

std::vector<std::string> bibTexts(const std::vector<int>& bibs) {
    std::vector<std::string> out;
    for (int bib : bibs) out.push_back(resumedBibText(bib));
    return out;
}

// A racer's run 1 as the live results rank it: his status ("AOK" a run
// time, "HNR" none yet, else the first three letters of his status), his
// category, his start position and run time as his record keeps them.
struct RunOneRow {
    std::string status;
    int cat;
    std::string start1;
    int bib;
    std::string time;
};

// The racers of every category, each as a row, ordered by category, then
// status, then run-1 time text ascending, then start position descending.
std::vector<RunOneRow> runOneRows(const RaceSettings& s) {
    std::vector<RunOneRow> table;
    for (int c = 1; c <= s.NumCats; ++c) {
        BibListCursor walk = catBibWalk(s, c);
        for (int bib = NextCatBib(walk); bib > 0; bib = NextCatBib(walk)) {
            auto r = ReadRacerRec(s, bib);
            if (!r.ok()) continue;
            const RacerRec& rec = r.value();
            std::string status = "AOK";
            if (!rec.Stat1.empty() && rec.Stat1[0] == 'D')
                status = rec.Stat1.substr(0, 3);
            else if (TrimStr(rec.E1Sec).empty())
                status = "HNR";
            table.push_back({status, c, startField(rec.Start1), bib, rec.E1Sec});
        }
    }
    std::stable_sort(table.begin(), table.end(), [](const RunOneRow& a, const RunOneRow& b) {
        if (a.cat != b.cat) return a.cat < b.cat;
        if (a.status != b.status) return a.status < b.status;
        if (a.time != b.time) return a.time < b.time;
        return a.start1 > b.start1;
    });
    return table;
}

// What the live results show of one racer's run 1: his time, rank and time
// behind his category's fastest (each empty when he has none).
struct RankedRow {
    std::string time, rank, gap;
};

// Ranks the rows of runOneRows one after the other. The first row of a
// category is its leader, ranked 1 when he has a run time and no "D"
// status; a category whose first row has none ranks nobody. After him each
// racer with a run time is ranked on, with his time behind the leader.
class RunOneRanker {
public:
    RankedRow rank(const RunOneRow& row, bool firstOfCategory) {
        RankedRow out{row.time, {}, {}};
        if (firstOfCategory) {
            leader_ = TrimStr(out.time);
            rank_ = 1;
            if (row.status[0] == 'D' || leader_.empty()) {
                leader_.clear();
                out.time.clear();
            } else {
                out.rank = "1";
            }
        } else if (leader_.empty() || TrimStr(out.time).empty()) {
            out.time.clear();
        } else {
            ++rank_;
            out.rank = std::to_string(rank_);
            const std::int64_t behind = toUnits(SafeVal(TrimStr(out.time))) - toUnits(SafeVal(leader_));
            out.gap = "+" + STRNUM(fromUnits(behind), -5, 3);
        }
        return out;
    }

private:
    std::string leader_;
    int rank_ = 0;
};

}  // namespace

std::shared_ptr<const RunLogFacts> RunSetUp::logFacts() const {
    // What a run's log shows (a racer put in the gate, the ghost racer, a
    // false start's time, a DNF left due) holds however much log came after
    // it: best-times prints and other notes of any length follow
    // a fact without hiding it.
    if (!reader_ || reader_->path() != p_.race.RaceFilePath) reader_.emplace(p_.texts, p_.race);
    return reader_->facts();
}

RacerRec RunSetUp::recordOf(int bib) const {
    auto read = ReadRacerRec(p_.race, bib);
    if (!read) throw std::runtime_error(read.message());
    return *read;
}

double RunSetUp::pcSeconds() const {
    return static_cast<double>(p_.clock.now().msOfDay()) / 1000.0;
}

// ---- The set-up ----

bool RunSetUp::StartTimingSession() {
    p_.screen.recordsMayHaveChanged();
    // The race's journal first: the last step a stop cut is finished or
    // dropped before anything of the race is read.
    if (FileStatus settled = settleRaceJournal(p_.race.RaceFilePath, p_.texts); !settled) {
        p_.boxes.ShowMsg(0, settled.message());
        return true;
    }
    // The set-up is one step: whatever stops it leaves the race's files as
    // they were before it, or as it made them. Each part runs under the error
    // box: Retry runs the failing part again, Ignore goes on with the next
    // one. A part that ends the set-up (a refusal, or the operator's cancel)
    // makes it fail.
    guarded::Pass pass;
    for (const auto& step : setUpSteps()) {
        bool ends = false;
        p_.boxes.runGuarded([&] { ends = step(); }, "StartTimingSession");
        if (ends) return true;
    }
    if (const guarded::PassEnd saved = pass.end(); !saved) {
        p_.boxes.ShowMsg(0, p_.texts.ResText(TxtNotSavedBox) + "\r\n" + saved.error);
        return !saved.journalKept;
    }
    return false;
}

std::vector<std::function<bool()>> RunSetUp::setUpSteps() {
    const bool two = twoCourses();
    // The PC clock when timing starts: the race is read and the next start
    // falls due from this moment.
    const double pc = pcSeconds();
    std::vector<std::function<bool()>> steps;

    // Damaged files are refused before anything is written to them.
    steps.emplace_back([this] {
        RaceSettings& s = p_.race;
        if (auto checked = checkFilesForTiming(s); !checked.ok()) {
            p_.boxes.ShowMsg(0, checked.message());
            return true;
        }
        return false;
    });

    // A fresh start: the tables first, then every setting; then the race is
    // reloaded, every category's settings and the saved current one.
    steps.emplace_back([this, two, pc] {
        RaceSettings& s = p_.race;
        p_.liveRanks = LiveRankTable{};
        p_.stacks.reset();
        p_.ranking.resetTables();
        p_.services.ResetAllDefaults();
        auto load = [&](int c, Course course) {
            auto r = LoadRaceHdr(s, c, course, pc);
            if (!r.ok()) throw std::runtime_error(r.message());
        };
        const std::vector<Course> courses =
            two ? std::vector<Course>{Course::Blue, Course::Red} : std::vector<Course>{Course::Blue};
        for (Course course : courses) {
            load(0, course);
            if (auto st = SaveRaceHdr(s, course); !st.ok())
                throw std::runtime_error("The race file \"" + s.RaceFilePath + "\" cannot be written: " + st.message());
            for (int c = 1; c <= s.NumCats; ++c) load(c, course);
            load(0, course);
        }
        keptCategories_ = s.CurCat;
        return false;
    });

    addTimerSteps(steps, pc);
    addCourseSteps(steps, two);
    addLinkSteps(steps, two);
    return steps;
}

void RunSetUp::addTimerSteps(std::vector<std::function<bool()>>& steps, double pc) {
    // Open the timer.
    steps.emplace_back([this] {
        RaceSettings& s = p_.race;
        p_.devices.DeviceIO("TIMER", s.TimerCommSettings + SerialOpenSuffix, "OPEN");
        if (p_.devices.CommsError > 0) {
            p_.boxes.ShowMsg(0, text(3114));
            return true;
        }
        return false;
    });
    steps.emplace_back([this] {
        p_.devices.TimerSessionCommands("OPEN");
        return false;
    });

    // Empty course tables; the row map of the race kind; the screen.
    steps.emplace_back([this] {
        RaceSettings& s = p_.race;
        for (Course c : {Course::Blue, Course::Red}) tables(c).setUp(s.IntCount);
        return false;
    });
    steps.emplace_back([this] {
        const LayoutHooks hooks{p_.services.boardsConfigured(), *this};
        if (hooks.boardsConfigured) p_.boards.BoardsOn = 1;
        // A board that will not open says so in its own box and stays off;
        // the timing goes on without it.
        p_.devices.BoardLost.clear();
        p_.devices.BoardOpenAsLost = 1;
        p_.screen.build(hooks);
        p_.devices.BoardOpenAsLost = 0;
        return false;
    });

    // The run state. Each course starts afresh: its last finish time from
    // 0, so the acceptance delay of the first finish never reaches back
    // into an earlier run; a continued run replaces the value below.
    steps.emplace_back([this, pc] {
        for (std::size_t k = 0; k < 2; ++k) {
            p_.loop.courses[k] = CourseTiming::atRunStart();
            CourseTables& t = tables(k == 0 ? Course::Blue : Course::Red);
            t.NextStartDue = pc;
            t.OnDeckText.clear();
            t.NextUpText.clear();
            t.InGateText.clear();
        }
        p_.run.PendingDnfBibs.clear();
        return false;
    });
}

void RunSetUp::addCourseSteps(std::vector<std::function<bool()>>& steps, bool two) {
    // Start the courses: the first racer in the gate. A single-course race
    // connects the live link first, before the clock is checked.
    if (!two) {
        steps.emplace_back([this] {
            RaceSettings& s = p_.race;
            p_.live.connectForTiming();
            if (s.CurCat[0] > 0) p_.ranking.BuildRunList(Course::Blue, s.CurCat[0], -1);
            return false;
        });
        steps.emplace_back([this] { return !resumeRunFromRecords(); });
        steps.emplace_back([this] {
            positionFirstGate();
            return false;
        });
        steps.emplace_back([this] {
            settleFromLog();
            return false;
        });
        steps.emplace_back([this] {
            RaceSettings& s = p_.race;
            if (s.CurRun == 2) BuildRankTable();
            return false;
        });
    } else {
        steps.emplace_back([this] { return !p_.services.LoadNextParRace(p_.screen.rows.ParRaceNameSlot); });
        steps.emplace_back([this] { return !resumeRunFromRecords(); });
        steps.emplace_back([this] {
            settleFromLog();
            return false;
        });
    }
}

void RunSetUp::addLinkSteps(std::vector<std::function<bool()>>& steps, bool two) {
    const bool connectAfterSync = two;

    steps.emplace_back([this] {
        RaceSettings& s = p_.race;
        if (!(s.SyncOffset > 0)) {
            p_.boxes.ShowMsg(0, text(1281));
            return true;
        }
        return false;
    });
    steps.emplace_back([this] {
        p_.devices.TimerLinkOpen = 1;
        p_.run.linkDown = false;
        // StrayLineMode is not reset here: the operator's answer about lines of
        // unconfigured channels holds for the race (opening a race resets it),
        // and the race keeps it, so that neither a later timing session nor
        // the program started again asks again.
        p_.pass.loadStrayAnswer();
        return false;
    });
    // The live link: polled, points numbered, the results on file posted.
    steps.emplace_back([this, connectAfterSync] {
        if (connectAfterSync) p_.live.connectForTiming();
        p_.live.timingSetUp();
        p_.finish.seedLiveStandings();
        return false;
    });
    steps.emplace_back([this] { return !p_.services.ChooseActivityOutput(); });
    steps.emplace_back([this] {
        // Racers on course now were put back by the continued run: their
        // finishes are not taken until the operator lets the pulses in,
        // which the banner of their course says.
        for (std::size_t k = 0; k < 2; ++k) {
            const Course c = k == 0 ? Course::Blue : Course::Red;
            if (k == 1 && !twoCourses()) break;
            if (tables(c).NumOnCourse() <= 0) continue;
            p_.screen.grid.IgnoreBanner[k].text =
                twoCourses() ? replacePlaceholder(text(TxtResumedIgnoringTwo), "XcccX", logCourseName(p_.texts, c))
                             : text(TxtResumedIgnoring);
        }
        p_.screen.showBanners();
        p_.pulses.logLine(text(2719));
        p_.pass.logBoardLost();
        if (!resumeLog_.empty()) p_.pulses.logLines(resumeLog_);
        resumeLog_.clear();
        return false;
    });
    steps.emplace_back([this] {
        p_.pass.start();
        p_.loop.CommandBib.clear();
        p_.loop.ForcePulse = 0;
        p_.screen.startClock();
        return false;
    });
}

void RunSetUp::positionFirstGate() {
    RaceSettings& s = p_.race;
    CourseTables& t = tables(Course::Blue);
    if (s.NextStartPos[0] <= 0) return;
    t.GatePos = s.NextStartPos[0];
    if (s.NextStartPos[0] > t.StartCount) {
        t.GatePos = p_.gate.NextToStart(Course::Blue, t.GatePos);
    } else {
        const int bib =
            static_cast<int>(SafeVal(TrimStr(t.StartList[static_cast<std::size_t>(s.NextStartPos[0])].substr(0, 4))));
        auto r = ReadRacerRec(s, bib);
        // A disqualified racer does not start again; nor does one who has
        // finished this run (a start position saved before his finish), nor
        // one who is on course (a start position saved before his start).
        if (r.ok() && (TrimStr(r.value().Stat1) == "DSQ" || (s.CurRun > 0 && r.value().FinFlg >= s.CurRun) ||
                       t.ONCOURSE(bib, OnCourseOp::Check) > 0)) {
            // The gate moves on from him as his start moves it, with the
            // racer due after him as NEXT UP: the start position goes to
            // that racer, where the header saved after the start has it.
            t.NextUpText = p_.gate.UpcomingRacer(Course::Blue, t.GatePos, 1);
            t.GatePos = p_.gate.NextToStart(Course::Blue, t.GatePos);
        }
    }
    // The gate stays on the racer due, as the start before the stop left
    // it, also with nobody due after him in the list: the one racer left
    // to start may stand before the end of the list (the racers after him
    // started from a racer put in the gate out of order), and the next
    // start is his.
    t.OnDeckText = p_.gate.UpcomingRacer(Course::Blue, t.GatePos, 2);
    t.NextUpText = p_.gate.UpcomingRacer(Course::Blue, t.GatePos, 1);
    t.InGateText = p_.gate.UpcomingRacer(Course::Blue, t.GatePos, 0);
    gateAfterResume(Course::Blue);
}

void RunSetUp::ShowBoardStatus(const std::string& state) {
    if (state == "On" && p_.boards.BoardsOn != 1) return;
    p_.boardSwitch.ShowBoardStatus(state, "", "");
    if (state == "On" && p_.devices.CommsError == 1) p_.boardSwitch.ShowBoardStatus("Off", "", "");
}

bool RunSetUp::resumeRunFromRecords() {
    RaceSettings& s = p_.race;
    resumeLog_.clear();
    ghost_.reset();
    // The log is read anew for each set-up, as the race's settings now
    // have it (its run, its courses).
    reader_.reset();
    if (s.CurRun != 1 && s.CurRun != 2) return true;
    categoryOfRacerInGate(*logFacts());
    ghost_ = ghostInLog(*logFacts());
    RunInProgress run(s, p_.boxes, p_.texts);
    const std::vector<BackFromFinish> backFromFinish = logFacts()->run.backFromFinish;
    const bool two = twoCourses();
    std::vector<int> everyCategory;
    for (int c = 1; c <= s.NumCats; ++c) everyCategory.push_back(c);
    std::vector<int> onACourse;
    std::map<int, Course> startedOn = two ? courseOfNewestStarts(s, logFacts()->run) : std::map<int, Course>{};
    for (Course c : {Course::Blue, Course::Red}) {
        const std::size_t k = static_cast<std::size_t>(courseIndex(c));
        if (c == Course::Red && !two) break;
        // A race on one course runs every category on it; a race on two
        // runs each course's own. A course with no category of its own (none,
        // or the other course's) takes back only the racers who started on
        // it.
        std::vector<int> cats = everyCategory;
        if (two) {
            const int cat = s.CurCat[k];
            const bool startedHere = std::any_of(startedOn.begin(), startedOn.end(),
                                                 [c](const auto& started) { return started.second == c; });
            const bool none = cat <= 0 || std::find(onACourse.begin(), onACourse.end(), cat) != onACourse.end();
            if (none && !startedHere) continue;
            cats = none ? std::vector<int>{} : std::vector<int>{cat};
        }
        onACourse.insert(onACourse.end(), cats.begin(), cats.end());
        const auto facts = logFacts();
        const CourseLogFacts log{
            loggedStarts(ghost_, c),   restartedInGate(*facts, c),   backFromFinish,      startedOn,
            typedFinishing(*facts, c), operatorOrder(facts->run, c), facts->newestRuns(), facts->whole,
            facts->run.heats,          madeWins(facts->run)};
        if (!resumeCourse(run, c, cats, log)) return false;
    }
    if (two) {
        std::vector<int> others;
        for (int c : everyCategory)
            if (std::find(onACourse.begin(), onACourse.end(), c) == onACourse.end()) others.push_back(c);
        run.tellUnplaced(others, startedOn);
    }
    return true;
}

bool RunSetUp::resumeCourse(RunInProgress& run, Course c, const std::vector<int>& categories,
                            const CourseLogFacts& log) {
    const bool two = twoCourses();
    CourseResume r;
    if (!run.resume(c, tables(c), categories, log, r)) return false;
    p_.loop.courses[c] = r.timing;
    gateAfterTiedFalseStarts(*logFacts(), c, r.takenBack);
    if (!r.takenBack.empty()) resumeLog_.push_back(courseNote(p_.texts, TxtTakenBack, c, bibTexts(r.takenBack)));
    if (!r.takenUp.empty()) {
        resumeLog_.push_back(courseNote(p_.texts, TxtBackOnCourse, c, bibTexts(r.takenUp)));
        if (two) regateAfterResume(c);
    }
    if (two) gateAfterResume(c);
    if (two) gatePastDns(c);
    return true;
}

void RunSetUp::settleFromLog() {
    RaceSettings& s = p_.race;
    if (s.CurRun != 1 && s.CurRun != 2) return;
    // Each is given the log's facts as they stand when it runs: a DNF left
    // due given now logs its lines.
    wandStartOrder(*logFacts());
    dueDnfsAfterResume(*logFacts());
    racerInGateAfterResume(*logFacts());
    reversedDnsAfterResume(*logFacts());
    ghostAfterResume(ghost_);
    for (std::string& line : typedTimeAfterResume(*logFacts())) resumeLog_.push_back(std::move(line));
    falseStartAfterResume(*logFacts());
    gateRowsAsTheNewestStartLeftThem(*logFacts());
}

// ---- Parallel race, rank table ----

bool RunSetUp::LoadNextParRace(int nameSlot) {
    p_.screen.recordsMayHaveChanged();
    RaceSettings& s = p_.race;
    auto chosen = ChooseRace(s, p_.boxes, pcSeconds());
    if (!chosen.ok()) {
        p_.boxes.ShowMsg(0, chosen.message());
        return false;
    }
    if (!chosen.value()) return false;
    const ChosenRace race = *chosen.value();
    p_.screen.grid.write(nameSlot, race.name, colour::WindowText, colour::WindowBack, 0, "HDR");
    std::array<int, 2> cats{race.blueCat, race.redCat};
    if (s.CurRun == 2) std::swap(cats[0], cats[1]);
    for (Course c : {Course::Blue, Course::Red}) {
        p_.ranking.BuildRunList(c, cats[static_cast<std::size_t>(courseIndex(c))], -1);
        gateAtStartPosition(c);
    }
    return true;
}

void RunSetUp::gateAtStartPosition(Course c) {
    RaceSettings& s = p_.race;
    const std::size_t k = static_cast<std::size_t>(courseIndex(c));
    {
        CourseTables& t = tables(c);
        if (s.NextStartPos[k] == 0) s.NextStartPos[k] = 1;
        t.GatePos = s.NextStartPos[k];
        // A course whose list came out empty (nobody of its category left for
        // this run) keeps a count of 0: its gate stays empty and a start pulse
        // on it puts nobody on course. Counting the round's expected racers
        // instead would name positions the list does not hold.
        if (s.NextStartPos[k] > t.StartCount && t.StartCount != 0) t.GatePos = p_.gate.NextToStart(c, t.GatePos);
        if (t.GatePos >= 1 && t.GatePos <= t.StartCount && t.GatePos < static_cast<int>(t.StartList.size())) {
            const int bib =
                static_cast<int>(SafeVal(TrimStr(t.StartList[static_cast<std::size_t>(t.GatePos)].substr(0, 4))));
            if (p_.gate.NextRacerUp(c, bib) > t.StartCount) t.GatePos = t.StartCount;
        }
        t.OnDeckText = p_.gate.UpcomingRacer(c, t.GatePos, 2);
        t.NextUpText = p_.gate.UpcomingRacer(c, t.GatePos, 1);
        t.InGateText = p_.gate.UpcomingRacer(c, t.GatePos, 0);
    }
}

void RunSetUp::BuildRankTable() {
    RaceSettings& s = p_.race;
    if (!s.LiveLinkOn) return;
    p_.liveRanks.time.assign(1000, {});
    p_.liveRanks.rank.assign(1000, {});
    p_.liveRanks.gap.assign(1000, {});
    const std::vector<RunOneRow> table = runOneRows(s);
    RunOneRanker ranker;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const RunOneRow& row = table[i];
        const RankedRow ranked = ranker.rank(row, i == 0 || row.cat != table[i - 1].cat);
        const std::size_t b = static_cast<std::size_t>(row.bib);
        if (b >= p_.liveRanks.time.size()) continue;
        p_.liveRanks.time[b] = ranked.time;
        p_.liveRanks.rank[b] = ranked.rank;
        p_.liveRanks.gap[b] = ranked.gap;
    }
}

}  // namespace vexal
