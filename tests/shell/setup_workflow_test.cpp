// The race set-up inside the program: "New Race" from the main menu runs the
// new-race wizard, and a wizard given up removes exactly the files it made.

#include "shell/setup_workflow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "racefiles/race_file.h"
#include "racefiles/race_list.h"
#include "setup/setup_texts.h"
#include "shell/parallel_forms_alone.h"
#include "shell/race_workflow.h"
#include "shell/races_fixture.h"
#include "shell/shell_fixture.h"
#include "shell/timing_workflow.h"
#include "support/named_ports.h"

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
            RaceChoiceSteps{[this](NewRaceFiles& made) { return setup->setup.NewRace(made); },
                            [](const std::string&) { return false; }},
            parallelForms, layoutFormAlone(), portsByTheirNames());
        services.races = races.get();
        setup = std::make_unique<SetupWorkflow>(*app, *races, setupWindowsAlone());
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
    EXPECT_FALSE(fs::exists(club + "DH.VXJ"));
    EXPECT_TRUE(fs::exists(club + "DH.Ladies.cfg"));
}

// One answer of the operator to the new race's questions, in the order
// asked: a list entry, a button, or a typed answer.
struct Answer {
    char kind;  // 'l' list, 'b' button, 't' typed
    std::string value;
};

// Every file of a folder with its bytes.
std::map<std::string, std::string> folderContents(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder))
        files[e.path().filename().string()] = TempDir::readFile(e.path().string());
    return files;
}

