#include "timing/timing_session.h"

#include <algorithm>
#include <cmath>

#include "common/ini_file.h"
#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "common/written_names.h"
#include "devices/timer_lines.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/race_file.h"
#include "racefiles/race_list.h"
#include "racefiles/racer_file.h"
#include "ranking/text_columns.h"
#include "timing/clock_text.h"
#include "timing/run_in_progress.h"
#include "timing/timing_commands.h"

namespace vexal {

namespace {

// A tick that waited longer than this before reading may hand in a line that
// arrived long before: such a line does not re-synchronise the clock.
constexpr std::int64_t FreshReadMs = 250;

// "RACER ALREADY AT FINISH"
constexpr int MsgRacerAtFinish = 30;
constexpr int MsgNoStackedPulse = 7300;

// A pass that lasted this long was held by a box: the lines that waited in
// the link meanwhile are taken at once.
constexpr std::int64_t HeldPassMs = 1000;
// The most lines taken at once after a box.
constexpr int MaxCatchUpLines = 2000;

// Texts of the loop's own notes.
constexpr int TxtIgnoredNote = 7400;         // "... IGNORED - THE COURSE IGNORED ITS PULSES (ALT I)"
constexpr int TxtResumedIgnoring = 7401;     // racers back on course, pulses ignored until Alt I
constexpr int TxtResumedIgnoringTwo = 7402;  // the same on one course of two ("XcccX")
constexpr int TxtClearedNote = 7403;         // "... CLEARED ON THE TIMER - NOT A PULSE"
constexpr int TxtBeforeFalseStart = 7404;    // "... START NOT TAKEN - NOT LATER THAN THE FALSE START AT XtttX"
constexpr int TxtBadTimeNote = 7405;         // "... NO VALID TIME OF DAY"
constexpr int TxtLinkClosed = 7406;          // "** TIMER LINK CLOSED - XcccX **"
constexpr int TxtLinkFailed = 7407;
constexpr int TxtNoTimeLines = 7408;
constexpr int TxtLinkClosedBox = 7409;  // "The timer link is closed:"
constexpr int TxtCourseName[2] = {7205, 7206};
constexpr int TxtAnswerNotKept = 7410;
constexpr int TxtTakeBeforeFalseStart = 7413;

// Where the race keeps the operator's answer about lines of unconfigured
// channels: the timing settings file beside its race file, which holds
// nothing else.
constexpr const char* StraySection = "Timing";
constexpr const char* StrayKey = "UnconfiguredChannelLines";

// Whether a line's channel is the channel code: the code's first three
// characters, blanks making up a shorter one.
bool isChannel(std::string_view channel, std::string_view code) {
    if (channel.size() != 3) return false;
    for (std::size_t i = 0; i < 3; ++i)
        if (channel[i] != (i < code.size() ? code[i] : ' ')) return false;
    return true;
}

// RAII: the pass's busy flag is cleared whatever way the pass ends.
struct BusyGuard {
    int& flag;
    explicit BusyGuard(int& f) : flag(f) { flag = -1; }
    ~BusyGuard() { flag = 0; }
};

}  // namespace

TimingSession::TimingSession(TimingParts parts) : rowBibs(parts.ranking, parts.race), p_(parts) {}

double TimingSession::pcSeconds() const {
    return static_cast<double>(p_.clock.now().msOfDay()) / 1000.0;
}

// ---- Life of the screen ----

void TimingSession::Load() {
    recordsMayHaveChanged();
    SetUpFailed = 0;
    linkDown_ = false;
    grid.reset(twoCourses());
    rows = ScreenRows{};
    const bool two = twoCourses();
    grid.IgnoreBanner[0].text = text(two ? 3301 : 3115);
    grid.ArmBanner[0].text = text(two ? 3302 : 3116);
    if (two) {
        grid.IgnoreBanner[1].text = text(3401);
        grid.ArmBanner[1].text = text(3402);
    }
    rows.StackRows = two ? 4 : 6;
    p_.loop.FinishArmed = {0, 0};
    IgnorePulses = {-1, -1};
    p_.loop.ActiveCourse = 1;
    p_.loop.AltHeld = 0;
    SetUpPending = -1;
    p_.TimingCommand.clear();
    PendingDnfBib = 0;
    heldLine_.clear();
    ZeroTimeLines = 0;
    TimingActive = -1;
    showBanners();
}

void TimingSession::Unload() {
    p_.devices.DeviceIO("TIMER", "", "CLOSE");
    if (p_.boards.BoardsOn == 1) {
        p_.services.blankBoards(1, false);
        p_.boards.BoardsOn = 0;
    }
    live_->screenClosed();
    TimingActive = 0;
    TimingBusy = 0;
    p_.devices.TimerLinkOpen = 0;
}

void TimingSession::Timer1() {
    if (SetUpPending) {
        // A box inside the set-up keeps events running: a tick arriving then
        // must not start a second set-up.
        if (setUpRunning_) return;
        setUpRunning_ = true;
        bool failed = true;
        try {
            failed = StartTimingSession();
        } catch (...) {
            setUpRunning_ = false;
            throw;
        }
        setUpRunning_ = false;
        if (failed) {
            SetUpFailed = -1;
            p_.host.exitTimingRace(true);
            return;
        }
        SetUpPending = 0;
    }
    if (TimingBusy || !TimingActive) return;
    TimingLoop();
    if (TimingActive) logBoardLost();
}

void TimingSession::logBoardLost() {
    // A board lost at the set-up waits here until the log is chosen; one
    // lost while timing is written after the pass that saw it.
    if (p_.devices.BoardLost.empty()) return;
    p_.pulses.logLine("** " + p_.devices.BoardLost + " **");
    p_.devices.BoardLost.clear();
}

void TimingSession::TimerHeartBeat() {
    int check = 0;
    grid.RunningTime.text = linkDown_ ? LinkClosedText : SyncedTimeOfDay("", check, 0);
    live_->heartbeat();
}

// ---- The running time of day ----

std::string TimingSession::SyncedTimeOfDay(const std::string& line, int& check, int hourPad) {
    std::string result(12, ' ');
    RaceSettings& s = p_.race;
    if (!(s.SyncOffset > 0)) return result;
    ClockOffset = s.SyncOffset - s.SyncStamp;
    const double now = pcSeconds();
    if (s.TimerLayout.ChanStart + s.TimerLayout.ChanLen == 0) return result;
    auto syncCode = [&s] {
        return TrimStr(TrimStr(s.StartTrigger) == "T" ? s.ChannelCodes[kChanFinish] : s.ChannelCodes[kChanStart]);
    };
    std::string code;
    if (check != 0 && !line.empty()) code = syncCode();
    if (check != 0 && !line.empty() && TrimStr(PulseChannel(s, line)) == code && !code.empty()) {
        const double t = TimeToSecs(PulseTimeOfDay(s, line));
        const double pc = pcSeconds();
        const double d = timeDiff(t, pc);
        // A line that waited (held over, behind others in the link, or read
        // by a tick that came late) says nothing of the clocks' drift now.
        const bool waited = !lineFresh_ || readGapMs_ > FreshReadMs ||
                            p_.devices.pendingBytes(p_.devices.links().timerSerial) > 0 ||
                            p_.devices.pendingBytes(p_.devices.links().timerSocket) > 0;
        const std::int64_t drift = toUnits(t) - toUnits(pc) - toUnits(ClockOffset);
        if (!waited && (std::llabs(drift) >= 50000 || ResyncPending)) {
            s.SyncStamp = pc;
            s.SyncOffset = t;
            ClockOffset = d;
            ResyncPending = 0;
        }
        p_.pulses.saveHeader(Course::Blue);
    }
    check = 1;
    const TimeUnits c = syncedUnits(toUnits(now));
    // The text changes only when the tenths it shows do.
    const TimeUnits shown = roundUnits(c, 1);
    if (!timeOfDay_.known || timeOfDay_.shown != shown || timeOfDay_.hourPad != hourPad) {
        timeOfDay_.text = " " + unitsTimeText(c, 1, hourPad).substr(0, 12) + " ";
        timeOfDay_.shown = shown;
        timeOfDay_.hourPad = hourPad;
        timeOfDay_.known = true;
    }
    return timeOfDay_.text;
}

TimeUnits TimingSession::syncedUnits(TimeUnits pc) const {
    return wrapToDay(pc - toUnits(p_.race.SyncStamp) + toUnits(p_.race.SyncOffset));
}

int TimingSession::msUntilTimeOfDayMoves() const {
    const RaceSettings& s = p_.race;
    if (linkDown_ || !(s.SyncOffset > 0) || s.TimerLayout.ChanStart + s.TimerLayout.ChanLen == 0) return 100;
    const TimeUnits now = toUnits(pcSeconds());
    const TimeUnits shown = roundUnits(syncedUnits(now), 1);
    // The PC clock moves in whole milliseconds: the first one that shows
    // another tenth.
    for (int ms = 1; ms < 100; ++ms)
        if (roundUnits(syncedUnits(now + ms * 100), 1) != shown) return ms;
    return 100;
}

// ---- Direct actions ----

void TimingSession::showBanners() {
    grid.IgnoreBanner[0].visible = IgnorePulses[0] != 0;
    grid.ArmBanner[0].visible = p_.loop.FinishArmed[0] == 0;
    grid.IgnoreBanner[1].visible = twoCourses() && IgnorePulses[1] != 0;
    grid.ArmBanner[1].visible = twoCourses() && p_.loop.FinishArmed[1] == 0;
}

void TimingSession::writeCategoryHeaders(const std::string& text) {
    if (twoCourses()) return;
    grid.write(rows.CatHeaderRow, text);
    grid.write(rows.CatHeaderRowR, text);
}

void TimingSession::showCourseHeaders(std::string blue, std::string red) {
    ShowCourseHeaders(grid, rows, p_.race, p_.texts, blue, red, p_.loop.ActiveCourse);
}

void TimingSession::SelectBlueCourse() {
    if (!twoCourses() || p_.loop.ActiveCourse == 1) return;
    p_.loop.ActiveCourse = 1;
    std::string b = "1", r = "1";
    ShowCourseHeaders(grid, rows, p_.race, p_.texts, b, r, 1);
}

void TimingSession::SelectRedCourse() {
    if (!twoCourses() || p_.loop.ActiveCourse == 2) return;
    p_.loop.ActiveCourse = 2;
    std::string b = "1", r = "1";
    ShowCourseHeaders(grid, rows, p_.race, p_.texts, b, r, 2);
}

void TimingSession::writeHeadings() {
    auto& heads = rows.panel[0].OnCourseRows[0];
    const RaceSettings& s = p_.race;
    grid.write(heads[3], s.RaceType == 2 ? text(5004) : std::string(12, ' '));
    for (int n = 0; n <= 5; ++n)
        grid.write(heads[static_cast<std::size_t>(4 + n)],
                   s.TrapDistance[static_cast<std::size_t>(n)] > 0 ? text(5005 + n) : std::string(6, ' '));
}

void TimingSession::toggleIgnore() {
    // Once a course takes its pulses its banner says again what it always says.
    const bool two = twoCourses();
    if (p_.loop.ActiveCourse == 1) {
        grid.IgnoreBanner[0].text = text(two ? 3301 : 3115);
        IgnorePulses[0] = IgnorePulses[0] ? 0 : -1;
        p_.boxes.ui().playSound("Ding");
        SelectRedCourse();
        if (!IgnorePulses[0]) writeHeadings();
    } else {
        grid.IgnoreBanner[1].text = text(3401);
        IgnorePulses[1] = IgnorePulses[1] ? 0 : -1;
        p_.boxes.ui().playSound("Ding");
        SelectBlueCourse();
    }
    showBanners();
}

void TimingSession::armFinish() {
    const std::size_t k = p_.loop.ActiveCourse == 1 ? 0 : 1;
    int& armed = p_.loop.FinishArmed[k];
    if (armed) {
        armed = 0;
        p_.boxes.ui().playSound("Ding");
    } else if (!IgnorePulses[k]) {
        armed = 1;
        p_.boxes.ui().playSound("Ding");
    }
    showBanners();
}

// ---- The set-up ----

bool TimingSession::StartTimingSession() {
    recordsMayHaveChanged();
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

std::vector<std::function<bool()>> TimingSession::setUpSteps() {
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
        LiveRankTime.clear();
        LiveRankText.clear();
        LiveGapText.clear();
        if (resetTables) resetTables();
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
        for (auto& g : GateRowText) g.fill({});
        return false;
    });
    steps.emplace_back([this] {
        RaceSettings& s = p_.race;
        LayoutHooks hooks;
        hooks.boardsConfigured = p_.services.boardsConfigured();
        hooks.ShowBoardStatus = [this](const std::string& state) {
            if (state == "On" && p_.boards.BoardsOn != 1) return;
            ShowBoardStatus(state, "", "");
            if (state == "On" && p_.devices.CommsError == 1) ShowBoardStatus("Off", "", "");
        };
        if (hooks.boardsConfigured) p_.boards.BoardsOn = 1;
        // A board that will not open says so in its own box and stays off;
        // the timing goes on without it.
        p_.devices.BoardLost.clear();
        p_.devices.BoardOpenAsLost = 1;
        buildTimingScreen(grid, rows, s, p_.texts, hooks);
        p_.devices.BoardOpenAsLost = 0;
        return false;
    });

