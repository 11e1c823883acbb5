#pragma once
// The timing screen as the session keeps it: the grid of labels the form
// draws and the row map of the race kind, refreshed on every pass (the
// running time of day, each course's gate and countdown, the best times,
// the racers on course with their running times, then the finish side),
// the banners of each course, its headers and which course is the active
// one.
//
// A refresh writes only what changed: what each row showed is kept from
// tick to tick, and worked out again when what it shows of the course
// tables changed, or everything at once when something other than a pulse
// may have changed racer records.

#include <array>
#include <cstdint>
#include <string>

#include "common/clock.h"
#include "common/texts.h"
#include "common/time_units.h"
#include "courses/pulse_routines.h"
#include "devices/devices.h"
#include "live/live_results_port.h"
#include "racefiles/race_settings.h"
#include "ranking/ranking.h"
#include "timing/row_bib_texts.h"
#include "timing/screen_layout.h"
#include "timing/timing_grid.h"
#include "timing/timing_ports.h"
#include "timing/timing_run_state.h"

namespace vexal {

// What the screen is refreshed from; it outlives the screen.
struct TimingScreenParts {
    RaceSettings& race;
    Texts& texts;
    const Clock& clock;
    Ranking& ranking;
    PulseRoutines& pulses;
    PulseLoopState& loop;
    Devices& devices;
    FinishSide& finish;
    LiveResultsPort& live;
    const TimingRunState& run;
};

class TimingScreen {
public:
    explicit TimingScreen(TimingScreenParts parts);
    TimingScreen(const TimingScreen&) = delete;
    TimingScreen& operator=(const TimingScreen&) = delete;

    // What the form draws, and the row map its input reads.
    TimingGrid grid;
    ScreenRows rows;

    // The screen loads: empty, with each course's banners saying what they
    // always say.
    void load();
    // The screen of the race kind is built (the board button through
    // hooks); the gate rows start empty.
    void build(const LayoutHooks& hooks);
    // The running time of day starts again from the race's synchronisation.
    void startClock();

    // One refresh, in the pass that holds line (which may renew the clocks'
    // synchronisation); lineWaited: the line was held over or read late.
    void refresh(const std::string& line, bool lineWaited);
    // The running time of day as the heartbeat shows it.
    void heartBeat();

    // The PC clock corrected to the timer's clock, " " and 12 characters;
    // blanks until the clocks are synchronised. A line of the
    // synchronisation channel with check set renews the correction when it
    // drifted by half a second or more (or the first time after the set-up).
    std::string SyncedTimeOfDay(const std::string& line, int& check, int hourPad, bool lineWaited);
    // Milliseconds (1 to 100) until the running time of day shown moves on a
    // tenth of a second; 100 while it shows no clock.
    int msUntilTimeOfDayMoves() const;
    // What the running clock shows while the timer link is closed.
    static constexpr const char* LinkClosedText = "TIMER CLOSED";
    // The link closed: the running clock says so at once.
    void showLinkClosed() { grid.RunningTime.text = LinkClosedText; }

    // Each course's banners shown as the course takes its pulses and as its
    // finish is armed.
    void showBanners();
    // The intermediate and speed-trap headings above the on-course rows.
    void writeHeadings();
    // The category lines of a one-course screen (both show the same text).
    void writeCategoryHeaders(const std::string& text);
    // The course headers of a two-course screen ("1": the course's current
    // category and the run).
    void showCourseHeaders(std::string blue, std::string red);
    // Makes one course of a two-course race the active one.
    void SelectBlueCourse();
    void SelectRedCourse();

    // The bib texts of the racers the screen shows, kept between ticks.
    RowBibTexts& rowBibs() { return rowBibs_; }
    // The bib the board shows of the running racer furthest down the course.
    const std::string& runningBoardBib() const { return RunningBoardBib; }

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

private:
    void refreshGate(Course course);
    void refreshOnCourse();
    double pcSeconds() const;
    // The time of day the screen shows at a PC time (both in units).
    TimeUnits syncedUnits(TimeUnits pc) const;
    std::string text(int id) const { return p_.texts.ResText(id); }
    CourseTables& tables(Course c) { return p_.ranking.tables(c); }
    bool twoCourses() const { return p_.race.DualType > 0; }

    TimingScreenParts p_;
    RowBibTexts rowBibs_;
    bool recordsChanged_ = true;
    // By course: the texts of the racers on deck, next up and in the gate.
    std::array<std::array<std::string, 5>, 2> GateRowText;
    std::string RunningBoardBib;
    // The clocks' synchronisation is renewed by the next line of its channel.
    int ResyncPending = 0;
    int ResyncSwitch = 1;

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
};

}  // namespace vexal
