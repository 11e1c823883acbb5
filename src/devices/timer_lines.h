#pragma once
// Cutting a timer line into channel code and time of day by the model's
// layout, the filter and status-line drops, the rebuilding of separated
// lines into fixed columns, and lines made from the PC clock for pulses
// typed on the keyboard. Plain functions of the line and the settings.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "common/time_units.h"
#include "devices/timer_settings.h"

namespace vexal {

// The 3-character channel code of a line, or "..." when the channel columns
// hold only dots (or the layout has no channel columns).
std::string PulseChannel(const RaceHeaderFields& timer, std::string_view line);

// "hh:mm:ss." followed by FracLen fraction digits; blank parts read as zeros.
std::string PulseTimeOfDay(const RaceHeaderFields& timer, std::string_view line);

// A timer line cut once by the model's layout: what the steps of a pass read
// from it, shared by them instead of cut again by each.
struct TimerLineCut {
    std::string line;         // the line cut, without its line end ("" when none)
    std::string channel;      // as PulseChannel gives it
    std::string timeOfDay;    // as PulseTimeOfDay gives it
    std::int64_t units = -1;  // timeOfDayUnits of timeOfDay
    double seconds = 0;       // timeOfDay read as TimeToSecs reads it
};
TimerLineCut cutTimerLine(const RaceHeaderFields& timer, std::string line);

// The line, or "" when it does not carry the model's filter text.
std::string FilterTimerLine(const RaceHeaderFields& timer, std::string_view line);

// The line, or "" for a status line of the ALGE S4 and S3 printers.
std::string DropTimerStatusLine(const RaceHeaderFields& timer, std::string_view line);

// A line whose fields are separated by TimerFieldSep rebuilt into the fixed
// columns of the layout; any other line unchanged. A field the layout names
// but the line lacks is taken as empty, so a short line never yields a part
// of another field.
std::string ReformatTimerLine(const RaceHeaderFields& timer, std::string_view line);

// A line of TimerLineLen characters in the model's layout for a pulse made
// from the PC clock, the role's channel code at the channel columns ("Start",
// "Finish", "INT2" ...; any other role leaves them blank), "" when the line
// length is not set. timeOfDayMs is the time of day to write, in whole
// milliseconds; only whole seconds are written.
std::string PcClockPulseAt(const RaceHeaderFields& timer, const std::string& role, std::int64_t timeOfDayMs);

// The time of day a made-up pulse carries: the PC clock, or, when timerTime
// is set and the clocks are synchronised, the PC clock moved onto the timer's
// clock (PC time + SyncDiff), wrapped into one day. While timing every pulse
// must carry timer time; the synchronisation itself needs the raw PC clock.
std::int64_t pulseTimeOfDayMs(const RaceHeaderFields& timer, const LocalDateTime& pcNow, bool timerTime);

// PcClockPulseAt at the time pulseTimeOfDayMs gives.
std::string PcClockPulse(const RaceHeaderFields& timer, const std::string& role, const LocalDateTime& pcNow,
                         bool timerTime);

// A time-of-day text as PulseTimeOfDay writes it ("10:04:55.6513", hours
// and minutes optional) in whole 1/100000 s, read digit by digit so that no
// hundredth is lost; -1 when the text holds no time.
std::int64_t timeOfDayUnits(std::string_view text);

// Whether a time-of-day text as PulseTimeOfDay writes it is one a clock can
// show: digits only, hours 0-23, minutes and seconds 0-59.
bool possibleTimeOfDay(std::string_view text);

// Whether the line (without its line end) reaches the last column of the
// layout's time of day: a line cut inside its time carries no time at all.
// Lines whose fields are separated are rebuilt first and always reach it.
bool timeOfDayComplete(const RaceHeaderFields& timer, std::string_view line);

// A Timy's bib entry ("n0012"): the timer operator typed the bib of the
// next racer. It carries no time of day and is the timer's normal traffic.
bool isTimyBibEntry(std::string_view line);

// Whether an ALGE timer of the Timy's layout (Timy, TdC 8001) marks the
// line, in its first column, as a time its operator cleared ("c") or
// disqualified ("d"). Such a line repeats a time already sent and is never
// a new pulse. Its other marks ("?" no valid bib, "m" from memory, "i" typed
// in by hand, "n" a bib entry) leave the time a pulse.
bool timerClearedLine(const RaceHeaderFields& timer, std::string_view line);

// The bib a pulse line carries where its model's layout puts one (the
// catalogue's bib columns): the racer the timer itself gave the pulse to.
// 0 when the model's lines carry no bib, when the columns hold no whole
// number above 0, or when the timer marks the bib as not valid (an ALGE
// line of the Timy's layout marked "?").
int timerLineBib(const RaceHeaderFields& timer, std::string_view line);

// Whole units per second.
inline constexpr std::int64_t UnitsPerSecond = kUnitsPerSecond;

}  // namespace vexal