    // The run state. Both courses' last finish times start from 0, so the
    // acceptance delay of the first finish never reaches back into an
    // earlier run.
    steps.emplace_back([this, pc] {
        for (std::size_t k = 0; k < 2; ++k) {
            takeCourseMemory(k == 0 ? Course::Blue : Course::Red, CourseMemory{});
            UnassignedLine[k].clear();
            LastFinishPulse[k].clear();
            FinishAlarmCount[k] = 0;
            p_.loop.LastTotalText[k].clear();
            p_.loop.FinisherTotalText1[k].clear();
            p_.loop.FinisherTotalText2[k].clear();
            CourseTables& t = tables(k == 0 ? Course::Blue : Course::Red);
            t.NextStartDue = pc;
            t.OnDeckText.clear();
            t.NextUpText.clear();
            t.InGateText.clear();
        }
        p_.loop.FinishArmed = {0, 0};
        IgnorePulses = {-1, -1};
        PendingDnfBib = 0;
        return false;
    });

    // Start the courses: the first racer in the gate. A single-course race
    // connects the live link first, before the clock is checked.
    if (!two) {
        steps.emplace_back([this] {
            RaceSettings& s = p_.race;
            live_->connectForTiming();
            if (s.CurCat[0] > 0) p_.ranking.BuildRunList(Course::Blue, s.CurCat[0], -1);
            return false;
        });
        steps.emplace_back([this] { return !resumeRunFromRecords(); });
        steps.emplace_back([this] {
            positionFirstGate();
            return false;
        });
        steps.emplace_back([this] {
            RaceSettings& s = p_.race;
            if (s.CurRun == 2) BuildRankTable();
            return false;
        });
    } else {
        steps.emplace_back([this] { return !p_.services.LoadNextParRace(rows.ParRaceNameSlot); });
        steps.emplace_back([this] { return !resumeRunFromRecords(); });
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
        linkDown_ = false;
        FinishAlarmCount = {0, 0};
        ResyncSwitch = 1;
        // StrayLineMode is not reset here: the operator's answer about lines of
        // unconfigured channels holds for the race (opening a race resets it),
        // and the race keeps it, so that neither a later timing session nor
        // the program started again asks again.
        loadStrayAnswer();
        return false;
    });
    // The live link: polled, points numbered, the results on file posted.
    steps.emplace_back([this, connectAfterSync] {
        if (connectAfterSync) live_->connectForTiming();
        live_->timingSetUp();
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
            grid.IgnoreBanner[k].text =
                twoCourses() ? replacePlaceholder(text(TxtResumedIgnoringTwo), "XcccX", text(TxtCourseName[k]))
                             : text(TxtResumedIgnoring);
        }
        showBanners();
        p_.pulses.logLine(text(2719));
        logBoardLost();
        if (!resumeLog_.empty()) p_.pulses.logLines(resumeLog_);
        resumeLog_.clear();
        return false;
    });
    steps.emplace_back([this] {
        RaceSettings& s = p_.race;
        TimingBusy = 0;
        p_.loop.CommandBib.clear();
        p_.loop.ForcePulse = 0;
        ClockOffset = s.SyncOffset - s.SyncStamp;
        ResyncPending = -1;
        heldLine_.clear();
        return false;
    });
    return steps;
}

