// The channel forms: codes and trap lengths of an individual race with their
// refusals, the start and finish codes of a parallel race by start trigger,
// the start-trigger questions of the configuration step with what a cancel
// leaves behind, and the serial settings form.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "common/boxes.h"
#include "common/text_routines.h"
#include "devices/timer_catalogue.h"
#include "devices/timer_choice.h"
#include "racefiles/race_file.h"
#include "scripted_devices.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support/timer_models.h"
#include "timer_setup_fixture.h"

namespace vexal {
namespace {

using test::ScriptedLink;

class ChannelsTest : public test::TimerSetupTest {
protected:
    void SetUp() override {
        ports.ports = {"COM1", "COM3"};
        race.RaceFilePath = dir.file("race.cfg");
        race.RaceType = 2;
        applyTimerModel(race, *findTimerModel("Timy"));
        race.TimerComPort = "COM1";
        for (auto& c : race.ChannelCodes) c = "   ";
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
        hooks.on.returnToMainMenu = [&] { ++menus; };
    }

    RaceSettings saved() {
        RaceSettings s;
        s.RaceFilePath = race.RaceFilePath;
        EXPECT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 0).ok());
        return s;
    }
    // Types a code as the operator does: into the field, then leaves it.
    void type(TimerConfigForm& f, int field, const std::string& code) {
        f.channelGotFocus(field);
        f.channelChanged(field, code);
        f.channelLostFocus(field);
    }

    TimerConfigForm& form = setup.timerConfig;
    int menus = 0;
};

// ---- frmTimerConfig ----

TEST_F(ChannelsTest, NewRaceShowsEmptyFieldsAndHiddenEndTraps) {
    form.Load();
    EXPECT_TRUE(form.intervalRowsEnabled);
    for (int i : {0, 1, 5, 6, 10, 16}) EXPECT_EQ(form.Channel[static_cast<std::size_t>(i)], "") << i;
    for (const auto& l : form.TrapLen) EXPECT_EQ(l, "0.00");
    EXPECT_FALSE(form.startTrapShown);
    EXPECT_FALSE(form.finishTrapShown);
    ASSERT_TRUE(form.Okay());
    const RaceSettings s = saved();
    EXPECT_EQ(s.IntCount, 0);
    EXPECT_EQ(s.ChannelCodes[kChanStart], "   ");
    EXPECT_EQ(menus, 1);
    EXPECT_FALSE(devices.traps.PushStartActive);
}

TEST_F(ChannelsTest, OkayStoresCodesLengthsAndTrapFlags) {
    form.Load();
    form.cmdTrap(0);
    form.cmdTrap(6);
    type(form, 0, "c0");
    type(form, 10, "c9");
    form.trapLenGotFocus(0);
    form.trapLenChanged(0, "12.5");
    form.trapLenLostFocus(0);
    type(form, 1, "c2");
    type(form, 2, "c3");
    type(form, 6, "c1");
    type(form, 16, "c8");
    form.trapLenGotFocus(6);
    form.trapLenChanged(6, "999.99");
    form.trapLenLostFocus(6);
    ASSERT_TRUE(form.Okay()) << ::testing::PrintToString(messages());
    const RaceSettings s = saved();
    EXPECT_EQ(s.ChannelCodes[kChanStart], "C0 ");
    EXPECT_EQ(s.ChannelCodes[kChanSpd0], "C9 ");
    EXPECT_EQ(s.ChannelCodes[kChanInt1], "C2 ");
    EXPECT_EQ(s.ChannelCodes[kChanInt2], "C3 ");
    EXPECT_EQ(s.ChannelCodes[kChanFinish], "C1 ");
    EXPECT_EQ(s.ChannelCodes[kChanSpd6], "C8 ");
    EXPECT_EQ(s.IntCount, 2);
    EXPECT_DOUBLE_EQ(s.TrapDistance[0], 12.5);
    EXPECT_DOUBLE_EQ(s.TrapDistance[6], 999.99);
    EXPECT_TRUE(devices.traps.PushStartActive);
    EXPECT_TRUE(devices.traps.FinishTrapActive);

    // Opened again, the trap rows show because their codes are set.
    form.Load();
    EXPECT_TRUE(form.startTrapShown);
    EXPECT_EQ(form.Channel[10], "C9");
    EXPECT_EQ(form.TrapLen[0], "12.50");
}

TEST_F(ChannelsTest, RefusedOkayStoresNothing) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> codes;
        std::string message;
    } cases[] = {
        // Neither field was just changed: the check on Okay still finds them.
        {"finish equals trap after interval 2",
         {{0, "C0"}, {1, "C2"}, {2, "C3"}, {12, "C1"}, {6, "C1"}},
         "Duplicate Channel Names Not Allowed -- Please Change"},
        {"interval 3 without interval 2", {{0, "C0"}, {1, "C2"}, {3, "C4"}, {6, "C1"}}, "Intervals Can Not be Skipped"},
        {"trap code without a length",
         {{0, "C0"}, {1, "C2"}, {2, "C3"}, {11, "C7"}, {6, "C1"}},
         "Trap Length must be Greater than 0.00 -- Please Change"},
    };
    race.IntCount = 4;
    race.ChannelCodes[kChanFinish] = "OLD";
    ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
    const std::string before = test::TempDir::readFile(race.RaceFilePath);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.shown.clear();
        form.Load();
        for (const auto& [field, code] : c.codes) form.Channel[static_cast<std::size_t>(field)] = code;
        EXPECT_FALSE(form.Okay());
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(race.IntCount, 4);  // committed only with the rest
        EXPECT_EQ(race.ChannelCodes[kChanFinish], "OLD");
        EXPECT_EQ(test::TempDir::readFile(race.RaceFilePath), before);
        EXPECT_EQ(menus, 0);
    }
    EXPECT_EQ(form.focusRequest, TimerConfigForm::TrapLenFocus + 1);
}

TEST_F(ChannelsTest, DuplicateOnLeavingTheChangedField) {
    form.Load();
    type(form, 0, "C0");
    type(form, 6, "C0");
    EXPECT_EQ(messages(), std::vector<std::string>{"Duplicate Channel Names Not Allowed -- Please Change"});
    EXPECT_EQ(form.focusRequest, 6);
    // Leaving the other field, which did not change last, says nothing.
    ui.shown.clear();
    form.channelLostFocus(0);
    EXPECT_TRUE(messages().empty());
}

