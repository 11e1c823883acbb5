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
#include "timing/timing_commands.h"

namespace vexal {

namespace {

// Texts of the set-up's own notes.
constexpr int TxtResumedIgnoring = 7401;     // racers back on course, pulses ignored until Alt I
constexpr int TxtResumedIgnoringTwo = 7402;  // the same on one course of two ("XcccX")
constexpr int TxtPassTakenUp = 7663;         // "RUN CONTINUED - CUT SHORT BY THE STOP, NOW TAKEN WHOLE:"
constexpr int TxtPassTakenUpBox = 7664;      // the same, to the operator, with the line
constexpr int TxtPartnerStart = 7665;        // "XcccX: racer XbbbX starts from his partner's finish at XtttX"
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

// The whole log's lines without the blank ones at its end. What the run's
// log shows (a racer put in the gate, the ghost racer, a false start's time,
// a pass a kill cut short) holds however much log came after it: best-times
// prints and other notes of any length follow a fact without hiding it.
std::vector<std::string> wholeLog(const std::string& raceFile) {
    std::vector<std::string> lines =
        newestLogLines(raceFile, static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max()));
    while (!lines.empty() && TrimStr(lines.back()).empty()) lines.pop_back();
    return lines;
}

}  // namespace

RunSetUp::SharedLog RunSetUp::runLog() const {
    const std::string& path = p_.race.RaceFilePath;
    std::error_code failed;
    const std::uintmax_t size = std::filesystem::file_size(timingLogPath(path), failed);
    // A log that could not be sized is read again each time.
    if (failed || !logRead_ || logRead_->path != path || logRead_->size != size)
        logRead_ = LogRead{failed ? std::string() : path, failed ? 0 : size,
                           std::make_shared<const std::vector<std::string>>(wholeLog(path))};
    return logRead_->lines;
}

double RunSetUp::pcSeconds() const {
    return static_cast<double>(p_.clock.now().msOfDay()) / 1000.0;
}

// ---- The set-up ----

bool RunSetUp::StartTimingSession() {
    p_.screen.recordsMayHaveChanged();
    // Each step runs under the error box: Retry runs the failing step again,
    // Ignore goes on with the next one. A step that ends the set-up (a
    // refusal, or the operator's cancel) makes it fail.
    for (const auto& step : setUpSteps()) {
        bool ends = false;
        p_.boxes.runGuarded([&] { ends = step(); }, "StartTimingSession");
        if (ends) return true;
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
        return false;
    });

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
            takeUpCutPasses();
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
            takeUpCutPasses();
            return false;
        });
    }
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
    return steps;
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
    // With nobody due after the racer in the gate, the gate goes to the end
    // of the list and the IN GATE row takes the racer due from there. A
    // gate already on the last racer keeps him: he is the one due, and the
    // walk onwards from him never comes back to him.
    bool movedToEnd = false;
    if (t.GatePos <= t.StartCount && t.GatePos >= 1) {
        const int bib =
            static_cast<int>(SafeVal(TrimStr(t.StartList[static_cast<std::size_t>(t.GatePos)].substr(0, 4))));
        if (p_.gate.NextRacerUp(Course::Blue, bib) > t.StartCount && t.GatePos != t.StartCount) {
            t.GatePos = t.StartCount;
            movedToEnd = true;
        }
    }
    t.OnDeckText = p_.gate.UpcomingRacer(Course::Blue, t.GatePos, 2);
    t.NextUpText = p_.gate.UpcomingRacer(Course::Blue, t.GatePos, 1);
    t.InGateText = p_.gate.UpcomingRacer(Course::Blue, t.GatePos, 0);
    if (movedToEnd) {
        t.InGateText = t.NextUpText;
        t.NextUpText.clear();
    }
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
    takenWhole_.clear();
    if (s.CurRun != 1 && s.CurRun != 2) return true;
    categoryOfRacerInGate();
    takenWhole_ = takeUpSameStart();
    for (std::string& line : takeUpSameFinish()) takenWhole_.push_back(std::move(line));
    for (std::string& line : takeUpFalseStart()) takenWhole_.push_back(std::move(line));
    for (std::string& line : takeUpFalseStartReversal()) takenWhole_.push_back(std::move(line));
    for (std::string& line : takeUpStatus()) takenWhole_.push_back(std::move(line));
    takeUpHeatDns();
    ghost_ = ghostInLog();
    RunInProgress run(s, p_.boxes, p_.texts);
    const std::vector<BackFromFinish> backFromFinish = this->backFromFinish();
    const bool two = twoCourses();
    std::vector<int> everyCategory;
    for (int c = 1; c <= s.NumCats; ++c) everyCategory.push_back(c);
    std::vector<int> onACourse;
    std::map<int, Course> startedOn = two ? courseOfNewestStarts() : std::map<int, Course>{};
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
        CourseResume r;
        if (!run.resume(c, tables(c), cats, loggedStarts(c), restartedInGate(c), backFromFinish, startedOn,
                        typedFinishing(c), operatorOrder(c), r))
            return false;
        p_.loop.courses[c] = r.timing;
        gateAfterTiedFalseStarts(c, r.takenBack);
        if (!r.takenBack.empty()) {
            resumeLog_.push_back(courseNote(p_.texts, TxtTakenBack, c, bibTexts(r.takenBack)));
        }
        if (!r.takenUp.empty()) {
            resumeLog_.push_back(courseNote(p_.texts, TxtBackOnCourse, c, bibTexts(r.takenUp)));
            if (two) regateAfterResume(c);
        }
        if (two) gateAfterResume(c);
        if (two) gatePastDns(c);
    }
    if (two) {
        std::vector<int> others;
        for (int c : everyCategory)
            if (std::find(onACourse.begin(), onACourse.end(), c) == onACourse.end()) others.push_back(c);
        run.tellUnplaced(others, startedOn);
    }
    return true;
}

void RunSetUp::takeUpCutPasses() {
    RaceSettings& s = p_.race;
    if (s.CurRun != 1 && s.CurRun != 2) return;
    std::vector<std::string> taken = std::move(takenWhole_);
    takenWhole_.clear();
    for (const auto& lines :
         {takeUpPartnerStarts(), takeUpMoveFinish(), takeUpFalseFinish(), takeUpFalseFinishReversal(),
          takeUpMadeFinish(), takeUpDueDnf(), takeUpStackedFinish(), takeUpHeat(), takeUpRestart()})
        taken.insert(taken.end(), lines.begin(), lines.end());
    racerInGateAfterResume();
    reversedDnsAfterResume();
    ghostAfterResume();
    const std::vector<std::string> typed = takeUpTypedTime();
    taken.insert(taken.end(), typed.begin(), typed.end());
    const std::vector<std::string> started = takeUpStart();
    taken.insert(taken.end(), started.begin(), started.end());
    // A wand start cut short goes to whoever stands in the Red gate: the
    // heat a DNS decided, the racer put in the gate and the ghost racer are
    // back there first.
    const std::vector<std::string> wand = takeUpWandStart();
    taken.insert(taken.end(), wand.begin(), wand.end());
    falseStartAfterResume();
    mendCutBestLists();
    if (taken.empty()) return;
    // The log says it after the run's heading, with the racers put back;
    // the operator is told at once.
    resumeLog_.push_back(text(TxtPassTakenUp));
    std::string shown = text(TxtPassTakenUpBox);
    for (const std::string& line : taken) {
        resumeLog_.push_back(line);
        shown += "\r\n" + line;
    }
    p_.boxes.ShowMsg(0, shown);
}

namespace {

double runStart(const RacerRec& r, int run) {
    return run == 2 ? r.S2Tod : r.S1Tod;
}
double runFinish(const RacerRec& r, int run) {
    return run == 2 ? r.F2Tod : r.F1Tod;
}

}  // namespace

