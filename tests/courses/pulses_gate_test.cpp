// Putting racers into the start gate, with the operator's answers both ways,
// and the gate moving on after a start.

#include <gtest/gtest.h>

#include <deque>

#include "courses/pulse_race.h"

namespace vexal {
namespace {

using test::PulseRace;
using test::todUnits;

class GateTest : public ::testing::Test {
protected:
    // Category 1: bibs 1-4; category 2: bibs 10, 11.
    PulseRace race{{"1-4", "10,11"}};
    int count = 0;

    void SetUp() override {
        for (int b = 1; b <= 4; ++b) race.write({b, b});
        race.write({10, 1, "", 2});
        race.write({11, 2, "", 2});
        race.beginTiming(1);
    }
    int startRacer(int bib, const std::string& category = "") {
        std::string cat = category;
        race.pulses.StartRacer(Course::Blue, bib, race.values[0].lastFinishersCount, cat);
        return bib;
    }
    std::vector<std::string> prompts() {
        std::vector<std::string> out;
        for (const auto& b : race.ui.ofKind("button")) {
            std::string t = b.text;
            for (char& c : t)
                if (c == '\n') c = ' ';
            out.push_back(t);
        }
        return out;
    }
};

TEST_F(GateTest, RacerOfTheCategoryGoesStraightInWithHisRunCleared) {
    RacerRec r = race.read(3);
    r.Sect[2].IntSec = "00031.00 ";
    r.Sect[4].TrapTod = 36010.5;
    r.Run1Sect[2].IntSec = "00031.00 ";
    r.SumSect[2].SumSec = "00031.00 ";
    r.Stat1 = "DSQ";
    r.E1Sec = "00099.00 ";
    race.writeRecord(3, r);
    race.clock.setTimeOfDay(10, 0, 0);

    EXPECT_EQ(startRacer(3), 3);
    EXPECT_TRUE(race.ui.shown.empty());
    EXPECT_EQ(race.blue.GatePos, 3);
    EXPECT_EQ(race.inGateBib(), "3");
    EXPECT_EQ(TrimStr(race.blue.NextUpText.substr(0, 4)), "4");
    EXPECT_EQ(TrimStr(race.blue.OnDeckText.substr(0, 4)), "1");
    EXPECT_EQ(race.live.atStart.back(), "3");
    EXPECT_DOUBLE_EQ(race.blue.NextStartDue, 36030.0);
    r = race.read(3);
    EXPECT_EQ(r.Sect[2].IntSec, std::string(9, ' '));
    EXPECT_EQ(r.Sect[4].TrapTod, -1.0);
    // In run 1 the run-1 copy and the two-run texts go too.
    EXPECT_EQ(r.Run1Sect[2].IntSec, std::string(9, ' '));
    EXPECT_EQ(r.SumSect[2].SumSec, std::string(9, ' '));
    EXPECT_EQ(r.Stat1, "   ");
    EXPECT_EQ(r.E1Sec, std::string(9, ' '));
    EXPECT_EQ(r.FinFlg, 0);
}

TEST_F(GateTest, RefusalsLeaveTheGateWhereItWas) {
    race.start(todUnits(10, 0, 0));
    EXPECT_EQ(race.inGateBib(), "2");
    struct Case {
        int bib;
        const char* message;
    };
    for (const Case& c : {Case{1, "RACER ALREADY ON COURSE"}, Case{1200, "BIB NOT IN ANY CATEGORY"},
                          Case{-3, "BIB NOT IN ANY CATEGORY"}, Case{1001, "BIB NOT IN ANY CATEGORY"}}) {
        race.ui.shown.clear();
        startRacer(c.bib);
        EXPECT_EQ(race.ui.lastBoxText(), c.message) << c.bib;
        EXPECT_EQ(race.inGateBib(), "2") << c.bib;
    }
}

TEST_F(GateTest, AnotherCategoryIsAskedBothWays) {
    race.ui.buttonAnswers = {0};  // "&No"
    startRacer(10);
    EXPECT_EQ(prompts(), (std::vector<std::string>{"YOU ARE CHANGING CATEGORIES CORRECT"}));
    EXPECT_EQ(race.s.CurCat[0], 1);
    EXPECT_EQ(race.inGateBib(), "1");

    race.ui.buttonAnswers = {1};  // "&Yes"
    startRacer(10);
    EXPECT_EQ(race.s.CurCat[0], 2);
    EXPECT_EQ(race.startOrder(Course::Blue), (std::vector<int>{10, 11}));
    EXPECT_EQ(race.inGateBib(), "10");
    EXPECT_EQ(TrimStr(race.blue.NextUpText.substr(0, 4)), "11");

    // Side by side, the two courses keep their categories.
    race.s.DualType = 1;
    race.ui.shown.clear();
    race.ui.buttonAnswers = {1};
    startRacer(2);
    EXPECT_EQ(prompts().back(), "Category Change NOT ALLOWED in a Side By Side Parallel Race");
    EXPECT_EQ(race.s.CurCat[0], 2);
}

// Every question of the gate is a yes/no box under the query title: Yes is
// the button Enter presses, No the cancel button Esc presses, and Esc
// answers No: the racer stays out and nothing changes.
TEST_F(GateTest, TheGateQuestionsOfferYesWithNoOnTheCancelButton) {
    const std::vector<std::string> yesNo = {"&Yes", "", "", "", "&No"};
    race.ui.buttonAnswers = {0, 0, 0};  // the cancel button each time, as Esc presses it
    startRacer(10);                     // another category
    startRacer(5);                      // in no category: add him? make a category?
    const auto boxes = race.ui.ofKind("button");
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(prompts(),
              (std::vector<std::string>{"YOU ARE CHANGING CATEGORIES CORRECT",
                                        "BIB NOT IN ANY CATEGORY - ADD TO CATEGORY # 1", "CREATE A NEW CATEGORY"}));
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.text);
        EXPECT_EQ(b.title, "Vexal Query");
        EXPECT_EQ(b.buttons, yesNo);
        EXPECT_EQ(b.defaultButton, 1) << "Enter answers Yes";
    }
    EXPECT_EQ(race.s.CurCat[0], 1);
    EXPECT_EQ(race.s.NumCats, 2);
    EXPECT_EQ(race.inGateBib(), "1");
}

