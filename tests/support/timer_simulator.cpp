/*
 * Builds the byte strings a listed timer would send. The constructor copies a table row by its
 * code; pulse joins pulseText and eolBytes, and burst strings such lines together in the order
 * given. pulseText first has the time written by timeText, then either joins fields with the row's
 * separator or lays the pieces into a blank line at the row's columns.
 */
#include "timer_simulator.h"

#include <algorithm>
#include <stdexcept>

namespace vexal::test {

const std::vector<SimModel>& simulatedModels() {
    // code   chan    h   m   s  frac    eol  len sep
    static const std::vector<SimModel> models = {
        {"S4232", 6, 3, 10, 13, 16, 19, 3, 10, 23, 0},  {"S4PRT", 6, 3, 10, 13, 16, 19, 3, 13, 23, 0},
        {"S3PRT", 6, 3, 10, 13, 16, 19, 3, 13, 23, 0},  {"COMET", 7, 2, 10, 13, 16, 19, 3, 13, 21, 0},
        {"Timy", 7, 2, 11, 14, 17, 20, 4, 13, 26, 0},   {"T8001", 7, 2, 11, 14, 17, 20, 4, 13, 24, 0},
        {"RTME2", 12, 3, 21, 23, 25, 27, 3, 13, 30, 0}, {"S1000", 1, 1, 5, 8, 11, 14, 3, 10, 25, 9},
        {"TG502", 5, 1, 6, 8, 10, 12, 3, 13, 14, 0},    {"TG505", 5, 1, 6, 8, 10, 12, 3, 141, 14, 0},
        {"TG520", 14, 1, 16, 19, 22, 25, 3, 13, 27, 0}, {"TG540", 15, 1, 17, 20, 23, 26, 4, 10, 42, 0},
        {"TG605", 13, 2, 16, 19, 22, 25, 3, 13, 30, 0}, {"TG650", 12, 1, 14, 17, 20, 23, 3, 13, 27, 0},
        {"TTECH", 14, 3, 17, 20, 23, 26, 3, 13, 30, 0},
    };
    return models;
}

// The code must match exactly, trailing blanks included; an unknown one throws. The reference
// stays valid because the table is static.
const SimModel& simulatedModel(const std::string& code) {
    for (const auto& m : simulatedModels()) {
        if (m.code == code) return m;
    }
    throw std::invalid_argument("no simulated timer " + code);
}

TimerSimulator::TimerSimulator(const std::string& modelCode) : model_(simulatedModel(modelCode)) {}

std::string TimerSimulator::timeText(std::int64_t units, int decimals) {
    const std::int64_t secs = units / 100000;
    auto two = [](std::int64_t v) {
        return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10);
    };
    std::string text = two(secs / 3600) + ":" + two(secs / 60 % 60) + ":" + two(secs % 60) + ".";
    // Adding 100000 keeps the leading zeros: 4567 becomes "104567", then "04567", and three
    // decimals give "045".
    std::string frac = std::to_string(100000 + units % 100000).substr(1);
    return text + frac.substr(0, static_cast<std::size_t>(decimals));
}

std::string TimerSimulator::eolBytes() const {
    std::string eol(1, static_cast<char>(model_.eol));
    // Only an LF model gets the extra CR; for other line ends crBeforeLf has no effect.
    if (model_.eol == 10 && crBeforeLf) eol = "\r\n";
    return eol;
}

std::string TimerSimulator::pulseText(const std::string& channel, std::int64_t units) const {
    const std::string tod = timeText(units, model_.fracLen);
    // In this layout the row's column starts are not used and the channel goes in uncut; only
    // fracLen still shapes the time.
    if (model_.fieldSep != 0) {
        // SRT 1000: running number, kind, two further fields, the channel,
        // the letter s and the time of day, separated by Tabs.
        const char sep = static_cast<char>(model_.fieldSep);
        return std::string("0001") + sep + "T" + sep + sep + "0" + sep + "1" + sep + channel + sep + "s" + sep + tod;
    }
    // lineLen counts the line end, hence the minus one. COMET's fraction ends in column 21 while
    // lineLen - 1 is 20, so the larger value, 21, is taken.
    const std::size_t width =
        static_cast<std::size_t>(std::max(model_.lineLen - 1, model_.fracStart + model_.fracLen - 1));
    std::string line(width, ' ');
    // Columns count from 1, so column 10 overwrites from index 9; the text replaces as many blanks
    // as it has characters, which keeps the later columns in place.
    auto put = [&](int column, const std::string& text) {
        line.replace(static_cast<std::size_t>(column - 1), text.size(), text);
    };
    // A channel longer than its field is cut; a shorter one leaves blanks behind it.
    std::string chan = channel.substr(0, static_cast<std::size_t>(model_.chanLen));
    put(model_.chanStart, chan);
    put(model_.hourStart, tod.substr(0, 2));
    // A separator is written only where the row leaves a gap: S4232 has hours at 10 and minutes at
    // 13, so ":" goes in column 12, while TG502 has 6 and 8 and the digits run together.
    if (model_.hourStart + 2 < model_.minStart) put(model_.hourStart + 2, ":");
    put(model_.minStart, tod.substr(3, 2));
    if (model_.minStart + 2 < model_.secStart) put(model_.minStart + 2, ":");
    put(model_.secStart, tod.substr(6, 2));
    if (model_.secStart + 2 < model_.fracStart) put(model_.secStart + 2, ".");
    put(model_.fracStart, tod.substr(9));
    return line;
}

std::string TimerSimulator::pulse(const std::string& channel, std::int64_t units) const {
    return pulseText(channel, units) + eolBytes();
}

std::string TimerSimulator::burst(const std::vector<std::pair<std::string, std::int64_t>>& pulses) const {
    std::string out;
    for (const auto& [channel, units] : pulses) out += pulse(channel, units);
    return out;
}

}  // namespace vexal::test
