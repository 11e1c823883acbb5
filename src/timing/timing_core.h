#pragma once
// The objects a race is timed with, built once over the race, the device
// layer, the boards and the operator's boxes: the course tables and ranking,
// the course operations and pulse routines, the pulse stacks, the board
// driver and each tick's board and live output, the finish side of the
// screen and the timing session. The program and the headless rig (replay,
// tests, benchmarks) both hold one, so both time a race the same way.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boards/board_driver.h"
#include "boards/board_settings.h"
#include "common/boxes.h"
#include "common/clock.h"
#include "common/texts.h"
#include "courses/course_operations.h"
#include "courses/pulse_routines.h"
#include "courses/start_gate.h"
#include "devices/devices.h"
#include "live/live_link.h"
#include "live/live_results_port.h"
#include "parallel/parallel_races.h"
#include "racefiles/race_settings.h"
#include "ranking/course_tables.h"
#include "ranking/course_view.h"
#include "ranking/ranking.h"
#include "timing/board_timing_side.h"
#include "timing/pick_lists.h"
#include "timing/pulse_stacks.h"
#include "timing/race_board_view.h"
#include "timing/screen_input.h"
#include "timing/tick_output.h"
#include "timing/tick_services.h"
#include "timing/timing_commands.h"
#include "timing/timing_ports.h"
#include "timing/timing_run_state.h"
#include "timing/timing_screen.h"
#include "timing/timing_session.h"

