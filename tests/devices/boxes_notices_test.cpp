// The device layer's messages as the operator sees them in the common boxes.

#include "devices/boxes_notices.h"

#include <gtest/gtest.h>

#include "devices/devices.h"
#include "scripted_devices.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"

namespace vexal {
namespace {

TEST(BoxesNotices, SerialAndTcpFailuresInTheOperatorsWords) {
    test::ScriptedUi ui;
    test::MemorySettings settings;
    Texts texts{ui, settings};
    ErrorState errors;
    Boxes boxes{ui, texts, errors};
    BoxesNotices notices{boxes};
    test::ScriptedClock clock;
    test::ScriptedLink serial{clock}, socket{clock}, display{clock}, matrix{clock};
    RaceSettings race;
    BoardSettings boards{race};
    Devices dev{DeviceLinks{serial, socket, display, matrix}, race, boards, clock, clock, notices};

    // A timer port that cannot even be named is a failed open: the caller
    // must not go on to time with no timer behind it.
    race.TimerLink = "RS232";
    dev.DeviceIO("TIMER", "COM1 9600", "OPEN");
    EXPECT_EQ(dev.CommsError, 1);
    EXPECT_NE(ui.lastBoxText().find("UNKNOWN COMM DEFINITION STRING"), std::string::npos);
    dev.DeviceIO("TIMER", "COM1:9600,N,8,1", "RECV");  // a closed port: nothing, no failure
    EXPECT_EQ(dev.CommsError, 0);
    dev.DeviceIO("TIMER", "", "OPEN");
    EXPECT_EQ(dev.CommsError, 1);
    EXPECT_NE(ui.lastBoxText().find("CAN NOT OPEN COMM PORT WITHOUT PORT PARAMETERS DEFINED"), std::string::npos);

    race.TimerLink = "TCPIP";
    race.TimerIP = "127.0.0.1";
    race.TimerPort = "7000";
    socket.connectOutcome = LinkState::Error;
    dev.DeviceIO("TIMER", "", "OPEN");
    EXPECT_EQ(dev.CommsError, 1);
    const auto flashes = ui.ofKind("flash");
    ASSERT_FALSE(flashes.empty());
    EXPECT_EQ(flashes.back().text, "Opening TCPIP Communications with Timer");
    EXPECT_NE(ui.lastBoxText().find("TCPIP - Communications Error with Timer"), std::string::npos);
    EXPECT_FALSE(ui.flashVisible);

    // The broken connection's question: Retry or Abort.
    ui.buttonAnswers = {0};
    dev.DeviceIO("TIMER", "", "RECV");
    EXPECT_EQ(dev.CommsError, 1);
    const auto buttons = ui.ofKind("button");
    ASSERT_FALSE(buttons.empty());
    EXPECT_NE(buttons.back().text.find("TCPIP Error - Cable may have become disconnected"), std::string::npos);
    EXPECT_EQ(buttons.back().title, "Error Message");
    EXPECT_EQ(buttons.back().buttons[0], "&Retry");
    EXPECT_EQ(buttons.back().buttons[4], "&Abort");
}

}  // namespace
}  // namespace vexal
