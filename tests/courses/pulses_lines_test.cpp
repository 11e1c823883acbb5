// Timer lines the program makes itself: from a channel name for a pulse the
// timer did not send, and from the PC clock on Ctrl+Alt+F / Ctrl+Alt+S; and
// the run lines of the timing log.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "courses/pulse_race.h"
#include "devices/timer_lines.h"
#include "support/strip_eol.h"

namespace vexal {
namespace {

using test::PulseRace;

class PulseLinesTest : public ::testing::Test {
protected:
    PulseRace race{{"1-3"}};

    // An ALGE S4 layout: channel at column 6 (3 wide), hours 10, minutes 13,
    // seconds 16, three decimals at 19; 23 characters.
    void useS4Layout() {
        TimerLineLayout& lay = race.s.TimerLayout;
        lay = TimerLineLayout{};
        lay.ChanStart = 6;
        lay.ChanLen = 3;
        lay.HourStart = 10;
        lay.HourLen = 2;
        lay.MinStart = 13;
        lay.MinLen = 2;
        lay.SecStart = 16;
        lay.SecLen = 2;
        lay.FracStart = 19;
        lay.FracLen = 3;
        race.s.TimerLineLen = 23;
        const char* codes[kChannelCodeCount] = {"B00", "R00", "I01", "I02", "I03", "I04", "I05", "S00",
                                                "S01", "S02", "S03", "S04", "S05", "S06", "B99", "R99"};
        for (int k = 0; k < kChannelCodeCount; ++k) race.s.ChannelCodes[static_cast<size_t>(k)] = codes[k];
    }
};

// A timer line loses its CR, LF and the timer's end character wherever they
// stand, as StripCrLf then StripEol take them, and is then cut to the line
// length: for end characters in and out of the byte range and lines with
// none, some or only such characters.
TEST_F(PulseLinesTest, ALineIsCleanedAsTheStripRoutinesCleanIt) {
    const std::vector<std::string> lines = {"",
                                            "\r\n",
                                            " 0001 C0  10:00:00.0000 00",
                                            " 0001 C0  10:00:00.0000 00\r\n",
                                            "\n 0001 C0\r 10:00:00.0000\x03 00\x03\r",
                                            "\x03\x03\x03",
                                            std::string("ab\0cd\r", 6),
                                            "\xff\xfe 12\n"};
    for (const int eol : {-1, 0, 3, 13, 255, 256, 259}) {
        for (const int length : {0, 8, 26, 40}) {
            race.s.TimerEol = eol;
            race.s.TimerLineLen = length;
            for (const std::string& line : lines) {
                std::string expected = StripEol(StripCrLf(line), eol);
                EXPECT_EQ(race.pulses.strippedLine(line), expected) << eol << " " << length << " " << line;
                if (length > 0 && static_cast<int>(expected.size()) > length) expected.resize(length);
                EXPECT_EQ(race.pulses.cleanLine(line), expected) << eol << " " << length << " " << line;
            }
        }
    }
}

TEST_F(PulseLinesTest, LineFromAChannelName) {
    useS4Layout();
    const double tod = 10 * 3600 + 0.5;
    EXPECT_EQ(race.pulses.BuildPulseLine("START", tod), "     B00 10 00 00 500  ");
    struct Case {
        const char* name;
        const char* code;
    };
    const Case cases[] = {
        {"start blue", "B00"},     {"Start B", "B00"}, {"START 2", "R00"},     {"Start Red", "R00"},
        {"FINI RED", "R99"},       {"finish", "B99"},  {"Finish Blue", "B99"}, {"INT 3", "I03"},
        {"INTERMEDIATE 3", "I03"}, {"int5", "I05"},    {"SpdS", "S00"},        {"SPDF", "S06"},
        {"speed 4", "S04"},
    };
    for (const Case& c : cases) {
        const std::string line = race.pulses.BuildPulseLine(c.name, tod);
        EXPECT_EQ(line.substr(5, 3), c.code) << c.name;
        EXPECT_EQ(line.substr(9), "10 00 00 500  ") << c.name;
    }
    // Every spelling of every channel: the start and finish of either course,
    // each intermediate and each speed trap.
    struct Channel {
        std::vector<std::string> names;
        const char* code;
    };
    const Channel channels[] = {
        {{"START", "START 1", "START B", "START BLUE"}, "B00"},
        {{"START 2", "START R", "START RED"}, "R00"},
        {{"FINISH", "FINISH 1", "FINISH B", "FINISH BLUE", "FINI", "FINI 1", "FINI B", "FINI BLUE"}, "B99"},
        {{"FINISH 2", "FINISH R", "FINISH RED", "FINI 2", "FINI R", "FINI RED"}, "R99"},
        {{"SPEED 0", "SPD0", "SPD 0", "SPDS"}, "S00"},
        {{"SPEED 6", "SPD6", "SPD 6", "SPDF"}, "S06"},
    };
    auto check = [&](const Channel& ch) {
        for (const std::string& n : ch.names) EXPECT_EQ(race.pulses.BuildPulseLine(n, tod).substr(5, 3), ch.code) << n;
    };
    for (const Channel& ch : channels) check(ch);
    for (int k = 1; k <= 5; ++k) {
        const std::string d = std::to_string(k);
        check({{"INTERMEDIATE " + d, "INT" + d, "INT " + d}, ("I0" + d).c_str()});
        check({{"SPEED " + d, "SPD" + d, "SPD " + d}, ("S0" + d).c_str()});
    }
    EXPECT_TRUE(race.ui.shown.empty());

    // Names that are not channels: the line keeps the time, the channel stays blank.
    for (const char* bad : {"FINISH2", "INT  3", "GATE"}) {
        race.ui.shown.clear();
        EXPECT_EQ(race.pulses.BuildPulseLine(bad, tod), "         10 00 00 500  ") << bad;
        // The question box's own title and its one button, as every
        // question of the timing screen has them.
        ASSERT_EQ(race.ui.shown.size(), 1u) << bad;
        const auto& box = race.ui.shown.back();
        EXPECT_EQ(box.kind, "button") << bad;
        EXPECT_EQ(box.text, "Program Error - Wrong Channel Name") << bad;
        EXPECT_EQ(box.title, "Vexal Query") << bad;
        EXPECT_EQ(box.buttons.at(0), "&Okay") << bad;
    }

    // Rounded half up to the timer's decimals; no fraction without decimals.
    EXPECT_EQ(race.pulses.BuildPulseLine("FINISH", 9 * 3600 + 5 * 60 + 3.1255).substr(9), "09 05 03 126  ");
    race.s.TimerLayout.FracLen = 0;
    EXPECT_EQ(race.pulses.BuildPulseLine("FINISH", 9 * 3600 + 5 * 60 + 3.1255), "     B99 09 05 03      ");
}

TEST_F(PulseLinesTest, BuiltLineTravelsTheRoadOfATimerLine) {
    // A finish made from a recorded time is cut back into the same time.
    const double tod = 11 * 3600 + 12 * 60 + 7.4567;
    const std::string line = race.pulses.BuildPulseLine("FINISH BLUE", tod);
    EXPECT_EQ(PulseChannel(race.s, line), "C1 ");
    EXPECT_DOUBLE_EQ(race.pulses.pulseSeconds(line), tod);
}

TEST_F(PulseLinesTest, KeyboardPulses) {
    race.clock.setTimeOfDay(10, 0, 0, 750);
    struct Case {
        std::vector<int> keys;
        bool made;
        const char* channel;
    };
    const Case cases[] = {
        {{17, 18, 70}, true, "C1 "},    // Ctrl, Alt, F: a finish
        {{18, 17, 83}, true, "C0 "},    // Alt, Ctrl, S: a start
        {{17, 88, 18, 70}, false, ""},  // another key breaks the sequence
        {{117, 118, 70}, false, ""},    // F6 and F7 are no Ctrl and Alt
        // Ctrl+F7, then Ctrl+F (a false finish): no finish is made up from the clock.
        {{17, 118, 70}, false, ""},
        {{118, 17, 83}, false, ""},
        {{17, 18, 170}, false, ""},  // whole key codes: 170 is no F, 183 no S
        {{17, 18, 183}, false, ""},
        {{70}, false, ""},
    };
    for (const Case& c : cases) {
        PulseRoutines fresh{race.s, race.boxes, race.clock, *race.ranking, race.gate, race.view,
                            race.live,      race.ops,      race.loop, race.timingLog};
        race.loop.KeyboardPulse.clear();
        bool made = false;
        for (int k : c.keys) made = fresh.ManualPulseKeys(k);
        EXPECT_EQ(made, c.made) << c.keys.size();
        if (c.made)
            EXPECT_EQ(PulseChannel(race.s, race.loop.KeyboardPulse), c.channel);
        else
            EXPECT_TRUE(race.loop.KeyboardPulse.empty());
    }

    // Both modifier flags held: S alone makes a start; the flags are released.
    race.loop.CtrlHeld = race.loop.AltHeld = 1;
    EXPECT_TRUE(race.pulses.ManualPulseKeys(83));
    EXPECT_EQ(race.loop.CtrlHeld, 0);
    EXPECT_EQ(race.loop.AltHeld, 0);
    EXPECT_EQ(PulseTimeOfDay(race.s, race.loop.KeyboardPulse).substr(0, 8), "10:00:00");

    // With synchronised clocks the pulse carries the timer's time of day:
    // here the timer runs 0.5 s ahead of the PC (10:00:00.75 -> 10:00:01.25).
    race.s.SyncStamp = 30000.0;
    race.s.SyncOffset = 30000.5;
    race.loop.CtrlHeld = race.loop.AltHeld = 1;
    ASSERT_TRUE(race.pulses.ManualPulseKeys(70));
    EXPECT_EQ(PulseTimeOfDay(race.s, race.loop.KeyboardPulse).substr(0, 8), "10:00:01");
    // The clock synchronisation itself wants the raw PC clock.
    race.loop.CtrlHeld = race.loop.AltHeld = 1;
    ASSERT_TRUE(race.pulses.ManualPulseKeys(70, false));
    EXPECT_EQ(PulseTimeOfDay(race.s, race.loop.KeyboardPulse).substr(0, 8), "10:00:00");
}

TEST_F(PulseLinesTest, RunLinesOfTheLog) {
    RunLogLines lines{"run 1", "", "", ""};
    race.pulses.LogRunLines("heading A", lines);
    EXPECT_TRUE(lines.run1.empty());

    race.s.CurRun = 2;
    lines = {"", "run 2", "total", ""};
    race.pulses.LogRunLines("heading B", lines);  // no run-1 line: only the heading
    EXPECT_EQ(lines.run2, "run 2");
    lines = {"run 1", "run 2", "", ""};
    race.pulses.LogRunLines("heading C", lines);
    lines = {"run 1", "", "total", ""};
    race.pulses.LogRunLines("heading D", lines);
    EXPECT_EQ(race.log(), (std::vector<std::string>{"heading A", "run 1", "heading B", "heading C", "run 1", "run 2",
                                                    "heading D", "run 1", " ", "total"}));
}

}  // namespace
}  // namespace vexal
