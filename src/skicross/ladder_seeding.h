#pragma once
// Where each qualification rank enters a ladder's first round: fixed tables
// for fields of 8, 16 and 32 (no table for 24 or 48). Slot ids R_HH_P: R the
// heats of the first round, HH the heat counted from 01, P the position.

#include <string>
#include <vector>

namespace vexal {

// The slot id of every rank 1..count (entry 0 unused): ranks of the field
// named by the last two characters of fieldText ("08", "16", "32") from its
// table, ranks beyond the field "~~~~~~~~", a field without a table empty.
// count below 1: slots unchanged.
void SeedLadderSlots(std::vector<std::string>& slots, int count, const std::string& fieldText);

// The slot id of one rank in the table of a first round of firstRoundHeats
// heats ("08", "04", "02"): the order in which a ladder built from a
// qualification race places the racers. Empty for rank 0, a rank beyond the
// table or another number of heats.
std::string LadderSeedTables(int rank, const std::string& firstRoundHeats);

}  // namespace vexal
