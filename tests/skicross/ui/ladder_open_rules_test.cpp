// A ski cross race opened from the race choice and answered LADDER goes to
// its ladder screen only when its ladder is ready: a ladder control file that
// cannot be written (the race's memory stick full by then) is said, and the ladder
// screen stays down with nothing of the ladder made; with room again, the
// same choice opens the ladder.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "skicross/ladder_fixture.h"
#include "skicross/ui/ladder_choice_rig.h"

namespace vexal::test {
namespace {

TEST(LadderOpenRules, TheLadderScreenComesOnlyWhenTheLadderControlFileIsWritten) {
    LadderChoiceRig rig;
    const std::string race = rig.skiCrossRace("SXMEN.cfg");
    const std::string input = rig.f.dir.file("SXM08.Mrc");
    writeLadderInput(input, 8);
    const std::string control = rig.f.dir.file("SXMEN.ini"), ladder = rig.f.dir.file("SXM08.MLD");

    // The stick is full once the race is open: no room for the control
    // file. The error box is closed (Ignore).
    rig.scripted.openAnswers = {race, input};
    rig.f.ui.buttonAnswers = {1};  // LADDER
    rig.roomAtTheLadder = 16;
    rig.f.app->services.RaceChoice("Open Race");
    rig.roomAtTheLadder = 0;
    EXPECT_NE(oneLine(rig.f.ui.lastBoxText()).find("The ladder control file " + control + " cannot be written"),
              std::string::npos)
        << rig.f.ui.lastBoxText();
    EXPECT_EQ(rig.screen.screens, 0);
    EXPECT_FALSE(rig.ladders.screenUp());
    EXPECT_FALSE(rig.ladders.skiCross.LadderScreenUp);
    EXPECT_FALSE(std::filesystem::exists(ladder));
    EXPECT_TRUE(rig.ladders.skiCross.MensLadderFile.empty()) << rig.ladders.skiCross.MensLadderFile;

    // Room again: the same choice takes the ladder input and shows the screen.
    rig.f.ui.shown.clear();
    rig.scripted.openAnswers = {race, input};
    rig.f.ui.buttonAnswers = {1};  // LADDER
    rig.f.app->services.RaceChoice("Open Race");
    EXPECT_EQ(rig.screen.screens, 1) << rig.f.ui.lastBoxText();
    EXPECT_TRUE(rig.ladders.skiCross.LadderScreenUp);
    EXPECT_EQ(rig.ladders.skiCross.MensLadderFile, ladder);
    EXPECT_EQ(TempDir::readFile(ladder), TempDir::readFile(input));
    EXPECT_NE(TempDir::readFile(control).find("[MENS LADDER]\r\n" + ladder + "\r\n"), std::string::npos);
}

}  // namespace
}  // namespace vexal::test
