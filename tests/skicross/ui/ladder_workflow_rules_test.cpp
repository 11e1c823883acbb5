// The ladder's side of the program: a line its log refuses is told to the
// operator, and another race's control file sets the ladder files anew.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

#include "skicross/ui/ladder_choice_rig.h"
#include "support_qt/qt_app.h"

namespace vexal::test {
namespace {

using LadderRig = LadderChoiceRig;

// The heat result's line goes to the race's log; a log that cannot be
// written (its folder gone) is said with the line, and nothing else stops.
TEST(LadderWorkflowRules, ALineTheLogRefusesIsToldWithTheLine) {
    LadderRig rig;
    rig.f.app->race.RaceFilePath = rig.f.dir.file("gone/SXMEN.cfg");
    rig.f.ui.shown.clear();
    rig.ladders.logLine("Mens   Heat I (09): Bib= 7 POS= 2");
    ASSERT_FALSE(rig.f.ui.shown.empty());
    EXPECT_NE(oneLine(rig.f.ui.lastBoxText()).find("Heat I (09): Bib= 7 POS= 2"), std::string::npos)
        << rig.f.ui.lastBoxText();

    rig.f.app->race.RaceFilePath = rig.f.dir.file("SXMEN.cfg");
    rig.f.ui.shown.clear();
    rig.ladders.logLine("Mens   Heat I (09): Bib= 7 POS= 2");
    EXPECT_TRUE(rig.f.ui.shown.empty()) << rig.f.ui.lastBoxText();
}

// Each race names its own ladders: after a race with both sides, a race
// whose control file names only one side leaves the other side empty, Mens
// and Ladies alike.
TEST(LadderWorkflowRules, AnotherRacesControlFileNamesTheLaddersAnew) {
    const struct {
        const char* onlySide;
        const char* otherSide;
    } cases[] = {{"MENS LADDER", "LADIES LADDER"}, {"LADIES LADDER", "MENS LADDER"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onlySide);
        LadderRig rig;
        const std::string both = rig.f.dir.file("BOTH.cfg"), one = rig.f.dir.file("ONE.cfg");
        const std::string bothM = rig.f.dir.file("BOTH.MLD"), bothF = rig.f.dir.file("BOTH.FLD"),
                          oneL = rig.f.dir.file("ONE.LD");
        TempDir::writeFile(rig.f.dir.file("BOTH.ini"),
                           "[MENS LADDER]\r\n" + bothM + "\r\n[LADIES LADDER]\r\n" + bothF + "\r\n");
        TempDir::writeFile(rig.f.dir.file("ONE.ini"), std::string("[") + c.onlySide + "]\r\n" + oneL + "\r\n");
        rig.f.app->state.VersionText = " 2.2.13";
        rig.ladders.ReadLadderControl(both);
        // The program's version, for the ladder's print-outs.
        EXPECT_EQ(rig.ladders.skiCross.VersionText, " 2.2.13");
        EXPECT_EQ(rig.ladders.skiCross.MensLadderFile, bothM);
        EXPECT_EQ(rig.ladders.skiCross.LadiesLadderFile, bothF);
        rig.ladders.ReadLadderControl(one);
        // The ladders as they were when this race was chosen, each on its side.
        EXPECT_EQ(rig.ladders.skiCross.MensLadderFileAtChoice, bothM);
        EXPECT_EQ(rig.ladders.skiCross.LadiesLadderFileAtChoice, bothF);
        const bool mens = std::string(c.onlySide) == "MENS LADDER";
        EXPECT_EQ(rig.ladders.skiCross.MensLadderFile, mens ? oneL : "");
        EXPECT_EQ(rig.ladders.skiCross.LadiesLadderFile, mens ? "" : oneL);
        EXPECT_TRUE(rig.f.ui.shown.empty()) << rig.f.ui.lastBoxText();
    }
}

// The ladder screen asked for while it is up stays as it stands: shown
// once, with the ladder it shows and the race it was opened for.
TEST(LadderWorkflowRules, TheLadderScreenAskedForAgainStaysAsItStands) {
    LadderRig rig;
    rig.f.app->race.RaceFilePath = rig.f.dir.file("SXMEN.cfg");
    rig.f.app->state.MenuActive = true;
    rig.ladders.ShowLadderScreen();
    ASSERT_TRUE(rig.ladders.screenUp());
    EXPECT_EQ(rig.screen.screens, 1);
    // The screen holds the main window: the main menu is not active.
    EXPECT_FALSE(rig.f.app->state.MenuActive);
    rig.ladders.skiCross.bracketVisible = true;  // a ladder shown
    rig.ladders.ShowLadderScreen();
    EXPECT_TRUE(rig.ladders.screenUp());
    EXPECT_EQ(rig.screen.screens, 1);
    EXPECT_TRUE(rig.ladders.skiCross.bracketVisible);
    // Left, the main menu comes back with its steps free, whatever form
    // held them while the ladder was up.
    rig.f.app->state.CommandsEnabled = false;
    rig.ladders.leaveLadderScreen();
    EXPECT_FALSE(rig.ladders.screenUp());
    EXPECT_EQ(rig.screen.screens, 0);
    EXPECT_TRUE(rig.f.app->state.CommandsEnabled);
    EXPECT_TRUE(rig.f.app->state.MenuActive);
}

// The progress of a ladder being built: the window shows the text alone,
// and the bar at the count of racers done.
TEST(LadderWorkflowRules, TheBuildsProgressShowsItsTextAndCount) {
    if (!QApplication::instance()) testQtApp("test_skicross_ui");
    LadderRig rig;
    rig.ladders.showProgress(3, 16, 7065);
    frmProgress* window = rig.ladders.progress.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->label()->text().toStdString(), "Building the ladder");
    EXPECT_EQ(window->bar()->value(), 3);
    EXPECT_EQ(window->bar()->maximum(), 16);
    rig.ladders.closeProgress();
    EXPECT_EQ(rig.ladders.progress.window(), nullptr);
}

}  // namespace
}  // namespace vexal::test
