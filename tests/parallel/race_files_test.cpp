// The course of a parallel race's category in each run, from the race list.

#include <unistd.h>

#include <filesystem>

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

// A race list is read whole only up to what a list of every race number can
// hold (a line of 128 bytes for each of 99999 races): one byte more, or a
// sparse file of 2 GB, is refused at once with the file's name and size, and
// so is the course of a category asked from it.
TEST(RaceList, AListLargerThanAnyListIsRefusedByNameAtOnce) {
    ::alarm(60);  // a list read whole would hold the test: it ends it instead
    ParallelFixture f(1);
    f.race.DualType = 1;
    const std::string list = raceListPath(f.race.RaceFilePath);
    const std::uint64_t most = 99999ull * 128;
    for (const std::uint64_t size : {most, most + 1, std::uint64_t{2} << 30}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(writeRaceList(list, {{1, "Men", 1, 2}}).ok());
        std::filesystem::resize_file(list, size);
        auto races = readRaceList(list);
        auto course = CourseOfCategory(f.race, 2);
        if (size == most) {
            ASSERT_TRUE(races.ok()) << races.message();
            EXPECT_EQ(races->front().name, "Men");
            EXPECT_EQ(course.value(), "RED");
            continue;
        }
        for (const std::string& said : {races.message(), course.message()})
            EXPECT_NE(said.find("\"" + list + "\" holds " + std::to_string(size) + " bytes"), std::string::npos) << said;
    }
    ::alarm(0);
}

TEST(RaceList, EachCategoryIsReadFromItsOwnTwoColumns) {
    // Lines as stored: number (5), name (45), Blue (2), Red (2).
    auto line = [](const std::string& head, const std::string& cats) {
        return head + std::string(50 - head.size(), ' ') + cats;
    };
    const struct {
        std::string text;
        int blue, red;
        const char* name;
    } cases[] = {
        {line("1    Men", " 1 2"), 1, 2, "Men"},
        {line("5    Juniors", " 910"), 9, 10, "Juniors"},
        {line("12   Masters 60+", "2423"), 24, 23, "Masters 60+"},  // the fields of a race switched for run 1
        {line("49   Last", "9798"), 97, 98, "Last"},
        {line("2    No categories", "    "), 0, 0, "No categories"},
        {line("3    Blue only", " 7"), 7, 0, "Blue only"},
        {"4    Short", 0, 0, "Short"},
    };
    for (const auto& c : cases) {
        const RaceListEntry e = parseRaceListLine(c.text, 1);
        EXPECT_EQ(e.blueCat, c.blue) << c.text;
        EXPECT_EQ(e.redCat, c.red) << c.text;
        EXPECT_EQ(e.name, c.name) << c.text;
    }
    // The same lines through the file, as the set-up and the run control read it.
    ParallelFixture f(1);
    std::string file;
    for (const auto& c : cases) file += c.text + "\r\n";
    TempDir::writeFile(raceListPath(f.race.RaceFilePath), file);
    auto back = readRaceList(raceListPath(f.race.RaceFilePath));
    ASSERT_TRUE(back.ok());
    ASSERT_EQ(back->size(), std::size(cases));
    for (std::size_t i = 0; i < back->size(); ++i) {
        EXPECT_EQ((*back)[i].number, static_cast<int>(i) + 1);
        EXPECT_EQ((*back)[i].blueCat, cases[i].blue) << cases[i].text;
        EXPECT_EQ((*back)[i].redCat, cases[i].red) << cases[i].text;
    }
    // Run 2 puts each race's two categories on the other course.
    f.race.CurRun = 2;
    EXPECT_EQ(*CourseOfCategory(f.race, 10), "BLU");
    EXPECT_EQ(*CourseOfCategory(f.race, 23), "BLU");
    EXPECT_EQ(*CourseOfCategory(f.race, 24), "RED");
    f.race.CurRun = 1;
    EXPECT_EQ(*CourseOfCategory(f.race, 98), "RED");
    EXPECT_EQ(*CourseOfCategory(f.race, 97), "BLU");
}

}  // namespace
}  // namespace vexal::test