TEST_F(GateTest, CategoryModeTakesTheFirstRacerStillToStart) {
    race.ops.bibAnswers = {5, 2};  // there is no category 5
    EXPECT_EQ(startRacer(0), 10);
    EXPECT_EQ(prompts(), (std::vector<std::string>{"NO SUCH CATEGORY < 5 >"}));
    EXPECT_EQ(race.inGateBib(), "10");

    race.ops.bibAnswers.clear();  // escape: nothing changes
    race.ui.shown.clear();
    startRacer(0);
    EXPECT_TRUE(race.ui.shown.empty());
    EXPECT_EQ(race.inGateBib(), "10");
}

TEST_F(GateTest, FinishedRacerIsRestartedOnlyWhenConfirmedTwice) {
    race.start(todUnits(10, 0, 0));
    race.finish(todUnits(10, 0, 50));
    const int started = race.ranking->counters().StartedCount;

    race.ui.buttonAnswers = {1, 0};  // Yes, then not sure
    startRacer(1);
    EXPECT_EQ(prompts(), (std::vector<std::string>{"RACER    1 IS FINISHED - RESTART?",
                                                   "Are you SURE you want to RESTART Racer    1"}));
    EXPECT_EQ(race.inGateBib(), "2");
    EXPECT_TRUE(race.ops.removedFinishers.empty());

    race.ui.buttonAnswers = {1, 1};
    startRacer(1);
    EXPECT_EQ(race.inGateBib(), "1");
    EXPECT_EQ(race.ops.removedFinishers, (std::vector<std::string>{"   1"}));
    EXPECT_EQ(race.ops.bestAndRank, (std::vector<std::pair<std::string, std::string>>{{"   1", "FINI"}}));
    EXPECT_EQ(race.ranking->counters().StartedCount, started - 1);
    EXPECT_EQ(race.values[0].lastFinishersCount, 0);
    EXPECT_EQ(race.read(1).FinFlg, 0);
}