void TimingSession::positionFirstGate() {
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
                       t.ONCOURSE(bib, OnCourseOp::Check) > 0))
            t.GatePos = p_.gate.NextToStart(Course::Blue, t.GatePos);
    }
    if (t.GatePos <= t.StartCount && t.GatePos >= 1) {
        const int bib =
            static_cast<int>(SafeVal(TrimStr(t.StartList[static_cast<std::size_t>(t.GatePos)].substr(0, 4))));
        if (p_.gate.NextRacerUp(Course::Blue, bib) > t.StartCount) t.GatePos = t.StartCount;
    }
    t.OnDeckText = p_.gate.UpcomingRacer(Course::Blue, t.GatePos, 2);
    t.NextUpText = p_.gate.UpcomingRacer(Course::Blue, t.GatePos, 1);
    t.InGateText = p_.gate.UpcomingRacer(Course::Blue, t.GatePos, 0);
    if (t.GatePos == t.StartCount) {
        t.InGateText = t.NextUpText;
        t.NextUpText.clear();
    }
    gateAfterResume(Course::Blue);
}

bool TimingSession::resumeRunFromRecords() {
    RaceSettings& s = p_.race;
    resumeLog_.clear();
    if (s.CurRun != 1 && s.CurRun != 2) return true;
    resumeGateBib_ = {0, 0};
    RunInProgress run(s, p_.boxes, p_.texts);
    const bool two = twoCourses();
    std::vector<int> everyCategory;
    for (int c = 1; c <= s.NumCats; ++c) everyCategory.push_back(c);
    std::vector<int> onACourse;
    for (Course c : {Course::Blue, Course::Red}) {
        const std::size_t k = static_cast<std::size_t>(courseIndex(c));
        if (c == Course::Red && !two) break;
        // A race on one course runs every category on it; a race on two
        // runs each course's own.
        std::vector<int> cats = everyCategory;
        if (two) {
            const int cat = s.CurCat[k];
            if (cat <= 0 || std::find(onACourse.begin(), onACourse.end(), cat) != onACourse.end()) continue;
            cats = {cat};
        }
        onACourse.insert(onACourse.end(), cats.begin(), cats.end());
        CourseResume r;
        if (!run.resume(c, tables(c), cats, r)) return false;
        takeCourseMemory(c, r.memory);
        if (!r.takenUp.empty()) {
            std::string line = replacePlaceholder(text(7211), "XcccX", text(c == Course::Blue ? 7205 : 7206));
            for (int bib : r.takenUp) line += " " + std::to_string(bib);
            resumeLog_.push_back(line);
            if (two) regateAfterResume(c);
        }
        if (two) gateAfterResume(c);
    }
    if (two) {
        std::vector<int> others;
        for (int c : everyCategory)
            if (std::find(onACourse.begin(), onACourse.end(), c) == onACourse.end()) others.push_back(c);
        run.tellUnplaced(others);
    }
    return true;
}

void TimingSession::regateAfterResume(Course course) {
    CourseTables& t = tables(course);
    if (t.GatePos < 1 || t.GatePos > t.StartCount || t.GatePos >= static_cast<int>(t.StartList.size())) return;
    const int bib = static_cast<int>(SafeVal(TrimStr(t.StartList[static_cast<std::size_t>(t.GatePos)].substr(0, 4))));
    if (t.ONCOURSE(bib, OnCourseOp::Check) > 0) {
        t.NextUpText.clear();
        t.GatePos = p_.gate.NextToStart(course, t.GatePos);
    }
    t.OnDeckText = p_.gate.UpcomingRacer(course, t.GatePos, 2);
    t.NextUpText = p_.gate.UpcomingRacer(course, t.GatePos, 1);
    t.InGateText = p_.gate.UpcomingRacer(course, t.GatePos, 0);
}

