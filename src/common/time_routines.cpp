/*
 * Turns times into text and text into times, and also writes the time of day, waits, and splits a
 * time into its parts. The arithmetic runs in whole TimeUnits, so rounding carries cleanly from
 * seconds into minutes and hours. Reading tries the strict plainTimeUnits first in timeTextUnits
 * and fieldSecs, and leaves whatever it refuses to the more lenient TimeToSecs. Writing from units
 * goes through a character buffer and falls back to SecsToTime for very large values or very many
 * decimals.
 */
#include "common/time_routines.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "common/text_routines.h"
#include "common/time_units.h"

namespace vexal {

namespace {

constexpr TimeUnits kUnitsPerMinute = 60 * kUnitsPerSecond;
constexpr TimeUnits kUnitsPerHour = 60 * kUnitsPerMinute;

std::string twoDigits(long long n) {
    std::string t = std::to_string(n);
    return t.size() < 2 ? "0" + t : t;
}

// The magnitude of a time rounded half up to the shown decimals, in units, so
// that seconds that round up to 60 carry into the minutes and hours.
TimeUnits shownUnits(double seconds, int decimals) {
    return roundUnits(toUnits(std::fabs(seconds)), decimals);
}

}  // namespace

// Rounds first and splits afterwards: 59.996 with two decimals becomes 60.00 and is written
// "1:00.00", not "60.00". Without pad, leading zero hours and minutes are left out; 3725.5 with
// one decimal gives "1:02:05.5", and "01:02:05.5" with pad.
std::string SecsToTime(double seconds, int decimals, int pad) {
    const std::string sign = seconds < 0 ? "-" : "";
    TimeUnits units = shownUnits(seconds, decimals);
    const long long hours = units / kUnitsPerHour;
    units -= hours * kUnitsPerHour;
    const long long minutes = units / kUnitsPerMinute;
    units -= minutes * kUnitsPerMinute;
    const bool padded = pad != 0;

    std::string hoursText;
    if (hours == 0) {
        hoursText = padded ? "00:" : "";
    } else {
        hoursText = std::to_string(hours) + ":";
        if (padded) {
            hoursText = "00" + hoursText;
            // The last three characters are two digits and the colon: 5 hours give "05:", 123
            // hours give "23:".
            hoursText = hoursText.substr(hoursText.size() - 3);
        }
    }
    std::string minutesText;
    const bool wide = hours != 0 || padded;
    if (minutes == 0)
        minutesText = wide ? "00:" : "";
    else
        minutesText = (wide ? twoDigits(minutes) : std::to_string(minutes)) + ":";
    return sign + hoursText + minutesText + STRNUM(fromUnits(units), 2, decimals);
}

// Builds the text of SecsToTime digit by digit, without going through double or STRNUM. The two
// must stay alike, since this one hands over to SecsToTime in its extreme cases.
std::string unitsTimeText(TimeUnits units, int decimals, int pad) {
    constexpr TimeUnits kLimit = 1000000000000000;  // 10^15
    // This also keeps the most negative value away from the negation below, which would overflow.
    if (units <= -kLimit || units >= kLimit) return SecsToTime(fromUnits(units), decimals, pad);
    const bool negative = units < 0;
    TimeUnits rest = roundUnits(negative ? -units : units, decimals);
    const TimeUnits hours = rest / kUnitsPerHour;
    rest -= hours * kUnitsPerHour;
    const TimeUnits minutes = rest / kUnitsPerMinute;
    rest -= minutes * kUnitsPerMinute;
    const bool padded = pad != 0;

    char buf[64];
    char* out = buf;
    // Writes exactly two digits, so n must lie in 0..99.
    auto two = [&out](TimeUnits n) {
        *out++ = static_cast<char>('0' + n / 10);
        *out++ = static_cast<char>('0' + n % 10);
    };
    if (negative) *out++ = '-';
    if (hours != 0) {
        // Padded, the hours keep their last two digits.
        if (padded) {
            two(hours % 100);
        } else {
            // The digits come out last first, so 123 is stored as "321" and then written
            // backwards.
            char reversed[20];
            int len = 0;
            for (TimeUnits h = hours; h != 0; h /= 10) reversed[len++] = static_cast<char>('0' + h % 10);
            while (len > 0) *out++ = reversed[--len];
        }
        *out++ = ':';
    } else if (padded) {
        two(0);
        *out++ = ':';
    }
    const bool wide = hours != 0 || padded;
    if (minutes != 0) {
        if (wide || minutes >= 10)
            two(minutes);
        else
            *out++ = static_cast<char>('0' + minutes);
        *out++ = ':';
    } else if (wide) {
        two(0);
        *out++ = ':';
    }
    // The seconds in two digits, then the decimals: the time is already
    // rounded to them (at most five; more are zeros).
    two(rest / kUnitsPerSecond);
    // As in STRNUM, 0 decimals leave the point alone and a negative count leaves it out.
    if (decimals >= 0) *out++ = '.';
    TimeUnits fraction = rest % kUnitsPerSecond;
    for (int k = 0; k < decimals; ++k) {
        if (k < kUnitDecimals) {
            // Each turn moves the next decimal into the whole seconds: half a second times ten is
            // five seconds, giving the digit 5 and no remainder.
            fraction *= 10;
            *out++ = static_cast<char>('0' + fraction / kUnitsPerSecond);
            fraction %= kUnitsPerSecond;
        } else {
            *out++ = '0';
        }
        // Stops before the 64 characters of buf run out. units is still unchanged here, so
        // SecsToTime starts afresh from the full value.
        if (out - buf > 60) return SecsToTime(fromUnits(units), decimals, pad);
    }
    return std::string(buf, out);
}

TimeUnits timeTextUnits(std::string_view text) {
    if (const auto units = plainTimeUnits(text)) return *units;
    return toUnits(TimeToSecs(text));
}

// Hours are never split off, so 3725.5 with one decimal gives "62:05.5"; the minutes are written
// even when they are 0.
std::string SecsToMinSec(double seconds, int decimals) {
    const std::string sign = seconds < 0 ? "-" : "";
    TimeUnits units = shownUnits(seconds, decimals);
    const long long minutes = units / kUnitsPerMinute;
    units -= minutes * kUnitsPerMinute;
    return sign + std::to_string(minutes) + ":" + STRNUM(fromUnits(units), 2, decimals);
}

// Each NextField call moves position on, so the fields must be read from left to right. Two colons
// mean hours, minutes and seconds; without a colon the whole text is seconds.
double TimeToSecs(std::string_view text) {
    std::string delimiter = ":";
    int position = 1;
    double hours = 0, minutes = 0;
    const size_t firstColon = text.find(':');
    if (firstColon != std::string_view::npos) hours = LeadingNumber(NextField(position, text, delimiter, ""));
    if (firstColon != std::string_view::npos && text.find(':', firstColon + 1) != std::string_view::npos) {
        minutes = LeadingNumber(NextField(position, text, delimiter, ""));
    } else if (hours > 0) {
        // "m:s": the first field was minutes.
        minutes = hours;
        hours = 0;
    }
    const double secs = LeadingNumber(NextField(position, text, delimiter, ""));
    // Each part is converted to units before adding, so the sum is made in whole numbers and
    // gathers no binary fractions.
    return fromUnits(toUnits(hours * 3600) + toUnits(minutes * 60) + toUnits(secs));
}

namespace {

bool isDigitChar(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// Accepts one to three fields of digits, with decimals on the last, and blanks around the whole.
// An empty result means "not in this plain form", not "no time": the caller then reads the text
// with TimeToSecs.
std::optional<TimeUnits> plainTimeUnits(std::string_view text) {
    // Six digits a field keep every part below 2^53 units, where the
    // double arithmetic of TimeToSecs is exact too.
    const std::string_view t = TrimView(text);
    TimeUnits fields[3] = {0, 0, 0};
    int count = 0;
    std::size_t i = 0;
    for (;;) {
        int digits = 0;
        TimeUnits value = 0;
        while (i < t.size() && isDigitChar(t[i])) {
            if (++digits > 6) return std::nullopt;
            value = value * 10 + (t[i] - '0');
            ++i;
        }
        // Refuses an empty field, as in "1:" or ".5", a leading sign, and a fourth field.
        if (digits == 0 || count == 3) return std::nullopt;
        fields[count++] = value;
        if (i < t.size() && t[i] == ':') {
            ++i;
            continue;
        }
        break;
    }
    TimeUnits fraction = 0;
    if (i < t.size() && t[i] == '.') {
        ++i;
        int decimals = 0;
        while (i < t.size() && isDigitChar(t[i])) {
            // More decimals than a unit holds would need rounding, which is left to the other
            // reader.
            if (++decimals > kUnitDecimals) return std::nullopt;
            fraction = fraction * 10 + (t[i] - '0');
            ++i;
        }
        // Fills up the missing decimals, so ".5" and ".50" give the same units.
        for (int k = decimals; k < kUnitDecimals; ++k) fraction *= 10;
    }
    if (i != t.size()) return std::nullopt;
    // As TimeToSecs: one ":" reads minutes and seconds, two hours, minutes
    // and seconds.
    const TimeUnits seconds = fields[count - 1] * kUnitsPerSecond + fraction;
    if (count == 1) return seconds;
    if (count == 2) return fields[0] * kUnitsPerMinute + seconds;
    return fields[0] * kUnitsPerHour + fields[1] * kUnitsPerMinute + seconds;
}

double fieldSecs(std::string_view text) {
    if (TrimView(text).empty()) return 0.0;
    if (const auto units = plainTimeUnits(text)) return fromUnits(*units);
    return TimeToSecs(text);
}

double fieldValue(std::string_view text) {
    // SafeVal reads the plain numbers these fields hold at once itself.
    return SafeVal(text);
}

double fieldNumber(std::string_view text) {
    // As does LeadingNumber.
    return LeadingNumber(text);
}

// An empty text is 0 without an error, unlike in SafeVal. Only a text without a colon can set
// *errFlag to 1; with one, a field that holds no number counts as 0.
double TextToSecs(std::string_view text, int* errFlag) {
    if (errFlag) *errFlag = 0;
    const std::string t = TrimStr(text);
    if (t.empty()) return 0;
    if (t.find(':') == std::string::npos) return SafeVal(t, errFlag);
    return TimeToSecs(t);
}

// The clock is read once, so all parts belong to the same instant. Milliseconds are filled to
// three digits and a fixed "0" follows: 7:05:09 and 42 ms give "07:05:09.0420".
std::string TodStr(const Clock& clock) {
    const LocalDateTime now = clock.now();
    std::string ms = std::to_string(now.millisecond);
    ms.insert(0, ms.size() < 3 ? 3 - ms.size() : 0, '0');
    return twoDigits(now.hour) + ":" + twoDigits(now.minute) + ":" + twoDigits(now.second) + "." + ms + "0";
}

void Delay(double seconds, const Clock& clock, const std::function<void()>& idle) {
    // The monotonic clock never wraps at midnight nor jumps when the PC clock
    // is set, so a wait across midnight ends like any other.
    const double waitMs = std::isnan(seconds) ? 0.0 : seconds * 1000.0;
    const std::int64_t start = clock.monotonicMs();
    while (true) {
        // The time must be exceeded, not just reached, so a wait of 0 lasts until the millisecond
        // count moves on; a negative one returns at once, without calling idle.
        if (static_cast<double>(clock.monotonicMs() - start) > waitMs) return;
        if (idle)
            idle();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string twoDigitPart(const std::string& text) {
    const std::string t = "00" + TrimStr(text);
    return t.substr(t.size() - 2);
}

// Gives hours, minutes, seconds and a nine-digit fraction: "2:05.5" becomes "00", "02", "05",
// "500000000". An empty or negative time gives four empty texts.
std::array<std::string, 4> splitTimeText(const std::string& time) {
    std::string t = TrimStr(time);
    if (t.empty() || t[0] == '-') return {};
    // Counted before NextToken cuts the text at the point.
    const int colons = CountOf(t, ":");
    std::string clock = NextToken(t, ".");
    const std::string fraction = TrimStr(t).substr(0, 9);
    std::array<std::string, 4> out{"00", "00", "00", (fraction + "000000000").substr(0, 9)};
    std::vector<std::string> parts;
    while (!clock.empty()) parts.push_back(NextToken(clock, ":"));
    // A text such as ".5" has nothing before the point; the empty part keeps parts.back() valid
    // and becomes "00".
    if (parts.empty()) parts.emplace_back();
    if (colons >= 2 && parts.size() >= 3) {
        out[0] = twoDigitPart(parts[0]);
        out[1] = twoDigitPart(parts[1]);
    } else if (colons == 1 && parts.size() >= 2) {
        out[1] = twoDigitPart(parts[0]);
    }
    out[2] = twoDigitPart(parts.back());
    return out;
}

}  // namespace vexal
