/*
 * Runs the finish side of a tick: finish row 1 works out a course's newest finisher, which then
 * goes to the display board and the live link. The running racer's texts must be stored before the
 * refresh, since the board step reads them and the refresh ends by clearing them.
 */
#include "timing/tick_services.h"

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"

namespace vexal {

// rows_ is built from p_, so p_ must stay declared before rows_ in the class.
TickServices::TickServices(TickServiceParts parts)
    : p_(std::move(parts)),
      rows_(FinishRowParts{.race = p_.race,
                           .texts = p_.texts,
                           .grid = p_.screen.grid,
                           .rows = p_.screen.rows,
                           .ranking = p_.ranking,
                           .loop = p_.loop,
                           .ops = p_.ops,
                           .stacks = p_.stacks,
                           .bibs = p_.screen.rowBibs(),
                           .desk = p_.desk}) {}

void TickServices::seedLiveStandings() {
    // Timing starts: the newest finishers count as new to the live link.
    p_.output.forgetLiveBib(Course::Blue);
    p_.output.forgetLiveBib(Course::Red);
}

void TickServices::refreshFinishSide() {
    const bool two = p_.race.DualType > 0;
    FinishRows& rows = rows_;
    // Row 1 comes first because it fills newest[0], which the board and live steps read.
    rows.paintRow(Course::Blue, 1, &newest[0]);
    p_.output.boardStep(Course::Blue, newest[0]);
    p_.output.liveStep(Course::Blue, newest[0]);
    if (two) {
        rows.paintRow(Course::Red, 1, &newest[1]);
        p_.output.boardStep(Course::Red, newest[1]);
        p_.output.liveStep(Course::Red, newest[1]);
    }
    rows.paintRow(Course::Blue, 2);
    if (two) rows.paintRow(Course::Red, 2);
    // Blue gets a third row only when Red is not in use.
    if (!two) rows.paintRow(Course::Blue, 3);
    rows.paintPulseRows(Course::Blue);
    if (two) rows.paintPulseRows(Course::Red);
    // Cleared only after both board steps, so no running time carries into the next tick.
    p_.output.endTick();
}

void TickServices::runningTimeToBoard(const std::string& bibText, const std::string& timeText, int category) {
    p_.output.runningTimeToBoard(bibText, timeText, category, p_.screen.runningBoardBib());
}

void TickServices::runningRacer(Course course, const std::string& bibText, const std::string& timeText) {
    const std::size_t c = static_cast<std::size_t>(courseIndex(course));
    p_.output.RunningBib[c] = bibText;
    // Unlike runningTimeToBoard, this adds no run-1 time and sends nothing; 65.43 seconds is kept
    // as "00065.43".
    p_.output.RunningTime[c] = fixedNumberText(timeTextUnits(timeText), kUnitDecimals, 5, 2);
}

void TickServices::pushUnassigned(Course course, const std::string& line) {
    std::string l = line;
    p_.stacks.push(course, l);
}

}  // namespace vexal
