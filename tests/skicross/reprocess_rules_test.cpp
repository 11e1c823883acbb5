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
    ASSERT_NO_FATAL_FAILURE(f.raceSixteenToTheEnd());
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