void TimingSession::gateAfterResume(Course course) {
    const std::size_t k = static_cast<std::size_t>(courseIndex(course));
    const int bib = resumeGateBib_[k];
    resumeGateBib_[k] = 0;
    if (bib <= 0) return;
    CourseTables& t = tables(course);
    const int pos = p_.gate.FindStartBib(course, bib);
    if (pos < 1) return;
    t.GatePos = pos;
    t.OnDeckText = p_.gate.UpcomingRacer(course, pos, 2);
    t.NextUpText = p_.gate.UpcomingRacer(course, pos, 1);
    t.InGateText = p_.gate.UpcomingRacer(course, pos, 0);
}

CourseMemory TimingSession::courseMemory(Course course) const {
    const std::size_t k = static_cast<std::size_t>(courseIndex(course));
    const CourseTables& t = p_.ranking.tables(course);
    CourseMemory m;
    m.lastStartTime = LastStartTime[k];
    m.startedBib = StartedBib[k];
    m.lastStartTod = p_.loop.LastStartTod[k];
    m.lastFinishTime = LastFinishTime[k];
    m.lastFinishersCount = LastFinishersCount[k];
    m.falseStartTime = FalseStartTime[k];
    // The racer the next start goes to.
    m.gateBib = resumeGateBib_[k];
    if (m.gateBib == 0 && t.GatePos >= 1 && t.GatePos <= t.StartCount &&
        t.GatePos < static_cast<int>(t.StartList.size()))
        m.gateBib =
            static_cast<int>(LeadingNumber(TrimStr(t.StartList[static_cast<std::size_t>(t.GatePos)].substr(0, 4))));
    return m;
}

void TimingSession::takeCourseMemory(Course course, const CourseMemory& m) {
    const std::size_t k = static_cast<std::size_t>(courseIndex(course));
    LastStartTime[k] = m.lastStartTime;
    StartedBib[k] = m.startedBib;
    p_.loop.LastStartTod[k] = m.lastStartTod;
    LastFinishTime[k] = m.lastFinishTime;
    LastFinishersCount[k] = m.lastFinishersCount;
    FalseStartTime[k] = m.falseStartTime;
    // The racer named in the gate goes there once the gate is set up.
    resumeGateBib_[k] = m.gateBib;
}

// ---- One pass ----

void TimingSession::holdLine(const std::string& line) {
    if (line.empty()) return;
    heldLine_ = line;
    ++counters_.held;
}

void TimingSession::TimingLoop() {
    BusyGuard busy(TimingBusy);
    ++counters_.passes;
    RaceSettings& s = p_.race;
    // The race's files are checked once in the pass, and a racer read or
    // written in it is not read again until the next pass.
    RaceFilesPass pass(s);

    // Read: the line held over from the last pass comes first; otherwise at
    // most one line from the timer.
    const std::int64_t nowMs = p_.clock.monotonicMs();
    readGapMs_ = lastReadMs_ == 0 ? 0 : nowMs - lastReadMs_;
    lastReadMs_ = nowMs;
    if (!heldLine_.empty()) {
        PulseLine = heldLine_;
        heldLine_.clear();
        lineFresh_ = false;
    } else if (!readTimerLine()) {
        return;
    }

    // A closed live link reconnects now and then; it never stops timing.
    live_->pollLink();

    RunLogLines runLines;
    p_.boxes.runGuarded([&] { refresh(); }, "TimingLoop");
    bool endsPass = false;
    p_.boxes.runGuarded([&] { endsPass = runCommands(); }, "TimingLoop");
    if (!endsPass) {
        p_.boxes.runGuarded([&] { dispatch(runLines); }, "TimingLoop");
        p_.boxes.runGuarded([&] { pushStacks(); }, "TimingLoop");
    }
    p_.TimingCommand.clear();
    // A pass that a box held for a second or more (or that asked the
    // operator itself) takes what waited in the link meanwhile.
    if (p_.clock.monotonicMs() - nowMs >= HeldPassMs) boxHeldPass_ = true;
    if (boxHeldPass_) catchUpAfterBox();
    // What the pass wrote is on the disk before the next pass reads a line.
    if (const FileStatus flushed = pass.end(); !flushed) p_.boxes.ShowMsg(0, flushed.message());
}

bool TimingSession::readTimerLine() {
    RaceSettings& s = p_.race;
    while (true) {
        PulseLine = p_.devices.TimerLineForPass();
        if (p_.devices.CommsError > 0) {
            shutdownAfterLinkError();
            return false;
        }
        PulseLine = DropTimerStatusLine(s, PulseLine);
        PulseLine = ReformatTimerLine(s, PulseLine);
        // A battery warning is read past in the same pass.
        if (p_.devices.CheckTimerBattery(PulseLine) >= 1) continue;
        break;
    }
    lineFresh_ = !PulseLine.empty();
    if (!PulseLine.empty()) ++counters_.linesRead;
    return true;
}

void TimingSession::catchUpAfterBox() {
    // Each line is dispatched as a pass would dispatch it, in the order the
    // timer sent them, until the link holds no more; a link that keeps
    // sending is not followed for ever.
    boxHeldPass_ = false;
    for (int n = 0; n < MaxCatchUpLines; ++n) {
        if (!TimingActive || linkDown_) break;
        if (!heldLine_.empty()) {
            PulseLine = heldLine_;
            heldLine_.clear();
            lineFresh_ = false;
        } else if (!readTimerLine()) {
            break;
        }
        if (PulseLine.empty()) break;
        RunLogLines runLines;
        p_.boxes.runGuarded([&] { dispatch(runLines); }, "TimingLoop");
        p_.boxes.runGuarded([&] { pushStacks(); }, "TimingLoop");
    }
    boxHeldPass_ = false;
}

void TimingSession::shutdownAfterLinkError() {
    p_.devices.TimerSessionCommands("CLOSE");
    p_.host.closeOpenFiles();
    // The device layer has told the operator why.
    timerLinkLost(text(TxtLinkFailed));
    p_.host.exitTimingRace(false);
}

void TimingSession::timerLinkLost(const std::string& cause) {
    // The link is closed by the caller; the communications error (which the
    // exit questions read) stays as the failure left it.
    p_.devices.TimerLinkOpen = 0;
    linkDown_ = true;
    grid.RunningTime.text = LinkClosedText;
    p_.boxes.ui().playSound("Windows XP Critical Stop");
    p_.pulses.logLine(replacePlaceholder(text(TxtLinkClosed), "XcccX", cause));
}

// ---- Refresh ----

void TimingSession::forgetKeptRows() {
    rowBibs.forget();
    // What the rows keep besides is worked out afresh as well.
    for (auto& course : onCourseMemo_)
        for (OnCourseRowMemo& m : course) m.clockKnown = false;
    for (CountdownText& c : countdown_) c.known = false;
}

