// The set penalty of a parallel race as the operator gives it: the set-up's
// questions answered in the program's own boxes and the value typed key by
// key into the box's entry field. What he types is what the race keeps.

#include <gtest/gtest.h>

#include <QLineEdit>

#include "common/ui/box_script.h"
#include "common/ui/qt_test_helpers.h"
#include "parallel/parallel_races.h"
#include "parallel/scripted_parallel_side.h"
#include "platform/qt_ui_entry_field.h"
#include "platform/sound_player.h"
#include "racefiles/race_file.h"
#include "support/scripted_clock.h"
#include "support/temp_dir.h"
#include "parallel/scripted_layout.h"

namespace vexal::test {
namespace {

struct PenaltyFixture {
    QApplication& app = testQtApp("test_parallel_ui");
    SoundPlayer sound;
    QtUiPort port{sound};
    CoreBoxes core{port};
    BoxScript script{port};
    ScriptedClock clock;
    RaceSettings race;
    struct NoRunLines : RunLinesOwner {
        void clearRunLines() override {}
    } runLines;
    ScriptedParallelSide side;
    ScriptedLayout layoutForm;
    ParallelRaces par{race, core.boxes, clock, runLines, side, side, layoutForm};

    PenaltyFixture() {
        race.RaceType = 3;
        race.DualType = 2;
        race.StartTrigger = "S";
    }
};

TEST(ParallelPenaltyEntry, TheValueTypedIsTheValueKept) {
    const struct {
        bool bothRuns;
        const char* typed;
        double kept;
    } cases[] = {
        {false, "1800", 1800.0},    {true, "1800", 1800.0}, {false, "12.5", 12.5},
        {true, "9999.99", 9999.99}, {false, "0", 0.0},
    };
    for (const auto& c : cases) {
        PenaltyFixture f;
        QString shown;
        f.script.click(1);                   // "&Yes": a set penalty in run 1
        f.script.click(c.bothRuns ? 0 : 1);  // run 2 too: the cancel button reads "&Yes"
        f.script.then([&](QDialog* d) {
            auto* box = static_cast<frmQueryBox*>(d);
            ASSERT_NE(box->field(), nullptr);
            box->field()->setFocus();
            typeText(box->field(), QString::fromLatin1(c.typed));
            shown = box->field()->text();
            box->button(1)->click();
        });
        int rule = -1;
        double time = -1;
        f.par.AskParallelPenalty("Men", rule, time);
        EXPECT_EQ(f.script.pending(), 0u) << c.typed;
        EXPECT_EQ(f.script.unscripted, 0) << c.typed;
        EXPECT_EQ(shown.toStdString(), c.typed) << "the field holds every key typed";
        EXPECT_EQ(rule, c.bothRuns ? 2 : 1) << c.typed;
        EXPECT_DOUBLE_EQ(time, c.kept) << c.typed;
    }
}

}  // namespace
}  // namespace vexal::test
