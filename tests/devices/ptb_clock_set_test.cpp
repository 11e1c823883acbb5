// Setting a precision time base's clock from the PC: the fields the
// operator may leave, the clock-set texts of both 605 models byte for byte,
// lines waiting before the transmission and the wait thrown away, and the
// link left as it was found.

#include "devices/ptb_clock_set.h"

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "devices/timer_catalogue.h"
#include "scripted_devices.h"
#include "support/race_header_file.h"
#include "support/timer_models.h"
#include "timer_setup_fixture.h"

namespace vexal {
namespace {

class PtbClockSetTest : public test::TimerSetupTest {
protected:
    void SetUp() override {
        race.RaceFilePath = dir.file("race.cfg");
        applyTimerModel(race, *findTimerModel("TG605"));
        race.TimerComPort = "COM1";
        race.TimerCommSettings = "COM1: 9600,N,8,1";
        clock.setTimeOfDay(13, 45, 10, 0);
    }
    // The PC clock at 25 December 2024, 13:45; the fields as the operator left them.
    void fill() {
        ASSERT_TRUE(form.Load());
        for (auto [n, t] : {std::pair{1, "25"}, {2, "12"}, {3, "2024"}, {4, "13"}, {5, "45"}})
            ASSERT_TRUE(form.LeaveField(n, t));
    }

    test::RaceHeaderFile header{race};
    PtbClockSet form{race, devices, clock, header};
    const int& saves = header.saves;
};

TEST_F(PtbClockSetTest, FieldsAreRefusedOutsideTheirRangeAndKeptWithLeadingZeros) {
    const struct {
        int field;
        const char* typed;
        const char* kept;  // nullptr: refused
    } cases[] = {
        {1, "", nullptr},
        {1, "7", "07"},
        {1, "31", "31"},
        {1, "32", nullptr},
        {2, "0", nullptr},
        {2, "12", "12"},
        {2, "13", nullptr},
        {3, "24", nullptr},
        {3, "2024", "2024"},
        {4, "", "00"},
        {4, "23", "23"},
        {4, "24", nullptr},
        {5, "59", "59"},
        {5, "60", nullptr},
        {5, "4x", nullptr},
        {5, "1-2", nullptr},
        // The lower limits, both sides: day and month from 1, hour and minute from 0.
        {1, "0", nullptr},
        {1, "1", "01"},
        {2, "1", "01"},
        {4, "0", "00"},
        {5, "0", "00"},
        {5, "00", "00"},
        {5, "", "00"},
        {3, "20245", nullptr},
        {3, "999", nullptr},
        // No field before the day or after the minute.
        {0, "1", nullptr},
        {0, "0", nullptr},
        {6, "1", nullptr},
    };
    for (const auto& c : cases) {
        const auto kept = form.LeaveField(c.field, c.typed);
        if (c.kept)
            EXPECT_EQ(kept.value_or("refused"), c.kept) << c.field << " '" << c.typed << "'";
        else
            EXPECT_FALSE(kept) << c.field << " '" << c.typed << "'";
    }
}

TEST_F(PtbClockSetTest, ATg605IsWokenSetAndAwaitedWithWaitingLinesThrownAway) {
    // The time base answers each command line with a line of its own.
    serial.onWrite = [&](const std::string& bytes) {
        if (bytes.back() == '\r') serial.deliver("OK\r", 5);
    };
    ASSERT_NO_FATAL_FAILURE(fill());
    EXPECT_EQ(form.CommandText(), "BDMY25.12.24 13h45 ");
    serial.deliver("old line\r");
    EXPECT_EQ(TrimStr(StripCrLf(form.Transmit())), "OK");
    EXPECT_EQ(serial.writes, (std::vector<std::string>{"\x11", "D \r", "BDMY25.12.24 13h45 \r"}));

    // The wait: what came before is dropped; the next line ends it.
    serial.deliver("stale\r");
    form.DiscardWaiting();
    EXPECT_FALSE(form.PulseArrived());
    serial.deliver("12:00:00.000\r");
    EXPECT_TRUE(form.PulseArrived());

    form.Unload();
    EXPECT_EQ(serial.writes.back(), "\x11");
    EXPECT_EQ(serial.closes, 1) << "the link opened here is closed";
    EXPECT_EQ(saves, 1);
}

TEST_F(PtbClockSetTest, ACp605IsSetWithCommandPAndAnOpenLinkStaysOpen) {
    race.TimerModel = "CP605";
    ASSERT_TRUE(serial.openSerial(SerialSettings{}));
    ASSERT_NO_FATAL_FAILURE(fill());
    EXPECT_EQ(form.CommandText(), "d1225241345");
    form.Transmit();
    ASSERT_FALSE(serial.writes.empty());
    EXPECT_EQ(serial.writes.front(), Devices::TimerFrame("P", "d1225241345"));
    form.Unload();
    EXPECT_EQ(serial.closes, 0);
}

// Whether the clock was set is judged on the time base's own answer: lines
// that were waiting before the transmission are thrown away, never taken
// for it.
TEST_F(PtbClockSetTest, OnlyTheTimeBasesOwnAnswerCountsAsItsReply) {
    struct Case {
        bool answers;
        int waiting;  // lines the time base sent before the transmission
        const char* reply;
    } cases[] = {
        {true, 0, "OK"}, {true, 2, "OK"}, {false, 0, ""}, {false, 1, ""}, {false, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answers ? "answers" : "silent") + ", waiting " + std::to_string(c.waiting));
        serial.onWrite = [&](const std::string& bytes) {
            if (c.answers && bytes.back() == '\r') serial.deliver("OK\r", 5);
        };
        ASSERT_NO_FATAL_FAILURE(fill());
        for (int k = 0; k < c.waiting; ++k) serial.deliver("10:14:5" + std::to_string(k) + ".000 old\r");
        EXPECT_EQ(TrimStr(StripCrLf(form.Transmit())), c.reply);
        form.Unload();
    }
}

// A time base whose port cannot be opened has no clock to set: the window is
// not opened, so the timer choice that asked for it does not go through.
TEST_F(PtbClockSetTest, APortThatCannotOpenStopsTheClockSet) {
    for (const char* model : {"TG605", "CP605"}) {
        SCOPED_TRACE(model);
        race.TimerModel = model;
        serial.openFails = true;
        EXPECT_FALSE(form.Load());
        EXPECT_TRUE(serial.writes.empty());
        EXPECT_FALSE(serial.isOpen());
    }
}

}  // namespace
}  // namespace vexal
