// The ladder's side of the program: a line its log refuses is told to the
// operator, and another race's control file sets the ladder files anew.

#include <gtest/gtest.h>

#include "skicross/ui/ladder_choice_rig.h"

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
        rig.ladders.ReadLadderControl(both);
        EXPECT_EQ(rig.ladders.skiCross.MensLadderFile, bothM);
        EXPECT_EQ(rig.ladders.skiCross.LadiesLadderFile, bothF);
        rig.ladders.ReadLadderControl(one);
        const bool mens = std::string(c.onlySide) == "MENS LADDER";
        EXPECT_EQ(rig.ladders.skiCross.MensLadderFile, mens ? oneL : "");
        EXPECT_EQ(rig.ladders.skiCross.LadiesLadderFile, mens ? "" : oneL);
        EXPECT_TRUE(rig.f.ui.shown.empty()) << rig.f.ui.lastBoxText();
    }
}

}  // namespace
}  // namespace vexal::test
