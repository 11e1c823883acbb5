// The race set-up inside the program: "New Race" from the main menu runs the
// new-race wizard, and a wizard given up removes exactly the files it made.

#include "shell/setup_workflow.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "racefiles/race_file.h"
#include "racefiles/race_list.h"
#include "setup/setup_texts.h"
#include "shell/parallel_forms_alone.h"
#include "shell/race_workflow.h"
#include "shell/races_fixture.h"
#include "shell/shell_fixture.h"
#include "shell/timing_workflow.h"

namespace vexal::test {
namespace {

namespace fs = std::filesystem;

struct SetupWorkflowFixture : ShellFixture {
    // A parallel race is entered on the set-up's own forms, as the program
    // does; this program has no timer set-up, so a timer configuration is
    // refused.
    struct SetupForms final : ParallelForms {
        SetupWorkflowFixture& f;
        explicit SetupForms(SetupWorkflowFixture& fixture) : f(fixture) {}
        void showCategoryEntry(int cat, const std::string& raceName) override {
            f.setup->setup.ShowCategoryEntry(std::to_string(cat), true, raceName);
        }
        void askCategoryParms(int cat) override { f.setup->setup.AskCategoryParms(cat, true); }
        void viewCategoryBibs() override { f.setup->setup.ViewCategoryBibs(); }
        bool configTimer() override { return false; }
    };
    ScriptedDialogs dialogs;
    SetupForms parallelForms{*this};
    std::unique_ptr<TimingWorkflow> timing;
    std::unique_ptr<RaceWorkflow> races;
    std::unique_ptr<SetupWorkflow> setup;

    SetupWorkflowFixture() {
        englishChosen();
        EXPECT_EQ(app->Main(), StartupResult::Running);
        ui.shown.clear();
        timing = std::make_unique<TimingWorkflow>(*app, screen, pause);
        races = std::make_unique<RaceWorkflow>(
            *app, dialogs, timing->core,
            RaceChoiceSteps{[this] { return setup->setup.NewRace(); }, [](const std::string&) { return false; }},
            parallelForms, layoutFormAlone());
        services.races = races.get();
        setup = std::make_unique<SetupWorkflow>(*app, *races);
        services.setup = setup.get();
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

    EXPECT_GE(f.ui.ofKind("list").size(), 1u) << "the wizard took the new race";
    EXPECT_FALSE(fs::exists(club + "DH.cfg"));
    EXPECT_FALSE(fs::exists(club + "DH.VXL"));
    EXPECT_FALSE(fs::exists(club + "DH.log"));
    EXPECT_TRUE(fs::exists(club + "DH.Ladies.cfg"));
}

TEST(SetupWorkflow, TheFullResetAndTheCategoryListAreTheSetUps) {
    SetupWorkflowFixture f;
    f.app->race.StartDelay = 77;
    f.app->services.ResetAllDefaults();
    EXPECT_EQ(f.app->race.StartDelay, 5.0) << "the full reset brought the defaults back";
    f.setup->setup.catForm.Cat = "7";
    f.app->services.ViewCategoryBibs();
    EXPECT_EQ(f.setup->setup.catForm.Cat, "1") << "the category list starts at the first category";
}

TEST(SetupWorkflow, AParallelRaceIsDefinedInTheWizardAndItsRoundsStartFromRunControl) {
    SetupWorkflowFixture f;
    const std::string club = f.dir.file("Club") + "/";
    fs::create_directories(club);
    f.dialogs.saveAnswers = {club + "PSL"};
    auto text = [&](int id) { return f.app->texts.ResText(id); };
    for (int id : {0, setupText::DualStart, setupText::DualTypeBase + 2})
        f.ui.listAnswers.push_back(id == 0 ? std::string("SL") : text(id));
    // One run; not a para event; the race's timings; one parallel race named
    // Men of 4 racers, not padded, bibs as start positions; every later
    // question answered by its cancel button.
    for (int b : {1, 1, 1, 1}) f.ui.buttonAnswers.push_back(b);
    for (const char* a : {"30.00", "1:10.00", "0:45.00", "5.00", ".3", "1", "Men", "4"})
        f.ui.inputAnswers.push_back(InputBoxAnswer{1, a});
    f.app->RaceEntry(1);

    const std::string path = club + "PSL.cfg";
    auto races = readRaceList(raceListPath(path));
    ASSERT_TRUE(races.ok()) << races.message();
    ASSERT_EQ(races->size(), 1u);
    EXPECT_EQ((*races)[0].name, "Men");
    EXPECT_EQ(fs::file_size(ChangeExt(path, "PRS")), 1998u);
    RaceSettings s;
    s.RaceFilePath = path;
    ASSERT_TRUE(LoadRaceHdr(s, 1, Course::Blue, 36000).ok());
    EXPECT_EQ(s.cat(1).CatBibList, "4,3");
    EXPECT_EQ(s.ParRound, 4);
    EXPECT_EQ(s.DualType, 2);

    // The first run of the round: the round control lets it start.
    f.app->race.ChannelCodes[kChanFinish] = "F  ";
    f.app->race.CurCat = {0, 0};
    ASSERT_TRUE(SaveRaceHdr(f.app->race, Course::Blue).ok());
    f.ui.shown.clear();
    for (int b : {1, 2, 1, 2}) f.ui.buttonAnswers.push_back(b);
    EXPECT_TRUE(f.app->services.ChooseRun());
    int roundBoxes = 0;
    for (const auto& b : f.ui.shown)
        if (b.text.find("ROUND ROBIN - 4 Racers - Run 0") != std::string::npos) ++roundBoxes;
    EXPECT_EQ(roundBoxes, 1);
    EXPECT_EQ(f.app->race.CurRun, 1);
    f.races->runs.closeTimingLog();
}

// The set-up keeps the main menu's steps while its forms are open and gives
// them back as they stood: each of the ten steps, F10 the last, alone on.
TEST(SetupWorkflow, TheMenuStepsTheSetUpKeepsComeBackAsTheyStood) {
    SetupWorkflowFixture f;
    for (int step = 1; step <= MenuStepCount; ++step) {
        MenuSteps alone;
        alone.enabled[static_cast<std::size_t>(step)] = true;
        f.app->SetMenuSteps(alone);
        const StepFlags kept = f.setup->setup.menuSteps();
        f.app->SetMenuSteps(MenuSteps{});
        f.setup->setup.setMenuSteps(kept);
        for (int k = 1; k <= MenuStepCount; ++k) EXPECT_EQ(f.app->state.Steps[k], k == step) << step << " / " << k;
    }
}

}  // namespace
}  // namespace vexal::test
