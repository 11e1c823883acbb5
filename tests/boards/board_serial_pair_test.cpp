// The board driver writing to real serial ports: a socat pty pair per board,
// the test reading at the board's end what a scoreboard would receive.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>

#include "board_models.h"
#include "boards/board_driver.h"
#include "boards/board_test.h"
#include "boards/scripted_board_hooks.h"
#include "common/boxes.h"
#include "common/error_state.h"
#include "common/texts.h"
#include "support/board_hooks.h"
#include "support/memory_settings.h"
#include "support/scripted_clock.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support/virtual_serial_pair.h"

namespace vexal {
namespace {

using test::bytes;
using test::listedBoard;
using test::readable;
using test::repeat;

// The cap of a wait for the board's bytes: it only stops a test that would
// otherwise hang.
constexpr int CapMs = 20000;

// The boards' ports as raw serial devices: "COMn" names map to pty paths.
class PtyBoardLinks : public BoardLinks {
public:
    std::map<std::string, std::string> ports;  // "COM3" -> path
    std::map<int, int> fds;                    // board -> open descriptor
    int comms = 0;

    ~PtyBoardLinks() override {
        for (auto& [board, fd] : fds) ::close(fd);
    }
    void open(int board, const std::string& openText) override {
        comms = 0;
        if (fds.count(board)) return;  // an open port keeps its settings
        const std::string name = openText.substr(0, openText.find(':'));
        auto it = ports.find(name);
        const int fd = it == ports.end() ? -1 : ::open(it->second.c_str(), O_RDWR | O_NOCTTY);
        if (fd < 0) {
            comms = 1;
            return;
        }
        termios t{};
        ::tcgetattr(fd, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(fd, TCSANOW, &t);
        fds[board] = fd;
    }
    void send(int board, const std::string& text, bool) override {
        comms = 0;
        auto it = fds.find(board);
        if (it == fds.end()) return;  // a closed port sends nothing
        if (!test::writeAllFd(it->second, text)) comms = 1;
    }
    void close(int board) override {
        comms = 0;
        auto it = fds.find(board);
        if (it == fds.end()) return;
        ::close(it->second);
        fds.erase(it);
    }
    int commsError() const override { return comms; }
    void setCommsError(int value) override { comms = value; }
};

class BoardSerialPairTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::unique_ptr<test::VirtualSerialPair> display, matrix;
    test::ScriptedUi ui;
    test::MemorySettings store;
    Texts texts{ui, store};
    ErrorState errors;
    Boxes boxes{ui, texts, errors};
    test::ScriptedClock clock;
    test::BoardHooks boardHooks{clock};
    RaceSettings settings;
    BoardSettings boards;
    test::NoRacers race;
    PtyBoardLinks links;
    std::unique_ptr<BoardDriver> driver;