// A field number the window does not have (7-9 lie between the location and
// the trap columns) is ignored and does not take the place of the field
// changed last.
TEST_F(ChannelsTest, AStrayFieldNumberIsIgnored) {
    form.Load();
    type(form, 0, "C0");
    form.channelChanged(6, "c0");  // the start's code, not yet left
    for (const int stray : {7, 9, 17, -1}) {
        SCOPED_TRACE(stray);
        form.channelChanged(stray, "C5");
        form.channelLostFocus(stray);
        EXPECT_EQ(form.focusRequest, -1);
    }
    EXPECT_TRUE(messages().empty());
    form.channelLostFocus(6);  // still the field changed last
    EXPECT_EQ(messages(), std::vector<std::string>{"Duplicate Channel Names Not Allowed -- Please Change"});
    EXPECT_EQ(form.focusRequest, 6);
    type(form, 6, "C1");
    ASSERT_TRUE(form.Okay());
    EXPECT_EQ(saved().ChannelCodes[kChanFinish], "C1 ");
    EXPECT_EQ(saved().ChannelCodes[kChanStart], "C0 ");
}

TEST_F(ChannelsTest, EmptyingALocationEmptiesThePlacesAfterIt) {
    race.ChannelCodes[kChanStart] = "C0 ";
    for (int k = 0; k < 5; ++k) {
        race.ChannelCodes[kChanInt1 + k] = "I" + std::to_string(k + 1) + " ";
        race.ChannelCodes[kChanSpd1 + k] = "S" + std::to_string(k + 1) + " ";
        race.TrapDistance[static_cast<std::size_t>(k + 1)] = 10;
    }
    race.ChannelCodes[kChanFinish] = "C1 ";
    form.Load();
    type(form, 2, "");
    EXPECT_EQ(form.Channel[1], "I1");
    EXPECT_EQ(form.Channel[11], "S1");
    for (int k = 2; k <= 5; ++k) {
        EXPECT_EQ(form.Channel[static_cast<std::size_t>(k)], "");
        EXPECT_EQ(form.Channel[static_cast<std::size_t>(k + 10)], "");
        EXPECT_EQ(form.TrapLen[static_cast<std::size_t>(k)], "0.00");
    }
    EXPECT_EQ(form.Channel[6], "C1");
    ASSERT_TRUE(form.Okay());
    EXPECT_EQ(race.IntCount, 1);
    EXPECT_EQ(race.ChannelCodes[kChanSpd2], "   ");
    EXPECT_DOUBLE_EQ(race.TrapDistance[2], 0);
}

// A trap typed on a row whose interval is blank is kept as typed, code and
// length, with the intervals before it; nothing the operator typed on a
// shown row is dropped.
TEST_F(ChannelsTest, ATrapAfterABlankIntervalIsKeptAsTyped) {
    form.Load();
    ASSERT_TRUE(form.intervalRowsEnabled);
    type(form, 0, "C0");
    type(form, 1, "C2");
    type(form, 13, "t3");
    form.trapLenGotFocus(3);
    form.TrapLen[3] = "42.5";
    form.trapLenLostFocus(3);
    type(form, 6, "C1");
    ASSERT_TRUE(form.Okay());
    const RaceSettings s = saved();
    EXPECT_EQ(s.IntCount, 1);
    EXPECT_EQ(s.ChannelCodes[kChanInt1], "C2 ");
    EXPECT_EQ(s.ChannelCodes[kChanInt3], "   ");
    EXPECT_EQ(s.ChannelCodes[kChanSpd3], "T3 ");
    EXPECT_DOUBLE_EQ(s.TrapDistance[3], 42.5);
    EXPECT_TRUE(ui.ofKind("button").empty());
}

// Emptying a trap's code empties its length to "0.00", after the start, an
// interval and the finish alike; the other traps keep theirs.
TEST_F(ChannelsTest, EmptyingATrapCodeEmptiesItsLength) {
    for (const int row : {0, 3, 6}) {
        SCOPED_TRACE("trap row " + std::to_string(row));
        race.ChannelCodes[kChanStart] = "C0 ";
        race.ChannelCodes[kChanFinish] = "C1 ";
        for (int k = 1; k <= 3; ++k) race.ChannelCodes[kChanInt1 + k - 1] = "I" + std::to_string(k) + " ";
        race.ChannelCodes[kChanSpd0] = "S0 ";
        race.ChannelCodes[kChanSpd3] = "S3 ";
        race.ChannelCodes[kChanSpd6] = "S6 ";
        race.TrapDistance = {12.5, 0, 0, 30, 0, 0, 20.25};
        form.Load();
        ASSERT_EQ(form.TrapLen[static_cast<std::size_t>(row)],
                  TimerConfigForm::lengthText(race.TrapDistance[static_cast<std::size_t>(row)]));
        type(form, row + TimerConfigForm::TrapField, "");
        const std::array<std::string, 7> lengths{row == 0 ? "0.00" : "12.50", "0.00", "0.00",
                                                 row == 3 ? "0.00" : "30.00", "0.00", "0.00",
                                                 row == 6 ? "0.00" : "20.25"};
        EXPECT_EQ(form.TrapLen, lengths);
        EXPECT_TRUE(messages().empty());
        ASSERT_TRUE(form.Okay());
        EXPECT_DOUBLE_EQ(race.TrapDistance[static_cast<std::size_t>(row)], 0);
    }
}

TEST_F(ChannelsTest, MissingLengthBringsTheFocusBack) {
    form.Load();
    type(form, 0, "C0");
    type(form, 1, "C2");
    type(form, 11, "C7");
    form.trapLenGotFocus(1);
    EXPECT_EQ(form.TrapLen[1], "");  // "0.00" emptied for a fresh number
    form.trapLenLostFocus(1);
    EXPECT_EQ(form.MissingLengthRow, 1);
    EXPECT_EQ(form.TrapLen[1], "0.00");
    form.channelGotFocus(6);
    EXPECT_EQ(messages(), std::vector<std::string>{"Trap Length must be Greater than 0.00 -- Please Change"});
    EXPECT_EQ(form.focusRequest, TimerConfigForm::TrapLenFocus + 1);
    EXPECT_EQ(form.MissingLengthRow, -1);

    // A length typed without a trap code is dropped.
    form.trapLenGotFocus(2);
    form.trapLenChanged(2, "30");
    form.trapLenLostFocus(2);
    EXPECT_EQ(form.TrapLen[2], "0.00");
}

