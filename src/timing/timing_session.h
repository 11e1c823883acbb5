#pragma once
// Timing a race: the timing screen's life (load, set-up on the first tick,
// one pass of the loop on every later 100 ms tick, the running time of day
// on the 10 ms tick, unload) and the pass itself: read at most one timer
// line, refresh the screen, run the one queued command, dispatch the line by
// its channel to the course's start, intermediate, speed-trap or finish
// routine, log what is left of it and stack a finish line no racer took.
//
// The ticks are plain calls: a QTimer drives them in the program, tests and
// the replay call them with a scripted clock.
//
// No line read from the timer is ever lost: a line in hand when a command
// ends the pass early (arming the finish, putting a racer in the gate),
// when command T builds a start line, when a keyboard pulse is waiting or
// when a DNF is given is held and dispatched in the next pass, after the
// command's or the keyboard's own line.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "boards/board_settings.h"
#include "common/boxes.h"
#include "common/clock.h"
#include "common/texts.h"
#include "common/time_units.h"
#include "courses/pulse_routines.h"
#include "courses/start_gate.h"
#include "devices/devices.h"
#include "racefiles/race_settings.h"
#include "ranking/ranking.h"
#include "timing/course_memory.h"
#include "timing/live_results_port.h"
#include "timing/pulse_stacks.h"
#include "timing/row_bib_texts.h"
#include "timing/screen_layout.h"
#include "timing/timing_grid.h"
#include "timing/timing_ports.h"

namespace vexal {

class TimingCommands;

// The objects a timing session works with; they outlive it.
struct TimingParts {
    RaceSettings& race;
    Ranking& ranking;
    StartGate& gate;
    PulseRoutines& pulses;
    PulseLoopState& loop;
    Devices& devices;
    BoardSettings& boards;
    Boxes& boxes;
    Texts& texts;
    const Clock& clock;
    TimingHost& host;
    TimingServices& services;
    FinishSide& finish;
    // The one queued operator command; the shell's dispatcher stores it.
    std::string& TimingCommand;
};

// How much a session has done (for the replay's summary and the benchmarks).
struct TimingCounters {
    std::uint64_t linesRead = 0;   // lines read from the timer
    std::uint64_t dispatched = 0;  // lines handed to a course routine or logged by the dispatch
    std::uint64_t commands = 0;    // queued commands run
    std::uint64_t passes = 0;      // passes of the loop
    std::uint64_t held = 0;        // lines held over to the next pass
};

class TimingSession : public BoardSwitchView {
public:
    explicit TimingSession(TimingParts parts);

    // --- Life of the screen ---
    // The screen loads: run flags, both courses ignoring pulses with their
    // finishes disarmed, the banners' texts; the set-up waits for the first tick.
    void Load();
    // The screen unloads: the timer link closed, the board blanked, timing ended.
    void Unload();
    // The 100 ms tick: the set-up on the first, a pass on every later one.
    void Timer1();
    // The heartbeat: the running time of day.
    void TimerHeartBeat();
    // Milliseconds (1 to 100) until the running time of day shown moves on
    // a tenth of a second; 100 while it shows no clock. The screen beats
    // then: nothing else it shows moves between two ticks.
    int msUntilTimeOfDayMoves() const;

    // --- The set-up and the pass ---
    // Prepares one timing run; true when it failed or the operator cancelled.
    bool StartTimingSession();
    // One pass of the loop.
    void TimingLoop();

    // The PC clock corrected to the timer's clock, " " and 12 characters;
    // blanks until the clocks are synchronised. A line of the
    // synchronisation channel with check set renews the correction when it
    // drifted by half a second or more (or the first time after the set-up).
    std::string SyncedTimeOfDay(const std::string& line, int& check, int hourPad);

    // --- Direct actions of the screen ---
    // ALT I: the active course stops or starts ignoring pulses.
    void toggleIgnore();
    // A: the active course's finish is armed or disarmed.
    void armFinish();
    // The operator picks the next race of the parallel race list; it is put
    // on both courses (in run 2 each racer runs on the other course) with
    // the first racers in the gates. False when he picks none.
    bool LoadNextParRace(int nameSlot);
    // Switches the display boards on ("On") or off ("Off") and shows their
    // state on the board button.
    void ShowBoardStatus(const std::string& state, const std::string& detail, const std::string& prefix) override;
    // The board button's click.
    void DisplayButtonClick();
    // For the live results: each racer's run-1 rank in his category and his
    // time behind its fastest, by bib.
    void BuildRankTable();
    std::vector<std::string> LiveRankTime, LiveRankText, LiveGapText;

    // The tables that outlive one timing session (stacks, start lists, rank
    // tables) start afresh; run by the set-up before the race is reloaded.
    std::function<void()> resetTables;

    // F6 gives a stacked pulse to a racer through this; without it F6 goes
    // to the services like any other command.
    void attachStacks(StackAssignment& assign, PulseStacks& stacks) {
        assign_ = &assign;
        stacks_ = &stacks;
    }

    // The queued commands run through this; without it every command but
    // A, I, T and F6 goes to the services.
    void attachCommands(TimingCommands& commands) { commands_ = &commands; }

