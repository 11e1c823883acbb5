// The clock synchronisation started from the program's own step bar: the
// main menu's clock label goes away while the form waits for the pulse and
// comes back once the pulse is taken.

#include <gtest/gtest.h>

#include "shell/ui/frm_main_menu.h"
#include "support_qt/timing_program.h"

namespace vexal::test {
namespace {

TEST(SyncMenuClock, TheMainMenuClockIsHiddenUntilTheSynchronisationPulseIsTaken) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5}));
    frmMainMenu* menu = t.window().mainMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->SyncTimer->isHidden());

    bool hiddenWhileWaiting = false;
    bool shownAfterPulse = false;
    t.op.button("", 1);
    t.op.button("", 1);
    t.op.then("", [&](QWidget* d) {
        auto* sync = qobject_cast<frmSyncTimer*>(d);
        if (!sync) return;
        hiddenWhileWaiting = menu->SyncTimer->isHidden();
        t.pair->write(TimerSimulator("Timy").pulse("C0", todUnits(10, 4, 0, 0)));
        waitUntil([&] { return t.app().race.SyncOffset > 0; });
        shownAfterPulse = !menu->SyncTimer->isHidden();
        sync->Command1()->click();
    });
    t.op.button("Place this Synchronization into another file", 0);
    t.clickPanel(1, 5);
    ASSERT_TRUE(waitUntil([&] { return t.op.done(); })) << t.op.report();
    ASSERT_GT(t.app().race.SyncOffset, 0) << t.op.report();
    EXPECT_TRUE(hiddenWhileWaiting);
    EXPECT_TRUE(shownAfterPulse);
    EXPECT_FALSE(menu->SyncTimer->isHidden());
}

}  // namespace
}  // namespace vexal::test
