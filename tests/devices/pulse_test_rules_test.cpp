// What the pulse test shows of a line: its channel and time of day once the
// timer's line end (CR, LF, CR LF) is off the line, whichever catalogue
// timer sent it, and only a time above midnight counts as a pulse.

#include <gtest/gtest.h>

#include <string>

#include "devices/timer_catalogue.h"
#include "support/timer_models.h"
#include "support/timer_simulator.h"
#include "timer_setup_fixture.h"

namespace vexal {
namespace {

using test::TimerSimulator;
using test::todUnits;

class PulseTestRules : public test::TimerSetupTest {
protected:
    void useModel(const std::string& code) {
        applyTimerModel(race, *findTimerModel(code));
        race.TimerComPort = "COM1";
        refreshDerivedSettings(race);
    }
    PulseTest& pulses = setup.pulseTest;
};

// Each line is sent as the timer sends it, its line end included. A line
// whose time is not above midnight shows the heading only and counts as a
// line without a time.
TEST_F(PulseTestRules, EachTimersPulseIsShownWithoutItsLineEndAndOnlyAboveMidnight) {
    auto simulated = [](const char* model, const std::string& channel, std::int64_t units, bool crLf = false) {
        TimerSimulator timer(model);
        timer.crBeforeLf = crLf;
        return timer.pulse(channel, units);
    };
    // A pulse with one decimal fewer than the layout: the line end follows
    // the last digit, inside the layout's decimals.
    auto oneDecimalShort = [](const char* model, const std::string& channel, std::int64_t units,
                              const std::string& end) {
        std::string text = TimerSimulator(model).pulseText(channel, units);
        text.erase(text.find_last_of("0123456789"));
        return text + end;
    };
    struct Case {
        const char* name;
        const char* model;
        std::string line;
        const char* channel;    // "" when the line shows no pulse
        const char* timeOfDay;  // "" when the line shows no pulse
    };
    const Case cases[] = {
        {"Timy, CR", "Timy", simulated("Timy", "C1", todUnits(10, 15, 3, 12500)), "C1 ", "10:15:03.1250"},
        {"Timy, midnight", "Timy", simulated("Timy", "C0", todUnits(0, 0, 0)), "", ""},
        {"Timy, a hundredth after midnight", "Timy", simulated("Timy", "C0", todUnits(0, 0, 0, 1000)), "C0 ",
         "00:00:00.0100"},
        {"Timy, a second before midnight", "Timy", simulated("Timy", "C1", todUnits(23, 59, 59, 0)), "C1 ",
         "23:59:59.0000"},
        {"TG605, a thousandth after midnight", "TG605", simulated("TG605", "C1", todUnits(0, 0, 0, 100)), "C1 ",
         "00:00:00.001"},
        {"TG605, midnight", "TG605", simulated("TG605", "C1", todUnits(0, 0, 0)), "", ""},
        {"S4232, LF", "S4232", simulated("S4232", "A", todUnits(9, 1, 2, 50000)), "A  ", "09:01:02.500"},
        {"S4232, CR LF", "S4232", simulated("S4232", "A", todUnits(9, 1, 2, 50000), true), "A  ", "09:01:02.500"},
        {"TG540, LF", "TG540", simulated("TG540", "4", todUnits(11, 0, 7, 12340)), "4  ", "11:00:07.1234"},
        {"S1000, tab-separated, LF", "S1000", simulated("S1000", "1", todUnits(12, 30, 0, 25000)), "1  ",
         "12:30:00.250"},
        {"S1000, hundredths, LF after them", "S1000", oneDecimalShort("S1000", "1", todUnits(12, 30, 0, 25000), "\n"),
         "1  ", "12:30:00.250"},
        {"S1000, hundredths, CR LF after them", "S1000",
         oneDecimalShort("S1000", "2", todUnits(12, 30, 1, 75000), "\r\n"), "2  ", "12:30:01.750"},
        {"TG540, thousandths, LF after them", "TG540", oneDecimalShort("TG540", "3", todUnits(8, 0, 0, 12300), "\n"),
         "3  ", "08:00:00.1230"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useModel(c.model);
        ASSERT_TRUE(pulses.Load());
        pulses.heading.clear();
        pulses.channel = pulses.timeOfDay = "none";
        const int withoutTimeBefore = pulses.linesWithoutTime;
        serial.deliver(c.line);
        timerReceive();
        EXPECT_EQ(pulses.heading, "------------- RECEIVED PULSE SEPARATION -------------");
        const bool shown = *c.timeOfDay != '\0';
        EXPECT_EQ(pulses.channel, shown ? c.channel : "none");
        EXPECT_EQ(pulses.timeOfDay, shown ? c.timeOfDay : "none");
        EXPECT_EQ(pulses.linesWithoutTime, shown ? 0 : withoutTimeBefore + 1);
        pulses.Unload();
    }
}

}  // namespace
}  // namespace vexal
