// Board menu entries turned into board settings: every listed model's row as
// the race file keeps it, the questions of the ALGE thumb wheels, the TAG
// HL980 and the TimeTech course with scripted answers, the choices the
// operator abandons (nothing half-set stays), no board, the test of no
// board and a caption of no entry.

#include "boards/board_setup.h"

#include <gtest/gtest.h>

#include "board_models.h"
#include "boards/scripted_board_hooks.h"
#include "common/text_routines.h"
#include "racefiles/race_file.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace vexal {
namespace {

class BoardSetupTest : public ::testing::Test {
protected:
    BoardSetupTest() {
        race.RaceFilePath = dir.file("race.cfg");
        race.RaceType = 1;
        EXPECT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
        hooks.on.chooseComPort = [this](const std::string&) { return port; };
        hooks.on.setFrameCaption = [this](const std::string& c) { caption = c; };
    }
    std::string entry(int id) { return StripHotKeys(texts.ResText(id)); }
    void typed(std::initializer_list<const char*> answers) {
        for (const char* a : answers) ui.inputAnswers.push_back(InputBoxAnswer{1, a});
    }
    // The 1st board as the race file holds it.
    BoardCfg stored() {
        RaceSettings r;
        r.RaceFilePath = race.RaceFilePath;
        EXPECT_TRUE(LoadRaceHdr(r, 0, Course::Blue, 0).ok());
        return r.DspBoard;
    }