TEST_F(GateTest, BibOfNoCategoryIsAskedAboutInRun1) {
    race.ui.buttonAnswers = {0, 0};  // not to this category, no new category
    startRacer(50);
    EXPECT_EQ(prompts(),
              (std::vector<std::string>{"BIB NOT IN ANY CATEGORY - ADD TO CATEGORY # 1", "CREATE A NEW CATEGORY"}));
    EXPECT_EQ(race.inGateBib(), "1");

    // To this category, but the operator added another bib in the form: not
    // inserted. Not going on takes the category's first racer still to
    // finish as he stands: racer 1 is on course, so he is refused and the
    // gate stays with racer 4.
    race.start(todUnits(10, 0, 0));
    race.start(todUnits(10, 0, 30));
    startRacer(4);
    ASSERT_EQ(race.blue.NumOnCourse(), 2);
    race.ops.categoryForm = [&](int c, const std::string&) { race.s.cat(c).CatBibList = "1-4,60"; };
    race.ui.shown.clear();
    race.ui.buttonAnswers = {1, 0};
    startRacer(50);
    EXPECT_EQ(race.ops.categoryForms.back(), (std::pair<int, std::string>{1, "50"}));
    EXPECT_EQ(prompts()[1], "Bib 50 was not inserted - Continue inserting");
    EXPECT_EQ(prompts().back(), "RACER ALREADY ON COURSE");
    EXPECT_EQ(race.inGateBib(), "4");
    EXPECT_EQ(race.blue.GatePos, 4);

    // The form left as it was (Enter on every box): asking again could only
    // open the same list again, so it is said once and nothing more is asked.
    race.ops.categoryForm = {};
    race.ops.categoryForms.clear();
    race.ui.shown.clear();
    race.ui.buttonAnswers = {1, 1, 1, 1, 1, 1};
    startRacer(50);
    EXPECT_EQ(race.ops.categoryForms.size(), 1u);
    EXPECT_EQ(prompts(),
              (std::vector<std::string>{"BIB NOT IN ANY CATEGORY - ADD TO CATEGORY # 1", "BIB NOT IN ANY CATEGORY"}));
    EXPECT_EQ(race.inGateBib(), "4");

    // No category current on the course: there is none to add him to.
    const auto current = race.s.CurCat[0];
    race.s.CurCat[0] = 0;
    race.ui.shown.clear();
    race.ui.buttonAnswers = {1, 1};
    startRacer(50);
    EXPECT_EQ(prompts(), (std::vector<std::string>{"BIB NOT IN ANY CATEGORY - NO SUCH CATEGORY < 0 >"}));
    EXPECT_EQ(race.ops.categoryForms.size(), 1u);
    EXPECT_EQ(race.s.NumCats, 2);
    race.s.CurCat[0] = current;

    race.s.CurRun = 2;
    race.ui.shown.clear();
    startRacer(50);
    EXPECT_EQ(prompts(), (std::vector<std::string>{"BIB NOT IN ANY CATEGORY"}));
}

