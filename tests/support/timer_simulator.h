#pragma once
// A timer as the tests play it: the lines each listed model sends, laid out
// by the columns of its catalogue row (channel, hours, minutes, seconds,
// fraction, line end), as byte strings. The test hands the bytes to a serial
// pair or a socket. The columns are written down here on their own, so the
// program's line cutting is checked against an independent description.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vexal::test {

struct SimModel {
    std::string code;
    int chanStart, chanLen;
    int hourStart, minStart, secStart;
    int fracStart, fracLen;
    int eol;       // line-end code
    int lineLen;   // characters of a line, line end included
    int fieldSep;  // 0 fixed columns; 9 the SRT 1000's Tab-separated fields
};

// The fifteen listed models.
const std::vector<SimModel>& simulatedModels();
const SimModel& simulatedModel(const std::string& code);

class TimerSimulator {
public:
    explicit TimerSimulator(const std::string& modelCode);
    explicit TimerSimulator(SimModel model) : model_(std::move(model)) {}

    // Send CR LF where the model's line end is LF (the CR must be dropped).
    bool crBeforeLf = false;

    // One pulse line, line end included: the channel as the timer writes it
    // and the time of day in 1/100000 s (cut to the model's decimals).
    std::string pulse(const std::string& channel, std::int64_t timeUnits) const;
    // The line without its line end, as the program hands it on.
    std::string pulseText(const std::string& channel, std::int64_t timeUnits) const;
    // Several pulses back to back, as a timer sends a burst.
    std::string burst(const std::vector<std::pair<std::string, std::int64_t>>& pulses) const;
    std::string eolBytes() const;
    // Any other line the timer prints (a status line, a bib entry, a battery
    // warning), with the model's line end.
    std::string line(const std::string& text) const { return text + eolBytes(); }

    const SimModel& model() const { return model_; }

    // "hh:mm:ss.fff" with the given decimals, cut (not rounded), as timers print.
    static std::string timeText(std::int64_t timeUnits, int decimals);

private:
    SimModel model_;
};

// 1/100000 s of a time of day.
constexpr std::int64_t todUnits(int h, int m, int s, int fraction5 = 0) {
    return ((static_cast<std::int64_t>(h) * 60 + m) * 60 + s) * 100000 + fraction5;
}

}  // namespace vexal::test
