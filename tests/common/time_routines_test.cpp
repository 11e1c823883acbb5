#include "common/time_routines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/text_routines.h"
#include "common/time_units.h"
#include "fixture_paths.h"
#include "support/scripted_clock.h"
#include "support/strip_eol.h"

namespace vexal {
namespace {

// Seconds cut or rounded to decimals through whole units, as the program's
// time texts work them out.
double cutSeconds(double seconds, int decimals) {
    return fromUnits(cutUnits(toUnits(seconds), decimals));
}
double roundSeconds(double seconds, int decimals) {
    return fromUnits(roundUnits(toUnits(seconds), decimals));
}

struct CutCase {
    double seconds;
    int decimals;
    double cut;
};

TEST(TimeUnits, CutsInWholeUnitsNeverThroughTheDouble) {
    // floor(x * 100) on these doubles loses a hundredth (0.29 * 100 is
    // 28.999...); the cut in whole units does not.
    const CutCase cases[] = {
        {59.8895, 2, 59.88},      {63.07, 2, 63.07},       {0.29, 2, 0.29}, {12.99996, 3, 12.999},
        {12.99996, 5, 12.99996},  {1.005, 2, 1.00},        {4.35, 2, 4.35}, {8.2, 1, 8.2},
        {-59.8895, 2, -59.88},    {-65.5, 2, -65.5},       {0.0, 2, 0.0},   {3599.99999, 2, 3599.99},
        {3599.999996, 2, 3600.0}, {86399.99, 2, 86399.99}, {57.7, 0, 57.0}, {1.1, 3, 1.1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toUnits(cutSeconds(c.seconds, c.decimals)), toUnits(c.cut)) << c.seconds << " to " << c.decimals;
        EXPECT_DOUBLE_EQ(cutSeconds(c.seconds, c.decimals), c.cut) << c.seconds << " to " << c.decimals;
    }
}

TEST(TimeUnits, ConvertsToTheNearestUnitAndBack) {
    EXPECT_EQ(toUnits(0.29), 29000);
    EXPECT_EQ(toUnits(63.07), 6307000);
    EXPECT_EQ(toUnits(59.8895), 5988950);
    EXPECT_EQ(toUnits(-1), -100000);
    EXPECT_EQ(toUnits(0.000004), 0);
    EXPECT_EQ(toUnits(0.000006), 1);
    EXPECT_EQ(fromUnits(6307000), 63.07);  // the same double as the literal
    EXPECT_EQ(fromUnits(29000), 0.29);
    EXPECT_EQ(unitsPerStep(2), 1000);
    EXPECT_EQ(unitsPerStep(0), 100000);
    EXPECT_EQ(unitsPerStep(9), 1);
}

// The unit is the nearest, halves away from zero, for every double: the same
// as the C library's llround, at the halves, next to them, at the limits of
// a day and on a spread of random times.
TEST(TimeUnits, TheNearestUnitIsLlroundsForEveryTime) {
    std::vector<double> times = {0.0,           -0.0, 0.000005, -0.000005,   0.0000049999,
                                 0.0000050001,  0.29, 59.8895,  86399.99999, 86400.0,
                                 -43200.000005, 1e9,  -1e9,     4.5e12,      0.49999999999999994};
    for (double half = 0.5; half < 1e7; half = half * 3 + 1) {
        for (double t : {half / 100000.0, -half / 100000.0}) {
            times.push_back(t);
            times.push_back(std::nextafter(t, 0.0));
            times.push_back(std::nextafter(t, 1e300));
            times.push_back(std::nextafter(t, -1e300));
        }
    }
    std::mt19937_64 random(20261213);
    std::uniform_real_distribution<double> day(-86400.0, 2 * 86400.0);
    for (int i = 0; i < 200000; ++i) times.push_back(day(random));
    for (double t : times)
        ASSERT_EQ(toUnits(t), static_cast<TimeUnits>(std::llround(t * static_cast<double>(kUnitsPerSecond)))) << t;
}

TEST(TimeUnits, RoundsHalfUpAndComparesExactly) {
    EXPECT_DOUBLE_EQ(roundSeconds(5.125, 2), 5.13);
    EXPECT_DOUBLE_EQ(roundSeconds(-5.125, 2), -5.12);
    EXPECT_DOUBLE_EQ(roundSeconds(1.005, 2), 1.01);
    EXPECT_DOUBLE_EQ(roundSeconds(59.996, 2), 60.0);
    EXPECT_EQ(roundUnits(-512600, 2), -513000);

    // 63.07 - 60 in doubles is 3.0700000000000003; in units it is 3.07.
    EXPECT_EQ(timeDiff(63.07, 60.0), 3.07);
    EXPECT_EQ(timeDiff(10.1, 10.3), -0.2);
    EXPECT_TRUE(sameTime(0.1 + 0.2, 0.3));
    EXPECT_EQ(compareTimes(0.1 + 0.2, 0.3), 0);
    EXPECT_EQ(compareTimes(59.88, 59.89), -1);
    EXPECT_EQ(compareTimes(-1, 0), -1);
    EXPECT_EQ(compareTimes(60.00001, 60), 1);
}

TEST(TimeUnits, RunTimeFromTimesOfDayKeepsItsHundredths) {
    // finish - start in doubles is 59.889999999998..., which a cut on the
    // double turns into 59.88.
    struct Case {
        double start, finish, run;
    };
    const Case cases[] = {
        {36000.0, 36059.89, 59.89}, {36000.0, 36063.07, 63.07},  {43210.71, 43211.0, 0.29},
        {86399.5, 86459.39, 59.89}, {3600.123, 3663.193, 63.07}, {50000.0, 49934.5, -65.5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cutSeconds(timeDiff(c.finish, c.start), 2), c.run) << c.finish << " - " << c.start;
        EXPECT_EQ(SecsToTime(cutSeconds(timeDiff(c.finish, c.start), 2), 2, 0), SecsToTime(c.run, 2, 0));
    }
}

struct FormatCase {
    double seconds;
    int decimals;
    int pad;
    const char* text;
};

TEST(SecsToTime, FormatsEveryRange) {
    const FormatCase cases[] = {
        {5.126, 2, 0, "05.13"},
        {65.5, 2, 0, "1:05.50"},
        {3600, 2, 0, "1:00:00.00"},
        {5.126, 2, -1, "00:00:05.13"},
        {3725, 3, -1, "01:02:05.000"},
        {30, 2, 0, "30.00"},
        {2.51, 2, 0, "02.51"},
        {65.3, 2, 0, "1:05.30"},
        {-65.5, 2, 0, "-1:05.50"},
        {-1, 2, 0, "-01.00"},
        {59.996, 2, 0, "1:00.00"},
        {3599.9996, 3, 0, "1:00:00.000"},
        {65.4, 0, 0, "1:05."},
        {36000 + 125.25, 2, 0, "10:02:05.25"},
        {3661, 2, 1, "01:01:01.00"},
        {0, 2, 0, "00.00"},
        {63.07, 2, 0, "1:03.07"},
        {0.29, 2, 0, "00.29"},
        {12.99996, 3, 0, "13.000"},
        {12.99996, 5, 0, "12.99996"},
        {45296.12345, 4, 0, "12:34:56.1235"},
        {1.005, 2, 0, "01.01"},
        // Halves that lie just below themselves in binary round up all the
        // same: 0.285 s is 00.29, as 0.125 s is 00.13.
        {0.285, 2, 0, "00.29"},
        {0.125, 2, 0, "00.13"},
        {2.675, 2, 0, "02.68"},
        {61.015, 2, 0, "1:01.02"},
        {-0.001, 2, 0, "-00.00"},
        {600, 1, 0, "10:00.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SecsToTime(c.seconds, c.decimals, c.pad), c.text) << c.seconds << " d" << c.decimals << " p" << c.pad;
}

TEST(SecsToMinSec, CountsMinutesWithoutHours) {
    const FormatCase cases[] = {
        {3725.3, 1, 0, "62:05.3"}, {5, 2, 0, "0:05.00"},      {-1, 2, 0, "-0:01.00"},    {83.45, 2, 0, "1:23.45"},
        {45.2, 2, 0, "0:45.20"},   {59.996, 2, 0, "1:00.00"}, {-65.5, 2, 0, "-1:05.50"}, {119.9999, 3, 0, "2:00.000"},
    };
    for (const auto& c : cases) EXPECT_EQ(SecsToMinSec(c.seconds, c.decimals), c.text) << c.seconds;
}

struct ReadCase {
    const char* text;
    double seconds;
};

TEST(TimeToSecs, ReadsFieldsFromTheLeft) {
    const ReadCase cases[] = {
        {"1:02:03.5", 3723.5},
        {"2:03.5", 123.5},
        {"7.25", 7.25},
        {"0:07", 7},
        {"", 0},
        {"1:2:3:4", 3723},
        {"-1:05", -3595},
        {"00123.45", 123.45},
        {"1:03.07", 63.07},
        {"12:34:56.1234", 45296.1234},
        {" 1 : 05.5 ", 65.5},
        {"abc", 0},
        {"1:", 60},
        {":30", 30},
        {"-7.5", -7.5},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(TimeToSecs(c.text), c.seconds) << "'" << c.text << "'";
        EXPECT_EQ(toUnits(TimeToSecs(c.text)), toUnits(c.seconds)) << "'" << c.text << "'";
    }
}

TEST(TimeToSecs, ReadsBackWhatSecsToTimeWrote) {
    for (double t : {0.29, 5.13, 63.07, 59.88, 65.5, 3599.99, 3600.0, 45296.12, 86399.99}) {
        for (int pad : {0, 1}) {
            const std::string text = SecsToTime(t, 2, pad);
            EXPECT_EQ(toUnits(TimeToSecs(text)), toUnits(t)) << text;
        }
        EXPECT_EQ(toUnits(TimeToSecs(SecsToMinSec(t, 2))), toUnits(t));
    }
    // A negative time with ":" does not read back: it must stay a number.
    EXPECT_DOUBLE_EQ(TimeToSecs(SecsToTime(-65.5, 2, 0)), -3594.5);
}

TEST(TextToSecs, ChoosesTimeOrNumberReading) {
    int flag = 9;
    EXPECT_DOUBLE_EQ(TextToSecs("  ", &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_DOUBLE_EQ(TextToSecs(" 12.5 ", &flag), 12.5);
    EXPECT_EQ(flag, 0);
    EXPECT_DOUBLE_EQ(TextToSecs("1:05.5", &flag), 65.5);
    EXPECT_DOUBLE_EQ(TextToSecs("12,5", &flag), 12.5);
    EXPECT_EQ(flag, 0);
    EXPECT_DOUBLE_EQ(TextToSecs("12a", &flag), 0);
    EXPECT_EQ(flag, 1);
}

TEST(TodStr, WritesThirteenCharacters) {
    test::ScriptedClock clock;
    clock.setTimeOfDay(9, 5, 7, 42);
    EXPECT_EQ(TodStr(clock), "09:05:07.0420");
    clock.setTimeOfDay(23, 59, 59, 999);
    EXPECT_EQ(TodStr(clock), "23:59:59.9990");
    clock.setTimeOfDay(0, 0, 0, 0);
    EXPECT_EQ(TodStr(clock), "00:00:00.0000");
}

TEST(Delay, WaitsOnTheMonotonicClock) {
    test::ScriptedClock clock;
    const auto start = clock.monotonic;
    int readings = 0;
    Delay(0.25, clock, [&] {
        ++readings;
        clock.advanceMs(10);
    });
    EXPECT_GT(clock.monotonic - start, 250);
    EXPECT_LE(clock.monotonic - start, 260);
    EXPECT_EQ(clock.pumpCalls, 0);  // no events run while waiting

    // Delay(0) returns at the first reading later than the start.
    const auto before = clock.monotonic;
    Delay(0, clock, [&] { clock.advanceMs(1); });
    EXPECT_EQ(clock.monotonic - before, 1);
}

TEST(Delay, EndsAcrossMidnight) {
    test::ScriptedClock clock;
    clock.setTimeOfDay(23, 59, 59, 900);
    Delay(0.5, clock, [&] { clock.advanceMs(50); });
    EXPECT_EQ(clock.now().hour, 0);  // the time of day wrapped; the wait still ended
}

TEST(Delay, SleepsWithTheRealThreadWhenNoIdleIsGiven) {
    // A clock that moves on its own, as the PC's does.
    struct TickingClock : Clock {
        mutable std::int64_t ms = 0;
        LocalDateTime now() const override { return {}; }
        std::int64_t monotonicMs() const override { return ms++; }
    } clock;
    Delay(0.01, clock);
    EXPECT_GT(clock.ms, 10);
}

// A real run recorded from an ALGE Timy: start pulses (C0) and finish pulses
// (C1) with 1/10000 s, and the timer's own run time (RT), the finish minus
// the start cut to 1/100 s. Racers start and finish in start order.
TEST(TimerRecording, RunTimesMatchTheTimersOwnToTheHundredth) {
    std::ifstream in(std::string(VEXAL_SHARED_FIXTURE_DIR) + "/timers/alge-timy-run.txt", std::ios::binary);
    ASSERT_TRUE(in.is_open());
    std::stringstream all;
    all << in.rdbuf();
    std::vector<std::string> starts, finishes, runTimes;
    std::string raw = all.str(), line;
    std::istringstream lines(raw);
    while (std::getline(lines, line, '\r')) {
        line = StripEol(line, 13);
        if (line.size() < 23 || line[0] != ' ') continue;
        const std::string channel = line.substr(6, 2);
        const std::string time = TrimStr(line.substr(10, 13));
        if (channel == "C0") starts.push_back(time);
        if (channel == "C1") finishes.push_back(time);
        if (channel == "RT") runTimes.push_back(time);
    }
    ASSERT_EQ(starts.size(), 64u);
    ASSERT_EQ(finishes.size(), 64u);
    ASSERT_EQ(runTimes.size(), 64u);

    for (size_t k = 0; k < runTimes.size(); ++k) {
        const double start = TimeToSecs(starts[k]);
        const double finish = TimeToSecs(finishes[k]);
        const double run = cutSeconds(timeDiff(finish, start), 2);
        EXPECT_EQ(SecsToTime(run, 2, -1), runTimes[k]) << "racer " << k + 1;
        EXPECT_TRUE(sameTime(run, TimeToSecs(runTimes[k]))) << "racer " << k + 1;
        // The time of day reads back exactly as the timer wrote it.
        EXPECT_EQ(SecsToTime(finish, 4, -1), finishes[k]);
    }
}

}  // namespace
}  // namespace vexal
