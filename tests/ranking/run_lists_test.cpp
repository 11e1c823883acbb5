// Run-list builds over a real race and racer file: start lists, finish keys,
// counters, top-ranked texts and the category switch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text_routines.h"
#include "common/time_units.h"
#include "racefiles/race_file.h"
#include "ranking/race_folder.h"
#include "support/finish_key.h"

namespace vexal {
namespace {

using test::RaceFolder;
using test::RacerSpec;

TEST(BuildRunList, KeysAndCountersOfEveryKindOfRacer) {
    RaceFolder race({"11-14,15"});
    race.write({11, 1, "", 1, "1:01.23", "", 1});  // run-1 total as the finish writes it
    race.write({12, 2, "", 1, "", "", 0});         // not yet started
    race.write({13, 3, "", 1, "", "DNF", 1});
    race.write({14, 4, "", 1, "", "DNS", 1});
    race.write({15, 5, "", 1, "00059.00", "HND", 1});  // hand time keeps his result
    race.ranking->BuildRunList(Course::Blue, 1);

    EXPECT_EQ(race.s.CurCat[0], 1);
    EXPECT_EQ(race.startOrder(Course::Blue), (std::vector<int>{11, 12, 13, 14, 15}));
    EXPECT_EQ(race.finishOrder(Course::Blue), (std::vector<int>{15, 11, 12, 13, 14}));
    const FinishRankTable& t = race.ranking->finishRanks(Course::Blue);
    EXPECT_EQ(toUnits(finishKeyOf(t, 11)), toUnits(61.23));
    EXPECT_EQ(finishKeyOf(t, 12), 90002.0);
    const CategoryCounters& k = race.ranking->counters();
    EXPECT_EQ(k.StartedCount, 3);   // 11, 13 (DNF), 15 (HND)
    EXPECT_EQ(k.FinishedCount, 1);  // 11
    EXPECT_EQ(k.StatusCount, 2);    // DNF, DNS
    EXPECT_EQ(k.EntryCount, 4);     // all but the hand-timed racer
    EXPECT_EQ(race.s.cat(1).CatRacers, 5);
}

TEST(BuildRunList, FinishKeyTextReadsBothStoredTotalForms) {
    RacerRec r = test::makeRacer({7, 7, "", 1, "1:23.45", "", 1});
    EXPECT_EQ(finishKeyText(r, 2), "00083.45");
    EXPECT_EQ(finishKeyText(r, 3), "00083.450");
    r.Total = "00083.456";
    EXPECT_EQ(finishKeyText(r, 3), "00083.456");
    r.Stat1 = "DSQ";
    EXPECT_EQ(finishKeyText(r, 3), "90007.00");
    r = test::makeRacer({7, 0, "", 1, "", "", 0});
    EXPECT_EQ(finishKeyText(r, 2), "90000.00");  // a blank start position
    const std::string line = runListLine(test::makeRacer({12, 3, "M\xC3\xBCller", 1, "1:23.45", "", 1}), "00083.45");
    EXPECT_EQ(charCount(line), 68);
    EXPECT_EQ(charColumns(line, 1, 4), "  12");
    EXPECT_EQ(charColumns(line, 36, 3), "  3");
    EXPECT_EQ(charColumns(line, 39, 9), "00083.45 ");
}

// Columns count characters: a letter of two bytes anywhere before, at or
// just after the cut, and a stray continuation byte right after it, which
// goes with the character before it.
TEST(TextColumns, ColumnsCountCharactersWhereverALetterOfTwoBytesStands) {
    const std::string u = "\xC3\xBC";  // ü
    struct Case {
        std::string text;
        int start, length;
        std::string want;
    };
    const std::vector<Case> cases = {
        {"abcdef", 1, 3, "abc"},
        {u + "bcdef", 1, 3, u + "bc"},
        {"ab" + u + "def", 1, 3, "ab" + u},
        {"abc" + u + "ef", 1, 3, "abc"},
        {"abc" + u + "ef", 4, 2, u + "e"},
        {"abc\x80"
         "def",
         1, 3, "abc\x80"},
        {"ab", 1, 3, "ab"},
        {"abc", 1, 3, "abc"},
        {"abc", 4, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(charColumns(c.text, c.start, c.length), c.want);
    }
}

TEST(BuildRunList, RedCourseKeysMinutesTotalsAsSeconds) {
    RaceFolder race({"1,2,3"});
    race.s.DualType = 1;
    race.write({1, 1, "", 1, "1:23.45", "", 1});
    race.write({2, 2, "", 1, "00050.00", "", 1});
    race.write({3, 3, "", 1, "", "", 0});
    race.ranking->BuildRunList(Course::Red, 1);
    EXPECT_EQ(race.s.CurCat[1], 1);
    EXPECT_EQ(race.finishOrder(Course::Red), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(toUnits(finishKeyOf(race.ranking->finishRanks(Course::Red), 1)), toUnits(83.45));
    // A 70 s finish belongs between them.
    race.ranking->FinishRank(Course::Red, 3, 70.0);
    EXPECT_EQ(race.finishOrder(Course::Red), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(race.view.courseHeaders.size(), 1u);
    EXPECT_EQ(race.ranking->RunLinesR().size(), 4u);
}

// The finish and the edited times rank a racer by his result as kept, to the
// thousandth: the build keys both courses so, and one table never holds keys
// of two kinds.
TEST(BuildRunList, SingleTriggerRaceKeysKeepThreeDecimalsOnBothCourses) {
    RaceFolder race({"1,2,3"}, "S");
    race.s.DualType = 1;
    // Equal to the hundredth: only the third decimal puts the earlier starter first.
    race.write({1, 1, "", 1, "00061.231", "", 1});
    race.write({2, 2, "", 1, "00061.234", "", 1});
    race.write({3, 3, "", 1, "", "", 0});
    for (Course c : {Course::Blue, Course::Red}) {
        SCOPED_TRACE(courseIndex(c));
        race.ranking->BuildRunList(c, 1);
        EXPECT_EQ(race.finishOrder(c), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(toUnits(finishKeyOf(race.ranking->finishRanks(c), 1)), toUnits(61.231));
        // Re-ranking with the stored result, as a finish does, moves nobody.
        race.ranking->FinishRank(c, 2, 61.234);
        race.ranking->FinishRank(c, 1, 61.231);
        EXPECT_EQ(race.finishOrder(c), (std::vector<int>{1, 2, 3}));
        // A finish between them after the build goes between them.
        race.ranking->FinishRank(c, 3, 61.232);
        EXPECT_EQ(race.finishOrder(c), (std::vector<int>{1, 3, 2}));
    }
}

TEST(BuildRunList, InvertedStartOrderKeepsTheFinishTable) {
    RaceFolder race({"1-4,5"});
    for (int b = 1; b <= 5; ++b) race.write({b, b, "", 1, b == 2 ? "00060.00" : "", "", b == 2 ? 1 : 0});
    race.s.CurCat[0] = 1;
    race.s.Run2Invert = 1;
    ASSERT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());
    race.ranking->BuildRunList(Course::Blue, 1);
    EXPECT_EQ(race.startOrder(Course::Blue), (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(race.finishOrder(Course::Blue), (std::vector<int>{2, 1, 3, 4, 5}));
    // The section ranks are rebuilt in the inverted order, each racer's start
    // position there being his place in it.
    const SectionRankTables& sect = race.ranking->sectionRanks();
    EXPECT_EQ(sect.INTSTART[15][static_cast<size_t>(sect.rowOf(15, 5))], 1);
    EXPECT_EQ(sect.INTSTART[15][static_cast<size_t>(sect.rowOf(15, 1))], 5);
    // The roster follows the inverted order.
    ASSERT_EQ(race.view.rosterLines.size(), 5u);
    EXPECT_EQ(race.view.rosterLines.front(), std::make_pair(1, 5));
}

// Each row of the section ranks carries its racer's place in the run: in
// run 1 his start position, or where the list is turned over his place in
// it; in run 2 his run-2 start position. Racers without a time at a point
// are ranked there by their start position of the run. Alike whether the
// build reads every racer ahead (bibs 1 to 999) or one by one (a bib past
// 999 listed).
TEST(BuildRunList, EachSectionRowCarriesTheRacersPlaceInTheRun) {
    struct Case {
        const char* what;
        const char* bibs;  // the category's list, its last racer's bib last
        int run;
        bool inverted;
    };
    const Case cases[] = {
        {"run 1, read ahead", "1-5", 1, false},
        {"run 1, one by one", "1-4,1200", 1, false},
        {"run 1 turned over, read ahead", "1-5", 1, true},
        {"run 1 turned over, one by one", "1-4,1200", 1, true},
        {"run 2, read ahead", "1-5", 2, false},
        {"run 2, one by one", "1-4,1200", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaceFolder race({c.bibs}, "Y", c.run);
        const std::vector<int> bibs{1, 2, 3, 4, std::string(c.bibs) == "1-5" ? 5 : 1200};
        for (std::size_t i = 0; i < bibs.size(); ++i) {
            const int b = bibs[i];
            RacerRec r = test::makeRacer({b, static_cast<int>(i) + 1});
            if (c.run == 2) {
                // Run 1 done; run 2 starts the fastest of run 1 first.
                r.E1Sec = "000" + std::to_string(70 - 3 * static_cast<int>(i)) + ".00 ";
                r.Total = r.E1Sec;
                r.FinFlg = 1;
            }
            race.writeRecord(b, r);
        }
        race.s.CurCat[0] = 1;
        race.s.cat(1).CatRacers = 5;
        race.s.Run2ByFinish = c.run == 2 ? 1 : 0;
        race.s.Run2Invert = c.inverted ? 1 : 0;
        ASSERT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());
        race.ranking->BuildRunList(Course::Blue, 1);
        const std::vector<int> order = race.startOrder(Course::Blue);
        ASSERT_EQ(order.size(), 5u);
        const SectionRankTables& sect = race.ranking->sectionRanks();
        for (int place = 1; place <= 5; ++place) {
            const int bib = order[static_cast<std::size_t>(place - 1)];
            if (bib >= SectionRankTables::kBibs) continue;  // no row is found by such a bib
            SCOPED_TRACE("bib " + std::to_string(bib));
            const RacerRec r = race.read(bib);
            const int startPosition = static_cast<int>(LeadingNumber(c.run == 2 ? r.Start2 : r.Start1));
            EXPECT_EQ(startPosition, c.inverted ? 6 - place : place);
            const int row = sect.rowOf(kFinishColumn, bib);
            EXPECT_EQ(row, startPosition) << "no finish yet: ranked by his start position in the run";
            EXPECT_EQ(sect.INTSTART[kFinishColumn][static_cast<std::size_t>(row)], c.inverted ? place : startPosition);
        }
    }
}

TEST(BuildRunList, CategoryZeroAndAnEmptyCategory) {
    RaceFolder race({"1,2", ""});
    race.write({1, 1});
    race.write({2, 2});
    race.ranking->BuildRunList(Course::Blue, 1);
    race.ranking->BuildRunList(Course::Blue, 2);
    EXPECT_EQ(race.s.CurCat[0], 2);
    EXPECT_EQ(race.ranking->tables(Course::Blue).StartCount, 0);
    EXPECT_EQ(race.ranking->finishRanks(Course::Blue).count, 0);
    race.ranking->FinishRank(Course::Blue, 1, 50.0);  // nothing to rank
    race.ranking->BuildRunList(Course::Blue, 0);
    EXPECT_EQ(race.s.CurCat[0], 0);
}

TEST(BuildRunList, MoreThan999RacersAreCutWithAMessage) {
    RaceFolder race({"1-999,1"});
    for (int b = 1; b <= 999; ++b) race.write({b, b});
    race.ranking->BuildRunList(Course::Blue, 1);
    EXPECT_EQ(race.ranking->tables(Course::Blue).StartCount, 999);
    ASSERT_FALSE(race.ui.shown.empty());
    EXPECT_NE(race.ui.lastBoxText().find("TOO MANY RACERS"), std::string::npos);
}

// Run 2 of a race with separate starts is the run-2 start list: the racers
// done with run 1, in run-1 start order by default, each given his run-2
// start position; one not done with run 1 is left out.
TEST(BuildRunList, RunTwoOfSeparateStartsIsBuiltFromRunOne) {
    RaceFolder race({"1-4"}, "Y", 2);
    race.write({1, 3, "", 1, "00061.00", "", 1});
    race.write({2, 1, "", 1, "00060.00", "", 1});
    race.write({3, 2, "", 1, "00062.00", "", 1});
    race.write({4, 4});
    race.s.CurCat[0] = 1;
    race.s.cat(1).CatRacers = 4;  // as the run-1 build left it
    ASSERT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());
    race.ranking->BuildRunList(Course::Blue, 1);
    EXPECT_EQ(race.ranking->tables(Course::Blue).StartCount, 3);
    EXPECT_EQ(race.startOrder(Course::Blue), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(race.read(2).Start2, "  1");
    EXPECT_EQ(race.read(3).Start2, "  2");
    EXPECT_EQ(race.read(1).Start2, "  3");
    EXPECT_EQ(TrimStr(race.read(4).Start2), "");
}

TEST(BuildRunList, RunTwoOfASingleTriggerRaceCopiesTheStartPositions) {
    RaceFolder race({"1,2"}, "T", 2);
    race.write({1, 7});
    race.write({2, 3});
    race.ranking->BuildRunList(Course::Blue, 1);
    EXPECT_EQ(race.read(1).Start2, "  7");
    EXPECT_EQ(race.read(2).Start2, "  3");
    EXPECT_EQ(race.startOrder(Course::Blue), (std::vector<int>{1, 2}));
}

TEST(BuildRunList, TopRankedTextsAndTheScreenAndLiveSteps) {
    RaceFolder race({"1,2"});
    race.write({1, 4, "Anna Alpha", 1, "1:23.45", "", 1});
    race.write({2, 5, "", 1, "", "", 0});
    race.s.CurCat[0] = 1;
    race.s.best(Course::Blue).TopTime[1] = 83.45;
    race.s.best(Course::Blue).TopBib[1] = 4;
    ASSERT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());
    race.view.linkOpen = race.view.screenActive = true;
    race.ranking->BuildRunList(Course::Blue, 1, -1);
    EXPECT_EQ(race.s.best(Course::Blue).BestText[1], fitText(fitText("   1 Anna Alpha", 35) + " 1:23.45", 48));
    ASSERT_EQ(race.view.headers.size(), 1u);
    EXPECT_EQ(race.view.headers[0], "Category 1 Run 1");
    EXPECT_EQ(race.view.liveCategoryFlags, (std::vector<int>{-1}));
    EXPECT_EQ(race.view.standings, (std::vector<std::pair<int, int>>{{1, 0}}));
}

// The only course's category header names the category built and the run,
// whichever category the course showed before.
TEST(BuildRunList, TheCategoryHeaderNamesTheCategoryBuilt) {
    for (const int c : {1, 3}) {
        SCOPED_TRACE(c);
        RaceFolder race({"1,2", "3,4", "5,6"});
        race.write({2 * c - 1, 1, "", c});
        race.write({2 * c, 2, "", c});
        race.view.linkOpen = race.view.screenActive = true;
        race.ranking->BuildRunList(Course::Blue, c);
        EXPECT_EQ(race.view.headers, std::vector<std::string>{"Category " + std::to_string(c) + " Run 1"});
    }
}

}  // namespace
}  // namespace vexal
