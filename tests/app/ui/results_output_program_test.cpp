// The results output window as the program opens it when the operator
// leaves timing for the results: the program's own window, shown over the
// main window until the operator closes it.

#include <gtest/gtest.h>

#include <QPushButton>

#include "exchange/ui/frm_vexal_output.h"
#include "support_qt/timing_program.h"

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
