// The racer editor while a race is timed: the timing loop's F7 command opens
// it, and its commit puts a racer on course or into the finish through a
// made-up timer line that the loop dispatches on the same tick, like a line
// from the timer.

#include <gtest/gtest.h>

#include "editing/editor_race.h"
#include "ranking/text_columns.h"

namespace vexal::test {
namespace {

// Timy channels of the test race.
const char* const kStart = "C0";
const char* const kFinish = "C1";

class EditorTiming : public ::testing::Test {
protected:
    EditorRace race;

    void SetUp() override {
        race.start();
        race.openCourses();
    }
    // F7 on the timing screen for a racer.
    void editFromScreen(int bib, EditorRace::Script script) {
        race.scripts.push_back(std::move(script));
        race.command("F7", std::to_string(bib));
    }
    std::vector<int> lastFinishers() {
        std::vector<int> out;
        CourseTables& t = race.rig.ranking.tables(Course::Blue);
        for (int i = 1; i <= race.session.LastFinishersCount[0]; ++i)
            out.push_back(t.LastFinishers[static_cast<std::size_t>(i)].bib());
        return out;
    }
};

TEST_F(EditorTiming, AStartTimeGivenToTheRacerInTheGatePutsHimOnCourse) {
    race.clock.setMsOfDay(36020 * 1000);
    race.ui.buttonAnswers = {1};  // "Put Racer On Course": Yes
    editFromScreen(1, [](RacerEditor& e) {
        EditorRace::typeTime(e, kStart1Box, "10:00:15.00");
        e.Okay();
    });
    EXPECT_EQ(race.onCourse(), std::vector<int>{1});
    EXPECT_EQ(race.racer(1).S1Tod, 36015);
    const auto log = race.log();
    EXPECT_NE(std::find(log.begin(), log.end(), "Racer PUT ON Course    1"), log.end());

    // He is due at the finish: the finish time given now finishes him.
    race.clock.setMsOfDay(36100 * 1000);
    race.ui.buttonAnswers = {1};  // "Place Racer in FINISH": Yes
    editFromScreen(1, [](RacerEditor& e) {
        EditorRace::typeTime(e, kFinish1Box, "10:01:16.37");
        e.Okay();
    });
    EXPECT_TRUE(race.onCourse().empty());
    const RacerRec r = race.racer(1);
    EXPECT_EQ(r.F1Tod, 36076.37);
    EXPECT_EQ(r.E1Sec, "00061.37 ");
    EXPECT_EQ(r.FinFlg, 1);
    EXPECT_EQ(lastFinishers(), std::vector<int>{1});
    EXPECT_EQ(race.rig.loop.ForcePulse, 0);  // the finish routine took the forced line
}

TEST_F(EditorTiming, InRunTwoOnlyTheRunTwoBoxesCanBeChanged) {
    race.rig.race.CurRun = 2;
    race.rig.race.ChannelCodes[kChanSpd0] = "C8 ";
    editFromScreen(3, [](RacerEditor& e) {
        EXPECT_EQ(e.EditRuns, 2);  // no question while timing
        for (int i : {0, 2, 5, 9}) EXPECT_FALSE(e.BoxEnabled[static_cast<std::size_t>(i)]) << i;
        EXPECT_TRUE(e.BoxEnabled[kStatus2Box]);
        EXPECT_TRUE(e.BoxEnabled[kStart2Box]);
        EXPECT_FALSE(e.BoxEnabled[kTrapStartBox]);  // section rows are read-only
        EXPECT_TRUE(e.BoxVisible[kTrapStartBox]);
        EXPECT_EQ(e.RefocusRacerEdit(), kStatus2Box);
        e.Cancel();
    });
    EXPECT_TRUE(race.ui.ofKind("button").empty());
}

TEST_F(EditorTiming, TheEditorWaitsWhileATimerLineIsInHand) {
    race.clock.setMsOfDay(36020 * 1000);
    race.rig.timerLink.queue(race.timy.pulse(kStart, tod(10, 0, 10)), 0);
    race.rig.timerLink.deliverDue();
    race.scripts.push_back([](RacerEditor& e) { e.Okay(); });
    race.command("F7", "2");
    EXPECT_FALSE(race.formLoaded);
    EXPECT_EQ(race.scripts.size(), 1u);
    // The line was not lost: racer 1 started with it.
    EXPECT_EQ(race.onCourse(), std::vector<int>{1});
}

TEST_F(EditorTiming, OnlyTheEditedRacerIsStartedWithHisEditedTime) {
    // Bib 31 joins the category after the start list was built: he is not
    // part of the run, and the operator declines to insert him.
    RaceSettings& s = race.rig.race;
    s.cat(1).CatBibList = "1-31";
    race.write(31, makeRacer(RacerSpec(31, 31, "Late Racer", 1)));
    race.clock.setMsOfDay(36030 * 1000);
    race.ui.buttonAnswers = {0, 0};  // "Put Racer On Course": No; "insert anyway": No
    editFromScreen(31, [](RacerEditor& e) {
        EditorRace::typeTime(e, kStart1Box, "10:00:25.00");
        e.Okay();
    });
    EXPECT_TRUE(race.onCourse().empty()) << "no timer line made";
    EXPECT_EQ(race.racer(1).S1Tod, -1);  // the racer in the gate still waits
    EXPECT_EQ(race.racer(31).S1Tod, 36025);
}

TEST_F(EditorTiming, ACorrectedFinisherIsListedOnceAtTheTopOfTheLastFinishers) {
    for (int bib = 1; bib <= 3; ++bib) race.pulse(kStart, tod(10, 0, 10 * bib));
    for (int bib = 1; bib <= 3; ++bib) race.pulse(kFinish, tod(10, 1, 10 * bib + 1));
    race.clock.setMsOfDay(36300 * 1000);
    ASSERT_EQ(lastFinishers(), (std::vector<int>{3, 2, 1}));
    editFromScreen(1, [](RacerEditor& e) {
        EditorRace::typeTime(e, kStart1Box, "10:00:08.00");
        e.Okay();
    });
    EXPECT_EQ(lastFinishers(), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(race.racer(1).E1Sec, "00063.00 ");
    const auto log = race.log();
    EXPECT_EQ(log.back(), "  1 -- Run 1 Time: 1:03.00");
    EXPECT_EQ(race.rig.race.best(Course::Blue).BestTime[1], 61);
}

TEST_F(EditorTiming, AStartChangeThatLeavesTheRunTimeIsStillStored) {
    race.pulse(kStart, tod(10, 0, 10));
    race.pulse(kFinish, tod(10, 1, 10));
    race.clock.setMsOfDay(36300 * 1000);
    // 4 timer decimals, run times cut to 2: the run stays 1:00.00.
    editFromScreen(1, [](RacerEditor& e) {
        EditorRace::typeTime(e, kStart1Box, "10:00:09.9960");
        EXPECT_EQ(e.TotalText, e.OrigTotal);
        e.Okay();
    });
    EXPECT_EQ(race.racer(1).S1Tod, 36009.996);
    const auto log = race.log();
    EXPECT_NE(std::find(log.begin(), log.end(), "*** '10:00:10.0000' to '10:00:09.9960'"), log.end());
}

TEST_F(EditorTiming, OpenedFromTheMenuWhileTheLoopRunsTheEditorWritesOnlyItsOwnRacer) {
    race.pulse(kStart, tod(10, 0, 10));
    race.pulse(kStart, tod(10, 0, 40));
    race.pulse(kFinish, tod(10, 1, 10));
    race.clock.setMsOfDay(36080 * 1000);
    race.edit(1, [&](RacerEditor& e) {
        EditorRace::typeTime(e, kStart1Box, "10:00:09.00");
        // The loop goes on while the form is open: racer 2 finishes.
        race.pulse(kFinish, tod(10, 1, 45));
        e.Okay();
    });
    const RacerRec one = race.racer(1);
    EXPECT_EQ(TrimStr(one.Bib), "1");
    EXPECT_EQ(one.S1Tod, 36009);
    EXPECT_EQ(one.F1Tod, 36070);
    EXPECT_EQ(one.E1Sec, "00061.00 ");
    const RacerRec two = race.racer(2);
    EXPECT_EQ(two.F1Tod, 36105);
    EXPECT_EQ(two.E1Sec, "00065.00 ");
}

}  // namespace
}  // namespace vexal::test