void TimingSession::refresh() {
    if (recordsChanged_) {
        forgetKeptRows();
        recordsChanged_ = false;
    }
    grid.RunningTime.text = linkDown_ ? LinkClosedText : SyncedTimeOfDay(PulseLine, ResyncSwitch, 0);
    refreshGate(Course::Blue);
    // The live link learns every tick who stands in the Blue gate, not only
    // when a racer is put there: a start moves the gate on as well.
    live_->LiveRacerAtStart(TrimStr(leadingColumns(GateRowText[0][3], 4)));
    if (twoCourses()) refreshGate(Course::Red);
    if (!twoCourses()) {
        const BestTimes& b = p_.race.best(Course::Blue);
        const std::uint64_t generation = rowBibs.generation();
        for (std::size_t i = 1; i <= 3; ++i) {
            const std::string_view t = b.BestText[i];
            topLabels_[i][0].write(grid, generation, rows.TopRow[i], leadingColumns(t, 35), colour::WindowText,
                                   colour::WindowBack, 0, Zone::Blue);
            topLabels_[i][1].write(grid, generation, rows.TopTimeRow[i], t.size() >= 12 ? t.substr(t.size() - 12) : t,
                                   colour::WindowText, colour::WindowBack, 0, Zone::Blue);
        }
    }
    refreshOnCourse();
    p_.finish.refreshFinishSide();
}

void TimingSession::refreshGate(Course course) {
    const std::size_t k = static_cast<std::size_t>(courseIndex(course));
    CourseTables& t = tables(course);
    const bool catOn = p_.race.CurCat[k] != 0;
    auto& g = GateRowText[k];
    // Each row's text is copied in place, without a text in between.
    auto show = [](std::string& row, bool shown, const std::string& text) {
        if (shown)
            row = text;
        else
            row.clear();
    };
    show(g[1], t.GatePos + 2 <= t.StartCount && catOn, t.OnDeckText);
    show(g[2], t.GatePos + 1 <= t.StartCount && catOn, t.NextUpText);
    // A ghost in the gate: his text begins (after blanks) with "000".
    const bool ghost = TrimView(t.InGateText).starts_with("000");
    show(g[3], catOn && (t.GatePos <= t.StartCount || ghost), t.InGateText);
    const PanelRows& pr = rows.panel[k];
    const Zone zone = course == Course::Blue ? Zone::Blue : Zone::Red;
    const std::uint64_t generation = rowBibs.generation();
    auto& labels = gateLabels_[k];
    labels[0].write(grid, generation, pr.OnDeckRow, g[1], colour::WindowText, colour::WindowBack, 0, zone);
    labels[1].write(grid, generation, pr.NextUpRow, g[2], colour::WindowText, colour::WindowBack, 0, zone);
    labels[2].write(grid, generation, pr.InGateRow, g[3], colour::WindowText, colour::WindowBack, 0, zone);

    // The countdown to the next start, its text moved on from the last.
    std::string_view due;
    if (!g[3].empty()) {
        const TimeUnits now = toUnits(pcSeconds());
        double& nextDue = t.NextStartDue;
        TimeUnits d = toUnits(nextDue) - now;
        const std::int64_t limit = course == Course::Blue ? 12001000 : 360001000;  // 120.01 s, 3600.01 s
        if (std::llabs(d) > limit) {
            nextDue = fromUnits(now + toUnits(p_.race.StartInterval));
            d = toUnits(nextDue) - now;
        }
        CountdownText& kept = countdown_[k];
        const TimeUnits shown = d >= 0 ? clockHundredths(d) : d;
        if (!kept.known || kept.shown != shown) {
            if (!kept.known || !advanceClockText(kept.text, kept.shown, shown)) kept.text = unitsTimeText(d, 2, 0);
            kept.shown = shown;
            kept.known = true;
        }
        due = kept.text;
    }
    labels[3].write(grid, generation, pr.StartDueRow, due, colour::WindowText, colour::WindowBack, 0, zone);
}

void TimingSession::refreshOnCourse() {
    RunningBoardBib.clear();
    const int ic = p_.race.IntCount;
    if (!twoCourses()) {
        static constexpr int rowsPerSection[] = {6, 6, 4, 3, 2, 2};
        const int k = rowsPerSection[std::clamp(ic, 0, 5)];
        const OnCourseClock clock = onCourseClock(Course::Blue);
        // The running racer furthest down the course: the last row that
        // shows a racer, and the last that shows a bib for the board.
        const OnCourseRowMemo* running = nullptr;
        const OnCourseRowMemo* boardRacer = nullptr;
        // The live link follows the rows: the racer in the gate is due at
        // the start, each section hands its farthest racer to the next point.
        const bool liveChanged = live_->beginSections(tables(Course::Blue).InGateText.substr(0, 4));
        for (int sec = 0; sec <= std::clamp(ic, 0, 5); ++sec) {
            // Painting a row leaves the link as it is, and a point passed
            // over leaves it as well: one question per section tells whether
            // the link takes this section's points at all.
            const bool points = p_.race.RaceType < 3 && live_->takesPoints();
            for (int n = 1; n <= k; ++n) {
                int slot = n;
                if (const OnCourseRowMemo* m = paintOnCourseRow(Course::Blue, n, k, sec, slot, clock)) {
                    running = m;
                    if (!m->boardBib.empty()) boardRacer = m;
                }
                static const std::array<std::string, 7> columns{"INTVL", "SPD0", "SPD1", "SPD2",
                                                                "SPD3",  "SPD4", "SPD5"};
                if (points)
                    for (const std::string& column : columns) live_->LivePointPassed(sec, slot, column);
            }
            live_->LiveSectionPoint(sec);
        }
        live_->endSections(liveChanged);
        if (boardRacer) RunningBoardBib = boardRacer->boardBib;
        if (running && !running->bib.text.empty())
            p_.finish.runningTimeToBoard(running->bib.text, running->clockText, running->bib.category);
    } else if (ic == 0) {
        // The live link follows the Blue course: the racer in the gate is
        // due at the start, the start section's racers and the finish are
        // told after the Blue rows. The sections' change stays for an ICONIC
        // frame, which a two-course race does not send from here.
        if (live_->beginSections(tables(Course::Blue).InGateText.substr(0, 4))) live_->setLiveChanged();
        for (Course c : {Course::Blue, Course::Red}) {
            const OnCourseClock clock = onCourseClock(c);
            const OnCourseRowMemo* running = nullptr;
            for (int n = 1; n <= 5; ++n) {
                int slot = n;
                if (const OnCourseRowMemo* m = paintOnCourseRow(c, n, 5, 0, slot, clock)) {
                    running = m;
                    if (c == Course::Blue && !m->boardBib.empty()) RunningBoardBib = m->boardBib;
                }
            }
            // Each course's running racer, for its board line.
            if (running && !running->bib.text.empty()) p_.finish.runningRacer(c, running->bib.text, running->clockText);
            if (c == Course::Blue) {
                live_->LiveSectionPoint(0);
                live_->LiveFinishPoint();
            }
        }
    }
}

