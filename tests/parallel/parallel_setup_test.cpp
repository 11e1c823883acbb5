// Defining the parallel races of a race file: bracket races, side-by-side
// races, the questions for the first round, the pad and the penalties, and
// the race list, pairing file and racer records they leave.

#include "parallel_fixture.h"

namespace vexal::test {
namespace {

std::string listLine(int number, const std::string& name, int blue, int red) {
    std::string n = std::to_string(number);
    std::string line = n + std::string(5 - n.size(), ' ') + name + std::string(45 - name.size(), ' ');
    auto two = [](int c) { return c < 10 ? " " + std::to_string(c) : std::to_string(c); };
    return line + two(blue) + two(red);
}

TEST(SetupParallelRace, BracketOfEightWithBibsAsStartPositions) {
    ParallelFixture f(2);
    f.typed({"Men", "8"});
    f.buttons({1, 1, 0});  // not padded; bibs = start positions; penalty question: No
    int races = 1;
    ASSERT_EQ(f.par.SetupParallelRace(races), 0);
    EXPECT_TRUE(f.scriptUsedUp());

    EXPECT_EQ(f.raceListLines(), (std::vector<std::string>{listLine(1, "Men", 1, 2)}));
    EXPECT_EQ(TempDir::readFile(pairingFilePath(f.race.RaceFilePath)), std::string(1998, '\0'));
    const RaceSettings hdr = f.stored();
    EXPECT_EQ(hdr.ParRound, 8);
    EXPECT_EQ(hdr.MaxParRound, 8);
    EXPECT_EQ(hdr.NumCats, 2);
    EXPECT_EQ(hdr.CurCat, (std::array<std::int16_t, 2>{0, 0}));
    for (int c = 1; c <= 2; ++c) {
        const RaceSettings s = f.stored(c);
        EXPECT_EQ(s.cat(c).CatBibList, c == 1 ? "8,5,6,7" : "1,4,3,2");
        EXPECT_EQ(s.cat(c).CatRacers, 4);
        EXPECT_EQ(s.cat(c).CatBibPad, 0);
        EXPECT_EQ(s.cat(c).CatPenaltyRuns, 1);
        EXPECT_DOUBLE_EQ(s.cat(c).CatPenaltyTime, 1800.0);
        EXPECT_EQ(s.PairRacers, 8);
    }
    for (int b = 1; b <= 8; ++b) {
        const RacerRec r = f.racer(b);
        EXPECT_EQ(r.Name, rec::fitText("Racer    " + std::to_string(b), 30));
        EXPECT_EQ(TrimStr(r.Start1), std::to_string(b));
        EXPECT_EQ(TrimStr(r.Cat), b == 8 || (b >= 5 && b <= 7) ? "1" : "2");
    }
}

TEST(SetupParallelRace, SideBySideRacesSplitTheirListsInPairs) {
    const struct {
        const char* bibs;
        const char* blue;
        const char* red;
        int loneBib;  // a last racer without partner: no start position
    } cases[] = {
        {"1-8", "2,4,6,8", "1,3,5,7", 0},
        {"1-7", "2,4,6", "1,3,5,7", 7},
        {"12,3,7,30", "12,30", "3,7", 0},
    };
    for (const auto& c : cases) {
        ParallelFixture f(1);
        int entries = 0;
        f.side.categoryEntry = [&](int cat, const std::string& name) {
            EXPECT_EQ(cat, 1);
            EXPECT_EQ(name, "Duals");
            // A lone racer is refused first: the form comes again.
            f.race.cat(cat).CatBibList = ++entries == 1 ? "5" : c.bibs;
        };
        int parms = 0;
        f.side.categoryParms = [&](int cat) {
            EXPECT_EQ(cat, 1);
            // The race's categories come to their questions never asked:
            // the pad is asked as a question first.
            EXPECT_EQ(f.race.cat(1).CatBibPad, -1);
            ++parms;
            f.race.cat(1).CatBibPad = 0;
        };
        f.typed({"Duals"});
        int races = 1;
        ASSERT_EQ(f.par.SetupParallelRace(races), 0) << c.bibs;
        EXPECT_EQ(entries, 2);
        EXPECT_EQ(parms, 1);
        EXPECT_EQ(f.shownWith(f.text(1299)), 1);
        EXPECT_EQ(f.stored(1).cat(1).CatBibList, c.blue) << c.bibs;
        EXPECT_EQ(f.stored(2).cat(2).CatBibList, c.red) << c.bibs;
        // Red takes the pad given in the form for Blue (it was made undefined, -1).
        EXPECT_EQ(f.stored(2).cat(2).CatBibPad, 0) << c.bibs;
        EXPECT_EQ(f.stored(0).ParRound, -1);
        // In list order, the lower bib of each pair starts first.
        if (c.loneBib) {
            EXPECT_EQ(f.racer(c.loneBib).Start1, "   ");
        }
        if (std::string(c.bibs) == "1-8") {
            for (int b = 1; b <= 8; ++b) EXPECT_EQ(TrimStr(f.racer(b).Start1), std::to_string(b));
        }
        if (std::string(c.bibs) == "12,3,7,30") {
            EXPECT_EQ(f.racer(3).Start1, "  1");
            EXPECT_EQ(f.racer(12).Start1, "  2");
            EXPECT_EQ(f.racer(7).Start1, "  3");
            EXPECT_EQ(f.racer(30).Start1, "  4");
        }
    }
}

TEST(SetupParallelRace, StartPositionsTypedConcurrentlyOrOneByOne) {
    {
        ParallelFixture f(2);
        // Padded by 100; bibs less the pad are not the start positions; numbered concurrently from 21.
        f.typed({"Juniors", "4", "100", "21"});
        f.buttons({2, 2, 1, 0});
        int races = 1;
        ASSERT_EQ(f.par.SetupParallelRace(races), 0);
        EXPECT_EQ(f.shownWith(f.text(3259)), 1);
        EXPECT_EQ(f.stored(1).cat(1).CatBibList, "124,123");
        EXPECT_EQ(f.stored(2).cat(2).CatBibList, "121,122");
        EXPECT_EQ(f.stored(1).cat(1).CatBibPad, 100);
        for (int p = 1; p <= 4; ++p) EXPECT_EQ(TrimStr(f.racer(120 + p).Start1), std::to_string(p));
    }
    {
        ParallelFixture f(2);
        f.typed({"Kids", "4", "5", "5", "0", "7", "9", "11"});
        f.buttons({1, 2, 2, 0});
        int races = 1;
        ASSERT_EQ(f.par.SetupParallelRace(races), 0);
        EXPECT_EQ(f.shownWith(f.text(1309)), 1);
        EXPECT_EQ(f.shownWith(f.text(2202)), 1);
        // Start positions 1..4 hold bibs 5, 7, 9, 11: heats (5, 11) and (9, 7).
        EXPECT_EQ(f.stored(1).cat(1).CatBibList, "11,9");
        EXPECT_EQ(f.stored(2).cat(2).CatBibList, "5,7");
        EXPECT_TRUE(f.scriptUsedUp());
    }
}

// One start bib for the whole round numbers every position from it: the
// last bib of the round must still be a bib (999 at most). One bib per
// position checks that bib alone. Both sides of the limit.
TEST(SetupParallelRace, BibsNumberedFromOneStartBibStayWithinTheBibRange) {
    const struct {
        bool concurrent;
        std::vector<const char*> bibs;  // typed, the refused ones first
        int refused;
        const char* blue;
    } cases[] = {
        {true, {"997", "996"}, 1, "999,998"},
        {true, {"996"}, 0, "999,998"},
        {false, {"1000", "999", "3", "5", "7"}, 1, "999,5"},  // 999 at position 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bibs.front());
        ParallelFixture f(2);
        f.typed({"Kids", "4"});
        for (const char* b : c.bibs) f.ui.inputAnswers.push_back(InputBoxAnswer{1, b});
        f.buttons({1, 2, c.concurrent ? 1 : 2, 0});  // no pad; not the start positions; concurrent?; no penalty
        int races = 1;
        ASSERT_EQ(f.par.SetupParallelRace(races), 0);
        EXPECT_TRUE(f.scriptUsedUp());
        EXPECT_EQ(f.shownWith("Bib numbers run from 1 to 999"), c.refused);
        EXPECT_EQ(f.stored(1).cat(1).CatBibList, c.blue);
    }
}

// The questions name what they ask: the race's name in a field the race
// list can hold (45 characters), and the penalty's value.
TEST(SetupParallelRace, TheRaceNameFitsTheRaceListAndThePenaltyValueIsAskedByName) {
    ParallelFixture f(2);
    f.typed({"Men", "4", "3"});
    f.buttons({1, 1, 1, 1});  // no pad; bibs = positions; penalty for run 1 only
    int races = 1;
    ASSERT_EQ(f.par.SetupParallelRace(races), 0);
    const auto inputs = f.ui.ofKind("input");
    ASSERT_EQ(inputs.size(), 3u);
    // (the box wraps a long prompt)
    EXPECT_EQ(inputs[0].text.substr(0, 35), f.text(3249).substr(0, 35));
    EXPECT_EQ(inputs[2].text, f.text(3256));
    EXPECT_EQ(f.stored(1).cat(1).CatPenaltyTime, 3);

    ParallelFixture g(2);
    g.ui.inputAnswers.push_back(InputBoxAnswer{0, ""});
    EXPECT_EQ(g.par.SetupParallelRace(races), -1);
    EXPECT_EQ(g.ui.lastInput.box.prompt.substr(0, 35), g.text(3249).substr(0, 35));
    EXPECT_EQ(g.ui.lastInput.fieldLength, 45);
}

TEST(SetupParallelRace, CancelledOrRefusedSetUpsDefineNothing) {
    for (int given : {0, -1}) {
        // No race to define: nothing asked, the race file as it was, no race list.
        ParallelFixture f(2);
        const std::string before = TempDir::readFile(f.race.RaceFilePath);
        int races = given;
        EXPECT_EQ(f.par.SetupParallelRace(races), -1);
        EXPECT_TRUE(f.ui.shown.empty());
        EXPECT_EQ(TempDir::readFile(f.race.RaceFilePath), before) << given;
        EXPECT_FALSE(std::filesystem::exists(raceListPath(f.race.RaceFilePath))) << given;
    }
    {
        // Categories 1..99 fit the race list: 49 races at most.
        ParallelFixture f(2);
        int races = 50;
        EXPECT_EQ(f.par.SetupParallelRace(races), -1);
        EXPECT_EQ(f.shownWith("at most 49 Parallel Races"), 1);
        EXPECT_FALSE(std::filesystem::exists(raceListPath(f.race.RaceFilePath)));
        EXPECT_EQ(f.stored().NumCats, 0);
    }
    {
        // The second race's name is cancelled: the first race's line stays, no pairing file.
        ParallelFixture f(2);
        f.typed({"Men", "4"});
        f.buttons({1, 1});
        int races = 2;
        EXPECT_EQ(f.par.SetupParallelRace(races), -1);
        EXPECT_EQ(f.raceListLines(), (std::vector<std::string>{listLine(1, "Men", 1, 2)}));
        EXPECT_FALSE(std::filesystem::exists(pairingFilePath(f.race.RaceFilePath)));
        // The race file holds the emptied categories of both races and no
        // current category on either course; the second race's categories
        // are stored as never asked their questions.
        EXPECT_EQ(f.stored().NumCats, 4);
        EXPECT_EQ(f.stored().CurCat, (std::array<std::int16_t, 2>{0, 0}));
        for (int c = 3; c <= 4; ++c) {
            const RaceSettings s = f.stored(c);
            EXPECT_EQ(s.cat(c).CatBibPad, -1) << c;
            EXPECT_EQ(TrimStr(s.cat(c).CatBibList), "") << c;
        }
    }
    {
        // The start positions are cancelled, at their question or at the
        // first position's bib: the set-up ends there, with no race listed,
        // no start position written and no further question.
        const struct {
            const char* name;
            std::vector<int> buttons;
        } cancels[] = {
            {"bibs the same as the start positions?", {1, 0}},  // not padded; cancelled
            {"bib for position 1", {1, 2, 2}},                  // not padded; not the same; one by one
        };
        for (const auto& c : cancels) {
            SCOPED_TRACE(c.name);
            ParallelFixture f(2);
            f.typed({"Men", "8"});
            for (int b : c.buttons) f.ui.buttonAnswers.push_back(b);
            if (c.buttons.size() == 3) f.ui.inputAnswers.push_back(InputBoxAnswer{0, ""});
            int races = 1;
            EXPECT_EQ(f.par.SetupParallelRace(races), -1);
            EXPECT_TRUE(f.scriptUsedUp());
            EXPECT_EQ(f.shownWith(f.text(3255).substr(0, 20)), 0) << "no penalty question";
            EXPECT_TRUE(f.raceListLines().empty());
            EXPECT_FALSE(std::filesystem::exists(pairingFilePath(f.race.RaceFilePath)));
            for (int b = 1; b <= 8; ++b) EXPECT_EQ(TrimStr(f.racer(b).Start1), "") << b;
        }
    }
    {
        // The pad value is cancelled: the set-up ends there, with no race
        // listed, no start position written and no further question.
        ParallelFixture f(2);
        f.typed({"Men", "8"});
        f.ui.inputAnswers.push_back(InputBoxAnswer{0, ""});
        f.buttons({2});  // padded: Yes
        int races = 1;
        EXPECT_EQ(f.par.SetupParallelRace(races), -1);
        EXPECT_TRUE(f.scriptUsedUp());
        EXPECT_EQ(f.ui.ofKind("input").size(), 3u) << "the pad value was asked once";
        EXPECT_TRUE(f.raceListLines().empty());
        EXPECT_FALSE(std::filesystem::exists(pairingFilePath(f.race.RaceFilePath)));
        for (int b = 1; b <= 8; ++b) EXPECT_EQ(TrimStr(f.racer(b).Start1), "") << b;
    }
}

TEST(SetupParallelRace, EveryBracketRaceHasItsOwnSizePadAndPenaltyAndTheRoundIsTheLargest) {
    ParallelFixture f(2);
    std::vector<int> parms;
    f.side.categoryParms = [&](int cat) { parms.push_back(cat); };
    // Men: 16 racers, bibs 1-16. Ladies: 8 racers padded by 100. The larger
    // race comes first, so the round is not simply the last race's size.
    f.typed({"Men", "16", "Ladies", "8", "100", "2.5"});
    f.buttons({1, 1, 2, 1, 0, 1, 1});  // Men: no pad, bibs = positions; Ladies: pad, bibs - pad = positions;
                                       // Men: no set penalty; Ladies: run 1 only, 2.5 s
    int races = 2;
    ASSERT_EQ(f.par.SetupParallelRace(races), 0);
    EXPECT_TRUE(f.scriptUsedUp());
    EXPECT_EQ(parms, (std::vector<int>{1, 3}));
    EXPECT_EQ(f.raceListLines(), (std::vector<std::string>{listLine(1, "Men", 1, 2), listLine(2, "Ladies", 3, 4)}));
    EXPECT_EQ(f.stored().ParRound, 16);
    EXPECT_GE(f.stored().MaxParRound, 16);
    const struct {
        int cat, racers, pad, rule;
        double time;
        const char* raceName;
    } cats[] = {
        {1, 8, 0, 1, 1800.0, "Men"},
        {2, 8, 0, 1, 1800.0, "Men"},
        {3, 4, 100, 1, 2.5, "Ladies"},
        {4, 4, 100, 1, 2.5, "Ladies"},
    };
    for (const auto& c : cats) {
        const RaceSettings s = f.stored(c.cat);
        EXPECT_EQ(s.cat(c.cat).CatRacers, c.racers) << c.cat;
        EXPECT_EQ(s.cat(c.cat).CatBibPad, c.pad) << c.cat;
        EXPECT_EQ(s.cat(c.cat).CatPenaltyRuns, c.rule) << c.cat;
        EXPECT_DOUBLE_EQ(s.cat(c.cat).CatPenaltyTime, c.time) << c.cat;
    }
    EXPECT_EQ(TrimStr(f.racer(105).Cat), "3");
    EXPECT_EQ(TrimStr(f.racer(105).Start1), "5");
    // Each race's penalty question names its own race.
    int menPenalty = 0, ladiesPenalty = 0;
    for (const auto& box : f.ui.ofKind("button")) {
        const std::string& q = box.text;
        if (q.find(f.text(3255).substr(0, 20)) == std::string::npos) continue;
        menPenalty += q.find("< Men >") != std::string::npos;
        ladiesPenalty += q.find("< Ladies >") != std::string::npos;
    }
    EXPECT_EQ(menPenalty, 1);
    EXPECT_EQ(ladiesPenalty, 2);
}

TEST(SetupParallelRace, TheNextBracketRaceOffersThePreviousFirstRoundSize) {
    ParallelFixture f(2);
    f.typed({"Men", "16", "Ladies"});
    f.buttons({1, 1});
    int races = 2;
    EXPECT_EQ(f.par.SetupParallelRace(races), -1);  // the second size is left unanswered
    EXPECT_NE(f.ui.lastInput.box.prompt.find("< Ladies >"), std::string::npos);
    EXPECT_EQ(f.ui.lastInput.defaultText, "16");
}

TEST(SetupParallelRace, AQualificationFirstRaceAsksNoPenaltyAndStaysInItsFirstRound) {
    ParallelFixture f(3);
    ASSERT_EQ(f.race.ParRound, 1);
    f.side.categoryEntry = [&](int cat, const std::string&) { f.race.cat(cat).CatBibList = "1-10"; };
    f.typed({"Open"});
    int races = 1;
    ASSERT_EQ(f.par.SetupParallelRace(races), 0);
    EXPECT_TRUE(f.ui.ofKind("button").empty()) << "no penalty question";
    const RaceSettings hdr = f.stored();
    EXPECT_EQ(hdr.ParRound, 1);
    for (int c = 1; c <= 2; ++c) {
        const RaceSettings s = f.stored(c);
        EXPECT_EQ(s.cat(c).CatRacers, 5);
        EXPECT_EQ(s.cat(c).CatPenaltyRuns, 0);
        EXPECT_DOUBLE_EQ(s.cat(c).CatPenaltyTime, 0.0);
        EXPECT_EQ(s.PairRacers, 10);
    }
}

// A race whose Red list only outgrows a category's bib list with its lone
// last racer is too large to split as well: the racer would be cut off the
// stored list. The race is then entered again, as two races.
TEST(SetupParallelRace, ALoneLastRacerThatOverfillsTheRedListMakesTheRaceTooLarge) {
    ParallelFixture f(1);
    std::vector<std::string> lists = {"100-726", "100-200", "300-400"};
    std::size_t entry = 0;
    f.side.categoryEntry = [&](int cat, const std::string&) {
        f.race.cat(cat).CatBibList = entry < lists.size() ? lists[entry] : "";
        ++entry;
    };
    f.typed({"Open", "Open A", "Open B"});
    int races = 1;
    ASSERT_EQ(f.par.SetupParallelRace(races), 0);
    EXPECT_EQ(races, 2);
    EXPECT_EQ(f.shownWith("RACE TO LARGE TO SPLIT"), 1);
    EXPECT_EQ(f.raceListLines(), (std::vector<std::string>{listLine(1, "Open A", 1, 2), listLine(2, "Open B", 3, 4)}));
    for (int c = 1; c <= 4; ++c) EXPECT_LE(f.stored(c).cat(c).CatBibList.size(), 1254u) << c;
    EXPECT_EQ(TrimStr(f.racer(199).Cat), "1");
    EXPECT_EQ(TrimStr(f.racer(200).Cat), "2");
    EXPECT_EQ(TrimStr(f.racer(400).Cat), "4") << "the lone racer of the second race";
}

TEST(AskFirstRoundSize, OnlyPowersOfTwoFromFourTo512) {
    ParallelFixture f(2);
    f.typed({"2", "6", "1", "1024", "", "512"});
    EXPECT_EQ(f.par.AskFirstRoundSize("Men", ""), 512);
    EXPECT_EQ(f.shownWith(f.text(1300)), 1);
    EXPECT_EQ(f.shownWith(f.text(1301)), 3);
    int dings = 0;
    for (const auto& b : f.ui.ofKind("sound")) dings += b.text == "Ding";
    EXPECT_EQ(dings, 1);
    EXPECT_NE(f.ui.lastInput.box.prompt.find("In the Parallel Race Named < Men >"), std::string::npos);
    EXPECT_EQ(f.par.AskFirstRoundSize("Men", "8"), 0);  // cancelled
}

TEST(AskParallelPenalty, RuleAndTimeFromTheAnswers) {
    const struct {
        std::vector<int> buttons;
        std::vector<const char*> typed;
        int rule;
        double time;
    } cases[] = {
        {{0}, {}, 1, 1800.0},               // no set penalty: a DSQ or DNF counts 30 minutes in run 1
        {{1, 1}, {"12.5"}, 1, 12.5},        // run 1 only
        {{1, 0}, {"", "-1", "0"}, 2, 0.0},  // both runs; asked until a value of 0 or more
    };
    for (const auto& c : cases) {
        ParallelFixture f(2);
        for (int b : c.buttons) f.ui.buttonAnswers.push_back(b);
        for (const char* t : c.typed) f.ui.inputAnswers.push_back(InputBoxAnswer{1, t});
        int rule = -1;
        double time = -1;
        f.par.AskParallelPenalty("Men", rule, time);
        EXPECT_EQ(rule, c.rule);
        EXPECT_DOUBLE_EQ(time, c.time);
        EXPECT_TRUE(f.scriptUsedUp());
        // The first question names run 1, the second run 2.
        const auto asked = f.ui.ofKind("button");
        ASSERT_EQ(asked.size(), c.buttons.size());
        for (std::size_t k = 0; k < asked.size(); ++k) {
            const std::string run = "RUN # < " + std::to_string(k + 1) + " >";
            EXPECT_NE(asked[k].text.find(run), std::string::npos) << asked[k].text;
        }
    }
    ParallelFixture f(1);
    int rule = -1;
    double time = 7;
    f.par.AskParallelPenalty("Men", rule, time);
    EXPECT_EQ(rule, 0);
    EXPECT_TRUE(f.ui.shown.empty());
}

}  // namespace
}  // namespace vexal::test
