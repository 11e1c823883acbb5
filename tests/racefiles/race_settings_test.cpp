// The categories of the race are numbered from 1 to the table's bound: slot 0
// is no category, and a number outside the bound is refused, not read. The
// best-time lists start over empty; a race holds section data when a timing
// point between start and finish has a channel code.

#include <gtest/gtest.h>

#include <stdexcept>

#include "racefiles/race_settings.h"

namespace vexal {
namespace {

TEST(RaceSettingsTest, CategoriesRunFromOneToTheTablesBound) {
    RaceSettings s;
    s.Cats.resize(4);  // categories 1 to 3
    const RaceSettings& held = s;
    for (const int c : {-1, 0, 4}) {
        EXPECT_THROW(s.cat(c), std::out_of_range) << c;
        EXPECT_THROW(held.cat(c), std::out_of_range) << c;
    }
    for (const int c : {1, 3}) {
        EXPECT_EQ(&s.cat(c), &s.Cats[static_cast<std::size_t>(c)]) << c;
        EXPECT_EQ(&held.cat(c), &s.Cats[static_cast<std::size_t>(c)]) << c;
    }
}

TEST(RaceSettingsTest, BestTimeListsStartOverEmptyInEverySlot) {
    BestTimes lists;
    for (std::size_t k = 0; k <= 15; ++k) {
        lists.BestTime[k] = lists.TopTime[k] = 61.234;
        lists.BestBib[k] = lists.TopBib[k] = 7;
        lists.BestText[k] = "7 Racer";
    }
    lists.reset();
    for (const std::size_t k : {std::size_t{1}, std::size_t{2}, std::size_t{15}}) {
        EXPECT_EQ(lists.BestTime[k], 99999.999) << k;
        EXPECT_EQ(lists.TopTime[k], 99999.999) << k;
        EXPECT_EQ(lists.BestBib[k], 0) << k;
        EXPECT_EQ(lists.TopBib[k], 0) << k;
        EXPECT_EQ(lists.BestText[k], std::string(48, ' ')) << k;
    }
    // Slot 0 holds no place.
    EXPECT_EQ(lists.BestTime[0], 0);
    EXPECT_EQ(lists.TopTime[0], 0);
    EXPECT_EQ(lists.BestBib[0], 0);
    EXPECT_EQ(lists.TopBib[0], 0);
    EXPECT_EQ(lists.BestText[0], "");
    EXPECT_EQ(lists, BestTimes());
}

TEST(RaceSettingsTest, SectionDataComesFromTheSpeedTrapsAndIntermediatesBetweenStartAndFinish) {
    struct Case {
        int channel;
        const char* code;
        bool used;
    } cases[] = {
        {kChanSpd0, "C3 ", true},  {kChanInt1, "C4 ", true},  {kChanInt2, "C5 ", true},
        {kChanInt3, "C6 ", true},  {kChanInt4, "C7 ", true},  {kChanInt5, "C8 ", true},
        {kChanSpd6, "C9 ", true},  {kChanInt2, "   ", false},  // a code of blanks is none
        {kChanStart, "C0 ", false}, {kChanStart2, "C2 ", false}, {kChanSpd1, "C3 ", false},
        {kChanSpd5, "C3 ", false}, {kChanFinish, "C1 ", false},  {kChanFinish2, "C2 ", false},
    };
    for (const auto& c : cases) {
        RaceSettings race;
        race.ChannelCodes[static_cast<std::size_t>(c.channel)] = c.code;
        EXPECT_EQ(AnyIntermediateUsed(race), c.used) << c.channel;
    }
    EXPECT_FALSE(AnyIntermediateUsed(RaceSettings()));
}

}  // namespace
}  // namespace vexal
