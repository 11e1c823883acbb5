#pragma once
// How a ski cross ladder moves on: a round is processed heat pair by heat
// pair (the first two of each heat meet in the next heat, the semi-finals
// also fill the small final), later heats are cleared when a round is run
// again, and once the finals are in every racer gets an overall place.
// Everything works on the ladder file itself, record by record.

#include <array>
#include <string>

#include "common/text_routines.h"
#include "racefiles/file_result.h"

namespace vexal {

// Heats a round owns: round 1 heats 1-8, 2 heats 9-12, 3 heats 13-14, 4
// heats 15-16; {0, -1} for any other round.
std::pair<int, int> roundHeats(int round);
// The round a heat belongs to (1-4).
int roundOfHeat(int heat);

// True when every heat of the round has its entered flag (any other round:
// true).
bool IsRoundComplete(int round, const std::array<bool, 17>& entered);

// A heat of the file whose racers are not all placed: a racer with a bib
// who did not go on as DNS ("??") and has no place above 0. Returns the
// first such heat among first..last, 0 when every racer is placed.
int heatWithUnplacedRacer(const std::string& ladderFile, int first, int last);

// Processes one heat pair: both heats rewritten in finishing order with
// their slot ids, the first two of each into the target heat (for the
// semi-finals: the final 16, and the third and fourth into the small final
// 15); the finals pair (15, 16) is only put in order. A record that cannot
// be written stops the pair there with the failure.
FileStatus ProcessHeatPair(const std::string& ladderFile, int top, int bottom, int target);

// Empties the overall places of every slot, then every slot of heats
// first..16 (positions 1..racersPerHeat); stops at a record that cannot be
// written.
FileStatus ClearHeatsFrom(const std::string& ladderFile, int first, int racersPerHeat);

// True when every ranked racer of the final and the small final has an
// overall place.
bool IsLadderComplete(const std::string& ladderFile, int racersPerHeat);

// ---- Finish order ----

// Rows 1..32, columns 1..9: rank, bib, place, status, colour, overall place,
// start slot, heat slot and the order key.
using FinishOrderTable = TextTable;

// The latest slot of a racer: heats 16 down to 1, positions 4 down to 1.
bool FindRacerSlot(const std::string& ladderFile, const std::string& rank, const std::string& bib, int& heat,
                   int& position);
// The qualification rank seeded into a first-round slot of the ladder's field.
std::string RankOfSeedSlot(const std::string& ladderFile, const std::string& slotId);

// Builds the order and writes each racer's overall place into the file;
// stops at a place that cannot be written.
FileStatus BuildFinishOrder(const std::string& ladderFile, FinishOrderTable& table);

// Whether a row of the built order is a placed racer to list or print: it
// has an overall place, and it is not a slot without a racer (no rank, or a
// rank that is no number, such as an empty "??" slot, with no bib).
// infoBib: the bib whose racer-information record names him (1..99), 0 for
// none.
bool finishOrderRowListed(const FinishOrderTable& table, int row, int& infoBib);

// The finish order's 50-column lines (bib, nation, division, name, place),
// each racer's name and nation read from the record of his bib.
std::string finishOrderLines(const std::string& ladderFile, const FinishOrderTable& table);

}  // namespace vexal
