// The round control before a run: which races it leaves alone, continuing or
// starting a round or the qualification race, the copy and the confirmation.

#include <filesystem>
#include <map>

#include "parallel_fixture.h"

namespace vexal::test {
namespace {

TEST(RoundControl, AnswersOfTheOperator) {
    struct Case {
        const char* what;
        int raceType, parRound, curRun;
        std::vector<int> buttons;
        bool goesOn;
        std::vector<std::string> shown;  // texts shown, in any box
        int beeps;
    };
    const Case cases[] = {
        {"individual race", 1, 8, 1, {}, true, {}, 0},
        {"individual race with intermediates", 2, 8, 2, {}, true, {}, 0},
        {"ski cross", 4, 8, 2, {}, true, {}, 0},
        {"side by side", 3, -1, 1, {}, true, {}, 0},
        {"start a round's first run",
         3,
         8,
         0,
         {1},
         true,
         {"ROUND ROBIN - 8 Racers - Run 0", "Start 'NEW' Round", "Continue Round Robin Race - Round 8"},
         0},
        {"start the qualification",
         3,
         1,
         0,
         {1},
         true,
         {"QUALIFICATION ROUND - Run 0", "Start = Start Qualification Race", "Continue = Continue Qualification Race"},
         0},
        {"continue what was not started", 3, 8, 0, {2, 0}, false, {"Can not Continue what has not been Started"}, 1},
        {"continue run 1", 3, 8, 1, {2}, true, {}, 0},
        {"continue the final round's run 2", 3, 2, 2, {2}, true, {"Continue Round Robin Race - Round 2"}, 0},
        {"no round after the final", 3, 2, 1, {1}, false, {"NO ROUND TO START"}, 0},
        {"no round without races", 3, 0, 0, {1}, false, {"NO ROUND TO START"}, 0},
        {"run 2 not done: No, then cancel",
         3,
         8,
         1,
         {1, 2, 2, 0},
         false,
         {"RUN 2 NOT YET DONE - Are you sure you want to CHANGE ROUNDS"},
         1},
        {"qualification run 1 done",
         3,
         1,
         1,
         {1, 2, 0},
         false,
         {"QUALIFICATION ROUND - Run 1", "Start = Start Round Robin Race", "Continue = Continue Qualification Race",
          "RUN 2 NOT YET DONE - Are you sure you want to START ROUND ROBIN"},
         0},
        {"round complete", 3, 8, 2, {1, 2, 0}, false, {"CAN NOT GO BACK - RUN 2 COMPLETE ? -- START NEW ROUND"}, 0},
        {"qualification complete",
         3,
         1,
         2,
         {1, 2, 0},
         false,
         {"CAN NOT GO BACK - RUN 2 COMPLETE ? -- START ROUND ROBIN"},
         0},
        {"copy question cancelled", 3, 8, 2, {1, 0}, false, {"Create an Exact Image"}, 0},
    };
    for (const Case& c : cases) {
        ParallelFixture f(2);
        f.race.RaceType = static_cast<std::int16_t>(c.raceType);
        f.race.ParRound = static_cast<std::int16_t>(c.parRound);
        f.race.CurRun = static_cast<std::int16_t>(c.curRun);
        f.race.RunsInRace = "2";
        for (int b : c.buttons) f.ui.buttonAnswers.push_back(b);
        EXPECT_EQ(f.par.RoundControl(), c.goesOn) << c.what;
        EXPECT_TRUE(f.scriptUsedUp()) << c.what;
        if (c.buttons.empty()) {
            EXPECT_TRUE(f.ui.shown.empty()) << c.what;
        }
        for (const auto& t : c.shown) EXPECT_GE(f.shownWith(t), 1) << c.what << ": " << t;
        EXPECT_EQ(static_cast<int>(f.ui.ofKind("beep").size()), c.beeps) << c.what;
        EXPECT_EQ(f.stored().ParRound, 0) << c.what;  // nothing stored
    }
}

// A race of one run is complete after run 1: starting the next round asks
// whether to leave the complete run, never for a run 2 that has no place.
TEST(RoundControl, AOneRunRaceIsCompleteAfterRun1) {
    for (int parRound : {8, 1}) {
        ParallelFixture f(2);
        f.race.RaceType = 3;
        f.race.ParRound = static_cast<std::int16_t>(parRound);
        f.race.CurRun = 1;
        f.race.RunsInRace = "1";
        for (int b : {1, 2, 0}) f.ui.buttonAnswers.push_back(b);
        EXPECT_FALSE(f.par.RoundControl());
        EXPECT_EQ(f.shownWith("RUN 2 NOT YET DONE"), 0) << parRound;
        EXPECT_GE(f.shownWith(parRound == 1 ? "CAN NOT GO BACK - RUN 1 COMPLETE ? -- START ROUND ROBIN"
                                            : "CAN NOT GO BACK - RUN 1 COMPLETE ? -- START NEW ROUND"),
                  1)
            << parRound;
    }
}

TEST(RoundControl, ACopyBeforeTheNewRoundThenTheRoundIsBuilt) {
    ParallelFixture f(2);
    setUpBrackets(f, {{"Open", 4}});
    int copies = 0, refreshes = 0;
    bool copyGiven = false;
    f.side.copy = [&] {
        ++copies;
        return copyGiven;
    };
    f.side.refresh = [&] { ++refreshes; };

    // The copy question cancelled: no copy, nothing more asked, no new round,
    // and the menus are put back for the operator.
    f.buttons({1, 0});
    EXPECT_FALSE(f.par.RoundControl());
    EXPECT_EQ(copies, 0);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(f.shownWith("CAN NOT GO BACK"), 0);
    EXPECT_EQ(f.stored().ParRound, 4);
    refreshes = 0;

    // The operator gives no name for the copy: no new round.
    f.buttons({1, 1});
    EXPECT_FALSE(f.par.RoundControl());
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(f.stored().ParRound, 4);

    // Copied, confirmed: the final round of the two winners.
    copyGiven = true;
    f.buttons({1, 1, 1, 0});
    EXPECT_TRUE(f.par.RoundControl());
    EXPECT_EQ(copies, 2);
    EXPECT_EQ(f.stored().ParRound, 2);
    EXPECT_EQ(f.stored().CurRun, 0);
    EXPECT_TRUE(f.scriptUsedUp());
}

// The new round is built from the race list, the race file's headers and the
// racers' records: when one cannot be read, the error names the file and no
// racer and no round changes.
TEST(RoundControl, AFileThatCannotBeReadStopsTheNewRound) {
    enum { RaceList, RaceFile, RacerFile };
    for (const int which : {RaceList, RaceFile, RacerFile}) {
        ParallelFixture f(2);
        setUpBrackets(f, {{"Open", 4}});
        std::map<int, RacerRec> before;
        for (int bib = 1; bib <= 4; ++bib) before[bib] = f.racer(bib);
        const std::string gone = which == RaceList   ? raceListPath(f.race.RaceFilePath)
                                 : which == RaceFile ? f.race.RaceFilePath
                                                     : racerFilePath(f.race.RaceFilePath);
        const std::string keptHeader = TempDir::readFile(f.race.RaceFilePath);
        ASSERT_EQ(std::remove(gone.c_str()), 0);
        f.buttons({1, 2, 1});
        try {
            f.par.RoundControl();
            ADD_FAILURE() << gone << ": the new round went on without it";
        } catch (const VexalError& e) {
            EXPECT_EQ(e.number(), errnum::PathFileAccess);
            EXPECT_NE(std::string(e.what()).find(std::filesystem::path(gone).filename().string()), std::string::npos)
                << e.what();
        }
        // Nothing made up from memory in place of the file that was gone.
        EXPECT_FALSE(std::filesystem::exists(gone)) << gone;
        if (which != RaceFile) {
            EXPECT_EQ(TempDir::readFile(f.race.RaceFilePath), keptHeader);
        }
        if (which != RacerFile) {
            for (int bib = 1; bib <= 4; ++bib) EXPECT_TRUE(f.racer(bib) == before[bib]) << gone << " bib " << bib;
        }
    }
}

}  // namespace
}  // namespace vexal::test
