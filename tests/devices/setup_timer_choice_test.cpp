// Choosing a timer and its link: the ports offered, the TCP address rules,
// every listed model's settings as they land in the race file's bytes, the
// questions of the precision time base and the Split Master, the unlisted
// timer, the device choice and the port conflicts after a choice.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/boxes.h"
#include "common/text_routines.h"
#include "devices/link_choice.h"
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

class TimerChoiceTest : public test::TimerSetupTest {
protected:
    void SetUp() override {
        race.RaceFilePath = dir.file("race.cfg");
        race.RaceType = 1;
        race.TimerModel = "NONE ";
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
        ports.ports = {"COM1", "COM3", "COM10"};
        network.address = "192.168.1.10";
    }

    std::string fileText(int offset, int width) {
        return fileBytes().substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(width));
    }
    int fileInt(int offset) {
        const std::string b = fileBytes();
        return static_cast<std::int16_t>(static_cast<unsigned char>(b[static_cast<std::size_t>(offset)]) |
                                         (static_cast<unsigned char>(b[static_cast<std::size_t>(offset) + 1]) << 8));
    }
    std::string caption(int id) { return StripHotKeys(texts.ResText(id)); }
    // The boxes shown, as "kind: text", without sounds.
    std::vector<std::string> boxesShown() {
        std::vector<std::string> out;
        for (const auto& b : ui.shown)
            if (b.kind != "sound" && b.kind != "beep") out.push_back(b.kind + ": " + b.text);
        return out;
    }
    bool showed(const std::string& text) {
        for (const auto& b : ui.shown)
            if (b.text.find(text) != std::string::npos) return true;
        return false;
    }
};

// ---- Ports and links ----

TEST_F(TimerChoiceTest, PortListStartsWithAnEmptyEntry) {
    std::vector<std::string> list;
    EXPECT_TRUE(setup.links.ListComPorts(list));
    EXPECT_EQ(list, (std::vector<std::string>{"", "COM1", "COM3", "COM10"}));
    EXPECT_TRUE(ui.shown.empty());

    ports.ports.clear();
    EXPECT_FALSE(setup.links.ListComPorts(list));
    EXPECT_EQ(list, std::vector<std::string>{""});
    EXPECT_EQ(boxesShown(), std::vector<std::string>{"button: There are no Comm Ports available on this Computer"});
}

TEST_F(TimerChoiceTest, ComPortPickedFromTheFoundPorts) {
    ui.listAnswers.push_back("COM3");
    EXPECT_EQ(setup.links.ChooseComPort("Timy"), "COM3");
    const auto list = ui.ofKind("list");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].buttons, (std::vector<std::string>{"COM1", "COM3", "COM10", texts.ResText(7224)}));
    EXPECT_EQ(list[0].defaultButton, -1);
    EXPECT_NE(list[0].text.find("SELECT COMM PORT TO USE for"), std::string::npos);
    EXPECT_NE(list[0].text.find("Timy"), std::string::npos);
    EXPECT_EQ(ports.kept, std::vector<std::string>{"COM3"}) << "the chosen name keeps its device";
}

// Each name is shown with the device it opens; the operator picks the line
// and the race keeps the name alone.
TEST_F(TimerChoiceTest, PortListShowsTheDeviceEachNameOpens) {
    ports.devices = {{"COM1", "/dev/ttyS0"}, {"COM3", "/dev/ttyUSB0  FTDI FT232R USB UART"}};
    ui.listAnswers.push_back("COM3  /dev/ttyUSB0  FTDI FT232R USB UART");
    EXPECT_EQ(setup.links.ChooseComPort("Timy"), "COM3");
    const auto list = ui.ofKind("list");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].buttons, (std::vector<std::string>{"COM1  /dev/ttyS0", "COM3  /dev/ttyUSB0  FTDI FT232R USB UART",
                                                         "COM10", texts.ResText(7224)}));
    EXPECT_EQ(ports.kept, std::vector<std::string>{"COM3"});
    // Nothing chosen: nothing kept.
    EXPECT_EQ(setup.links.ChooseComPort("Timy"), "");
    EXPECT_EQ(ports.kept.size(), 1u);
}

