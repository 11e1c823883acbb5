#pragma once
// How a ski cross ladder moves forward: the result given to one racer of the
// open heat, a round processed heat pair by heat pair (the first two of each
// heat meet in the next round, the semi-finals' third and fourth in the small
// final), later heats cleared when a round is processed again, and the tests
// of entered rounds and of a complete ladder.

#include <array>
#include <string>
#include <vector>

#include "racefiles/file_result.h"
#include "skicross/ladder_file.h"

namespace vexal {

class Boxes;

// Heats 0..16 (0 unused) with their results entered.
using HeatFlags = std::array<bool, kLadderHeats + 1>;

// The heats a round owns: 1 heats 1-8, 2 heats 9-12, 3 heats 13-14, 4 heats 15-16.
std::vector<int> roundHeats(int round);
// Every heat of the round entered; true for a round other than 1-4.
bool IsRoundComplete(int round, const HeatFlags& entered);
// The position menus list "Pos = 6th" (1) to "Pos = 1St" (6).
int ReverseFinishPos(int index);

// The result rows of the open heat: each row's status and position (0 none).
struct HeatEntry {
    int racers = 4;
    std::array<std::string, 7> status{};
    std::array<int, 7> positions{};
    // Every racer row holds a position: only then is the heat entered.
    bool allPlaced(const std::vector<bool>& rowHasRacer) const;
};

// Gives row a result: kind "POS" or "DNS" takes the position; "DNF" and "DSQ"
// follow the closest-to-finish rules (closest: the operator picked the
// position; otherwise the next position behind the last one of that kind).
// False, after a message, when the position is taken or the rules refuse.
bool SetHeatPosition(Boxes& boxes, HeatEntry& heat, int row, const std::string& kind, int& position, bool closest);

// Before round r is processed again: for every later round that holds
// results, the operator confirms twice (No ends it: false). A Yes clears
// `complete`, the active ladder's complete flag.
bool ConfirmReprocessRound(Boxes& boxes, const HeatFlags& entered, int round, bool& complete);

class LadderRounds {
public:
    explicit LadderRounds(std::string ladderPath);

    const std::string path;
    const int fieldSize;
    const int racersPerHeat;

    // Processes round 1-4: clears the heats of the later rounds (not for
    // round 4), then each heat pair. Refused, with nothing written, when a
    // heat of the round has a racer without a finishing position, or when
    // the ladder's heats are of six racers.
    FileStatus ProcessRound(int round);
    // One heat pair into the target heat (heat 16 and 15 for the semi-finals;
    // none for the finals, which are only put in finishing order).
    FileStatus ProcessHeatPair(int top, int bottom, int target);
    // Heats first..16 emptied; every finish-order place removed.
    FileStatus ClearHeatsFrom(int first);
    // Every ranked racer of both finals holds a place in the finish order.
    FileResult<bool> IsLadderComplete() const;

    // A heat's racers of positions 1-4 (blank records for empty slots).
    FileResult<std::vector<LadderRecord>> readHeat(int heat) const;
    FileStatus writeHeat(int heat, const std::vector<LadderRecord>& rows) const;

private:
    FileStatus checkPlaced(int heat) const;
};

}  // namespace vexal
