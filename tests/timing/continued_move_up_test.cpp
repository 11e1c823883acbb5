// F8 on the newest racer of a section below an intermediate moves him back
// above the point he was credited with: the pulse there was not his. His
// record is not written (a move taken back loses nothing); the next pulse at
// that point is his again, and gives him his time there, in the run that
// goes on and in a run stopped cleanly after the move and continued (which
// puts the racers back on course in the order the log names), in run 1 and
// in run 2.

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "timing/continued_run.h"
#include "timing/kill_table.h"
#include "timing/run_two_races.h"

namespace vexal::test::continued_move_up_test {
namespace {

// Six racers, two intermediates (C5, C6).
std::string twoIntermediates(TempDir& dir) {
    return writeRace(dir, RaceSpec{.racers = 6, .intCount = 2, .raceType = 2});
}

// The same in run 2: in run 1 racer b started at 9:0b:00, passed the
// intermediates 20 s and 30 s later and finished 40 s and 7 * b
// thousandths after his start.
std::string twoIntermediatesInRunTwo(TempDir& dir) {
    const std::string race = twoIntermediates(dir);
    {
        Timing t(race, 9 * 3600 * 1000);
        t.openCourses();
        TimerSimulator sim("Timy");
        for (int bib = 1; bib <= 6; ++bib) {
            t.feed(sim.pulseText("C0", tod(9, bib, 0)));
            t.feed(sim.pulseText("C5", tod(9, bib, 20)));
            t.feed(sim.pulseText("C6", tod(9, bib, 30)));
            t.feed(sim.pulseText("C1", todUnits(9, bib, 40, 700 * bib)));
        }
    }
    makeRunTwo(race);
    return race;
}

struct MoveUpCase {
    const char* name;
    std::string (*race)(TempDir&);
    int run;
};

void PrintTo(const MoveUpCase& c, std::ostream* os) {
    *os << c.name;
}

// Racer 1 is credited at intermediate 2 by a pulse that was not his and
// moved back above it; then he passes it, racer 2 passes both points, and
// both finish.
const std::vector<std::string> kBeforeStop = {timy("C0", 1, 0), timy("C0", 1, 30), timyMs("C5", 1, 40, 127),
                                              timy("C6", 1, 50), "#F8 1"};
const std::vector<std::string> kAfter = {timyMs("C6", 2, 5, 370), timy("C5", 2, 10), timyMs("C1", 2, 30, 7),
                                         timyMs("C6", 2, 40, 55), timy("C1", 3, 0)};
const std::vector<std::pair<std::string, int>> kYesToTheMove = {{"MOVE RACER 1 to INTERMEDIATE 1", 0}};

RacerRec racerOf(Timing& t, int bib) {
    return ReadRacerRec(t.rig.race, bib).value();
}

class ContinuedMoveUp : public ::testing::TestWithParam<MoveUpCase> {};

TEST_P(ContinuedMoveUp, TheRacerMovedAboveAnIntermediateTakesTheNextPulseThere) {
    const MoveUpCase& mc = GetParam();
    TempDir wholeDir, stoppedDir;
    const std::string wholeRace = mc.race(wholeDir);
    const std::string stoppedRace = mc.race(stoppedDir);
    const std::int64_t atTen = 10 * 3600 * 1000;

    Timing whole(wholeRace, atTen, kYesToTheMove);
    whole.openCourses();
    for (const auto& line : kBeforeStop) whole.feed(line);
    const CourseState wholeAtStop = whole.state(Course::Blue);
    ASSERT_EQ(wholeAtStop.onCourse, (std::vector<std::pair<int, int>>{{0, 2}, {1, 1}}));
    const RacerRec moved = racerOf(whole, 1);
    EXPECT_GE(moved.Sect[1].IntTod, 0) << "the point above him stays his";
    EXPECT_EQ(TrimStr(moved.Sect[2].IntSec), "00050.00") << "the move writes no record";
    if (mc.run == 2) {
        EXPECT_EQ(TrimStr(moved.Run1Sect[2].IntSec), "00030.00") << "his run 1 keeps its times";
    }
    for (const auto& line : kAfter) whole.feed(line);
    EXPECT_EQ(TrimStr(racerOf(whole, 1).Sect[2].IntSec), "00065.37");
    EXPECT_EQ(TrimStr(racerOf(whole, 2).Sect[2].IntSec), "00070.05");

    const std::int64_t stoppedAt = timedThenStopped(stoppedRace, atTen, kYesToTheMove, kBeforeStop);
    Timing continued(stoppedRace, stoppedAt, kYesToTheMove);
    continued.openCourses();
    EXPECT_EQ(continued.state(Course::Blue), wholeAtStop)
        << "got  " << continued.state(Course::Blue) << "\nwant " << wholeAtStop;
    for (const auto& line : kAfter) continued.feed(line);
    for (int bib : {1, 2})
        EXPECT_EQ(TrimStr(racerOf(continued, bib).Sect[2].IntSec), TrimStr(racerOf(whole, bib).Sect[2].IntSec))
            << "racer " << bib << " at intermediate 2";
    EXPECT_TRUE(racerRecordBytes(stoppedRace, 6) == racerRecordBytes(wholeRace, 6))
        << recordDifferences(racerRecordBytes(stoppedRace, 6), racerRecordBytes(wholeRace, 6));
    EXPECT_EQ(continued.state(Course::Blue), whole.state(Course::Blue));
}

INSTANTIATE_TEST_SUITE_P(Runs, ContinuedMoveUp,
                         ::testing::Values(MoveUpCase{"RunOne", twoIntermediates, 1},
                                           MoveUpCase{"RunTwo", twoIntermediatesInRunTwo, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexal::test::continued_move_up_test