namespace {

// The bib a log line of the text shows at its "XbbbX" (the text centred or
// not; 0 the ghost racer); -1 when the line is not that text.
int bibOfLogText(const std::string& line, const std::string& pattern) {
    const std::size_t at = pattern.find("XbbbX");
    if (at == std::string::npos) return -1;
    const std::string before = TrimStr(pattern.substr(0, at)), after = TrimStr(pattern.substr(at + 5));
    const std::string l = TrimStr(line);
    if (l.size() <= before.size() + after.size() || l.rfind(before, 0) != 0 ||
        l.compare(l.size() - after.size(), after.size(), after) != 0)
        return -1;
    const std::string bib = TrimStr(l.substr(before.size(), l.size() - before.size() - after.size()));
    if (bib.empty() || bib.size() > 3 ||
        !std::all_of(bib.begin(), bib.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::stoi(bib);
}

// The bibs a log line of the text shows at its placeholders ("XbbbX",
// "XnnnX", ...), in the text's order, each with any blanks around it;
// nothing when the line is not that text.
std::vector<int> bibsOfLogText(const std::string& line, const std::string& pattern) {
    // The text's words between its placeholders.
    std::vector<std::string> words;
    const std::string p = TrimStr(pattern);
    std::size_t from = 0;
    for (;;) {
        std::size_t at = p.find('X', from);
        while (at != std::string::npos &&
               !(at + 4 < p.size() && p[at + 4] == 'X' && std::islower(static_cast<unsigned char>(p[at + 1])) &&
                 std::islower(static_cast<unsigned char>(p[at + 2])) &&
                 std::islower(static_cast<unsigned char>(p[at + 3]))))
            at = p.find('X', at + 1);
        words.push_back(TrimStr(p.substr(from, at == std::string::npos ? std::string::npos : at - from)));
        if (at == std::string::npos) break;
        from = at + 5;
    }
    if (words.size() < 2) return {};
    const std::string l = TrimStr(line);
    std::size_t pos = 0;
    auto blanks = [&] {
        while (pos < l.size() && l[pos] == ' ') ++pos;
    };
    std::vector<int> bibs;
    for (std::size_t w = 0; w < words.size(); ++w) {
        if (l.compare(pos, words[w].size(), words[w]) != 0) return {};
        pos += words[w].size();
        blanks();
        if (w + 1 == words.size()) break;
        std::size_t digits = 0;
        while (pos + digits < l.size() && std::isdigit(static_cast<unsigned char>(l[pos + digits]))) ++digits;
        if (digits < 1 || digits > 3) return {};
        bibs.push_back(std::stoi(l.substr(pos, digits)));
        pos += digits;
        blanks();
    }
    if (pos != l.size()) return {};
    return bibs;
}

// Where the lines of run 2 begin in the log's lines: after the newest
// racer's run of run 1 alone (in run 1, the lines' beginning).
std::size_t runBegins(const Texts& texts, const std::vector<std::string>& tail, int run) {
    if (run != 2) return 0;
    const std::string two = TrimStr(texts.ResText(3171).substr(0, texts.ResText(3171).find("XtttX")));
    for (std::size_t i = tail.size(); i-- > 0;) {
        if (readLoggedRuns(texts, {tail[i]}).size() != 1) continue;
        if (i + 1 < tail.size() && TrimStr(tail[i + 1]).rfind(two, 0) == 0) continue;
        return i + 1;
    }
    return 0;
}

}  // namespace

std::vector<std::string> RunSetUp::takeUpSameFinish() {
    // A same finish logs itself whole first (a row of dots, "False Finish B
    // - Finish is A's", a row of dots); then A takes B's finish in his
    // record, then B's run is cleared and his finish time goes. When the
    // log ends with those lines, the stop came inside it: what the records
    // do not show yet is done now, from B's finish where A has not taken it
    // yet, from A's where he has.
    RaceSettings& s = p_.race;
    const int run = s.CurRun;
    const SharedLog log = runLog();
    const std::vector<std::string>& tail = *log;
    const std::string dots(35, '.');
    if (tail.size() < 3 || TrimStr(tail.back()) != dots || TrimStr(tail[tail.size() - 3]) != dots) return {};
    const std::string& said = tail[tail.size() - 2];
    const std::vector<int> bibs = bibsOfLogText(said, text(3336));
    if (bibs.size() != 2) return {};
    const int b = bibs[0], a = bibs[1];
    if (a < 1 || b < 1 || a > kMaxBib || b > kMaxBib || a == b) return {};
    auto readA = ReadRacerRec(s, a);
    auto readB = ReadRacerRec(s, b);
    if (!readA) throw std::runtime_error(readA.message());
    if (!readB) throw std::runtime_error(readB.message());
    RacerRec racerA = *readA, racerB = *readB;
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

std::vector<std::string> RunSetUp::takeUpMoveFinish() {
    // A move of the finish logs itself whole first ("False Finish F",
    // "*** REVERSE False Finish ***", "FINISH PULSE moved from F to B", the
    // line moved; without the false finish where a "DNS" F headed the
    // finishers); then F's finish is taken back in his record (he keeps
    // its time of day, the finish he gives away), then B's finish is undone
    // and made again with the line. When the log ends with those lines, the
    // stop came inside it: what the rebuilt courses do not show yet is done
    // now.
    RaceSettings& s = p_.race;
    const int run = s.CurRun;
    const SharedLog log = runLog();
    const std::vector<std::string>& tail = *log;
    const std::size_t n = tail.size();
    if (n < 3) return {};
    const std::vector<int> moved = bibsOfLogText(tail[n - 2], text(3337));
    if (moved.size() != 2 || TrimStr(tail[n - 3]) != TrimStr(text(3248))) return {};
    const int f = moved[0], b = moved[1];
    if (f < 1 || b < 1 || f > kMaxBib || b > kMaxBib || f == b) return {};
    const bool falseFinished = n >= 4 && bibsOfLogText(tail[n - 4], text(3161)) == std::vector<int>{f};
    auto readF = ReadRacerRec(s, f);
    auto readB = ReadRacerRec(s, b);
    if (!readF) throw std::runtime_error(readF.message());
    if (!readB) throw std::runtime_error(readB.message());
    // Without the false finish, F was a "DNS": his record stays as it is.
    if (!falseFinished && TrimStr(run == 2 ? readF->Stat2 : readF->Stat1) != "DNS") return {};
    std::string line = tail[n - 1];
    const double when = p_.pulses.pulseSeconds(line);
    const bool holds = RunInProgress::finishedWithTime(*readB, run) && toUnits(runFinish(*readB, run)) == toUnits(when);
    // The course the move was made on: the one F or B is on, or heads the
    // finishers of.
    std::optional<Course> course;
    for (Course c : {Course::Blue, Course::Red}) {
        if (c == Course::Red && !twoCourses()) break;
        CourseTables& t = tables(c);
        const int count = p_.loop.courses[c].LastFinishersCount;
        auto among = [&](int bib) {
            if (t.ONCOURSE(bib, OnCourseOp::Check) >= 1) return true;
            for (int i = 1; i <= count && i <= kLastFinishersSize; ++i)
                if (t.LastFinishers[static_cast<std::size_t>(i)].bib() == bib) return true;
            return false;
        };
        if ((falseFinished && among(f)) || (!falseFinished && among(b))) course = c;
    }
    if (!course) return {};
    const Course c = *course;
    CourseTables& t = tables(c);
    CourseTiming& timing = p_.loop.courses[c];
    if (holds) {
        headFinishers(c, b);
        return {};
    }
    std::vector<std::string> said;
    if (falseFinished && RunInProgress::finishedWithTime(*readF, run)) {
        // He still holds it, as the newest finisher.
        if (timing.LastFinishersCount < 1 || t.LastFinishers[1].bib() != f) return {};
        if (!p_.pulses.FalseFinish(c, timing.LastFinishersCount, timing.FinishAlarmCount, true)) return {};
        said.push_back(TrimStr(tail[n - 4]));
    }
    std::string heading;
    RunLogLines lines;
    const std::string fText = std::to_string(f);
    const bool refinished =
        t.ONCOURSE(b, OnCourseOp::Check) >= 1
            ? p_.pulses.RefinishFromCourse(c, timing.LastFinishersCount, b, line, heading, lines, timing.LastFinishTime)
            : p_.pulses.RefinishRacer(c, timing.LastFinishersCount, fText, b, line, heading, lines,
                                      timing.LastFinishTime, true);
    if (refinished) said.push_back(TrimStr(tail[n - 2]));
    // The course's last finish pulse is the one moved.
    timing.LastFinishTime = when;
    return said;
}

void RunSetUp::takeUpHeatDns() {
    // The DNS pass of a parallel race whose heat the operator decided logs
    // the DNS and the decision first (its last line names the heat), then
    // writes the DNS, then the bye or the ghost racer in the gate, then the
    // pair. When the log ends with that line and the racer has no DNS yet,
    // the stop came before it: he gets it now, before the courses are
    // rebuilt from the records.
    cutHeat_.reset();
    heatDnsWritten_ = false;
    RaceSettings& s = p_.race;
    const int run = s.CurRun;
    const SharedLog log = runLog();
    const std::vector<std::string>& tail = *log;
    if (tail.empty()) return;
    const std::optional<DnsHeatLine> heat = readDnsHeatLine(p_.texts, tail.back());
    if (!heat || heat->bib < 1 || heat->bib > kMaxBib || (heat->course == Course::Red && !twoCourses())) return;
    auto read = ReadRacerRec(s, heat->bib);
    if (!read) throw std::runtime_error(read.message());
    RacerRec racer = *read;
    if (racer.FinFlg >= run) {
        // Done with the run otherwise: this is no DNS cut short.
        if (TrimStr(run == 2 ? racer.Stat2 : racer.Stat1) != "DNS") return;
    } else {
        if (runStart(racer, run) >= 0 && !startTakenBack(racer, run)) return;
        p_.pulses.statusInRecord(heat->course, "DNS", -1, racer);
        p_.ranking.writeRacer(heat->bib, racer);
        heatDnsWritten_ = true;
    }
    cutHeat_ = heat;
}

std::vector<std::string> RunSetUp::takeUpHeat() {
    // The rest of a DNS pass whose heat the log ends with (takeUpHeatDns):
    // the DNS'd racer at the head of his course's last finishers (a
    // continued run rebuilds them from the times of the records, which a
    // DNS has none of) and his gate moved past him; the opponent's bye at
    // the time the log gives, unless his record has it; the ghost racer
    // into the DNS'd racer's gate (where only the running program kept
    // him); the pair.
    if (!cutHeat_) return {};
    const DnsHeatLine heat = *cutHeat_;
    cutHeat_.reset();
    RaceSettings& s = p_.race;
    const int run = s.CurRun;
    const Course own = heat.course, other = otherCourse(own);
    bool taken = heatDnsWritten_;
    {
        CourseTables& t = tables(own);
        int& count = p_.loop.courses[own].LastFinishersCount;
        bool listed = false;
        for (int i = 1; i <= count && i <= kLastFinishersSize; ++i)
            listed = listed || t.LastFinishers[static_cast<std::size_t>(i)].bib() == heat.bib;
        if (!listed) {
            auto read = ReadRacerRec(s, heat.bib);
            if (!read) throw std::runtime_error(read.message());
            p_.pulses.headWithDns(own, *read, count);
        }
    }
    passGate(own, heat.bib);
    using Heat = ParallelDnsAnswer::Heat;
    ParallelDnsAnswer answer;
    answer.opponent = heat.opponent;
    if (heat.reverse) {
        // The racer back in his gate, his DNS taken away, as the answer
        // does it (his restart confirmed again).
        answer.heat = Heat::Reverse;
        answer.opponent = 0;
        p_.commands.ParallelDns(own, heat.bib, p_.loop.courses[Course::Blue].LastFinishersCount,
                                p_.loop.courses[Course::Red].LastFinishersCount, answer);
        return {dnsHeatLineText(p_.texts, heat)};
    }
    if (!heat.bye) {
        answer.heat = Heat::Ghost;
    } else if (heat.opponent >= 1 && heat.opponent <= kMaxBib) {
        auto read = ReadRacerRec(s, heat.opponent);
        if (!read) throw std::runtime_error(read.message());
        if (read->FinFlg < run && tables(other).gateBib() == heat.opponent) {
            answer.heat = Heat::Bye;
            answer.byeTime = heat.byeTime;
        } else {
            passGate(other, heat.opponent);
        }
    }
    if (answer.heat != Heat::Stands) {
        p_.commands.ParallelDns(own, heat.bib, p_.loop.courses[Course::Blue].LastFinishersCount,
                                p_.loop.courses[Course::Red].LastFinishersCount, answer);
        taken = true;
    } else if (heat.opponent >= 1 && heat.opponent <= kMaxBib) {
        // The pair is written one racer at a time: a stop may have left
        // either side of it.
        const std::string pairs = pairingFilePath(s.RaceFilePath);
        auto paired = readPairedBib(pairs, heat.bib);
        auto pairedBack = readPairedBib(pairs, heat.opponent);
        if (!paired || *paired != heat.opponent || !pairedBack || *pairedBack != heat.bib) {
            if (auto st = PutPair(pairs, heat.bib, heat.opponent, s.PairedBib); !st)
                throw std::runtime_error(st.message());
            taken = true;
        }
    }
    if (!taken) return {};
    return {dnsHeatLineText(p_.texts, heat)};
}

std::optional<RunSetUp::GhostInLog> RunSetUp::ghostInLog() {
    // The operator's ghost command, and a heat decided after a DNS, put the
    // ghost racer into a gate; the log's line says so (a heat's before any
    // record is written). He leaves the gate by a start of his own and comes
    // back to it by his false start; no record holds either. The lines after
    // the newest such line of this run say where he is. (A heat line the
    // log ends with is the pass itself, taken up by takeUpHeat.)
    RaceSettings& s = p_.race;
    const int run = s.CurRun;
    if (!twoCourses()) return std::nullopt;
    const SharedLog log = runLog();
    const std::vector<std::string>& tail = *log;
    const std::size_t from = runBegins(p_.texts, tail, run);
    std::optional<DnsHeatLine> heat;
    std::optional<Course> course;
    std::size_t at = 0;
    for (std::size_t i = tail.size(); i-- > from;) {
        // A reversed DNS puts no ghost racer in a gate, nor does a bye.
        if ((heat = readDnsHeatLine(p_.texts, tail[i])) && !heat->reverse) {
            if (heat->bye) return std::nullopt;
            course = heat->course;
            at = i;
            break;
        }
        heat.reset();
        if (const auto put = readGhostGateLogLine(p_.texts, tail[i]); put && put->inGate) {
            course = put->course;
            at = i;
            break;
        }
    }
    if (!course) return std::nullopt;
    if (heat) {
        if (at + 1 >= tail.size() || heat->bib < 1 || heat->bib > kMaxBib) return std::nullopt;
        // The pass was whole: the racer DNS'd.
        auto read = ReadRacerRec(s, heat->bib);
        if (!read) throw std::runtime_error(read.message());
        if (read->FinFlg < run || TrimStr(run == 2 ? read->Stat2 : read->Stat1) != "DNS") return std::nullopt;
    }
    // On course he passes the timing points and leaves by his finish or his
    // DNF (its run lines, with bib "000").
    auto ghostRunLine = [&](const std::string& l) {
        const std::vector<LoggedRun> runs = readLoggedRuns(p_.texts, {l});
        return runs.size() == 1 && runs.front().bib == 0;
    };
    const CourseTables& t = tables(*course);
    GhostInLog ghost;
    ghost.course = *course;
    for (std::size_t i = at + 1; i < tail.size(); ++i) {
        const std::string& l = tail[i];
        if (pulseLogBib(p_.texts, l, 0) == 0) {
            // His start is among the course's; on course, he goes back among
            // the racers there, in the order they reached his section.
            const double when = p_.pulses.pulseSeconds(l);
            LoggedStart g;
            g.onCourse = true;
            g.entry = t.blankEntry();
            g.entry.setRacerText(ghostStartEntry());
            g.entry.StartTime = when;
            g.entry.StartPcTime = when - (s.SyncOffset > 0 ? syncDiff(s) : 0.0);
            g.section = 0;
            g.arrival = when;
            ghost.started = g;
        } else if (bibOfLogText(TrimStr(l), text(3163)) == 0) {
            ghost.started.reset();
            ghost.outOfGate = false;
        } else if (const auto out = readGhostGateLogLine(p_.texts, l);
                   out && !out->inGate && out->course == ghost.course && !ghost.started) {
            // His DNS while he stood in the gate.
            ghost.outOfGate = true;
        } else if (!ghost.started || !ghost.started->onCourse) {
            continue;
        } else if (pulseLogBib(p_.texts, l, 6) == 0 || ghostRunLine(TrimStr(l))) {
            ghost.started->onCourse = false;
        } else {
            for (int n = 1; n <= std::min(t.IntCount, 5); ++n)
                if (pulseLogBib(p_.texts, l, n) == 0) {
                    ghost.started->section = n;
                    ghost.started->arrival = p_.pulses.pulseSeconds(l);
                }
        }
    }
    return ghost;
}

std::vector<LoggedStart> RunSetUp::loggedStarts(Course c) const {
    if (!ghost_ || ghost_->course != c || !ghost_->started) return {};
    return {*ghost_->started};
}

std::map<int, Course> RunSetUp::courseOfNewestStarts() const {
    // Only where each course has a start channel of its own does a start
    // line say which course it was taken on. A racer of a category only one
    // course runs is that course's: only the racers of a category both
    // courses run, or neither, are placed by their start lines (a start
    // line the program rebuilds for a correction on Red names the Blue
    // start channel).
    const RaceSettings& s = p_.race;
    const std::string blue = TrimStr(s.ChannelCodes[kChanStart]), red = TrimStr(s.ChannelCodes[kChanStart2]);
    if (isSingleTriggerRace(s) || blue.empty() || red.empty() || blue == red) return {};
    const SharedLog log = runLog();
    std::map<int, Course> on;
    for (std::size_t i = runBegins(p_.texts, *log, s.CurRun); i < log->size(); ++i) {
        const std::string& l = (*log)[i];
        const int b = pulseLogBib(p_.texts, l, 0).value_or(-1);
        if (b < 1 || b > kMaxBib) continue;
        const int cat = CategoryOfBib(s, b);
        if ((cat == s.CurCat[0]) != (cat == s.CurCat[1])) continue;
        const std::string channel = TrimStr(PulseChannel(s, l));
        if (channel == blue) {
            on[b] = Course::Blue;
        } else if (channel == red) {
            on[b] = Course::Red;
        }
    }
    return on;
}

std::vector<BackFromFinish> RunSetUp::backFromFinish() const {
    const RaceSettings& s = p_.race;
    const int run = s.CurRun;
    const SharedLog log = runLog();
    const std::vector<std::string>& tail = *log;
    // Each racer's newest run of this run as the log shows it, and whether
    // a false finish came after it.
    std::map<int, std::string> shown;
    std::vector<BackFromFinish> back;
    auto forget = [&](int bib) {
        back.erase(std::remove_if(back.begin(), back.end(), [&](const BackFromFinish& b) { return b.bib == bib; }),
                   back.end());
    };
    for (std::size_t i = runBegins(p_.texts, tail, run); i < tail.size(); ++i) {
        const std::string& l = tail[i];
        if (const int b = bibOfLogText(l, text(3161)); b >= 1 && b <= kMaxBib) {
            forget(b);
            back.push_back({b, shown[b] == "DNF"});
            continue;
        }
        if (const std::vector<int> bibs = bibsOfLogText(l, text(3336));
            bibs.size() == 2 && bibs[0] >= 1 && bibs[0] <= kMaxBib) {
            forget(bibs[0]);
            back.push_back({bibs[0], shown[bibs[0]] == "DNF", bibs[1]});
            continue;
        }
        if (const std::vector<LoggedRun> runs = readLoggedRuns(p_.texts, {l}); runs.size() == 1) {
            // In run 2 the racer's run is the line below his run-1 line.
            const int b = runs.front().bib;
            std::string runShown = runs.front().shown;
            if (run == 2) {
                if (i + 1 >= tail.size()) continue;
                const std::vector<LoggedRun> both = readLoggedRuns(p_.texts, {l, tail[i + 1]});
                if (both.size() != 1 || both.front().run != 2) continue;
                runShown = both.front().shown;
            }
            shown[b] = TrimStr(runShown);
            forget(b);
            continue;
        }
        // Started again (after his false start) or sent back to the gate.
        if (const int b = pulseLogBib(p_.texts, l, 0).value_or(-1); b >= 1) forget(b);
        if (const int b = bibOfLogText(l, text(3163)); b >= 1) forget(b);
    }
    return back;
}

std::vector<OrderedRacer> RunSetUp::operatorOrder(Course course) const {
    const SharedLog log = runLog();
    const std::vector<std::string>& lines = *log;
    std::optional<CourseOrderLine> newest;
    std::size_t at = 0;
    for (std::size_t i = runBegins(p_.texts, lines, p_.race.CurRun); i < lines.size(); ++i) {
        std::optional<CourseOrderLine> line = readCourseOrderLogLine(p_.texts, lines[i]);
        if (line && line->course == course) {
            newest = std::move(line);
            at = i;
        }
    }
    if (!newest) return {};
    std::set<int> since;
    for (std::size_t i = at + 1; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        for (int point = 0; point <= 6; ++point)
            if (const std::optional<int> b = pulseLogBib(p_.texts, l, point)) since.insert(*b);
        if (const auto put = readRacerInGateLogLine(p_.texts, l)) since.insert(put->bib);
        if (const int b = bibOfLogText(l, text(3161)); b >= 1) since.insert(b);
        if (const std::vector<int> bibs = bibsOfLogText(l, text(3336)); !bibs.empty()) since.insert(bibs[0]);
    }
    std::vector<OrderedRacer> ordered;
    for (std::size_t s = 0; s < newest->sections.size(); ++s) {
        const std::vector<int>& section = newest->sections[s];
        for (std::size_t k = 0; k < section.size(); ++k)
            if (section[k] >= 1 && !since.contains(section[k]))
                ordered.push_back({section[k], static_cast<int>(s), static_cast<int>(section.size() - k)});
    }
    return ordered;
}

std::vector<PutInGate> racersPutInGate(const Texts& texts, const RaceSettings& race,
                                       const std::vector<std::string>& tail, Course course) {
    std::vector<PutInGate> puts;
    const std::size_t from = runBegins(texts, tail, race.CurRun);
    for (std::size_t i = from; i < tail.size(); ++i) {
        const auto l = readRacerInGateLogLine(texts, tail[i]);
        if (!l || l->course != course) continue;
        PutInGate put;
        put.bib = l->bib;
        for (std::size_t j = i + 1; j < tail.size() && !put.startedSince; ++j)
            put.startedSince = pulseLogBib(texts, tail[j], 0) == l->bib;
        for (std::size_t j = i; j-- > from && !put.startBefore;)
            if (pulseLogBib(texts, tail[j], 0) == l->bib) put.startBefore = TimeToSecs(PulseTimeOfDay(race, tail[j]));
        puts.push_back(put);
    }
    return puts;
}

std::optional<PutInGate> racerPutInGate(const Texts& texts, const RaceSettings& race,
                                        const std::vector<std::string>& log, Course course) {
    const std::vector<PutInGate> puts = racersPutInGate(texts, race, log, course);
    if (puts.empty()) return std::nullopt;
    return puts.back();
}

std::optional<PutInGate> racerPutInGate(const Texts& texts, const RaceSettings& race, Course course) {
    return racerPutInGate(texts, race, wholeLog(race.RaceFilePath), course);
}

std::vector<int> RunSetUp::restartedInGate(Course c) const {
    // A finisher put in the gate again keeps his old start in his record
    // until his new one: while the log shows no start of his since, he is
    // not on course, whether he stands in the gate still or another racer
    // was put there in his place.
    if (c == Course::Red && !twoCourses()) return {};
    std::vector<int> waiting;
    for (const PutInGate& put : racersPutInGate(p_.texts, p_.race, *runLog(), c)) {
        if (put.bib < 1 || put.bib > kMaxBib) continue;
        auto read = ReadRacerRec(p_.race, put.bib);
        if (!read) throw std::runtime_error(read.message());
        if (waitsInGate(put, *read)) waiting.push_back(put.bib);
    }
    return waiting;
}

bool RunSetUp::waitsInGate(const PutInGate& put, const RacerRec& r) const {
    const int run = p_.race.CurRun;
    const double start = runStart(r, run);
    if (start < 0 || startTakenBack(r, run)) return true;
    if (put.startedSince) return false;
    return put.startBefore && toUnits(*put.startBefore) == toUnits(start);
}

void RunSetUp::categoryOfRacerInGate() {
    // A racer of another category put in a course's gate (a finisher's
    // restart among them) took the course to his category; the race file,
    // or the heat chosen at the set-up, may still name the one before.
    // While the log shows no start of his since, he stands in that gate, and
    // the course runs his category again.
    RaceSettings& s = p_.race;
    for (Course c : {Course::Blue, Course::Red}) {
        if (c == Course::Red && !twoCourses()) break;
        const std::optional<PutInGate> put = racerPutInGate(p_.texts, s, *runLog(), c);
        if (!put || put->startedSince || put->bib < 1 || put->bib > kMaxBib) continue;
        const int cat = CategoryOfBib(s, put->bib);
        if (cat > 0 && cat != s.CurCat[static_cast<std::size_t>(courseIndex(c))]) p_.ranking.BuildRunList(c, cat, -1);
    }
}

void RunSetUp::racerInGateAfterResume() {
    // The racer the operator put in a course's gate, whose start has not
    // come yet, stands there again: no file keeps where the gate stood. The
    // newest such line of this run counts; once he started, or was given a
    // status or a finish, his record says where he is.
    RaceSettings& s = p_.race;
    const int run = s.CurRun;
    for (Course c : {Course::Blue, Course::Red}) {
        if (c == Course::Red && !twoCourses()) break;
        const std::optional<PutInGate> put = racerPutInGate(p_.texts, s, *runLog(), c);
        if (!put || put->bib < 1 || put->bib > kMaxBib) continue;
        auto read = ReadRacerRec(s, put->bib);
        if (!read) throw std::runtime_error(read.message());
        if (read->FinFlg >= run || !waitsInGate(*put, *read)) continue;
        CourseTables& t = tables(c);
        const int pos = p_.gate.FindStartBib(c, put->bib);
        if (pos < 1) continue;
        t.GatePos = pos;
        p_.gate.ShowGate(c);
        // Put in the gate, he was made ready with the course's start
        // position counted from its first racer, and the course's header
        // saved with it: a category the course took for him whose header the
        // stop left unsaved has no position yet, and his start would leave
        // the gate on him.
        std::int16_t& next = s.NextStartPos[static_cast<std::size_t>(courseIndex(c))];
        if (next == 0) {
            next = 1;
            p_.pulses.saveHeader(c);
        }
    }
}

void RunSetUp::ghostAfterResume() {
    // The ghost racer the log shows started went back with the racers of
    // the records (loggedStarts): his start among the course's, on course
    // among the racers there. One who has not started stands in his gate
    // again, unless he was given "DNS" there.
    if (!ghost_) return;
    const GhostInLog ghost = *ghost_;
    ghost_.reset();
    if (ghost.started || ghost.outOfGate) return;
    const Course c = ghost.course;
    if (tables(c).gateBib() == 0 && !TrimStr(tables(c).InGateText).empty()) return;
    int bib = kGhostGateBib;
    std::string noCategory;
    p_.pulses.StartRacer(c, bib, p_.loop.courses[c].LastFinishersCount, noCategory);
}

void RunSetUp::reversedDnsAfterResume() {
    // A reversed DNS puts its racer back in his gate, where his DNS had
    // moved it past him; the course's start position stays past him, and
    // no file keeps the gate. While no newer line of the course put another
    // racer (or the ghost racer) in the gate and he has not started since,
    // he stands there again. (A reversal the log ends with is the pass
    // itself, taken up by takeUpHeat.)
    RaceSettings& s = p_.race;
    const int run = s.CurRun;
    if (!twoCourses()) return;
    const SharedLog log = runLog();
    const std::vector<std::string>& tail = *log;
    const std::size_t from = runBegins(p_.texts, tail, run);
    for (Course c : {Course::Blue, Course::Red}) {
        for (std::size_t i = tail.size(); i-- > from;) {
            if (const auto put = readRacerInGateLogLine(p_.texts, tail[i]); put && put->course == c) break;
            if (const auto ghost = readGhostGateLogLine(p_.texts, tail[i]); ghost && ghost->course == c) break;
            const std::optional<DnsHeatLine> heat = readDnsHeatLine(p_.texts, tail[i]);
            if (!heat || heat->course != c) continue;
            if (!heat->reverse || heat->bib < 1 || heat->bib > kMaxBib) break;
            auto read = ReadRacerRec(s, heat->bib);
            if (!read) throw std::runtime_error(read.message());
            if (read->FinFlg >= run || (runStart(*read, run) >= 0 && !startTakenBack(*read, run))) break;
            p_.loop.courses[c].GateBib = heat->bib;
            gateAfterResume(c);
            break;
        }
    }
}

void RunSetUp::falseStartAfterResume() {
    // A false start takes back the course's newest start and keeps its time
    // with the course until the next false start there; a racer waiting in
    // the gate after his has it back from his record already. A same start
    // ("False Start B Now Back in Start", a row of dots, "Racer A Assigned
    // previous start") keeps no time; a false start followed at once by a
    // DNS or DNF, whose lines begin with a row of dots too, keeps it.
    RaceSettings& s = p_.race;
    const SharedLog log = runLog();
    const std::vector<std::string>& tail = *log;
    const std::string dots(35, '.');
    auto sameStart = [&](std::size_t i) {
        return i + 2 < tail.size() && TrimStr(tail[i + 1]) == dots && bibOfLogText(tail[i + 2], text(3164)) >= 0;
    };
    std::array<bool, 2> settled{};
    for (Course c : {Course::Blue, Course::Red})
        settled[static_cast<std::size_t>(courseIndex(c))] =
            (c == Course::Red && !twoCourses()) || p_.loop.courses[c].FalseStartTime > 0;
    const std::size_t from = runBegins(p_.texts, tail, s.CurRun);
    // The course a bib starts on, by the log's line at: the ghost racer (bib
    // 0) starts on the course whose gate the newest line of this run before
    // it put him in.
    auto courseOf = [&](int bib, std::size_t at) -> std::optional<Course> {
        if (!twoCourses()) return Course::Blue;
        if (bib == 0) {
            for (std::size_t j = at; j-- > from;)
                if (const auto heat = readDnsHeatLine(p_.texts, tail[j]); heat && !heat->reverse && !heat->bye)
                    return heat->course;
                else if (const auto put = readGhostGateLogLine(p_.texts, tail[j]); put && put->inGate)
                    return put->course;
            return std::nullopt;
        }
        const bool blue = p_.gate.FindStartBib(Course::Blue, bib) > 0, red = p_.gate.FindStartBib(Course::Red, bib) > 0;
        if (blue == red) return std::nullopt;
        return blue ? Course::Blue : Course::Red;
    };
    for (std::size_t i = tail.size(); i-- > from && !(settled[0] && settled[1]);) {
        const int bib = bibOfLogText(tail[i], text(3163));
        if (bib < 0 || bib > kMaxBib) continue;
        if (sameStart(i)) continue;
        const std::optional<Course> c = courseOf(bib, i);
        if (!c) continue;
        const std::size_t k = static_cast<std::size_t>(courseIndex(*c));
        if (settled[k]) continue;
        settled[k] = true;
        // The start it took back: his newest start line before it. A false
        // start of the course's in between (its newest start taken back
        // already) left the time of the one before.
        for (std::size_t j = i; j-- > from;) {
            if (pulseLogBib(p_.texts, tail[j], 0) == bib) {
                p_.loop.courses[*c].FalseStartTime = p_.pulses.pulseSeconds(tail[j]);
                break;
            }
            const int other = bibOfLogText(tail[j], text(3163));
            if (other >= 0 && other <= kMaxBib && courseOf(other, j) == c && !sameStart(j)) {
                settled[k] = false;
                break;
            }
        }
    }
}

void RunSetUp::passGate(Course course, int bib) {
    CourseTables& t = tables(course);
    if (bib < 1 || t.gateBib() != bib) return;
    p_.gate.MovePast(course);
}

std::vector<std::string> RunSetUp::takeUpRestart() {
    // A finisher put in the gate again logs "In Gate" first, then takes his
    // finish out of the course's lists and makes his record ready for the
    // run. When the log ends with that line and his record still has him
    // finished, the stop came in between: his restart is finished now.
    RaceSettings& s = p_.race;
    const SharedLog log = runLog();
    const std::vector<std::string>& tail = *log;
    if (tail.empty()) return {};
    const auto put = readRacerInGateLogLine(p_.texts, tail.back());
    if (!put || put->bib < 1 || put->bib > kMaxBib || (put->course == Course::Red && !twoCourses())) return {};
    const Course c = put->course;
    auto read = ReadRacerRec(s, put->bib);
    if (!read) throw std::runtime_error(read.message());
    if (read->FinFlg < s.CurRun || p_.gate.FindStartBib(c, put->bib) < 1) return {};
    p_.pulses.UndoFinishForRestart(c, put->bib, p_.loop.courses[c].LastFinishersCount);
    auto undone = ReadRacerRec(s, put->bib);
    if (!undone) throw std::runtime_error(undone.message());
    p_.pulses.MakeReadyInGate(c, put->bib, *undone, s.CurCat[static_cast<std::size_t>(courseIndex(c))]);
    p_.pulses.saveHeader(c);
    return {TrimStr(tail.back())};
}

std::vector<std::string> RunSetUp::takeUpStackedFinish() {
    // A stacked finish line given to a racer logs itself whole first
    // ("Pulse ASSIGNED FROM STACK TO B", the line); then B's finish of this
    // run, where he had one, is undone in his record, then he is finished
    // with the line. When the log ends with those lines and his record does
    // not show that finish, the stop came inside it: he is finished with
    // the line now, from the course where the rebuilt courses put him.
    RaceSettings& s = p_.race;
    const int run = s.CurRun;
    const SharedLog log = runLog();
    const std::vector<std::string>& tail = *log;
    const std::size_t n = tail.size();
    if (n < 2) return {};
    const int b = bibOfLogText(tail[n - 2], text(3225));
    if (b < 1 || b > kMaxBib) return {};
    // The line as the pass gave it to FinishRacer.
    std::string line = tail[n - 1];
    const double when = p_.pulses.pulseSeconds(line);
    auto read = ReadRacerRec(s, b);
    if (!read) throw std::runtime_error(read.message());
    if (RunInProgress::finishedWithTime(*read, run) && toUnits(runFinish(*read, run)) == toUnits(when)) return {};
    for (Course c : {Course::Blue, Course::Red}) {
        if (c == Course::Red && !twoCourses()) break;
        CourseTables& t = tables(c);
        CourseTiming& timing = p_.loop.courses[c];
        bool finisher = false;
        for (int i = 1; i <= timing.LastFinishersCount && i <= kLastFinishersSize; ++i)
            finisher = finisher || t.LastFinishers[static_cast<std::size_t>(i)].bib() == b;
        std::string heading;
        RunLogLines lines;
        bool finished = false;
        if (t.ONCOURSE(b, OnCourseOp::Check) >= 1)
            finished = p_.pulses.RefinishFromCourse(c, timing.LastFinishersCount, b, line, heading, lines,
                                                    timing.LastFinishTime);
        else if (finisher)
            finished = p_.pulses.RefinishRacer(c, timing.LastFinishersCount, std::to_string(b), b, line, heading, lines,
                                               timing.LastFinishTime, true);
        else
            continue;
        if (!finished) return {};
        return {TrimStr(tail[n - 2]), TrimStr(tail[n - 1])};
    }
    return {};
}

std::vector<std::string> RunSetUp::takeUpFalseFinish() {
    // A false finish, and a finisher moved back up the course, log
    // themselves first ("False Finish B"), then put B back on course and
    // undo his finish in his record and the lists. When the log ends with
    // that line and B, finished in his record (or given "DNF"), stands
    // among a course's finishers rebuilt from it, the stop came in between:
    // the newest finisher is false-finished now, another is moved back up,
    // the line not logged again.
    RaceSettings& s = p_.race;
    const SharedLog log = runLog();
    const std::vector<std::string>& tail = *log;
    if (tail.empty()) return {};
    const int b = bibOfLogText(tail.back(), text(3161));
    if (b < 1 || b > kMaxBib) return {};
    auto read = ReadRacerRec(s, b);
    if (!read) throw std::runtime_error(read.message());
    if (!RunInProgress::finishedWithTime(*read, s.CurRun) &&
        !(RunInProgress::endedWithStatus(*read, s.CurRun) &&
          TrimStr(s.CurRun == 2 ? read->Stat2 : read->Stat1) == "DNF"))
        return {};
    for (Course c : {Course::Blue, Course::Red}) {
        if (c == Course::Red && !twoCourses()) break;
        CourseTiming& timing = p_.loop.courses[c];
        int at = 0;
        for (int i = 1; i <= timing.LastFinishersCount && i <= kLastFinishersSize && at == 0; ++i)
            if (tables(c).LastFinishers[static_cast<std::size_t>(i)].bib() == b) at = i;
        if (at == 0) continue;
        if (at == 1) {
            if (!p_.pulses.FalseFinish(c, timing.LastFinishersCount, timing.FinishAlarmCount, true)) return {};
        } else {
            p_.loop.CommandBib = std::to_string(b);
            p_.pulses.MoveUphill(c, timing.LastFinishersCount, true);
            if (tables(c).ONCOURSE(b, OnCourseOp::Check) < 1) return {};
        }
        return {TrimStr(tail.back())};
    }
    return {};
}

std::vector<std::string> RunSetUp::takeUpFalseFinishReversal() {
    // A false finish reversed logs itself first ("*** REVERSE False Finish
    // ***", then the racer's finish line with his kept finish), then gives
    // him that finish in his record again and logs his run lines. When the
    // log ends with those two lines and his record has not the finish yet,
    // the stop came in between: he finishes now with that line, from the
    // course the rebuilt courses put him on.
    RaceSettings& s = p_.race;
    const int run = s.CurRun;
    const SharedLog log = runLog();
    const std::vector<std::string>& tail = *log;
    const std::size_t n = tail.size();
    if (n < 2 || TrimStr(tail[n - 2]) != TrimStr(text(3248))) return {};
    const int a = pulseLogBib(p_.texts, tail[n - 1], 6).value_or(-1);
    if (a < 1 || a > kMaxBib) return {};
    auto read = ReadRacerRec(s, a);
    if (!read) throw std::runtime_error(read.message());
    std::string line = tail[n - 1];
    const double when = p_.pulses.pulseSeconds(line);
    if (read->FinFlg >= run || toUnits(runFinish(*read, run)) != toUnits(when)) return {};
    CourseTiming* timing = finishFromLog(a, line);
    if (!timing) return {};
    // The course's last finish pulse is the one given back.
    timing->LastFinishTime = when;
    return {TrimStr(tail[n - 2]), TrimStr(tail[n - 1])};
}

CourseTiming* RunSetUp::finishFromLog(int bib, std::string line) {
    for (Course c : {Course::Blue, Course::Red}) {
        if (c == Course::Red && !twoCourses()) break;
        if (tables(c).ONCOURSE(bib, OnCourseOp::Check) < 1) continue;
        CourseTiming& timing = p_.loop.courses[c];
        std::string heading;
        RunLogLines lines;
        if (!p_.pulses.RefinishFromCourse(c, timing.LastFinishersCount, bib, line, heading, lines,
                                          timing.LastFinishTime))
            return nullptr;
        return &timing;
    }
    return nullptr;
}

std::vector<std::string> RunSetUp::takeUpMadeFinish() {
    // The finish a DNF makes in a heat started by one wand (the penalty
    // behind the partner, or the win of the racer left) logs its line given
    // to the racer first ("... Fini B"), then writes his record, then logs
    // his run lines below the line. When the log ends with that line alone
    // (a finish the timer sent logs its line with the run lines, in one
    // write) and his record has not finished the run, the stop came in
    // between: he finishes now with that line, from the course the rebuilt
    // courses put him on.
    RaceSettings& s = p_.race;
    if (!twoCourses() || !isSingleTriggerRace(s)) return {};
    const SharedLog log = runLog();
    const std::vector<std::string>& tail = *log;
    const std::size_t n = tail.size();
    // A false finish reversed logs such a line below its own heading
    // (takeUpFalseFinishReversal).
    if (n < 1 || (n >= 2 && TrimStr(tail[n - 2]) == TrimStr(text(3248)))) return {};
    const int b = pulseLogBib(p_.texts, tail[n - 1], 6).value_or(-1);
    if (b < 1 || b > kMaxBib) return {};
    auto read = ReadRacerRec(s, b);
    if (!read) throw std::runtime_error(read.message());
    if (read->FinFlg >= s.CurRun || !finishFromLog(b, tail[n - 1])) return {};
    return {TrimStr(tail[n - 1])};
}

std::vector<std::string> RunSetUp::takeUpDueDnf() {
    // A DNF while both racers of a heat started by one wand are on course
    // finishes the one closer to the finish at once (takeUpMadeFinish when
    // cut) and gives his partner's DNF in a pass after, the DNFs left due
    // one a pass in the order they were made; the log says each is due with
    // its finish's line, in one write. A due line followed by nothing of
    // its racer's (no finish given to him, no run line) whose racer is
    // still on his course was cut off by the stop before his pass: the
    // DNFs are given now, in the log's order, each by the command the pass
    // runs (in a run with the penalty, the penalty behind his partner).
    RaceSettings& s = p_.race;
    if (!twoCourses() || !isSingleTriggerRace(s)) return {};
    const SharedLog log = runLog();
    const std::vector<std::string>& tail = *log;
    struct Due {
        DueDnfLine racer;
        std::string line;
    };
    std::vector<Due> dues;
    for (std::size_t at = runBegins(p_.texts, tail, s.CurRun); at < tail.size(); ++at) {
        const auto due = readDueDnfLogLine(p_.texts, tail[at]);
        if (!due || due->bib < 1) continue;
        const std::vector<std::string> since(tail.begin() + static_cast<std::ptrdiff_t>(at) + 1, tail.end());
        const auto hisLine = [&](const std::string& line) { return pulseLogBib(p_.texts, line, 6) == due->bib; };
        const auto hisRun = [&](const LoggedRun& r) { return r.bib == due->bib; };
        const std::vector<LoggedRun> runs = readLoggedRuns(p_.texts, since);
        if (std::any_of(since.begin(), since.end(), hisLine) || std::any_of(runs.begin(), runs.end(), hisRun)) continue;
        dues.push_back({*due, TrimStr(tail[at])});
    }

    PulseLoopState& loop = p_.loop;
    const int active = loop.ActiveCourse;
    std::vector<std::string> taken;
    for (const Due& due : dues) {
        if (tables(due.racer.course).ONCOURSE(due.racer.bib, OnCourseOp::Check) < 1) continue;
        loop.ActiveCourse = due.racer.course == Course::Red ? 2 : 1;
        loop.CommandBib = std::to_string(due.racer.bib);
        std::string line;
        p_.commands.run("F9", line);
        // A finish the DNF makes (the penalty) is given from the course he
        // is on; nothing is left due after it, his partner having finished.
        if (!TrimStr(line).empty()) finishFromLog(due.racer.bib, line);
        loop.ForcePulse = 0;
        loop.MadeFinishLead.clear();
        loop.MadeFinishBib = 0;
        taken.push_back(due.line);
    }
    if (taken.empty()) return {};
    p_.run.PendingDnfBibs.clear();
    loop.ActiveCourse = active;
    if (active == 2)
        p_.screen.SelectRedCourse();
    else
        p_.screen.SelectBlueCourse();
    return taken;
}

std::vector<DnsHeatLine> RunSetUp::runHeatLines() const {
    const SharedLog log = runLog();
    const std::vector<std::string>& lines = *log;
    std::vector<DnsHeatLine> heats;
    for (std::size_t i = runBegins(p_.texts, lines, p_.race.CurRun); i < lines.size(); ++i)
        if (auto heat = readDnsHeatLine(p_.texts, lines[i])) heats.push_back(*heat);
    return heats;
}

void RunSetUp::mendCutBestLists() {
    // A finish writes the racer's record first, then files his run time and
    // his result in the best-times and top-ranked lists of his category and
    // saves them with the race's header; a pass that takes a finish away or
    // gives it again (a false finish, a moved or same finish, a stacked line
    // given to a finisher) writes his record, then saves the lists without
    // his old entries. A stop in between leaves the stored lists, which a
    // continued run reads from the header, behind the records: each racer
    // of this run of a course's category is made to hold in them what his
    // record says. A finisher the lists miss, or hold with another time (to
    // the decimals of his record), is filed with the times of his record,
    // as his finish files them: a finish that files nothing (a result of 0)
    // holds no entry, as a racer with neither a finish nor a status holds
    // none. (What a racer with a status holds stays as it is.) A bye is no
    // finish and files nothing, whatever his total (in run 2 his run 1):
    // his record cannot tell it from a heat won with a run of 0 (each has
    // his finish as his start), the log's line of the heat does.
    RaceSettings& s = p_.race;
    const int run = s.CurRun;
    const std::vector<DnsHeatLine> heats = runHeatLines();
    auto byeFinish = [&](int bib, const RacerRec& racer) {
        return std::any_of(heats.begin(), heats.end(), [&](const DnsHeatLine& h) {
            return h.bye && h.opponent == bib && toUnits(h.byeTime) == toUnits(runFinish(racer, run));
        });
    };
    // Two times alike to the decimals a record keeps.
    TimeUnits keptUnit = kUnitsPerSecond;
    for (int d = 0; d < s.KeepDecimals && keptUnit > 1; ++d) keptUnit /= 10;
    auto alike = [&](double a, double b) { return std::llabs(toUnits(a) - toUnits(b)) < keptUnit; };
    for (Course c : {Course::Blue, Course::Red}) {
        if (c == Course::Red && !twoCourses()) break;
        const int cat = s.CurCat[static_cast<std::size_t>(courseIndex(c))];
        if (cat < 1 || cat > s.NumCats) continue;
        BestTimes& lists = s.best(c);
        // The entry (1..) of the start position in a list, 0 for none.
        auto entryOf = [](const auto& times, const auto& starts, int startPos) {
            for (int i = 1; i <= kBestListSize; ++i)
                if (starts[static_cast<std::size_t>(i)] == startPos &&
                    times[static_cast<std::size_t>(i)] != kEmptyBestTime)
                    return i;
            return 0;
        };
        bool changed = false;
        BibListCursor walk = catBibWalk(s, cat);
        for (int bib = NextCatBib(walk); bib > 0; bib = NextCatBib(walk)) {
            if (bib > kMaxBib) continue;
            auto read = ReadRacerRec(s, bib);
            if (!read) throw std::runtime_error(read.message());
            const RacerRec& racer = *read;
            const int startPos = static_cast<int>(LeadingNumber(TrimStr(racer.Start1)));
            if (startPos < 1) continue;
            const std::string status = TrimStr(run == 2 ? racer.Stat2 : racer.Stat1);
            const bool finished = RunInProgress::finishedWithTime(racer, run);
            if (finished && startsWithD(status)) continue;
            const double runTime = SafeVal(TrimStr(run == 2 ? racer.E2Sec : racer.E1Sec));
            const double result = run == 2 ? SafeVal(TrimStr(racer.Total)) : runTime;
            if (!finished || byeFinish(bib, racer) || !filesInBestLists(result)) {
                if (status.empty() && removeBest(lists, startPos) + removeTop(lists, startPos) > 0) changed = true;
                continue;
            }
            if (const int at = entryOf(lists.BestTime, lists.BestBib, startPos);
                at > 0 && !alike(lists.BestTime[static_cast<std::size_t>(at)], runTime)) {
                removeBest(lists, startPos);
                changed = true;
            }
            if (entryOf(lists.BestTime, lists.BestBib, startPos) == 0 && insertBest(lists, runTime, startPos) > 0)
                changed = true;
            if (const int at = entryOf(lists.TopTime, lists.TopBib, startPos);
                at > 0 && !alike(lists.TopTime[static_cast<std::size_t>(at)], result)) {
                removeTop(lists, startPos);
                changed = true;
            }
            if (entryOf(lists.TopTime, lists.TopBib, startPos) == 0 && topListPlace(lists, result, startPos) > 0) {
                insertTop(lists, result, startPos, topRankedText(racer.Bib, racer.Name, result));
                changed = true;
            }
        }
        if (!changed) continue;
        if (auto st = SaveRaceHdr(s, c); !st.ok())
            throw std::runtime_error("The race file \"" + s.RaceFilePath + "\" cannot be written: " + st.message());
    }
}

std::vector<std::string> RunSetUp::takeUpSameStart() {
    // A same start is logged whole first ("False Start B Now Back in
    // Start", a row of dots, "Racer A Assigned previous start", his start
    // line); then A takes over B's run in his record and B's start is
    // marked taken back. When the newest same start of the log still shows
    // B started and on course and A without a start of his own, the stop
    // came between: A takes B's run and B's start is taken back now.
    RaceSettings& s = p_.race;
    const int run = s.CurRun;
    const SharedLog log = runLog();
    const std::vector<std::string>& tail = *log;
    for (std::size_t i = tail.size(); i-- > 2;) {
        const int a = bibOfLogText(tail[i], text(3164));
        if (a < 0) continue;
        // Only the newest same start can have been cut short; one of the
        // ghost racer changes no record.
        const int b = bibOfLogText(tail[i - 2], text(3163));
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
        return {TrimStr(tail[i - 2]), TrimStr(tail[i])};
    }
    return {};
}

std::vector<std::string> RunSetUp::takeUpFalseStart() {
    // A false start logs itself first ("False Start B Now Back in Start"),
    // then takes B's start back in his record. When the log ends with that
    // line (a same start's is followed by its row of dots) and B's record
    // still has him started and on course, the stop came in between: his
    // start is taken back now, before the courses are rebuilt from the
    // records. (The ghost racer's false start changes no record.)
    RaceSettings& s = p_.race;
    const int run = s.CurRun;
    const SharedLog log = runLog();
    const std::vector<std::string>& tail = *log;
    if (tail.empty()) return {};
    const int b = bibOfLogText(tail.back(), text(3163));
    if (b < 1 || b > kMaxBib) return {};
    auto read = ReadRacerRec(s, b);
    if (!read) throw std::runtime_error(read.message());
    RacerRec racer = *read;
    if (!(runStart(racer, run) >= 0) || startTakenBack(racer, run) || racer.FinFlg >= run) return {};
    (run == 2 ? racer.F2Tod : racer.F1Tod) = -1;
    racer.FalseStartRun = static_cast<std::int16_t>(run);
    p_.ranking.writeRacer(b, racer);
    return {TrimStr(tail.back())};
}

std::vector<std::string> RunSetUp::takeUpStatus() {
    // A DNS or DNF logs the racer's run lines with the status first (a row
    // of dots, then his run lines), then writes the status into his record.
    // When the log ends with those lines and his record has not finished
    // the run, the stop came in between: he gets the status now, before the
    // courses are rebuilt from the records (a DNF from the start his record
    // holds). A DNS whose heat the operator decided ends with the heat's
    // line instead (takeUpHeatDns).
    RaceSettings& s = p_.race;
    const int run = s.CurRun;
    const SharedLog log = runLog();
    const std::vector<std::string>& tail = *log;
    const std::size_t lines = run == 2 ? 2 : 1;
    if (tail.size() < lines + 1 || TrimStr(tail[tail.size() - lines - 1]) != std::string(35, '.')) return {};
    const std::vector<std::string> said(tail.end() - static_cast<std::ptrdiff_t>(lines), tail.end());
    const std::vector<LoggedRun> runs = readLoggedRuns(p_.texts, said);
    if (runs.size() != 1 || runs.front().run != run) return {};
    const std::string kind = TrimStr(runs.front().shown);
    const int b = runs.front().bib;
    if ((kind != "DNS" && kind != "DNF") || b < 1 || b > kMaxBib) return {};
    auto read = ReadRacerRec(s, b);
    if (!read) throw std::runtime_error(read.message());
    RacerRec racer = *read;
    if (racer.FinFlg >= run) return {};
    const double start = runStart(racer, run);
    if (kind == "DNF" && (start < 0 || startTakenBack(racer, run))) return {};
    const Course course = twoCourses() && CategoryOfBib(s, b) == s.CurCat[1] ? Course::Red : Course::Blue;
    p_.pulses.statusInRecord(course, kind, kind == "DNF" ? start : -1, racer);
    p_.ranking.writeRacer(b, racer);
    std::vector<std::string> taken;
    for (const std::string& l : said) taken.push_back(TrimStr(l));
    return taken;
}

std::vector<std::string> RunSetUp::takeUpFalseStartReversal() {
    // A false start reversed logs itself first ("*** REVERSE False Start
    // ***", then the racer's start line with his kept start), then gives him
    // that start in his record again (his push-start trap time is logged
    // after it). When the log ends with those two lines and his record still
    // has the start taken back, the stop came in between: his start stands
    // again now, before the courses are rebuilt from the records.
    RaceSettings& s = p_.race;
    const int run = s.CurRun;
    const SharedLog log = runLog();
    const std::vector<std::string>& tail = *log;
    const std::size_t n = tail.size();
    if (n < 2 || TrimStr(tail[n - 2]) != "*** REVERSE False Start ***") return {};
    const int a = pulseLogBib(p_.texts, tail[n - 1], 0).value_or(-1);
    if (a < 1 || a > kMaxBib) return {};
    auto read = ReadRacerRec(s, a);
    if (!read) throw std::runtime_error(read.message());
    RacerRec racer = *read;
    const double kept = runStart(racer, run);
    if (!startTakenBack(racer, run) || toUnits(kept) != toUnits(p_.pulses.pulseSeconds(tail[n - 1]))) return {};
    setRunStart(racer, run, kept);
    p_.ranking.writeRacer(a, racer);
    return {TrimStr(tail[n - 2]), TrimStr(tail[n - 1])};
}

std::vector<std::string> RunSetUp::takeUpStart() {
    // A start logs its line first, then writes the pairs, the racer's
    // record and the course's header. When the log ends with a start whose
    // racer's record lacks it, the stop came in between: he takes the
    // start now, as the pass takes it, from the gate (where the header
    // still has him, or put back there when the header moved on before his
    // record was written). One wand's start logs the Blue start, then the
    // Red.
    RaceSettings& s = p_.race;
    const int run = s.CurRun;
    const SharedLog log = runLog();
    const std::vector<std::string>& tail = *log;
    // The run lines of a finish the pass made before it (a DNF left due)
    // are logged below the start's line, in the same block.
    const std::size_t first = runBegins(p_.texts, tail, run);
    std::size_t end = tail.size();
    for (std::size_t below = 1; below <= 4 && below + first <= tail.size(); ++below) {
        const std::size_t at = tail.size() - below;
        if (pulseLogBib(p_.texts, tail[at], 6)) break;
        if (pulseLogBib(p_.texts, tail[at], 0)) {
            const std::vector<std::string> runLines(tail.begin() + static_cast<std::ptrdiff_t>(at) + 1, tail.end());
            if (runLines.empty() || !readLoggedRuns(p_.texts, runLines).empty()) end = at + 1;
            break;
        }
    }
    std::size_t from = end;
    while (from > first && end - from < 2 && pulseLogBib(p_.texts, tail[from - 1], 0)) --from;
    std::vector<std::string> taken;
    for (std::size_t i = from; i < end; ++i) {
        const int bib = pulseLogBib(p_.texts, tail[i], 0).value_or(0);
        if (bib < 1 || bib > kMaxBib) continue;
        const bool blue = p_.gate.FindStartBib(Course::Blue, bib) > 0;
        const bool red = twoCourses() && p_.gate.FindStartBib(Course::Red, bib) > 0;
        if (blue == red) continue;
        const Course c = blue ? Course::Blue : Course::Red;
        auto read = ReadRacerRec(s, bib);
        if (!read) throw std::runtime_error(read.message());
        const double tod = p_.pulses.pulseSeconds(tail[i]);
        const bool recorded = !startTakenBack(*read, run) && toUnits(runStart(*read, run)) == toUnits(tod);
        if (read->FinFlg >= run || recorded) continue;
        // Another start of this run in his record is his own since (a
        // partner's finish starts a racer of one wand's heat), unless the
        // line before put him in the gate again after his finish.
        bool restarted = false;
        for (std::size_t j = from; j-- > first;) {
            if (const auto put = readRacerInGateLogLine(p_.texts, tail[j]); put && put->bib == bib) {
                restarted = put->course == c;
                break;
            }
            if (pulseLogBib(p_.texts, tail[j], 0) == bib || pulseLogBib(p_.texts, tail[j], 6) == bib) break;
        }
        if (runStart(*read, run) >= 0 && !startTakenBack(*read, run) && !restarted) continue;
        if (tables(c).gateBib() != bib) {
            const int pos = p_.gate.FindStartBib(c, bib);
            if (pos < 1) continue;
            tables(c).GatePos = pos;
            p_.gate.ShowGate(c);
        }
        // A finisher started again went back on course with his old start,
        // which is no run of his: the new start replaces it.
        if (restarted) tables(c).ONCOURSE(bib, OnCourseOp::Remove);
        CourseTiming& timing = p_.loop.courses[c];
        // The Red racer of one wand's start is paired with the Blue one.
        if (c == Course::Red && isSingleTriggerRace(s)) timing.StartedBib = p_.loop.courses[Course::Blue].StartedBib;
        std::string line = p_.pulses.BuildPulseLine("START", tod);
        p_.pulses.StartPulse(c, line, timing.StartedBib, timing.LastStartTime);
        taken.push_back(TrimStr(tail[i]));
    }
    return taken;
}

std::vector<std::string> RunSetUp::takeUpWandStart() {
    // One wand starts both courses: the Blue racer's start is written first,
    // then the Red racer's. A Blue racer on course whose start the Red
    // course did not answer (the log shows no Red line for it, and the Red
    // racer paired with him has no start) had his Red partner cut off by
    // the stop: the racer in the Red gate takes the same start now.
    RaceSettings& s = p_.race;
    if (!twoCourses() || !isSingleTriggerRace(s)) return {};
    const int run = s.CurRun;
    CourseTiming& blue = p_.loop.courses[Course::Blue];
    CourseTiming& red = p_.loop.courses[Course::Red];
    int blueBib = blue.StartedBib;
    double wand = -1;
    if (blueBib >= 1 && blueBib <= kMaxBib && tables(Course::Blue).ONCOURSE(blueBib, OnCourseOp::Check) > 0) {
        auto blueRec = ReadRacerRec(s, blueBib);
        if (blueRec && !startTakenBack(*blueRec, run)) wand = runStart(*blueRec, run);
    }
    // The ghost racer the wand started in the Blue gate's place (no record
    // holds his start; the log put him back on course) when he is the newer.
    const CourseTables& bt = tables(Course::Blue);
    for (int sec = 0; sec <= bt.IntCount && sec < static_cast<int>(bt.CourseTable.size()); ++sec)
        for (int k = 1; k <= bt.OnCourseCount[static_cast<std::size_t>(sec)]; ++k) {
            const OnCourseEntry& e = bt.CourseTable[static_cast<std::size_t>(sec)][static_cast<std::size_t>(k)];
            if (TrimStr(e.RacerText.substr(0, 4)) != "000" || (wand >= 0 && toUnits(wand) >= toUnits(e.StartTime)))
                continue;
            blueBib = 0;
            wand = e.StartTime;
        }
    if (!(wand >= 0)) return {};
    // The Red course took it: its newest start is the same, or the racer
    // paired with the Blue one has a start of this run.
    if (red.StartedBib >= 1 && red.StartedBib <= kMaxBib) {
        auto r = ReadRacerRec(s, red.StartedBib);
        if (r && toUnits(runStart(*r, run)) == toUnits(wand)) return {};
    }
    if (auto paired = readPairedBib(pairingFilePath(s.RaceFilePath), blueBib);
        blueBib >= 1 && paired && *paired >= 1 && *paired <= kMaxBib) {
        auto r = ReadRacerRec(s, *paired);
        if (r && runStart(*r, run) >= 0 && CategoryOfBib(s, *paired) == s.CurCat[1]) return {};
    }
    // The log, where it shows the Blue start, shows whether the Red course
    // answered its line (a start, or the line ignored).
    const std::string blueMark =
        " " + text(5051) + " " + rightText(blueBib == 0 ? std::string("000") : std::to_string(blueBib), 4);
    const SharedLog log = runLog();
    const std::vector<std::string>& tail = *log;
    for (std::size_t i = tail.size(); i-- > 0;) {
        const std::string& l = tail[i];
        if (l.size() <= blueMark.size() || l.compare(l.size() - blueMark.size(), blueMark.size(), blueMark) != 0)
            continue;
        const std::string line = l.substr(0, l.size() - blueMark.size());
        for (std::size_t j = i + 1; j < tail.size(); ++j)
            if (tail[j].rfind(line, 0) == 0) return {};
        break;
    }
    // The racer in the Red gate, or the ghost racer a DNS put there.
    CourseTables& rt = tables(Course::Red);
    const bool redGhost = TrimStr(rt.InGateText).rfind("000", 0) == 0;
    if (!redGhost && (rt.GatePos < 1 || rt.GatePos > rt.StartCount)) return {};
    const int saved = red.StartedBib;
    red.StartedBib = blueBib;
    std::string line = p_.pulses.BuildPulseLine("START", wand);
    const std::string logged = p_.pulses.StartPulse(Course::Red, line, red.StartedBib, red.LastStartTime);
    if (!pulseLogBib(p_.texts, logged, 0)) {
        red.StartedBib = saved;
        return {};
    }
    return {logged};
}

std::optional<TypedTimeLine> RunSetUp::typedTimeUntaken() const {
    // The racer editor gives a racer a start (putting him in the gate) or a
    // finish (on course) as a timer line that the timing loop takes in the
    // pass right after the commit; the commit logs that time with the
    // edit's lines, before any record is written. When the run's newest
    // such line is followed by no start (finish) of his and he has not
    // finished the run, the stop came before that pass took the line.
    const RaceSettings& s = p_.race;
    const int run = s.CurRun;
    const SharedLog log = runLog();
    const std::vector<std::string>& tail = *log;
    const std::size_t from = runBegins(p_.texts, tail, run);
    std::optional<TypedTimeLine> typed;
    std::size_t at = tail.size();
    while (!typed && at-- > from) typed = readTypedTimeLogLine(p_.texts, tail[at]);
    if (!typed || typed->bib > kMaxBib || (typed->course == Course::Red && !twoCourses())) return std::nullopt;
    const int point = typed->finish ? 6 : 0;
    if (std::any_of(tail.begin() + static_cast<std::ptrdiff_t>(at) + 1, tail.end(),
                    [&](const std::string& l) { return pulseLogBib(p_.texts, l, point) == typed->bib; }))
        return std::nullopt;
    auto read = ReadRacerRec(s, typed->bib);
    if (!read) throw std::runtime_error(read.message());
    if (read->FinFlg >= run) return std::nullopt;
    return typed;
}

std::vector<int> RunSetUp::typedFinishing(Course c) const {
    const std::optional<TypedTimeLine> typed = typedTimeUntaken();
    if (!typed || !typed->finish || typed->course != c) return {};
    return {typed->bib};
}

std::vector<std::string> RunSetUp::takeUpTypedTime() {
    // The time the racer editor gave a racer and the timing loop had not
    // taken when the stop came is taken now, as the pass takes it.
    const std::optional<TypedTimeLine> typed = typedTimeUntaken();
    if (!typed) return {};
    const int bib = typed->bib;
    const Course c = typed->course;
    std::string line = typedTimerLine(p_.race, c, typed->finish, typed->time);
    CourseTiming& timing = p_.loop.courses[c];
    CourseTables& t = tables(c);
    if (typed->finish) {
        // He is on course, whether his record shows the run already or not:
        // he finishes at the end of the course.
        std::string heading;
        RunLogLines lines;
        if (!p_.pulses.RefinishFromCourse(c, timing.LastFinishersCount, bib, line, heading, lines,
                                          timing.LastFinishTime))
            return {};
        return {TrimStr(heading)};
    }
    if (t.ONCOURSE(bib, OnCourseOp::Check) > 0) {
        // His record holds the start (the commit wrote it before the pass,
        // or the pass did before its line): he is on course from it, and
        // the gate moves on from him as his start moves it.
        const int pos = p_.gate.FindStartBib(c, bib);
        if (pos < 1) return {};
        t.GatePos = pos;
        p_.gate.ShowGate(c);
        const std::string bibText(charColumns(t.StartList[static_cast<std::size_t>(pos)], 1, 4));
        p_.gate.MovePast(c);
        return {pulseLogLine(p_.texts, p_.pulses.cleanLine(line), 0, bibText)};
    }
    // Stopped before his record was written: he goes in the gate, as the
    // commit puts him there, and the start takes him out of it.
    if (t.gateBib() != bib) {
        int work = bib;
        std::string categoryText;
        p_.pulses.StartRacer(c, work, timing.LastFinishersCount, categoryText, true);
    }
    if (t.gateBib() != bib) return {};
    const std::string logged = p_.pulses.StartPulse(c, line, timing.StartedBib, timing.LastStartTime);
    if (pulseLogBib(p_.texts, logged, 0) != bib) return {};
    return {logged};
}

std::vector<std::string> RunSetUp::takeUpPartnerStarts() {
    // The first of a heat started by one wand to finish starts his
    // partner's clock: his finish is written, then the partner's start. A
    // partner on course whose start is not that finish was cut off by the
    // stop; he takes it now.
    RaceSettings& s = p_.race;
    if (!twoCourses() || !isSingleTriggerRace(s)) return {};
    const int run = s.CurRun;
    std::vector<std::string> said;
    for (Course c : {Course::Blue, Course::Red}) {
        CourseTables& t = tables(c);
        std::vector<int> bibs;
        for (int sec = 0; sec <= t.IntCount && sec < static_cast<int>(t.CourseTable.size()); ++sec)
            for (int k = 1; k <= t.OnCourseCount[static_cast<std::size_t>(sec)]; ++k)
                bibs.push_back(t.CourseTable[static_cast<std::size_t>(sec)][static_cast<std::size_t>(k)].bib());
        std::vector<int> startedByPartner;
        for (int bib : bibs) {
            if (bib < 1 || bib > kMaxBib) continue;
            auto paired = readPairedBib(pairingFilePath(s.RaceFilePath), bib);
            if (!paired || *paired < 1 || *paired > kMaxBib) continue;
            auto partner = ReadRacerRec(s, *paired);
            auto racer = ReadRacerRec(s, bib);
            if (!partner || !racer || !RunInProgress::finishedWithTime(*partner, run)) continue;
            // The first of the pair to finish keeps his finish as his start.
            const double finish = runFinish(*partner, run);
            if (toUnits(runStart(*partner, run)) != toUnits(finish)) continue;
            startedByPartner.push_back(bib);
            if (toUnits(runStart(*racer, run)) == toUnits(finish)) continue;
            int section = 0, slot = 0;
            p_.pulses.SetStartTime(c, bib, section, slot, finish);
            said.push_back(fillPlaceholders(text(TxtPartnerStart),
                                            {{"XcccX", logCourseName(p_.texts, c)},
                                             {"XbbbX", std::to_string(bib)},
                                             {"XtttX", TrimStr(SecsToTime(finish, s.TimerLayout.FracLen, 1))}}));
        }
        placeByWandStart(c, startedByPartner);
    }
    // A partner out of the heat (a DNS or DNF: the newest finisher of the
    // other course raced the ghost racer or the penalty) takes that finish
    // as his start too, after the finisher's record is written.
    for (Course c : {Course::Blue, Course::Red}) {
        const Course finishedOn = otherCourse(c);
        if (p_.loop.courses[finishedOn].LastFinishersCount < 1) continue;
        const int bib = tables(finishedOn).LastFinishers[1].bib();
        if (bib < 1 || bib > kMaxBib) continue;
        auto racer = ReadRacerRec(s, bib);
        if (!racer || !RunInProgress::finishedWithTime(*racer, run)) continue;
        const double finish = runFinish(*racer, run);
        if (toUnits(runStart(*racer, run)) != toUnits(finish)) continue;
        auto paired = readPairedBib(pairingFilePath(s.RaceFilePath), bib);
        if (!paired || *paired < 1 || *paired > kMaxBib || tables(c).ONCOURSE(*paired, OnCourseOp::Check) > 0) continue;
        auto partner = ReadRacerRec(s, *paired);
        if (!partner || !startsWithD(TrimStr(run == 2 ? partner->Stat2 : partner->Stat1))) continue;
        if (toUnits(runStart(*partner, run)) == toUnits(finish)) continue;
        // A bye is no finish: the racer who did not start takes no start from it.
        bool bye = false;
        for (const DnsHeatLine& heat : runHeatLines())
            if (heat.bib == *paired) bye = heat.bye;
        if (bye) continue;
        int section = 0, slot = 0;
        p_.pulses.SetStartTime(c, *paired, section, slot, finish);
        said.push_back(fillPlaceholders(text(TxtPartnerStart),
                                        {{"XcccX", logCourseName(p_.texts, c)},
                                         {"XbbbX", std::to_string(*paired)},
                                         {"XtttX", TrimStr(SecsToTime(finish, s.TimerLayout.FracLen, 1))}}));
    }
    return said;
}

void RunSetUp::placeByWandStart(Course c, const std::vector<int>& startedByPartner) {
    // A racer whose partner has finished holds that finish as his start, in
    // his record too; on his course he stays where the wand put him, behind
    // the racers of the heats started before his and ahead of those after.
    // Taken back from the records, he would be placed by the finish and
    // take the finish of a later heat's racer: he goes back to the place of
    // his heat's wand start, as the log shows it.
    if (startedByPartner.empty()) return;
    CourseTables& t = tables(c);
    if (t.CourseTable.empty()) return;
    const SharedLog log = runLog();
    std::map<int, double> wandStart;
    for (std::size_t i = runBegins(p_.texts, *log, p_.race.CurRun); i < log->size(); ++i) {
        const std::string& l = (*log)[i];
        const int bib = pulseLogBib(p_.texts, l, 0).value_or(-1);
        if (std::find(startedByPartner.begin(), startedByPartner.end(), bib) != startedByPartner.end())
            wandStart[bib] = p_.pulses.pulseSeconds(l);
    }
    if (wandStart.empty()) return;
    // Only the first section: a racer past an intermediate is placed by
    // his time there, which his partner's finish does not change.
    std::vector<OnCourseEntry>& first = t.CourseTable[0];
    const std::size_t count = std::min(static_cast<std::size_t>(std::max(t.OnCourseCount[0], 0)),
                                       first.empty() ? std::size_t{0} : first.size() - 1);
    auto placedAt = [&](const OnCourseEntry& e) {
        const auto at = wandStart.find(e.bib());
        return at == wandStart.end() ? e.StartTime : at->second;
    };
    std::vector<double> times;
    for (std::size_t k = 1; k <= count; ++k) times.push_back(placedAt(first[k]));
    const DayOrder order(times);
    // The newest start in slot 1, the racer longest on course last.
    std::stable_sort(first.begin() + 1, first.begin() + 1 + static_cast<std::ptrdiff_t>(count),
                     [&](const OnCourseEntry& a, const OnCourseEntry& b) {
                         return order.key(placedAt(a)) > order.key(placedAt(b));
                     });
}

void RunSetUp::gateAfterTiedFalseStarts(Course course, const std::vector<int>& takenBack) {
    RaceSettings& s = p_.race;
    const int run = s.CurRun;
    CourseTiming& timing = p_.loop.courses[course];
    const int chosen = timing.GateBib;
    if (chosen <= 0 || takenBack.size() < 2) return;
    const SharedLog log = runLog();
    const std::vector<std::string>& tail = *log;
    for (std::size_t i = tail.size(); i-- > 0;) {
        const int b = bibOfLogText(tail[i], text(3163));
        if (b < 0) continue;
        // Only the newest false start stands in the gate; one of another
        // course or of the ghost racer is none of these.
        if (b == chosen || std::find(takenBack.begin(), takenBack.end(), b) == takenBack.end()) return;
        auto readChosen = ReadRacerRec(s, chosen);
        auto readB = ReadRacerRec(s, b);
        if (!readChosen) throw std::runtime_error(readChosen.message());
        if (!readB) throw std::runtime_error(readB.message());
        if (toUnits(runStart(*readB, run)) != toUnits(runStart(*readChosen, run))) return;
        timing.GateBib = b;
        timing.StartedBib = b;
        return;
    }
}

void RunSetUp::regateAfterResume(Course course) {
    CourseTables& t = tables(course);
    if (t.GatePos < 1 || t.GatePos > t.StartCount || t.GatePos >= static_cast<int>(t.StartList.size())) return;
    const int bib = static_cast<int>(SafeVal(TrimStr(t.StartList[static_cast<std::size_t>(t.GatePos)].substr(0, 4))));
    if (t.ONCOURSE(bib, OnCourseOp::Check) > 0) {
        // The gate moves on from him as his start moves it, the racer due
        // after him as NEXT UP: the start position goes to that racer.
        t.NextUpText = p_.gate.UpcomingRacer(course, t.GatePos, 1);
        t.GatePos = p_.gate.NextToStart(course, t.GatePos);
    }
    t.OnDeckText = p_.gate.UpcomingRacer(course, t.GatePos, 2);
    t.NextUpText = p_.gate.UpcomingRacer(course, t.GatePos, 1);
    t.InGateText = p_.gate.UpcomingRacer(course, t.GatePos, 0);
}

void RunSetUp::gateAfterResume(Course course) {
    const std::size_t k = static_cast<std::size_t>(courseIndex(course));
    const int bib = p_.loop.courses[k].GateBib;
    p_.loop.courses[k].GateBib = 0;
    if (bib <= 0) return;
    CourseTables& t = tables(course);
    const int pos = p_.gate.FindStartBib(course, bib);
    if (pos < 1) return;
    t.GatePos = pos;
    t.OnDeckText = p_.gate.UpcomingRacer(course, pos, 2);
    t.NextUpText = p_.gate.UpcomingRacer(course, pos, 1);
    t.InGateText = p_.gate.UpcomingRacer(course, pos, 0);
}

void RunSetUp::headFinishers(Course course, int bib) {
    // His record holds the finish the move gave him, but its run lines were
    // not logged: the rebuilt finishers have him where his old lines stood.
    CourseTables& t = tables(course);
    const int count = std::min(p_.loop.courses[course].LastFinishersCount, kLastFinishersSize);
    for (int i = 2; i <= count; ++i) {
        if (t.LastFinishers[static_cast<std::size_t>(i)].bib() != bib) continue;
        std::rotate(t.LastFinishers.begin() + 1, t.LastFinishers.begin() + i, t.LastFinishers.begin() + i + 1);
        return;
    }
}

void RunSetUp::gatePastDns(Course course) {
    // The DNS moved the gate past him, and no file keeps where the gate
    // stood: the next start goes to the racer after him. (A DNS the
    // operator reversed logs the reversal before any record; a run
    // continued after a stop inside it puts him back in the gate when it
    // finishes the pass.)
    CourseTables& t = tables(course);
    const int run = p_.race.CurRun;
    for (int passed = 0; passed < t.StartCount; ++passed) {
        const int bib = t.gateBib();
        if (bib < 1 || bib > kMaxBib) return;
        auto read = ReadRacerRec(p_.race, bib);
        if (!read) throw std::runtime_error(read.message());
        // The start position may be one saved before his start: a racer
        // who finished this run (a DNS too) or is on course is not due.
        if (read->FinFlg < run && t.ONCOURSE(bib, OnCourseOp::Check) <= 0) return;
        const int before = t.GatePos;
        passGate(course, bib);
        if (t.GatePos == before) return;
    }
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
        const std::size_t k = static_cast<std::size_t>(courseIndex(c));
        p_.ranking.BuildRunList(c, cats[k], -1);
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
    return true;
}

void RunSetUp::BuildRankTable() {
    RaceSettings& s = p_.race;
    if (!s.LiveLinkOn) return;
    p_.liveRanks.time.assign(1000, {});
    p_.liveRanks.rank.assign(1000, {});
    p_.liveRanks.gap.assign(1000, {});
    struct Row {
        std::string status;
        int cat;
        std::string start1;
        int bib;
        std::string time;
    };
    std::vector<Row> table;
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
    // Category, then status, then run-1 time text ascending, then start position descending.
    std::stable_sort(table.begin(), table.end(), [](const Row& a, const Row& b) {
        if (a.cat != b.cat) return a.cat < b.cat;
        if (a.status != b.status) return a.status < b.status;
        if (a.time != b.time) return a.time < b.time;
        return a.start1 > b.start1;
    });
    std::string leader;
    int rank = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Row& row = table[i];
        std::string t = row.time, rankText, gap;
        if (i == 0 || row.cat != table[i - 1].cat) {
            leader = TrimStr(t);
            rank = 1;
            if (row.status[0] == 'D' || leader.empty()) {
                leader.clear();
                t.clear();
            } else {
                rankText = "1";
            }
        } else if (leader.empty()) {
            t.clear();
        } else if (!TrimStr(t).empty()) {
            ++rank;
            rankText = std::to_string(rank);
            const std::int64_t behind = toUnits(SafeVal(TrimStr(t))) - toUnits(SafeVal(leader));
            gap = "+" + STRNUM(fromUnits(behind), -5, 3);
        } else {
            t.clear();
        }
        const std::size_t b = static_cast<std::size_t>(row.bib);
        if (b >= p_.liveRanks.time.size()) continue;
        p_.liveRanks.time[b] = t;
        p_.liveRanks.rank[b] = rankText;
        p_.liveRanks.gap[b] = gap;
    }
}

}  // namespace vexal
