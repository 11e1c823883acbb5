#pragma once
// The racer list of the current category, printed during timing (F2): both
// runs' times or statuses and the total, written line by line through the
// timing log, so it lands in the log and, with activity printing on, on the
// activity printer.

#include <string>
#include <vector>

#include "racefiles/racer_rec.h"
#include "reports/activity_printer.h"

namespace vexal {

struct RaceSettings;

// One racer's line of 79 characters: run-2 and run-1 start positions, bib,
// the first 29 characters of the name, the run-1, run-2 and total cells. A
// run cell is the time (minutes, seconds, hundredths, right-aligned in 9), or
// three blanks and the status when the run has one; the total never shows a status.
std::string catListLine(const RacerRec& racer);

// The two column heading lines.
inline constexpr const char* CatListHeading1 = "START START CAT";
inline constexpr const char* CatListHeading2 =
    "RUN 2 RUN 1 BIB            COMPETITOR              RUN 1      RUN 2      TOTAL";

// Prints the Blue course's current category. validOnlyBibs is the run's
// start order (the racers valid for the run); the operator chooses it or the
// whole bib list of the category. Refuses with a message when no category is
// loaded or printing is off. A failure to read the racer file or to write
// the log is returned.
FileStatus PrintCatList(const RaceSettings& race, ActivityPrinter& activity, Boxes& boxes,
                        const std::vector<int>& validOnlyBibs);

}  // namespace vexal
