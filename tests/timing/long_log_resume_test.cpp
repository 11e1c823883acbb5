// A continued run takes what the run's log shows however much log follows
// it: the racer the operator put in a course's gate stands there again
// after sixty best-times prints (about 50 KB of log) as after none.

#include <gtest/gtest.h>

#include "racefiles/pairing_file.h"
#include "racefiles/race_list.h"
#include "timing/continued_run.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::RaceSpec;
using test::TempDir;
using test::Timing;
using test::timy;

struct GateCase {
    const char* name;
    bool parallel;
    // The operator's answers (the course of a command: button 1 Red).
    std::vector<std::pair<std::string, int>> answers;
    std::vector<std::string> before;  // up to and with the racer put in the gate
    std::vector<std::string> after;   // the continued run's
    int bib;                          // the racer put in the gate
    int prints;                       // best-times prints after him
};

void PrintTo(const GateCase& c, std::ostream* os) {
    *os << c.name;
}

std::string raceOf(const GateCase& c, TempDir& dir) {
    if (!c.parallel) return test::writeRace(dir, RaceSpec{.racers = 6});
    const std::string race = test::writeRace(dir, RaceSpec{.racers = 4, .raceType = 3, .dualType = 1});
    EXPECT_TRUE(writeRaceList(raceListPath(race), {{1, "Heat 1", 1, 2}}).ok());
    EXPECT_TRUE(createPairingFile(pairingFilePath(race)).ok());
    return race;
}

class LongLogAfterTheGate : public ::testing::TestWithParam<GateCase> {};

TEST_P(LongLogAfterTheGate, TheRacerPutInTheGateTakesTheNextStart) {
    const GateCase& gc = GetParam();
    TempDir dir;
    const std::string race = raceOf(gc, dir);
    std::int64_t msOfDay = 0;
    {
        Timing t(race, 10 * 3600 * 1000, gc.answers);
        t.openCourses();
        for (const auto& line : gc.before) t.feed(line);
        for (int i = 0; i < gc.prints; ++i) t.feed("#B");
        msOfDay = t.clock.msOfDay();
    }
    if (gc.prints > 0) {
        // The prints alone are more log than the newest 16 KB.
        EXPECT_GT(test::fileBytes(timingLogPath(race)).size(), 3u * 16384u);
    }

    Timing again(race, msOfDay, gc.answers);
    again.openCourses();
    for (const auto& line : gc.after) again.feed(line);
    const RacerRec put = again.rig.ranking().readRacer(gc.bib);
    EXPECT_EQ(toUnits(put.S1Tod), test::tod(10, 3, 0)) << "racer " << gc.bib << " did not take the start";
    EXPECT_EQ(put.FinFlg, 1);
}

const GateCase kGates[] = {
    {"Individual",
     false,
     {},
     {timy("C0", 1, 0), timy("C1", 1, 50), "#F1 5"},
     {timy("C0", 3, 0), timy("C1", 4, 0)},
     5,
     0},
    {"IndividualAfterSixtyPrints",
     false,
     {},
     {timy("C0", 1, 0), timy("C1", 1, 50), "#F1 5"},
     {timy("C0", 3, 0), timy("C1", 4, 0)},
     5,
     60},
    // A parallel race: racer 3 put in the Blue gate, racer 7 in the Red one.
    {"BlueCourseAfterSixtyPrints",
     true,
     {},
     {timy("C0", 1, 0), timy("C1", 1, 50), "#F1 3"},
     {timy("C0", 3, 0), timy("C1", 4, 0)},
     3,
     60},
    {"RedCourseAfterSixtyPrints",
     true,
     {{"SELECT COURSE", 1}},
     {timy("C3", 1, 0), timy("C4", 1, 50), "#F1 7"},
     {timy("C3", 3, 0), timy("C4", 4, 0)},
     7,
     60},
};

INSTANTIATE_TEST_SUITE_P(Gates, LongLogAfterTheGate, ::testing::ValuesIn(kGates),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexal
