// Timing inside the program: "Time Race" loads the timing screen over the
// App's race and devices, its first tick sets the run up, and a timer that
// cannot be reached ends timing without the exit questions, back at the menu.

#include "shell/timing_workflow.h"

#include <gtest/gtest.h>

#include "devices/timer_catalogue.h"
#include "shell/race_workflow.h"
#include "shell/races_fixture.h"
#include "shell/shell_fixture.h"

namespace vexal::test {
namespace {

struct TimingWorkflowFixture : ShellFixture {
    ScriptedDialogs dialogs;
    std::unique_ptr<RaceWorkflow> races;
    std::unique_ptr<TimingWorkflow> timing;
    int screensShown = 0, screensHidden = 0;

    TimingWorkflowFixture() {
        englishChosen();
        EXPECT_EQ(app->Main(), StartupResult::Running);
        ui.shown.clear();
        races = std::make_unique<RaceWorkflow>(*app, dialogs);
        races->install();
        timing = std::make_unique<TimingWorkflow>(*app);
        timing->install();
        // The window side of the program: the screen loads the session.
        timing->showScreen = [this](TimingSession& s) {
            ++screensShown;
            s.Load();
        };
        timing->hideScreen = [this] { ++screensHidden; };
    }
};

std::string writeReadyRace(const std::string& folder) {
    std::filesystem::create_directories(folder);
    const std::string path = folder + "GS.cfg";
    RacesFixture::writeRace(path);
    RaceSettings s;
    s.RaceFilePath = path;
    EXPECT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
    applyTimerModel(s, *findTimerModel("Timy"));
    s.TimerComPort = "COM1 ";
    s.TimerBaud = "9600";
    s.TimerParity = "N";
    s.TimerDataBits = "8";
    s.TimerStopBits = "1";
    s.SyncOffset = 30000;
    s.SyncStamp = 30000;
    EXPECT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    return path;
}

TEST(TimingWorkflow, ATimerThatCannotBeReachedEndsTimingWithoutQuestionsBackAtTheMenu) {
    TimingWorkflowFixture f;
    const std::string club = f.dir.file("Club") + "/";
    f.dialogs.openAnswers = {writeReadyRace(club)};
    f.app->RaceEntry(2);
    ASSERT_EQ(menuStepsText(f.app->state.Steps).substr(8, 1), "1") << "Time Race is open";

    // No copy, start run 1, no inverted start orders.
    f.ui.buttonAnswers = {2, 1, 2, 1};
    f.app->DoMenuCommand(f.app->hotKeyFree(2409));
    ASSERT_EQ(f.screensShown, 1);
    EXPECT_TRUE(f.app->neighbours.TimingActive);
    EXPECT_TRUE(f.races->runs.timingLog.isOpen());

    // The first tick sets the run up; the App's timer port is empty, so the
    // link does not open and timing ends at once, without the run's questions.
    f.ui.buttonAnswers.clear();
    for (int tick = 0; tick < 5 && f.app->neighbours.TimingActive; ++tick) f.timing->session.Timer1();
    EXPECT_FALSE(f.app->neighbours.TimingActive);
    EXPECT_EQ(f.screensHidden, 1);
    EXPECT_TRUE(f.app->state.MenuActive) << "the main menu is back";
    EXPECT_FALSE(f.races->runs.timingLog.isOpen()) << "leaving timing closes the log";
    EXPECT_EQ(f.app->race.CurRun, 1);
    EXPECT_GE(f.ui.ofKind("button").size(), 1u) << "the operator is told the timer did not open";
}

TEST(TimingWorkflow, TheMainMenuClockShowsBlanksBeforeTheTimingSetUp) {
    TimingWorkflowFixture f;
    const std::string t = f.app->services.SyncedTimeOfDay();
    EXPECT_EQ(t.find_first_not_of(' '), std::string::npos) << "'" << t << "'";
}

}  // namespace
}  // namespace vexal::test
