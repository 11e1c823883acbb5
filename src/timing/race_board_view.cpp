/*
 * Looks up categories and racers for the boards through a reference to the race settings,
 * answering a number out of range with 0, false or nothing.
 */
#include "timing/race_board_view.h"

#include "common/text_routines.h"
#include "racefiles/racer_file.h"

namespace vexal {

int RaceBoardView::catBibPad(int category) const {
    if (category < 1 || category > race_.catTableBound()) return 0;
    // A negative pad counts as 0.
    return std::max<int>(0, race_.cat(category).CatBibPad);
}

bool RaceBoardView::forerunnerCategory(int category) const {
    if (category < 1 || category > race_.catTableBound()) return false;
    // Case is ignored, so "y" counts, but "Yes" does not.
    return upperAscii(TrimStr(race_.cat(category).CatForerunner)) == "Y";
}

std::optional<BoardRacer> RaceBoardView::readRacer(int recordNo) const {
    if (recordNo < 1) return std::nullopt;
    auto r = ReadRacerRec(race_, recordNo);
    // The caller cannot tell a failed read from a record number below 1.
    if (!r.ok()) return std::nullopt;
    return BoardRacer{r.value().Cat, r.value().Name};
}

}  // namespace vexal