    test::TempDir dir;
    test::ScriptedUi ui;
    test::MemorySettings settings;
    Texts texts{ui, settings};
    ErrorState errors;
    Boxes boxes{ui, texts, errors};
    RaceSettings race;
    BoardSettings boards{race};
    test::CheckedRaceHeader header{race};
    test::ScriptedBoardHooks hooks;
    BoardSetup setup{race, boards, boxes, header, hooks};
    std::string port = "COM3";
    std::string caption;
    const int& saves = header.saves;
};

TEST_F(BoardSetupTest, EveryListedModelStoresItsRowInTheRaceFile) {
    const struct {
        int id;
        const char* model;
        std::vector<int> buttons;
        std::vector<const char*> typedAnswers;
        const char* baud;
        const char* parity;
        const char* dataBits;
        int hl980Width;
    } cases[] = {
        {2341, "ALGE ", {1}, {}, "9600", "N", "8", 48},   {2342, "ALGEA", {2}, {"10"}, "2400", "N", "8", 48},
        {2343, "DLINE", {1}, {}, "9600", "N", "8", 48},   {2344, "RTNM ", {2}, {}, "4800", "N", "8", 48},
        {2345, "OMEGA", {}, {}, "9600", "E", "7", 48},    {2346, "HL970", {}, {}, "9600", "N", "8", 48},
        {2347, "HL980", {2}, {}, "9600", "N", "8", 24},   {2348, "HL990", {}, {}, "9600", "N", "8", 48},
        {2349, "TTECH", {}, {"3"}, "1200", "E", "7", 48}, {2350, "SMART", {3}, {}, "9600", "N", "8", 48},
        {2344, "RTNM ", {3}, {}, "2400", "N", "8", 48},   {2350, "SMART", {1}, {}, "1200", "N", "8", 48},
        {2347, "HL980", {1}, {}, "9600", "N", "8", 48},   {2347, "HL980", {3}, {}, "9600", "N", "8", 12},
    };
    for (const auto& c : cases) {
        // The board was last on the network with other serial settings: the
        // listed models all speak over the serial port, one stop bit.
        boards.DspBoard.Link = "TCPIP";
        boards.DspBoard.IpAddress = "192.168.1.20";
        boards.DspBoard.IpPort = "7000";
        boards.DspBoard.DataBits = "5";
        boards.DspBoard.StopBits = "2";
        for (int b : c.buttons) ui.buttonAnswers.push_back(b);
        for (const char* t : c.typedAnswers) ui.inputAnswers.push_back(InputBoxAnswer{1, t});
        setup.ChooseBoard(1, entry(c.id), true);
        const BoardCfg got = stored();
        const BoardCfg want = test::listedBoard(c.model, c.hl980Width);
        EXPECT_EQ(got.Model, c.model);
        EXPECT_EQ(TrimStr(got.Template), TrimStr(want.Template)) << c.model;
        EXPECT_EQ(got.Width, want.Width) << c.model;
        for (std::size_t k = 1; k <= 12; ++k) EXPECT_EQ(TrimStr(got.Codes[k]), want.Codes[k]) << c.model << " " << k;
        if (std::string(c.model) == "TTECH") {  // the TimeTech board asks for its course
            bool asked = false;
            for (const auto& b : ui.ofKind("input")) asked = asked || b.text.rfind(texts.ResText(3238), 0) == 0;
            EXPECT_TRUE(asked);
        }
        EXPECT_EQ(TrimStr(got.ComPort), "COM3");
        EXPECT_EQ(TrimStr(got.Baud), c.baud) << c.model;
        EXPECT_EQ(got.Parity, c.parity) << c.model;
        EXPECT_EQ(got.DataBits, c.dataBits) << c.model;
        EXPECT_EQ(got.StopBits, "1") << c.model;
        EXPECT_EQ(boards.DspBoard.Link, "RS232") << c.model;
        EXPECT_EQ(TrimStr(got.IpAddress), "") << c.model;
        EXPECT_EQ(TrimStr(got.IpPort), "") << c.model;
        EXPECT_EQ(boards.DspBoard.MenuId, c.id) << c.model;
        EXPECT_EQ(caption, "1st Display  < " + entry(c.id) + " >");
        EXPECT_TRUE(ui.buttonAnswers.empty() && ui.inputAnswers.empty()) << c.model << ": a question not asked";
    }
    // The thumb wheel 10 is the letter J; OMEGA and TimeTech keep the option NO.
    ui.buttonAnswers = {1};
    typed({"10"});
    setup.ChooseBoard(1, entry(2342), true);
    EXPECT_EQ(stored().BoardAddr[1], "J");
    EXPECT_EQ(TrimStr(stored().BoardAddr[2]), "");
}

// The 2nd board's menu writes the 2nd board's record only, with its own menu
// entry and caption.
TEST_F(BoardSetupTest, TheSecondBoardGetsTheModelsRowAndTheFirstStaysAsItWas) {
    const BoardCfg first = boards.DspBoard;
    setup.ChooseBoard(2, entry(1945), true);  // OMEGA
    RaceSettings r;
    r.RaceFilePath = race.RaceFilePath;
    ASSERT_TRUE(LoadRaceHdr(r, 0, Course::Blue, 0).ok());
    const BoardCfg want = test::listedBoard("OMEGA");
    EXPECT_EQ(r.MtxBoard.Model, "OMEGA");
    EXPECT_EQ(boards.MtxBoard.MenuId, 1945);
    EXPECT_EQ(r.MtxBoard.Parity, "E");
    EXPECT_EQ(r.MtxBoard.DataBits, "7");
    EXPECT_EQ(r.MtxBoard.Width, want.Width);
    EXPECT_EQ(TrimStr(r.MtxBoard.Template), TrimStr(want.Template));
    EXPECT_EQ(caption, "2nd Display  < " + entry(1945) + " >");
    EXPECT_EQ(r.DspBoard.Model, first.Model);
    EXPECT_EQ(r.DspBoard.Width, first.Width);
}

// The ALGE thumb wheel is asked once in a race of one course and once per
// course from race type 3 on: the wheel number n is the letter 64 + n.
TEST_F(BoardSetupTest, AlgeThumbWheelsAreAskedPerCourseInADualRace) {
    const struct {
        int raceType;
        std::vector<const char*> answers;
        const char* blue;
        const char* red;
    } cases[] = {
        {1, {"1"}, "A", ""},
        {2, {"4"}, "D", ""},
        {3, {"1", "2"}, "A", "B"},
        {3, {"9", "3"}, "I", "C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raceType);
        race.RaceType = static_cast<std::int16_t>(c.raceType);
        race.DualType = static_cast<std::int16_t>(c.raceType == 3 ? 1 : 0);  // a parallel race is of a kind
        ui.buttonAnswers = {1};
        for (const char* t : c.answers) ui.inputAnswers.push_back(InputBoxAnswer{1, t});
        setup.ChooseBoard(1, entry(2342), true);
        EXPECT_TRUE(ui.inputAnswers.empty());
        EXPECT_EQ(stored().Model, "ALGEA");
        EXPECT_EQ(TrimStr(stored().BoardAddr[1]), c.blue);
        EXPECT_EQ(TrimStr(stored().BoardAddr[2]), c.red);
        ui.inputAnswers.clear();
    }
}

// "No board", and a caption of no entry, empty the board of that menu only:
// its width, template, codes and port are gone, the other board keeps its
// model.
TEST_F(BoardSetupTest, NoBoardEmptiesThatBoardAndLeavesTheOther) {
    const struct {
        int board;
        int noneEntry;  // 0: a caption of no entry
    } cases[] = {{1, 2367}, {2, 1967}, {1, 0}, {2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.board) + " " + std::to_string(c.noneEntry));
        setup.ChooseBoard(1, entry(2345), true);  // OMEGA on both boards
        setup.ChooseBoard(2, entry(1945), true);
        setup.ChooseBoard(c.board, c.noneEntry ? entry(c.noneEntry) : "NO SUCH BOARD", true);
        RaceSettings r;
        r.RaceFilePath = race.RaceFilePath;
        ASSERT_TRUE(LoadRaceHdr(r, 0, Course::Blue, 0).ok());
        const BoardCfg& emptied = c.board == 1 ? r.DspBoard : r.MtxBoard;
        const BoardCfg& kept = c.board == 1 ? r.MtxBoard : r.DspBoard;
        EXPECT_EQ(emptied.Model, "NONE ");
        EXPECT_EQ(emptied.Width, 0);
        EXPECT_EQ(TrimStr(emptied.Template), "");
        EXPECT_EQ(TrimStr(emptied.Codes[1]), "");
        EXPECT_EQ(kept.Model, "OMEGA");
        EXPECT_EQ(kept.Width, 24);
        EXPECT_EQ(TrimStr(kept.Codes[1]), "1");
        EXPECT_EQ((c.board == 1 ? boards.DspBoard : boards.MtxBoard).MenuId, c.board == 1 ? 2367 : 1967);
    }
}

TEST_F(BoardSetupTest, AbandonedChoicesLeaveTheBoardAsTheRaceFileHasIt) {
    ui.buttonAnswers = {1};
    setup.ChooseBoard(1, entry(2343), true);  // DLINE
    ASSERT_EQ(stored().Model, "DLINE");
    const BoardCfg before = boards.DspBoard;

    // Equal thumb wheels on both courses of a parallel race.
    race.RaceType = 3;
    race.DualType = 1;
    ui.buttonAnswers = {1};
    typed({"2", "2"});
    setup.ChooseBoard(1, entry(2342), true);
    EXPECT_NE(ui.lastBoxText().find("ERROR - THUMB WHEELS SAME"), std::string::npos);
    EXPECT_EQ(boards.DspBoard.Model, "DLINE");
    EXPECT_EQ(TrimStr(boards.DspBoard.Template), TrimStr(before.Template));
    EXPECT_EQ(caption, "Choose 1st Display Board");

    // A cancelled HL980 board value in a race with two courses.
    race.DualType = 1;
    ui.buttonAnswers = {2};  // one board per course: yes
    ui.inputAnswers.push_back(InputBoxAnswer{1, "1"});
    ui.inputAnswers.push_back(InputBoxAnswer{0, ""});
    caption.clear();
    setup.ChooseBoard(1, entry(2347), true);
    EXPECT_EQ(caption, "Choose 1st Display Board");
    EXPECT_EQ(ui.lastInput.box.prompt.substr(0, 20), texts.ResText(2417).substr(0, 20));  // the Red board's value
    EXPECT_EQ(ui.lastInput.fieldLength, 1);
    EXPECT_EQ(boards.DspBoard.Model, "DLINE");
    for (std::size_t k = 1; k <= 12; ++k) EXPECT_EQ(TrimStr(boards.DspBoard.Codes[k]), TrimStr(before.Codes[k]));

    // Cancel at the speed, and no port picked.
    ui.buttonAnswers = {0};
    setup.ChooseBoard(1, entry(2341), true);
    port.clear();
    setup.ChooseBoard(1, entry(2341), true);
    EXPECT_EQ(boards.DspBoard.Model, "DLINE");
    EXPECT_EQ(stored().Model, "DLINE");
}

// The unlisted board of either menu: after the serial settings' Okay with a
// port picked, the template form follows and the board is driven on that
// serial port (its link RS-232 and no network address, whatever link it had
// before), as the race file keeps it. Okay with no port picked tells the
// operator and leaves the board as the race file has it, as Exit does; the
// template form is not shown then.
TEST_F(BoardSetupTest, TheUnlistedBoardIsDrivenOnTheSerialPortItsSettingsName) {
    struct Case {
        const char* name;
        bool okay;
        const char* port;
        bool set;
    };
    const Case cases[] = {
        {"Okay with a port", true, "COM4", true},
        {"Okay with no port picked", true, "", false},
        {"Exit", false, "COM4", false},
    };
    for (const int board : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(board) + " " + c.name);
            BoardCfg& record = board == 1 ? race.DspBoard : race.MtxBoard;
            record = BoardCfg{};
            record.Model = "NONE ";
            record.Link = "TCPIP";
            record.IpAddress = "192.168.1.9";
            record.IpPort = "7000";
            ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
            ui.shown.clear();
            hooks.on.otherBoardSerial = [&](int b) {
                EXPECT_EQ(b, board);
                if (!c.okay) return false;
                record.ComPort = c.port;
                record.Baud = "9600";
                return true;
            };
            int templates = 0;
            hooks.on.otherBoardTemplate = [&](int b) {
                EXPECT_EQ(b, board);
                ++templates;
            };
            setup.ChooseBoard(board, entry(board == 1 ? 2366 : 1966), true);

            RaceSettings r;
            r.RaceFilePath = race.RaceFilePath;
            ASSERT_TRUE(LoadRaceHdr(r, 0, Course::Blue, 0).ok());
            const BoardCfg& kept = board == 1 ? r.DspBoard : r.MtxBoard;
            EXPECT_EQ(templates, c.set ? 1 : 0);
            EXPECT_EQ(kept.Model, c.set ? "OTHER" : "NONE ");
            EXPECT_EQ(TrimStr(kept.Link), c.set ? "RS232" : "TCPIP");
            EXPECT_EQ(TrimStr(kept.IpAddress), c.set ? "" : "192.168.1.9");
            EXPECT_EQ(TrimStr(kept.ComPort), c.set ? "COM4" : "");
            EXPECT_EQ(TrimStr(record.Link), TrimStr(kept.Link)) << "memory and file agree";
            const bool told = ui.lastBoxText().find("Must Choose COM Port from List") != std::string::npos;
            EXPECT_EQ(told, c.okay && !c.set) << ui.lastBoxText();
        }
    }
}

