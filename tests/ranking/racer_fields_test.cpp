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
    // Right-aligned in the bib width whatever is left after the pad: nothing
    // left shows 0, a pad above the bib a negative number.
    struct Case {
        int pad, width;
        const char* shown;
    };
    for (const Case& c : {Case{105, 3, "  0"}, Case{105, 6, "     0"}, Case{0, 6, "   105"}, Case{110, 4, "  -5"},
                          Case{110, 6, "    -5"}}) {
        race.s.cat(1).CatBibPad = static_cast<std::int16_t>(c.pad);
        race.s.RacerLoadCols.BibLen = static_cast<std::int16_t>(c.width);
        EXPECT_EQ(race.ranking->RowBibText(" 105", cat), c.shown) << "pad " << c.pad << " width " << c.width;
    }
    // The ghost racer has no record: his row shows 000 in the bib width, no
    // pad is taken off and he belongs to no category, whatever the caller
    // held before.
    for (const int width : {3, 6}) {
        race.s.RacerLoadCols.BibLen = static_cast<std::int16_t>(width);
        cat = 1;
        EXPECT_EQ(race.ranking->RowBibText(" 000", cat), width == 3 ? "000" : "   000") << width;
        EXPECT_EQ(cat, 0) << width;
    }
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
    // The question lists every field, the first to the fourteenth, and how to answer.
    const std::string& prompt = inputs[0].text;
    for (const char* line : {"DATA Fields Available", "1) Bib Number", "13) Edit Flag - Run 2",
                             "14) Total Time Both Runs", "Enter Fields output order"}) {
        EXPECT_NE(prompt.find(line), std::string::npos) << line;
    }
    // The last answer is offered next time; cancelling gives "".
    race.ui.inputAnswers = {InputBoxAnswer{0, "1"}};
    EXPECT_EQ(race.ranking->AskOutputFields(), "");
}

// The question lists every field an operator can pick, 1 to 14, one to a
// line under its heading, then asks for the order.
TEST_F(RacerFields, TheFieldQuestionListsEveryFieldFromOneToFourteen) {
    race.ui.inputAnswers = {InputBoxAnswer{0, ""}};
    EXPECT_EQ(race.ranking->AskOutputFields(), "");
    const auto inputs = race.ui.ofKind("input");
    ASSERT_EQ(inputs.size(), 1u);
    std::string want = "DATA Fields Available\n\n";
    for (const char* field :
         {"1) Bib Number", "2) Racers Name", "3) Racers Nation/Club", "4) Start Position - Run 1",
          "5) Racers Time - Run 1", "6) Racers Status - Run 1 ( DNS, DNF, DSQ )", "7) Racers TIME OR STATUS -  Run 1",
          "8) Edit Flag - Run 1", "9) Start Position - Run 2", "10) Racers Time - Run 2",
          "11) Racers Status - Run 2 ( DNS, DNF, DSQ )", "12) Racers TIME OR STATUS - Run 2", "13) Edit Flag - Run 2",
          "14) Total Time Both Runs"})
        want += std::string(field) + "\n";
    want += "\nEnter Fields output order, separated by comas ( ie: 1,7,12,14  or 1, 7 or 1,12 )";
    EXPECT_EQ(inputs[0].text, want);
    EXPECT_EQ(inputs[0].title, "Vexal Query");
}

TEST_F(RacerFields, LooseNumbersAreAcceptedAsTyped) {
    race.ui.inputAnswers = {typed("1.5,7x")};
    EXPECT_EQ(race.ranking->AskOutputFields(), "1.5,7x");
}

