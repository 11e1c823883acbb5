#pragma once
// Readings of the timer settings the race keeps (model, link, layout of its
// lines, channel codes, clock synchronisation) that the device layer and the
// line routines share.

#include <string>
#include <string_view>

#include "racefiles/race_records.h"

namespace vexal {

// The model code without its padding blanks ("Timy", "TG605", "NONE").
std::string timerModel(const RaceHeaderFields& race);

// The channel code of a timing point by its role name in upper case
// ("START", "FINISH2", "SPD3" ...), or nullptr for any other name.
const std::string* channelCodeByRole(const RaceHeaderFields& race, std::string_view role);

// The timer clock minus the PC clock, seconds.
inline double syncDiff(const RaceHeaderFields& race) {
    return race.SyncOffset - race.SyncStamp;
}

}  // namespace vexal