TEST_F(BoardSetupTest, NoBoardTheTestOfNoBoardAndACaptionOfNoEntry) {
    setup.ChooseBoard(1, entry(2367), true);
    EXPECT_EQ(stored().Model, "NONE ");
    EXPECT_EQ(boards.DspBoard.MenuId, 2367);
    EXPECT_EQ(caption, "1st Display  < NO DISPLAY BOARD >");

    bool tested = false;
    hooks.on.testBoard = [&](int, bool) { tested = true; };
    setup.ChooseBoard(1, entry(2368), true);
    EXPECT_FALSE(tested);
    EXPECT_NE(ui.lastBoxText().find("NO DISPLAY BOARD CHOSEN TO TEST"), std::string::npos);

    // The 2nd board's menu has no "OTHER DISPLAY BOARD".
    ui.shown.clear();
    setup.ChooseBoard(2, entry(2366), false);
    EXPECT_NE(ui.lastBoxText().find("ILLEGAL CHOICE - TRY AGAIN"), std::string::npos);
    EXPECT_EQ(boards.MtxBoard.Model, "NONE ");
    EXPECT_EQ(boards.MtxBoard.MenuId, 1967);
}

TEST_F(BoardSetupTest, AnHl980ForEachCourseAsksBothBoardValuesUntilTheyDiffer) {
    race.DualType = 1;
    race.RaceType = 3;
    // Yes to a board for each course; "1" and "1" are refused, "1" and "2" taken.
    ui.buttonAnswers = {2, 1};
    typed({"1", "1", "1", "2"});
    setup.ChooseBoard(1, entry(2347), true);
    EXPECT_TRUE(ui.inputAnswers.empty());
    bool refused = false;
    for (const auto& b : ui.shown) refused = refused || b.text.find("HL980 Board Numbers are not equal") == 0;
    EXPECT_TRUE(refused);
    const BoardCfg got = stored();
    EXPECT_EQ(got.Width, 12);
    EXPECT_EQ(TrimStr(got.Template), "a 3 M:SS:DDb");
    EXPECT_EQ(got.BoardAddr[1], "1");
    EXPECT_EQ(got.BoardAddr[2], "2");
    EXPECT_EQ(got.CourseBoards, 2);
}

