// The ladder as the program wires it: a ski cross race opened from the race
// choice and answered LADDER reads its control file, takes the sibling
// product's ladder input and brings up the ladder screen in the main menu's
// place; leaving the screen gives the menu back.

#include "skicross/ui/ladder_workflow.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "shell/app.h"
#include "shell/race_workflow.h"
#include "shell/races_fixture.h"
#include "shell/shell_fixture.h"
#include "shell/timing_workflow.h"
#include "skicross/ladder_fixture.h"

namespace vexal::test {
namespace {

TEST(LadderWorkflowTest, RaceChoiceOpensTheLadderScreenAndItsExitGivesTheMenuBack) {
    ShellFixture f;
    f.englishChosen();
    ScriptedDialogs dialogs;
    RecordingConverter converter;
    App& app = *f.app;
    TimingWorkflow timing(app);
    RaceWorkflow races(app, dialogs, timing.core);
    f.services.races = &races;
    LadderWorkflow ladders(app, races, dialogs, converter);
    ladders.install();
    int screens = 0;
    ladders.showScreen = [&] { ++screens; };
    ladders.hideScreen = [&] { --screens; };

    const std::string racePath = f.dir.file("SXMEN.cfg");
    RacesFixture::writeRace(racePath, 1);
    {
        RaceSettings s;
        s.RaceFilePath = racePath;
        ASSERT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
        s.Discipline = "SX";
        ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    }
    const std::string input = f.dir.file("SXM08.Mrc");
    {
        // A field of 8: ranks 1-8 in the semi-finals.
        std::vector<std::string> seeds;
        SeedLadderSlots(seeds, 8, "M08");
        for (int rank = 1; rank <= 8; ++rank) {
            LadderRecord r;
            r.Rank = std::to_string(rank);
            r.Bib = std::to_string(rank);
            r.Place = "0";
            r.StartSlot = seeds[static_cast<size_t>(rank)];
            WriteLadderRecord(input, std::stoi(r.StartSlot.substr(2, 2)) + 12, std::stoi(r.StartSlot.substr(5, 1)), r);
        }
    }
    dialogs.openAnswers = {racePath, input};
    f.ui.buttonAnswers = {1};  // LADDER
    app.services.RaceChoice("Open Race");

    EXPECT_EQ(screens, 1) << f.ui.lastBoxText();
    EXPECT_TRUE(app.neighbours.LadderMenuOpen);
    const std::string ladder = f.dir.file("SXM08.MLD");
    EXPECT_EQ(ladders.skiCross.MensLadderFile, ladder);
    EXPECT_TRUE(std::filesystem::exists(ladder));
    EXPECT_EQ(TempDir::readFile(ladder), TempDir::readFile(input));
    EXPECT_NE(TempDir::readFile(f.dir.file("SXMEN.ini")).find("[MENS LADDER]\r\n" + ladder + "\r\n"),
              std::string::npos);
    EXPECT_EQ(f.boxesWith("NOT YET IMPLEMENTED").size(), 0u);

    // The Mens ladder on the screen; the shell knows a ladder is active.
    f.ui.buttonAnswers = {1};  // activity to the log file only
    ladders.skiCross.ShowLadder(false);
    ladders.syncFlags();
    EXPECT_TRUE(app.neighbours.MensActive);
    EXPECT_TRUE(ladders.skiCross.heatEnabled(13));
    EXPECT_FALSE(ladders.skiCross.heatEnabled(9));

    ladders.skiCross.ExitLadder();
    ladders.leaveLadderScreen();
    EXPECT_EQ(screens, 0);
    EXPECT_FALSE(app.neighbours.LadderMenuOpen);
    EXPECT_FALSE(app.neighbours.MensActive);
    EXPECT_TRUE(app.state.MenuActive);
}

// A PC without a program that shows PDF files: the operator is told where
// the ladder's PDF was written.
TEST(LadderWorkflowTest, APdfNoViewerShowsSaysWhereItWasWritten) {
    ShellFixture f;
    f.englishChosen();
    ScriptedDialogs dialogs;
    RecordingConverter converter;
    App& app = *f.app;
    TimingWorkflow timing(app);
    RaceWorkflow races(app, dialogs, timing.core);
    LadderWorkflow ladders(app, races, dialogs, converter);
    const std::string pdf = f.dir.file("SXMEN-LDRRPT.pdf");
    f.shell.accept = true;
    EXPECT_TRUE(ladders.skiCross.ports.openFile2View(pdf));
    EXPECT_TRUE(f.ui.shown.empty());
    f.shell.accept = false;
    EXPECT_FALSE(ladders.skiCross.ports.openFile2View(pdf));
    EXPECT_NE(f.ui.lastBoxText().find(pdf), std::string::npos) << f.ui.lastBoxText();
}

}  // namespace
}  // namespace vexal::test