    // The live results link the session feeds; without one nothing goes out.
    void attachLive(LiveResultsPort& live) { live_ = &live; }

    // The timer link is open for timing.
    bool timerLinkOpen() const { return p_.devices.TimerLinkOpen != 0; }
    // What the running clock shows while the timer link is closed.
    static constexpr const char* LinkClosedText = "TIMER CLOSED";
    // The category lines of a one-course screen (both show the same text).
    void writeCategoryHeaders(const std::string& text);
    // The course headers of a two-course screen ("1": the course's current
    // category and the run).
    void showCourseHeaders(std::string blue, std::string red);

    // Makes one course of a two-course race the active one.
    void SelectBlueCourse();
    void SelectRedCourse();

    // --- State ---
    TimingGrid grid;
    ScreenRows rows;
    // The bib texts of the racers the screen shows, kept between ticks.
    RowBibTexts rowBibs;

    int SetUpPending = 0;
    int SetUpFailed = 0;
    int TimingActive = 0;
    int TimingBusy = 0;
    std::array<int, 2> IgnorePulses{-1, -1};
    int StrayLineMode = 0;
    std::int32_t ZeroTimeLines = 0;
    std::array<int, 2> StartedBib{};
    std::array<double, 2> LastStartTime{};
    // By course: the time of day of the start last taken back as a false
    // start (0 none). A start line not later than it is that start again
    // (the timer's cleared copy of it, a line that waited in the link) and
    // never the racer's restart.
    std::array<double, 2> FalseStartTime{};
    std::array<double, 2> LastFinishTime{};
    std::array<std::string, 2> UnassignedLine;
    std::array<int, 2> LastFinishersCount{};
    std::array<int, 2> FinishAlarmCount{};
    std::array<std::string, 2> LastFinishPulse;
    std::array<std::array<std::string, 5>, 2> GateRowText;
    std::string RunningBoardBib;
    std::string PulseLine;
    std::string ChosenPulse;
    int PendingDnfBib = 0;
    int ResyncPending = 0;
    int ResyncSwitch = 1;
    double ClockOffset = 0;

    // Something other than a pulse may have changed racer records (a
    // command ran, timing was set up, a parallel race was loaded): the next
    // refresh reads the racers it shows afresh and works every row out
    // again. Between such changes a row is worked out again only when what
    // it shows of the course tables changed; only the running times and
    // the colours they decide are new on every tick.
    void recordsMayHaveChanged() { recordsChanged_ = true; }
    // Everything the rows keep from tick to tick is forgotten at once: the
    // next refresh reads every racer it shows and works every row out
    // afresh, whatever it was told.
    void forgetKeptRows();

    // What the course keeps from pulse to pulse outside its tables, as it
    // stands now.
    CourseMemory courseMemory(Course course) const;

    const TimingCounters& counters() const { return counters_; }
    // A timer line waits for the next pass.
    bool hasHeldLine() const { return !heldLine_.empty(); }
    // True while a set-up or a pass runs.
    bool busy() const { return setUpRunning_ || TimingBusy != 0; }

private:
    // The set-up's steps in order; a step returns true when the set-up ends
    // there.
    std::vector<std::function<bool()>> setUpSteps();
    // The saved start position's racer in the gate of a single-course race.
    void positionFirstGate();
    // A run continued: the racers the records show on course go back on
    // their courses, with each course's newest start and finish and its last
    // finishers; the operator confirms who is on course. False when he
    // cancelled.
    bool resumeRunFromRecords();
    // The course's memory replaced whole: empty for a fresh run, rebuilt
    // from the records for a continued one.
    void takeCourseMemory(Course course, const CourseMemory& memory);
    // The gate of a course moved past a racer put back on course.
    void regateAfterResume(Course course);
    // The racer the operator said stands in the gate again, put there.
    void gateAfterResume(Course course);
    void refresh();
    // The command phase; true when the pass ends after it.
    bool runCommands();
    void giveStackedPulse();
    void dispatch(RunLogLines& runLines);
    void leftoverLog(RunLogLines& runLines);
    void pushStacks();
    void shutdownAfterLinkError();
    void zeroTimeRule();
    // The timer link is closed while the screen stays: the alarm sounds, the
    // timing log says why and the running clock shows the link closed until
    // timing starts again.
    void timerLinkLost(const std::string& cause);
    bool strayLine();
    // The operator's answer about lines of unconfigured channels, kept with
    // the race: read when timing starts, written when he answers.
    void loadStrayAnswer();
    void saveStrayAnswer();
    // The line was read while its course ignores pulses: the timing log
    // keeps it, marked as ignored, so that it can be given back by hand.
    void logIgnored(const std::string& fields);
    // A start on the course not later than its last false start: logged as
    // not taken and shown; true when the line was such a start.
    bool startBeforeFalseStart(std::size_t k, const TimerLineCut& cut, RunLogLines& runLines);
    // Reads at most one line from the timer into PulseLine (a battery line
    // is read past); false when the link failed and timing was shut down.
    bool readTimerLine();
    // Lines that waited in the link while a box held the pass are dispatched
    // at once, one after the other, not one a tick.
    void catchUpAfterBox();
    void holdLine(const std::string& line);
    // The board failure the devices told the operator of, written to the
    // timing log once.
    void logBoardLost();
    void refreshGate(Course course);
    void refreshOnCourse();
    void writeHeadings();
    void showBanners();
    double pcSeconds() const;
    // The time of day the screen shows at a PC time (both in units).
    TimeUnits syncedUnits(TimeUnits pc) const;
    std::string text(int id) const { return p_.texts.ResText(id); }
    bool yes(const std::string& answer) const { return answer == p_.texts.YesText; }
    CourseTables& tables(Course c) { return p_.ranking.tables(c); }
    bool twoCourses() const { return p_.race.DualType > 0; }