TEST_F(GateTest, NewCategoryForABibOfNone) {
    // Left undefined in the category form: the race keeps its two categories.
    race.ui.buttonAnswers = {0, 1};  // not to this category; a new one
    startRacer(50);
    EXPECT_EQ(race.ops.categoryForms.back(), (std::pair<int, std::string>{3, "50"}));
    EXPECT_EQ(race.s.NumCats, 2);
    EXPECT_EQ(race.s.CurCat[0], 1);
    EXPECT_EQ(race.inGateBib(), "1");

    // Defined with bibs 50-51: their records are made, and the bib goes in
    // once the operator confirms the change of category.
    race.ops.categoryForm = [&](int c, const std::string&) {
        race.s.cat(c).CatBibList = "50-51";
        race.s.cat(c).CatBibPad = 0;
    };
    race.ui.shown.clear();
    race.ui.buttonAnswers = {0, 1, 1};
    startRacer(50);
    EXPECT_EQ(prompts(), (std::vector<std::string>{"BIB NOT IN ANY CATEGORY - ADD TO CATEGORY # 1",
                                                   "CREATE A NEW CATEGORY", "YOU ARE CHANGING CATEGORIES CORRECT"}));
    EXPECT_EQ(race.s.NumCats, 3);
    EXPECT_EQ(race.s.CurCat[0], 3);
    EXPECT_EQ(race.inGateBib(), "50");
    const RacerRec r = race.read(51);
    EXPECT_EQ(r.Name, fitText("Racer   51", 30));
    EXPECT_EQ(r.Start1, "  2");
    EXPECT_EQ(r.Cat, "  3");
}

TEST_F(GateTest, FinisherOfAnotherCategoryIsFiledInHisOwn) {
    const auto t0 = todUnits(10, 0, 0);
    race.start(t0);  // bib 1, category 1
    race.ui.buttonAnswers = {1};
    startRacer(10);  // the course changes to category 2
    race.start(t0 + 3000000);
    ASSERT_EQ(race.s.CurCat[0], 2);

    race.finish(t0 + 4500000);  // bib 1
    EXPECT_EQ(race.s.CurCat[0], 2);
    EXPECT_EQ(race.startOrder(Course::Blue), (std::vector<int>{10, 11}));
    EXPECT_EQ(race.s.best(Course::Blue).TopBib[1], 0);
    // Category 1's lists, saved with it, hold him.
    race.ranking->BuildRunList(Course::Blue, 1);
    EXPECT_EQ(race.s.best(Course::Blue).TopBib[1], 1);
    EXPECT_DOUBLE_EQ(race.s.best(Course::Blue).TopTime[1], 45.0);
}

TEST(Run2Gate, RacerPreparedForRun2KeepsHisRun1) {
    PulseRace race{{"1-3"}, "Y", 2};
    for (int b = 1; b <= 3; ++b) {
        RacerRec r = test::makeRacer({b, b});
        r.E1Sec = "00061.23 ";
        r.Total = "1:01.23  ";
        r.Run1Sect[1].IntSec = "00029.00 ";
        r.SumSect[1].SumSec = "00090.23 ";
        r.Sect[1].IntSec = "00031.00 ";  // left from an earlier run-2 pass
        r.Stat2 = "DSQ";
        r.FinFlg = 1;
        race.writeRecord(b, r);
    }
    race.beginTiming(1);
    int bib = 2;
    std::string none;
    race.pulses.StartRacer(Course::Blue, bib, race.values[0].lastFinishersCount, none);
    EXPECT_EQ(race.inGateBib(), "2");
    const RacerRec r = race.read(2);
    EXPECT_EQ(r.FinFlg, 1);
    EXPECT_EQ(r.Stat2, "   ");
    EXPECT_EQ(r.Total, "00061.23 ");
    EXPECT_EQ(r.TotalKey, "00061.23 ");
    EXPECT_EQ(r.Sect[1].IntSec, std::string(9, ' '));
    EXPECT_EQ(r.Run1Sect[1].IntSec, "00029.00 ");
    EXPECT_EQ(r.SumSect[1].SumSec, "00090.23 ");
}