TEST_F(ChannelsTest, DisabledTrapIsRememberedUntilItsCodeIsUsedElsewhere) {
    race.ChannelCodes[kChanSpd0] = "C9 ";
    race.TrapDistance[0] = 15;
    form.Load();
    ASSERT_TRUE(form.startTrapShown);
    form.cmdTrap(10);
    EXPECT_EQ(form.Channel[10], "");
    EXPECT_EQ(form.TrapLen[0], "0.00");
    form.cmdTrap(0);
    EXPECT_EQ(form.Channel[10], "C9");
    EXPECT_EQ(form.TrapLen[0], "15.00");

    form.cmdTrap(10);
    type(form, 6, "C9");
    form.cmdTrap(0);
    EXPECT_EQ(form.Channel[10], "");
    EXPECT_EQ(form.TrapLen[0], "0.00");
}

// A code is kept as typed in capitals and three characters at most, so two
// codes that differ only after their third character are the same code.
TEST_F(ChannelsTest, ACodeIsKeptInCapitalsAndThreeCharactersAtMost) {
    form.Load();
    type(form, 0, "c0xy");
    EXPECT_EQ(form.Channel[0], "C0X");
    type(form, 6, "C0XZ");
    EXPECT_EQ(form.Channel[6], "C0X");
    EXPECT_EQ(messages(), std::vector<std::string>{"Duplicate Channel Names Not Allowed -- Please Change"});
    type(form, 6, "abc");
    EXPECT_EQ(form.Channel[6], "ABC");
}

// A code is stored left-justified and padded to three, however the operator
// typed it: a timer's line carries "C0 ", and a code stored as " C0" would
// never match a pulse. Both channel forms store codes the same way.
TEST_F(ChannelsTest, ACodeTypedWithBlanksIsStoredLeftJustified) {
    struct Case {
        const char* typed;
        const char* stored;
    } cases[] = {{" c0", "C0 "}, {"  7", "7  "}, {"c0 ", "C0 "}, {"c1x", "C1X"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed '") + c.typed + "'");
        form.Load();
        type(form, 0, c.typed);
        type(form, 6, "F9");
        ASSERT_TRUE(form.Okay()) << ::testing::PrintToString(messages());
        EXPECT_EQ(saved().ChannelCodes[kChanStart], c.stored);
    }
}

// All five intervals count, and the fifth may not skip the fourth.
TEST_F(ChannelsTest, AllFiveIntervalsAreCountedAndTheFifthCannotSkipTheFourth) {
    struct Case {
        std::vector<int> intervals;
        int count;  // -1: refused as a skip
    } cases[] = {{{1, 2, 3, 4, 5}, 5}, {{1, 2, 3, 4}, 4}, {{1, 2, 3, 5}, -1}, {{}, 0}, {{2}, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.intervals));
        ui.shown.clear();
        for (auto& code : race.ChannelCodes) code = "   ";
        form.Load();
        type(form, 0, "C0");
        type(form, 6, "C1");
        for (int k : c.intervals) type(form, k, "I" + std::to_string(k));
        if (c.count < 0) {
            EXPECT_FALSE(form.Okay());
            EXPECT_EQ(messages(), std::vector<std::string>{"Intervals Can Not be Skipped"});
            continue;
        }
        ASSERT_TRUE(form.Okay()) << ::testing::PrintToString(messages());
        EXPECT_EQ(race.IntCount, c.count);
        EXPECT_EQ(race.ChannelCodes[kChanInt5], c.count == 5 ? "I5 " : "   ");
    }
}

// Either end trap, disabled, is emptied with its length 0.00 and comes back
// as it was; a length missing in its own row is no longer asked for, one
// missing in another row still is.
TEST_F(ChannelsTest, EitherEndTrapDisabledIsEmptiedAndDropsOnlyItsOwnMissingLength) {
    struct End {
        const char* what;
        int row, enable, disable;
        ChannelCode code;
    } ends[] = {{"after the start", 0, 0, 10, kChanSpd0}, {"after the finish", 6, 6, 16, kChanSpd6}};
    for (const End& e : ends) {
        SCOPED_TRACE(e.what);
        race.ChannelCodes[e.code] = "C9 ";
        race.TrapDistance[static_cast<std::size_t>(e.row)] = 15;
        form.Load();
        const std::size_t field = static_cast<std::size_t>(e.row + TimerConfigForm::TrapField);
        const std::size_t row = static_cast<std::size_t>(e.row);
        ASSERT_EQ(form.Channel[field], "C9");
        form.cmdTrap(e.disable);
        EXPECT_EQ(form.Channel[field], "");
        EXPECT_EQ(form.TrapLen[row], "0.00");
        form.cmdTrap(e.enable);
        EXPECT_EQ(form.Channel[field], "C9");
        EXPECT_EQ(form.TrapLen[row], "15.00");

        // Its own length missing: disabling the trap drops the question.
        form.trapLenGotFocus(e.row);
        form.trapLenChanged(e.row, "");
        form.trapLenLostFocus(e.row);
        ASSERT_EQ(form.MissingLengthRow, e.row);
        form.cmdTrap(e.disable);
        EXPECT_EQ(form.MissingLengthRow, -1);
        form.cmdTrap(e.enable);

        // Another row's length missing: it is still asked for.
        type(form, 1, "I1");
        type(form, 11, "S1");
        form.trapLenGotFocus(1);
        form.trapLenLostFocus(1);
        ASSERT_EQ(form.MissingLengthRow, 1);
        form.cmdTrap(e.disable);
        EXPECT_EQ(form.MissingLengthRow, 1);
        race.ChannelCodes[e.code] = "   ";
        race.TrapDistance[static_cast<std::size_t>(e.row)] = 0;
    }
}