    bool recordsChanged_ = true;
    // Timing-log lines of the racers put back on course, written once the
    // log's output is chosen.
    std::vector<std::string> resumeLog_;
    // By course: the racer with a start in the records whom the operator
    // said is not on course (he stands in the gate again); 0 none.
    std::array<int, 2> resumeGateBib_{};

    // What an on-course row showed of its entry, apart from the running
    // time and the colours that time alone changes.
    struct OnCourseRowMemo {
        bool known = false;
        unsigned long long generation = 0;  // of rowBibs
        std::string racerText, intervalText;
        std::array<std::string, 6> speeds;
        bool hasRacer = false;
        RowBibTexts::Entry bib;
        std::string boardBib;  // the trimmed bib field
        // The interval and speed texts trimmed: each taken with the text
        // above it (both empty at first).
        std::string intervalShown;
        std::array<std::string, 6> speedsShown;
        // The interval, speeds and title were written as they are kept.
        bool written = false;
        // The row's title, interval and speed cells as last written.
        std::array<KeptLabel, 10> cellLabels;
        // His start on the PC clock, as the entry holds it and in units
        // (both taken together, zero at first).
        double startPcTime = 0;
        TimeUnits startUnits = 0;
        // The running time as last shown, rounded to its hundredths (as it
        // is when negative), and its text.
        bool clockKnown = false;
        TimeUnits clockUnits = 0;
        std::string clockText;
        KeptLabel clockLabel, racerLabel;
        // What a blank row was last painted from (kept: it may be left as
        // it stands when nothing of it changed).
        struct BlankPaint {
            bool kept = false;
            std::uint64_t layout = 0, generation = 0;
            Colour back = 0, panel = 0;
            int titleCell = 0, racerCell = 0, clockCell = 0;
            bool titled = false;
            const char* title = nullptr;
            std::size_t titleSize = 0;
            bool operator==(const BlankPaint&) const = default;
        } blank;
    };
    // By course and screen row.
    std::array<std::array<OnCourseRowMemo, 14>, 2> onCourseMemo_;
    // What every on-course row of a course works from in one refresh, in
    // units: the PC clock, read once for all rows, and the times that
    // colour a running time (the best run, the most time on course, the
    // start interval).
    struct OnCourseClock {
        TimeUnits now = 0, best = 0, maxOn = 0, interval = 0;
    };
    OnCourseClock onCourseClock(Course course) const;
    // Paints the on-course row p of q of section s with the racer in slot k
    // of the course's table (k may become the section's last slot: the racer
    // due next), against the refresh's clock; the row's memo when it shows a
    // racer (his bib text, category and running time), else null.
    const OnCourseRowMemo* paintOnCourseRow(Course course, int p, int q, int s, int& k, const OnCourseClock& clock);
    // The running time of day as last shown.
    struct TimeOfDayText {
        bool known = false;
        TimeUnits shown = 0;  // rounded to the tenths shown
        int hourPad = 0;
        std::string text;
    } timeOfDay_;
    // The gate rows and the countdown of each course; the best times' rows.
    std::array<std::array<KeptLabel, 4>, 2> gateLabels_;
    // Each course's countdown to the next start as last shown: rounded to
    // its hundredths (as it is when negative), and its text.
    struct CountdownText {
        bool known = false;
        TimeUnits shown = 0;
        std::string text;
    };
    std::array<CountdownText, 2> countdown_;
    std::array<std::array<KeptLabel, 2>, 4> topLabels_;

    TimingParts p_;
    TimingCounters counters_;
    // The timer line held over to the next pass.
    std::string heldLine_;
    // The line in hand was read from the link in this pass (not held over).
    bool lineFresh_ = false;
    // Monotonic time of the last read step, to tell a line that waited.
    std::int64_t lastReadMs_ = 0;
    std::int64_t readGapMs_ = 0;
    bool setUpRunning_ = false;
    // A line without a usable time is shown in the flash box until the next pulse.
    bool badLineShown_ = false;
    // A box held the pass (the questions about an unconfigured channel):
    // what waited in the link meanwhile is taken before the pass ends.
    bool boxHeldPass_ = false;
    bool linkDown_ = false;
    StackAssignment* assign_ = nullptr;
    PulseStacks* stacks_ = nullptr;
    TimingCommands* commands_ = nullptr;

    ClosedLiveResults noLive_;
    LiveResultsPort* live_ = &noLive_;
};

}  // namespace vexal
