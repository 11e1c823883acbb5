#pragma once
// Filing results in a course's best-times and top-ranked lists (BestTimes,
// racefiles/race_settings.h: 15 entries each, best first, of a time and the
// racer's run-1 start position; the top-ranked list also keeps a 48-character
// display text per entry). An empty entry holds 99999.999 and position 0.

#include <string>

#include "racefiles/race_settings.h"

namespace vexal {

inline constexpr int kBestListSize = 15;
inline constexpr double kEmptyBestTime = 99999.999;

// Empties both lists of a course.
inline void ResetBestTimes(BestTimes& lists) {
    lists.reset();
}

// Whether a finish files its times in the lists at all: a result of 0 (the
// first of a one-wand heat to finish, whose finish is his start, or a bye)
// files nothing. Every filer asks this, the finish, the same finish, the
// editor and the continued run's mend of the lists alike.
bool filesInBestLists(double resultTime);

// Files a run time in the best-times list / a result in the top-ranked list.
// Among equal times the later starter stands first: an earlier starter goes
// after every equal-time entry of a later starter. Returns the entry taken
// (1..15), 0 when the time does not make the list.
int insertBest(BestTimes& lists, double time, int startPos);
int insertTop(BestTimes& lists, double time, int startPos, const std::string& text);
// The entry insertTop would give the result (1..15), 0 when none; the lists stay.
int topListPlace(const BestTimes& lists, double time, int startPos);

// Takes every entry of a start position out of one list; the entries below
// move up and entry 15 becomes empty. Returns how many were removed.
int removeBest(BestTimes& lists, int startPos);
int removeTop(BestTimes& lists, int startPos);

// The display text of a top-ranked entry: the racer's start entry (bib text, a
// blank, the name: 35 characters), a blank and the result as a clock text with
// 2 decimals (hours only when not 0); padded or cut to 48 characters.
std::string topRankedText(const std::string& bibText, const std::string& name, double resultTime);

}  // namespace vexal
