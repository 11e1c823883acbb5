// The operator's moves that put racers of a course in another order than
// their records show (F8 swapping two racers of a section, F5 letting one
// overtake another or taking one past an intermediate whose pulse was
// missed) hold after a clean stop: the continued run puts the racers back
// in the order the operator left them, and the next pulses go to the same
// racers as in the run that never stopped, on the Blue course and the Red
// one, in run 1 and in run 2.

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "timing/continued_run.h"
#include "timing/kill_table.h"
#include "timing/run_two_races.h"

namespace vexal::test::continued_course_order_test {
namespace {

struct OrderCase {
    const char* name;
    std::string (*race)(TempDir&);
    // The starts (and intermediates), then the operator's move.
    std::vector<std::string> beforeStop;
    Course course;
    // The order the move leaves on the course: section and bib, slot 1
    // (the newest arrival) first.
    std::vector<std::pair<int, int>> order;
    // The pulses after the stop.
    std::vector<std::string> after;
    std::vector<std::pair<std::string, int>> answers;
};

void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

struct Held {
    std::vector<std::string> racers;
    CourseState course;
};

Held heldBy(Timing& t, Course c) {
    return {racerRecordBytes(t.rig.race.RaceFilePath, 8), t.state(c)};
}

// The bibs the continued run's on-course question lists for the course, in
// the order it lists them: the first is the one it says the next pulse is
// given to.
std::vector<int> listedOnCourse(const std::string& said, Course course) {
    const std::string head = course == Course::Blue ? "Blue course" : "Red course";
    const std::size_t box = said.find("CONTINUED - " + head);
    if (box == std::string::npos) return {};
    const std::size_t end = said.find("Are ALL of them on course?", box);
    std::vector<int> bibs;
    const std::string mark = "Bib ";
    for (std::size_t at = said.find(mark, box); at < end; at = said.find(mark, at + 1))
        bibs.push_back(std::stoi(said.substr(at + mark.size())));
    return bibs;
}

// The order the course's pulses take its racers: the lowest section
// first, in each section its last slot (the racer longest there) first.
std::vector<int> takingOrder(const std::vector<std::pair<int, int>>& order) {
    std::vector<std::pair<int, int>> taken(order.rbegin(), order.rend());
    std::stable_sort(taken.begin(), taken.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<int> bibs;
    for (const auto& [section, bib] : taken) bibs.push_back(bib);
    return bibs;
}

void expectAlike(const Held& got, const Held& want) {
    EXPECT_EQ(recordDifferences(got.racers, want.racers), "");
    EXPECT_EQ(got.course, want.course) << "got  " << got.course << "\nwant " << want.course;
}

class ContinuedCourseOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ContinuedCourseOrder, IsTheOrderTheOperatorLeft) {
    const OrderCase& oc = GetParam();
    TempDir wholeDir, stoppedDir;
    const std::string wholeRace = oc.race(wholeDir);
    const std::string stoppedRace = oc.race(stoppedDir);
    const std::int64_t atTen = 10 * 3600 * 1000;

    Timing whole(wholeRace, atTen, oc.answers);
    whole.openCourses();
    for (const auto& line : oc.beforeStop) whole.feed(line);
    const Held wholeAtStop = heldBy(whole, oc.course);
    ASSERT_EQ(wholeAtStop.course.onCourse, oc.order) << wholeAtStop.course;
    for (const auto& line : oc.after) whole.feed(line);

