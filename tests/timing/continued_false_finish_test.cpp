// A racer put back on course by the operator's false finish keeps the row
// he finished with: a racer given "DNF" keeps "DNF" on it, which is how the
// same finish knows to offer his DNF back, and a finisher keeps the run time
// the finish gave him. His record has the DNF or the run undone, so only the
// timing log says he was put back: a program stopped cleanly and started
// again over the run must put him back with that row, at the far end of the
// course's last section (the finish is the next point he passes, ahead of
// the racers who started before him), leave every other row as the run
// that never stopped has it, and the same finish must offer the reversal as
// that run does, on the Blue course and on the Red one, in run 1 and in
// run 2.

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "racefiles/race_list.h"
#include "timing/continued_run.h"
#include "timing/kill_table.h"
#include "timing/run_two_races.h"

namespace vexal::test::continued_false_finish_test {
namespace {

struct FalseFinishCase {
    const char* name;
    // Writes the race; its file.
    std::string (*race)(TempDir&);
    // The lines up to the stop: starts, finishes or a DNF, the false finish.
    std::vector<std::string> beforeStop;
    // The racer put back on course, on this course.
    int racer;
    Course course;
    // The lines after the same finish.
    std::vector<std::string> after;
    std::vector<std::pair<std::string, int>> answers;
};

void PrintTo(const FalseFinishCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<OnCourseEntry> rowsOf(Timing& t, Course c) {
    std::vector<OnCourseEntry> out;
    const CourseTables& tables = t.rig.ranking().tables(c);
    for (int s = 0; s <= tables.IntCount; ++s)
        for (int k = 1; k <= tables.OnCourseCount[static_cast<std::size_t>(s)]; ++k)
            out.push_back(tables.CourseTable[static_cast<std::size_t>(s)][static_cast<std::size_t>(k)]);
    return out;
}

std::vector<OnCourseEntry> finisherRowsOf(Timing& t, Course c) {
    std::vector<OnCourseEntry> out;
    const CourseTables& tables = t.rig.ranking().tables(c);
    const int count = t.rig.loop().courses[c].LastFinishersCount;
    for (int i = 1; i <= count && i <= kLastFinishersSize; ++i)
        out.push_back(tables.LastFinishers[static_cast<std::size_t>(i)]);
    return out;
}

std::string rowsText(const std::vector<OnCourseEntry>& rows) {
    std::string out;
    for (const OnCourseEntry& e : rows) {
        out += "[" + e.RacerText + "|" + std::to_string(e.StartTime) + "|" + e.RunText + "|" + e.Run1Text + "|" +
               std::to_string(e.StartPcTime) + "|" + e.IntervalText + "|";
        for (const std::string& speed : e.Speed) out += speed + ",";
        out += "]\n";
    }
    return out;
}

// What the race's files and the course hold at a moment: every row of the
// course, section by section and slot 1 first, and of its last finishers.
struct Held {
    std::vector<std::string> racers;
    CourseState course;
    std::vector<OnCourseEntry> rows;
    std::vector<OnCourseEntry> finishers;
};

Held heldBy(Timing& t, Course c) {
    return {racerRecordBytes(t.rig.race.RaceFilePath, 8), t.state(c), rowsOf(t, c), finisherRowsOf(t, c)};
}

void expectAlike(const Held& got, const Held& want) {
    EXPECT_EQ(recordDifferences(got.racers, want.racers), "");
    EXPECT_EQ(got.course, want.course) << "got  " << got.course << "\nwant " << want.course;
    EXPECT_TRUE(got.rows == want.rows) << "got\n" << rowsText(got.rows) << "want\n" << rowsText(want.rows);
    EXPECT_TRUE(got.finishers == want.finishers) << "last finishers, got\n"
                                                 << rowsText(got.finishers) << "want\n"
                                                 << rowsText(want.finishers);
}

// The run that never stopped and the one stopped cleanly after the false
// finish and continued, alike at the stop, at the same finish (which offers
// the reversal of the false finish, where reversed) and after the lines
// after it. The row he was put back with shows what it showed at the
// finish: shown ("DNF", or his run time).
void expectTheContinuedRunAlike(const FalseFinishCase& fc, const std::string& shown, bool reversed = true) {
    const Course course = fc.course;
    const std::string reversal = "REVERSE False Finish for Racer " + std::to_string(fc.racer);
    TempDir wholeDir, stoppedDir;
    const std::string wholeRace = fc.race(wholeDir);
    const std::string stoppedRace = fc.race(stoppedDir);
    const std::int64_t atTen = 10 * 3600 * 1000;

    // The run that never stopped.
    Timing whole(wholeRace, atTen, fc.answers);
    whole.openCourses();
    for (const auto& line : fc.beforeStop) whole.feed(line);
    const Held wholeAtStop = heldBy(whole, course);
    ASSERT_FALSE(wholeAtStop.rows.empty());
    ASSERT_EQ(wholeAtStop.rows.back().bib(), fc.racer);
    ASSERT_EQ(TrimStr(wholeAtStop.rows.back().RunText), shown);
    if (reversed) {
        whole.feed("#SF");
        ASSERT_NE(whole.said.str().find(reversal), std::string::npos) << whole.said.str();
    }
    for (const auto& line : fc.after) whole.feed(line);

    // The same run, stopped cleanly after the false finish and continued.
    const std::int64_t stoppedAt = timedThenStopped(stoppedRace, atTen, fc.answers, fc.beforeStop);
    Timing continued(stoppedRace, stoppedAt, fc.answers);
    continued.openCourses();
    {
        SCOPED_TRACE("continued, before the same finish");
        expectAlike(heldBy(continued, course), wholeAtStop);
    }
    const std::size_t saidBefore = continued.said.str().size();
    if (reversed) {
        continued.feed("#SF");
        EXPECT_NE(continued.said.str().find(reversal, saidBefore), std::string::npos)
            << continued.said.str().substr(saidBefore);
    }
    for (const auto& line : fc.after) continued.feed(line);
    SCOPED_TRACE("after the same finish and the lines after it");
    expectAlike(heldBy(continued, course), heldBy(whole, course));
}

const char* const kCourseQuestion = "SELECT COURSE";
const char* const kReversal = "REVERSE False Finish for Racer";

class ContinuedFalseFinishOfADnf : public ::testing::TestWithParam<FalseFinishCase> {};

TEST_P(ContinuedFalseFinishOfADnf, StandsAndIsReversedAsInTheRunThatNeverStopped) {
    expectTheContinuedRunAlike(GetParam(), "DNF");
}

const FalseFinishCase kDnfCases[] = {
    // Racer 2, started after racer 1, given "DNF" and put back: he is the
    // one expected next at the finish.
    {"Blue",
     sixRacers,
     {timy("C0", 1, 0), timy("C0", 1, 30, 45), "#F9 2", "#FF"},
     2,
     Course::Blue,
     {timy("C1", 2, 10, 7), timy("C0", 2, 20), timy("C1", 2, 50, 13)},
     {{kReversal, 0}}},
    // With an intermediate: racer 2, given "DNF" in the start section,
    // goes back to the end of the last section, ahead of racer 1 who is
    // past the intermediate.
    {"BlueWithAnIntermediate",
     sixRacersWithAnIntermediate,
     {timy("C0", 1, 0), timy("C0", 1, 30, 45), timy("C5", 1, 40, 2), "#F9 2", "#FF"},
     2,
     Course::Blue,
     {timy("C1", 2, 10, 7), timy("C0", 2, 20), timy("C5", 2, 40), timy("C1", 2, 50, 13)},
     {{kReversal, 0}}},
    // On the Red course of a parallel race, each course with its own start
    // and finish: racer 6, started after racer 5.
    {"Red",
     twoStarts,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C3", 1, 30, 40), "#F9 6", "#FF"},
     6,
     Course::Red,
     {timy("C4", 2, 5, 70), timy("C1", 2, 10)},
     {{kCourseQuestion, 1}, {kReversal, 0}}},
    // The same in run 2, where the log shows each run on two lines: racer
    // 2 of the individual race; racer 6 of category 2 on the Blue course
    // and racer 2 of category 1 on the Red one.
    {"BlueInRunTwo",
     sixRacersInRunTwo,
     {timy("C0", 1, 0), timyMs("C0", 1, 30, 457), "#F9 2", "#FF"},
     2,
     Course::Blue,
     {timyMs("C1", 2, 10, 73), timy("C0", 2, 20), timyMs("C1", 2, 50, 139)},
     {{kReversal, 0}}},
    {"BlueOfCategoryTwoInRunTwo",
     qualificationInRunTwo,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timyMs("C0", 1, 30, 407), "#F9 6", "#FF"},
     6,
     Course::Blue,
     {timyMs("C1", 2, 5, 703), timyMs("C4", 2, 10, 11)},
     {{kReversal, 0}}},
    {"RedInRunTwo",
     qualificationInRunTwo,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timyMs("C3", 1, 30, 407), "#F9 2", "#FF"},
     2,
     Course::Red,
     {timyMs("C4", 2, 5, 703), timyMs("C1", 2, 10, 11)},
     {{kCourseQuestion, 1}, {kReversal, 0}}},
};

INSTANTIATE_TEST_SUITE_P(Courses, ContinuedFalseFinishOfADnf, ::testing::ValuesIn(kDnfCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A finisher put back on course shows the run time of his finish on his
// row until he finishes again.
struct FinisherCase {
    FalseFinishCase run;
    const char* shown;
};

void PrintTo(const FinisherCase& c, std::ostream* os) {
    *os << c.run.name;
}

class ContinuedFalseFinishOfAFinisher : public ::testing::TestWithParam<FinisherCase> {};

TEST_P(ContinuedFalseFinishOfAFinisher, ShowsTheRowsOfTheRunThatNeverStopped) {
    expectTheContinuedRunAlike(GetParam().run, GetParam().shown);
}

const FinisherCase kFinisherCases[] = {
    // Racer 1 finishes ahead of racer 2 and is put back.
    {{"Blue",
      sixRacers,
      {timy("C0", 1, 0), timy("C0", 1, 30, 45), timy("C1", 2, 10, 7), "#FF"},
      1,
      Course::Blue,
      {timy("C1", 2, 40, 12), timy("C0", 2, 50), timy("C1", 3, 20, 5)},
      {{kReversal, 0}}},
     "1:10.07"},
    // Past an intermediate, with a racer in each section.
    {{"BlueWithAnIntermediate",
      sixRacersWithAnIntermediate,
      {timy("C0", 1, 0), timy("C5", 1, 20, 30), timy("C0", 1, 30, 45), timy("C5", 1, 50, 2), timy("C0", 2, 0),
       timy("C1", 2, 10, 7), "#FF"},
      1,
      Course::Blue,
      {timy("C1", 2, 40, 12), timy("C5", 2, 45), timy("C1", 3, 20, 5)},
      {{kReversal, 0}}},
     "1:10.07"},
    // Racer 5 of the Red course, racer 6 still on it.
    {{"Red",
      twoStarts,
      {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C3", 1, 30, 40), timy("C4", 1, 41, 3), "#FF"},
      5,
      Course::Red,
      {timy("C4", 2, 5, 70), timy("C1", 2, 10)},
      {{kCourseQuestion, 1}, {kReversal, 0}}},
     "0:40.83"},
    // In run 2: the row shows his run-2 time and his run-1 time.
    {{"BlueInRunTwo",
      sixRacersInRunTwo,
      {timy("C0", 1, 0), timyMs("C0", 1, 30, 457), timyMs("C1", 2, 10, 73), "#FF"},
      1,
      Course::Blue,
      {timyMs("C1", 2, 40, 129), timy("C0", 2, 50), timyMs("C1", 3, 20, 51)},
      {{kReversal, 0}}},
     "1:10.07"},
    {{"BlueOfCategoryTwoInRunTwo",
      qualificationInRunTwo,
      {timy("C0", 1, 0), timy("C3", 1, 0, 20), timyMs("C0", 1, 30, 407), timyMs("C1", 1, 50, 503), "#FF"},
      5,
      Course::Blue,
      {timyMs("C1", 2, 5, 703), timyMs("C4", 2, 10, 11)},
      {{kReversal, 0}}},
     "0:50.50"},
    {{"RedInRunTwo",
      qualificationInRunTwo,
      {timy("C0", 1, 0), timy("C3", 1, 0, 20), timyMs("C3", 1, 30, 407), timyMs("C4", 1, 41, 39), "#FF"},
      1,
      Course::Red,
      {timyMs("C4", 2, 5, 703), timyMs("C1", 2, 10, 11)},
      {{kCourseQuestion, 1}, {kReversal, 0}}},
     "0:40.83"},
};

INSTANTIATE_TEST_SUITE_P(Courses, ContinuedFalseFinishOfAFinisher, ::testing::ValuesIn(kFinisherCases),
                         [](const auto& info) { return std::string(info.param.run.name); });

// The same finish: the newest finisher's finish was the finish of the racer
// expected next, who takes it; the finisher goes back on course where that
// racer stood, his row showing the run he had.
class ContinuedSameFinish : public ::testing::TestWithParam<FinisherCase> {};

TEST_P(ContinuedSameFinish, ShowsTheRowsOfTheRunThatNeverStopped) {
    expectTheContinuedRunAlike(GetParam().run, GetParam().shown, false);
}

const char* const kSameFinish = "with SAME FINISH as Racer";

const FinisherCase kSameFinishCases[] = {
    {{"Blue",
      sixRacers,
      {timy("C0", 1, 0), timy("C0", 1, 30, 45), timy("C1", 2, 10, 7), "#SF"},
      1,
      Course::Blue,
      {timy("C1", 2, 40, 12), timy("C0", 2, 50), timy("C1", 3, 20, 5)},
      {{kSameFinish, 0}}},
     "1:10.07"},
    {{"Red",
      twoStarts,
      {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C3", 1, 30, 40), timy("C4", 1, 41, 3), "#SF"},
      5,
      Course::Red,
      {timy("C4", 2, 5, 70), timy("C1", 2, 10)},
      {{kCourseQuestion, 1}, {kSameFinish, 0}}},
     "0:40.83"},
    {{"BlueInRunTwo",
      sixRacersInRunTwo,
      {timy("C0", 1, 0), timyMs("C0", 1, 30, 457), timyMs("C1", 2, 10, 73), "#SF"},
      1,
      Course::Blue,
      {timyMs("C1", 2, 40, 129), timy("C0", 2, 50), timyMs("C1", 3, 20, 51)},
      {{kSameFinish, 0}}},
     "1:10.07"},
    {{"RedInRunTwo",
      qualificationInRunTwo,
      {timy("C0", 1, 0), timy("C3", 1, 0, 20), timyMs("C3", 1, 30, 407), timyMs("C4", 1, 41, 39), "#SF"},
      1,
      Course::Red,
      {timyMs("C4", 2, 5, 703), timyMs("C1", 2, 10, 11)},
      {{kCourseQuestion, 1}, {kSameFinish, 0}}},
     "0:40.83"},
};

INSTANTIATE_TEST_SUITE_P(Courses, ContinuedSameFinish, ::testing::ValuesIn(kSameFinishCases),
                         [](const auto& info) { return std::string(info.param.run.name); });

}  // namespace
}  // namespace vexal::test::continued_false_finish_test