// A trap code whose length is missing is asked for when the operator moves
// on, also after going back through the trap code itself; only emptying
// the code drops the question.
TEST_F(ChannelsTest, TheMissingLengthIsAskedForUntilItsTrapCodeIsEmptied) {
    for (const bool emptied : {false, true}) {
        SCOPED_TRACE(emptied ? "code emptied" : "code kept");
        ui.shown.clear();
        form.Load();
        type(form, 0, "C0");
        type(form, 1, "I1");
        type(form, 11, "S1");
        form.trapLenGotFocus(1);
        form.trapLenLostFocus(1);
        ASSERT_EQ(form.MissingLengthRow, 1);
        type(form, 11, emptied ? "" : "S1");
        form.channelGotFocus(6);
        if (emptied) {
            EXPECT_TRUE(messages().empty());
            EXPECT_EQ(form.MissingLengthRow, -1);
        } else {
            EXPECT_EQ(messages(), std::vector<std::string>{"Trap Length must be Greater than 0.00 -- Please Change"});
            EXPECT_EQ(form.focusRequest, TimerConfigForm::TrapLenFocus + 1);
        }
    }
}

// Emptying the start empties the places after it: a race with intermediate
// times gets "0.00" in each interval's length, one without keeps its
// disabled interval rows empty.
TEST_F(ChannelsTest, EmptyingTheStartLeavesDisabledIntervalRowsEmpty) {
    for (const int raceType : {2, 1}) {
        SCOPED_TRACE(raceType);
        race.RaceType = static_cast<std::int16_t>(raceType);
        form.Load();
        type(form, 0, "");
        EXPECT_EQ(form.TrapLen[0], "0.00");
        for (std::size_t k = 1; k <= 5; ++k) EXPECT_EQ(form.TrapLen[k], raceType == 2 ? "0.00" : "") << k;
    }
}

TEST_F(ChannelsTest, RaceWithoutIntervalsDropsItsHiddenIntervalCodes) {
    // Codes left from when the race had intervals would still take pulses.
    race.RaceType = 1;
    race.IntCount = 2;
    race.ChannelCodes[kChanInt1] = "C1 ";
    race.ChannelCodes[kChanInt2] = "C2 ";
    race.ChannelCodes[kChanSpd1] = "C5 ";
    race.TrapDistance[1] = 20;
    form.Load();
    EXPECT_FALSE(form.intervalRowsEnabled);
    EXPECT_EQ(form.Channel[1], "");
    type(form, 0, "C0");
    type(form, 6, "C1");
    ASSERT_TRUE(form.Okay());
    const RaceSettings s = saved();
    EXPECT_EQ(s.IntCount, 0);
    EXPECT_EQ(s.ChannelCodes[kChanFinish], "C1 ");
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(s.ChannelCodes[kChanInt1 + k], "   ");
        EXPECT_EQ(s.ChannelCodes[kChanSpd1 + k], "   ");
        EXPECT_DOUBLE_EQ(s.TrapDistance[static_cast<std::size_t>(k + 1)], 0);
    }
}

// The interval rows are the individual start's with intermediate timing
// alone: any other race type, or a wave or mass start, shows them disabled
// and empty, and its Okay counts no interval.
TEST_F(ChannelsTest, IntervalRowsOnlyForAnIndividualStartWithIntermediates) {
    struct Case {
        int raceType, startKind;
        bool rows;
    } cases[] = {
        {2, 0, true}, {2, 1, false}, {2, 2, false}, {1, 0, false}, {1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("race type " + std::to_string(c.raceType) + ", start kind " + std::to_string(c.startKind));
        race.RaceType = static_cast<std::int16_t>(c.raceType);
        race.StartKind = static_cast<std::int16_t>(c.startKind);
        race.ChannelCodes[kChanStart] = "C0 ";
        race.ChannelCodes[kChanFinish] = "C1 ";
        race.ChannelCodes[kChanInt1] = "C2 ";
        race.ChannelCodes[kChanSpd1] = "C5 ";
        race.TrapDistance[1] = 20;
        race.IntCount = 1;
        form.Load();
        EXPECT_EQ(form.intervalRowsEnabled, c.rows);
        EXPECT_EQ(form.Channel[1], c.rows ? "C2" : "");
        EXPECT_EQ(form.Channel[11], c.rows ? "C5" : "");
        EXPECT_EQ(form.TrapLen[1], c.rows ? "20.00" : "");
        ASSERT_TRUE(form.Okay());
        const RaceSettings s = saved();
        EXPECT_EQ(s.IntCount, c.rows ? 1 : 0);
        EXPECT_EQ(s.ChannelCodes[kChanInt1], c.rows ? "C2 " : "   ");
        EXPECT_EQ(s.ChannelCodes[kChanFinish], "C1 ");
    }
}

// Each end trap's flag follows its own length: the trap after the start and
// the trap after the finish, one without the other.
TEST_F(ChannelsTest, EachEndTrapFlagFollowsItsOwnTrap) {
    struct Case {
        const char *startLen, *finishLen;  // nullptr: the trap stays disabled
        bool push, finish;
    } cases[] = {
        {nullptr, nullptr, false, false},
        {"12.5", nullptr, true, false},
        {nullptr, "20", false, true},
        {"12.5", "20", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.startLen ? c.startLen : "-") + " / " + (c.finishLen ? c.finishLen : "-"));
        for (auto& code : race.ChannelCodes) code = "   ";
        race.TrapDistance = {};
        devices.traps = {!c.push, !c.finish};
        form.Load();
        type(form, 0, "c0");
        type(form, 6, "c1");
        for (const auto& [row, len, code] : {std::tuple{0, c.startLen, "c8"}, std::tuple{6, c.finishLen, "c9"}}) {
            if (!len) continue;
            form.cmdTrap(row);
            type(form, row + TimerConfigForm::TrapField, code);
            form.trapLenGotFocus(row);
            form.trapLenChanged(row, len);
            form.trapLenLostFocus(row);
        }
        ASSERT_TRUE(form.Okay()) << ::testing::PrintToString(messages());
        EXPECT_EQ(devices.traps.PushStartActive, c.push);
        EXPECT_EQ(devices.traps.FinishTrapActive, c.finish);
        const RaceSettings s = saved();
        EXPECT_EQ(s.TrapDistance[0] > 0, c.push);
        EXPECT_EQ(s.TrapDistance[6] > 0, c.finish);
    }
}

