// The round robin started from a qualification race: who qualifies, the
// order of the qualifiers, the standard and an edited layout, ghosts for
// missing places, and what is stored.

#include <unistd.h>

#include <algorithm>
#include <iostream>

#include "common/written_names.h"
#include "parallel_fixture.h"
#include "support/plants.h"

namespace vexal::test {
namespace {

struct Qualifier {
    int bib;
    const char* total;
    const char* run1;
    const char* stat1;
};

// A qualification race of one parallel race over bibs 1..n, timed through
// both runs with the results given.
void qualificationRace(ParallelFixture& f, int n, const std::vector<Qualifier>& results) {
    f.side.categoryEntry = [&f, n](int cat, const std::string&) {
        f.race.cat(cat).CatBibList = "1-" + std::to_string(n);
    };
    f.side.categoryParms = [&f](int cat) { f.race.cat(cat).CatBibPad = 0; };
    f.typed({"Qualifying"});
    int races = 1;
    ASSERT_EQ(f.par.SetupParallelRace(races), 0);
    ASSERT_EQ(f.stored().ParRound, 1);
    for (const Qualifier& q : results) {
        RacerRec r = f.racer(q.bib);
        r.Total = rec::fitText(q.total, 9);
        r.E1Sec = rec::fitText(q.run1, 9);
        r.E2Sec = rec::fitText("00030.00", 9);
        r.Stat1 = rec::fitText(q.stat1, 3);
        r.S1Tod = 36000 + q.bib;
        FixtureWrites pass;
        ASSERT_TRUE(WriteRacerRec(f.race, q.bib, r).ok());
    }
    f.race.CurRun = 2;
    ASSERT_TRUE(SaveRaceHdr(f.race, Course::Blue).ok());
}

TEST(StartRoundRobin, StandardLayoutTakesTheQualifiersByTotal) {
    ParallelFixture f(3);
    qualificationRace(f, 10,
                      {{1, "59.80", "00029.00", ""},
                       {2, "1:00.00", "00028.00", ""},   // minutes and seconds compare as times
                       {3, "58.00", "00027.00", "DNF"},  // out
                       {4, "61.00", "00030.00", ""},
                       {5, "62.00", "00030.00", ""},
                       {6, "95.12", "00065.12", "HND"},  // a hand time qualifies
                       {7, "63.00", "00030.00", ""},
                       {8, "64.00", "00030.00", ""},
                       {9, "", "", ""},  // no time: after every timed racer, out of the eight
                       {10, "1:05.00", "00030.00", ""}});
    const RacerRec nine = f.racer(9);
    // The qualification's own run-2 orders, each category its own: the
    // heats of the round robin have none.
    for (auto [cat, invert, reverse, byFinish, dnx] : {std::tuple{1, 1, 0, 1, 0}, std::tuple{2, 0, 1, 0, 1}}) {
        RaceSettings s = f.stored(cat);
        s.Run2Invert = static_cast<std::int16_t>(invert);
        s.Run2Reverse = static_cast<std::int16_t>(reverse);
        s.Run2ByFinish = static_cast<std::int16_t>(byFinish);
        s.Run2IncludeDnx = static_cast<std::int16_t>(dnx);
        ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    }
    f.race.Run2Invert = f.race.Run2Reverse = f.race.Run2ByFinish = f.race.Run2IncludeDnx = 1;
    // Confirm; the standard layout; 8 racers; no set penalty.
    f.buttons({2, 1, 0});
    f.typed({"8"});
    ASSERT_TRUE(f.par.StartRoundRobin());
    EXPECT_TRUE(f.scriptUsedUp());

    EXPECT_EQ(TempDir::readFile(ChangeExt(f.race.RaceFilePath, "QFY")), "2,4,6,8,10\r\n1,3,5,7,9\r\n");
    // Places 1..8: 1, 2, 4, 5, 7, 8, 10, 6; heats (1, 8), (5, 4), (3, 6), (7, 2).
    const RaceSettings blue = f.stored(1), red = f.stored(2);
    EXPECT_EQ(blue.cat(1).CatBibList, "6,7,8,10");
    EXPECT_EQ(red.cat(2).CatBibList, "1,5,4,2");
    EXPECT_EQ(blue.cat(1).CatRacers, 4);
    EXPECT_EQ(red.cat(2).CatRacers, 4);
    EXPECT_EQ(blue.cat(1).CatPenaltyRuns, 1);
    EXPECT_EQ(blue.PairRacers, 8);
    for (const RaceSettings& s : {blue, red})
        EXPECT_EQ(std::tuple(s.Run2Invert, s.Run2Reverse, s.Run2ByFinish, s.Run2IncludeDnx), std::tuple(0, 0, 0, 0));
    const RaceSettings hdr = f.stored();
    EXPECT_EQ(hdr.ParRound, 8);
    EXPECT_EQ(hdr.MaxParRound, 8);
    EXPECT_EQ(hdr.CurRun, 0);
    const std::pair<int, int> places[] = {{1, 1}, {2, 2}, {4, 3}, {5, 4}, {7, 5}, {8, 6}, {10, 7}, {6, 8}};
    for (auto [bib, place] : places) {
        const RacerRec r = f.racer(bib);
        EXPECT_EQ(TrimStr(r.Start1), std::to_string(place)) << bib;
        EXPECT_EQ(r.Total, rec::blanks(9)) << bib;
        EXPECT_EQ(r.Stat1, "   ") << bib;
        EXPECT_DOUBLE_EQ(r.S1Tod, -1.0) << bib;
        EXPECT_EQ(r.FinPos, 1000) << bib;
    }
    EXPECT_EQ(f.racer(9), nine);
    EXPECT_EQ(f.racer(3).Stat1, "DNF");
    // The qualification's run lines kept for timing are emptied.
    EXPECT_EQ(f.runLines.cleared, 1);
}

// Before run 1 of the next race, the operator starts the round robin from the
// round control once the qualification's run 2 is done: no copy, leave the
// complete run, then the round robin's own questions.
TEST(StartRoundRobin, TheRoundControlStartsItAfterTheQualificationsRun2) {
    ParallelFixture f(3);
    qualificationRace(f, 8,
                      {{1, "59.800", "00029.800", ""},
                       {2, "1:00.001", "00028.001", ""},
                       {3, "58.125", "00027.125", ""},
                       {4, "61.000", "00030.000", ""},
                       {5, "62.000", "00030.000", ""},
                       {6, "95.120", "00065.120", ""},
                       {7, "63.000", "00030.000", ""},
                       {8, "64.000", "00030.000", ""}});
    f.buttons({1, 2, 1});
    f.buttons({2, 1, 0});
    f.typed({"8"});
    ASSERT_TRUE(f.par.RoundControl());
    EXPECT_TRUE(f.scriptUsedUp());
    EXPECT_GE(f.shownWith("CAN NOT GO BACK - RUN 2 COMPLETE ? -- START ROUND ROBIN"), 1);
    const RaceSettings hdr = f.stored();
    EXPECT_EQ(hdr.ParRound, 8);
    EXPECT_EQ(hdr.MaxParRound, 8);
    EXPECT_EQ(hdr.CurRun, 0);
    EXPECT_EQ(TrimStr(f.racer(3).Start1), "1");
    EXPECT_EQ(TrimStr(f.racer(2).Start1), "3");
    EXPECT_EQ(f.runLines.cleared, 1);
}

// The set penalty answered for the race goes to both of its categories,
// Blue and Red, with its time: both runs, and run 1 only.
TEST(StartRoundRobin, TheSetPenaltyGoesToTheBlueAndTheRedCategory) {
    const struct {
        std::vector<int> penaltyButtons;
        const char* time;
        int rule;
    } cases[] = {{{1, 0}, "2.5", 2}, {{1, 1}, "4", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        ParallelFixture f(3);
        std::vector<Qualifier> q;
        for (int b = 1; b <= 8; ++b) q.push_back({b, "1:00.00", "00030.00", ""});
        qualificationRace(f, 8, q);
        // The qualification's run-2 order settings and pairing are the
        // qualification's: the round starts without them.
        for (int cat : {1, 2}) {
            f.race.CurCat = {static_cast<std::int16_t>(cat), 0};
            f.race.Run2Invert = f.race.Run2Reverse = f.race.Run2ByFinish = f.race.Run2IncludeDnx = 1;
            f.race.PairRacers = 3;
            ASSERT_TRUE(SaveRaceHdr(f.race, Course::Blue).ok());
        }
        f.race.CurCat = {0, 0};
        f.race.NextStartPos = {3, 4};
        ASSERT_TRUE(SaveRaceHdr(f.race, Course::Blue).ok());
        f.buttons({2, 1});
        for (int b : c.penaltyButtons) f.ui.buttonAnswers.push_back(b);
        f.typed({"8", c.time});
        ASSERT_TRUE(f.par.StartRoundRobin());
        EXPECT_TRUE(f.scriptUsedUp());
        for (int cat : {1, 2}) {
            const RaceSettings s = f.stored(cat);
            EXPECT_EQ(s.cat(cat).CatPenaltyRuns, c.rule) << cat;
            EXPECT_DOUBLE_EQ(s.cat(cat).CatPenaltyTime, LeadingNumber(c.time)) << cat;
            EXPECT_EQ(s.cat(cat).CatRacers, 4) << cat;
            EXPECT_EQ(s.PairRacers, 8) << cat;
            EXPECT_EQ(s.Run2Invert + s.Run2Reverse + s.Run2ByFinish + s.Run2IncludeDnx, 0) << cat;
        }
        EXPECT_EQ(f.stored().NextStartPos, (std::array<std::int16_t, 2>{0, 0}));
        EXPECT_EQ(f.stored().CurCat, (std::array<std::int16_t, 2>{0, 0}));
        // The layout question says every race takes the same layout.
        EXPECT_EQ(f.shownWith(f.text(6603)), 1);
    }
}

// Equal totals are ordered by the run-1 start position as a number: the
// places come out the same whether the racer file holds the start positions
// right-aligned or, as an older racer import left them, left-aligned.
TEST(StartRoundRobin, TiedQualifiersInTheSameOrderWhicheverWayStartsAreStored) {
    std::vector<std::vector<int>> orders;
    for (bool leftAligned : {false, true}) {
        SCOPED_TRACE(leftAligned);
        ParallelFixture f(3);
        qualificationRace(f, 10,
                          {{1, "59.00", "00029.00", ""},
                           {2, "59.10", "00029.00", ""},
                           {3, "59.20", "00029.00", ""},
                           {4, "59.30", "00029.00", ""},
                           {5, "59.40", "00029.00", ""},
                           {6, "59.50", "00029.00", ""},
                           {7, "60.00", "00029.00", ""},
                           {8, "61.00", "00029.00", ""},
                           {9, "60.00", "00029.00", ""},
                           {10, "60.00", "00029.00", ""}});
        for (int bib = 1; bib <= 10; ++bib) {
            RacerRec r = f.racer(bib);
            ASSERT_EQ(TrimStr(r.Start1), std::to_string(bib));
            if (leftAligned) r.Start1 = rec::fitText(TrimStr(r.Start1), 3);
            FixtureWrites pass;
            ASSERT_TRUE(WriteRacerRec(f.race, bib, r).ok());
        }
        f.buttons({2, 1, 0});
        f.typed({"8"});
        ASSERT_TRUE(f.par.StartRoundRobin());
        std::vector<int> byPlace(9, 0);
        for (int bib = 1; bib <= 10; ++bib) {
            const int place = static_cast<int>(SafeVal(TrimStr(f.racer(bib).Start1)));
            if (place >= 1 && place <= 8 && TrimStr(f.racer(bib).Total).empty())
                byPlace[static_cast<size_t>(place)] = bib;
        }
        orders.push_back(byPlace);
    }
    // Places 7 and 8 go to two of the three tied at 60.00 (7, 9, 10): the
    // later starters first, the same both times.
    EXPECT_EQ(orders[0], orders[1]);
    EXPECT_EQ(orders[0][7], 10);
    EXPECT_EQ(orders[0][8], 9);
}

TEST(StartRoundRobin, AnEditedLayoutAndGhostsForMissingPlaces) {
    ParallelFixture f(3);
    qualificationRace(f, 6,
                      {{1, "50.00", "00025.00", ""},
                       {2, "51.00", "00024.00", ""},
                       {3, "52.00", "00023.00", ""},
                       {4, "53.00", "00022.00", ""},
                       {5, "54.00", "00021.00", ""},
                       {6, "55.00", "00020.00", ""}});
    ScriptedLayout& view = f.layoutForm;
    // Every place by run-1 time on both courses, positions in order; a
    // position of 0 is refused first.
    view.fill = [](RRLayout& l) {
        l.optRun = 1;
        l.optCrs = 3;
        l.txtFinPos = "0";
        l.AddToLayout();
        for (int p = 1; p <= l.NR; ++p) {
            l.txtFinPos = std::to_string(p);
            l.AddToLayout();
        }
    };
    f.buttons({2, 2, 0});
    f.typed({"8"});
    ASSERT_TRUE(f.par.StartRoundRobin());
    EXPECT_EQ(view.shown, 1);
    EXPECT_EQ(f.shownWith("whole number of 1 or more"), 1);
    // By run 1: 6, 5, 4, 3, 2, 1, then two ghosts in places 7 and 8, each a
    // bye for the racer it meets: heats (6, ghost), (2, 3), (4, 1), (ghost, 5).
    EXPECT_EQ(f.stored(1).cat(1).CatBibList, "6,3,4,5");
    EXPECT_EQ(f.stored(2).cat(2).CatBibList, "0,2,1,0");
    EXPECT_EQ(TrimStr(f.racer(6).Start1), "1");
    EXPECT_EQ(TrimStr(f.racer(1).Start1), "6");

    // The byes go on without a question; the heats between racers are decided.
    f.race = f.stored();
    f.race.CurRun = 2;
    ASSERT_TRUE(SaveRaceHdr(f.race, Course::Blue).ok());
    f.setResult(2, "40.00");
    f.setResult(3, "41.00");
    f.setResult(4, "40.00");
    f.setResult(1, "41.00");
    f.par.BuildNextRound();
    EXPECT_EQ(f.shownWith("TIED"), 0);
    EXPECT_EQ(f.stored(1).cat(1).CatBibList, "6,5");
    EXPECT_EQ(f.stored(2).cat(2).CatBibList, "2,4");
}

TEST(StartRoundRobin, WhoQualifiesByTheStatusesOfBothRunsAndTheTotal) {
    const struct {
        const char* stat1;
        const char* stat2;
        const char* total;
        bool qualifies;
    } cases[] = {
        {"", "", "", true},             // no status: in, even without a time
        {"", "", "1:02.00", true},      //
        {"HND", "", "95.12", true},     // a hand time in run 1
        {"HND", "HND", "95.12", true},  // hand times in both runs
        {"HND", "", "", false},         // a hand time needs a total
        {"HND", "", "0.00", false},     //
        {"HND", "DNF", "95.12", false},
        {"DNF", "HND", "95.12", true},  // run 1 given a time, run 2 by hand
        {"DNF", "HND", "", false},
        {"DNF", "", "95.12", false},
        {"", "DNF", "95.12", false},
        {"", "HND", "60.00", true},
        {"DSQ", "", "", false},
        {"HND", "", "0:59.00", true},  // a total under a minute, as run 1 keeps it
        {"DNF", "HND", "0:45.10", true},
    };
    const int n = static_cast<int>(std::size(cases));
    ParallelFixture f(3);
    qualificationRace(f, n, {});
    std::vector<RacerRec> before;
    for (int bib = 1; bib <= n; ++bib) {
        const auto& c = cases[bib - 1];
        RacerRec r = f.racer(bib);
        r.Stat1 = rec::fitText(c.stat1, 3);
        r.Stat2 = rec::fitText(c.stat2, 3);
        r.Total = rec::fitText(c.total, 9);
        FixtureWrites pass;
        ASSERT_TRUE(WriteRacerRec(f.race, bib, r).ok());
        before.push_back(r);
    }
    // Room for every qualifier: a round of 16 by total on both courses.
    f.buttons({2, 1, 0});
    f.typed({"16"});
    ASSERT_TRUE(f.par.StartRoundRobin());
    int placed = 0;
    for (int bib = 1; bib <= n; ++bib) {
        const auto& c = cases[bib - 1];
        const RacerRec r = f.racer(bib);
        SCOPED_TRACE(std::string(c.stat1) + "/" + c.stat2 + "/" + c.total);
        if (c.qualifies) {
            ++placed;
            EXPECT_EQ(r.Stat1, "   ");
            EXPECT_EQ(r.Total, rec::blanks(9));
            EXPECT_EQ(r.FinPos, 1000);
        } else {
            EXPECT_EQ(r, before[static_cast<std::size_t>(bib - 1)]);
        }
    }
    EXPECT_EQ(placed, 8);
    EXPECT_EQ(f.stored().ParRound, 16);
}

// As many qualifiers as places: the last place takes the last qualifier of
// the list, not a ghost.
TEST(StartRoundRobin, TheLastQualifierOfAListTakesTheLastPlace) {
    ParallelFixture f(3);
    qualificationRace(f, 4,
                      {{1, "50.00", "00025.00", ""},
                       {2, "51.00", "00025.00", ""},
                       {3, "52.00", "00025.00", ""},
                       {4, "53.00", "00025.00", ""}});
    ScriptedLayout& view = f.layoutForm;
    view.fill = [](RRLayout& l) {
        for (int p = 1; p <= 4; ++p) {
            l.optRun = 3;  // total
            l.optCrs = 3;  // both courses
            l.txtFinPos = std::to_string(p);
            l.AddToLayout();
        }
    };
    f.buttons({2, 2, 0});
    f.typed({"4"});
    ASSERT_TRUE(f.par.StartRoundRobin());
    for (int bib = 1; bib <= 4; ++bib) {
        EXPECT_EQ(TrimStr(f.racer(bib).Start1), std::to_string(bib)) << bib;
        EXPECT_EQ(f.racer(bib).Total, rec::blanks(9)) << bib << " keeps his qualification";
    }
    std::string bibs = f.stored(1).cat(1).CatBibList + "," + f.stored(2).cat(2).CatBibList;
    std::sort(bibs.begin(), bibs.end());
    EXPECT_EQ(bibs, ",,,1234");
}

TEST(StartRoundRobin, EachLayoutRowTakesItsTimeAndItsCourse) {
    // Bibs 1..8: the Blue category holds 2, 4, 6, 8 and the Red 1, 3, 5, 7.
    // Run 1 is fastest for the low bibs, run 2 for the high ones, and the
    // totals rank 5, 3, 8, 1, 6, 2, 7, 4.
    ParallelFixture f(3);
    qualificationRace(f, 8, {});
    const int totalRank[9] = {0, 4, 6, 2, 8, 1, 5, 7, 3};
    for (int bib = 1; bib <= 8; ++bib) {
        RacerRec r = f.racer(bib);
        r.E1Sec = STRNUM(20.0 + bib, 5, 2);
        r.E2Sec = STRNUM(40.0 - bib, 5, 2);
        r.Total = rec::fitText(STRNUM(50.0 + totalRank[bib], 2, 2), 9);
        FixtureWrites pass;
        ASSERT_TRUE(WriteRacerRec(f.race, bib, r).ok());
    }
    ASSERT_EQ(f.stored(1).cat(1).CatBibList, "2,4,6,8");
    const struct {
        int run, course, position;
        int bib;  // who takes the place
    } rows[] = {
        {2, 1, 1, 8},  // run 2 on Blue: 8, 6, 4, 2
        {1, 2, 1, 1},  // run 1 on Red: 1, 3, 5, 7
        {3, 3, 1, 5},  // total on both: 5, 3, 8, 1 ...
        {2, 2, 2, 3},  // run 2 on Red: 7, 5, 3, 1; 5 is taken, so 3
    };
    ScriptedLayout& view = f.layoutForm;
    view.fill = [&](RRLayout& l) {
        for (const auto& row : rows) {
            l.optRun = row.run;
            l.optCrs = row.course;
            l.txtFinPos = std::to_string(row.position);
            l.AddToLayout();
        }
    };
    f.buttons({2, 2, 0});
    f.typed({"4"});
    ASSERT_TRUE(f.par.StartRoundRobin());
    for (std::size_t p = 0; p < std::size(rows); ++p) {
        EXPECT_EQ(TrimStr(f.racer(rows[p].bib).Start1), std::to_string(p + 1)) << "bib " << rows[p].bib;
        EXPECT_EQ(f.racer(rows[p].bib).Total, rec::blanks(9)) << "bib " << rows[p].bib;
    }
    for (int bib : {2, 4, 6, 7}) EXPECT_NE(TrimStr(f.racer(bib).Total), "") << bib << " keeps his qualification";
}

// Whatever stands at the qualifiers' file when the round robin starts (a link,
// a second name of a file elsewhere, a FIFO, a folder) is never written
// through and never waited on: the file takes the name, or the start is
// refused with the file named and no racer changed.
TEST(StartRoundRobin, NothingIsWrittenThroughWhatStandsAtTheQualifiersFile) {
    ::alarm(60);  // a FIFO waited on would hold the test: it ends it instead
    for (Plant plant : kEveryPlant) {
        SCOPED_TRACE(plantName(plant));
        ParallelFixture f(3);
        qualificationRace(f, 4, {{1, "50.00", "00025.00", ""}, {2, "51.00", "00025.00", ""}});
        const RacerRec one = f.racer(1);
        TempDir elsewhere;
        // Another of the race's files, one the start leaves as it is.
        const std::string raceList = ChangeExt(f.race.RaceFilePath, written::RaceList.ext);
        ASSERT_TRUE(std::filesystem::is_regular_file(raceList));
        const Planted planted(plant, ChangeExt(f.race.RaceFilePath, written::Qualifiers.ext), raceList, elsewhere);
        // Confirm; the standard layout; 4 racers; no set penalty.
        f.buttons({2, 1, 0});
        f.typed({"4"});
        bool refused = false;
        std::vector<std::string> said;
        try {
            refused = !f.par.StartRoundRobin();
        } catch (const VexalError& e) {
            refused = true;
            said.push_back(e.what());
        }
        for (const ShownBox& b : f.ui.shown) said.push_back(b.text);
        planted.victimsKept();
        const std::string verdict = planted.verdict(refused, said);
        EXPECT_NE(verdict, "NEITHER") << (said.empty() ? std::string("nothing said") : said.front());
        if (refused) {
            EXPECT_EQ(f.racer(1), one);
            EXPECT_EQ(f.stored().ParRound, 1);
        } else {
            EXPECT_EQ(TempDir::readFile(planted.name()), "2,4\r\n1,3\r\n");
            EXPECT_EQ(f.stored().ParRound, 4);
        }
        std::cout << "round robin qualifiers (" << written::Qualifiers.ext << ") | " << plantName(plant) << " | "
                  << verdict << "\n";
    }
    ::alarm(0);
}

// A race list line naming a category the race does not hold (on Blue, on
// Red, or both) starts no round robin and asks nothing; its qualifiers' line
// holds only the lists the race has. The other races start as usual, and the
// race file is in the round robin's first round even when no line started.
TEST(StartRoundRobin, ARaceOfCategoriesTheRaceDoesNotHoldIsPassedOver) {
    const struct {
        int blue, red;
        bool alone;  // the only line of the race list
        const char* qualifiers;
    } cases[] = {
        {40, 41, false, "2,4\r\n1,3\r\n\r\n\r\n"},
        {2, 40, false, "2,4\r\n1,3\r\n1,3\r\n\r\n"},
        {40, 1, false, "2,4\r\n1,3\r\n\r\n2,4\r\n"},
        {40, 41, true, "\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.blue) + "/" + std::to_string(c.red) + (c.alone ? " alone" : ""));
        ParallelFixture f(3);
        qualificationRace(f, 4, {{1, "50.00", "00025.00", ""}, {2, "51.00", "00025.00", ""}});
        std::vector<RaceListEntry> list{{1, "Qualifying", 1, 2}, {2, "Gone", c.blue, c.red}};
        if (c.alone) list = {{1, "Gone", c.blue, c.red}};
        ASSERT_TRUE(writeRaceList(raceListPath(f.race.RaceFilePath), list).ok());
        const RacerRec one = f.racer(1);
        // Confirm; the standard layout; 4 racers; no set penalty for the one race.
        f.buttons({2, 1});
        if (!c.alone) f.buttons({0});
        f.typed({"4"});
        ASSERT_TRUE(f.par.StartRoundRobin());
        EXPECT_TRUE(f.scriptUsedUp());
        EXPECT_EQ(TempDir::readFile(ChangeExt(f.race.RaceFilePath, "QFY")), c.qualifiers);
        EXPECT_EQ(f.stored().ParRound, 4);
        EXPECT_EQ(f.stored().MaxParRound, 4);
        if (c.alone) {
            EXPECT_EQ(f.racer(1), one);
        } else {
            EXPECT_EQ(TrimStr(f.racer(1).Start1), "1");
            EXPECT_EQ(TrimStr(f.racer(2).Start1), "2");
        }
    }
}

TEST(StartRoundRobin, DeclinedOrCancelledChangesNoRacer) {
    const struct {
        const char* what;
        std::vector<int> buttons;
        bool cancelForm;
    } cases[] = {
        {"declined", {1}, false},
        {"layout question cancelled", {2, 0}, false},
        {"layout form cancelled", {2, 2}, true},
    };
    for (const auto& c : cases) {
        ParallelFixture f(3);
        qualificationRace(f, 4, {{1, "50.00", "00025.00", ""}, {2, "51.00", "00025.00", ""}});
        ScriptedLayout& view = f.layoutForm;
        view.fill = [&](RRLayout& l) {
            if (c.cancelForm) l.Cancel();
        };
        for (int b : c.buttons) f.ui.buttonAnswers.push_back(b);
        if (c.cancelForm) f.typed({"4"});
        const RacerRec one = f.racer(1);
        EXPECT_FALSE(f.par.StartRoundRobin()) << c.what;
        EXPECT_EQ(f.racer(1), one) << c.what;
        EXPECT_EQ(f.stored().ParRound, 1) << c.what;
        EXPECT_EQ(f.stored(1).cat(1).CatBibList, "2,4") << c.what;
        EXPECT_EQ(f.runLines.cleared, 0) << c.what;
    }
}

// The timer set-up may be refused, or accepted and the round robin then
// cancelled at its layout question: either way the race stays a
// qualification race, in memory and on disk.
TEST(StartRoundRobin, SeparateStartsAreChangedToACommonStartFirst) {
    const struct {
        bool accepted;
        std::vector<int> buttons;  // confirm, then the layout question
        bool started;
    } cases[] = {
        {false, {2}, false},
        {true, {2, 1, 0}, true},
        {true, {2, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.accepted ? "accepted" : "refused") + (c.started ? ", started" : ""));
        const bool accepted = c.accepted;
        ParallelFixture f(3);
        qualificationRace(f, 4, {{1, "50.00", "00025.00", ""}, {2, "51.00", "00025.00", ""}});
        f.race.StartTrigger = "Y";
        f.race.ChannelCodes[kChanStart] = "S1 ";
        f.race.ChannelCodes[kChanStart2] = "S2 ";
        ASSERT_TRUE(SaveRaceHdr(f.race, Course::Blue).ok());
        int asked = 0;
        f.side.timerConfig = [&] {
            ++asked;
            // The timer set-up sees a race in rounds, which starts both courses at once.
            EXPECT_EQ(f.race.ParRound, 32);
            f.race.StartTrigger = "S";
            f.race.ChannelCodes[kChanStart2] = f.race.ChannelCodes[kChanStart];
            f.race.ChannelCodes[kChanStart] = "   ";
            return accepted;
        };
        for (int b : c.buttons) f.ui.buttonAnswers.push_back(b);
        if (c.started) f.typed({"4"});
        EXPECT_EQ(f.par.StartRoundRobin(), c.started);
        EXPECT_EQ(asked, 1);
        if (!accepted) {
            EXPECT_EQ(f.race.ChannelCodes[kChanStart], "S1 ");
            EXPECT_EQ(f.race.ChannelCodes[kChanStart2], "S2 ");
        } else {
            EXPECT_EQ(f.stored().StartTrigger, "S");
        }
        EXPECT_EQ(f.race.ParRound, c.started ? 4 : 1);
        EXPECT_EQ(f.stored().ParRound, c.started ? 4 : 1);
    }
}

}  // namespace
}  // namespace vexal::test