// Each run-1 keyword has a run-2 twin and each timing-point keyword runs
// from point 0 to point 6: every field below holds its own value, so a
// keyword that reads its twin's field, or a point off by one, is seen.
TEST(RacerFieldTwins, EachKeywordReadsItsOwnField) {
    RaceFolder race{{"101-104,105"}};
    RacerRec r = test::makeRacer({105, 3, "Beta Bravo", 2, "00123.45", "DNF", 1});
    r.Start2 = " 11";
    r.NatClb = " SUI ";
    r.E1Sec = "00061.23 ";
    r.E2Sec = "00062.34 ";
    r.H1Calc = "Y";
    r.H2Calc = "N";
    r.H1STod = " 10:00:00.1";
    r.H1FTod = " 10:01:01.3";
    r.H2STod = " 13:00:00.2";
    r.H2FTod = " 13:01:02.5";
    r.Stat2 = "DSQ";
    r.Edit1 = "E";
    r.Edit2 = "M";
    r.S2Tod = 46800.2;
    r.F2Tod = 46862.54;
    for (std::size_t n = 0; n <= 6; ++n) {
        const std::string d = std::to_string(n);
        r.Sect[n].IntTod = 36010.0 + static_cast<double>(n);
        r.Sect[n].IntSec = " 0001" + d + ".1" + d;
        r.Sect[n].IntDif = " 0000" + d + ".2" + d;
        r.Sect[n].TrapTod = 36020.5 + static_cast<double>(n);
        r.Sect[n].TrapSpd = " 8" + d + ".3" + d;
    }
    race.writeRecord(105, r);
    struct Case {
        const char* keyword;
        const char* want;
    };
    const Case cases[] = {
        {"START1", "3"},          {"START2", "11"},         {"CAT", "2"},
        {"NATCLB", "SUI"},        {"E1SEC", "00061.23"},    {"E2SEC", "00062.34"},
        {"H1CALC", "Y"},          {"H2CALC", "N"},          {"H1STOD", "10:00:00.1"},
        {"H1FTOD", "10:01:01.3"}, {"H2STOD", "13:00:00.2"}, {"H2FTOD", "13:01:02.5"},
        {"S2TOD", "46800.2"},     {"F2TOD", "46862.54"},    {"TOTAL", "00123.45"},
        {"STAT1", "DNF"},         {"STAT2", "DSQ"},         {"EDIT1", "E"},
        {"EDIT2", "M"},           {"I0TOD", "36010"},       {"I6TOD", "36016"},
        {"I0SEC", "00010.10"},    {"I6SEC", "00016.16"},    {"I0DIF", "00000.20"},
        {"I6DIF", "00006.26"},    {"T0TOD", "36020.5"},     {"T6TOD", "36026.5"},
        {"T0SPD", "80.30"},       {"T6SPD", "86.36"},       {"I2SEC", "00012.12"},
        {"T4SPD", "84.34"},
    };
    for (const Case& c : cases) EXPECT_EQ(race.ranking->RacerField(105, c.keyword), c.want) << c.keyword;
    EXPECT_TRUE(race.ui.shown.empty());
    // Past point 6, or a keyword of the right length but not in the table.
    for (const char* unknown : {"I7TOD", "T7SPD", "I3SPD", "T3SEC", "T3DIF", "S3TOD", "STAT3"})
        EXPECT_EQ(race.ranking->RacerField(105, unknown), "") << unknown;
    EXPECT_EQ(race.ui.ofKind("button").size(), 7u);
}

// Field numbers run from 1 to 14: both ends are taken, the numbers just
// outside are refused and the question asked again.
TEST_F(RacerFields, FieldNumbersRunFromOneToFourteen) {
    struct Case {
        const char* typed;
        bool accepted;
    };
    const Case cases[] = {{"1", true},  {"14", true},  {" 14,1", true},  {"1,2,3,4,5,6,7,8,9,10,11,12,13,14", true},
                          {"0", false}, {"15", false}, {"14,15", false}, {"-1", false}};
    for (const Case& c : cases) {
        race.ui.shown.clear();
        race.ui.inputAnswers = {typed(c.typed), InputBoxAnswer{0, ""}};
        EXPECT_EQ(race.ranking->AskOutputFields(), c.accepted ? std::string(c.typed) : std::string()) << c.typed;
        EXPECT_EQ(race.ui.ofKind("input").size(), c.accepted ? 1u : 2u) << c.typed;
    }
}

}  // namespace
}  // namespace vexal
