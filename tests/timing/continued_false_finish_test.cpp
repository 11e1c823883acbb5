// A racer given "DNF" and put back on course by the operator's false
// finish keeps "DNF" on his row, which is how the same finish knows to offer
// his DNF back. His record has the DNF undone, so only the timing log says
// it: a program stopped cleanly and started again over the run must put him
// back with that row, at the far end of the course's last section (the
// finish is the next point he passes, ahead of the racers who started
// before him), and the same finish must offer the reversal as the run that
// never stopped does, on the Blue course and on the Red one.

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "racefiles/race_list.h"
#include "timing/continued_run.h"
#include "timing/kill_table.h"

namespace vexal::test::continued_false_finish_test {
namespace {

struct FalseFinishCase {
    const char* name;
    RaceSpec spec;
    // The lines up to the stop: starts, the DNF, the false finish.
    std::vector<std::string> beforeStop;
    // The racer put back on course.
    int racer;
    // The lines after the same finish.
    std::vector<std::string> after;
    std::vector<std::pair<std::string, int>> answers;
};

void PrintTo(const FalseFinishCase& c, std::ostream* os) {
    *os << c.name;
}

std::string writeCaseRace(TempDir& dir, const RaceSpec& spec) {
    const std::string race = writeRace(dir, spec);
    if (spec.dualType > 0) {
        EXPECT_TRUE(writeRaceList(raceListPath(race), {{1, "Heat 1", 1, 2}}).ok());
        EXPECT_TRUE(createPairingFile(pairingFilePath(race)).ok());
    }
    return race;
}

// Every row of the course, section by section, slot 1 first.
std::vector<OnCourseEntry> rowsOf(Timing& t, Course c) {
    std::vector<OnCourseEntry> out;
    const CourseTables& tables = t.rig.ranking().tables(c);
    for (int s = 0; s <= tables.IntCount; ++s)
        for (int k = 1; k <= tables.OnCourseCount[static_cast<std::size_t>(s)]; ++k)
            out.push_back(tables.CourseTable[static_cast<std::size_t>(s)][static_cast<std::size_t>(k)]);
    return out;
}

std::string rowsText(const std::vector<OnCourseEntry>& rows) {
    std::string out;
    for (const OnCourseEntry& e : rows)
        out += "[" + e.RacerText + "|" + std::to_string(e.StartTime) + "|" + e.RunText + "|" + e.Run1Text + "|" +
               std::to_string(e.StartPcTime) + "|" + e.IntervalText + "]\n";
    return out;
}

// What the race's files and the course hold at a moment.
struct Held {
    std::vector<std::string> racers;
    CourseState course;
    std::vector<OnCourseEntry> rows;
};

Held heldBy(Timing& t, Course c) {
    return {racerRecordBytes(t.rig.race.RaceFilePath, 8), t.state(c), rowsOf(t, c)};
}

void expectAlike(const Held& got, const Held& want) {
    EXPECT_EQ(recordDifferences(got.racers, want.racers), "");
    EXPECT_EQ(got.course, want.course) << "got  " << got.course << "\nwant " << want.course;
    EXPECT_TRUE(got.rows == want.rows) << "got\n" << rowsText(got.rows) << "want\n" << rowsText(want.rows);
}

class ContinuedFalseFinishOfADnf : public ::testing::TestWithParam<FalseFinishCase> {};

TEST_P(ContinuedFalseFinishOfADnf, StandsAndIsReversedAsInTheRunThatNeverStopped) {
    const FalseFinishCase& fc = GetParam();
    const Course course = fc.spec.dualType > 0 ? Course::Red : Course::Blue;
    const std::string reversal = "REVERSE False Finish for Racer " + std::to_string(fc.racer);
    TempDir wholeDir, stoppedDir;
    const std::string wholeRace = writeCaseRace(wholeDir, fc.spec);
    const std::string stoppedRace = writeCaseRace(stoppedDir, fc.spec);
    const std::int64_t atTen = 10 * 3600 * 1000;

    // The run that never stopped.
    Timing whole(wholeRace, atTen, fc.answers);
    whole.openCourses();
    for (const auto& line : fc.beforeStop) whole.feed(line);
    const Held wholeAtStop = heldBy(whole, course);
    ASSERT_FALSE(wholeAtStop.rows.empty());
    ASSERT_EQ(TrimStr(wholeAtStop.rows.back().RunText), "DNF");
    whole.feed("#SF");
    ASSERT_NE(whole.said.str().find(reversal), std::string::npos) << whole.said.str();
    for (const auto& line : fc.after) whole.feed(line);

    // The same run, stopped cleanly after the false finish and continued.
    std::int64_t stoppedAt = 0;
    {
        Timing first(stoppedRace, atTen, fc.answers);
        first.openCourses();
        for (const auto& line : fc.beforeStop) first.feed(line);
        stoppedAt = first.clock.msOfDay();
    }
    Timing continued(stoppedRace, stoppedAt, fc.answers);
    continued.openCourses();
    {
        SCOPED_TRACE("continued, before the same finish");
        expectAlike(heldBy(continued, course), wholeAtStop);
    }
    const std::size_t saidBefore = continued.said.str().size();
    continued.feed("#SF");
    EXPECT_NE(continued.said.str().find(reversal, saidBefore), std::string::npos)
        << continued.said.str().substr(saidBefore);
    for (const auto& line : fc.after) continued.feed(line);
    SCOPED_TRACE("after the same finish and the lines after it");
    expectAlike(heldBy(continued, course), heldBy(whole, course));
}

const char* const kCourseQuestion = "SELECT COURSE";

const FalseFinishCase kCases[] = {
    // Racer 2, started after racer 1, given "DNF" and put back: he is the
    // one expected next at the finish.
    {"Blue",
     RaceSpec{.racers = 6},
     {timy("C0", 1, 0), timy("C0", 1, 30, 45), "#F9 2", "#FF"},
     2,
     {timy("C1", 2, 10, 7), timy("C0", 2, 20), timy("C1", 2, 50, 13)},
     {{"REVERSE False Finish for Racer", 0}}},
    // With an intermediate: racer 2, given "DNF" in the start section,
    // goes back to the end of the last section, ahead of racer 1 who is
    // past the intermediate.
    {"BlueWithAnIntermediate",
     RaceSpec{.racers = 6, .intCount = 1, .raceType = 2},
     {timy("C0", 1, 0), timy("C0", 1, 30, 45), timy("C5", 1, 40, 2), "#F9 2", "#FF"},
     2,
     {timy("C1", 2, 10, 7), timy("C0", 2, 20), timy("C5", 2, 40), timy("C1", 2, 50, 13)},
     {{"REVERSE False Finish for Racer", 0}}},
    // On the Red course of a parallel race, each course with its own start
    // and finish: racer 6, started after racer 5.
    {"Red",
     RaceSpec{.racers = 4, .raceType = 3, .dualType = 1},
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C3", 1, 30, 40), "#F9 6", "#FF"},
     6,
     {timy("C4", 2, 5, 70), timy("C1", 2, 10)},
     {{kCourseQuestion, 1}, {"REVERSE False Finish for Racer", 0}}},
};

INSTANTIATE_TEST_SUITE_P(Courses, ContinuedFalseFinishOfADnf, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexal::test::continued_false_finish_test
