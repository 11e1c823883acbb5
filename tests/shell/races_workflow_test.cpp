// The race choice and run control inside the program: a race opened from the
// main menu's entry, timed through the "Time Race" step with the timing log
// open, and left through the exit from timing, which closes the log.

#include <gtest/gtest.h>

#include "shell/parallel_forms_alone.h"
#include "shell/race_workflow.h"
#include "shell/races_fixture.h"
#include "shell/shell_fixture.h"
#include "shell/timing_workflow.h"
#include "support/menu_steps_text.h"
#include "support/named_ports.h"

namespace vexal::test {
namespace {

struct WorkflowFixture : ShellFixture {
    ScriptedDialogs dialogs;
    std::unique_ptr<TimingWorkflow> timing;
    std::unique_ptr<RaceWorkflow> flow;

    WorkflowFixture() {
        englishChosen();
        EXPECT_EQ(app->Main(), StartupResult::Running);
        ui.shown.clear();
        view.calls.clear();
        timing = std::make_unique<TimingWorkflow>(*app, screen, pause);
        flow = std::make_unique<RaceWorkflow>(*app, dialogs, timing->core, stepsWithoutWizard(), parallelFormsAlone(),
                                              layoutFormAlone(), portsByTheirNames());
        services.races = flow.get();
    }
    void answer(std::initializer_list<int> answers) {
        for (int a : answers) ui.buttonAnswers.push_back(a);
    }
};

TEST(RaceWorkflow, ARaceOpenedFromTheMenuIsTimedWithItsLogOpenUntilTimingEnds) {
    WorkflowFixture f;
    const std::string club = f.dir.file("Club") + "/";
    const std::string path = writeReadyRace(club);
    TempDir::writeFile(club + "GS.log", "created\r\n");

    f.dialogs.openAnswers = {path};
    f.app->RaceEntry(2);
    EXPECT_EQ(f.app->race.RaceFilePath, path);
    EXPECT_NE(f.view.caption.find("GS"), std::string::npos);
    EXPECT_EQ(f.settings.getSetting("Paths", "Race Path"), club);
    EXPECT_EQ(menuStepsText(f.app->state.Steps).substr(0, 9), "111111001");

    // No copy, start run 1, no inverted start orders.
    f.answer({2, 1, 2});
    f.app->DoMenuCommand(f.app->hotKeyFree(2409));
    EXPECT_EQ(f.app->race.CurRun, 1);
    ASSERT_TRUE(f.flow->runs.timingLog.isOpen());
    EXPECT_EQ(f.flow->runs.timingLog.path(), club + "GS.log");

    // Leaving timing: no dump, exit run: Yes.
    f.answer({1, 0});
    f.app->DoMenuCommand(f.app->hotKeyFree(4014));
    EXPECT_FALSE(f.flow->runs.timingLog.isOpen());
    EXPECT_EQ(TempDir::readFile(club + "GS.log"), "created\r\n");
}

TEST(RaceWorkflow, ANewRaceFromTheMenuStartsFromFreshSettings) {
    WorkflowFixture f;
    const std::string club = f.dir.file("Club") + "/";
    f.dialogs.openAnswers = {writeReadyRace(club)};
    f.app->RaceEntry(2);
    ASSERT_EQ(f.app->race.NumCats, 2);

    f.dialogs.saveAnswers = {club + "sl"};
    f.app->RaceEntry(1);  // without the set-up wizard: the default header
    EXPECT_EQ(f.app->race.RaceFilePath, club + "SL.cfg");
    EXPECT_EQ(f.app->race.NumCats, 0);
    EXPECT_EQ(f.app->race.SyncOffset, 0);
    EXPECT_EQ(FileExists(club + "SL.cfg"), 1);
}

// Another race opened from the menu starts the live results afresh: the
// roster and the standings of the race before are not sent for it.
TEST(RaceWorkflow, ARaceOpenedFromTheMenuForgetsTheLiveResultsOfTheRaceBefore) {
    WorkflowFixture f;
    const std::string club = f.dir.file("Club") + "/";
    f.dialogs.openAnswers = {writeReadyRace(club)};
    f.app->RaceEntry(2);
    LiveLink& live = f.timing->core.live();
    live.LiveRosterText = "{10}1,1,,,Anna";
    live.StandingsLists[1].assign(2, StandingsEntry{});

    f.dialogs.openAnswers = {writeReadyRace(f.dir.file("Other") + "/")};
    f.app->RaceEntry(2);
    EXPECT_EQ(live.LiveRosterText, "");
    EXPECT_TRUE(live.StandingsLists.empty());
}

// The race choice's panel left while the ski cross ladder screen stands in
// the main window: the panel goes and the ladder screen stays in front; the
// main menu is not loaded behind it (its function keys would run its steps).
// Without the ladder screen the main menu comes back.
TEST(RaceWorkflow, LeavingTheRaceChoiceUnderTheLadderScreenKeepsTheScreenInFront) {
    for (const bool ladderShown : {true, false}) {
        SCOPED_TRACE(ladderShown);
        WorkflowFixture f;
        f.services.on.LadderScreenShown = [&] { return ladderShown; };
        f.view.calls.clear();
        f.flow->chooser.panelButton(3);  // Exit
        EXPECT_EQ(f.view.called("close-panel"), ladderShown);
        EXPECT_EQ(f.view.called("load-menu"), !ladderShown);
    }
}

// What the race choice and run control ask of the rest of the program
// reaches it: the step enabling (not while the ladder screen is up), and the
// set-up's and the ladder's services.
TEST(RaceWorkflow, TheRaceChoicesAndRunControlsRequestsReachTheProgram) {
    for (const bool ladderUp : {false, true}) {
        SCOPED_TRACE(ladderUp);
        WorkflowFixture f;
        f.services.on.LadderScreenUp = [&] { return ladderUp; };
        auto stepsApplied = [&] {
            for (const auto& c : f.view.calls)
                if (c.rfind("steps:", 0) == 0) return true;
            return false;
        };
        for (auto refresh : {+[](RaceWorkflow& w) { w.runs.hooks.refreshMenuState(); },
                             +[](RaceWorkflow& w) { w.chooser.hooks.refreshMenuState(); }}) {
            f.view.calls.clear();
            refresh(*f.flow);
            EXPECT_EQ(stepsApplied(), !ladderUp);
        }
    }
    WorkflowFixture f;
    RaceChoiceHooks& h = f.flow->chooser.hooks;
    h.unloadRaceParms();
    h.discardNewRace();
    h.readLadderControl("SX.cfg");
    h.showLadderScreen();
    for (const char* call : {"UnloadRaceParms", "DiscardNewRace", "ReadLadderControl", "ShowLadderScreen"})
        EXPECT_TRUE(f.services.called(call)) << call;
}

// A round control that fails on a file error and is answered Ignore in the
// error box goes no further: no new round, no run, no log opened.
TEST(RaceWorkflow, ARoundControlEndedByAFileErrorStartsNoRun) {
    WorkflowFixture f;
    const std::string club = f.dir.file("Club") + "/";
    const std::string path = writeReadyRace(club);
    {
        // A round-robin race after run 2 of its round of 8, whose race list is lost.
        RaceSettings s;
        s.RaceFilePath = path;
        ASSERT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
        s.RaceType = 3;
        s.DualType = 2;
        s.ParRound = 8;
        s.MaxParRound = 8;
        s.CurRun = 2;
        s.RunsInRace = "2";
        ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    }
    f.dialogs.openAnswers = {path};
    f.app->RaceEntry(2);
    ASSERT_EQ(f.app->race.ParRound, 8);
    f.ui.shown.clear();

    // Start a new round; no copy; run 2 complete: Yes; the error box closed
    // (Ignore). Should the run control go on, it would be answered to time run 1.
    f.answer({1, 2, 1, 0, 2, 1, 2, 1, 2});
    f.app->DoMenuCommand(f.app->hotKeyFree(2409));
    std::string asked;
    for (const auto& b : f.ui.ofKind("button")) asked += b.text + "\n";
    EXPECT_NE(asked.find("GS.PAR\" does not exist"), std::string::npos) << asked;
    EXPECT_EQ(f.app->race.CurRun, 2);
    EXPECT_EQ(f.app->race.ParRound, 8);
    EXPECT_FALSE(f.flow->runs.timingLog.isOpen());
    RaceSettings stored;
    stored.RaceFilePath = path;
    ASSERT_TRUE(LoadRaceHdr(stored, 0, Course::Blue, 36000).ok());
    EXPECT_EQ(stored.CurRun, 2);
    EXPECT_EQ(stored.ParRound, 8);
}

}  // namespace
}  // namespace vexal::test
