// The course of a parallel race's category in each run, from the race list.

#include "parallel_fixture.h"

namespace vexal::test {
namespace {

TEST(CourseOfCategory, BlueCategoryOnBlueInRunOneAndOnRedInRunTwo) {
    ParallelFixture f(1);
    f.race.DualType = 0;
    EXPECT_EQ(*CourseOfCategory(f.race, 2), "BLU") << "an individual race needs no race list";
    f.race.DualType = 1;
    EXPECT_FALSE(CourseOfCategory(f.race, 2).ok()) << "a parallel race without its race list";

    ASSERT_TRUE(writeRaceList(raceListPath(f.race.RaceFilePath), {{1, "Men", 1, 2}, {2, "Women", 3, 4}}).ok());
    // A short line names no categories.
    std::string list = TempDir::readFile(raceListPath(f.race.RaceFilePath)) + "3    Short\r\n";
    TempDir::writeFile(raceListPath(f.race.RaceFilePath), list);
    const struct {
        int run, cat;
        const char* course;
    } cases[] = {{1, 1, "BLU"}, {1, 2, "RED"}, {1, 4, "RED"}, {2, 1, "RED"},
                 {2, 2, "BLU"}, {2, 3, "RED"}, {1, 9, "BLU"}, {2, 0, "BLU"}};
    for (const auto& c : cases) {
        f.race.CurRun = static_cast<std::int16_t>(c.run);
        auto course = CourseOfCategory(f.race, c.cat);
        ASSERT_TRUE(course.ok());
        EXPECT_EQ(*course, c.course) << "run " << c.run << " category " << c.cat;
    }
}

}  // namespace
}  // namespace vexal::test
