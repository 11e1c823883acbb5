// What the pulse test shows of a line: its channel and time of day once the
// timer's line end (CR, LF, CR LF) is off the line, whichever catalogue
// timer sent it, and only a time above midnight counts as a pulse.

#include <gtest/gtest.h>

#include <optional>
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

// The window names the timer's link in its prompt, opens that link, and sends
// a precision time base on its serial port XON as it opens and XOFF as it
// closes; every other timer gets nothing but the opening and the closing.
// Each opening starts with no pulse shown, whatever the last test showed.
TEST_F(PulseTestRules, TheWindowNamesOpensAndClosesTheTimersOwnLink) {
    struct Case {
        const char* name;
        const char* model;
        bool tcp;
        const char* ip;
        std::string prompt;
        std::string writtenOnOpen, writtenAfterClose;  // to the serial port
    } cases[] = {
        {"Timy on its port", "Timy", false, "", "PLEASE TRANSMIT TIMER PULSE < COM1 >", "", ""},
        {"time base on its port", "TG605", false, "", "PLEASE TRANSMIT TIMER PULSE < COM1 >", "\x11", "\x11\x13"},
        {"TG540 on TCP/IP", "TG540", true, "192.168.1.20", "PLEASE TRANSMIT TIMER PULSE < 192.168.1.20:7000 >", "",
         ""},
        {"TG540 on TCP/IP, no address yet", "TG540", true, "", "PLEASE TRANSMIT TIMER PULSE", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimerModelChoice choice;
        choice.tcp = c.tcp;
        choice.ptbVersion = 705;
        applyTimerModel(race, *findTimerModel(c.model), choice);
        race.TimerComPort = c.tcp ? "" : "COM1";
        race.TimerIP = c.ip;
        race.TimerPort = "7000";
        refreshDerivedSettings(race);
        serial.written.clear();
        const int serialOpens = serial.opens, serialCloses = serial.closes;
        const int socketConnects = formSocket.connects, socketCloses = formSocket.closes;
        // What the window showed of the last test's pulse.
        pulses.heading = "---- last ----";
        pulses.channel = "C1 ";
        pulses.timeOfDay = "10:15:03.1250";
        pulses.channelCaption = "Channel Name: ";
        pulses.timeCaption = "Time of Day: ";

        ASSERT_TRUE(pulses.Load());
        EXPECT_EQ(pulses.prompt, c.prompt);
        EXPECT_EQ(pulses.heading, "");
        EXPECT_EQ(pulses.channel, "");
        EXPECT_EQ(pulses.timeOfDay, "");
        EXPECT_EQ(pulses.channelCaption, "");
        EXPECT_EQ(pulses.timeCaption, "");
        EXPECT_EQ(serial.written, c.writtenOnOpen);
        EXPECT_EQ(serial.opens - serialOpens, c.tcp ? 0 : 1);
        if (c.tcp && *c.ip != '\0') {
            EXPECT_EQ(formSocket.connects - socketConnects, 1);
            EXPECT_EQ(formSocket.host, c.ip);
        }
        pulses.Unload();
        EXPECT_FALSE(pulses.PulseTestMode);
        EXPECT_EQ(serial.written, c.writtenAfterClose);
        if (c.tcp) {
            EXPECT_FALSE(formSocket.isOpen());
            EXPECT_GT(formSocket.closes, socketCloses);
        } else {
            EXPECT_FALSE(serial.isOpen());
            EXPECT_GT(serial.closes, serialCloses);
        }
    }
}

// A Timy in its PC-timer program sends lines without a time: on the eleventh
// in a row its link is closed before the warning is shown, so nothing more is
// read from it while the operator reads the warning, and the window closes.
TEST_F(PulseTestRules, ATimyInTheWrongProgramHasItsLinkClosedBeforeTheWarning) {
    useModel("Timy");
    ASSERT_TRUE(pulses.Load());
    int closes = 0;
    pulseWindow.onClose = [&] { ++closes; };  // the real window ends after the warning
    std::optional<bool> openAtWarning;
    ui.whileBoxStands = [&](const ButtonBoxRequest&) { openAtWarning = serial.isOpen(); };
    for (int k = 0; k < 11; ++k) {
        serial.deliver(TimerSimulator("Timy").pulse("C0", 0));
        timerReceive();
    }
    EXPECT_EQ(closes, 1);
    ASSERT_TRUE(openAtWarning.has_value());
    EXPECT_FALSE(*openAtWarning);
    EXPECT_EQ(messages(), std::vector<std::string>{"Must Use BACKUP Program NOT PC TIMER Program in Timy"});
    pulses.Unload();
}

}  // namespace
}  // namespace vexal
