/*
 * Takes lines from the timer apart into channel, time of day and bib, and builds lines in the same
 * layout for pulses taken from the PC clock. The header's layout gives 1-based columns, which the
 * readers here use directly. A model with separated fields must therefore go through
 * ReformatTimerLine before its line is filtered or cut. Rejected lines come back as empty strings,
 * and unreadable times as -1 units. The functions keep nothing between calls; all they know comes
 * from the header and the line passed in.
 */
#include "devices/timer_lines.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "devices/timer_catalogue.h"

namespace vexal {

namespace {

// The characters of a line from a 1-based column, as many as there are up to
// the width. A column below 1 or a width below 1 gives nothing.
std::string_view columns(std::string_view line, int start, int width) {
    // The size test must come first, because substr throws when it starts beyond the end. A width
    // running past the end is simply cut short.
    if (start < 1 || width < 1 || static_cast<std::size_t>(start) > line.size()) return {};
    return line.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(width));
}

// Writes text over the line from a 1-based column, blank-padded or cut to
// exactly the width; the line grows when it is too short.
void putField(std::string& line, std::string_view text, int start, int width) {
    if (start < 1 || width < 1) return;
    const std::size_t from = static_cast<std::size_t>(start - 1);
    const std::size_t w = static_cast<std::size_t>(width);
    // Growing first makes every write in the loop valid. Positions beyond the text are blanked, so
    // nothing of an earlier value remains.
    if (line.size() < from + w) line.resize(from + w, ' ');
    for (std::size_t i = 0; i < w; ++i) line[from + i] = i < text.size() ? text[i] : ' ';
}

// A text made exactly width wide with zeros in front, the rightmost kept.
std::string zeroPadded(std::string_view part, int width) {
    // For width 2, "7" becomes "007" and then "07", while "123" becomes "00123" and then "23".
    std::string s = std::string(static_cast<std::size_t>(std::max(width, 0)), '0') + TrimStr(part);
    return s.substr(s.size() - static_cast<std::size_t>(std::max(width, 0)));
}

// Cuts rather than rounds: with 3 decimals "5" gives "500" and "12349" gives "123".
std::string fraction(std::string_view digits, int decimals) {
    if (decimals <= 0) return {};
    std::string s = std::string(digits) + std::string(static_cast<std::size_t>(decimals), '0');
    return s.substr(0, static_cast<std::size_t>(decimals));
}

std::string upperLine(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::string PulseChannel(const RaceHeaderFields& timer, std::string_view line) {
    // Written in place: every timer line passes here. The field's first three
    // characters, blanks making up a shorter one; "..." when the field's
    // width (three at most) holds nothing but points.
    const auto& lay = timer.TimerLayout;
    const std::string_view field = columns(line, lay.ChanStart, lay.ChanLen);
    std::string code(3, ' ');
    for (std::size_t i = 0; i < 3 && i < field.size(); ++i) code[i] = field[i];
    const std::size_t len = static_cast<std::size_t>(std::max<int>(lay.ChanLen, 0));
    // With width 2, ".." is held as ".. ": the first character that is not a point is at 2, so the
    // result is "...". For ".1" it is at 1 and the code is returned as read. A width of 0 also
    // gives "...", and a width above 3 never does.
    if (len <= 3 && code.find_first_not_of('.') >= len) return "...";
    return code;
}

std::string PulseTimeOfDay(const RaceHeaderFields& timer, std::string_view line) {
    // Written in place: every timer line passes here.
    const auto& lay = timer.TimerLayout;
    // Two digits: "00" in front, the last two kept (a blank part gives 00, a
    // lone 7 gives 07).
    auto twoDigitsTo = [](std::string& out, std::string_view part) {
        const std::string_view t = TrimView(part);
        if (t.size() >= 2) {
            out.append(t.substr(t.size() - 2, 2));
        } else {
            out.append(2 - t.size(), '0');
            out += t;
        }
    };
    std::string out;
    out.reserve(10 + static_cast<std::size_t>(std::max<int>(lay.FracLen, 0)));
    twoDigitsTo(out, columns(line, lay.HourStart, lay.HourLen));
    out += ':';
    twoDigitsTo(out, columns(line, lay.MinStart, lay.MinLen));
    out += ':';
    twoDigitsTo(out, columns(line, lay.SecStart, lay.SecLen));
    // The point is written even without decimals, so a layout with FracLen 0 yields "12:34:56.".
    out += '.';
    // The decimals written straight after the point: as many as the layout
    // has, the timer's digits first and zeros after them.
    if (lay.FracLen > 0) {
        const std::string_view digits = TrimView(columns(line, lay.FracStart, lay.FracLen));
        const std::size_t want = static_cast<std::size_t>(lay.FracLen);
        const std::size_t kept = std::min(digits.size(), want);
        // With FracLen 4, "12" becomes "1200", so the text has the same length whatever the timer
        // sent.
        out.append(digits.substr(0, kept));
        out.append(want - kept, '0');
    }
    return out;
}

namespace {

// Whether the text is hours, minutes and seconds of one or two digits each
// ("hh:mm:ss") with up to five decimals: such a time's units are exactly
// what TimeToSecs reads from it.
bool plainTimeOfDay(std::string_view t) {
    // Counts the digits since the last colon, so an empty part or a third digit fails at once.
    // "9:05:07.25" passes; "105:00:00" does not.
    int colons = 0;
    int digits = 0;
    std::size_t i = 0;
    for (; i < t.size() && t[i] != '.'; ++i) {
        if (t[i] == ':') {
            if (digits == 0) return false;
            ++colons;
            digits = 0;
        } else if (t[i] >= '0' && t[i] <= '9') {
            if (++digits > 2) return false;
        } else {
            return false;
        }
    }
    if (colons != 2 || digits == 0) return false;
    if (i == t.size()) return true;
    const std::size_t decimals = t.size() - i - 1;
    // A point with nothing after it fails, as do more than five decimals, since units hold only
    // five.
    if (decimals == 0 || decimals > 5) return false;
    for (++i; i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9') return false;
    return true;
}

}  // namespace

// Gathers all that is read from one line: channel, time text, units and seconds. The line must
// already be in column form.
TimerLineCut cutTimerLine(const RaceHeaderFields& timer, std::string line) {
    TimerLineCut cut;
    cut.channel = PulseChannel(timer, line);
    cut.timeOfDay = PulseTimeOfDay(timer, line);
    cut.units = timeOfDayUnits(cut.timeOfDay);
    // Plain times take their seconds from the units already worked out. Anything else, including
    // text whose units are -1, goes through TimeToSecs.
    cut.seconds = plainTimeOfDay(cut.timeOfDay) ? fromUnits(cut.units) : TimeToSecs(cut.timeOfDay);
    // Moved last, because the calls above still read the line.
    cut.line = std::move(line);
    return cut;
}

std::string FilterTimerLine(const RaceHeaderFields& timer, std::string_view line) {
    const auto& lay = timer.TimerLayout;
    // A start column of 0 means the model has no filter. Blank lines pass too, so an empty result
    // from a line with text means it was rejected.
    if (lay.FilterStart == 0 || TrimView(line).empty()) return std::string(line);
    // Both sides are trimmed, so the filter text "s " matches a lone "s".
    if (TrimView(columns(line, lay.FilterStart, lay.FilterLen)) == TrimView(lay.FilterText)) return std::string(line);
    return {};
}

std::string DropTimerStatusLine(const RaceHeaderFields& timer, std::string_view line) {
    const std::string model = timerModel(timer);
    if (model == "S4232" || model == "S4PRT") {
        // For these two models an N or R anywhere in the line marks it as no pulse.
        if (line.find('N') != std::string_view::npos || line.find('R') != std::string_view::npos) return {};
    } else if (model == "S3PRT") {
        // Here a blank channel marks the line to be dropped.
        if (TrimStr(PulseChannel(timer, line)).empty()) return {};
    }
    return std::string(line);
}

std::string ReformatTimerLine(const RaceHeaderFields& timer, std::string_view line) {
    if (timer.TimerFieldSep == 0 || TrimView(line).empty()) return std::string(line);
    const char sep = static_cast<char>(timer.TimerFieldSep);
    const auto& lay = timer.TimerLayout;

    // Fields numbered from 1; two separators in a row make no field.
    std::vector<std::string> fields(1);
    std::size_t pos = 0;
    while (pos <= line.size()) {
        std::size_t next = line.find(sep, pos);
        if (next == std::string_view::npos) next = line.size();
        if (next > pos) fields.emplace_back(line.substr(pos, next - pos));
        pos = next + 1;
    }
    auto field = [&](int n) -> std::string {
        return n > 0 && static_cast<std::size_t>(n) < fields.size() ? fields[static_cast<std::size_t>(n)] : "";
    };

    // At least 50 columns, or the model's line length if longer, all blank until a field is
    // written.
    std::string result(static_cast<std::size_t>(std::max(50, static_cast<int>(timer.TimerLineLen))), ' ');
    if (lay.FilterField > 0) putField(result, field(lay.FilterField), lay.FilterStart, lay.FilterLen);
    if (lay.ChanField > 0) putField(result, field(lay.ChanField), lay.ChanStart, lay.ChanLen);

    struct Part {
        int field, start, len;
    };
    // Copies, so that the widths and columns worked out below do not alter the stored layout.
    Part hour{lay.HourField, lay.HourStart, lay.HourLen};
    Part minute{lay.MinField, lay.MinStart, lay.MinLen};
    Part second{lay.SecField, lay.SecStart, lay.SecLen};
    Part frac{lay.FracField, lay.FracStart, lay.FracLen};

    if (lay.TodField > 0) {
        const std::string tod = field(lay.TodField);
        // The colons decide what the parts are. Two give hours, minutes and seconds; one gives
        // minutes and seconds with hours 00; none gives seconds alone with hours and minutes 00.
        // With three or more, only the text after the last colon is used, as seconds.
        const auto colons = std::count(tod.begin(), tod.end(), ':');
        std::string hourText, minuteText, rest = tod;
        bool takeHourMinute = true;
        if (colons == 2) {
            const auto c1 = tod.find(':');
            const auto c2 = tod.find(':', c1 + 1);
            hourText = tod.substr(0, c1);
            minuteText = tod.substr(c1 + 1, c2 - c1 - 1);
            rest = tod.substr(c2 + 1);
        } else if (colons == 1) {
            const auto c1 = tod.find(':');
            minuteText = tod.substr(0, c1);
            rest = tod.substr(c1 + 1);
        } else if (colons >= 3) {
            takeHourMinute = false;
            rest = tod.substr(tod.rfind(':') + 1);
        }
        auto addPart = [&](Part& p, const std::string& text) {
            p.len = std::max(p.len, 2);
            // Each part is added as a further field and the Part is pointed at it, so the writing
            // below is the same for split times and for separately sent fields.
            fields.push_back(zeroPadded(text, p.len));
            p.field = static_cast<int>(fields.size() - 1);
        };
        if (takeHourMinute) {
            addPart(hour, hourText);
            // Columns of 0 are filled in from the left, each part leaving one column for its
            // separator. With channel start 1 and length 1, and all time columns 0, two-digit
            // hours go to 2, minutes to 5, seconds to 8 and the fraction to 11.
            if (hour.start == 0) hour.start = lay.ChanStart + lay.ChanLen;
            addPart(minute, minuteText);
            if (minute.start == 0) minute.start = hour.start + hour.len + 1;
        }
        const auto dot = rest.find('.');
        addPart(second, rest.substr(0, dot));
        if (second.start == 0) second.start = minute.start + minute.len + 1;
        fields.push_back(fraction(dot == std::string::npos ? "" : rest.substr(dot + 1), frac.len));
        frac.field = static_cast<int>(fields.size() - 1);
        if (frac.start == 0) frac.start = second.start + second.len + 1;
    }

    // Each part is written one column wider to carry its separator, from left to right. For hours
    // in column 5, "12:" fills 5 to 7 and minutes follow at 8.
    if (hour.field > 0) putField(result, field(hour.field) + ":", hour.start, hour.len + 1);
    if (minute.field > 0) putField(result, field(minute.field) + ":", minute.start, minute.len + 1);
    if (second.field > 0) putField(result, field(second.field) + ".", second.start, second.len + 1);
    if (frac.field > 0) putField(result, field(frac.field), frac.start, frac.len);
    return result;
}

std::int64_t pulseTimeOfDayMs(const RaceHeaderFields& timer, const LocalDateTime& pcNow, bool timerTime) {
    constexpr std::int64_t dayMs = 24LL * 3600 * 1000;
    std::int64_t ms = pcNow.msOfDay();
    if (timerTime && timer.SyncOffset > 0) {
        // Whole milliseconds, rounded, before any arithmetic.
        ms += roundUnits(toUnits(syncDiff(timer)), 3) / 100;
    }
    // Wraps around midnight: 23:59:59.500 plus 1000 ms is 86400500, which becomes 500. The
    // remainder of a negative number is negative in C++, so a day is added back.
    ms %= dayMs;
    if (ms < 0) ms += dayMs;
    return ms;
}

std::string PcClockPulseAt(const RaceHeaderFields& timer, const std::string& role, std::int64_t timeOfDayMs) {
    if (timer.TimerLineLen < 1) return {};
    const auto& lay = timer.TimerLayout;
    // Only whole seconds are used: 45296789 ms gives 45296, written as 12, 34 and 56. The fraction
    // columns stay blank, which PulseTimeOfDay reads as zeros.
    const std::int64_t secs = timeOfDayMs / 1000;
    auto two = [](std::int64_t v) {
        std::string s = std::to_string(v);
        return s.size() < 2 ? "0" + s : s;
    };
    std::string line(static_cast<std::size_t>(timer.TimerLineLen), ' ');
    putField(line, two(secs / 3600), lay.HourStart, lay.HourLen);
    putField(line, two(secs / 60 % 60), lay.MinStart, lay.MinLen);
    putField(line, two(secs % 60), lay.SecStart, lay.SecLen);
    // A role without a channel code leaves the channel columns blank.
    if (const std::string* code = channelCodeByRole(timer, upperLine(role)))
        putField(line, *code, lay.ChanStart, lay.ChanLen);
    return line;
}

std::string PcClockPulse(const RaceHeaderFields& timer, const std::string& role, const LocalDateTime& pcNow,
                         bool timerTime) {
    return PcClockPulseAt(timer, role, pulseTimeOfDayMs(timer, pcNow, timerTime));
}

// Strict about form and range: two digits per part and no blanks, so "24:00:00.0" and "9:05:07.25"
// fail. The point is required, but digits after it are not.
bool possibleTimeOfDay(std::string_view text) {
    // "hh:mm:ss." and the fraction digits.
    if (text.size() < 9 || text[2] != ':' || text[5] != ':' || text[8] != '.') return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 2 || i == 5 || i == 8) continue;
        if (text[i] < '0' || text[i] > '9') return false;
    }
    auto two = [&](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    return two(0) <= 23 && two(3) <= 59 && two(6) <= 59;
}

bool timeOfDayComplete(const RaceHeaderFields& timer, std::string_view line) {
    // Separated lines have no fixed columns before ReformatTimerLine, so their length says
    // nothing.
    if (timer.TimerFieldSep != 0) return true;
    const auto& lay = timer.TimerLayout;
    int end = 0;
    for (auto [start, len] : {std::pair{lay.HourStart, lay.HourLen}, std::pair{lay.MinStart, lay.MinLen},
                              std::pair{lay.SecStart, lay.SecLen}, std::pair{lay.FracStart, lay.FracLen}})
        if (start > 0 && len > 0) end = std::max(end, start + len - 1);
    // The line must reach the last column of the rightmost time part. For the S4232 that is 19 + 3
    // - 1 = 21, so 20 characters are too few.
    return line.size() >= static_cast<std::size_t>(end);
}

// Each colon multiplies the sum so far by 60: "1:02:03.5" goes 1, 62, 3723 seconds, then adds
// 50000 units for the half second, giving 372350000. Blanks are skipped; other characters, or no
// digit at all, give -1. Parts are not checked for range here; possibleTimeOfDay does that.
std::int64_t timeOfDayUnits(std::string_view text) {
    // Up to three ":"-separated whole parts, the last with an optional fraction.
    std::int64_t whole = 0;
    std::int64_t part = 0;
    bool anyDigit = false;
    std::size_t i = 0;
    for (; i < text.size() && text[i] != '.'; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            part = part * 10 + (c - '0');
            anyDigit = true;
        } else if (c == ':') {
            whole = whole * 60 + part;
            part = 0;
        } else if (c != ' ') {
            return -1;
        }
    }
    whole = whole * 60 + part;
    std::int64_t units = whole * UnitsPerSecond;
    if (i < text.size()) {
        // Fraction: five places kept, the sixth rounds.
        std::int64_t scale = UnitsPerSecond / 10;
        for (++i; i < text.size(); ++i) {
            const char c = text[i];
            if (c < '0' || c > '9') {
                if (c == ' ') continue;
                return -1;
            }
            anyDigit = true;
            // The scale runs from 10000 down to 1 and reaches 0 at the sixth digit, which only
            // rounds: ".123456" gives 12346. Nothing after that digit is looked at.
            if (scale > 0) {
                units += (c - '0') * scale;
                scale /= 10;
            } else {
                if (c >= '5') ++units;
                break;
            }
        }
    }
    return anyDigit ? units : -1;
}

// An "n" followed by one to four digits, such as "n12", once line ends and blanks around it are
// removed.
bool isTimyBibEntry(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.remove_suffix(1);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    if (line.size() < 2 || line.size() > 5 || line.front() != 'n') return false;
    return std::all_of(line.begin() + 1, line.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Only the Timy and T8001 have such a mark: a line beginning with "c" or "d".
bool timerClearedLine(const RaceHeaderFields& timer, std::string_view line) {
    const std::string model = timerModel(timer);
    if (model != "Timy" && model != "T8001") return false;
    // A line end left in front by a CR LF timer is not the mark.
    while (!line.empty() && (line.front() == '\n' || line.front() == '\r')) line.remove_prefix(1);
    return !line.empty() && (line.front() == 'c' || line.front() == 'd');
}

int timerLineBib(const RaceHeaderFields& timer, std::string_view line) {
    const TimerModelRow* row = timerModelRow(timer);
    // Must come before the column arithmetic: rows without a bib have bibStart 0, and 0 - 1 would
    // become a huge index.
    if (!row || row->bibLen <= 0) return 0;
    // A line end left in front by a CR LF timer is no column of the line.
    while (!line.empty() && (line.front() == '\n' || line.front() == '\r')) line.remove_prefix(1);
    // On these two models a leading "?" means no bib is taken from the line.
    if (!line.empty() && line.front() == '?' && (row->code == "Timy" || row->code == "T8001")) return 0;
    const std::size_t from = static_cast<std::size_t>(row->bibStart - 1), width = static_cast<std::size_t>(row->bibLen);
    if (line.size() < from + width) return 0;
    int bib = 0;
    bool digit = false;
    for (char c : line.substr(from, width)) {
        // Blanks count only in front of the number. In the four columns from column 2, "  12" and
        // "0012" give 12, but "12  " gives 0, as do four blanks. Zero is thus the answer for no
        // bib.
        if (c == ' ' && !digit) continue;
        if (c < '0' || c > '9') return 0;
        digit = true;
        bib = bib * 10 + (c - '0');
    }
    return bib;
}

}  // namespace vexal
