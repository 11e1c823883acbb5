// A real ALGE Timy recording replayed through the line cutting: every line
// whole, every channel and time of day right, and the run times worked out
// from the cut times agree with the timer's own "RT" lines to the hundredth.

#include <gtest/gtest.h>
#include "fixture_paths.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "devices/line_cutter.h"
#include "devices/timer_catalogue.h"
#include "devices/timer_lines.h"
#include "support/timer_models.h"

namespace vexal {
namespace {

std::string recording() {
    std::ifstream in(std::string(VEXAL_SHARED_FIXTURE_DIR) + "/timers/alge-timy-run.txt", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

RaceHeaderFields timy() {
    RaceHeaderFields t;
    applyTimerModel(t, *findTimerModel("Timy"));
    return t;
}

// Cuts the recording as it would arrive in pieces of changing size.
std::vector<std::string> replay(const std::string& bytes, const RaceHeaderFields& timer) {
    LineCutter cutter;
    LineRules rules{.eol = timer.TimerEol, .fieldSep = timer.TimerFieldSep};
    std::vector<std::string> lines;
    std::size_t pos = 0;
    for (std::size_t piece = 1; pos < bytes.size(); piece = piece % 37 + 1) {
        cutter.push(bytes.substr(pos, piece));
        pos += piece;
        while (auto line = cutter.nextLine(rules)) lines.push_back(*line);
    }
    EXPECT_TRUE(cutter.empty());
    return lines;
}

TEST(TimyRecording, EveryLineWholeWithItsChannelAndTime) {
    const std::string bytes = recording();
    ASSERT_FALSE(bytes.empty()) << "fixture missing";
    const RaceHeaderFields timer = timy();
    const auto lines = replay(bytes, timer);
    ASSERT_EQ(lines.size(), 260u);

    std::map<std::string, int> perChannel;
    for (const auto& line : lines) {
        ASSERT_EQ(line.back(), '\r');
        const std::string channel = PulseChannel(timer, line);
        ++perChannel[channel];
        if (channel == "C0 " || channel == "C1 ") {
            ASSERT_EQ(line.size(), 27u) << line;
            // The time of day stands at columns 11 to 23, four decimals.
            EXPECT_EQ(PulseTimeOfDay(timer, line), line.substr(10, 13));
        } else if (channel == "   ") {
            // Bib-entry lines ("n0001") carry no time: no pulse.
            EXPECT_EQ(line[0], 'n');
            EXPECT_EQ(timeOfDayUnits(PulseTimeOfDay(timer, line)), 0);
        }
    }
    EXPECT_EQ(perChannel["C0 "], 64);
    EXPECT_EQ(perChannel["C1 "], 64);
    EXPECT_EQ(perChannel["RT "], 64);
    EXPECT_EQ(perChannel["   "], 68);
}

TEST(TimyRecording, RunTimesAgreeWithTheTimersOwn) {
    const RaceHeaderFields timer = timy();
    const auto lines = replay(recording(), timer);
    std::map<std::string, std::int64_t> start, finish;
    int checked = 0, roundingWouldDiffer = 0;
    for (const auto& line : lines) {
        const std::string channel = PulseChannel(timer, line);
        const std::string bib = line.substr(1, 4);
        const std::int64_t units = timeOfDayUnits(PulseTimeOfDay(timer, line));
        if (channel == "C0 ") start[bib] = units;
        if (channel == "C1 ") finish[bib] = units;
        if (channel != "RT ") continue;
        ASSERT_TRUE(start.count(bib) && finish.count(bib)) << bib;
        const std::int64_t run = finish[bib] - start[bib];
        const std::int64_t hundredths = run / 1000;  // the timer cuts to 1/100 s
        EXPECT_EQ(hundredths * 1000, units) << "bib " << bib;
        if ((run + 500) / 1000 != hundredths) ++roundingWouldDiffer;
        ++checked;
    }
    EXPECT_EQ(checked, 64);
    EXPECT_EQ(roundingWouldDiffer, 29);
}

}  // namespace
}  // namespace vexal