// ---- Commands ----

bool TimingSession::runCommands() {
    PulseLoopState& loop = p_.loop;
    if (PulseLine.empty() && PendingDnfBib > 0) {
        const int course = WhichCourse(tables(Course::Blue), tables(Course::Red), PendingDnfBib);
        if (course == 0) {
            PendingDnfBib = 0;
        } else {
            loop.ActiveCourse = course;
            loop.CommandBib = std::to_string(PendingDnfBib);
            PendingDnfBib = 0;
            std::string b = "1", r = "1";
            ShowCourseHeaders(grid, rows, p_.race, p_.texts, b, r, loop.ActiveCourse);
            p_.TimingCommand = "F9";
        }
    }
    const std::string code = p_.TimingCommand;
    if (code.empty()) return false;
    ++counters_.commands;
    recordsMayHaveChanged();
    if (code == "A" || code == "a") {
        armFinish();
        holdLine(PulseLine);
        PulseLine.clear();
        return true;
    }
    if (code == "I") {
        toggleIgnore();
        return false;
    }
    if (code == "T") {
        // The start made from the PC clock goes first; a timer line in hand
        // waits for the next pass.
        holdLine(PulseLine);
        const RaceSettings& s = p_.race;
        PulseLine = p_.pulses.BuildPulseLine("START", timerTimeOfDay(pcSeconds(), s.SyncStamp, s.SyncOffset));
        return false;
    }
    if (code == "F6" && assign_) {
        // In a two-course race the operator names the course whose stack
        // the line comes from; cancelled, nothing more is done.
        if (commands_ && !commands_->ChooseCourse(0)) return false;
        giveStackedPulse();
        return false;
    }
    std::string line = PulseLine;
    // A command that takes back a course's newest start (a false start)
    // clears its last start time: that start's time is kept, so that the
    // same start coming in again is not taken for the restart.
    const std::array<double, 2> startsBefore = LastStartTime;
    const bool ends =
        commands_ ? commands_->run(code, line) == AfterCommand::EndPass : p_.services.runCommand(code, line);
    for (std::size_t k = 0; k < 2; ++k)
        if (startsBefore[k] > 0 && !(LastStartTime[k] > 0)) FalseStartTime[k] = startsBefore[k];
    if (ends) {
        holdLine(PulseLine);
        PulseLine.clear();
        return true;
    }
    if (line != PulseLine) {
        // The command replaced the line in hand: the timer's line waits.
        holdLine(PulseLine);
        PulseLine = line;
    }
    return false;
}

void TimingSession::giveStackedPulse() {
    PulseLoopState& loop = p_.loop;
    int bib = 0;
    bool switched = false;
    const int wasActive = loop.ActiveCourse;
    const std::string dropped = TrimStr(loop.CommandBib);
    if (!dropped.empty()) {
        // A stacked line dropped on a racer: ChosenPulse holds it; the
        // racer's course becomes the active one.
        bib = static_cast<int>(SafeVal(dropped));
        loop.CommandBib.clear();
        if (twoCourses()) {
            if (const int c = WhichCourse(tables(Course::Blue), tables(Course::Red), bib)) {
                if (c == 1)
                    SelectBlueCourse();
                else
                    SelectRedCourse();
            }
            switched = loop.ActiveCourse != wasActive;
        }
    } else {
        const Course active = loop.ActiveCourse == 2 ? Course::Red : Course::Blue;
        bib = assign_->PickStackPulse(active, PulseLine, ChosenPulse);
    }
    if (bib < 1) return;
    if (TrimStr(ChosenPulse).empty()) {
        // No stacked line was chosen (the stack is empty): nothing is given,
        // and no later finish pulse may stand in for one.
        auto racer = ReadRacerRec(p_.race, bib);
        if (racer.ok() && p_.race.CurRun > 0 && racer.value().FinFlg >= p_.race.CurRun)
            p_.boxes.ShowMsg(MsgRacerAtFinish);
        else
            p_.boxes.ShowMsg(0, replacePlaceholder(text(MsgNoStackedPulse), "XbbbX", std::to_string(bib)));
        return;
    }
    const Course course = loop.ActiveCourse == 2 ? Course::Red : Course::Blue;
    // The finish made with the stacked line is logged here; the pass's own
    // run lines belong to the timer line dispatched after it.
    RunLogLines runLines;
    std::string lineInHand = PulseLine;
    const bool made = assign_->AssignStackPulse(course, bib, ChosenPulse, lineInHand, runLines);
    // A line dropped on a racer of the other course came from the stack of
    // the course active before; a refused line stays on its stack.
    const Course stackCourse = switched ? (course == Course::Blue ? Course::Red : Course::Blue) : course;
    if (made && switched) stacks_->ClearStack(stackCourse, ChosenPulse);
    // A timer line read in this pass is not taken with the stacked one: it
    // waits for the next pass rather than being lost.
    holdLine(PulseLine);
    PulseLine.clear();
    if (twoCourses()) {
        if (stackCourse == Course::Blue)
            SelectBlueCourse();
        else
            SelectRedCourse();
    }
}

// ---- Dispatch ----

