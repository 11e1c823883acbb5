#pragma once
// Timing a race: the timing screen's life. The screen loads; the set-up
// runs on the first 100 ms tick, a pass of the loop on every later one; the
// running time of day moves on the 10 ms tick; the screen unloads. The
// set-up (and the continued run), the pass and the screen's refresh are each
// their own part; the session runs them in turn and holds the board button.
//
// The ticks are plain calls: a QTimer drives them in the program, tests and
// the replay call them with a scripted clock.

#include <string>

#include "boards/board_settings.h"
#include "common/boxes.h"
#include "common/texts.h"
#include "devices/devices.h"
#include "live/live_results_port.h"
#include "timing/run_set_up.h"
#include "timing/timing_pass.h"
#include "timing/timing_ports.h"
#include "timing/timing_run_state.h"
#include "timing/timing_screen.h"

namespace vexal {

class TimingSession : public BoardSwitchView {
public:
    explicit TimingSession(TimingParts parts);
    TimingSession(const TimingSession&) = delete;
    TimingSession& operator=(const TimingSession&) = delete;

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
    int msUntilTimeOfDayMoves() const { return p_.screen.msUntilTimeOfDayMoves(); }

    // How the screen's life stands, as the form and the shell read it: the
    // set-up waits for the first tick; it failed or was cancelled; the
    // screen is up; a pass runs (or the screen holds the passes).
    bool setUpPending() const { return setUpPending_ != 0; }
    bool setUpFailed() const { return setUpFailed_ != 0; }
    // (The form reads the flag itself, as it always has.)
    const int& TimingActive;
    bool TimingBusy() const { return pass_.busy(); }
    // While a box of the screen's own is open no pass starts.
    void holdPasses(bool held) { pass_.holdPasses(held); }
    // True while a set-up or a pass runs.
    bool busy() const { return setUpRunning_ || pass_.busy(); }

    // The PC clock corrected to the timer's clock, " " and 12 characters;
    // blanks until the clocks are synchronised.
    std::string SyncedTimeOfDay(const std::string& line, int& check, int hourPad) {
        return p_.screen.SyncedTimeOfDay(line, check, hourPad, pass_.lineWaited());
    }

    // --- Direct actions of the screen ---
    bool LoadNextParRace(int nameSlot) { return setUp_.LoadNextParRace(nameSlot); }
    // Switches the display boards on ("On") or off ("Off") and shows their
    // state on the board button.
    void ShowBoardStatus(const std::string& state, const std::string& detail, const std::string& prefix) override;
    // The board button's click.
    void DisplayButtonClick();
    void BuildRankTable() { setUp_.BuildRankTable(); }
    const LiveRankTable& liveRanks() const { return p_.liveRanks; }

    // The timer link is open for timing.
    bool timerLinkOpen() const { return p_.devices.TimerLinkOpen != 0; }
    // What the running clock shows while the timer link is closed.
    static constexpr const char* LinkClosedText = TimingScreen::LinkClosedText;
    void writeCategoryHeaders(const std::string& text) { p_.screen.writeCategoryHeaders(text); }
    void showCourseHeaders(std::string blue, std::string red) {
        p_.screen.showCourseHeaders(std::move(blue), std::move(red));
    }
    void SelectBlueCourse() { p_.screen.SelectBlueCourse(); }
    void SelectRedCourse() { p_.screen.SelectRedCourse(); }

    // The screen the form draws.
    TimingGrid& grid;
    ScreenRows& rows;

    const TimingCounters& counters() const { return pass_.counters(); }
    // A timer line waits for the next pass.
    bool hasHeldLine() const { return pass_.hasHeldLine(); }
    // A pass without a timer line or a command has work of its own (a
    // partner's DNF left due).
    bool idleWorkDue() const { return pass_.idleWorkDue(); }
    // The operator's answer about lines of unconfigured channels; a race
    // opened forgets it.
    int strayLineAnswer() const { return pass_.strayLineAnswer(); }
    void forgetStrayAnswer() { pass_.forgetStrayAnswer(); }
    // Everything the rows keep from tick to tick is forgotten at once.
    void forgetKeptRows() { p_.screen.forgetKeptRows(); }

private:
    std::string text(int id) const { return p_.texts.ResText(id); }

    TimingParts p_;
    TimingPass pass_;
    RunSetUp setUp_;
    int setUpPending_ = 0;
    int setUpFailed_ = 0;
    bool setUpRunning_ = false;
};

}  // namespace vexal
