// Leaving any of the four boxes of a section's row runs that row's rule: an
// interval row works out the elapsed time and the speed, a speed-trap row
// the speed, and a trap time cleared keeps the speed shown until the
// interval row is left. Each box of both rows of an intermediate, run 1 and
// run 2.

#include <gtest/gtest.h>

#include "editing/editor_race.h"

namespace vexal::test {
namespace {

TEST(SectionBoxRules, LeavingAnyBoxOfARowRunsThatRowsRule) {
    for (const int run : {1, 2}) {
        struct Row {
            const char* name;
            bool trapRow;
            double after;  // seconds after the start typed; -1: the row cleared
            const char *elapsed, *speed;
        };
        // 20 m between the interval (30 s after the start) and the trap.
        const std::vector<Row> rows = {
            {"interval row", false, 25, "0:25.00", "12.00"},  // 20 m in 6 s
            {"trap row", true, 32, "0:30.00", "36.00"},       // 20 m in 2 s
            {"trap row cleared", true, -1, "0:30.00", "72.00"},
        };
        for (const Row& row : rows) {
            const bool trapRow = row.trapRow;
            for (int k = 0; k < 4; ++k) {
                SCOPED_TRACE("run " + std::to_string(run) + ", " + row.name + ", box " + std::to_string(k + 1));
                EditorRace race({.racers = 10, .intCount = 1, .raceType = 2});
                race.rig.race.ChannelCodes[kChanSpd1] = "C8 ";
                race.rig.race.TrapDistance[1] = 20;
                const double start = run == 1 ? 36000 : 40000;
                RacerRec r = race.racer(3);
                r.S1Tod = 36000;
                r.F1Tod = 36090;
                r.E1Sec = "00090.00 ";
                if (run == 2) r.S2Tod = start;
                r.Sect[1].IntTod = start + 30;
                r.Sect[1].IntSec = "00030.00 ";
                r.Sect[1].TrapTod = start + 31;
                r.Sect[1].TrapSpd = "72.00 ";
                r.FinFlg = 1;
                race.write(3, r);
                race.rig.race.CurRun = static_cast<std::int16_t>(run);
                race.ui.buttonAnswers = {run};
                race.edit(3, [&](RacerEditor& e) {
                    const int first = trapRow ? sectionTrapBox(1) : intervalBox(1);
                    const auto parts =
                        splitTimeText(row.after < 0 ? std::string() : SecsToTime(start + row.after, 2, 0));
                    for (int b = 0; b < 4; ++b) e.setBox(first + b, parts[static_cast<std::size_t>(b)]);
                    e.LostFocus(first + k);
                    const auto elapsed = static_cast<std::size_t>(elapsedReadout(1));
                    const auto speed = static_cast<std::size_t>(speedReadout(1));
                    EXPECT_EQ(e.Readout[elapsed], row.elapsed);
                    EXPECT_EQ(e.Readout[speed], row.speed);
                    e.Cancel();
                });
            }
        }
    }
}

}  // namespace
}  // namespace vexal::test
