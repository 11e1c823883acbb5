#pragma once
// Run control: before the timing screen opens, the operator decides which run
// is timed (the current run again, or a new one, which is prepared: a copy of
// the race under a new name on request, best-time tables cleared, start
// orders inverted, the courses of parallel races switched, the run-2 start
// order built); after timing, how to leave the timing screen. The race's
// timing log is held open for appending from the moment timing may start
// until the timing screen closes it.

#include <cstdio>
#include <functional>
#include <string>

#include "common/boxes.h"
#include "common/clock.h"
#include "racefiles/race_settings.h"
#include "ranking/run2_order.h"

namespace vexal {

// The race's timing log held open for appending while a run is timed.
class TimingLogFile {
public:
    TimingLogFile() = default;
    ~TimingLogFile() { close(); }
    TimingLogFile(const TimingLogFile&) = delete;
    TimingLogFile& operator=(const TimingLogFile&) = delete;

    // Opens the log of the race for appending (closing the one open before);
    // a log spelled in another letter case is the race's log too. Throws
    // VexalError when it cannot be opened.
    void open(const std::string& raceFilePath);
    void close();
    bool isOpen() const { return !path_.empty(); }
    // The log file open now; "" when closed.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// What run control asks of the rest of the program: the main window and the
// timer the timing screen ran with.
class RunControlHooks {
public:
    virtual ~RunControlHooks() = default;
    virtual void refreshMenuState() = 0;
    virtual void focusMainWindow() = 0;
    // Racers on both courses.
    virtual int numOnCourse() = 0;
    // The timer link's error flag (1 after a link error).
    virtual int commsError() = 0;
    virtual void closeTimer() = 0;
};

// The parallel races' round control, asked before every run is timed: false
// when the operator ended it without timing (a race that is not parallel has
// no rounds to settle and goes on).
using RoundControl = std::function<bool()>;

class RunControl {
public:
    // roundControl must be given; run2Hooks: the plan list and the live
    // results of the run-2 start order.
    RunControl(RaceSettings& race, Boxes& boxes, const Clock& clock, RoundControl roundControl,
               Run2SetupHooks& run2Hooks, RunControlHooks& hooks);
    RunControl(const RunControl&) = delete;
    RunControl& operator=(const RunControl&) = delete;

    RaceSettings& race;
    Boxes& boxes;
    const Clock& clock;
    RunControlHooks& hooks;
    // The race's timing log, open while a run is timed.
    TimingLogFile timingLog;
    // The run-2 start order, asked when run 2 begins.
    Run2Setup run2;

    // True when the timing screen is to be opened for CurRun (the timing log
    // is then open for appending).
    bool ChooseRun();
    // 0 stay in timing, 1 leave timing for the main menu, 2 leave timing and
    // show the results output.
    int ExitRun();
    // The timing screen closes the log when it unloads.
    void closeTimingLog() { timingLog.close(); }

    // Copies the open race's whole file set under a name the operator types
    // (asked again for the present name, a name holding , . / \ : ; or a name
    // whose race files exist); false when the operator gave no name.
    bool copyRace();

private:
    const RoundControl roundControl_;

    std::string text(int id) const;
    bool endWithoutTiming();
    bool startOrderQuestions();
    void saveHeader();
    void loadCategory(int cat);
    double pcClockSecs() const;
};

}  // namespace vexal