void TimingSession::dispatch(RunLogLines& runLines) {
    RaceSettings& s = p_.race;
    if (!twoCourses() && IgnorePulses[0]) {
        // The line is not taken (a keyboard pulse waits on), but a line that
        // carries a time is kept in the log.
        std::string line = PulseLine;
        PulseLine.clear();
        std::erase(line, '\0');
        line = StripLineEnds(FilterTimerLine(s, line), s.TimerEol);
        if (line.size() >= 5 && cutTimerLine(s, line).units > 0) logIgnored(line);
        return;
    }
    std::erase(PulseLine, '\0');
    std::string filtered = FilterTimerLine(s, PulseLine);
    if (!p_.loop.KeyboardPulse.empty()) {
        // The keyboard's pulse goes first; the timer's line waits.
        if (!filtered.empty()) holdLine(PulseLine);
        PulseLine = p_.loop.KeyboardPulse;
        p_.loop.KeyboardPulse.clear();
    } else {
        PulseLine = std::move(filtered);
    }
    if (PulseLine.empty()) return;
    if (s.CurCat[0] == 0) {
        ++counters_.dispatched;
        leftoverLog(runLines);
        return;
    }
    if (PulseLine.size() < 5) {
        PulseLine.clear();
        return;
    }
    // The fields are read without the line end: a line cut short keeps its
    // CR where its time should stand.
    // Cut once; the pulse routines read the cut of the same line.
    TimerLineCut& cut = p_.loop.cut;
    cut = cutTimerLine(s, StripLineEnds(PulseLine, s.TimerEol));
    struct CutDone {
        TimerLineCut& cut;
        ~CutDone() { cut.line.clear(); }
    } cutDone{cut};
    const std::string& fields = cut.line;
    const std::string& channel = cut.channel;
    const std::string& tod = cut.timeOfDay;
    const std::int64_t units = cut.units;
    const bool complete = timeOfDayComplete(s, fields);
    // A line cut short before its time is shown below; a line that carries
    // no time at all (a bib entry) falls under the zero-time rule.
    const bool cutBeforeItsTime = !complete && !TrimStr(channel).empty() && channel != "...";
    if (units == 0 && !cutBeforeItsTime) {
        // A bib entry typed on the timer is its normal traffic.
        if (!isTimyBibEntry(fields)) zeroTimeRule();
        PulseLine.clear();
        return;
    }
    // Only lines without a time that come one after another tell of a Timy
    // sending no times at all; its bib entries between pulses do not.
    ZeroTimeLines = 0;
    if (timerClearedLine(s, fields)) {
        // The timer's operator cleared this time: the log keeps it, no
        // racer takes it.
        ++counters_.dispatched;
        PulseLine = fields + " " + text(TxtClearedNote);
        return leftoverLog(runLines);
    }
    if (units <= 0 || !possibleTimeOfDay(tod) || !complete) {
        // A time cut short, garbled or that no clock shows (25:61:61) is no
        // pulse: the operator sees the line and the log keeps it.
        ++counters_.dispatched;
        PulseLine = fields + " " + text(TxtBadTimeNote);
        p_.boxes.FlashMsg(-1, false, " " + PulseLine + " ", 0, 0, "L", " ");
        badLineShown_ = true;
        return leftoverLog(runLines);
    }
    if (badLineShown_) {
        p_.boxes.HideFlashMsg();
        badLineShown_ = false;
    }
    auto code = [&](ChannelCode c) -> const std::string& { return s.ChannelCodes[static_cast<std::size_t>(c)]; };
    const bool ignoreBlue = IgnorePulses[0] != 0, ignoreRed = IgnorePulses[1] != 0;
    auto drop = [&] { PulseLine.clear(); };
    // A line its course does not take now: dropped, and kept in the log.
    auto ignored = [&] {
        logIgnored(fields);
        PulseLine.clear();
    };

    if (isChannel(channel, code(kChanStart))) {
        if (ignoreBlue) return ignored();
        if (startBeforeFalseStart(0, cut, runLines)) return;
        ++counters_.dispatched;
        std::string line = PulseLine;
        PulseLine = p_.pulses.StartPulse(Course::Blue, line, StartedBib[0], LastStartTime[0]);
        const std::string trigger = TrimStr(s.StartTrigger);
        if (trigger == "S" || trigger == "T") {
            // One start for both courses: the Red racer starts with the same
            // time of day, paired with the Blue racer just started.
            p_.pulses.LogRunLines(PulseLine, runLines);
            // The Blue course took the line: it is not lost.
            if (ignoreRed) return drop();
            const int saved = StartedBib[1];
            StartedBib[1] = StartedBib[0];
            std::string red = PulseLine;
            PulseLine = p_.pulses.StartPulse(Course::Red, red, StartedBib[1], LastStartTime[1]);
            if (TrimStr(PulseLine).empty()) StartedBib[1] = saved;
        }
        return leftoverLog(runLines);
    }
    if (isChannel(channel, code(kChanStart2))) {
        if (ignoreRed) return ignored();
        if (startBeforeFalseStart(1, cut, runLines)) return;
        ++counters_.dispatched;
        std::string line = PulseLine;
        PulseLine = p_.pulses.StartPulse(Course::Red, line, StartedBib[1], LastStartTime[1]);
        return leftoverLog(runLines);
    }
    if (isChannel(channel, code(kChanSpd0))) {
        if (ignoreBlue) return ignored();
        ++counters_.dispatched;
        PulseLine = p_.pulses.SpeedPulse(Course::Blue, PulseLine, 0);
        return leftoverLog(runLines);
    }
    if (channel == "   ") return drop();
    for (int n = 1; n <= 5; ++n) {
        if (isChannel(channel, code(static_cast<ChannelCode>(kChanInt1 + n - 1)))) {
            ++counters_.dispatched;
            PulseLine = p_.pulses.IntermediatePulse(PulseLine, n);
            return leftoverLog(runLines);
        }
        if (isChannel(channel, code(static_cast<ChannelCode>(kChanSpd0 + n)))) {
            ++counters_.dispatched;
            PulseLine = p_.pulses.SpeedPulse(Course::Blue, PulseLine, n);
            return leftoverLog(runLines);
        }
    }
    for (Course c : {Course::Blue, Course::Red}) {
        const bool blue = c == Course::Blue;
        if (!isChannel(channel, code(blue ? kChanFinish : kChanFinish2))) continue;
        if (blue ? ignoreBlue : ignoreRed) return ignored();
        ++counters_.dispatched;
        const std::size_t k = blue ? 0 : 1;
        std::string line = PulseLine;
        const std::string handed =
            p_.pulses.FinishRacer(c, line, LastFinishersCount[k], LastFinishTime[k], UnassignedLine[k], runLines);
        PulseLine = handed;
        // A line handed back unchanged inside the acceptance delay is logged,
        // not stacked.
        if (UnassignedLine[k] == handed && TrimStr(handed).size() > 11) UnassignedLine[k].clear();
        LastFinishPulse[k] = handed;
        return leftoverLog(runLines);
    }
    if (isChannel(channel, code(kChanSpd6))) {
        ++counters_.dispatched;
        PulseLine = p_.pulses.SpeedPulse(Course::Blue, PulseLine, 6);
        return leftoverLog(runLines);
    }
    if (channel == "  N" || channel == "  R") return drop();
    if (channel == "...") {
        ++counters_.dispatched;
        PulseLine += ".";
        return leftoverLog(runLines);
    }
    if (!strayLine()) return drop();
    ++counters_.dispatched;
    leftoverLog(runLines);
}

void TimingSession::logIgnored(const std::string& fields) {
    p_.pulses.logLine(fields + " " + text(TxtIgnoredNote));
}

bool TimingSession::startBeforeFalseStart(std::size_t k, const TimerLineCut& cut, RunLogLines& runLines) {
    const double falseStart = FalseStartTime[k];
    if (!(falseStart > 0)) return false;
    // Not later: at the false start's own time or up to half a day before
    // it (a race timed across midnight keeps its restarts).
    const TimeUnits d = toUnits(falseStart) - toUnits(cut.seconds);
    if (d < 0 || d >= toUnits(43200.0)) return false;
    // Such a line is the false start again (a copy the timer sent, a line
    // that waited): the operator alone may take it, and is asked; the
    // answer he gives by Enter or by closing the box is No.
    const int fracLen = p_.race.TimerLayout.FracLen;
    const std::string prompt = replacePlaceholder(
        replacePlaceholder(text(TxtTakeBeforeFalseStart), "XtttX", SecsToTime(cut.seconds, fracLen, 1)), "XfffX",
        SecsToTime(falseStart, fracLen, 1));
    const int answer = p_.boxes.ButtonBox(prompt, text(1100), p_.texts.YesText, "", "", "", p_.texts.NoText, 0);
    boxHeldPass_ = true;
    if (answer == 1) return false;
    ++counters_.dispatched;
    PulseLine =
        cut.line + " " + replacePlaceholder(text(TxtBeforeFalseStart), "XtttX", SecsToTime(falseStart, fracLen, 1));
    leftoverLog(runLines);
    return true;
}

