// The race-limits form inside the program: the timing loop's F3 opens it
// over the open race; what OK stores is the race's.

#include "shell/limits_workflow.h"

#include <gtest/gtest.h>

#include "racefiles/race_file.h"
#include "shell/parallel_forms_alone.h"
#include "shell/race_workflow.h"
#include "shell/races_fixture.h"
#include "shell/setup_workflow.h"
#include "shell/shell_fixture.h"
#include "shell/timing_workflow.h"

namespace vexal::test {
namespace {

// The form's window: each showing runs the test's operator on the form.
struct ScriptedLimitsWindow : LimitsWindow {
    std::function<void(LimitsForm&)> operatorOnForm;
    void showLimitsForm(LimitsForm& form) override { operatorOnForm(form); }
};

TEST(LimitsWorkflow, TheTimingLoopsF3OpensTheLimitsOfTheOpenRace) {
    ShellFixture f;
    f.englishChosen();
    ASSERT_EQ(f.app->Main(), StartupResult::Running);
    ScriptedDialogs dialogs;
    TimingWorkflow timing(*f.app, f.screen, f.pause);
    RaceWorkflow races(*f.app, dialogs, timing.core, stepsWithoutWizard(), parallelFormsAlone(), layoutFormAlone());
    f.services.races = &races;
    f.services.timing = &timing;
    SetupWorkflow setup(*f.app, races, setupWindowsAlone());
    ScriptedLimitsWindow window;
    LimitsWorkflow limits(*f.app, timing, setup.setup, window);
    f.services.limits = &limits;
    dialogs.openAnswers = {writeReadyRace(f.dir.file("Club") + "/")};
    f.app->RaceEntry(2);
    int shown = 0;
    window.operatorOnForm = [&](LimitsForm& form) {
        ++shown;
        ASSERT_TRUE(form.rows[0].shown);
        form.rows[0].text = "25.00";
        EXPECT_TRUE(form.Okay());
    };
    std::string line;
    EXPECT_FALSE(timing.runCommand("F3", line));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(f.app->race.StartInterval, 25);
    RaceSettings stored;
    stored.RaceFilePath = f.app->race.RaceFilePath;
    ASSERT_TRUE(LoadRaceHdr(stored, 0, Course::Blue, 36000).ok());
    EXPECT_EQ(stored.StartInterval, 25);
}

}  // namespace
}  // namespace vexal::test
