#pragma once
// Sorting of fixed-width result lines (run lists, run-2 start lists, report
// lines) in place by column ranges compared as text, character by character
// by character code. Numeric columns order numerically because the builders
// write them zero-padded or right-aligned to a fixed width.
//
// Both routines run one diminishing-gap exchange sort (gap halves, rounded
// up; passes at a gap repeat until one exchanges nothing). The sort is not
// stable: lines equal in every compared column keep no defined order, and
// report layouts depend on the exact exchange sequence, so it is kept as is.

#include <string>
#include <vector>

namespace vexal {

// Messages for a sort called with no lines (count 0).
inline constexpr const char* kSortRsltCountNotSet = "SORTRSLT - SORT COUNT NOT SET";
inline constexpr const char* kSortStrPrefix = "SORTSTR - ";  // followed by text 1283

// Orders lines[1..count] by the key range ascending (order "A") or descending
// (any other order); among equal keys the larger tie-break text comes first
// in both orders. Columns are 1-based. lines[0] and lines above count are not
// touched. Returns false for count 0 (the caller shows
// kSortRsltCountNotSet); a negative count sorts nothing and returns true.
bool SORTRSLT(std::vector<std::string>& lines, int count, int keyStart, int keyLength, int tieStart, int tieLength,
              const std::string& order);

// As SORTRSLT with the key range only: equal keys are never exchanged.
// Returns false for count 0.
bool SORTSTR(std::vector<std::string>& lines, int count, int keyStart, int keyLength, const std::string& order);

}  // namespace vexal
