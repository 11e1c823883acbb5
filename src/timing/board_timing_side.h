#pragma once
// What the board driver reads of the timing it sends for, each while it runs:
// whether the timing screen is up (the run's state), whether the timer link
// is open (the devices), the import's bib width (the ranking) and the
// desk's pause before a result. Each of them is made before the driver, so
// the driver is given this over them at its making.

#include <cstdint>

#include "boards/board_driver.h"
#include "devices/devices.h"
#include "ranking/ranking.h"
#include "timing/timing_ports.h"
#include "timing/timing_run_state.h"

namespace vexal {

class TimingBoardSide : public BoardDriverHooks {
public:
    TimingBoardSide(const TimingRunState& run, const Devices& devices, const Ranking& ranking, TimingDesk& desk)
        : run_(run), devices_(devices), ranking_(ranking), desk_(desk) {}

    bool timingActive() const override { return run_.TimingActive != 0; }
    bool timerLinkOpen() const override { return devices_.TimerLinkOpen != 0; }
    int bibWidth() const override { return ranking_.BibWidth(); }
    void pause(std::int64_t ms) override { desk_.pauseBeforeResult(ms); }

private:
    const TimingRunState& run_;
    const Devices& devices_;
    const Ranking& ranking_;
    TimingDesk& desk_;
};

}  // namespace vexal
