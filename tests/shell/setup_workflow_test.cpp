// The race set-up inside the program: "New Race" from the main menu runs the
// new-race wizard, and a wizard given up removes exactly the files it made.

#include "shell/setup_workflow.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "shell/race_workflow.h"
#include "shell/races_fixture.h"
#include "shell/shell_fixture.h"

namespace vexal::test {
namespace {

namespace fs = std::filesystem;

struct SetupWorkflowFixture : ShellFixture {
    ScriptedDialogs dialogs;
    std::unique_ptr<RaceWorkflow> races;
    std::unique_ptr<SetupWorkflow> setup;

    SetupWorkflowFixture() {
        englishChosen();
        EXPECT_EQ(app->Main(), StartupResult::Running);
        ui.shown.clear();
        races = std::make_unique<RaceWorkflow>(*app, dialogs);
        races->install();
        setup = std::make_unique<SetupWorkflow>(*app, *races);
        setup->install();
    }
    int notYetImplementedShown() const {
        int n = 0;
        for (const auto& b : ui.shown)
            if (b.text.find("NOT YET IMPLEMENTED") != std::string::npos) ++n;
        return n;
    }
};

TEST(SetupWorkflow, ANewRaceGivenUpInTheWizardLeavesOnlyOtherRacesFiles) {
    SetupWorkflowFixture f;
    const std::string club = f.dir.file("Club") + "/";
    fs::create_directories(club);
    TempDir::writeFile(club + "DH.Ladies.cfg", "keep");

    f.dialogs.saveAnswers = {club + "DH"};
    f.ui.listAnswers.push_back(std::string("DH"));  // discipline
    f.ui.buttonAnswers.push_back(0);                // Cancel on the number of runs
    f.app->RaceEntry(1);

    EXPECT_EQ(f.notYetImplementedShown(), 0) << "the wizard, not its stand-in, took the new race";
    EXPECT_GE(f.ui.ofKind("list").size(), 1u);
    EXPECT_FALSE(fs::exists(club + "DH.cfg"));
    EXPECT_FALSE(fs::exists(club + "DH.VXL"));
    EXPECT_FALSE(fs::exists(club + "DH.log"));
    EXPECT_TRUE(fs::exists(club + "DH.Ladies.cfg"));
}

TEST(SetupWorkflow, TheSetUpTakesThePlaceOfItsStandIns) {
    SetupWorkflowFixture f;
    f.app->race.StartDelay = 77;
    f.app->services.ResetAllDefaults();
    EXPECT_EQ(f.app->race.StartDelay, 5.0) << "the full reset brought the defaults back";
    f.app->services.ViewCategoryBibs();
    EXPECT_EQ(f.notYetImplementedShown(), 0);
}

}  // namespace
}  // namespace vexal::test
