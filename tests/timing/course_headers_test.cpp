// The course headers' neighbours on the timing screen: the next parallel
// race put on both courses, the board button, and the live rank table.

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "racefiles/race_list.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::RaceSpec;
using test::TimingRace;

TEST(ParallelRace, TheChosenRaceGoesOnBothCoursesWithItsNameInTheHeader) {
    TimingRace race(RaceSpec{10, 0, 3, 1});
    race.start();
    ASSERT_TRUE(writeRaceList(raceListPath(race.rig.race.RaceFilePath),
                              {RaceListEntry{1, "Quarter final", 1, 2}, RaceListEntry{2, "Semi final", 2, 1}})
                    .ok());
    race.ui.listAnswers = {std::string("2    Semi final")};
    ASSERT_TRUE(race.session.LoadNextParRace(race.session.rows.ParRaceNameSlot));
    EXPECT_EQ(race.session.grid.label(Zone::Header, race.session.rows.ParRaceNameSlot)->text, "Semi final");
    EXPECT_EQ(race.rig.race.CurCat[0], 2);
    EXPECT_EQ(race.rig.race.CurCat[1], 1);
    EXPECT_EQ(TrimStr(race.rig.blue.InGateText.substr(0, 4)), "11");
    EXPECT_EQ(TrimStr(race.rig.red.InGateText.substr(0, 4)), "1");
    // Nothing picked: false, nothing changed.
    race.ui.listAnswers = {std::nullopt};
    EXPECT_FALSE(race.session.LoadNextParRace(race.session.rows.ParRaceNameSlot));
    EXPECT_EQ(race.rig.race.CurCat[0], 2);
}

class BoardServices : public test::RecordingServices {
public:
    bool configured = true;
    int inUse = 2;
    std::vector<std::pair<int, bool>> blanks;
    bool boardsConfigured() override { return configured; }
    int boardsInUse() override { return inUse; }
    bool blankBoards(int course, bool on) override {
        blanks.emplace_back(course, on);
        return true;
    }
};

TEST(BoardButton, ShowsWhichBoardsAndSwitchesThem) {
    TimingRace race;
    BoardServices boards;
    TimingRig rig(race.ui, race.clock, &boards);
    ASSERT_TRUE(rig.openRace(race.rig.race.RaceFilePath).ok());
    rig.session.Load();
    rig.session.Timer1();
    // The set-up switched the boards off and on again.
    EXPECT_EQ(rig.session.grid.DisplayButton.text, "2nd Display Board = ON");
    EXPECT_TRUE(rig.session.grid.DisplayButton.visible);
    EXPECT_EQ(rig.boards.BoardsOn, 1);
    rig.session.DisplayButtonClick();
    EXPECT_EQ(rig.session.grid.DisplayButton.text, "2nd Display Board = OFF");
    EXPECT_EQ(rig.boards.BoardsOn, 0);
    EXPECT_EQ(boards.blanks.back(), (std::pair<int, bool>{1, false}));
    // No board configured: nothing changes, not even the communications error.
    boards.configured = false;
    rig.devices.CommsError = 1;
    rig.session.ShowBoardStatus("On", "", "");
    EXPECT_EQ(rig.devices.CommsError, 1);
    EXPECT_EQ(rig.session.grid.DisplayButton.text, "2nd Display Board = OFF");
}

TEST(RankTable, RanksAndGapsByCategoryForTheLiveResults) {
    TimingRace race(RaceSpec{4, 0, 1});
    RaceSettings& s = race.rig.race;
    s.LiveLinkOn = true;
    auto setRun1 = [&](int bib, const std::string& e1, const std::string& stat) {
        RacerRec r = race.racer(bib);
        r.E1Sec = e1;
        r.Stat1 = stat;
        ASSERT_TRUE(WriteRacerRec(s, bib, r).ok());
    };
    setRun1(1, "00061.03 ", "   ");
    setRun1(2, "00058.00 ", "   ");
    setRun1(3, "00059.29 ", "DNF");
    setRun1(4, "         ", "   ");
    race.session.BuildRankTable();
    EXPECT_EQ(race.session.LiveRankText[2], "1");
    EXPECT_EQ(race.session.LiveGapText[2], "");
    EXPECT_EQ(race.session.LiveRankText[1], "2");
    EXPECT_EQ(race.session.LiveGapText[1], "+3.030");
    // A DNF with a time ranks after every racer without a status.
    EXPECT_EQ(race.session.LiveRankText[3], "3");
    EXPECT_EQ(race.session.LiveRankText[4], "");
    EXPECT_EQ(race.session.LiveRankTime[4], "");
}

}  // namespace
}  // namespace vexal

namespace vexal {
namespace {

TEST(CategoryLines, ARunListBuiltWhileTimingRewritesBothLines) {
    test::TimingRace race;
    race.start();
    const auto& rows = race.session.rows;
    race.session.grid.write(rows.CatHeaderRow, "");
    race.session.grid.write(rows.CatHeaderRowR, "");
    race.rig.ranking.BuildRunList(Course::Blue, 1, 0);
    EXPECT_EQ(race.session.grid.label(Zone::Blue, rows.CatHeaderRow)->text, "Category 1 Run 1");
    EXPECT_EQ(race.session.grid.label(Zone::Blue, rows.CatHeaderRowR)->text, "Category 1 Run 1");
}

}  // namespace
}  // namespace vexal
