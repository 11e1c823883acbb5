// A round of a finished ladder processed again: the ladder is no longer
// complete, so no racer keeps an overall place from the finish order built
// before, in any heat, and the finals wait for their results again.

#include <gtest/gtest.h>

#include "ladder_fixture.h"
#include "skicross/ladder_rules.h"

namespace vexal::test {
namespace {

TEST(LadderReprocessTest, ARoundProcessedAgainTakesBackEveryOverallPlace) {
    LadderFixture f;
    const std::string ladder = f.openSixteen();
    f.enterHeat(9, {{18, "1"}, {11, "2"}, {26, "3"}, {19, "4"}});
    f.enterHeat(10, {{14, "1"}, {15, "2"}, {22, "3"}, {23, "4"}});
    f.enterHeat(11, {{13, "1"}, {16, "2"}, {21, "3"}, {24, "4"}});
    f.enterHeat(12, {{12, "1"}, {17, "2"}, {20, "3"}, {25, "4"}});
    f.sx.ProcessRound(2);
    f.enterHeat(13, {{15, "1"}, {11, "2"}, {14, "3"}, {18, "4"}});
    f.enterHeat(14, {{12, "1"}, {13, "2"}, {16, "3"}, {17, "4"}});
    f.sx.ProcessRound(3);
    f.enterHeat(15, {{16, "1"}, {14, "2"}, {17, "3"}, {18, "4"}});
    f.enterHeat(16, {{13, "1"}, {11, "2"}, {15, "3"}, {12, "4"}});
    f.sx.ProcessRound(4);
    ASSERT_TRUE(f.sx.Mens.complete);
    auto finalPlace = [&](int heat, int pos) {
        LadderRecord r;
        ReadLadderRecord(ladder, heat, pos, r);
        return TrimStr(stripNul(r.FinalPlace));
    };
    // The last of heat 9 went out there and has his place; the winner of the final is first.
    ASSERT_NE(finalPlace(9, 4), "");
    ASSERT_EQ(finalPlace(16, 1), "1");

    f.ui.buttonAnswers = {0, 0};  // Yes, Yes: process the semi-finals again
    f.sx.ProcessRound(3);
    EXPECT_FALSE(f.sx.Mens.complete);
    EXPECT_FALSE(IsLadderComplete(ladder, 4));
    for (int heat = 9; heat <= 16; ++heat)
        for (int pos = 1; pos <= 4; ++pos) EXPECT_EQ(finalPlace(heat, pos), "") << heat << "/" << pos;
    // The semi-finals' results stand; the finals are composed again.
    LadderRecord r;
    ReadLadderRecord(ladder, 16, 1, r);
    EXPECT_EQ(TrimStr(stripNul(r.Bib)), "11");
}

}  // namespace
}  // namespace vexal::test