// A new race given up at any of its questions, of each kind (individual,
// ski cross timed or from the ladder, parallel side by side and round
// robin with each of its questions), or cancelled on its review after all
// of them, leaves the race folder exactly as it was: every file it made
// goes, and the files that were there before, another race's whose name
// starts like this one's among them, keep every byte.
TEST(SetupWorkflow, ANewRaceGivenUpAtAnyQuestionLeavesTheFolderAsItWas) {
    const std::vector<Answer> timings = {{'t', "30.00"}, {'t', "1:10.00"}, {'t', "0:45.00"}, {'t', "5.00"}, {'t', ".3"}};
    auto join = [](std::vector<std::vector<Answer>> parts) {
        std::vector<Answer> all;
        for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    struct Kind {
        const char* name;
        bool fromLadder;              // "Ldr Race": the ladder named the race
        std::vector<Answer> script;   // every question's answer
        // The whole script sets the race up (a question without a Cancel
        // after it, the penalty of a parallel race, takes its safe answer):
        // Cancel on the review gives it up.
        bool completes;
    };
    // The list entries as the lists show them.
    std::string individual, dual, sideBySide, roundRobin;
    {
        SetupWorkflowFixture t;
        const Texts& texts = t.app->texts;
        individual = texts.ResText(setupText::IndividualStart);
        dual = texts.ResText(setupText::DualStart);
        sideBySide = texts.ResText(setupText::DualTypeBase + 1);
        roundRobin = texts.ResText(setupText::DualTypeBase + 2);
    }
    const std::vector<Kind> kinds = {
        {"individual", false,
         join({{{'l', "GS"}, {'b', "1"}, {'l', individual}, {'b', "1"}, {'b', "1"}},
               timings,
               {{'b', "0"}, {'t', "10.0.0.7"}, {'t', "2"}}}),
         true},
        {"ski cross timed", false, join({{{'l', "SX"}, {'b', "1"}, {'b', "2"}, {'b', "1"}}, timings,
                                         {{'b', "1"}, {'t', "1"}}}),
         true},
        {"ski cross from the ladder", true, join({{{'l', "SX"}, {'b', "2"}, {'b', "2"}, {'b', "1"}}, timings,
                                                  {{'b', "1"}, {'t', "1"}}}),
         true},
        {"parallel side by side", false,
         join({{{'l', "SL"}, {'b', "1"}, {'l', dual}, {'b', "1"}}, timings,
               {{'l', sideBySide}, {'t', "1"}, {'t', "Men"}}}),
         false},
        {"parallel round robin, bibs as positions", false,
         join({{{'l', "SL"}, {'b', "1"}, {'l', dual}, {'b', "1"}}, timings,
               {{'l', roundRobin}, {'t', "1"}, {'t', "Men"}, {'t', "4"}, {'b', "1"}, {'b', "1"}}}),
         true},
        {"parallel round robin, padded, each position's bib", false,
         join({{{'l', "SL"}, {'b', "1"}, {'l', dual}, {'b', "1"}}, timings,
               {{'l', roundRobin},
                {'t', "1"},
                {'t', "Men"},
                {'t', "4"},
                {'b', "2"},
                {'t', "100"},
                {'b', "2"},
                {'b', "2"},
                {'t', "1"},
                {'t', "2"},
                {'t', "3"},
                {'t', "4"}}}),
         true},
        {"parallel round robin, concurrent bibs", false,
         join({{{'l', "SL"}, {'b', "1"}, {'l', dual}, {'b', "1"}}, timings,
               {{'l', roundRobin},
                {'t', "1"},
                {'t', "Men"},
                {'t', "4"},
                {'b', "1"},
                {'b', "2"},
                {'b', "1"},
                {'t', "11"}}}),
         true},
    };
    for (const Kind& kind : kinds) {
        const std::size_t steps = kind.script.size() + (kind.completes ? 1 : 0);
        for (std::size_t answered = 0; answered < steps; ++answered) {
            SCOPED_TRACE(std::string(kind.name) + ", " + std::to_string(answered) + " answers given");
            SetupWorkflowFixture f;
            const std::string club = f.dir.file("Club") + "/";
            fs::create_directories(club);
            // Another race whose name starts like the new one's, and files of
            // a race of that name that once was there.
            for (const char* other : {"RACE.Men.cfg", "RACE.Men.VXL", "RACE.Men.PAR", "RACE.bak"})
                TempDir::writeFile(club + other, std::string("keep ") + other);
            const auto before = folderContents(club);
            for (std::size_t k = 0; k < std::min(answered, kind.script.size()); ++k) {
                const Answer& a = kind.script[k];
                if (a.kind == 'l') {
                    f.ui.listAnswers.push_back(a.value);
                } else if (a.kind == 'b') {
                    f.ui.buttonAnswers.push_back(std::stoi(a.value));
                } else {
                    f.ui.inputAnswers.push_back(InputBoxAnswer{1, a.value});
                }
            }
            if (kind.fromLadder) {
                f.app->race.RaceFilePath = club + "RACE.cfg";
                f.races->chooser.RaceChoice("Ldr Race");
            } else {
                f.dialogs.saveAnswers = {club + "RACE"};
                f.app->RaceEntry(1);
            }
            if (answered == kind.script.size()) {
                ASSERT_TRUE(f.setup->setup.newRaceOpen()) << "the whole script sets the race up";
                ASSERT_TRUE(f.setup->setup.parms.buttonsVisible);
                EXPECT_FALSE(f.app->state.CommandsEnabled) << "the main menu's commands wait for the review";
                f.setup->setup.parms.mouseDownCancel();
                f.setup->setup.parms.Cancel();
            }
            EXPECT_FALSE(f.setup->setup.newRaceOpen());
            EXPECT_FALSE(f.setup->setup.flags.NewRaceOpen);
            EXPECT_TRUE(f.app->state.CommandsEnabled) << "the main menu's commands are free again";
            EXPECT_EQ(f.app->race.RaceFilePath, "");
            const auto after = folderContents(club);
            std::vector<std::string> names, namesBefore;
            for (const auto& [name, bytes] : after) names.push_back(name);
            for (const auto& [name, bytes] : before) namesBefore.push_back(name);
            EXPECT_EQ(names, namesBefore);
            for (const auto& [name, bytes] : before)
                EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name << " changed";
        }
    }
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