// A board of a model marked for it cannot share the serial port of an older
// or newer precision time base at 9600 baud: it ends as no board, without a
// message. Another speed, another port, another timer or a model not marked
// (RTNM, OMEGA, TimeTech) keeps the board. Both boards alike.
TEST_F(BoardSetupTest, ABoardOnThePortOfAPrecisionTimeBaseAt9600IsNoBoard) {
    struct Case {
        const char* what;
        int board;
        int entry;  // 1..10: the model's place in its menu
        std::vector<int> buttons;
        std::vector<const char*> typedAnswers;
        const char* timer;
        const char* timerPort;
        bool kept;
    } cases[] = {
        {"ALGE at 9600 on a TG605's port", 1, 1, {1}, {}, "TG605", "COM3", false},
        {"ALGE at 2400 on a TG605's port", 1, 1, {2}, {}, "TG605", "COM3", true},
        {"ALGE at 9600 on a CP605's port", 1, 1, {1}, {}, "CP605", "COM3", false},
        {"ALGE at 9600 on a Timy's port", 1, 1, {1}, {}, "Timy ", "COM3", true},
        {"ALGE at 9600 beside a TG605 on COM1", 1, 1, {1}, {}, "TG605", "COM1", true},
        {"HL990 on a TG605's port", 1, 8, {}, {}, "TG605", "COM3", false},
        {"SMART at 9600 on a TG605's port", 1, 10, {3}, {}, "TG605", "COM3", false},
        {"DLINE at 9600 on a TG605's port", 1, 3, {1}, {}, "TG605", "COM3", false},
        {"ALGEA at 9600 on a TG605's port", 1, 2, {1}, {"1"}, "TG605", "COM3", false},
        {"HL970 on a CP605's port", 1, 6, {}, {}, "CP605", "COM3", false},
        {"HL980 on a TG605's port", 1, 7, {1}, {}, "TG605", "COM3", false},
        {"TimeTech on a TG605's port", 1, 9, {}, {"3"}, "TG605", "COM3", true},
        {"RTNM at 9600 on a TG605's port", 1, 4, {1}, {}, "TG605", "COM3", true},
        {"OMEGA on a TG605's port", 1, 5, {}, {}, "TG605", "COM3", true},
        {"2nd board: ALGE at 9600 on a TG605's port", 2, 1, {1}, {}, "TG605", "COM3", false},
        {"2nd board: ALGE at 2400 on a TG605's port", 2, 1, {2}, {}, "TG605", "COM3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        race.TimerModel = c.timer;
        race.TimerComPort = c.timerPort;
        ui.buttonAnswers.assign(c.buttons.begin(), c.buttons.end());
        for (const char* t : c.typedAnswers) ui.inputAnswers.push_back(InputBoxAnswer{1, t});
        const int base = c.board == 1 ? 2340 : 1940;
        ui.shown.clear();
        setup.ChooseBoard(c.board, entry(base + c.entry), true);
        const BoardCfg& b = c.board == 1 ? boards.DspBoard : boards.MtxBoard;
        EXPECT_EQ(TrimStr(b.Model) != "NONE", c.kept) << b.Model;
        EXPECT_EQ(b.Width > 0, c.kept);
        const std::string prefix = c.board == 1 ? "1st Display  < " : "2nd Display  < ";
        if (!c.kept) {
            EXPECT_EQ(caption, prefix + entry(base + 27) + " >");
            EXPECT_EQ(ui.ofKind("button").size(), c.buttons.size()) << "a message besides the speed question";
        } else {
            EXPECT_EQ(caption, prefix + entry(base + c.entry) + " >");
        }
        RaceSettings r;
        r.RaceFilePath = race.RaceFilePath;
        ASSERT_TRUE(LoadRaceHdr(r, 0, Course::Blue, 0).ok());
        EXPECT_EQ((c.board == 1 ? r.DspBoard : r.MtxBoard).Model, b.Model);
    }
}

// Only OMEGA and TimeTech boards set the print option back to "NO"; every
// other model keeps the option the board had.
TEST_F(BoardSetupTest, OnlyOmegaAndTimeTechSetThePrintOptionToNo) {
    struct Case {
        int id;
        std::vector<int> buttons;
        std::vector<const char*> typedAnswers;
        const char* option;
    } cases[] = {
        {2345, {}, {}, "NO"}, {2349, {}, {"3"}, "NO"}, {2341, {1}, {}, "LP"},
        {2346, {}, {}, "LP"}, {2350, {1}, {}, "LP"},   {2347, {1}, {}, "LP"},
        {2348, {}, {}, "LP"}, {2343, {1}, {}, "LP"},   {2344, {1}, {}, "LP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        boards.DspBoard.Option = "LP";
        ui.buttonAnswers.assign(c.buttons.begin(), c.buttons.end());
        for (const char* t : c.typedAnswers) ui.inputAnswers.push_back(InputBoxAnswer{1, t});
        setup.ChooseBoard(1, entry(c.id), true);
        ASSERT_NE(TrimStr(boards.DspBoard.Model), "NONE");
        EXPECT_EQ(boards.DspBoard.Option, c.option);
        EXPECT_EQ(stored().Option, c.option);
    }
}

// The ports of the timer and the boards are checked against each other after
// a choice only while the board is on a serial port: a board on the network
// shares no port with the timer, whatever port its record last named. Both
// boards alike, after a listed model, no board, the test, the unlisted board
// and leaving the menu.
TEST_F(BoardSetupTest, PortsAreCheckedOnlyForABoardOnASerialPort) {
    struct Case {
        const char* what;
        int entry;  // 1..14: the place in the board's menu
        const char* link;
        std::vector<int> buttons;
        bool otherOkay;
        int checks;
    } cases[] = {
        {"ALGE on a serial port", 1, "TCPIP", {1}, false, 1},
        {"no board, was on the network", 12, "TCPIP", {}, false, 0},
        {"no board, was on a serial port", 12, "RS232", {}, false, 1},
        {"test of a board on the network", 13, "TCPIP", {}, false, 0},
        {"test of a board on a serial port", 13, "RS232", {}, false, 1},
        {"unlisted board set on a serial port", 11, "TCPIP", {}, true, 1},
        {"unlisted board's settings left, on the network", 11, "TCPIP", {}, false, 0},
        {"leaving the menu, board on the network", 14, "TCPIP", {}, false, 0},
        {"leaving the menu, board on a serial port", 14, "RS232", {}, false, 1},
    };
    for (const int board : {1, 2}) {
        for (const Case& c : cases) {
            if (board == 2 && c.entry == 11) continue;  // the 2nd board's menu has no unlisted board
            SCOPED_TRACE(std::to_string(board) + ": " + c.what);
            BoardCfg& record = board == 1 ? race.DspBoard : race.MtxBoard;
            record = test::listedBoard("ALGE ");
            record.ComPort = "COM1";
            record.Link = c.link;
            if (std::string(c.link) == "TCPIP") {
                record.IpAddress = "192.168.1.20";
                record.IpPort = "7000";
            }
            ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
            hooks.on.otherBoardSerial = [&](int) {
                if (c.otherOkay) record.ComPort = "COM4";
                return c.otherOkay;
            };
            ui.buttonAnswers.assign(c.buttons.begin(), c.buttons.end());
            hooks.portChecks = 0;
            const int base = board == 1 ? 2340 : 1940;
            setup.ChooseBoard(board, entry(c.entry <= 10 ? base + c.entry : base + 25 + (c.entry - 10)), true);
            EXPECT_EQ(hooks.portChecks, c.checks);
            EXPECT_TRUE(ui.buttonAnswers.empty());
        }
    }
}

}  // namespace
}  // namespace vexal
