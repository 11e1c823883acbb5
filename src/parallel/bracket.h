#pragma once
// Knock-out brackets of a parallel race: the seed order of a first round, the
// heats of a round read from its two bib lists, and the lists written back.
// Heat k of a round is the k-th bib of the Blue list against the k-th bib of
// the Red list; bib 0 is a ghost (a bye for the racer it meets).

#include <string>
#include <vector>

#include "racefiles/file_result.h"

namespace vexal {

struct RaceSettings;

// Rounds of a bracket of n racers: log2(n) rounded (2 for 4, 9 for 512).
int BracketRounds(int n);

// The start position placed in each bracket slot, slots 1..n as entries
// 0..n-1; slots 2j-1 and 2j form heat j and their positions add up to n + 1.
std::vector<int> seedOrder(int n);

struct BracketLists {
    std::string blue;  // the higher bib of every heat, in heat order
    std::string red;   // the lower bib
};

// The largest bracket: a first round of 512 racers.
inline constexpr int kMaxBracket = 512;

// Places the racers of start positions 1..n (startBibs[p - 1], 0 for a ghost
// or empty place) into the bracket: each real racer's record gets his start
// position as Start1, and the two bib lists come back in heat order. A
// failure: n is not a power of two from 2 to 512 (nothing is written), or a
// racer record could not be read or written.
FileResult<BracketLists> SeedBracket(const RaceSettings& s, const std::vector<int>& startBibs);

// The first `count` bibs of a bib list by position: items are bibs or
// ranges "a-b"; an item reading 0 is a ghost and keeps its place; places past
// the end of the list are ghosts too.
std::vector<int> heatBibs(const std::string& bibList, int count);

// A number right-aligned in a record's text field (start positions, bibs).
std::string rightAligned(int value, int width);

// Bibs joined by "," (a ghost as 0).
std::string joinBibs(const std::vector<int>& bibs);

}  // namespace vexal