// A racer left out of run 2 (no run-1 time) goes into the gate only when the
// operator inserts him: then he counts as finished in run 1 with an hour.
// Category 2 has nobody in run 2 (bib 10 did not finish run 1, 11 and 12 did
// not start): a typed bib of it and the category asked by number both come
// to the same question, for the bib typed or for the first bib of the
// category's list.
TEST(Run2Gate, ARacerNotPartOfTheRunGoesInOnlyWhenInserted) {
    struct Case {
        int bib;
        const char* category;     // with bib 0
        std::deque<int> answers;  // 1 "&Yes", 0 "&No"
        std::vector<std::string> prompts;
        const char* inGate;
        int inserted;  // the bib that now counts as finished in run 1, 0 for none
        int curCat;
    };
    const std::string change = "YOU ARE CHANGING CATEGORIES CORRECT";
    const std::string noRacers = "NO RACERS IN CATEGORY FOR RUN - CHANGE TO CATEGORY 2 ANYWAY?";
    auto notPart = [](int bib) { return "RACER NOT PART OF RUN - INSERT BIB " + std::to_string(bib) + " ANYWAY?"; };
    for (const Case& c : {
             Case{3, "", {1}, {notPart(3)}, "3", 3, 1},
             Case{3, "", {0}, {notPart(3)}, "1", 0, 1},
             Case{11, "", {1, 1, 1}, {change, noRacers, notPart(11)}, "11", 11, 2},
             Case{0, "2", {1, 1}, {noRacers, notPart(10)}, "10", 10, 2},
             Case{0, "2", {1, 0}, {noRacers, notPart(10)}, "", 0, 2},
         }) {
        SCOPED_TRACE(std::to_string(c.bib) + " " + c.category + " " + std::to_string(c.answers.back()));
        PulseRace race{{"1-3", "10-12"}, "Y", 2};
        for (int b = 1; b <= 3; ++b) {
            RacerRec r = test::makeRacer({b, b});
            if (b < 3) {
                r.E1Sec = "00061.23 ";
                r.Total = "00061.23 ";
                r.FinFlg = 1;
            }
            race.writeRecord(b, r);
        }
        race.write({10, 1, "", 2, "", "DNF", 1});
        race.write({11, 2, "", 2});
        race.write({12, 3, "", 2});
        // Category 2's count, as its run-1 build left it.
        race.s.cat(2).CatRacers = 3;
        race.s.CurCat[0] = 2;
        ASSERT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());
        race.beginTiming(1);
        ASSERT_EQ(race.startOrder(Course::Blue), (std::vector<int>{1, 2}));
        ASSERT_EQ(race.inGateBib(), "1");
        race.ui.buttonAnswers = c.answers;
        int bib = c.bib;
        std::string category = c.category;
        race.pulses.StartRacer(Course::Blue, bib, race.values[0].lastFinishersCount, category);
        EXPECT_EQ(test::boxTexts(race), c.prompts);
        EXPECT_EQ(race.inGateBib(), c.inGate);
        EXPECT_EQ(race.s.CurCat[0], c.curCat);
        for (int b : {3, 10, 11, 12}) {
            SCOPED_TRACE(b);
            const RacerRec r = race.read(b);
            EXPECT_EQ(r.FinFlg, b == c.inserted || b == 10 ? 1 : 0);
            EXPECT_EQ(TrimStr(r.E1Sec), b == c.inserted ? "3600.00" : "");
        }
    }
}

TEST(StartGateMovesOn, FromThePositionOfTheRacerWhoStarted) {
    // Bibs differ from start positions: the gate must move on by position.
    PulseRace race{{"21-25"}};
    for (int b = 21; b <= 25; ++b) race.write({b, b - 20});
    race.beginTiming(1);
    std::string none;
    int bib = 22;
    race.pulses.StartRacer(Course::Blue, bib, race.values[0].lastFinishersCount, none);
    ASSERT_EQ(race.blue.GatePos, 2);
    // With the NEXT UP row empty the next racer is searched from the gate on.
    race.blue.NextUpText.clear();
    race.start(todUnits(10, 0, 0));
    EXPECT_EQ(race.values[0].startedBib, 22);
    EXPECT_EQ(race.blue.GatePos, 3);
    EXPECT_EQ(race.inGateBib(), "23");
}

}  // namespace
}  // namespace vexal
