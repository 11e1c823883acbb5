// Racer fields by keyword, the export's field question and displayed bibs.

#include <gtest/gtest.h>

#include "ranking/race_folder.h"

namespace vexal {
namespace {

using test::RaceFolder;

class RacerFields : public ::testing::Test {
protected:
    RaceFolder race{{"101-104,105"}};
    void SetUp() override {
        RacerRec r = test::makeRacer({105, 3, "Beta Bravo", 1, "00061.23", "", 1});
        r.S1Tod = 36000.5;
        r.S2Tod = 36100.25;
        r.E1Sec = "00061.23 ";
        r.Sect[3].IntSec = " 00030.10";
        r.Sect[3].IntTod = 36030.6;
        r.Sect[0].TrapSpd = " 85.20";
        r.FinFlg = 1;
        r.FinPos = 7;
        race.writeRecord(105, r);
    }
    InputBoxAnswer typed(const std::string& text) { return {1, text}; }
};

TEST_F(RacerFields, KeywordsGiveTrimmedTextsAndTheirTimeForms) {
    Ranking& k = *race.ranking;
    EXPECT_EQ(k.RacerField(105, "BIB"), "105");
    EXPECT_EQ(k.RacerField(105, "NAM"), "Beta Bravo");
    EXPECT_EQ(k.RacerField(105, "START1"), "3");
    EXPECT_EQ(k.RacerField(105, "E1SEC"), "00061.23");
    EXPECT_EQ(k.RacerField(105, "I3SEC"), "00030.10");
    EXPECT_EQ(k.RacerField(105, "T0SPD"), "85.20");
    EXPECT_EQ(k.RacerField(105, "I3TOD"), "36030.6");
    EXPECT_EQ(k.RacerField(105, "S1TOD"), "10:00:00.50");  // clock text in the timer's decimals
    EXPECT_EQ(k.RacerField(105, "S2TOD"), "36100.25");     // plain number
    EXPECT_EQ(k.RacerField(105, "F2TOD"), "-1");
    EXPECT_EQ(k.RacerField(105, "FINFLG"), "1");
    EXPECT_EQ(k.RacerField(105, "FINPOS"), "7");
    EXPECT_EQ(k.RacerField(105, "F1TOD"), "-01.00");  // no run-1 finish: the clock text of -1 s
    EXPECT_TRUE(race.ui.shown.empty());
}

TEST_F(RacerFields, UnknownKeywordTellsTheOperator) {
    EXPECT_EQ(race.ranking->RacerField(105, "bib"), "");
    EXPECT_EQ(race.ranking->RacerField(105, "I7SEC"), "");
    ASSERT_EQ(race.ui.ofKind("button").size(), 2u);
    EXPECT_EQ(race.ui.ofKind("button")[0].text, "Program Error - No Such Racer Field");
}

TEST_F(RacerFields, RowBibTextTakesTheCategoryPadOff) {
    race.s.cat(1).CatBibPad = 100;
    int cat = 0;
    EXPECT_EQ(race.ranking->RowBibText(" 105", cat), "  5");
    EXPECT_EQ(cat, 1);
    // The racer-load layout's bib width.
    race.s.RacerLoadCols.BibLen = 4;
    EXPECT_EQ(race.ranking->RowBibText("105", cat), "   5");
}

TEST_F(RacerFields, OutputFieldsAreCheckedItemByItem) {
    race.ui.inputAnswers = {typed("1,,7"), typed("0,3"), typed("15"), typed("1, 7,")};
    EXPECT_EQ(race.ranking->AskOutputFields(), "1, 7,");
    const auto inputs = race.ui.ofKind("input");
    ASSERT_EQ(inputs.size(), 4u);
    const auto texts = race.ui.shown;
    auto shownText = [&](const std::string& needle) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const test::ShownBox& b) { return b.text.find(needle) != std::string::npos; });
    };
    EXPECT_TRUE(shownText("Fields CAN NOT BE separated by two comma's"));
    EXPECT_TRUE(shownText("INVALID Field 0 Re-Enter"));
    EXPECT_TRUE(shownText("INVALID Field 15 Re-Enter"));
    // The last answer is offered next time; cancelling gives "".
    race.ui.inputAnswers = {InputBoxAnswer{0, "1"}};
    EXPECT_EQ(race.ranking->AskOutputFields(), "");
}

TEST_F(RacerFields, LooseNumbersAreAcceptedAsTyped) {
    race.ui.inputAnswers = {typed("1.5,7x")};
    EXPECT_EQ(race.ranking->AskOutputFields(), "1.5,7x");
}

}  // namespace
}  // namespace vexal