// A device the system does not list is chosen by its path: typed in the
// port list, or through its last entry and the path box. It gets a COMn name
// of its own; a path that does not open is refused, naming the device.
TEST_F(TimerChoiceTest, ADeviceIsChosenByItsPath) {
    ports.ports = {"COM1"};
    const std::string other = texts.ResText(7224);
    struct Case {
        const char* what;
        std::optional<std::string> picked;
        std::vector<InputBoxAnswer> typed;
        std::string port;
        std::string refused;  // the device named in the box, if any
    } cases[] = {
        {"path typed in the list", "/dev/rfcomm0", {}, "COM20", ""},
        {"the list's last entry, then the path", other, {{1, " /tmp/ttyV1 "}}, "COM21", ""},
        {"the same device again keeps its name", other, {{1, "/dev/rfcomm0"}}, "COM20", ""},
        {"path box cancelled", other, {{0, "/dev/ttyX"}}, "", ""},
        {"a device that does not open", "/dev/missing0", {}, "", "/dev/missing0"},
        {"a listed port still by its line", "COM1", {}, "COM1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.shown.clear();
        ui.listAnswers = {c.picked};
        ui.inputAnswers.assign(c.typed.begin(), c.typed.end());
        EXPECT_EQ(setup.links.ChooseComPort("Timy"), c.port);
        // The list offers the ports found and the device by its path, last.
        const auto lists = ui.ofKind("list");
        ASSERT_EQ(lists.size(), 1u);
        ASSERT_FALSE(lists[0].buttons.empty());
        EXPECT_EQ(lists[0].buttons.back(), other);
        std::string boxes;
        for (const auto& b : ui.shown) boxes += b.text;
        if (c.refused.empty())
            EXPECT_EQ(boxes.find("cannot be used"), std::string::npos) << boxes;
        else
            EXPECT_NE(boxes.find(c.refused + " cannot be used as a serial port:\nNo such file"), std::string::npos)
                << boxes;
    }
    EXPECT_EQ(ports.named, (std::map<std::string, std::string>{{"COM20", "/dev/rfcomm0"}, {"COM21", "/tmp/ttyV1"}}));
}

TEST_F(TimerChoiceTest, CancelledPortPickDropsTheChoiceInMemory) {
    race.TimerModel = "TG540";  // changed in memory by a choice under way
    EXPECT_EQ(setup.links.ChooseComPort("x"), "");
    EXPECT_EQ(race.TimerModel, "NONE ");
}

TEST_F(TimerChoiceTest, DeviceAddressMustBeOnThePcsNetwork) {
    struct Case {
        std::string address, pc;
        bool allowed;
    } cases[] = {
        {"192.168.1.20", "192.168.1.10", true},
        {"192.168.1.10", "192.168.1.10", false},
        {"192.168.1.", "192.168.1.10", false},
        {"10.0.0.5", "192.168.1.10", false},
        {"192.168.10.5", "192.168.1.10", false},
        {"10.0.0.5", "", true},
        {"", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address + " from " + c.pc);
        EXPECT_EQ(deviceAddressAllowed(c.address, c.pc), c.allowed);
    }
    EXPECT_EQ(networkPrefix("192.168.1.10"), "192.168.1.");
}

TEST_F(TimerChoiceTest, TcpLinkTakesAnAddressAndPort) {
    std::string com = "COM1", ip, port = "7000";
    ui.buttonAnswers.push_back(1);  // TCPIP
    ui.inputAnswers.push_back({1, "192.168.1.20"});
    ui.inputAnswers.push_back({1, "7001"});
    EXPECT_EQ(setup.links.ChooseLink("TG540", com, ip, port, 1), "TCPIP");
    EXPECT_EQ(com, "");
    EXPECT_EQ(ip, "192.168.1.20");
    EXPECT_EQ(port, "7001");
    const auto inputs = ui.ofKind("input");
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(ui.shown[0].buttons[0], "TCPIP");
    EXPECT_EQ(ui.shown[0].buttons[1], "RS232");
}

TEST_F(TimerChoiceTest, RefusedTcpAddressesLeaveTheCallersValues) {
    for (std::string typed : {"192.168.1.10", "192.168.1.", "10.0.0.5"}) {
        SCOPED_TRACE(typed);
        ui.shown.clear();
        std::string com = "COM1", ip = "old", port = "7000";
        ui.buttonAnswers = {1};
        ui.inputAnswers = {{1, typed}};
        EXPECT_EQ(setup.links.ChooseLink("TG540", com, ip, port, 1), "");
        EXPECT_EQ(com, "COM1");
        EXPECT_EQ(ip, "old");
        EXPECT_EQ(port, "7000");
        auto shown = boxesShown();
        for (auto& line : shown)
            for (auto& c : line)
                if (c == '\n') c = ' ';
        ASSERT_EQ(shown.size(), 4u);  // question, address, refusal, 1311
        EXPECT_EQ(shown[2],
                  "button: Device IP Address must start with <192.168.1.> and must not end the same as PC IP Address "
                  "<192.168.1.10>");
        EXPECT_EQ(shown[3], "button: Must Enter IP Address AND Port");
    }
}

TEST_F(TimerChoiceTest, CancellingTheLinkQuestionSaysNothingButCancellingAnAnswerDoes) {
    std::string com, ip, port;
    EXPECT_EQ(setup.links.ChooseLink("TG540", com, ip, port, 1), "");
    EXPECT_EQ(boxesShown().size(), 1u);

    ui.shown.clear();
    ui.buttonAnswers = {1};
    ui.inputAnswers = {{1, "192.168.1.20"}, {0, "7000"}};
    EXPECT_EQ(setup.links.ChooseLink("TG540", com, ip, port, 1), "");
    EXPECT_EQ(boxesShown().back(), "button: Must Enter IP Address AND Port");

    ui.shown.clear();
    ui.buttonAnswers = {2};  // RS232, then no port picked
    EXPECT_EQ(setup.links.ChooseLink("TG540", com, ip, port, 1), "");
    EXPECT_EQ(boxesShown().back(), "button: Must Choose COM Port from List");
}

// What the link choice leaves in the caller's serial port, address and TCP
// port, for every way it can end: a serial link never keeps a TCP port.
TEST_F(TimerChoiceTest, TheLinkChoiceLeavesTheCallersValuesByHowItEnded) {
    struct Case {
        const char* what;
        int ask;
        std::vector<int> buttons;
        std::vector<std::optional<std::string>> picks;
        std::vector<InputBoxAnswer> typed;
        std::string link, com, ip, port;
    } cases[] = {
        {"RS-232 without the question", 0, {}, {"COM3"}, {}, "RS232", "COM3", "10.0.0.9", ""},
        {"RS-232 asked", 1, {2}, {"COM3"}, {}, "RS232", "COM3", "10.0.0.9", ""},
        {"TCP/IP", 1, {1}, {}, {{1, "192.168.1.20"}, {1, "7001"}}, "TCPIP", "", "192.168.1.20", "7001"},
        {"TCP/IP typed with blanks", 1, {1}, {}, {{1, " 192.168.1.21 "}, {1, " 7002 "}}, "TCPIP", "", "192.168.1.21",
         "7002"},
        {"no port picked", 1, {2}, {}, {}, "", "", "10.0.0.9", ""},
        {"no port picked, not asked", 0, {}, {}, {}, "", "", "10.0.0.9", ""},
        {"question cancelled", 1, {0}, {}, {}, "", "COM1", "10.0.0.9", "9999"},
        {"address cancelled", 1, {1}, {}, {{0, "192.168.1.20"}}, "", "COM1", "10.0.0.9", "9999"},
        {"address refused", 1, {1}, {}, {{1, "10.0.0.5"}}, "", "COM1", "10.0.0.9", "9999"},
        {"port cancelled", 1, {1}, {}, {{1, "192.168.1.20"}, {0, "7001"}}, "", "COM1", "10.0.0.9", "9999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.buttonAnswers.assign(c.buttons.begin(), c.buttons.end());
        ui.listAnswers.assign(c.picks.begin(), c.picks.end());
        ui.inputAnswers.assign(c.typed.begin(), c.typed.end());
        std::string com = "COM1", ip = "10.0.0.9", port = "9999";
        EXPECT_EQ(setup.links.ChooseLink("TG540", com, ip, port, c.ask), c.link);
        EXPECT_EQ(com, c.com);
        EXPECT_EQ(ip, c.ip);
        EXPECT_EQ(port, c.port);
    }
    // Through the timer choice: a timer moved from TCP/IP to a serial port
    // keeps no TCP address or port in the race file.
    ui.buttonAnswers = {1};
    ui.inputAnswers = {{1, "192.168.1.20"}, {1, "7000"}};
    setup.TimerChoice(caption(2452), 0);
    ASSERT_EQ(fileText(7, 5), "TCPIP");
    ui.buttonAnswers = {2};
    ui.listAnswers = {"COM3"};
    setup.TimerChoice(caption(2452), 0);
    EXPECT_EQ(fileText(7, 5), "RS232");
    EXPECT_EQ(fileText(12, 15), std::string(15, ' '));
    EXPECT_EQ(fileText(27, 5), "     ");
    EXPECT_EQ(fileText(40, 5), "COM3 ");
}

// ---- Every listed model ----

TEST_F(TimerChoiceTest, EveryListedModelLandsInTheRaceFile) {
    for (const auto& row : timerCatalogue()) {
        SCOPED_TRACE(std::string(row.code));
        ui.shown.clear();
        ui.buttonAnswers.clear();
        ui.listAnswers = {"COM3"};
        if (row.code == "TG540") ui.buttonAnswers.push_back(2);  // RS232
        if (row.code == "TG605") ui.buttonAnswers.push_back(1);  // 705: no version check
        setup.TimerChoice(caption(row.textId), 0);
        EXPECT_TRUE(setup.TimerChoiceOk);

        std::string code(row.code);
        code.resize(5, ' ');
        EXPECT_EQ(fileText(0, 5), code);
        EXPECT_EQ(fileInt(5), row.textId);
        EXPECT_EQ(fileText(7, 5), "RS232");
        EXPECT_EQ(TrimStr(fileText(32, 5)), std::to_string(row.baud));
        EXPECT_EQ(fileText(37, 3), "N" + std::to_string(row.dataBits) + "1");
        EXPECT_EQ(fileText(40, 5), "COM3 ");
        const int chanStart = row.code == "TG605" ? 14 : row.chanStart;
        if (row.code != "S1000") {
            EXPECT_EQ(fileInt(55), chanStart);
        }
        EXPECT_EQ(fileInt(83), row.fracLen);
        EXPECT_EQ(fileInt(87), row.eol);
        EXPECT_EQ(fileInt(89), row.lineLen);
        EXPECT_EQ(TrimStr(race.TimerCommSettings),
                  "COM3: " + std::to_string(row.baud) + ",N," + std::to_string(row.dataBits) + ",1");
    }
}

// What each listed timer writes, as the timer's own manual gives it, reaches
// the race file when the operator picks the model: serial speed and data
// bits (parity N, one stop bit), the columns of channel and time of day, the
// line end and the line length. The values are the timers', written out
// here, so a slip in the program's own table shows.
TEST_F(TimerChoiceTest, EachListedTimerStoresItsOwnLineLayout) {
    struct Model {
        int textId;
        const char* code;
        int button;  // the answer to the model's own question (0 none)
        int baud, bits;
        int chanStart, chanLen, hour, minute, second, fracStart, fracLen;
        int eol, lineLen;
    } models[] = {
        {2441, "S4232", 0, 4800, 8, 6, 3, 10, 13, 16, 19, 3, 10, 23},
        {2442, "S4PRT", 0, 2400, 8, 6, 3, 10, 13, 16, 19, 3, 13, 23},
        {2443, "S3PRT", 0, 2400, 7, 6, 3, 10, 13, 16, 19, 3, 13, 23},
        {2444, "COMET", 0, 2400, 8, 7, 2, 10, 13, 16, 19, 3, 13, 21},
        {2445, "Timy ", 0, 9600, 8, 7, 2, 11, 14, 17, 20, 4, 13, 26},
        {2446, "T8001", 0, 9600, 8, 7, 2, 11, 14, 17, 20, 4, 13, 24},
        {2447, "RTME2", 0, 1200, 8, 12, 3, 21, 23, 25, 27, 3, 13, 30},
        {2448, "S1000", 0, 9600, 8, 1, 1, 5, 8, 11, 14, 3, 10, 25},
        {2449, "TG502", 0, 2400, 8, 5, 1, 6, 8, 10, 12, 3, 13, 14},
        {2450, "TG505", 0, 1200, 8, 5, 1, 6, 8, 10, 12, 3, 141, 14},
        {2451, "TG520", 0, 9600, 8, 14, 1, 16, 19, 22, 25, 3, 13, 27},
        {2452, "TG540", 2, 9600, 8, 15, 1, 17, 20, 23, 26, 4, 10, 42},  // RS232
        {2453, "TG605", 1, 9600, 8, 14, 2, 16, 19, 22, 25, 3, 13, 30},  // version 705
        {2453, "TG605", 3, 9600, 8, 13, 2, 16, 19, 22, 25, 3, 13, 30},  // version 605, no newer base answers
        {2453, "TG605", 2, 9600, 8, 13, 2, 16, 19, 22, 25, 3, 13, 30},  // version 606
        {2454, "TG650", 0, 9600, 8, 12, 1, 14, 17, 20, 23, 3, 13, 27},  // not wireless
        {2454, "TG650", 1, 9600, 8, 3, 3, 14, 17, 20, 23, 3, 13, 27},   // wireless
        {2455, "TTECH", 0, 9600, 8, 14, 3, 17, 20, 23, 26, 3, 13, 30},
    };
    for (const Model& m : models) {
        SCOPED_TRACE(std::string(m.code) + " answer " + std::to_string(m.button));
        ui.buttonAnswers.clear();
        if (m.button) ui.buttonAnswers.push_back(m.button);
        ui.listAnswers = {"COM10"};
        setup.TimerChoice(caption(m.textId), 0);
        ASSERT_TRUE(setup.TimerChoiceOk);

        RaceSettings stored;
        stored.RaceFilePath = race.RaceFilePath;
        ASSERT_TRUE(LoadRaceHdr(stored, 0, Course::Blue, 0.0).ok());
        EXPECT_EQ(stored.TimerModel, m.code);
        EXPECT_EQ(stored.TimerMenuId, m.textId);
        EXPECT_EQ(stored.TimerLink, "RS232");
        EXPECT_EQ(TrimStr(stored.TimerComPort), "COM10");
        EXPECT_EQ(TrimStr(stored.TimerCommSettings),
                  "COM10: " + std::to_string(m.baud) + ",N," + std::to_string(m.bits) + ",1");
        const TimerLineLayout& lay = stored.TimerLayout;
        EXPECT_EQ(lay.ChanStart, m.chanStart);
        EXPECT_EQ(lay.ChanLen, m.chanLen);
        EXPECT_EQ(lay.HourStart, m.hour);
        EXPECT_EQ(lay.MinStart, m.minute);
        EXPECT_EQ(lay.SecStart, m.second);
        EXPECT_EQ(lay.HourLen, 2);
        EXPECT_EQ(lay.MinLen, 2);
        EXPECT_EQ(lay.SecLen, 2);
        EXPECT_EQ(lay.FracStart, m.fracStart);
        EXPECT_EQ(lay.FracLen, m.fracLen);
        EXPECT_EQ(stored.TimerEol, m.eol);
        EXPECT_EQ(stored.TimerLineLen, m.lineLen);
        // Only the SRT 1000 sends fields cut by Tabs: channel in field 5, a
        // filter letter "s" in field 6 at column 3, the time of day in field 7.
        const bool tabs = std::string(m.code) == "S1000";
        EXPECT_EQ(stored.TimerFieldSep, tabs ? 9 : 0);
        EXPECT_EQ(lay.ChanField, tabs ? 5 : 0);
        EXPECT_EQ(lay.TodField, tabs ? 7 : 0);
        EXPECT_EQ(lay.FilterField, tabs ? 6 : 0);
        EXPECT_EQ(lay.FilterStart, tabs ? 3 : 0);
        EXPECT_EQ(lay.FilterLen, tabs ? 1 : 0);
        EXPECT_EQ(TrimStr(lay.FilterText), tabs ? "s" : "");
        EXPECT_EQ(lay.HourField + lay.MinField + lay.SecField + lay.FracField, 0);
    }
}

TEST_F(TimerChoiceTest, Tg540OverTcpProposesPort7000AndShorterLines) {
    race.TimerPort = "";
    ui.buttonAnswers = {1};
    ui.inputAnswers = {{1, "192.168.1.20"}, {1, "7000"}};
    setup.TimerChoice(caption(2452), 0);
    EXPECT_EQ(ui.lastInput.defaultText, "7000");
    EXPECT_EQ(fileText(7, 5), "TCPIP");
    EXPECT_EQ(fileText(12, 15), "192.168.1.20   ");
    EXPECT_EQ(fileText(27, 5), "7000 ");
    EXPECT_EQ(fileText(40, 5), "     ");
    EXPECT_EQ(fileInt(89), 38);
}

// The TG540 proposes port 7000 only to a race that has no TCP port yet: a
// port the operator chose before is offered again as it was.
TEST_F(TimerChoiceTest, Tg540ProposesPort7000OnlyWhenNoPortIsSet) {
    struct Case {
        const char* saved;
        const char* proposed;
    } cases[] = {{"", "7000"}, {"     ", "7000"}, {"7005", "7005"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("saved port '") + c.saved + "'");
        race.TimerPort = c.saved;
        ui.buttonAnswers = {1};
        ui.inputAnswers = {{1, "192.168.1.20"}, {1, c.proposed}};
        setup.TimerChoice(caption(2452), 0);
        EXPECT_EQ(ui.lastInput.defaultText, c.proposed);
        EXPECT_EQ(TrimStr(fileText(27, 5)), c.proposed);
    }
}

TEST_F(TimerChoiceTest, PrecisionTimeBaseVersions) {
    // 606: channel from column 13, the newer-version check asks the base.
    int frames = 0;
    serial.onWrite = [&](const std::string& bytes) {
        ++frames;
        serial.deliver(std::string("\x06P", 2));  // two characters, the second P: the newer base
    };
    ui.listAnswers = {"COM1"};
    ui.buttonAnswers = {2};
    std::string panel;
    hooks.on.setTimerPanelCaption = [&](const std::string& c) { panel = c; };
    int clockSets = 0;
    hooks.on.ptbClockSet = [&] {
        ++clockSets;
        return true;
    };
    setup.TimerChoice(caption(2453), 1);
    EXPECT_EQ(race.TimerLayout.ChanStart, 13);
    EXPECT_EQ(fileText(0, 5), "CP605");
    EXPECT_EQ(setup.PtbVersion, "605n");
    EXPECT_GE(frames, 2);  // the question and the parameters
    EXPECT_EQ(clockSets, 1);
    EXPECT_NE(panel.find("605/6"), std::string::npos);
    EXPECT_EQ(panel.find("nnn"), std::string::npos);

    // 705: column 14, no check, no clock set.
    frames = 0;
    ui.listAnswers = {"COM1"};
    ui.buttonAnswers = {1};
    setup.TimerChoice(caption(2453), 1);
    EXPECT_EQ(fileText(0, 5), "TG605");
    EXPECT_EQ(fileInt(55), 14);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(clockSets, 1);
    EXPECT_NE(panel.find("705"), std::string::npos);
}

TEST_F(TimerChoiceTest, VersionCheckAnswers) {
    // Each question is flashed while it is asked; the newer base's
    // parameters are flashed while they are set, and the flash is gone after.
    const std::string asking = "Checking for PTB 605/606 Version";
    const std::string setting = "Setting PTB Parameters - Please Wait";
    struct Case {
        std::vector<std::string> replies;  // one per question
        std::string model;
        std::vector<std::string> flashes;
    } cases[] = {
        {{""}, "TG605", {asking}},
        {{"\x06P"}, "CP605", {asking, setting}},
        {{"\x06X"}, "TG605", {asking}},
        {{"x", "x", "x"}, "TG605", {asking, asking, asking}},
        {{"\x06", "\x06P"}, "CP605", {asking, asking, setting}},
        {{"\x06", ""}, "TG605", {asking, asking}},
    };
    hooks.on.ptbClockSet = [] { return true; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model + " after " + std::to_string(c.replies.size()));
        std::size_t next = 0;
        int questions = 0, parameters = 0;
        // The base answers only its own question, "Q" with "D", framed by
        // STX and ETX with the sum of the two letters between.
        serial.onWrite = [&](const std::string& bytes) {
            if (bytes == std::string("\x02" "CD") + static_cast<char>('C' + 'D') + "\x03") ++parameters;
            if (bytes != std::string("\x02" "QD") + static_cast<char>('Q' + 'D') + "\x03") return;
            ++questions;
            if (next < c.replies.size() && !c.replies[next].empty()) serial.deliver(c.replies[next]);
            ++next;
        };
        ui.listAnswers = {"COM1"};
        ui.buttonAnswers = {3};
        ui.shown.clear();
        setup.TimerChoice(caption(2453), 0);
        EXPECT_EQ(timerModel(race), c.model);
        EXPECT_EQ(questions, static_cast<int>(c.replies.size()));
        EXPECT_EQ(parameters, c.model == "CP605" ? 1 : 0);
        std::vector<std::string> flashes;
        for (const auto& b : ui.ofKind("flash")) flashes.push_back(b.text);
        EXPECT_EQ(flashes, c.flashes);
        EXPECT_FALSE(ui.flashVisible);
    }
}

// A precision time base of version 605 or 606 has its clock set as it is
// chosen: the choice goes through only when that window did (its link
// opened and a pulse came back); the 705 is not asked, nor any other model.
TEST_F(TimerChoiceTest, TheTimeBasesClockSetDecidesWhetherTheChoiceGoesThrough) {
    struct Case {
        const char* what;
        int textId;
        std::vector<int> buttons;  // the version question; the Split Master's
        bool clockSetOk;
        int clockSets;
        bool choiceOk;
    } cases[] = {
        {"605, clock set", 2453, {3}, true, 1, true},
        {"605, clock set failed or left", 2453, {3}, false, 1, false},
        {"606, clock set failed or left", 2453, {2}, false, 1, false},
        {"705", 2453, {1}, false, 0, true},
        {"Timy", 2445, {}, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int clockSets = 0;
        hooks.on.ptbClockSet = [&] {
            ++clockSets;
            return c.clockSetOk;
        };
        ui.buttonAnswers.assign(c.buttons.begin(), c.buttons.end());
        ui.listAnswers = {"COM1"};
        setup.TimerChoice(caption(c.textId), 0);
        EXPECT_EQ(clockSets, c.clockSets);
        EXPECT_EQ(setup.TimerChoiceOk, c.choiceOk);
    }
}

TEST_F(TimerChoiceTest, CancelledVersionQuestionKeepsThePreviousTimer) {
    ui.listAnswers = {"COM2"};
    setup.TimerChoice(caption(2445), 0);  // Timy on COM2
    ASSERT_EQ(fileText(0, 5), "Timy ");
    const std::string before = fileBytes();
    ui.listAnswers = {"COM1"};
    ui.buttonAnswers = {0};
    setup.TimerChoice(caption(2453), 0);
    EXPECT_FALSE(setup.TimerChoiceOk);
    EXPECT_EQ(timerModel(race), "Timy");
    EXPECT_EQ(TrimStr(race.TimerComPort), "COM2");
    EXPECT_EQ(race.TimerLayout.ChanStart, 7);
    EXPECT_EQ(fileBytes(), before);
}

TEST_F(TimerChoiceTest, SplitMasterWirelessMovesTheChannel) {
    ui.listAnswers = {"COM1"};
    ui.buttonAnswers = {1};  // Yes
    setup.TimerChoice(caption(2454), 0);
    EXPECT_EQ(fileInt(55), 3);
    EXPECT_EQ(fileInt(57), 3);
    ui.listAnswers = {"COM1"};
    ui.buttonAnswers = {0};
    setup.TimerChoice(caption(2454), 0);
    EXPECT_EQ(fileInt(55), 12);
    EXPECT_EQ(fileInt(57), 1);
}

TEST_F(TimerChoiceTest, UnknownCaptionChoosesNoTimer) {
    ui.listAnswers = {"COM1"};
    setup.TimerChoice(caption(2445), 0);
    std::string panel;
    hooks.on.setTimerPanelCaption = [&](const std::string& c) { panel = c; };
    setup.TimerChoice("NO SUCH TIMER", 1);
    EXPECT_EQ(fileText(0, 5), "NONE ");
    EXPECT_EQ(fileInt(5), 0);
    EXPECT_EQ(fileText(40, 5), "COM1 ");  // the other settings stay
    EXPECT_TRUE(showed("ILLEGAL CHOICE - TRY AGAIN"));
    EXPECT_EQ(panel, "Choose Timer  < NO TIMER CHOSEN >");
}

TEST_F(TimerChoiceTest, CancelledLinkChangesNothing) {
    const std::string before = fileBytes();
    setup.TimerChoice(caption(2445), 0);  // no port picked
    EXPECT_FALSE(setup.TimerChoiceOk);
    EXPECT_EQ(fileBytes(), before);
}

TEST_F(TimerChoiceTest, UnlistedTimerOverSerialTakesTheSerialSettings) {
    // The timer before it was on TCP: its address goes with it.
    race.TimerIP = "192.168.1.20";
    race.TimerPort = "7005";
    ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
    ui.buttonAnswers = {2};  // RS232
    ui.listAnswers = {"COM3"};
    std::string protocol;
    hooks.on.showComSettings = [&](ComSettingsForm& form) {
        form.select(ComSettingsForm::Port, 1);   // COM3
        form.select(ComSettingsForm::Speed, 6);  // 9600
        form.select(ComSettingsForm::Parity, 2);
        form.select(ComSettingsForm::DataBits, 1);
        form.select(ComSettingsForm::StopBits, 0);
        for (int k = 0; k < ComSettingsForm::ListCount; ++k) form.leaveList(k);
        form.Okay();
    };
    hooks.on.unlistedTimerForm = [&](const std::string& p) {
        protocol = p;
        race.TimerLayout.ChanStart = 4;
        return true;
    };
    setup.TimerChoice(caption(2467), 0);
    EXPECT_TRUE(setup.TimerChoiceOk);
    EXPECT_EQ(protocol, "RS232");
    EXPECT_EQ(fileText(0, 5), "OTHER");
    EXPECT_EQ(fileInt(5), 2467);
    EXPECT_EQ(fileText(40, 5), "COM3 ");
    EXPECT_EQ(fileInt(55), 4);
    EXPECT_EQ(race.TimerCommSettings, "COM3: 9600,N,8,1");
    EXPECT_EQ(fileText(12, 15), std::string(15, ' '));
    EXPECT_EQ(fileText(27, 5), "     ");
}

TEST_F(TimerChoiceTest, UnlistedTimerOverTcpSkipsTheSerialSettings) {
    ui.buttonAnswers = {1};  // TCPIP
    ui.inputAnswers = {{1, "192.168.1.30"}, {1, "7010"}};
    int serialForms = 0;
    hooks.on.showComSettings = [&](ComSettingsForm&) { ++serialForms; };
    std::string protocol;
    hooks.on.unlistedTimerForm = [&](const std::string& p) {
        protocol = p;
        return true;
    };
    setup.TimerChoice(caption(2467), 0);
    EXPECT_EQ(serialForms, 0);
    EXPECT_EQ(protocol, "TCPIP");
    EXPECT_EQ(fileText(0, 5), "OTHER");
    EXPECT_EQ(fileText(7, 5), "TCPIP");
    EXPECT_EQ(fileText(12, 15), "192.168.1.30   ");
    EXPECT_EQ(fileText(27, 5), "7010 ");
}

TEST_F(TimerChoiceTest, UnlistedTimerLeftHalfWayStoresNothing) {
    // The serial settings were taken, then the layout form was left with
    // Cancel: the choice does not complete and none of it is stored.
    ui.buttonAnswers = {2};
    ui.listAnswers = {"COM3"};
    hooks.on.showComSettings = [&](ComSettingsForm& form) {
        form.select(ComSettingsForm::Speed, 0);
        form.leaveList(ComSettingsForm::Speed);
        form.Okay();
    };
    int layoutForms = 0;
    hooks.on.unlistedTimerForm = [&](const std::string&) {
        ++layoutForms;
        return false;
    };
    setup.TimerChoice(caption(2467), 0);
    EXPECT_EQ(layoutForms, 1);
    EXPECT_FALSE(setup.TimerChoiceOk);
    EXPECT_EQ(TrimStr(race.TimerBaud), "");
    EXPECT_EQ(TrimStr(race.TimerComPort), "");
    EXPECT_EQ(timerModel(race), "NONE");
}

// The unlisted timer's choice names the timer on the panel only when the
// race has one: taken, the unlisted timer; left half-way, the timer chosen
// before it, or nothing at all when there was none, so the panel keeps the
// caption it opened with.
TEST_F(TimerChoiceTest, TheUnlistedChoiceNamesOnThePanelTheTimerTheRaceHas) {
    struct Case {
        const char* what;
        int before;  // the timer chosen before (0 none)
        bool taken;
        std::vector<std::string> captions;
    } cases[] = {
        {"no timer before, left half-way", 0, false, {}},
        {"Timy before, left half-way", 2445, false, {caption(2421) + "  < " + caption(2445) + " >"}},
        {"no timer before, taken", 0, true, {caption(2421) + "  < " + caption(2467) + " >"}},
    };
    hooks.on.showComSettings = [&](ComSettingsForm& form) { form.Okay(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        race.TimerModel = "NONE ";
        race.TimerMenuId = 0;
        if (c.before) {
            ui.listAnswers = {"COM2"};
            setup.TimerChoice(caption(c.before), 0);
            ASSERT_EQ(race.TimerMenuId, c.before);
        }
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
        std::vector<std::string> captions;
        hooks.on.setTimerPanelCaption = [&](const std::string& shown) { captions.push_back(shown); };
        hooks.on.unlistedTimerForm = [&](const std::string&) { return c.taken; };
        ui.buttonAnswers = {2};  // RS232
        ui.listAnswers = {"COM3"};
        setup.TimerChoice(caption(2467), 1);
        EXPECT_EQ(setup.TimerChoiceOk, c.taken);
        EXPECT_EQ(captions, c.captions);
        hooks.on.setTimerPanelCaption = [](const std::string&) {};
    }
}

// A choice left half-way reads the race settings back from the race file;
// when that read fails (the file gone meanwhile), the operator is told so in
// the file routine's own words, and a read that succeeds tells him nothing.
TEST_F(TimerChoiceTest, AFailedReadBackIsToldInTheFilesOwnWords) {
    struct Case {
        const char* name;
        int textId;
        std::vector<int> buttons;
        bool fileGone;
    } cases[] = {
        {"the time base's version question left", 2453, {0}, true},
        {"the unlisted timer's layout form left", 2467, {2}, true},
        {"the time base's version question left, file there", 2453, {0}, false},
        {"the unlisted timer's layout form left, file there", 2467, {2}, false},
    };
    hooks.on.showComSettings = [&](ComSettingsForm& form) { form.Okay(); };
    hooks.on.unlistedTimerForm = [](const std::string&) { return false; };
    // The boxes that only tell the operator something, as against questions.
    auto told = [&] {
        std::vector<std::string> out;
        for (const auto& b : ui.ofKind("button"))
            if (b.title == texts.ResText(textid::MessageTitle)) out.push_back(b.text);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
        if (c.fileGone) std::filesystem::remove(race.RaceFilePath);
        RaceSettings probe;
        probe.RaceFilePath = race.RaceFilePath;
        const auto readBack = LoadRaceHdr(probe, 0, Course::Blue, 0);
        ASSERT_EQ(readBack.ok(), !c.fileGone);
        ui.shown.clear();
        ui.buttonAnswers.assign(c.buttons.begin(), c.buttons.end());
        ui.listAnswers = {"COM1"};
        setup.TimerChoice(caption(c.textId), 0);
        EXPECT_FALSE(setup.TimerChoiceOk);
        if (c.fileGone)
            EXPECT_EQ(told(), std::vector<std::string>{readBack.message()});
        else
            EXPECT_EQ(told(), std::vector<std::string>{});
    }
}

TEST_F(TimerChoiceTest, SharedSerialPortTakesTheSecondBoardOutOfUse) {
    race.MtxBoard.Model = "HL970";
    race.MtxBoard.ComPort = "COM3";
    race.MtxBoard.Width = 16;
    ui.listAnswers = {"COM3"};
    setup.TimerChoice(caption(2445), 0);
    EXPECT_TRUE(notices.showed("flash #2217"));
    EXPECT_TRUE(notices.showed("msg 43"));
    EXPECT_EQ(race.MtxBoard.Model, "NONE ");
    RaceSettings saved;
    saved.RaceFilePath = race.RaceFilePath;
    ASSERT_TRUE(LoadRaceHdr(saved, 0, Course::Blue, 0).ok());
    EXPECT_EQ(saved.MtxBoard.Model, "NONE ");
    EXPECT_EQ(saved.MtxBoard.Width, 0);
}

// A choice that ends because a timer link could not be opened ends at once:
// the unlisted timer over TCP keeps the choice standing (the timer chosen
// before stays in force, and the menu goes on to its pulse test), and
// neither it nor a pulse test whose link failed goes on to the port check,
// which would otherwise take the second board sharing the serial timer's
// port out of use.
TEST_F(TimerChoiceTest, AChoiceWhoseTimerLinkFailsEndsAtOnceWithoutThePortCheck) {
    struct Case {
        const char* name;
        int textId;
    } cases[] = {{"the unlisted timer over TCP", 2467}, {"the pulse test", 2468}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        applyTimerModel(race, *findTimerModel("Timy"));
        race.TimerMenuId = 2445;
        race.TimerLink = "RS232";
        race.TimerComPort = "COM3";
        refreshDerivedSettings(race);
        race.MtxBoard.Model = "HL970";
        race.MtxBoard.ComPort = "COM3";
        race.MtxBoard.Width = 16;
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
        notices.shown.clear();
        ui.buttonAnswers = {1};  // TCPIP
        ui.inputAnswers = {{1, "192.168.1.30"}, {1, "7010"}};
        int forms = 0;
        hooks.on.unlistedLinkFails = [&](const std::string&) {
            ++forms;
            return true;
        };
        std::vector<std::string> captions;
        hooks.on.setTimerPanelCaption = [&](const std::string& shown) { captions.push_back(shown); };
        serial.openFails = true;
        setup.TimerChoice(caption(c.textId), 1);
        serial.openFails = false;
        EXPECT_TRUE(setup.TimerChoiceOk);
        EXPECT_EQ(forms, c.textId == 2467 ? 1 : 0);
        EXPECT_EQ(race.MtxBoard.Model, "HL970") << "no port check";
        EXPECT_EQ(race.TimerLink, "RS232");
        EXPECT_EQ(race.TimerMenuId, 2445);
        EXPECT_TRUE(captions.empty());
        EXPECT_EQ(fileText(0, 5), race.TimerModel.substr(0, 5));
        hooks.on.unlistedLinkFails = [](const std::string&) { return false; };
        hooks.on.setTimerPanelCaption = [](const std::string&) {};
    }
}

TEST_F(TimerChoiceTest, TcpTimerSharesNoSerialPort) {
    race.MtxBoard.Model = "HL970";
    race.MtxBoard.ComPort = "COM3";
    race.MtxBoard.Width = 16;
    race.TimerComPort = "COM3";
    ui.buttonAnswers = {1};
    ui.inputAnswers = {{1, "192.168.1.20"}, {1, "7000"}};
    setup.TimerChoice(caption(2452), 0);
    EXPECT_EQ(race.MtxBoard.Model, "HL970");
    EXPECT_TRUE(notices.shown.empty());
}

// The port check after a choice looks at the link chosen in this call, and
// when none was chosen (the exit, a caption that matches nothing) at the link
// the race had when the choice began: a serial timer sharing the second
// board's port takes the board out of use either way.
TEST_F(TimerChoiceTest, ThePortCheckFollowsTheLinkInHandElseTheLinkAtTheStart) {
    struct Case {
        const char* what;
        const char* linkAtStart;
        int entry;
        std::vector<int> buttons;
        bool boardTakenOut;
    } cases[] = {
        {"exit, serial timer", "RS232", 2469, {}, true},
        {"exit, TCP timer", "TCPIP", 2469, {}, false},
        {"TG540 chosen over TCP, serial before", "RS232", 2452, {1}, false},
        {"Timy chosen over serial, TCP before", "TCPIP", 2445, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        notices.shown.clear();
        race.TimerModel = "Timy ";
        race.TimerLink = c.linkAtStart;
        race.TimerComPort = "COM3";
        race.MtxBoard.Model = "HL970";
        race.MtxBoard.ComPort = "COM3";
        race.MtxBoard.Width = 16;
        ui.buttonAnswers.assign(c.buttons.begin(), c.buttons.end());
        ui.listAnswers = {"COM3"};
        ui.inputAnswers = {{1, "192.168.1.20"}, {1, "7000"}};
        setup.TimerChoice(caption(c.entry), 0);
        EXPECT_EQ(race.MtxBoard.Model, c.boardTakenOut ? "NONE " : "HL970");
        EXPECT_EQ(notices.showed("msg 43"), c.boardTakenOut);
    }
}

// An unlisted timer describes its line by columns only: a field separator
// left by the timer chosen before (the SRT 1000 cuts its lines at Tabs)
// would cut the new timer's lines where it has no fields.
TEST_F(TimerChoiceTest, AnUnlistedTimerAfterTheSrt1000CutsNoFields) {
    ui.listAnswers = {"COM3"};
    setup.TimerChoice(caption(2448), 0);
    ASSERT_EQ(race.TimerFieldSep, 9);
    ui.buttonAnswers = {1};  // TCPIP
    ui.inputAnswers = {{1, "192.168.1.30"}, {1, "7010"}};
    hooks.on.unlistedTimerForm = [&](const std::string&) { return true; };
    setup.TimerChoice(caption(2467), 0);
    ASSERT_TRUE(setup.TimerChoiceOk);
    RaceSettings stored;
    stored.RaceFilePath = race.RaceFilePath;
    ASSERT_TRUE(LoadRaceHdr(stored, 0, Course::Blue, 0.0).ok());
    EXPECT_EQ(stored.TimerModel, "OTHER");
    EXPECT_EQ(stored.TimerFieldSep, 0);
    EXPECT_EQ(stored.TimerLayout.ChanField + stored.TimerLayout.TodField + stored.TimerLayout.FilterField, 0);
}

// ---- Device choice ----

TEST_F(TimerChoiceTest, DeviceChoiceOpensPanelsAndBoardMenus) {
    std::vector<std::string> calls;
    hooks.on.showTimerPanel = [&] { calls.push_back("timers"); };
    hooks.on.returnToMainMenu = [&] { calls.push_back("menu"); };
    hooks.on.showDevicePanel = [&] { calls.push_back("devices"); };
    setup.DeviceChoice(caption(2421));
    setup.DeviceChoice(caption(2422));
    setup.DeviceChoice(caption(2423));
    setup.DeviceChoice("nothing");
    setup.TimerChoice(caption(2469), 0);
    setup.DeviceChoice(caption(2424));
    EXPECT_EQ(calls, (std::vector<std::string>{"timers", "devices", "menu"}));
    EXPECT_EQ(boardMenus, (std::vector<int>{1, 2}));
    EXPECT_TRUE(ui.ofKind("button").empty());
}

}  // namespace
}  // namespace vexal
