#pragma once
// Time texts. Times are seconds in doubles; -1 (no time) formats like any
// negative value, so callers test for it first. Formatting rounds in whole
// units (time_units.h), so a time is never shown a hundredth off.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "common/time_units.h"

namespace vexal {

// Sign, hours and minutes when present (or always, "00:", with pad != 0),
// seconds with two integer digits and the given decimals, rounded half up:
// 65.5 -> "1:05.50", 3600 -> "1:00:00.00", 5.126 with pad -> "00:00:05.13",
// -65.5 -> "-1:05.50". Decimals 0 leaves the point: "1:05.".
std::string SecsToTime(double seconds, int decimals, int pad);

// SecsToTime of a time in whole units, worked out in whole numbers: the
// same text as SecsToTime(fromUnits(units), decimals, pad) for every value
// (a unit below zero that rounds to nothing keeps its "-": "-00.00"). The
// running times and countdowns of the timing screen come from here.
std::string unitsTimeText(TimeUnits units, int decimals, int pad);

// toUnits(TimeToSecs(text)), read in whole numbers by plainTimeUnits when
// the text is a plain time (as unitsTimeText writes one without a sign:
// "05.43", "1:05.43", "1:00:05.43"); any other text goes through
// TimeToSecs.
TimeUnits timeTextUnits(std::string_view text);

// Sign, whole minutes (no hours, "0" below a minute), ":" and the seconds:
// 3725.3 with 1 decimal -> "62:05.3".
std::string SecsToMinSec(double seconds, int decimals);

// "h:m:s", "m:s" or "s" to seconds, fields read from the left with their
// leading numbers; a fourth field is ignored. With one ":" a first field of 0
// or less stays in the hours place ("-1:05" -> -3595). Read to the whole
// unit (1/100000 s).
double TimeToSecs(std::string_view text);

// Readers of the fixed-width time and number fields of a record, for the
// run-list build that reads every racer of a category: each gives exactly
// what the routine it stands for gives for every text, but reads the texts
// those fields hold (blanks around a plain number or time) without building
// strings, and hands any other text to that routine.
//
// The time of a plain time text in whole units: blanks around up to three
// fields of at most six digits split by ":", the last with a "." and at most
// five decimals ("61.20", " 1:01.20 ", "1:00:05.4"). Nothing for a blank or
// any other text. fromUnits of it is TimeToSecs(text).
std::optional<TimeUnits> plainTimeUnits(std::string_view text);
// TimeToSecs(text).
double fieldSecs(std::string_view text);
// SafeVal(text).
double fieldValue(std::string_view text);
// LeadingNumber(text).
double fieldNumber(std::string_view text);

// 0 for a blank text; a text with ":" through TimeToSecs; any other through
// SafeVal (which sets *errFlag).
double TextToSecs(std::string_view text, int* errFlag = nullptr);

// The last two characters of "00" followed by the trimmed text: a part of a
// time of day as two digits.
std::string twoDigitPart(const std::string& text);

// The four parts of a typed time of day ("10:15:23.45", "5:03.1", "12.5"):
// hour and minute "00" when absent, each part two digits, the decimals the
// fraction followed by zeros to nine digits. An empty text or one that
// begins with "-" gives four empty parts.
std::array<std::string, 4> splitTimeText(const std::string& time);

// "hh:mm:ss.mmm0" from the clock: 13 characters, the last always "0".
std::string TodStr(const Clock& clock);

// Waits until the monotonic clock reads more than the given seconds after the
// start. Runs no events: idle is called between readings (a short sleep when
// empty), which lets a test move a scripted clock on.
void Delay(double seconds, const Clock& clock, const std::function<void()>& idle = {});

}  // namespace vexal