TEST_F(ChannelsTest, CancelStoresNothing) {
    form.Load();
    type(form, 0, "C0");
    form.Cancel();
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(race.ChannelCodes[kChanStart], "   ");
}

TEST_F(ChannelsTest, LengthTexts) {
    EXPECT_EQ(TimerConfigForm::lengthText(0), "0.00");
    EXPECT_EQ(TimerConfigForm::lengthText(12.5), "12.50");
    EXPECT_EQ(TimerConfigForm::lengthText(999.99), "999.99");
    EXPECT_EQ(TimerConfigForm::lengthText(0.29), "0.29");
}

// ---- ConfigTimer and frmTimerCfgPar ----

TEST_F(ChannelsTest, ConfigTimerOpensTheIndividualForm) {
    bool menuUp = true;
    hooks.on.menuActive = [&] { return menuUp; };
    hooks.on.unloadMainMenu = [&] { menuUp = false; };
    bool shown = false;
    hooks.on.showTimerConfig = [&](TimerConfigForm&) { shown = true; };
    EXPECT_TRUE(setup.ConfigTimer());
    EXPECT_TRUE(shown);
    EXPECT_FALSE(menuUp);  // the form takes the main menu's place
    EXPECT_EQ(race.StartTrigger, "Y");
    EXPECT_TRUE(ui.shown.empty());
}

class ParallelTest : public ChannelsTest {
protected:
    void SetUp() override {
        ChannelsTest::SetUp();
        race.RaceType = 3;
        race.DualType = 2;  // a round robin whose rounds are not set up yet
        race.StartTrigger = "Y";
        race.ChannelCodes[kChanStart] = "C0 ";
        race.ChannelCodes[kChanStart2] = "C2 ";
        race.ChannelCodes[kChanFinish] = "C1 ";
        race.ChannelCodes[kChanFinish2] = "C3 ";
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
    }
    void answer(const std::vector<int>& buttons) { ui.buttonAnswers.assign(buttons.begin(), buttons.end()); }
};

TEST_F(ParallelTest, SingleStartWand) {
    answer({1});  // Yes
    hooks.on.showParallelChannels = [&](ParallelChannelsForm& f) {
        EXPECT_EQ(f.banner, "Both Starts Triggered by Channel");
        EXPECT_FALSE(f.fieldShown[1]);
        EXPECT_EQ(f.Channel[2], "C0");  // the common start field holds the former start code
        f.channelChanged(2, "");
        EXPECT_FALSE(f.Okay());
        f.channelChanged(2, "c5");
        EXPECT_TRUE(f.Okay());
    };
    EXPECT_TRUE(setup.ConfigTimer());
    EXPECT_EQ(messages().back(), "Channel Name can not be Blank");
    const RaceSettings s = saved();
    EXPECT_EQ(s.StartTrigger, "S");
    EXPECT_EQ(s.ChannelCodes[kChanStart], "C5 ");
    EXPECT_EQ(s.ChannelCodes[kChanStart2], "   ");
}

TEST_F(ParallelTest, StartsTypedOnTheKeyboard) {
    race.TimerLayout.ChanLen = 2;
    answer({2, 2});  // No, then Yes
    hooks.on.showParallelChannels = [&](ParallelChannelsForm& f) {
        EXPECT_FALSE(f.fieldShown[1]);
        EXPECT_FALSE(f.fieldShown[2]);
        EXPECT_TRUE(f.Okay());
    };
    EXPECT_TRUE(setup.ConfigTimer());
    const RaceSettings s = saved();
    EXPECT_EQ(s.StartTrigger, "T");
    EXPECT_EQ(s.ChannelCodes[kChanStart], "TR ");
    EXPECT_EQ(s.ChannelCodes[kChanStart2], "   ");
    EXPECT_EQ(triggerCode(3), "TRI");
    EXPECT_EQ(triggerCode(1), "T  ");
}

TEST_F(ParallelTest, SeparateStartsAndDuplicates) {
    answer({2, 1});  // No, then No: method required
    EXPECT_FALSE(setup.ConfigTimer());
    EXPECT_EQ(messages().back(), "Start Trigger method required - Please re-enter");
    EXPECT_EQ(race.StartTrigger, "Y");

    race.ParRound = 1;  // the qualification race first: no question
    ui.shown.clear();
    hooks.on.showParallelChannels = [&](ParallelChannelsForm& f) {
        f.channelChanged(4, "C0");
        f.channelLostFocus(4);
        EXPECT_EQ(f.focusRequest, 4);
        EXPECT_FALSE(f.Okay());
        f.channelChanged(4, "C4");
        EXPECT_TRUE(f.Okay());
    };
    EXPECT_TRUE(setup.ConfigTimer());
    EXPECT_EQ(messages().front(), "Duplicate Channel Names Not Allowed -- Please Change");
    EXPECT_EQ(saved().ChannelCodes[kChanFinish2], "C4 ");
}

TEST_F(ParallelTest, CancelledFormRestoresTriggerAndStartCodes) {
    const std::string before = test::TempDir::readFile(race.RaceFilePath);
    answer({1});  // single start wand moves START into START2
    hooks.on.showParallelChannels = [&](ParallelChannelsForm& f) { f.Cancel(); };
    EXPECT_FALSE(setup.ConfigTimer());
    EXPECT_EQ(race.StartTrigger, "Y");
    EXPECT_EQ(race.ChannelCodes[kChanStart], "C0 ");
    EXPECT_EQ(race.ChannelCodes[kChanStart2], "C2 ");
    // A later header write stores the settings as they were.
    ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
    EXPECT_EQ(test::TempDir::readFile(race.RaceFilePath), before);

    answer({2, 2});  // keyboard trigger, then cancelled
    EXPECT_FALSE(setup.ConfigTimer());
    EXPECT_EQ(race.StartTrigger, "Y");
    EXPECT_EQ(race.ChannelCodes[kChanStart], "C0 ");

    // The same form opened again after a cancel and closed with Okay keeps
    // what the operator chose: the earlier cancel is over.
    answer({1});  // single start wand
    hooks.on.showParallelChannels = [&](ParallelChannelsForm& f) {
        f.channelChanged(2, "c7");
        EXPECT_TRUE(f.Okay());
    };
    EXPECT_TRUE(setup.ConfigTimer());
    EXPECT_EQ(race.StartTrigger, "S");
    const RaceSettings s = saved();
    EXPECT_EQ(s.StartTrigger, "S");
    EXPECT_EQ(s.ChannelCodes[kChanStart], "C7 ");
    EXPECT_EQ(s.ChannelCodes[kChanStart2], "   ");
}

