// Building the next round from the heat results: a race of 16 to its final
// and the race for 3rd and 4th place, the rules of a heat's decision, races
// of different sizes in one file, and byes.

#include "parallel_fixture.h"

namespace vexal::test {
namespace {

struct Lists {
    std::string blue, red;
    int blueCount, redCount;
    bool operator==(const Lists&) const = default;
};
Lists storedLists(const ParallelFixture& f, int blueCat) {
    const RaceSettings b = f.stored(blueCat), r = f.stored(blueCat + 1);
    return {b.cat(blueCat).CatBibList, r.cat(blueCat + 1).CatBibList, b.cat(blueCat).CatRacers,
            r.cat(blueCat + 1).CatRacers};
}
std::ostream& operator<<(std::ostream& o, const Lists& l) {
    return o << l.blue << " / " << l.red << " (" << l.blueCount << "+" << l.redCount << ")";
}

// The next round, then its runs timed (run 2 reached).
void nextRound(ParallelFixture& f) {
    f.par.BuildNextRound();
    EXPECT_EQ(f.stored().CurRun, 0);
    // Both courses start the new round from its first heat.
    EXPECT_EQ(f.race.NextStartPos, (std::array<std::int16_t, 2>{0, 0}));
    // ... with no category loaded on either course.
    EXPECT_EQ(f.race.CurCat, (std::array<std::int16_t, 2>{0, 0}));
    f.race.CurRun = 2;
    f.race.NextStartPos = {4, 4};
    ASSERT_TRUE(SaveRaceHdr(f.race, Course::Blue).ok());
}

// A race of four at its semi-finals: heat 1 bibs 4 (Blue) and 1 (Red), heat
// 2 bibs 3 and 2.
void semiFinalsOfFour(ParallelFixture& f) {
    setUpBrackets(f, {{"Girls", 4}});
    ASSERT_EQ(storedLists(f, 1), (Lists{"4,3", "1,2", 2, 2}));
}

TEST(BuildNextRound, ARaceOfSixteenToItsFinalAndTheRaceForThirdPlace) {
    ParallelFixture f(2);
    setUpBrackets(f, {{"Open", 16}});
    ASSERT_EQ(storedLists(f, 1), (Lists{"16,9,12,13,14,11,10,15", "1,8,5,4,3,6,7,2", 8, 8}));

    // Heat 1: the faster time. Heat 2: a DNF in run 2 counts 30 minutes.
    // Heat 3: a tie, asked; No lets the Red racer go on. Heat 4: a status
    // standing in the total is no time. Heat 5: totals in minutes and in
    // seconds compare as times. Heat 6: no time on either side: Blue goes
    // on. Heats 7 and 8: the faster time.
    f.setResult(16, "52.10");
    f.setResult(1, "51.90");
    f.setResult(9, "55.00");
    f.setResult(8, "50.00", "   ", "DNF");
    f.setResult(12, "53.25");
    f.setResult(5, "53.25");
    f.setResult(13, "59.99");
    f.setResult(4, "DNF");
    f.setResult(14, "61.00");
    f.setResult(3, "1:02.50");
    f.setResult(10, "51.00");
    f.setResult(7, "50.70");
    f.setResult(15, "1:00.00");
    f.setResult(2, "59.99");
    f.buttons({0});  // the tie of 12 and 5: No
    nextRound(f);
    EXPECT_TRUE(f.scriptUsedUp());
    EXPECT_EQ(f.shownWith("RACER 12 & 5 TIED - Did BIB 12 WIN"), 1);
    // Winners 1, 9, 5, 13, 14, 11, 7, 2; the higher bib of each new pair on Blue.
    EXPECT_EQ(storedLists(f, 1), (Lists{"9,13,14,7", "1,5,11,2", 4, 4}));
    EXPECT_EQ(f.stored().ParRound, 8);
    EXPECT_EQ(f.stored(1).PairRacers, 16);
    // The winners start the new round from nothing; the losers keep their results.
    EXPECT_EQ(f.racer(13).Total, rec::blanks(9));
    EXPECT_EQ(f.racer(13).E1Sec, rec::blanks(9));
    EXPECT_EQ(f.racer(16).Total, rec::fitText("52.10", 9));
    EXPECT_EQ(f.racer(8).Stat2, "DNF");

    f.setResult(9, "50.00");
    f.setResult(1, "49.00");
    f.setResult(13, "50.00");
    f.setResult(5, "49.00");
    f.setResult(14, "49.00");
    f.setResult(11, "50.00");
    f.setResult(7, "50.00");
    f.setResult(2, "49.00");
    nextRound(f);
    EXPECT_EQ(storedLists(f, 1), (Lists{"5,14", "1,2", 2, 2}));
    EXPECT_EQ(f.stored().ParRound, 4);

    // Semi-finals: 1 is disqualified, 2 wins; the losers race for 3rd place,
    // the one with the higher start position on Blue.
    f.setResult(5, "55.00");
    f.setResult(1, "50.00", "DSQ");
    f.setResult(14, "52.00");
    f.setResult(2, "51.00");
    f.buttons({1});
    nextRound(f);
    EXPECT_EQ(f.shownWith("RACE LOSERS to determine 3rd AND 4th in the Race named < Open >"), 1);
    EXPECT_EQ(f.ui.lastFlash.lines.empty() ? std::string() : f.ui.lastFlash.lines[0], " Open ");
    EXPECT_FALSE(f.ui.flashVisible);
    EXPECT_EQ(storedLists(f, 1), (Lists{"14,5", "1,2", 2, 2}));
    EXPECT_EQ(f.stored().ParRound, 2);
    EXPECT_EQ(f.racer(1).Stat1, "   ");  // racing again, for 3rd place

    // The final round has no round after it.
    f.race = f.stored();
    f.buttons({1});
    EXPECT_FALSE(f.par.RoundControl());
    EXPECT_EQ(f.shownWith(f.text(1305)), 1);
}

TEST(BuildNextRound, WithoutTheRaceForThirdPlaceTheFinalIsTheTwoWinners) {
    ParallelFixture f(2);
    setUpBrackets(f, {{"Girls", 4}});
    EXPECT_EQ(storedLists(f, 1), (Lists{"4,3", "1,2", 2, 2}));
    f.setResult(4, "40.00");
    f.setResult(1, "41.00");
    f.setResult(3, "40.00");
    f.setResult(2, "41.00");
    f.buttons({0});
    nextRound(f);
    EXPECT_EQ(storedLists(f, 1), (Lists{"4", "3", 1, 1}));
}

// The race for third place takes the loser of each semi-final, whichever
// course won it; the loser with the higher start position goes on Blue, and
// of equal start positions the loser of the first semi-final.
TEST(BuildNextRound, TheRaceForThirdPlaceTakesTheLoserOfEachSemiFinal) {
    struct Case {
        const char* what;
        const char* times[4];  // bibs 4, 1 (heat 1) and 3, 2 (heat 2)
        Lists expected;
        bool equalStarts = false;
    } cases[] = {
        {"Red wins heat 1, Blue heat 2", {"41.00", "40.00", "40.00", "41.00"}, {"4,3", "2,1", 2, 2}},
        {"Blue wins heat 1, Red heat 2", {"40.00", "41.00", "41.00", "40.00"}, {"3,4", "1,2", 2, 2}},
        {"Red wins both", {"41.00", "40.00", "41.00", "40.00"}, {"4,2", "3,1", 2, 2}},
        {"Blue wins both", {"40.00", "41.00", "40.00", "41.00"}, {"2,4", "1,3", 2, 2}},
        {"losers 4 and 2 of equal starts", {"41.00", "40.00", "40.00", "41.00"}, {"4,3", "2,1", 2, 2}, true},
        {"losers 1 and 3 of equal starts", {"40.00", "41.00", "41.00", "40.00"}, {"1,4", "3,2", 2, 2}, true},
    };
    for (const Case& c : cases) {
        ParallelFixture f(2);
        ASSERT_NO_FATAL_FAILURE(semiFinalsOfFour(f));
        // The Red category's own run-2 order settings, none on Blue.
        {
            RaceSettings red = f.stored(2);
            red.Run2Invert = red.Run2ByFinish = red.Run2IncludeDnx = 1;
            red.Run2Reverse = 0;
            ASSERT_TRUE(SaveRaceHdr(red, Course::Blue).ok());
        }
        const int bibs[] = {4, 1, 3, 2};
        for (int i = 0; i < 4; ++i) {
            f.setResult(bibs[i], c.times[i]);
            if (!c.equalStarts) continue;
            RacerRec r = f.racer(bibs[i]);
            r.Start1 = "  1";
            FixtureWrites pass;
            ASSERT_TRUE(WriteRacerRec(f.race, bibs[i], r).ok());
        }
        f.buttons({1});
        nextRound(f);
        EXPECT_EQ(storedLists(f, 1), c.expected) << c.what;
        // Each category keeps its own run-2 order settings into the new round.
        for (auto [cat, invert, byFinish, dnx] : {std::tuple{1, 0, 0, 0}, std::tuple{2, 1, 1, 1}}) {
            const RaceSettings s = f.stored(cat);
            EXPECT_EQ(std::tuple(s.Run2Invert, s.Run2Reverse, s.Run2ByFinish, s.Run2IncludeDnx),
                      std::tuple(invert, 0, byFinish, dnx))
                << c.what << " category " << cat;
        }
    }
}

// A total of 1800 s or more counts as 1800 s, as a racer without a valid
// time does: two such racers send the Blue racer on, whatever their totals.
TEST(BuildNextRound, TotalsOf1800SecondsOrMoreCountAsNoValidTime) {
    struct Case {
        const char* what;
        const char* blue;  // bib 4's total (heat 1, against bib 1)
        const char* red;
        const char* redStatus;
        Lists expected;  // the final: the winners of heat 1 and of heat 2 (bib 3)
    } cases[] = {
        {"31 minutes against a DNF", "31:00.00", "40.00", "DNF", {"4", "3", 1, 1}},
        {"31:40 against 31 minutes", "31:40.00", "31:00.00", "", {"4", "3", 1, 1}},
        {"30 minutes against 30 minutes", "30:00.00", "30:00.00", "", {"4", "3", 1, 1}},
        {"31 minutes against 29:59.99", "31:00.00", "29:59.99", "", {"3", "1", 1, 1}},
        {"29:59.99 against 30 minutes", "29:59.99", "30:00.00", "", {"4", "3", 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParallelFixture f(2);
        ASSERT_NO_FATAL_FAILURE(semiFinalsOfFour(f));
        f.setResult(4, c.blue);
        f.setResult(1, c.red, c.redStatus);
        f.setResult(3, "40.00");
        f.setResult(2, "41.00");
        f.buttons({0});  // no race for third place
        nextRound(f);
        EXPECT_EQ(storedLists(f, 1), c.expected);
        EXPECT_EQ(f.shownWith("TIED"), 0);
    }
}

TEST(BuildNextRound, EachRaceKeepsItsOwnSizeSoSmallerRacesJoinLater) {
    ParallelFixture f(2);
    setUpBrackets(f, {{"A", 16}, {"B", 8, 100}, {"C", 4, 200}});
    EXPECT_EQ(f.stored().ParRound, 16);
    // Round of 16: only race A runs; B and C wait.
    nextRound(f);
    EXPECT_EQ(storedLists(f, 1).blueCount, 4);
    EXPECT_EQ(storedLists(f, 3), (Lists{"108,105,106,107", "101,104,103,102", 4, 4}));
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(f.stored(c).PairRacers, c <= 2 ? 16 : c <= 4 ? 8 : 4) << c;
    // Round of 8: A and B both run; C still waits.
    nextRound(f);
    EXPECT_EQ(storedLists(f, 1).blueCount, 2);
    EXPECT_EQ(storedLists(f, 3), (Lists{"108,107", "105,106", 2, 2}));
    EXPECT_EQ(storedLists(f, 5), (Lists{"204,203", "201,202", 2, 2}));
    // Semi-finals of all three races.
    f.buttons({0, 0, 0});
    nextRound(f);
    EXPECT_EQ(f.shownWith("RACE LOSERS"), 3);
    for (int c : {1, 3, 5}) EXPECT_EQ(storedLists(f, c).blueCount, 1) << c;
}

// A ghost is a bye, in the final's semi-final and in the race for third
// place its loss leads to: the real racer there races nobody.
TEST(BuildNextRound, AGhostIsAByeAndTheRacersAfterItStay) {
    struct Case {
        const char* what;
        int raceForThird;  // the answer to "RACE LOSERS ..."
        Lists expected;
    } cases[] = {
        {"no race for third place", 0, {"6", "5", 1, 1}},
        // The losers: the ghost of heat 1 and bib 7 of heat 2; bib 7 has the
        // higher start position and goes on Blue.
        {"race for third place", 1, {"7,6", "0,5", 2, 2}},
    };
    for (const Case& c : cases) {
        ParallelFixture f(2);
        f.race.NumCats = 2;
        f.race.Cats.resize(3);
        f.race.cat(1).CatBibList = "5,7";
        f.race.cat(2).CatBibList = "0,6";
        f.race.cat(1).CatRacers = f.race.cat(2).CatRacers = 2;
        f.race.ParRound = f.race.MaxParRound = f.race.PairRacers = 4;
        f.race.CurRun = 2;
        for (int cat = 1; cat <= 2; ++cat) {
            f.race.CurCat[0] = static_cast<std::int16_t>(cat);
            ASSERT_TRUE(SaveRaceHdr(f.race, Course::Blue).ok());
        }
        f.race.CurCat = {0, 0};
        ASSERT_TRUE(SaveRaceHdr(f.race, Course::Blue).ok());
        ASSERT_TRUE(writeRaceList(raceListPath(f.race.RaceFilePath), {{1, "Byes", 1, 2}}).ok());
        f.setResult(5, "");  // the bye: no time needed
        f.setResult(7, "51.00");
        f.setResult(6, "50.00");
        {
            RacerRec r7 = f.racer(7);
            r7.Start1 = "  2";
            FixtureWrites pass;
            ASSERT_TRUE(WriteRacerRec(f.race, 7, r7).ok());
        }
        f.buttons({c.raceForThird});
        nextRound(f);
        EXPECT_EQ(f.shownWith("TIED"), 0) << c.what;
        EXPECT_EQ(storedLists(f, 1), c.expected) << c.what;
        // Every real racer who goes on starts the new round with no result.
        EXPECT_EQ(TrimStr(f.racer(6).Total), "") << c.what;
        EXPECT_EQ(TrimStr(f.racer(7).Total), c.raceForThird ? "" : "51.00") << c.what;
    }
}

}  // namespace
}  // namespace vexal::test