    const std::int64_t stoppedAt = timedThenStopped(stoppedRace, atTen, oc.answers, oc.beforeStop);
    Timing continued(stoppedRace, stoppedAt, oc.answers);
    continued.openCourses();
    // The operator is shown the order the run will use.
    EXPECT_EQ(listedOnCourse(continued.said.str(), oc.course), takingOrder(oc.order)) << continued.said.str();
    {
        SCOPED_TRACE("continued, at the stop");
        expectAlike(heldBy(continued, oc.course), wholeAtStop);
    }
    for (const auto& line : oc.after) continued.feed(line);
    SCOPED_TRACE("after the pulses after the stop");
    expectAlike(heldBy(continued, oc.course), heldBy(whole, oc.course));
}

const char* const kCourseQuestion = "SELECT COURSE";
const char* const kMoveQuestion = "MOVE RACER";

const OrderCase kCases[] = {
    // Racers 1, 2 and 3 on course, 1 next at the finish; F8 on racer 1
    // puts racer 2 ahead of him: the next finish is racer 2's.
    {"MoveUpInASection",
     sixRacers,
     {timy("C0", 1, 0), timy("C0", 1, 10), timy("C0", 1, 20), "#F8 1"},
     Course::Blue,
     {{0, 3}, {0, 1}, {0, 2}},
     {timy("C1", 1, 50, 7), timy("C1", 2, 0, 13), timy("C0", 2, 5), timy("C1", 2, 10, 21)},
     {}},
    // The same with a racer put in the gate first: the next finish is
    // still racer 2's, the put racer starts after the stop.
    {"MoveUpAfterARacerPutInTheGate",
     sixRacers,
     {timy("C0", 1, 0), timy("C0", 1, 30), "#F1 5", "#F8 1"},
     Course::Blue,
     {{0, 1}, {0, 2}},
     {timy("C1", 2, 0, 7), timy("C0", 2, 10), timyMs("C1", 2, 20, 130), timy("C1", 2, 40, 21)},
     {}},
    // Racer 2 overtakes racer 1 (F5).
    {"OverTakeInASection",
     sixRacers,
     {timy("C0", 1, 0), timy("C0", 1, 10), timy("C0", 1, 20), "#F5 2"},
     Course::Blue,
     {{0, 3}, {0, 1}, {0, 2}},
     {timy("C1", 1, 50, 7), timy("C1", 2, 0, 13), timy("C1", 2, 10, 21)},
     {}},
    // Racer 1 passed the intermediate unseen and is moved past it (F5,
    // answered "Yes"): the intermediate's next pulse is racer 2's.
    {"OverTakePastAnIntermediate",
     sixRacersWithAnIntermediate,
     {timy("C0", 1, 0), timy("C0", 1, 10), "#F5 1"},
     Course::Blue,
     {{0, 2}, {1, 1}},
     {timy("C5", 1, 30, 7), timy("C1", 1, 50, 13), timy("C1", 2, 0, 21)},
     {{kMoveQuestion, 0}}},
    // Racers 1 and 2 past the intermediate, racer 1 moved up in its
    // section: racer 2 is next at the finish.
    {"MoveUpInTheSectionBelowAnIntermediate",
     sixRacersWithAnIntermediate,
     {timy("C0", 1, 0), timy("C0", 1, 10), timy("C5", 1, 20, 5), timy("C5", 1, 25, 9), "#F8 1"},
     Course::Blue,
     {{1, 1}, {1, 2}},
     {timy("C1", 1, 50, 7), timy("C1", 2, 0, 13)},
     {}},
    // Pulses between the move and the stop: a racer starting after the
    // move arrives above the racers it left; the racer it put next at the
    // finish finishes; the racer it took past the intermediate stays
    // below the one who passes it after him.
    {"MoveUpThenAStart",
     sixRacers,
     {timy("C0", 1, 0), timy("C0", 1, 10), timy("C0", 1, 20), "#F8 1", timy("C0", 1, 30)},
     Course::Blue,
     {{0, 4}, {0, 3}, {0, 1}, {0, 2}},
     {timy("C1", 1, 50, 7), timy("C1", 2, 0, 13), timy("C1", 2, 10, 21), timy("C1", 2, 20, 33)},
     {}},
    {"MoveUpThenAFinish",
     sixRacers,
     {timy("C0", 1, 0), timy("C0", 1, 10), timy("C0", 1, 20), "#F8 1", timy("C1", 1, 50, 7)},
     Course::Blue,
     {{0, 3}, {0, 1}},
     {timy("C1", 2, 0, 13), timy("C1", 2, 10, 21)},
     {}},
    // The racer the move put behind another given "DNF" and put back on
    // course by a false finish: he is the one expected next at the finish,
    // not where the move left him.
    {"MoveUpThenADnfTakenBack",
     sixRacers,
     {timy("C0", 1, 0), timy("C0", 1, 10), timy("C0", 1, 20), "#F8 1", "#F9 1", "#FF"},
     Course::Blue,
     {{0, 3}, {0, 2}, {0, 1}},
     {timy("C1", 1, 50, 7), timy("C1", 2, 0, 13), timy("C1", 2, 10, 21)},
     {}},
    {"OverTakePastAnIntermediateThenItsPulse",
     sixRacersWithAnIntermediate,
     {timy("C0", 1, 0), timy("C0", 1, 10), timy("C0", 1, 20), "#F5 1", timy("C5", 1, 30, 7)},
     Course::Blue,
     {{0, 3}, {1, 2}, {1, 1}},
     {timy("C5", 1, 40, 3), timy("C1", 1, 50, 13), timy("C1", 2, 0, 21), timy("C1", 2, 10, 29)},
     {{kMoveQuestion, 0}}},
    // Racer 1 past the intermediate put back above it: his record keeps
    // his time there, and the continued run still has him expected next
    // at it.
    {"MoveUpAboveAnIntermediateThenItsPulse",
     sixRacersWithAnIntermediate,
     {timy("C0", 1, 0), timy("C0", 1, 10), timy("C0", 1, 20), timy("C5", 1, 30, 7), "#F8 1"},
     Course::Blue,
     {{0, 3}, {0, 2}, {0, 1}},
     {timy("C5", 1, 40, 3), timy("C5", 1, 45, 9), timy("C1", 1, 50, 13), timy("C1", 2, 0, 21)},
     {{kMoveQuestion, 0}}},
    // In run 2.
    {"MoveUpInASectionInRunTwo",
     sixRacersInRunTwo,
     {timy("C0", 1, 0), timyMs("C0", 1, 10, 457), timy("C0", 1, 20), "#F8 1"},
     Course::Blue,
     {{0, 3}, {0, 1}, {0, 2}},
     {timyMs("C1", 1, 50, 73), timyMs("C1", 2, 0, 139), timyMs("C1", 2, 10, 211)},
     {}},
    {"OverTakeInASectionInRunTwo",
     sixRacersInRunTwo,
     {timy("C0", 1, 0), timyMs("C0", 1, 10, 457), timy("C0", 1, 20), "#F5 2"},
     Course::Blue,
     {{0, 3}, {0, 1}, {0, 2}},
     {timyMs("C1", 1, 50, 73), timyMs("C1", 2, 0, 139), timyMs("C1", 2, 10, 211)},
     {}},
    // On the Red course of a parallel race: racers 5, 6 and 7.
    {"MoveUpInASectionOnRed",
     twoStarts,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C3", 1, 10, 40), timy("C3", 1, 20), "#F8 5"},
     Course::Red,
     {{0, 7}, {0, 5}, {0, 6}},
     {timy("C4", 1, 50, 7), timy("C1", 1, 55), timy("C4", 2, 0, 13), timy("C4", 2, 10, 21)},
     {{kCourseQuestion, 1}}},
    {"OverTakeInASectionOnRed",
     twoStarts,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C3", 1, 10, 40), timy("C3", 1, 20), "#F5 6"},
     Course::Red,
     {{0, 7}, {0, 5}, {0, 6}},
     {timy("C4", 1, 50, 7), timy("C4", 2, 0, 13), timy("C4", 2, 10, 21)},
     {{kCourseQuestion, 1}}},
    // Run 2 has category 1 (racers 1..4) on the Red course.
    {"MoveUpInASectionOnRedInRunTwo",
     qualificationInRunTwo,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timyMs("C3", 1, 10, 407), timy("C3", 1, 20), "#F8 1"},
     Course::Red,
     {{0, 3}, {0, 1}, {0, 2}},
     {timyMs("C4", 1, 50, 73), timyMs("C4", 2, 0, 139), timyMs("C4", 2, 10, 211)},
     {{kCourseQuestion, 1}}},
};

INSTANTIATE_TEST_SUITE_P(Moves, ContinuedCourseOrder, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexal::test::continued_course_order_test
