// Windows the program's services open and close: the results output window
// (leaving timing for the results) and the race's parameters.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include "exchange/ui/frm_vexal_output.h"
#include "setup/ui/frm_race_parms.h"
#include "support_qt/timing_program.h"
#include "support_qt/wait_until.h"

namespace vexal::test {
namespace {

TEST(ResultsOutputProgram, TheProgramShowsItsResultsOutputWindowUntilItIsClosed) {
    if (!VirtualSerialPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5}));
    bool shown = false;
    t.op.then("", [&](QWidget* w) {
        auto* form = qobject_cast<frmVexalOutput*>(w);
        if (!form) return;
        shown = form->isVisible();
        form->cmdCancel()->click();
    });
    t.app().services.ResultsOutput();
    ASSERT_TRUE(waitUntil([&] { return t.op.done(); })) << t.op.report();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
}

}  // namespace
}  // namespace vexal::test

namespace vexal::test {
namespace {

// The race's parameters window, opened over an open race, is taken down
// when the shell asks the program to unload it (a new ski-cross race goes
// straight back to the main menu).
TEST(RaceParmsProgram, UnloadingTheParametersClosesTheProgramsWindow) {
    if (!VirtualSerialPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5}));
    t.program->setup.setup.EditRaceParameters();
    test::waitUntil(
        [&] { return (t.program->setupWindows.raceParms() != nullptr) && t.program->setup.setup.parms.loaded; });
    ASSERT_NE(t.program->setupWindows.raceParms(), nullptr);
    EXPECT_TRUE(t.program->setup.setup.parms.loaded);
    t.app().services.UnloadRaceParms();
    ASSERT_TRUE(waitUntil([&] {
        frmRaceParms* f = t.program->setupWindows.raceParms();
        return f == nullptr || !f->isVisible();
    }));
    EXPECT_FALSE(t.program->setup.setup.parms.loaded);
}

}  // namespace
}  // namespace vexal::test
