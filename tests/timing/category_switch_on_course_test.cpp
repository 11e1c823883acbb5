// On two courses that run categories of their own, the operator puts a
// racer of another category in a course's gate while racers of the old
// category are still on that course: the course switches to the new
// category, and the racers on course stay on it and take their own finish
// pulses, in the run that never stopped and in a run stopped cleanly after
// the switch and continued. A course switched to the other course's
// category keeps its own racers too: each racer on course stays on the
// course he started on.

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "timing/category_races.h"
#include "timing/continued_run.h"
#include "timing/kill_table.h"
#include "timing/run_two_races.h"

namespace vexal::test::category_switch_on_course_test {
namespace {

struct SwitchCase {
    const char* name;
    std::vector<std::string> beforeStop;  // the starts and the "In Gate" of the other category
    std::vector<std::string> after;
    std::vector<std::pair<std::string, int>> answers;
    // Each racer's run time of the run, as his record keeps it.
    std::vector<std::pair<int, const char*>> runs;
    // The racers on course at the stop, course by course (Blue, Red).
    std::vector<int> onBlue, onRed;
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<int> bibsOnCourse(const CourseState& c) {
    std::vector<int> out;
    for (const auto& [section, bib] : c.onCourse) out.push_back(bib);
    return out;
}

class CategorySwitchOnCourse : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(CategorySwitchOnCourse, TheRacersOnCourseKeepTheirOwnFinishes) {
    const SwitchCase& sc = GetParam();
    TempDir wholeDir, stoppedDir;
    const std::string wholeRace = roundRobinRace(wholeDir);
    const std::string stoppedRace = roundRobinRace(stoppedDir);
    const std::int64_t atTen = 10 * 3600 * 1000;

    Timing whole(wholeRace, atTen, sc.answers);
    whole.openCourses();
    for (const auto& line : sc.beforeStop) whole.feed(line);
    const CourseState blueAtStop = whole.state(Course::Blue), redAtStop = whole.state(Course::Red);
    ASSERT_EQ(bibsOnCourse(blueAtStop), sc.onBlue);
    ASSERT_EQ(bibsOnCourse(redAtStop), sc.onRed);
    for (const auto& line : sc.after) whole.feed(line);
    for (const auto& [bib, run] : sc.runs)
        EXPECT_EQ(TrimStr(ReadRacerRec(whole.rig.race, bib).value().E1Sec), run) << "racer " << bib;

    const std::int64_t stoppedAt = timedThenStopped(stoppedRace, atTen, sc.answers, sc.beforeStop);
    Timing continued(stoppedRace, stoppedAt, sc.answers);
    continued.openCourses();
    EXPECT_EQ(bibsOnCourse(continued.state(Course::Blue)), sc.onBlue) << continued.said.str();
    EXPECT_EQ(bibsOnCourse(continued.state(Course::Red)), sc.onRed);
    EXPECT_EQ(continued.rig.race.CurCat, whole.rig.race.CurCat);
    for (const auto& line : sc.after) continued.feed(line);
    for (const auto& [bib, run] : sc.runs)
        EXPECT_EQ(TrimStr(ReadRacerRec(continued.rig.race, bib).value().E1Sec), run) << "continued, racer " << bib;
    EXPECT_EQ(recordDifferences(racerRecordBytes(stoppedRace, 12), racerRecordBytes(wholeRace, 12)), "");
}

const char* const kCourseQuestion = "SELECT COURSE";

const SwitchCase kSwitches[] = {
    // Racers 1 and 2 (category 1) on Blue; racer 9 (category 3) put in the
    // Blue gate.
    {"BlueToANewCategory",
     {timy("C0", 1, 0), timy("C0", 1, 20), "#F1 9"},
     {timyMs("C1", 1, 50, 70), timy("C0", 2, 0), timyMs("C1", 2, 10, 30), timyMs("C1", 2, 40, 30)},
     {},
     {{1, "00050.07"}, {2, "00050.03"}, {9, "00040.03"}},
     {2, 1},
     {}},
    // The same on Red: racers 5 and 6 (category 2) on course, racer 10
    // (category 3) put in the Red gate.
    {"RedToANewCategory",
     {timy("C3", 1, 0), timyMs("C3", 1, 20, 500), "#F1 10"},
     {timyMs("C4", 1, 50, 70), timy("C3", 2, 0), timyMs("C4", 2, 10, 30), timyMs("C4", 2, 40, 30)},
     {{kCourseQuestion, 1}},
     {{5, "00050.07"}, {6, "00049.53"}, {10, "00040.03"}},
     {},
     {6, 5}},
    // Blue switched to Red's category (racer 6 put in the Blue gate) with
    // racer 1 on Blue and racer 5 on Red: each finishes on his own course.
    {"BlueToTheRedCategory",
     {timy("C0", 1, 0), timy("C3", 1, 20), "#F1 6"},
     {timyMs("C1", 1, 50, 70), timy("C0", 2, 0), timyMs("C4", 2, 10, 30), timyMs("C1", 2, 40, 30)},
     {},
     {{1, "00050.07"}, {5, "00050.03"}, {6, "00040.03"}},
     {1},
     {5}},
};

INSTANTIATE_TEST_SUITE_P(Switches, CategorySwitchOnCourse, ::testing::ValuesIn(kSwitches),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexal::test::category_switch_on_course_test
