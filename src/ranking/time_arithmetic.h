#pragma once
// Run times, section speeds and the run and total texts of the finish rows.
//
// Time values are seconds in doubles; -1 in a record means no time, and the
// operations here also take a text that reads as 0 as no time. Every
// difference, cut and comparison is done on whole units (common/time_units.h),
// so a run time is never a hundredth off through floating point.
//
// Stored time texts: the seconds text STRNUM(t, 5, KeepDecimals) ("00123.45")
// in E1Sec, E2Sec and TotalKey (and Total after run 2); the minutes text
// SecsToMinSec ("2:03.45") on the finish rows; the clock text SecsToTime
// ("2:03.45", "59.99", "1:02:03.45") for running times and top-ranked texts.
// A status stands as text in the place of a time: "DNS", "DNF", "DSQ", "DNQ"
// (the D statuses), "NPS" and the hand-time mark "HND".

#include <string>

#include "racefiles/race_settings.h"
#include "racefiles/racer_rec.h"

namespace vexal {

inline constexpr double kSecondsPerDay = 86400.0;

// A time of day more than 12 h before its reference is taken as the next day:
// a run across midnight, a pulse after the day wrapped.
double sameOrNextDay(double timeOfDay, double reference);

// True when a pulse at pulseTod lies within delay seconds of the last accepted
// pulse of its timing point (a pulse exactly delay seconds later is inside; so
// is one timed before it). A last time of 0 or less means no pulse yet.
bool insideAcceptanceDelay(double pulseTod, double lastAcceptedTod, double delay);

// True for a race whose two courses are started by one trigger ("S" or "T").
bool isSingleTriggerRace(const RaceSettings& s);

// True when the race does not take this run time: a race with separate
// starts ("Y") gives no run of 0, a finish not later than the racer's start
// (he stays on course). One trigger scores the time behind the partner,
// where 0 is the first of a pair's run.
bool refusesRun(const RaceSettings& s, double run);

// The stored run time of a start and a finish time of day: the difference as
// the timer gives it (rounded to the timer's decimals), cut to KeepDecimals,
// kept to one hour at most (3600.00 stays; 3600.01 becomes 0.01), multiplied
// by the racer's factor when it is not exactly "01.0000000" (rounded half up
// to hundredths). 0 when the finish is before the start. The factor comes back
// normalised: "01.0000000" when blank, zero, not a number, or in a race that
// is not a para event.
double RunTime(double start, double finish, std::string& factor, const RaceSettings& s);

// The run time of two time texts as a minutes text with 2 decimals, through
// RunTime with the racer's factor (the normalised factor is written back into
// the racer). "" when either text is blank or 0, or the finish is before the start.
std::string RunTimeText(const std::string& startText, const std::string& finishText, RacerRec& racer,
                        const RaceSettings& s);

// text2 - text1 as a minutes text with 2 decimals; "" unless both are given,
// not 0, and the difference is above 0.
std::string ElapsedText(const std::string& text1, const std::string& text2);

// Speed in km/h over trap n's section (TrapDistance(n) metres) between two
// time texts, unrounded; 0 when no speed can be given (a blank or zero time,
// end before start, no trap, a section of 0 s or above 10 s).
double SectionSpeed(int trap, const std::string& startText, const std::string& endText, const RaceSettings& s);

// The run or total text of a finish row. kind "RN1"/"RN2": the first time as a
// minutes text with the race's decimals; kind "TOT": the sum of both runs. A D
// status is the result ("TOT" with a run-2 D status gives that status); in an
// S/T race a D status counts as 1800 s and any result of 1800 s or more is "DNF".
std::string TotalTime(const std::string& kind, const std::string& first, const std::string& second,
                      const RaceSettings& s);

// The time text unchanged: the export's hook for a factor.
inline std::string ApplyFactor(const std::string& timeText, const std::string& /*factorText*/) {
    return timeText;
}

// The seconds text of a time: STRNUM(t, 5, decimals), e.g. "00123.45".
std::string secondsText(double seconds, int decimals);

}  // namespace vexal
