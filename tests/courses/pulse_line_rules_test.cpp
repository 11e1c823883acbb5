// A line the program makes for a pulse the timer did not send is cut back
// into the same channel and time of day, for every listed timer model and
// for a timer the operator described himself with a one-digit hours field.

#include <gtest/gtest.h>

#include "courses/pulse_race.h"
#include "devices/timer_catalogue.h"
#include "devices/timer_lines.h"

namespace vexal {
namespace {

using test::PulseRace;

void checkRoundTrip(PulseRace& race, const std::string& model) {
    // 9:05:03.125 has no more decimals than any timer sends.
    const double tod = 9 * 3600 + 5 * 60 + 3.125;
    const int chanLen = race.s.TimerLayout.ChanLen;
    for (const auto& [name, code] : {std::pair<const char*, const char*>{"START", "ABC"}, {"FINISH", "XYZ"},
                                     {"FINISH RED", "QRS"}}) {
        SCOPED_TRACE(model + " " + name);
        const std::string line = race.pulses.BuildPulseLine(name, tod);
        EXPECT_EQ(static_cast<int>(line.size()), race.s.TimerLineLen);
        EXPECT_EQ(TrimStr(PulseChannel(race.s, line)), std::string(code).substr(0, static_cast<size_t>(chanLen)));
        EXPECT_NEAR(race.pulses.pulseSeconds(line), tod, 1e-6);
    }
    EXPECT_TRUE(race.ui.shown.empty());
}

TEST(PulseLineRules, ALineMadeForAnyTimerIsCutBackToItsChannelAndTime) {
    for (const TimerModelRow& row : timerCatalogue()) {
        PulseRace race{{"1-3"}};
        applyTimerModel(race.s, row);
        race.s.ChannelCodes[kChanStart] = "ABC";
        race.s.ChannelCodes[kChanFinish] = "XYZ";
        race.s.ChannelCodes[kChanFinish2] = "QRS";
        checkRoundTrip(race, std::string(row.code));
    }

    // Described by the operator: channel in columns 1-2, hours in one
    // column, then minutes, seconds and hundredths.
    PulseRace race{{"1-3"}};
    TimerLineLayout& lay = race.s.TimerLayout;
    lay = TimerLineLayout{};
    lay.ChanStart = 1;
    lay.ChanLen = 2;
    lay.HourStart = 4;
    lay.HourLen = 1;
    lay.MinStart = 6;
    lay.MinLen = 2;
    lay.SecStart = 9;
    lay.SecLen = 2;
    lay.FracStart = 12;
    lay.FracLen = 3;
    race.s.TimerLineLen = 15;
    race.s.ChannelCodes[kChanStart] = "ABC";
    race.s.ChannelCodes[kChanFinish] = "XYZ";
    race.s.ChannelCodes[kChanFinish2] = "QRS";
    checkRoundTrip(race, "unlisted");
    EXPECT_EQ(race.pulses.BuildPulseLine("START", 9 * 3600 + 5 * 60 + 3.125), "AB 9 05 03 125 ");
}

}  // namespace
}  // namespace vexal
