// A ski cross race opened from the race choice and answered LADDER goes to
// its ladder screen only when its ladder is ready: a ladder control file that
// cannot be written (the race's memory stick full by then) is said, and the ladder
// screen stays down with nothing of the ladder made; with room again, the
// same choice opens the ladder.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "shell/app.h"
#include "shell/parallel_forms_alone.h"
#include "shell/race_workflow.h"
#include "shell/races_fixture.h"
#include "shell/shell_fixture.h"
#include "shell/timing_workflow.h"
#include "skicross/ladder_fixture.h"
#include "skicross/ui/ladder_workflow.h"
#include "support/disk_full_at.h"
#include "support/fixed_header.h"

namespace vexal::test {
namespace {

// A box's text read as one line: the box breaks it where it fits.
std::string oneLine(const std::string& text) {
    std::string said;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\r';
        if (!blank || (!said.empty() && said.back() != ' ')) said += blank ? ' ' : c;
    }
    return said;
}

struct CountedScreen final : LadderScreen {
    int screens = 0;
    void showScreen() override { ++screens; }
    void hideScreen() override { --screens; }
};

// The program's wiring of the race choice and the ladder, over scripted boxes.
struct LadderChoiceRig {
    ShellFixture f;
    ScriptedDialogs dialogs;
    RecordingConverter converter;
    FixedHeader raceHeader;
    TimingWorkflow timing{*(f.englishChosen(), f.app), f.screen, f.pause};
    LadderWorkflow* flow = nullptr;
    // Set: the disk has room for no more than this many bytes a file from
    // the moment the race is open and its ladder is taken up.
    std::uintmax_t roomAtTheLadder = 0;
    RaceWorkflow races{*f.app, dialogs, timing.core, stepsWithoutWizard([this](const std::string& text) {
                           std::unique_ptr<DiskFullAt> full;
                           if (roomAtTheLadder) full = std::make_unique<DiskFullAt>(roomAtTheLadder);
                           return flow->openQualificationRaces(text);
                       }),
                       parallelFormsAlone()};
    CountedScreen screen;
    LadderWorkflow ladders{*f.app, races, dialogs, converter, raceHeader, screen};
    LadderChoiceRig() {
        flow = &ladders;
        f.services.races = &races;
        f.services.on.ReadLadderControl = [this](const std::string& racePath) { ladders.ReadLadderControl(racePath); };
        f.services.on.ShowLadderScreen = [this] { ladders.ShowLadderScreen(); };
        f.services.on.LadderScreenShown = [this] { return ladders.screenUp(); };
        f.services.on.LadderScreenUp = [this] { return ladders.skiCross.LadderScreenUp; };
        f.services.on.LadderLoaded = [this] { return ladders.skiCross.MensActive || ladders.skiCross.LadiesActive; };
    }
    // A ski cross race of one run, its ladder not set up yet.
    std::string skiCrossRace(const std::string& name) {
        const std::string path = f.dir.file(name);
        RacesFixture::writeRace(path, 1);
        RaceSettings s;
        s.RaceFilePath = path;
        EXPECT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
        s.Discipline = "SX";
        EXPECT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
        return path;
    }
};

TEST(LadderOpenRules, TheLadderScreenComesOnlyWhenTheLadderControlFileIsWritten) {
    LadderChoiceRig rig;
    const std::string race = rig.skiCrossRace("SXMEN.cfg");
    const std::string input = rig.f.dir.file("SXM08.Mrc");
    writeLadderInput(input, 8);
    const std::string control = rig.f.dir.file("SXMEN.ini"), ladder = rig.f.dir.file("SXM08.MLD");

    // The stick is full once the race is open: no room for the control
    // file. The error box is closed (Ignore).
    rig.dialogs.openAnswers = {race, input};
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
    rig.dialogs.openAnswers = {race, input};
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
