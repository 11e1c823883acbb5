// The program built exactly as main() builds it, offscreen: every hook and
// port of its core objects must be the program's own. What is still a
// stand-in is listed by name here, so a feature whose hook the program never
// sets fails this test instead of passing its own tests while dead in the
// program.

#include <gtest/gtest.h>

#include "app/program.h"
#include "shell/shell_fixture.h"
#include "support/memory_settings.h"
#include "support/temp_dir.h"
#include "support_qt/qt_app.h"

namespace vexal::test {
namespace {

struct BuiltProgram {
    TempDir dir;
    MemorySettings settings;
    QtUiPort ui;
    QtClock clock;
    ScriptedHttp http;
    RecordingShell shell;
    std::unique_ptr<Program> program;

    BuiltProgram() {
        testQtApp("test_app_ui");
        AppEnvironment env;
        env.programFolder = (dir.path() / "bin").string();
        env.documentsFolder = (dir.path() / "Documents").string();
        env.platformName = "Test OS 1.0";
        program = std::make_unique<Program>(ProgramPorts{ui, settings, clock, http, shell, env});
    }
};

std::vector<std::string> emptyOf(std::initializer_list<std::pair<const char*, bool>> hooks) {
    std::vector<std::string> out;
    for (const auto& [name, set] : hooks)
        if (!set) out.push_back(name);
    return out;
}

TEST(ProgramWiring, EveryHookOfTheCoreObjectsIsTheProgramsOwnButTheListedStandIns) {
    BuiltProgram b;
    Program& p = *b.program;

    // The shell's services: those of parts not yet in the program.
    EXPECT_EQ(p.app.standInsLeft(),
              (std::vector<std::string>{"RacerLoad", "EditRacerFromTiming", "UtilityMenu", "ResultsOutput",
                                        "ViewReport", "ChooseDisplayBoard", "ChooseMatrixBoard", "ListPrinters",
                                        "SelectPrinter", "FeedBoardTimeOfDay", "RefocusRacerEdit", "BlankFirstBoard"}));

    // Run control: the parallel rounds and run 2's start order are not built.
    const RunControlHooks& r = p.races.runs.hooks;
    EXPECT_EQ(emptyOf({{"refreshMenuState", bool(r.refreshMenuState)},
                       {"focusMainWindow", bool(r.focusMainWindow)},
                       {"roundControl", bool(r.roundControl)},
                       {"run2Order", bool(r.run2Order)},
                       {"numOnCourse", bool(r.numOnCourse)},
                       {"commsError", bool(r.commsError)},
                       {"closeTimer", bool(r.closeTimer)}}),
              (std::vector<std::string>{"roundControl", "run2Order"}));

    // The timing core: its services, host and queries are the program's.
    TimingCore& core = p.timing.core;
    EXPECT_EQ(&core.parts.services, static_cast<TimingServices*>(&p.timing));
    EXPECT_EQ(&core.parts.host, static_cast<TimingHost*>(&p.timing));
    EXPECT_EQ(&core.parts.TimingCommand, &p.app.neighbours.TimingCommand);
    EXPECT_TRUE(bool(core.parts.askBibOrCat));
    EXPECT_TRUE(bool(core.parts.playSound));
    const CourseOpsHooks& h = core.ops.hooks;
    EXPECT_EQ(emptyOf({{"askBibOrCat", bool(h.askBibOrCat)},
                       {"setCategory", bool(h.setCategory)},
                       {"parallelDns", bool(h.parallelDns)},
                       {"sendDisplayBoards", bool(h.sendDisplayBoards)},
                       {"logLine", bool(h.logLine)},
                       {"saveHeader", bool(h.saveHeader)}}),
              std::vector<std::string>{});
    // Bibs are asked in the program's query box.
    EXPECT_TRUE(p.timing.bibQuery.hasBox());
    EXPECT_TRUE(p.races.bibQuery.hasBox());
    // The partner rules of a parallel DNF belong to the parallel races.
    EXPECT_FALSE(bool(core.commands.parallelDnf));
}

TEST(ProgramWiring, RunControlCountsTheRacersOnBothCoursesOfTheTimingCore) {
    BuiltProgram b;
    Program& p = *b.program;
    TimingCore& core = p.timing.core;
    ASSERT_TRUE(bool(p.races.runs.hooks.numOnCourse));
    EXPECT_EQ(p.races.runs.hooks.numOnCourse(), 0);
    core.blue.setUp(0);
    core.red.setUp(0);
    core.blue.CourseTable[0][1].setRacerText("   4 Racer 4");
    core.blue.OnCourseCount[0] = 1;
    core.red.CourseTable[0][1].setRacerText("  14 Racer 14");
    core.red.OnCourseCount[0] = 1;
    p.app.race.DualType = 1;
    EXPECT_EQ(p.races.runs.hooks.numOnCourse(), 2);
}

}  // namespace
}  // namespace vexal::test