namespace vexal {

// What the core is built over, and the operator's side.
struct TimingCoreParts {
    RaceSettings& race;
    Boxes& boxes;
    Texts& texts;
    const Clock& clock;
    Devices& devices;
    BoardSettings& boards;
    TimingHost& host;
    // The services the core does not provide itself (the parallel race list,
    // the activity output, the board button, the commands it does not run).
    TimingServices& services;
    std::string& TimingCommand;
    // The sounds, the bib query, the stacked-pulse pick, the board pause and
    // the category form.
    TimingDesk& desk;
    // The live link sends on-course information (the operator's setting).
    const bool& sendOnCourseInfo;
    // The live link's socket to the manager and the pump its waits run
    // (see LiveParts): none where the program has no live link.
    Link* liveSocket;
    EventPump* livePump;
};

// What a racer's correction reaches of timing: the race and the operator's
// side, the timer link's state, the loop's command and keyboard line, the
// pulse routines (the start a correction makes, the log), the ranking (the
// record, the run lists, the edited time), the course operations (the
// finishers and best times), the screen's heads and held line, and the racer
// the live link shows as not qualified.
struct TimingEditParts {
    RaceSettings& race;
    Boxes& boxes;
    Texts& texts;
    const Clock& clock;
    Devices& devices;
    TimingDesk& desk;
    PulseLoopState& loop;
    PulseRoutines& pulses;
    Ranking& ranking;
    CourseOps& ops;
    TimingSession& session;
    int& DnqBib;
};

// The core keeps the Blue course's run lines (its finish rank table) that a
// round robin start empties.
//
// Its parts are built in one function, build(), each a local made over the
// parts made before it: a part handed one not yet built is a name used before
// its declaration, which does not compile. Each part is given the parts it
// uses. Where a part asks things of one that is made over it, the core
// answers for the later part, and only there (see the private section):
// - the course view: the ranking tells the timing screen and the live link,
//   and both are made over the ranking;
// - the course operations' hand-ons: the parallel DNS is the queued
//   commands', the race header's save the pulse routines', and both are made
//   over the course operations;
// - the board switch: the tick output turns it off when a board fails, and
//   the session that shows it is made over the tick output (through the tick
//   services);
// - the timing screen's finish side: the tick services paint on the screen's
//   grid and rows, so the screen is made first.
// Callers get the parts they use in one value at their construction (the
// timing screen's input, the pick lists, the racer editor), or one part
// through its named accessor.
class TimingCore : public RunLinesOwner,
                   private CourseView,
                   private CourseOpsHooks,
                   private BoardSwitchView,
                   private FinishSide {
public:
    explicit TimingCore(TimingCoreParts parts);
    TimingCore(const TimingCore&) = delete;
    TimingCore& operator=(const TimingCore&) = delete;

    void clearRunLines() override;
    // The stacked-pulse pick in the boxes' pick list, where no list window is.
    std::string pickFromBoxes(const std::vector<std::string>& lines, const std::string& caption,
                              const std::string& notes);

    // What each caller is given at its construction.
    ScreenInputParts forScreenInput();
    PickListParts forPickLists();
    TimingEditParts forEditor();

    // What the core is built over (the program's own ports and services).
    const TimingCoreParts& builtOver() const { return parts_; }
    // The parts the shell reaches by name: the course tables and ranking,
    // the pulse routines (the race header's save, the log), the loop's state
    // (the command bib, the keys held, each course's ignore and arm), the
    // timing screen's session, the live link and the board driver.
    Ranking& ranking() { return *own_.ranking; }
    PulseRoutines& pulses() { return *own_.pulses; }
    PulseLoopState& loop() { return *own_.loop; }
    TimingSession& session() { return *own_.session; }
    LiveLink& live() { return *own_.live; }
    BoardDriver& driver() { return *own_.driver; }

private:
    // The headless rig of the replay, the tests and the benchmarks reads and
    // sets every part, as the program's windows and keys would.
    friend class TimingRig;

    // Each part where build() made it, so the references the later parts hold
    // stay good; declared in the order of making (build() names them in it).
    struct Own {
        std::unique_ptr<CourseTables> blue;
        std::unique_ptr<CourseTables> red;
        std::unique_ptr<PulseLoopState> loop;
        std::unique_ptr<PulseStacks> stacks;
        std::unique_ptr<TimingRunState> run;
        std::unique_ptr<DeviceBoardLinks<Devices>> boardLinks;
        std::unique_ptr<RaceBoardView> boardView;
        std::unique_ptr<Ranking> ranking;
        // Each racer's run-1 rank, which the set-up works out and the live
        // link shows.
        std::unique_ptr<LiveRankTable> liveRanks;
        // The live results link: the live part of the course view, the pulse
        // routines' live link and the timing loop's live port.
        std::unique_ptr<LiveLink> live;
        std::unique_ptr<StartGate> gate;
        std::unique_ptr<CourseOps> ops;
        std::unique_ptr<PulseRoutines> pulses;
        std::unique_ptr<TimingBoardSide> boardSide;
        std::unique_ptr<BoardDriver> driver;
        std::unique_ptr<TickOutput> output;
        std::unique_ptr<TimingScreen> screen;
        std::unique_ptr<TickServices> services;
        std::unique_ptr<StackAssignment> assign;
        // The operator's queued commands.
        std::unique_ptr<TimingCommands> commands;
        std::unique_ptr<TimingSession> session;
    };
    // The parts over the outside ones (p) and this core's own answers (self),
    // none of which is asked while they are built.
    static Own build(const TimingCoreParts& p, TimingCore& self);

    TimingCoreParts parts_;
    Own own_;

    // --- CourseView: the timing screen's part from the session, the live
    // part from the live link ---
    bool timerLinkOpen() const override;
    bool timingActive() const override;
    void writeCategoryHeaders(const std::string& text) override;
    void ShowCourseHeaders(const std::string& blueValue, const std::string& redValue) override;
    int liveCategoryOf(int bib) const override;
    void SetLiveCategory(int flag) override;
    void AddRosterLine(int line, int bib, int category, const RacerRec& racer) override;
    void AddHeldRosterLine(int line, int bib, int category, const HeldRacerRec& racer) override;
    void UpdateStandings(int category, int bib) override;
    void setLiveChanged() override;
    void LiveFalseStart(int section, int slot) override;
    // --- CourseOpsHooks: the queued commands' parallel DNS, the board
    // driver and the pulse routines' header save ---
    ParallelDnsAnswer askParallelDns(Course course, int bib) override;
    void parallelDns(Course course, int bib, int& countBlue, int& countRed, const ParallelDnsAnswer& answer) override;
    void sendDisplayBoards(int course, const std::string& rowText, const std::string& timeText, int category) override;
    void saveHeader(Course course) override;
    // --- BoardSwitchView: the session's, for the tick output made before
    // it; the set-up is given its session ---
    void ShowBoardStatus(const std::string& state, const std::string& detail, const std::string& prefix) override;
    // --- FinishSide: the tick services', for the timing screen made before
    // them; the pass and the set-up are given the tick services themselves ---
    void refreshFinishSide() override;
    void runningTimeToBoard(const std::string& bibText, const std::string& timeText, int category) override;
    void runningRacer(Course course, const std::string& bibText, const std::string& timeText) override;
};

}  // namespace vexal
