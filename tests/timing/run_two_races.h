#pragma once
// Races of the timing tests in run 1, and brought to run 2 as the run
// control leaves them after a run 1 timed whole at nine o'clock, their runs
// differing in the thousandths.

#include <cstdint>
#include <string>

#include "common/time_units.h"
#include "racefiles/race_list.h"
#include "timing/continued_run.h"
#include "timing/timing_race.h"

namespace vexal::test {

// A timer line of a channel at ten o'clock and m minutes, s seconds and
// ms thousandths of the race's day.
inline std::string timyMs(const char* channel, int m, int s, int ms) {
    static TimerSimulator sim("Timy");
    return sim.pulseText(channel, todUnits(10, m, s, ms * 100));
}

// An individual race of 6 racers, with no intermediate and with one.
inline std::string sixRacers(TempDir& dir) {
    return writeRace(dir, RaceSpec{.racers = 6});
}

inline std::string sixRacersWithAnIntermediate(TempDir& dir) {
    return writeRace(dir, RaceSpec{.racers = 6, .intCount = 1, .raceType = 2});
}

// A parallel race of 4 racers a course, each course with its own start
// and finish (Blue C0 and C1, Red C3 and C4), its race list of one heat.
inline std::string twoStarts(TempDir& dir) {
    const std::string race = writeRace(dir, RaceSpec{.racers = 4, .raceType = 3, .dualType = 1});
    FixtureWrites pass;
    EXPECT_TRUE(writeRaceList(raceListPath(race), {{1, "Heat 1", 1, 2}}).ok());
    EXPECT_TRUE(createPairingFile(pairingFilePath(race)).ok());
    return race;
}

// The individual race of 6 racers in run 2: in run 1 racer b started at
// 9:0b:00 and finished 40 s and 7 * b thousandths later; run 2 starts them
// in bib order.
inline std::string sixRacersInRunTwo(TempDir& dir) {
    const std::string race = writeRace(dir, RaceSpec{.racers = 6});
    {
        Timing t(race, 9 * 3600 * 1000);
        t.openCourses();
        TimerSimulator sim("Timy");
        for (int bib = 1; bib <= 6; ++bib) {
            t.feed(sim.pulseText("C0", tod(9, bib, 0)));
            t.feed(sim.pulseText("C1", todUnits(9, bib, 40, 700 * bib)));
        }
    }
    makeRunTwo(race);
    return race;
}

// How long the racers of one course took in run 1: the racer of heat h
// (0..3) firstMs + stepMs * h thousandths.
struct HeatTimes {
    int firstMs;
    int stepMs;
};

// A parallel race of 4 racers a course (Blue C0 and C1, Red C3 and C4)
// brought to run 2: in run 1 heat h (0..3) started at 9:0h:00, Red 0.2 s
// later, and its racers took their course's times.
inline std::string parallelInRunTwo(const std::string& race, HeatTimes blue, HeatTimes red) {
    constexpr std::int64_t unitsPerMs = kUnitsPerSecond / 1000;
    {
        Timing t(race, 9 * 3600 * 1000);
        t.openCourses();
        TimerSimulator sim("Timy");
        for (int heat = 0; heat < 4; ++heat) {
            const std::int64_t blueStart = tod(9, heat, 0);
            const std::int64_t redStart = tod(9, heat, 0, 20);
            t.feed(sim.pulseText("C0", blueStart));
            t.feed(sim.pulseText("C3", redStart));
            t.feed(sim.pulseText("C1", blueStart + unitsPerMs * (blue.firstMs + blue.stepMs * heat)));
            t.feed(sim.pulseText("C4", redStart + unitsPerMs * (red.firstMs + red.stepMs * heat)));
        }
    }
    makeRunTwo(race);
    return race;
}

// The parallel race of 4 racers a course in its qualification race, in
// run 2: in run 1 the racers of heat h took 40 s and 7 * h thousandths
// (Blue) and 40.8 s and 3 * h thousandths (Red). Run 2 has category 2
// (racers 5..8) on Blue and category 1 (1..4) on Red, each in bib order.
inline std::string qualificationInRunTwo(TempDir& dir) {
    return parallelInRunTwo(writeQualificationRace(dir), {40000, 7}, {40800, 3});
}

}  // namespace vexal::test
