// Seeding a first round of 4 to 512 racers into a knock-out bracket, and
// reading heats back from a round's bib lists.

#include <algorithm>
#include <set>

#include "parallel_fixture.h"

namespace vexal::test {
namespace {

// The seeding as the step that seeds a bracket makes it: in its pass.
FileResult<BracketLists> seedInPass(const RaceSettings& race, const std::vector<int>& startBibs) {
    FixtureWrites pass;
    return SeedBracket(race, startBibs);
}

TEST(SeedOrder, KnownBracketsOfFourToThirtyTwo) {
    EXPECT_EQ(seedOrder(2), (std::vector<int>{1, 2}));
    EXPECT_EQ(seedOrder(4), (std::vector<int>{1, 4, 3, 2}));
    EXPECT_EQ(seedOrder(8), (std::vector<int>{1, 8, 5, 4, 3, 6, 7, 2}));
    EXPECT_EQ(seedOrder(16), (std::vector<int>{1, 16, 9, 8, 5, 12, 13, 4, 3, 14, 11, 6, 7, 10, 15, 2}));
    EXPECT_EQ(seedOrder(32), (std::vector<int>{1, 32, 17, 16, 9,  24, 25, 8, 5, 28, 21, 12, 13, 20, 29, 4,
                                               3, 30, 19, 14, 11, 22, 27, 6, 7, 26, 23, 10, 15, 18, 31, 2}));
}

TEST(SeedOrder, EveryBracketUpTo512IsFair) {
    const std::pair<int, int> rounds[] = {{4, 2}, {8, 3}, {16, 4}, {32, 5}, {64, 6}, {128, 7}, {256, 8}, {512, 9}};
    for (auto [n, r] : rounds) {
        EXPECT_EQ(BracketRounds(n), r) << n;
        const std::vector<int> a = seedOrder(n);
        ASSERT_EQ(static_cast<int>(a.size()), n);
        EXPECT_EQ(std::set<int>(a.begin(), a.end()).size(), static_cast<std::size_t>(n)) << n;
        EXPECT_EQ(*std::min_element(a.begin(), a.end()), 1);
        EXPECT_EQ(*std::max_element(a.begin(), a.end()), n);
        for (int j = 0; j < n / 2; ++j) EXPECT_EQ(a[2 * j] + a[2 * j + 1], n + 1) << n << " heat " << j + 1;
        // Seeds 1 and 2 can meet only in the final; so can each half's best.
        EXPECT_EQ(a.front(), 1);
        EXPECT_EQ(a.back(), 2);
        const auto three = std::find(a.begin(), a.end(), 3) - a.begin();
        const auto four = std::find(a.begin(), a.end(), 4) - a.begin();
        EXPECT_NE(three < n / 2, four < n / 2) << n;
    }
}

TEST(SeedBracket, WritesStartPositionsAndListsTheHigherBibOnBlue) {
    ParallelFixture f;
    auto lists = seedInPass(f.race, bibsUpTo(8, 100));
    ASSERT_TRUE(lists.ok()) << lists.message();
    EXPECT_EQ(lists->blue, "108,105,106,107");
    EXPECT_EQ(lists->red, "101,104,103,102");
    for (int p = 1; p <= 8; ++p) EXPECT_EQ(TrimStr(f.racer(100 + p).Start1), std::to_string(p));

    // The better seed with the higher bib goes to Blue all the same.
    lists = seedInPass(f.race, {30, 21, 22, 10});
    ASSERT_TRUE(lists.ok());
    EXPECT_EQ(lists->blue, "30,22");
    EXPECT_EQ(lists->red, "10,21");
    EXPECT_EQ(f.racer(10).Start1, "  4");
}

// A count that is no power of two has no seed order for every slot: it is
// refused with a message and no racer gets a start position.
TEST(SeedBracket, RefusesACountThatIsNoPowerOfTwo) {
    for (int n : {0, 1, 3, 6, 12, 1024}) {
        ParallelFixture f;
        const std::vector<int> bibs = bibsUpTo(n, 100);
        auto lists = seedInPass(f.race, bibs);
        EXPECT_FALSE(lists.ok()) << n;
        EXPECT_NE(lists.message().find(std::to_string(n)), std::string::npos) << lists.message();
        for (int b : bibs) {
            if (b > 100 + 12) break;
            EXPECT_EQ(TrimStr(f.racer(b).Start1), "") << n << " bib " << b;
        }
    }
    ParallelFixture f;
    EXPECT_TRUE(seedInPass(f.race, {1, 2}).ok());
}

TEST(SeedBracket, AGhostPlaceWritesNoRecordAndStaysInItsHeat) {
    ParallelFixture f;
    const RacerRec before = f.racer(0 + 1);
    auto lists = seedInPass(f.race, {5, 6, 7, 0});
    ASSERT_TRUE(lists.ok());
    EXPECT_EQ(lists->blue, "5,7");
    EXPECT_EQ(lists->red, "0,6");
    EXPECT_EQ(f.racer(1), before);
    // Walks over the list step over the ghost and keep the racers after it.
    EXPECT_EQ(heatBibs(lists->red, 2), (std::vector<int>{0, 6}));
    f.race.NumCats = 2;
    f.race.Cats.resize(3);
    f.race.cat(1).CatBibList = lists->blue;
    f.race.cat(2).CatBibList = lists->red;
    BibListCursor walk = catBibWalk(f.race, 2);
    EXPECT_EQ(walk.next(), 6);
}

TEST(HeatBibs, PositionsOfARoundsList) {
    const struct {
        const char* list;
        int count;
        std::vector<int> bibs;
    } cases[] = {
        {"8,5,6,7", 4, {8, 5, 6, 7}}, {"8,5,6,7", 2, {8, 5}},
        {"8,0,6", 4, {8, 0, 6, 0}},  // a ghost keeps its place; missing places are ghosts
        {"3-5,9", 4, {3, 4, 5, 9}},   {"", 2, {0, 0}},
        {"8,-3,6", 3, {8, 0, 6}},  // a place holding no bib is a ghost, never a negative bib
        {",8,,6,", 3, {8, 6, 0}},  // empty items are skipped
    };
    for (const auto& c : cases) EXPECT_EQ(heatBibs(c.list, c.count), c.bibs) << c.list;
    EXPECT_EQ(joinBibs({17, 0, 4}), "17,0,4");
    // A start position is written right-aligned in its field, never cut.
    EXPECT_EQ(rightAligned(7, 3), "  7");
    EXPECT_EQ(rightAligned(512, 3), "512");
    EXPECT_EQ(rightAligned(1024, 3), "1024");
}

}  // namespace
}  // namespace vexal::test
