// Which workflow steps the race state allows.

#include "shell/menu_steps.h"

#include <gtest/gtest.h>

#include "racefiles/race_settings.h"
#include "support/menu_steps_text.h"

namespace vexal::test {
namespace {

// Sets up a race in memory from each table row, computes its menu steps and compares them, as
// text, with the expected row. The steps build on each other: a race path allows F2, long enough
// serial settings F3, and a start code F4 to F6. A sync offset above 0 then allows F9, and with a
// chosen run also F7 and F8. F1 and F10 stay on in every row.
struct StepCase {
    const char* name;
    const char* racePath;
    const char* commSettings;
    const char* startCode;
    double syncOffset;
    int curRun;
    // One digit a step, '1' when it is enabled: "1111110011" has only F7 and F8 off.
    const char* steps;  // F1..F10
};

class MenuStepsTable : public ::testing::TestWithParam<StepCase> {};

TEST_P(MenuStepsTable, EnabledStepsFollowTheRaceState) {
    const auto& c = GetParam();
    RaceSettings race;
    race.RaceFilePath = c.racePath;
    race.TimerCommSettings = c.commSettings;
    // A code of blanks counts as unset, while " S " counts as set, so the surrounding spaces do
    // not matter.
    race.ChannelCodes[kChanStart] = c.startCode;
    // The rows fix the limit at zero: 0.01 is synchronised, 0 and -1 are not.
    race.SyncOffset = c.syncOffset;
    race.CurRun = static_cast<std::int16_t>(c.curRun);
    EXPECT_EQ(menuStepsText(computeMenuSteps(race)), c.steps);
}

// Each row's name becomes the last part of its test's name, so it must be unique and hold no
// spaces or punctuation, or GoogleTest rejects it.
INSTANTIATE_TEST_SUITE_P(
    Shell, MenuStepsTable,
    ::testing::Values(StepCase{"NoRace", "", "COM1: 9600,N,8,1", "S  ", 100, 1, "1000000001"},
                      StepCase{"RaceOpen", "/r/gs.cfg", "", "   ", 0, 0, "1100000001"},
                      // Eight characters after trimming are not yet serial settings; nine are.
                      StepCase{"EightCharacters", "/r/gs.cfg", "  COM1: 96  ", "S  ", 0, 0, "1100000001"},
                      StepCase{"NineCharacters", "/r/gs.cfg", "COM1: 960", "   ", 0, 0, "1110000001"},
                      StepCase{"StartCodeSet", "/r/gs.cfg", "COM1: 9600,N,8,1", " S ", 0, 0, "1111110001"},
                      StepCase{"RunChosenButNotSynchronised", "/r/gs.cfg", "COM1: 9600,N,8,1", "S", 0, 1, "1111110001"},
                      StepCase{"Synchronised", "/r/gs.cfg", "COM1: 9600,N,8,1", "S", 36000.5, 0, "1111110011"},
                      StepCase{"SynchronisedRunChosen", "/r/gs.cfg", "COM1: 9600,N,8,1", "S", 36000.5, 2, "1111111111"},
                      // Synchronised in the first second after midnight: the clocks are set all the same.
                      StepCase{"SynchronisedJustAfterMidnight", "/r/gs.cfg", "COM1: 9600,N,8,1", "S", 0.01, 1,
                               "1111111111"},
                      StepCase{"SynchronisedAtOneSecondPastMidnight", "/r/gs.cfg", "COM1: 9600,N,8,1", "S", 1, 1,
                               "1111111111"},
                      StepCase{"NegativeOffsetIsNotSynchronised", "/r/gs.cfg", "COM1: 9600,N,8,1", "S", -1, 1,
                               "1111110001"},
                      // A later step never shows without the earlier ones it builds on.
                      StepCase{"NoTimerButEverythingElse", "/r/gs.cfg", "", "S", 36000, 1, "1100000001"},
                      StepCase{"NoRaceButEverythingElse", "", "COM1: 9600,N,8,1", "S", 36000, 1, "1000000001"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexal::test
