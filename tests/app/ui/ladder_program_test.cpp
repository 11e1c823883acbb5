// The ski cross ladder screen in the program as main() builds it.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include "skicross/ladder_fixture.h"
#include "skicross/ui/frm_ldr_menu.h"
#include "support_qt/timing_program.h"

namespace vexal::test {
namespace {

// The ladder's activity output is the race's timing log that run control
// holds: while that log is open the first ladder shown asks no activity
// question, and "Exit Ladder Processing" closes it.
TEST(LadderProgram, TheTimingLogHeldOpenIsTheLaddersActivityOutput) {
    ProgramRig rig("test_app_ui");
    rig.chooseLanguage();
    Program& p = rig.build();
    p.window.endProgram = [](int) {};
    ASSERT_EQ(p.app.Main(), StartupResult::Running);
    ScriptedOperator op;

    p.app.race.RaceFilePath = rig.dir.file("SXMEN.cfg");
    p.app.race.Discipline = "SX";
    const std::string ladder = rig.dir.file("SXM08.MLD");
    writeLadderInput(ladder, 8);
    p.ladders.skiCross.MensLadderFile = ladder;
    p.races.runs.timingLog.open(p.app.race.RaceFilePath);
    ASSERT_TRUE(p.races.runs.timingLog.isOpen());

    p.ladders.ShowLadderScreen();
    auto* screen = p.window.findChild<frmLDRMenu*>();
    ASSERT_NE(screen, nullptr);
    screen->action(7017)->trigger();  // "Process Mens Race"
    QApplication::processEvents();
    EXPECT_TRUE(p.ladders.skiCross.MensActive);
    EXPECT_TRUE(op.seen.empty()) << op.report();
    EXPECT_TRUE(p.races.runs.timingLog.isOpen());
    EXPECT_EQ(TempDir::readFile(timingLogPath(p.app.race.RaceFilePath)), "");

    screen->action(7127)->trigger();  // "Exit Ladder Processing"
    QApplication::processEvents();
    EXPECT_FALSE(p.races.runs.timingLog.isOpen());
    EXPECT_FALSE(p.ladders.screenUp());
    EXPECT_TRUE(op.seen.empty()) << op.report();
}

}  // namespace
}  // namespace vexal::test