// How both courses start is asked before the form, in the first race of
// a round robin and from its second round on, not in its first round (the
// qualification). Any answer that leaves the start method open cancels the
// configuration: no form, the start trigger as it was.
TEST_F(ParallelTest, EachAnswerToTheStartQuestionsInEachRound) {
    const std::string wand = "Start both courses with a single Start Wand";
    const std::string typed = "Trigger both Course Starts by typing a 'T' on the keyboard";
    const std::string required = "Start Trigger method required - Please re-enter";
    struct Case {
        const char* name;
        int parRound;
        std::vector<int> answers;  // the wand question (Yes, No), then the typed trigger (No, Yes)
        bool formShown;
        const char* triggerInForm;
        std::vector<std::string> boxes;  // questions and messages, in turn
    } cases[] = {
        {"one start wand", 0, {1}, true, "S", {wand}},
        {"typed starts", 0, {2, 2}, true, "T", {wand, typed}},
        {"neither", 0, {2, 1}, false, "", {wand, typed, required}},
        {"typed trigger question left", 0, {2, 0}, false, "", {wand, typed}},
        {"wand question left", 0, {0}, false, "", {wand}},
        {"round 1: no question", 1, {}, true, "Y", {}},
        {"round 2, wand question left", 2, {0}, false, "", {wand}},
        {"round 2, one start wand", 2, {1}, true, "S", {wand}},
        {"round 3, wand question left", 3, {0}, false, "", {wand}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        race.StartTrigger = "T";
        race.ChannelCodes[kChanStart] = "TRI";
        race.ChannelCodes[kChanStart2] = "   ";
        race.ParRound = c.parRound;
        answer(c.answers);
        ui.shown.clear();
        std::string triggerInForm;
        bool shown = false;
        hooks.on.showParallelChannels = [&](ParallelChannelsForm& f) {
            shown = true;
            triggerInForm = race.StartTrigger;
            f.Cancel();
        };
        EXPECT_FALSE(setup.ConfigTimer());
        EXPECT_EQ(shown, c.formShown);
        EXPECT_EQ(triggerInForm, c.triggerInForm);
        EXPECT_EQ(messages(), c.boxes);
        EXPECT_EQ(race.StartTrigger, "T");
        EXPECT_EQ(race.ChannelCodes[kChanStart], "TRI");
        EXPECT_EQ(race.ChannelCodes[kChanStart2], "   ");
    }
}

// What the form shows for each start trigger: which fields, the start
// captions, the banner and the codes the fields open with.
TEST_F(ParallelTest, EachStartTriggerShowsItsOwnFields) {
    struct Case {
        const char* name;
        int parRound;
        std::vector<int> answers;
        std::array<bool, 4> shown;  // Blue start, Red start, Blue finish, Red finish
        bool startCaptions;
        std::string banner;
        std::array<std::string, 4> codes;
    };
    const std::vector<Case> cases = {
        {"separate starts", 1, {}, {true, true, true, true}, true, "", {"C0", "C2", "C1", "C3"}},
        {"one start wand", 0, {1}, {false, true, true, true}, false, "Both Starts Triggered by Channel",
         {"", "C0", "C1", "C3"}},
        {"typed starts", 0, {2, 2}, {false, false, true, true}, false,
         "Both Starts will be Triggered by typing   a  'T'", {"", "", "C1", "C3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        race.StartTrigger = "Y";
        race.ChannelCodes[kChanStart] = "C0 ";
        race.ChannelCodes[kChanStart2] = "C2 ";
        race.ParRound = c.parRound;
        answer(c.answers);
        bool shown = false;
        hooks.on.showParallelChannels = [&](ParallelChannelsForm& f) {
            shown = true;
            for (int i = 1; i <= 4; ++i) {
                EXPECT_EQ(f.fieldShown[static_cast<std::size_t>(i)], c.shown[static_cast<std::size_t>(i - 1)])
                    << "field " << i;
                EXPECT_EQ(f.Channel[static_cast<std::size_t>(i)], c.codes[static_cast<std::size_t>(i - 1)])
                    << "field " << i;
            }
            EXPECT_EQ(f.startCaptionsShown, c.startCaptions);
            EXPECT_EQ(f.banner, c.banner);
            f.Cancel();
        };
        EXPECT_FALSE(setup.ConfigTimer());
        EXPECT_TRUE(shown);
    }
}

// Typed codes are capitals of three characters at most; leaving a field
// refuses it only when it repeats another field's code and is the field
// changed last; a field number no window has is ignored and does not take
// the place of the field changed last.
TEST_F(ParallelTest, TypedCodesAndStrayFieldNumbers) {
    race.ParRound = 1;
    hooks.on.showParallelChannels = [&](ParallelChannelsForm& f) {
        f.channelChanged(3, "c5x9");
        EXPECT_EQ(f.Channel[3], "C5X");
        f.channelLostFocus(3);  // no other field holds it
        EXPECT_EQ(f.focusRequest, -1);
        f.channelChanged(4, "C0");  // the Blue start's code
        f.channelLostFocus(1);      // the Blue start was not changed: left alone
        EXPECT_EQ(f.focusRequest, -1);
        for (int stray : {0, 5, -1}) {
            SCOPED_TRACE(stray);
            f.channelChanged(stray, "C5X");
            f.channelLostFocus(stray);
            EXPECT_EQ(f.focusRequest, -1);
        }
        EXPECT_TRUE(messages().empty());
        f.channelLostFocus(4);  // still the field changed last
        EXPECT_EQ(f.focusRequest, 4);
        f.channelChanged(4, "C4");
        EXPECT_TRUE(f.Okay());
    };
    EXPECT_TRUE(setup.ConfigTimer());
    EXPECT_EQ(saved().ChannelCodes[kChanFinish], "C5X");
    EXPECT_EQ(saved().ChannelCodes[kChanFinish2], "C4 ");
}

// Which fields Okay wants filled depends on how the starts are triggered:
// separate starts all four, one start wand the common start and both
// finishes, typed starts both finishes. A code typed with blanks around it
// is stored left-justified like any other.
TEST_F(ParallelTest, OkayWantsTheFieldsTheStartTriggerUses) {
    struct Case {
        const char* trigger;
        int emptied;  // the field left blank (0 none)
        bool refused;
    } cases[] = {
        {"Y", 1, true},  {"Y", 2, true}, {"Y", 3, true}, {"Y", 4, true},  {"Y", 0, false},
        {"S", 1, false}, {"S", 2, true}, {"S", 3, true}, {"S", 4, true},  {"T", 1, false},
        {"T", 2, false}, {"T", 3, true}, {"T", 4, true}, {"T", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.trigger) + ", field " + std::to_string(c.emptied) + " blank");
        race.StartTrigger = c.trigger;
        ui.shown.clear();
        ParallelChannelsForm f(race, boxes, setup, hooks);
        f.Load();
        for (int i = 1; i <= 4; ++i) f.channelChanged(i, i == c.emptied ? "" : " c" + std::to_string(i));
        EXPECT_EQ(f.Okay(), !c.refused);
        if (c.refused) {
            EXPECT_EQ(messages(), std::vector<std::string>{"Channel Name can not be Blank"});
            EXPECT_EQ(f.focusRequest, c.emptied);
        } else {
            EXPECT_TRUE(messages().empty());
            EXPECT_EQ(race.ChannelCodes[kChanFinish], "C3 ");
            EXPECT_EQ(race.ChannelCodes[kChanFinish2], "C4 ");
        }
    }
}

// Okay refuses a duplicate the operator never left: the message is shown, the
// focus goes to the first field of the pair, and nothing is stored.
TEST_F(ParallelTest, OkayRefusesADuplicateWithItsMessage) {
    race.ParRound = 1;
    bool refused = false;
    hooks.on.showParallelChannels = [&](ParallelChannelsForm& f) {
        f.channelChanged(4, "C1");  // the Blue finish's code
        refused = !f.Okay();
        EXPECT_EQ(f.focusRequest, 3);
        f.Cancel();
    };
    EXPECT_FALSE(setup.ConfigTimer());
    EXPECT_TRUE(refused);
    ASSERT_EQ(messages().size(), 1U);
    EXPECT_EQ(messages().back(), "Duplicate Channel Names Not Allowed -- Please Change");
    EXPECT_EQ(saved().ChannelCodes[kChanFinish2], "C3 ");
}

// ---- frmComSettings ----

TEST_F(ChannelsTest, SerialFormShowsTheCurrentSettings) {
    ComSettingsForm& f = setup.comSettings;
    race.TimerComPort = "COM3";
    race.TimerBaud = "9600";
    race.TimerParity = "N";
    race.TimerDataBits = "8";
    race.TimerStopBits = "1";
    ASSERT_TRUE(f.Load());
    EXPECT_EQ(f.caption, "Comm Settings for Timer");
    EXPECT_EQ(f.selected, (std::array<int, 5>{1, 6, 2, 1, 0}));
    EXPECT_EQ(f.items[ComSettingsForm::Speed][static_cast<std::size_t>(f.selected[1])], "  9600");
    f.Okay();
    EXPECT_TRUE(f.ComSettingsOk);
    EXPECT_EQ(race.TimerCommSettings, "COM3: 9600,N,8,1");

    // A port no longer found: nothing selected, and leaving the list empties it.
    race.TimerComPort = "COM7";
    ASSERT_TRUE(f.Load());
    EXPECT_EQ(f.selected[ComSettingsForm::Port], -1);
    f.leaveList(ComSettingsForm::Port);
    f.select(ComSettingsForm::Speed, 11);
    f.leaveList(ComSettingsForm::Speed);
    f.Okay();
    EXPECT_EQ(race.TimerBaud, "115200");
    EXPECT_EQ(race.TimerCommSettings, ": 115200,N,8,1");
}

// Each parity, data bits and stop bits value a device holds is the row the
// form opens on, and Okay writes it back unchanged into the joined text.
TEST_F(ChannelsTest, SerialFormOpensOnEachValueTheDeviceHolds) {
    ComSettingsForm& f = setup.comSettings;
    const struct {
        const char *parity, *dataBits, *stopBits;
        std::array<int, 5> selected;
        const char* joined;
    } cases[] = {
        {"E", "7", "2", {1, 4, 0, 0, 1}, "COM3: 2400,E,7,2"},
        {"M", "8", "1", {1, 4, 1, 1, 0}, "COM3: 2400,M,8,1"},
        {"N", "8", "2", {1, 4, 2, 1, 1}, "COM3: 2400,N,8,2"},
        {"O", "7", "1", {1, 4, 3, 0, 0}, "COM3: 2400,O,7,1"},
        {"S", "8", "1", {1, 4, 4, 1, 0}, "COM3: 2400,S,8,1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.joined);
        race.TimerComPort = "COM3";
        race.TimerBaud = "2400";
        race.TimerParity = c.parity;
        race.TimerDataBits = c.dataBits;
        race.TimerStopBits = c.stopBits;
        ASSERT_TRUE(f.Load());
        EXPECT_EQ(f.selected, c.selected);
        for (int list = 0; list < ComSettingsForm::ListCount; ++list) f.leaveList(list);
        f.Okay();
        EXPECT_EQ(race.TimerCommSettings, c.joined);
        EXPECT_EQ(race.TimerParity, c.parity);
    }
}

// A port typed by its name is taken only when the list holds it; a device
// typed by its path joins the list. A list's selection is one of its rows or
// none, and only the form's five lists exist.
TEST_F(ChannelsTest, SerialFormTakesTypedPortsAndSelectsOnlyItsOwnRows) {
    ComSettingsForm& f = setup.comSettings;
    race.TimerComPort = "COM3";
    ASSERT_TRUE(f.Load());
    EXPECT_TRUE(f.typePort(" com1 "));
    EXPECT_EQ(f.selected[ComSettingsForm::Port], 0);
    EXPECT_EQ(f.Cur[ComSettingsForm::Port], "COM1");
    for (const char* refused : {"COM9", "   ", "COM 9", "/dev/missing0"}) {
        EXPECT_FALSE(f.typePort(refused)) << refused;
        EXPECT_EQ(f.selected[ComSettingsForm::Port], 0) << refused;
        EXPECT_EQ(f.Cur[ComSettingsForm::Port], "COM1") << refused;
        EXPECT_EQ(f.items[ComSettingsForm::Port].size(), 2u) << refused;
    }
    EXPECT_TRUE(f.typePort("/dev/ttyUSB5"));
    EXPECT_EQ(f.items[ComSettingsForm::Port].size(), 3u);
    EXPECT_EQ(f.selected[ComSettingsForm::Port], 2);
    EXPECT_EQ(f.Cur[ComSettingsForm::Port], "COM20");

    const int speeds = static_cast<int>(f.items[ComSettingsForm::Speed].size());
    struct Pick {
        int index, selected;
    } picks[] = {{0, 0}, {speeds - 1, speeds - 1}, {speeds, -1}, {-1, -1}, {speeds + 7, -1}};
    for (const Pick& p : picks) {
        f.select(ComSettingsForm::Speed, p.index);
        EXPECT_EQ(f.selected[ComSettingsForm::Speed], p.selected) << p.index;
        f.leaveList(ComSettingsForm::Speed);
        EXPECT_EQ(f.Cur[ComSettingsForm::Speed],
                  p.selected < 0 ? "" : f.items[ComSettingsForm::Speed][static_cast<std::size_t>(p.selected)])
            << p.index;
    }
    f.select(ComSettingsForm::Speed, 0);
    f.leaveList(ComSettingsForm::Speed);
    const auto selected = f.selected;
    const auto current = f.Cur;
    for (const int list : {-1, static_cast<int>(ComSettingsForm::ListCount)}) {
        f.select(list, 0);
        f.leaveList(list);
        EXPECT_EQ(f.selected, selected) << list;
        EXPECT_EQ(f.Cur, current) << list;
    }
}

TEST_F(ChannelsTest, SerialFormExitAndBoards) {
    ComSettingsForm& f = setup.comSettings;
    f.ComSettingsDevice = "Matrix";
    ASSERT_TRUE(f.Load());
    EXPECT_EQ(f.caption, "Comm Settings for Matrix");
    f.select(ComSettingsForm::Port, 0);
    f.leaveList(ComSettingsForm::Port);
    f.Exit();
    EXPECT_FALSE(f.ComSettingsOk);
    EXPECT_EQ(TrimStr(race.MtxBoard.ComPort), "");
    ASSERT_TRUE(f.Load());
    f.select(ComSettingsForm::Port, 0);
    f.leaveList(ComSettingsForm::Port);
    f.Okay();
    EXPECT_EQ(race.MtxBoard.ComPort, "COM1");
    EXPECT_EQ(race.MtxBoard.Settings.rfind("COM1: ", 0), 0u);

    ports.ports.clear();
    EXPECT_FALSE(f.Load());
    EXPECT_FALSE(f.ComSettingsOk);
    EXPECT_EQ(messages().back(), "There are no Comm Ports available on this Computer");
}

// The port list names the device each port opens, as the timer's port list
// does; a device typed by its path joins it with that path. Each form picks
// its own device's port: a board set up on the timer's port keeps it, but the
// port a board not set up holds only from the race's defaults is not picked
// when it is the timer's (Okay then writes no port), on both boards; the
// timer's form picks the timer's port.
TEST_F(ChannelsTest, SerialFormListsPortsWithTheirDevicesAndPicksTheDevicesOwnPort) {
    ports.ports = {"COM1", "COM2", "COM3"};
    ports.devices = {{"COM1", "/dev/ttyUSB0  FTDI FT232R USB UART"}, {"COM2", "/dev/pts/4"}};
    race.TimerLink = "RS232";
    race.TimerComPort = "COM2";
    struct Case {
        const char* name;
        const char* device;
        const char* model;
        const char* port;
        int selected;
    };
    const Case cases[] = {
        {"timer", "Timer", "", "COM2", 1},
        {"1st board not set up, on the timer's port", "Display", "NONE ", "COM2", -1},
        {"2nd board not set up, on the timer's port", "Matrix", "NONE ", "COM2", -1},
        {"1st board not set up, on a port of its own", "Display", "NONE ", "COM3", 2},
        {"2nd board not set up, on a port of its own", "Matrix", "NONE ", "COM1", 0},
        {"1st board set up on the timer's port", "Display", "OTHER", "COM2", 1},
        {"2nd board set up on the timer's port", "Matrix", "OTHER", "COM2", 1},
    };
    ComSettingsForm& f = setup.comSettings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (BoardCfg* b : {&race.DspBoard, &race.MtxBoard}) {
            b->Model = c.model;
            b->ComPort = c.port;
        }
        f.ComSettingsDevice = c.device;
        ASSERT_TRUE(f.Load());
        EXPECT_EQ(f.items[ComSettingsForm::Port],
                  (std::vector<std::string>{"COM1  /dev/ttyUSB0  FTDI FT232R USB UART", "COM2  /dev/pts/4", "COM3"}));
        EXPECT_EQ(f.selected[ComSettingsForm::Port], c.selected);
        f.Okay();
        const std::string written = std::string(c.device) == "Timer"     ? race.TimerComPort
                                    : std::string(c.device) == "Display" ? race.DspBoard.ComPort
                                                                         : race.MtxBoard.ComPort;
        EXPECT_EQ(written, c.selected < 0 ? "" : f.portNames[static_cast<std::size_t>(c.selected)]);
    }

    // A device typed by its path: its line names the path, its name is kept.
    f.ComSettingsDevice = "Display";
    ASSERT_TRUE(f.Load());
    ASSERT_TRUE(f.typePort("/dev/rfcomm0"));
    EXPECT_EQ(f.items[ComSettingsForm::Port].back(), "COM20  /dev/rfcomm0");
    EXPECT_EQ(f.Cur[ComSettingsForm::Port], "COM20");
    // Picked from the list, a port is taken by its name.
    f.select(ComSettingsForm::Port, 0);
    f.leaveList(ComSettingsForm::Port);
    EXPECT_EQ(f.Cur[ComSettingsForm::Port], "COM1");
    f.ComSettingsDevice = "Timer";
}

}  // namespace
}  // namespace vexal
