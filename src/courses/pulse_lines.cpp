// Timer lines for pulses the timer did not send (a typed start, a same
// finish, a moved finish, a stacked pulse put back): built in exactly the
// layout of the chosen timer's lines, so they travel the same road as a line
// read from the timer.

#include <array>
#include <utility>

#include "common/text_routines.h"
#include "common/texts.h"
#include "common/time_routines.h"
#include "courses/pulse_routines.h"

namespace vexal {

namespace {

// One accepted spelling and the index of its code text in the race's ChannelCodes. Several
// spellings may share an index. BuildPulseLine puts the typed name in upper case before it
// compares, so a spelling entered here with a small letter would never match.
struct ChannelName {
    const char* name;
    ChannelCode code;
};

// Accepted names, compared in upper case with their blanks.
constexpr std::array kChannelNames{
    ChannelName{"START", kChanStart},         ChannelName{"START 1", kChanStart},
    ChannelName{"START B", kChanStart},       ChannelName{"START BLUE", kChanStart},
    ChannelName{"START 2", kChanStart2},      ChannelName{"START R", kChanStart2},
    ChannelName{"START RED", kChanStart2},    ChannelName{"INTERMEDIATE 1", kChanInt1},
    ChannelName{"INT1", kChanInt1},           ChannelName{"INT 1", kChanInt1},
    ChannelName{"INTERMEDIATE 2", kChanInt2}, ChannelName{"INT2", kChanInt2},
    ChannelName{"INT 2", kChanInt2},          ChannelName{"INTERMEDIATE 3", kChanInt3},
    ChannelName{"INT3", kChanInt3},           ChannelName{"INT 3", kChanInt3},
    ChannelName{"INTERMEDIATE 4", kChanInt4}, ChannelName{"INT4", kChanInt4},
    ChannelName{"INT 4", kChanInt4},          ChannelName{"INTERMEDIATE 5", kChanInt5},
    ChannelName{"INT5", kChanInt5},           ChannelName{"INT 5", kChanInt5},
    ChannelName{"SPEED 0", kChanSpd0},        ChannelName{"SPD0", kChanSpd0},
    ChannelName{"SPD 0", kChanSpd0},          ChannelName{"SPDS", kChanSpd0},
    ChannelName{"SPEED 1", kChanSpd1},        ChannelName{"SPD1", kChanSpd1},
    ChannelName{"SPD 1", kChanSpd1},          ChannelName{"SPEED 2", kChanSpd2},
    ChannelName{"SPD2", kChanSpd2},           ChannelName{"SPD 2", kChanSpd2},
    ChannelName{"SPEED 3", kChanSpd3},        ChannelName{"SPD3", kChanSpd3},
    ChannelName{"SPD 3", kChanSpd3},          ChannelName{"SPEED 4", kChanSpd4},
    ChannelName{"SPD4", kChanSpd4},           ChannelName{"SPD 4", kChanSpd4},
    ChannelName{"SPEED 5", kChanSpd5},        ChannelName{"SPD5", kChanSpd5},
    ChannelName{"SPD 5", kChanSpd5},          ChannelName{"SPEED 6", kChanSpd6},
    ChannelName{"SPD6", kChanSpd6},           ChannelName{"SPD 6", kChanSpd6},
    ChannelName{"SPDF", kChanSpd6},           ChannelName{"FINISH", kChanFinish},
    ChannelName{"FINISH 1", kChanFinish},     ChannelName{"FINISH B", kChanFinish},
    ChannelName{"FINISH BLUE", kChanFinish},  ChannelName{"FINI", kChanFinish},
    ChannelName{"FINI 1", kChanFinish},       ChannelName{"FINI B", kChanFinish},
    ChannelName{"FINI BLUE", kChanFinish},    ChannelName{"FINISH 2", kChanFinish2},
    ChannelName{"FINISH R", kChanFinish2},    ChannelName{"FINISH RED", kChanFinish2},
    ChannelName{"FINI 2", kChanFinish2},      ChannelName{"FINI R", kChanFinish2},
    ChannelName{"FINI RED", kChanFinish2},
};

// With "00" put in front by the caller, this pads a number to its column width: "00" + "7" gives
// "07" for n = 2 and "007" for n = 3. A text no longer than n comes back whole, without padding,
// and n of 0 or less gives an empty text.
std::string lastChars(const std::string& text, int n) {
    if (n <= 0) return {};
    return static_cast<int>(text.size()) <= n ? text : text.substr(text.size() - static_cast<size_t>(n));
}

}  // namespace

// Starts from 80 blanks and lays each part over its own columns, so the parts may stand in any
// order in the timer's layout. The channel follows from course and finish alone; the table of
// names is not used here.
std::string typedTimerLine(const RaceSettings& race, Course course, bool finish, const std::string& timeText) {
    const TimerLineLayout& lay = race.TimerLayout;
    std::string line(80, ' ');
    auto put = [&](const std::string& part, int start, int len) {
        // A start or length of 0 means the layout has no such field, and the part is left out.
        if (start > 0 && len > 0) line = PutField(line, part, start, len);
    };
    // The filter text goes in first, so where columns overlap, the channel and the time win.
    if (lay.FilterStart > 0) put(lay.FilterText, lay.FilterStart, lay.FilterLen);
    const bool red = course == Course::Red;
    const int channel = finish ? (red ? kChanFinish2 : kChanFinish) : (red ? kChanStart2 : kChanStart);
    put(race.ChannelCodes[static_cast<std::size_t>(channel)], lay.ChanStart, lay.ChanLen);
    const auto parts = splitTimeText(timeText);
    std::string fraction;
    // The fraction is cut out here, at most three characters of it: "10:15:30.1234" gives "123",
    // and a time without a point leaves it empty.
    if (const auto dot = timeText.find('.'); dot != std::string::npos)
        fraction = TrimStr(timeText.substr(dot + 1)).substr(0, 3);
    put(parts[0], lay.HourStart, lay.HourLen);
    put(parts[1], lay.MinStart, lay.MinLen);
    put(parts[2], lay.SecStart, lay.SecLen);
    put(fraction, lay.FracStart, lay.FracLen);
    // A length of 0 keeps all 80 columns.
    if (race.TimerLineLen > 0) line = line.substr(0, static_cast<std::size_t>(race.TimerLineLen));
    // The end character belongs in the line's last column, so it goes in after the cut and
    // replaces whatever stood there.
    if (race.TimerEol > 0)
        line = PutField(line, std::string(1, static_cast<char>(race.TimerEol)), race.TimerLineLen, 1);
    return line;
}

// Works from seconds of the day and a channel name, where typedTimerLine takes a time text and a
// course.
std::string PulseRoutines::BuildPulseLine(const std::string& name, double timeOfDay) {
    const TimerLineLayout& lay = s_.TimerLayout;
    // A negative length is raised to 0 first; cast to size_t it would ask for an enormous string.
    std::string line(static_cast<size_t>(std::max<int>(0, s_.TimerLineLen)), ' ');
    // NextToken takes each part off the front of t, so hours, minutes and seconds must be read in
    // this order; what is left in t afterwards is the fraction.
    std::string t = SecsToTime(timeOfDay, lay.FracLen, 1);
    const std::string hours = lastChars("00" + TrimStr(NextToken(t, ":")), lay.HourLen);
    const std::string minutes = lastChars("00" + TrimStr(NextToken(t, ":")), lay.MinLen);
    const std::string seconds = lastChars("00" + TrimStr(NextToken(t, ".")), lay.SecLen);
    // Zeros are added behind the fraction, not in front, which would change its value: "5" with a
    // FracLen of 3 becomes "500".
    const std::string fraction = (TrimStr(t) + std::string(static_cast<size_t>(std::max<int>(0, lay.FracLen)), '0'))
                                     .substr(0, static_cast<size_t>(std::max<int>(0, lay.FracLen)));
    auto put = [&](const std::string& part, int start, int len) {
        if (len > 0 && start > 0) line = PutField(line, part, start, len);
    };
    put(hours, lay.HourStart, lay.HourLen);
    put(minutes, lay.MinStart, lay.MinLen);
    put(seconds, lay.SecStart, lay.SecLen);
    put(fraction, lay.FracStart, lay.FracLen);
    // The columns between the time's parts stay blank, whatever the timer
    // itself puts there: the line is read by its columns alone.

    const std::string upper = upperAscii(name);
    // The whole name must match, blanks included: "int 1" finds its channel, "int  1" with two
    // blanks does not.
    for (const auto& c : kChannelNames) {
        if (upper == c.name) {
            put(s_.ChannelCodes[static_cast<size_t>(c.code)], lay.ChanStart, lay.ChanLen);
            return line;
        }
    }
    // No spelling matched: the operator gets a message box, and the line still goes back with its
    // time but without a channel code. The return value does not tell the caller about it.
    Texts& tx = boxes_.texts();
    boxes_.ButtonBox(tx.ResText(1286), tx.ResText(textid::QueryTitle), tx.ResText(textid::Okay));
    put("", lay.ChanStart, lay.ChanLen);
    return line;
}

}  // namespace vexal
