// The ski cross ladder screen in the program as main() builds it.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include "common/path_routines.h"
#include "exchange/race_header_file.h"
#include "skicross/ladder_fixture.h"
#include "skicross/ui/frm_ldr_menu.h"
#include "support/fixture_pass.h"
#include "support_qt/timing_program.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

// The ladder's activity output is the race's timing log that run control
// holds: while that log is open the first ladder shown asks no activity
// question, and "Exit Ladder Processing" closes it.
TEST(LadderProgram, TheTimingLogHeldOpenIsTheLaddersActivityOutput) {
    ProgramRig rig("test_app_ui");
    rig.chooseLanguage();
    Program& p = rig.build();
    ASSERT_EQ(p.app.Main(), StartupResult::Running);
    ScriptedOperator op;

    p.app.race.RaceFilePath = rig.dir.file("SXMEN.cfg");
    p.app.race.Discipline = "SX";
    const std::string ladder = rig.dir.file("SXM08.MLD");
    // The ladder as its load leaves it in the race folder.
    inPass([&] { writeLadderInput(ladder, 8); });
    p.ladders.skiCross.MensLadderFile = ladder;
    p.races.runs.timingLog.open(p.app.race.RaceFilePath);
    ASSERT_TRUE(p.races.runs.timingLog.isOpen());
    // The log's lines: opening the log makes no file, its first line does.
    const std::string log = timingLogPath(p.app.race.RaceFilePath);
    auto logged = [&] { return FileExists(log) == 1 ? TempDir::readFile(log) : std::string(); };

    p.ladders.ShowLadderScreen();
    auto* screen = p.window.findChild<frmLDRMenu*>();
    ASSERT_NE(screen, nullptr);
    screen->action(7017)->trigger();  // "Process Mens Race"
    test::waitUntil([&] {
        return p.ladders.skiCross.MensActive && op.seen.empty() && p.races.runs.timingLog.isOpen() &&
               logged().empty();
    });
    EXPECT_TRUE(p.ladders.skiCross.MensActive);
    EXPECT_TRUE(op.seen.empty()) << op.report();
    EXPECT_TRUE(p.races.runs.timingLog.isOpen());
    EXPECT_EQ(logged(), "");

    screen->action(7127)->trigger();  // "Exit Ladder Processing"
    test::waitUntil([&] { return (!p.races.runs.timingLog.isOpen()) && !p.ladders.screenUp() && op.seen.empty(); });
    EXPECT_FALSE(p.races.runs.timingLog.isOpen());
    EXPECT_FALSE(p.ladders.screenUp());
    EXPECT_TRUE(op.seen.empty()) << op.report();
}

// Closing the program while a ski cross race's ladder is on the ladder
// screen lets it go at the first Yes: the race is a ski cross race by its
// own discipline or by the sibling race's header file read last (here by a
// report's pages). Any other race, or no ladder loaded, asks again.
TEST(LadderProgram, ClosingWithASkiCrossLadderLoadedAsksOnce) {
    struct Case {
        const char* name;
        const char* raceDiscipline;
        const char* headerDiscipline;  // "": no header file read
        bool ladderLoaded;
        bool closesAtOnce;
    } cases[] = {
        {"a ski cross race with its ladder", "SX", "", true, true},
        {"the sibling race's header says ski cross", "GS", "SX", true, true},
        {"the sibling race's header says slalom", "GS", " S", true, false},
        {"a ski cross race without a ladder", "SX", "SX", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRig rig("test_app_ui");
        rig.chooseLanguage();
        Program& p = rig.build();
        ASSERT_EQ(p.app.Main(), StartupResult::Running);
        ScriptedOperator op;

        p.app.race.RaceFilePath = rig.dir.file("SXMEN.cfg");
        p.app.race.Discipline = c.raceDiscipline;
        if (*c.headerDiscipline) {
            // The header file's data line carries the discipline at characters 47-48.
            std::string data = "XXX" + std::string(43, ' ') + c.headerDiscipline + "M";
            data.resize(65, ' ');
            TempDir::writeFile(rig.dir.file("SXMEN.HDR"), std::string(65, ' ') + data);
            ReportHeaderLines lines;
            ASSERT_TRUE(p.raceHeaderLines.readReportHeader(rig.dir.file("SXMEN.HDR"), lines));
        }
        const std::string ladder = rig.dir.file("SXM08.MLD");
        inPass([&] { writeLadderInput(ladder, 8); });
        p.ladders.skiCross.MensLadderFile = ladder;
        p.races.runs.timingLog.open(p.app.race.RaceFilePath);
        p.ladders.ShowLadderScreen();
        auto* screen = p.window.findChild<frmLDRMenu*>();
        ASSERT_NE(screen, nullptr);
        if (c.ladderLoaded) {
            screen->action(7017)->trigger();  // "Process Mens Race"
            test::waitUntil([&] { return p.ladders.skiCross.MensActive; });
        }
        ASSERT_EQ(p.ladders.skiCross.MensActive, c.ladderLoaded);

        op.button("Are You Sure You Wish to Exit Vexal", 1);                       // Yes
        if (!c.closesAtOnce) op.button("Are You Sure You Wish to Exit Vexal", 0);  // No, the second time
        EXPECT_EQ(p.app.QueryUnload(), c.closesAtOnce);
        EXPECT_TRUE(op.done()) << op.report();
        EXPECT_TRUE(op.unexpected.empty()) << op.report();
        p.races.runs.closeTimingLog();
    }
}

}  // namespace
}  // namespace vexal::test