bool TimingSession::strayLine() {
    if (StrayLineMode == 1) return false;
    if (StrayLineMode == 2) {
        PulseLine += " " + text(1279);
        return true;
    }
    Boxes& b = p_.boxes;
    b.FlashMsg(-1, false, " " + StripCrLf(PulseLine) + text(1279) + " ", 0, 0, "L", " ");
    if (yes(b.QueryButtons(text(6225), text(1100), p_.texts.NoText))) StrayLineMode = 1;
    if (yes(b.QueryButtons(text(6226), text(1100), p_.texts.NoText))) StrayLineMode = 2;
    b.HideFlashMsg();
    // The questions held the pass; the answer holds for the race.
    boxHeldPass_ = true;
    if (StrayLineMode != 0) saveStrayAnswer();
    return true;
}

void TimingSession::loadStrayAnswer() {
    const std::string& race = p_.race.RaceFilePath;
    if (race.empty()) return;
    const IniFile ini(raceSiblingPath(race, std::string(written::TimingAnswers.ext)));
    const std::string v = TrimStr(ini.value(StraySection, StrayKey));
    if (v == "1" || v == "2") StrayLineMode = v == "1" ? 1 : 2;
}

void TimingSession::saveStrayAnswer() {
    const std::string& race = p_.race.RaceFilePath;
    if (race.empty()) return;
    const std::string path = raceSiblingPath(race, std::string(written::TimingAnswers.ext));
    const std::vector<std::string> lines{std::string("[") + StraySection + "]",
                                         std::string(StrayKey) + "=" + std::to_string(StrayLineMode)};
    std::string error;
    if (!writeIniLines(path, lines, &error)) p_.boxes.ShowMsg(0, text(TxtAnswerNotKept) + "\r\n" + error);
}

void TimingSession::zeroTimeRule() {
    ++ZeroTimeLines;
    if (ZeroTimeLines <= 10 || TrimStr(p_.race.TimerModel) != "Timy") return;
    // The link is closed and the log says why; then the exit command runs
    // with its questions, and the box tells the operator what to do.
    const std::string cause = text(TxtNoTimeLines);
    p_.devices.DeviceIO("TIMER", "", "CLOSE");
    timerLinkLost(cause);
    p_.host.exitTimingRace(false);
    p_.boxes.ButtonBox(text(1275) + "\r\n\r\n" + text(TxtLinkClosedBox) + "\r\n" + cause + ".", text(1100), "",
                       text(1082));
    ZeroTimeLines = 0;
}

void TimingSession::leftoverLog(RunLogLines& runLines) {
    if (!PulseLine.empty()) p_.pulses.LogRunLines(PulseLine, runLines);
}

void TimingSession::pushStacks() {
    for (Course c : {Course::Blue, Course::Red}) {
        std::string& line = UnassignedLine[static_cast<std::size_t>(courseIndex(c))];
        if (line.empty()) continue;
        p_.finish.pushUnassigned(c, line);
        line.clear();
    }
}

// ---- Parallel race, boards, rank table ----

bool TimingSession::LoadNextParRace(int nameSlot) {
    recordsMayHaveChanged();
    RaceSettings& s = p_.race;
    auto chosen = ChooseRace(s, p_.boxes, pcSeconds());
    if (!chosen.ok()) {
        p_.boxes.ShowMsg(0, chosen.message());
        return false;
    }
    if (!chosen.value()) return false;
    const ChosenRace race = *chosen.value();
    grid.write(nameSlot, race.name, colour::WindowText, colour::WindowBack, 0, "HDR");
    std::array<int, 2> cats{race.blueCat, race.redCat};
    if (s.CurRun == 2) std::swap(cats[0], cats[1]);
    for (Course c : {Course::Blue, Course::Red}) {
        const std::size_t k = static_cast<std::size_t>(courseIndex(c));
        p_.ranking.BuildRunList(c, cats[k], -1);
        CourseTables& t = tables(c);
        if (s.NextStartPos[k] == 0) s.NextStartPos[k] = 1;
        t.GatePos = s.NextStartPos[k];
        if (t.StartCount == 0) t.StartCount = static_cast<int>(std::nearbyint(s.ParRound / 2.0));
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

void TimingSession::ShowBoardStatus(const std::string& state, const std::string& detail, const std::string& prefix) {
    if (!p_.services.boardsConfigured()) return;
    const int inUse = p_.services.boardsInUse();
    const bool any = inUse != 0;
    const std::string name = inUse == 1 ? text(2382) : inUse == 2 ? text(2383) : inUse == 3 ? text(2384) : "";
    const std::string extra = detail.empty() || !p_.boards.BoardsOn ? std::string() : detail + ": " + prefix;
    grid.DisplayButton.text = TrimStr(name + " = " + upperAscii(state) + " " + extra);
    grid.DisplayButton.visible = any;
    if (any && p_.devices.CommsError == 0) {
        if (p_.boards.BoardsOn == 0) {
            p_.boards.BoardsOn = 1;
            const bool ok = p_.services.blankBoards(1, false);
            if (!ok && SetUpPending) p_.boards.ClearDisplay1([this] { p_.pulses.saveHeader(Course::Blue); });
            p_.boards.BoardsOn = 0;
        } else if (p_.boards.BoardsOn == 1 && !p_.services.blankBoards(1, true)) {
            // A board that cannot be reached has said so in its own box: the
            // boards go off and the switch reads OFF, so no tick tries (and
            // tells) again until the operator switches them on.
            p_.boards.BoardsOn = 0;
            grid.DisplayButton.text = TrimStr(name + " = " + upperAscii(std::string("Off")));
        }
    }
    p_.devices.CommsError = 0;
}

void TimingSession::DisplayButtonClick() {
    if (p_.boards.BoardsOn) {
        p_.boards.BoardsOn = 0;
        ShowBoardStatus("Off", "", "");
    } else {
        p_.boards.BoardsOn = 1;
        ShowBoardStatus("On", "", "");
    }
}

void TimingSession::BuildRankTable() {
    RaceSettings& s = p_.race;
    if (!s.LiveLinkOn) return;
    LiveRankTime.assign(1000, {});
    LiveRankText.assign(1000, {});
    LiveGapText.assign(1000, {});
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
        if (b >= LiveRankTime.size()) continue;
        LiveRankTime[b] = t;
        LiveRankText[b] = rankText;
        LiveGapText[b] = gap;
    }
}

}  // namespace vexal
