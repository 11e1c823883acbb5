// Run times, speeds and finish-row texts: the numbers a race is decided by.

#include "ranking/time_arithmetic.h"
#include "fixture_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "common/time_routines.h"
#include "common/time_units.h"

namespace vexal {
namespace {

RaceSettings settingsWith(int timerDecimals, int keepDecimals, const std::string& paraEvent = "0",
                          const std::string& trigger = "Y") {
    RaceSettings s;
    s.TimerLayout.FracLen = static_cast<std::int16_t>(timerDecimals);
    s.KeepDecimals = keepDecimals;
    s.ParaEvent = paraEvent;
    s.StartTrigger = trigger;
    return s;
}

struct RunCase {
    const char* what;
    int timerDecimals, keepDecimals;
    double start, finish;
    const char* factor;
    const char* paraEvent;
    double expected;
    const char* factorBack;
};

TEST(RunTime, TableOfCases) {
    const RunCase cases[] = {
        {"4-decimal timer cut to hundredths", 4, 2, 36000.0, 36061.23456, "01.0000000", "0", 61.23, "01.0000000"},
        {"para factor rounds half up to hundredths", 4, 2, 36000.0, 36061.23456, "00.9500000", "1", 58.17,
         "00.9500000"},
        {"finish equal to start", 2, 2, 36000.0, 36000.0, "01.0000000", "0", 0.0, "01.0000000"},
        {"finish a microsecond early", 4, 2, 36000.0, 35999.999999, "01.0000000", "0", 0.0, "01.0000000"},
        {"exactly one hour stays", 2, 2, 1000.0, 4600.0, "01.0000000", "0", 3600.0, "01.0000000"},
        {"one hour and 4 thousandths cut to one hour", 3, 2, 1000.0, 4600.004, "01.0000000", "0", 3600.0, "01.0000000"},
        {"one hour and a hundredth", 2, 2, 1000.0, 4600.01, "01.0000000", "0", 0.01, "01.0000000"},
        {"two hours reduce to one", 2, 2, 1000.0, 8200.0, "01.0000000", "0", 3600.0, "01.0000000"},
        {"above an hour", 2, 2, 1000.0, 4725.5, "01.0000000", "0", 125.5, "01.0000000"},
        {"3 kept, timer gives 2", 2, 3, 100.0, 112.34, "01.0000000", "0", 12.34, "01.0000000"},
        {"3 kept of 4: cut after rounding", 4, 3, 100.0, 112.34567, "01.0000000", "0", 12.345, "01.0000000"},
        {"3 kept of 4: rounding carries", 4, 3, 100.0, 112.99996, "01.0000000", "0", 13.0, "01.0000000"},
        {"double difference just below", 2, 2, 10.0, 73.07, "01.0000000", "0", 63.07, "01.0000000"},
        {"run across midnight", 2, 2, 86390.0, 15.0, "01.0000000", "0", 25.0, "01.0000000"},
        {"blank factor is neutral", 2, 2, 0.5, 10.5, "          ", "1", 10.0, "01.0000000"},
        {"zero factor is neutral", 2, 2, 0.5, 10.5, "0", "1", 10.0, "01.0000000"},
        {"letters are neutral", 2, 2, 0.5, 10.5, "abc", "1", 10.0, "01.0000000"},
        {"no para event ignores factor", 2, 2, 0.5, 10.5, "00.5000000", "0", 10.0, "01.0000000"},
        {"factor 1 rounds to hundredths at 3 decimals", 3, 3, 100.0, 112.345, "1", "1", 12.35, "1"},
        {"no timer layout keeps the hundredths", 0, 2, 100.0, 183.459, "01.0000000", "0", 83.45, "01.0000000"},
        {"factored time of four integer digits", 2, 2, 100.0, 1400.0, "00.9500000", "1", 1235.0, "00.9500000"},
        // A timer of tenths: the difference as it shows it, rounded half up to tenths.
        {"tenths timer below the half", 1, 2, 100.0, 112.34, "01.0000000", "0", 12.3, "01.0000000"},
        {"tenths timer at the half rounds up", 1, 2, 100.0, 112.35, "01.0000000", "0", 12.4, "01.0000000"},
        // The factored time rounds half up to hundredths: both sides of the half.
        {"factored just below the half hundredth", 2, 2, 100.0, 110.0, "00.9994000", "1", 9.99, "00.9994000"},
        {"factored at the half hundredth rounds up", 2, 2, 100.0, 110.0, "00.9995000", "1", 10.0, "00.9995000"},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        RaceSettings s = settingsWith(c.timerDecimals, c.keepDecimals, c.paraEvent);
        std::string factor = c.factor;
        const double run = RunTime(c.start, c.finish, factor, s);
        EXPECT_EQ(toUnits(run), toUnits(c.expected));
        EXPECT_EQ(factor, c.factorBack);
    }
}

// The timer's own run times of a real race ("RT" lines) against ours: 64
// racers with a 4-decimal timer, run times cut to hundredths.
TEST(RunTime, AgreesWithTheTimersRunTimesOfARealRace) {
    std::ifstream in(std::string(VEXAL_SHARED_FIXTURE_DIR) + "/timers/alge-timy-run.txt", std::ios::binary);
    ASSERT_TRUE(in) << "fixture missing";
    std::stringstream all;
    all << in.rdbuf();
    std::map<int, double> starts, finishes;
    std::map<int, std::string> timerRunTimes;
    std::string line;
    std::istringstream lines(all.str());
    while (std::getline(lines, line, '\r')) {
        if (line.size() < 20 || line[0] != ' ') continue;
        const int number = std::stoi(line.substr(1, 4));
        const std::string channel = line.substr(6, 2);
        const std::string time = line.substr(10, 13);
        if (channel == "C0") starts[number] = TimeToSecs(time);
        if (channel == "C1") finishes[number] = TimeToSecs(time);
        if (channel == "RT") timerRunTimes[number] = time.substr(0, 11);
    }
    RaceSettings s = settingsWith(4, 2);
    int compared = 0;
    for (const auto& [number, expected] : timerRunTimes) {
        ASSERT_TRUE(starts.count(number) && finishes.count(number)) << number;
        std::string factor = RacerRec::kNeutralFactor;
        const double run = RunTime(starts[number], finishes[number], factor, s);
        EXPECT_EQ(toUnits(run), toUnits(TimeToSecs(expected))) << "racer " << number;
        ++compared;
    }
    EXPECT_EQ(compared, 64);
}

TEST(RunTimeText, WritesTheNormalisedFactorBackAndGivesMinutes) {
    RaceSettings s = settingsWith(2, 2, "1");
    RacerRec racer;
    racer.Factor = "          ";
    EXPECT_EQ(RunTimeText("10:00:00.00", "10:01:23.45", racer, s), "1:23.45");
    EXPECT_EQ(racer.Factor, "01.0000000");
    EXPECT_EQ(RunTimeText("23:59:50.00", "00:00:40.00", racer, s), "0:50.00");  // across midnight
    EXPECT_EQ(RunTimeText("", "10:01:23.45", racer, s), "");
    EXPECT_EQ(RunTimeText("10:00:00.00", "0", racer, s), "");
    EXPECT_EQ(RunTimeText("10:01:00.00", "10:00:00.00", racer, s), "");
    // A finish in the first second after midnight is a time, not a blank.
    EXPECT_EQ(RunTimeText("23:59:50.00", "00:00:01.00", racer, s), "0:11.00");
    // A time of 0 is no time, on either side, whatever the other time of day.
    EXPECT_EQ(RunTimeText("0", "10:00:00.00", racer, s), "");
    EXPECT_EQ(RunTimeText("23:00:00.00", "0", racer, s), "");
}

TEST(ElapsedText, DifferenceOrNothing) {
    EXPECT_EQ(ElapsedText("10:00:00.00", "10:00:45.20"), "0:45.20");
    EXPECT_EQ(ElapsedText("10:00:45.20", "10:00:00.00"), "");
    EXPECT_EQ(ElapsedText("10:00:00.00", "10:00:00.00"), "");
    EXPECT_EQ(ElapsedText(" ", "10:00:00.00"), "");
    // Any difference above 0 is shown, down to one hundredth.
    EXPECT_EQ(ElapsedText("10:00:00.00", "10:00:00.01"), "0:00.01");
    EXPECT_EQ(ElapsedText("10:00:00.00", "10:00:01.00"), "0:01.00");
}

TEST(SectionSpeed, DistanceOverTimeWithinTenSeconds) {
    RaceSettings s = settingsWith(2, 2);
    s.TrapDistance[3] = 50.0;
    EXPECT_DOUBLE_EQ(SectionSpeed(3, "10:00:00.00", "10:00:10.00", s), 50.0 * 0.36);
    EXPECT_DOUBLE_EQ(SectionSpeed(3, "10:00:00.00", "10:00:02.00", s), 90.0);
    EXPECT_EQ(SectionSpeed(3, "10:00:00.00", "10:00:10.01", s), 0.0);
    // A section of no time has no speed (no division by zero).
    EXPECT_EQ(SectionSpeed(3, "10:00:05.00", "10:00:05.00", s), 0.0);
    EXPECT_EQ(SectionSpeed(3, "10:00:05.00", "10:00:04.00", s), 0.0);
    EXPECT_EQ(SectionSpeed(2, "10:00:00.00", "10:00:02.00", s), 0.0);  // no trap there
    EXPECT_EQ(SectionSpeed(7, "10:00:00.00", "10:00:02.00", s), 0.0);
    EXPECT_EQ(SectionSpeed(3, "", "10:00:02.00", s), 0.0);
    EXPECT_EQ(SectionSpeed(-1, "10:00:00.00", "10:00:02.00", s), 0.0);
    // A section timed just after midnight has its speed.
    EXPECT_DOUBLE_EQ(SectionSpeed(3, "00:00:00.50", "00:00:01.00", s), 360.0);
    // Speed trap 0 and speed trap 6 have their own distances.
    s.TrapDistance[0] = 20.0;
    s.TrapDistance[6] = 40.0;
    EXPECT_DOUBLE_EQ(SectionSpeed(0, "10:00:00.00", "10:00:01.00", s), 72.0);
    EXPECT_DOUBLE_EQ(SectionSpeed(6, "10:00:00.00", "10:00:01.00", s), 144.0);
}

TEST(TotalTime, RunAndTotalTextsOfTheFinishRows) {
    struct Case {
        const char* kind;
        const char* first;
        const char* second;
        const char* trigger;
        const char* expected;
    };
    const Case cases[] = {
        {"TOT", "1:02.34", "DNF", "Y", "DNF"},
        {"TOT", "DSQ", "1:05.00", "Y", "DSQ"},
        {"TOT", "1:02.34", "DNF", "S", "DNF"},
        {"TOT", "DSQ", "1:05.00", "T", "DNF"},
        // A single-trigger total counts every D status of either run as half
        // an hour, DSQ and DNS as DNF; the other triggers show the status.
        {"TOT", "1:02.34", "DSQ", "S", "DNF"},
        {"TOT", "1:02.34", "DNS", "T", "DNF"},
        {"TOT", "DNS", "1:05.00", "S", "DNF"},
        {"TOT", "DNF", "1:05.00", "T", "DNF"},
        {"RN2", "1:02.34", "DSQ", "T", "DNF"},
        {"TOT", "1:02.34", "DNS", "Y", "DNS"},
        {"TOT", "1:02.34", "DSQ", "Y", "DSQ"},
        {"TOT", "1:02.34", "NPS", "Y", "1:02.34"},
        {"RN1", "14:59.99", "", "S", "14:59.990"},
        {"RN1", "30:00.00", "", "S", "DNF"},
        {"TOT", "1:02.34", "1:05.00", "Y", "2:07.34"},
        {"TOT", "00061.20", "00065.01", "Y", "2:06.21"},
        // Five decimals, blanks, hours and plain seconds add up in whole units.
        {"TOT", "59.99999", "0.00001", "Y", "1:00.00"},
        {"TOT", " 1:00:05.5 ", "2.5", "Y", "60:08.00"},
        {"TOT", "0.005", "0.004", "Y", "0:00.01"},
        {"TOT", "1:02.34", "61.2x", "Y", "1:02.34"},
        // A minus inside a text makes it no time: the first text stands as it is.
        {"TOT", "1:02.34", "1:0-5", "Y", "1:02.34"},
        {"RN1", "1-02.34", "", "Y", "1-02.34"},
        {"RN2", "", "", "Y", ""},
        {"RN1", "HND", "", "Y", "HND"},
    };
    for (const Case& c : cases) {
        RaceSettings s = settingsWith(2, std::string(c.trigger) == "Y" ? 2 : 3, "0", c.trigger);
        EXPECT_EQ(TotalTime(c.kind, c.first, c.second, s), c.expected) << c.kind << " " << c.first << " " << c.second;
    }
}

TEST(BetterRunTime, TheBetterOfTwoRuns) {
    EXPECT_EQ(BetterRunTime("00061.20", "00061.20", "", ""), "00061.20");
    EXPECT_EQ(BetterRunTime("", "00065.00", "DNF", ""), "00065.00");
    EXPECT_EQ(BetterRunTime("", "", "DNS", "DNS"), "00999.99");
    EXPECT_EQ(BetterRunTime("", "00065.00", "", ""), std::string(9, ' '));
    EXPECT_EQ(BetterRunTime("00061.20", "00061.19", "", ""), "00061.19");
    EXPECT_EQ(ApplyFactor("00061.20", "00.9500000"), "00061.20");
}

TEST(AcceptanceDelay, BoundariesAndMidnight) {
    EXPECT_TRUE(insideAcceptanceDelay(100.50, 100.0, 0.5));
    EXPECT_FALSE(insideAcceptanceDelay(100.51, 100.0, 0.5));
    EXPECT_TRUE(insideAcceptanceDelay(99.0, 100.0, 0.5));  // timed before the last one
    // After the day wrapped a pulse is later, not 24 h earlier.
    EXPECT_FALSE(insideAcceptanceDelay(0.5, 86399.9, 0.3));
    EXPECT_TRUE(insideAcceptanceDelay(0.1, 86399.9, 0.3));
    EXPECT_FALSE(insideAcceptanceDelay(36000.0, 0.0, 0.3));  // nothing accepted yet
    // A pulse accepted in the first second after midnight holds its delay too.
    EXPECT_TRUE(insideAcceptanceDelay(0.8, 0.5, 0.3));
    EXPECT_FALSE(insideAcceptanceDelay(0.81, 0.5, 0.3));
    EXPECT_EQ(sameOrNextDay(10.0, 86000.0), 86410.0);
    EXPECT_EQ(sameOrNextDay(50000.0, 86000.0), 50000.0);
}

}  // namespace
}  // namespace vexal