    void SetUp() override {
        if (!test::VirtualSerialPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
        std::filesystem::create_directories(dir.file("d"));
        std::filesystem::create_directories(dir.file("m"));
        display = std::make_unique<test::VirtualSerialPair>(dir.file("d"));
        matrix = std::make_unique<test::VirtualSerialPair>(dir.file("m"));
        ASSERT_TRUE(display->available() && matrix->available());
        links.ports = {{"COM3", display->programEnd()}, {"COM4", matrix->programEnd()}};
        texts.LoadButtonTexts();
        boards.BoardsOn = 1;
        boards.DspBoard = listedBoard("HL980", 24);
        boards.DspBoard.ComPort = "COM3";
        boards.MtxBoard = listedBoard("OMEGA");
        boards.MtxBoard.ComPort = "COM4";
        refreshDerivedFields(boards.DspBoard);
        refreshDerivedFields(boards.MtxBoard);
        driver =
            std::make_unique<BoardDriver>(clock, boxes, boards, race, links, boardHooks);
    }
};

TEST_F(BoardSerialPairTest, EachBoardReceivesItsExactBytes) {
    driver->SendDisplayBoards(1, "7", "1:23.45", "3", 0, "", "", "COM1", -1);
    EXPECT_EQ(readable(display->read(2000)), readable(bytes("<STX>13  7 1:23<LF><STX>23.45    3<LF>")));
    EXPECT_EQ(readable(matrix->read(2000)), readable(bytes("<SOH><DC4>S02<STX><BS>  7<STX>   01:23.45 <EOT>")));

    // The ports stay open while timing: the running time follows on them.
    clock.advanceMs(16'000);
    driver->SendDisplayBoards(1, "", "", "", 0, "12", "00065.437", "COM1", -1);
    EXPECT_EQ(readable(display->read(2000)), readable(bytes("<STX>13 12 1:05<LF><STX>23.40     <LF>")));
    EXPECT_EQ(readable(matrix->read(2000)), readable(bytes("<SOH><DC4>S02<STX><BS> 12<STX>   01:05.4  <EOT>")));
    EXPECT_EQ(links.fds.size(), 2u);

    // A clearing call with ports not kept open closes them afterwards.
    driver->SendDisplayBoards(1, "", "", "  ", 0, "", "", "COM1", 0);
    EXPECT_EQ(readable(display->read(2000)), readable(bytes("<STX>13        <LF><STX>23        <LF>")));
    EXPECT_EQ(readable(matrix->read(2000)), readable(bytes("<SOH><DC4>S02<STX><BS>   <STX>   00:00.00 <EOT>")));
    EXPECT_TRUE(links.fds.empty());
}

TEST_F(BoardSerialPairTest, AMissingPortFailsTheCallAndTheOtherBoardGetsNothing) {
    links.ports.erase("COM3");  // the 1st board's cable is not plugged in
    driver->SendDisplayBoards(1, "7", "1:23.45", "3", 0, "", "", "COM1", -1);
    EXPECT_EQ(links.commsError(), 1);
    EXPECT_EQ(matrix->sentBefore(CapMs), "");
    EXPECT_TRUE(links.fds.empty());
    EXPECT_TRUE(ui.shown.empty());
}

// The board test before a race, on the 1st board alone.
class BoardTestPty : public BoardSerialPairTest {
protected:
    void SetUp() override {
        BoardSerialPairTest::SetUp();
        if (IsSkipped()) return;
        boards.BoardsOn = 0;
        boards.MtxBoard = BoardCfg{};
        boards.MtxBoard.Model = "NONE ";
        tester = std::make_unique<BoardTest>(boards, *driver, boxes, timerPort, header);
    }
    void useBoard(const BoardCfg& b) {
        boards.DspBoard = b;
        boards.DspBoard.ComPort = "COM3";
        refreshDerivedFields(boards.DspBoard);
    }
    std::string timerPort = "COM1";
    test::ScriptedRaceHeader header;
    std::unique_ptr<BoardTest> tester;
};

TEST_F(BoardTestPty, ATagBoardForEachCourseIsAskedItsCourseAndGetsItsOwnAddress) {
    useBoard(listedBoard("HL980", 0));
    tester->Load(1, true);
    EXPECT_EQ(boards.BoardTestActive, -1);
    EXPECT_FALSE(tester->thumbWheelShown());

    ui.buttonAnswers = {2};  // the Red course's board
    EXPECT_EQ(tester->Send(" 12 ", "1:02.34"), BoardTest::Outcome::Sent);
    EXPECT_EQ(boards.DspBoard.Template.substr(0, 3), "a23");
    const std::string red = display->read(2000);
    EXPECT_EQ(readable(red), readable(bytes("<STX>23 1:02:34<LF>")));
    EXPECT_EQ(boards.BoardsOn, 0);

    // The same again shows nothing new; a blank in between sends it again.
    ui.buttonAnswers = {2};
    tester->Send("12", "1:02.34");
    EXPECT_EQ(display->sentBefore(CapMs), "");
    ui.buttonAnswers = {2, 2};
    tester->Blank();
    EXPECT_NE(display->read(2000), "");
    tester->Send("12", "1:02.34");
    EXPECT_EQ(display->read(2000), red);

    // A course question closed without an answer sends nothing.
    ui.buttonAnswers = {0};
    EXPECT_EQ(tester->Send("13", "1:02.34"), BoardTest::Outcome::NoCourse);
    EXPECT_EQ(display->sentBefore(CapMs), "");
    tester->Done(false);
    EXPECT_EQ(boards.BoardTestActive, 0);
    EXPECT_EQ(boards.BoardsOn, 0);
}

// Blank on a board that serves one course, or both from one place, blanks
// it at once: no course is asked.
TEST_F(BoardTestPty, BlankOnABoardOfOneCourseClearsItWithoutAQuestion) {
    const struct {
        BoardCfg board;
        std::string blank;
    } cases[] = {
        {listedBoard("ALGE "), std::string(22, ' ') + "<CR>"},  // no bib: every 0, colon and point blank
        {listedBoard("HL980", 24), "<STX>13        <LF><STX>23        <LF>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.board.Model);
        useBoard(c.board);
        tester->Load(1, true);
        ASSERT_EQ(tester->Send("7", "1:02.34"), BoardTest::Outcome::Sent);
        EXPECT_NE(display->read(2000), "");
        const std::size_t boxes = ui.shown.size();
        tester->Blank();
        EXPECT_EQ(readable(display->read(2000)), readable(bytes(c.blank)));
        EXPECT_EQ(ui.shown.size(), boxes);
        EXPECT_EQ(boards.BoardsOn, 0);
        tester->Done(false);
        display->sentBefore(CapMs);
    }
}

TEST_F(BoardTestPty, AnEmptyEntryIsRefusedAndDoneOnAnRtnmBoardKeepsTheTimeOfDay) {
    useBoard(listedBoard("ALGEA"));
    tester->Load(1, false);
    EXPECT_TRUE(tester->thumbWheelShown());
    EXPECT_EQ(tester->Send("", "1:02.34"), BoardTest::Outcome::Refused);
    EXPECT_EQ(ui.lastBoxText(), "Entry can not be Blank");
    EXPECT_EQ(display->sentBefore(CapMs), "");
    EXPECT_EQ(tester->Send("7", "1:02.34"), BoardTest::Outcome::Sent);
    EXPECT_NE(display->read(2000), "");

    useBoard(listedBoard("RTNM "));
    tester->Load(1, false);
    tester->Done(true);
    EXPECT_NE(display->read(2000), "") << "the board is blanked";
    EXPECT_EQ(boards.BoardsOn, 1) << "the time of day goes on";
}

}  // namespace
}  // namespace vexal
