// Where qualification ranks enter the first round of a ladder.

#include "skicross/ladder_seeding.h"

#include <gtest/gtest.h>

namespace vexal::test {
namespace {

// Slots are indexed by rank itself, so index 0 belongs to no rank and 32 racers need 33 entries.
TEST(SeedLadderSlots, FieldsOfThirtyTwoAndSixteen) {
    std::vector<std::string> slots;
    SeedLadderSlots(slots, 32, "M32");
    ASSERT_EQ(slots.size(), 33u);
    const std::pair<int, const char*> of32[] = {{1, "8_01_1"},  {2, "8_08_1"},  {8, "8_02_1"},  {9, "8_02_2"},
                                                {16, "8_01_2"}, {17, "8_01_3"}, {25, "8_02_4"}, {32, "8_01_4"}};
    for (auto [rank, id] : of32) EXPECT_EQ(slots[static_cast<std::size_t>(rank)], id) << rank;
    // Each heat holds one rank of each group of eight, best first.
    for (int h = 1; h <= 8; ++h) {
        int inHeat = 0;
        for (int r = 1; r <= 32; ++r)
            if (slots[static_cast<std::size_t>(r)].substr(0, 4) == "8_0" + std::to_string(h)) {
                ++inHeat;
                // The last character of the id is the place within the heat: rank 17 gives (17 -
                // 1) / 8 + 1 = 3, as in "8_01_3".
                EXPECT_EQ(slots[static_cast<std::size_t>(r)].back() - '0', (r - 1) / 8 + 1) << r;
            }
        EXPECT_EQ(inHeat, 4) << h;
    }

    // With more racers than the field holds, the vector grows to fit them, and ranks 17 to 20 get
    // tildes instead of a slot id.
    SeedLadderSlots(slots, 20, "F16");
    ASSERT_EQ(slots.size(), 21u);
    const std::pair<int, const char*> of16[] = {{1, "4_01_1"},  {2, "4_04_1"},    {3, "4_03_1"},   {5, "4_02_2"},
                                                {16, "4_01_4"}, {17, "~~~~~~~~"}, {20, "~~~~~~~~"}};
    for (auto [rank, id] : of16) EXPECT_EQ(slots[static_cast<std::size_t>(rank)], id) << rank;

    // With fewer racers than the field, the vector still covers all 16 ranks.
    SeedLadderSlots(slots, 8, "M16");
    EXPECT_EQ(slots.size(), 17u);
    EXPECT_EQ(slots[16], "4_01_4");
    // A field size other than 16 or 32 leaves rank 1 with an empty id.
    SeedLadderSlots(slots, 24, "M24");
    EXPECT_EQ(slots[1], "");
    SeedLadderSlots(slots, 8, "M 8");
    EXPECT_EQ(slots[1], "");
    // A count of zero leaves the caller's vector as it was.
    slots = {"kept"};
    SeedLadderSlots(slots, 0, "M32");
    EXPECT_EQ(slots, std::vector<std::string>{"kept"});
}

// Rank 25 of eight heats is in heat 2 here as in SeedLadderSlots, but at position 2, not 4. Rank 9
// is empty because two heats of four end at rank 8.
TEST(LadderSeedTables, TheBuildOrderDiffersInsideSomeHeats) {
    const struct {
        int rank;
        const char* heats;
        const char* id;
    } cases[] = {{25, "08", "8_02_2"}, {3, "04", "4_03_3"}, {7, "02", "2_02_4"}, {1, "08", "8_01_1"},
                 {15, "04", "4_04_4"}, {0, "08", ""},       {9, "02", ""},       {1, "06", ""}};
    for (const auto& c : cases) EXPECT_EQ(LadderSeedTables(c.rank, c.heats), c.id) << c.rank << " " << c.heats;
}

}  // namespace
}  // namespace vexal::test
