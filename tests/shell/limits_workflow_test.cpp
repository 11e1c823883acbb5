// The race-limits form inside the program: the timing loop's F3 opens it
// over the open race; what OK stores is the race's.

#include "shell/limits_workflow.h"

#include <gtest/gtest.h>

#include <memory>

#include "racefiles/race_file.h"
#include "shell/parallel_forms_alone.h"
#include "shell/race_workflow.h"
#include "shell/races_fixture.h"
#include "shell/setup_workflow.h"
#include "shell/shell_fixture.h"
#include "shell/timing_workflow.h"
#include "support/named_ports.h"

namespace vexal::test {
namespace {

// The form's window: each showing runs the test's operator on the form.
struct ScriptedLimitsWindow : LimitsWindow {
    std::function<void(LimitsForm&)> operatorOnForm;
    void showLimitsForm(LimitsForm& form) override { operatorOnForm(form); }
};

// The program's timing, race, set-up and limits workflows over a ready race,
// opened as the operator opens it; the limits form's window is the test's.
struct LimitsRig {
    ShellFixture f;
    ScriptedDialogs dialogs;
    std::unique_ptr<TimingWorkflow> timing;
    std::unique_ptr<RaceWorkflow> races;
    std::unique_ptr<SetupWorkflow> setup;
    ScriptedLimitsWindow window;
    std::unique_ptr<LimitsWorkflow> limits;

    // Fails the calling test when the program does not start.
    bool open() {
        f.englishChosen();
        if (f.app->Main() != StartupResult::Running) return false;
        timing = std::make_unique<TimingWorkflow>(*f.app, f.screen, f.pause);
        races = std::make_unique<RaceWorkflow>(*f.app, dialogs, timing->core, stepsWithoutWizard(),
                                               parallelFormsAlone(), layoutFormAlone(), portsByTheirNames());
        f.services.races = races.get();
        f.services.timing = timing.get();
        setup = std::make_unique<SetupWorkflow>(*f.app, *races, setupWindowsAlone());
        limits = std::make_unique<LimitsWorkflow>(*f.app, *timing, setup->setup, window);
        f.services.limits = limits.get();
        dialogs.openAnswers = {writeReadyRace(f.dir.file("Club") + "/")};
        f.app->RaceEntry(2);
        return true;
    }
};

TEST(LimitsWorkflow, TheTimingLoopsF3OpensTheLimitsOfTheOpenRace) {
    LimitsRig rig;
    ASSERT_TRUE(rig.open());
    ShellFixture& f = rig.f;
    TimingWorkflow& timing = *rig.timing;
    ScriptedLimitsWindow& window = rig.window;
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

// F3 shows the program's own switches (printing, on-course info, the traps,
// each timed section) and stores the operator's answers back into them;
// each switch taken from on to off and from off to on. Giving up "log
// only" picks the printer from the PC's list, the last one chosen first.
TEST(LimitsWorkflow, TheFormShowsAndStoresTheProgramsSwitches) {
    constexpr int LogOnlyRow = 5, OnCourseRow = 8, PushRow = 13, FinishRow = 14, FirstSectionRow = 15;
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "from on to off" : "from off to on");
        LimitsRig rig;
        ASSERT_TRUE(rig.open());
        ShellFixture& f = rig.f;
        TimingWorkflow& timing = *rig.timing;
        ScriptedLimitsWindow& window = rig.window;

        // A live-linked race with both traps and two intermediate sections.
        f.app->race.LiveLinkOn = 1;
        f.app->race.TrapDistance[0] = 10;
        f.app->race.TrapDistance[6] = 12;
        f.app->race.IntCount = 2;
        f.printers.installed = {"Desk", "Office"};
        f.app->state.PrinterList = {"Desk", "Office"};
        f.app->state.DefaultPrinterNo = 1;
        f.app->state.PrinterName = on ? "" : "Desk";
        f.app->state.PrinterIndex = on ? -1 : 0;
        f.app->state.SendOnCourseInfo = on;
        f.app->devices.traps.PushStartActive = on;
        f.app->devices.traps.FinishTrapActive = on;
        auto& sections = timing.ranking().tables(Course::Blue).SectionOn;
        sections[1] = sections[2] = on ? 'Y' : 'N';
        f.ui.listAnswers = {std::string("Office")};

        int shown = 0;
        window.operatorOnForm = [&](LimitsForm& form) {
            ++shown;
            for (int row : {LogOnlyRow, OnCourseRow, PushRow, FinishRow, FirstSectionRow, FirstSectionRow + 1}) {
                ASSERT_TRUE(form.rows[static_cast<std::size_t>(row)].shown) << row;
                EXPECT_EQ(form.rows[static_cast<std::size_t>(row)].yes, std::optional<bool>(on)) << row;
                form.choose(row, !on);
            }
            EXPECT_TRUE(form.Okay());
        };
        std::string line;
        EXPECT_FALSE(timing.runCommand("F3", line));
        ASSERT_EQ(shown, 1);
        if (on) {
            const auto lists = f.ui.ofKind("list");
            ASSERT_EQ(lists.size(), 1u);
            EXPECT_EQ(lists[0].buttons, (std::vector<std::string>{"Desk", "Office"}));
            EXPECT_EQ(lists[0].defaultButton, 1);
            EXPECT_EQ(f.app->state.PrinterName, "Office");
            EXPECT_EQ(f.app->state.PrinterIndex, 1);
        } else {
            EXPECT_TRUE(f.ui.ofKind("list").empty());
            EXPECT_EQ(f.app->state.PrinterIndex, -1) << "the activity goes to the log only";
        }
        EXPECT_EQ(f.app->state.SendOnCourseInfo, !on);
        EXPECT_EQ(f.app->devices.traps.PushStartActive, !on);
        EXPECT_EQ(f.app->devices.traps.FinishTrapActive, !on);
        EXPECT_EQ(sections[1], on ? 'N' : 'Y');
        EXPECT_EQ(sections[2], on ? 'N' : 'Y');
    }
}

}  // namespace
}  // namespace vexal::test
