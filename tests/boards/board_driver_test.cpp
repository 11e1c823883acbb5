// The board output driver over a recording link and a scripted clock:
// repeats, holds, running-time increments, the shared hold, time-of-day
// texts, boards on the timer's port and board failures.

#include "boards/board_driver.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "board_models.h"
#include "boards/board_lines.h"
#include "common/boxes.h"
#include "common/error_state.h"
#include "common/text_routines.h"
#include "common/texts.h"
#include "support/board_hooks.h"
#include "support/memory_settings.h"
#include "support/scripted_clock.h"
#include "support/scripted_ui.h"

namespace vexal {
namespace {

using test::bytes;
using test::listedBoard;
using test::readable;
using test::repeat;

// Records every operation on the boards' ports; can fail opens and sends
// (the communications-error flag) or throw run-time errors.
class RecordingLinks : public BoardLinks {
public:
    struct Op {
        std::string op;
        int board;
        std::string text;
        bool onTimerPort;
    };
    std::vector<Op> ops;
    int comms = 0;
    std::set<int> failOpen, failSend;
    // Throws VexalError(number) on open of a board this many more times (-1: for ever).
    std::map<int, std::pair<int, int>> throwOnOpen;  // board -> (error number, times)

    void open(int board, const std::string& openText) override {
        comms = 0;
        ops.push_back({"OPEN", board, openText, false});
        auto it = throwOnOpen.find(board);
        if (it != throwOnOpen.end() && it->second.second != 0) {
            if (it->second.second > 0) --it->second.second;
            throw VexalError(it->second.first, "Port open failed", "DeviceIO");
        }
        if (failOpen.count(board)) comms = 1;
    }
    void send(int board, const std::string& text, bool onTimerPort) override {
        comms = 0;
        ops.push_back({"SEND", board, text, onTimerPort});
        if (failSend.count(board)) comms = 1;
    }
    void close(int board) override {
        comms = 0;
        ops.push_back({"CLOSE", board, "", false});
    }
    int commsError() const override { return comms; }
    void setCommsError(int value) override { comms = value; }

    std::vector<std::string> sent(int board) const {
        std::vector<std::string> out;
        for (const Op& o : ops) {
            if (o.op == "SEND" && o.board == board) out.push_back(readable(o.text));
        }
        return out;
    }
    std::string trace() const {
        std::string t;
        for (const Op& o : ops) t += o.op + std::to_string(o.board) + " ";
        return t;
    }
};

class FakeRace : public BoardRaceView {
public:
    int curCat = 1;
    std::map<int, int> pads;
    std::set<int> forerunners;
    int dual = 0;
    std::map<int, BoardRacer> racers;
    std::set<int> unreadable;  // records the racer file fails to give
    mutable int reads = 0;

    int blueCurrentCategory() const override { return curCat; }
    int catBibPad(int category) const override {
        auto it = pads.find(category);
        return it == pads.end() ? 0 : it->second;
    }
    bool forerunnerCategory(int category) const override { return forerunners.count(category) > 0; }
    int dualType() const override { return dual; }
    std::optional<BoardRacer> readRacer(int recordNo) const override {
        ++reads;
        if (unreadable.count(recordNo) > 0) return std::nullopt;
        auto it = racers.find(recordNo);
        if (it == racers.end()) return BoardRacer{"   ", repeat(' ', 30)};  // a blank record
        return it->second;
    }
};

BoardRacer racer(const std::string& cat, const std::string& name) {
    return {cat, name + repeat(' ', 30 - static_cast<int>(name.size()))};
}

class BoardDriverTest : public ::testing::Test {
protected:
    test::ScriptedUi ui;
    test::MemorySettings store;
    Texts texts{ui, store};
    ErrorState errors;
    Boxes boxes{ui, texts, errors};
    test::ScriptedClock clock;
    RaceSettings settings;
    BoardSettings boards;
    FakeRace race;
    RecordingLinks links;
    test::BoardHooks hooks{clock};
    bool& timing = hooks.timing;
    bool& timerOpen = hooks.timerOpen;
    BoardDriver driver{clock, boxes, boards, race, links, hooks};

    void SetUp() override {
        texts.LoadButtonTexts();
        boards.BoardsOn = 1;
        race.racers[7] = racer("1", "Muster Anna");
        race.racers[12] = racer("1", "Beispiel Berta");
    }

    void first(const BoardCfg& b) {
        boards.DspBoard = b;
        boards.DspBoard.ComPort = "COM3";
        refreshDerivedFields(boards.DspBoard);
    }
    void second(const BoardCfg& b) {
        boards.MtxBoard = b;
        boards.MtxBoard.ComPort = "COM4";
        refreshDerivedFields(boards.MtxBoard);
    }

    // The timing loop's calls.
    void result(int course, const std::string& bib, const std::string& time, const std::string& rank = "",
                int keepOpen = -1) {
        driver.SendDisplayBoards(course, bib, time, rank, 1, "", "", "COM1", keepOpen);
    }
    void runningTime(const std::string& bib, const std::string& seconds, int keepOpen = -1) {
        driver.SendDisplayBoards(1, "", "", "", 1, bib, seconds, "COM1", keepOpen);
    }
    void clearing(int course, int keepOpen = 0) {
        driver.SendDisplayBoards(course, "", "", "  ", 0, "", "", "COM1", keepOpen);
    }
    void timeOfDay(const std::string& tod, int keepOpen = 0) {
        driver.SendDisplayBoards(1, "", "", "", 0, "998", tod, "COM1", keepOpen);
    }
    size_t sends() const { return links.sent(1).size() + links.sent(2).size(); }
};

const std::string kAlgeResult7 = "007" + repeat(' ', 9) + "1:23.45  1<CR>";

TEST_F(BoardDriverTest, ARepeatedResultIsNotSentAgain) {
    first(listedBoard("ALGE "));
    result(1, "7", "1:23.45", "1");
    result(1, "7", "1:23.45", "1");
    result(1, "7", "1:23.45", "2");  // a new rank alone is no new result
    EXPECT_EQ(links.sent(1), std::vector<std::string>{kAlgeResult7});

    // While no Blue racer runs the timing loop forces the Blue result out.
    driver.ForceBoardSend = -1;
    result(1, "7", "1:23.45", "1");
    EXPECT_EQ(links.sent(1).size(), 2u);
    driver.ForceBoardSend = 0;

    // Course 2 remembers its own last result, with no override.
    driver.ForceBoardSend = -1;
    result(2, "12", "1:30.00");
    result(2, "12", "1:30.00");
    EXPECT_EQ(links.sent(1).size(), 3u);

    // A clearing call blanks the board and lets the same result out again.
    clearing(2);
    EXPECT_EQ(links.sent(1).back(), repeat(' ', 22) + "<CR>");
    result(2, "12", "1:30.00");
    EXPECT_EQ(links.sent(1).size(), 5u);
}

// A result call whose bib and time are only blanks is no result: nothing is
// sent, nothing remembered and nothing held. Only the 1st board's course
// address of an ALGEA board (thumb wheels 1-10) makes it one, since that
// address is part of what the driver remembers as the course's result; any
// other board's address, even a D-LINE's that goes in front of its lines,
// is not.
TEST_F(BoardDriverTest, AResultOfBlanksIsNoResultUnlessAnAlgeaAddressLeadsIt) {
    auto addressed = [](const char* model) {
        BoardCfg b = listedBoard(model);
        b.BoardAddr = {"", "C", "D"};
        refreshDerivedFields(b);
        return b;
    };
    BoardCfg dlineJ = addressed("DLINE");
    dlineJ.Template = "J" + dlineJ.Template.substr(0, 22);
    refreshDerivedFields(dlineJ);
    struct Case {
        const char* label;
        BoardCfg board;
        int course;
        std::string sent;  // empty: nothing
    };
    const Case cases[] = {
        {"ALGE", listedBoard("ALGE "), 1, ""},
        {"ALGE Red", listedBoard("ALGE "), 2, ""},
        {"DLINE with addresses", addressed("DLINE"), 2, ""},
        {"DLINE with J and addresses", dlineJ, 1, ""},
        {"HL980 per course", listedBoard("HL980", 0), 2, ""},
        {"ALGEA without addresses", listedBoard("ALGEA"), 1, ""},
        {"ALGEA Blue", addressed("ALGEA"), 1, "C000" + repeat(' ', 9) + "0:00.00   <CR>"},
        {"ALGEA Red", addressed("ALGEA"), 2, "D000" + repeat(' ', 9) + "0:00.00   <CR>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        BoardDriver board{clock, boxes, boards, race, links, hooks};
        first(c.board);
        boards.DspDelay = 15.0;
        links.ops.clear();
        board.SendDisplayBoards(c.course, "   ", repeat(' ', 8), "  ", 1, "", "", "COM1", -1);
        if (c.sent.empty()) {
            EXPECT_TRUE(links.sent(1).empty()) << links.trace();
            EXPECT_EQ(board.state().LastText[static_cast<size_t>(c.course)], "");
            EXPECT_FALSE(board.state().HoldUntilMs.has_value());
            // Nothing is held: the running time goes out at once.
            board.SendDisplayBoards(1, "", "", "", 1, "12", "00012.34", "COM1", -1);
            EXPECT_EQ(links.sent(1).size(), 1u);
        } else {
            EXPECT_EQ(links.sent(1), std::vector<std::string>{readable(bytes(c.sent))});
            board.SendDisplayBoards(1, "", "", "", 1, "12", "00012.34", "COM1", -1);
            EXPECT_EQ(links.sent(1).size(), 1u);  // the blank result is held
        }
    }
}

TEST_F(BoardDriverTest, AResultIsHeldForTheDelayThenRunningTimesResume) {
    first(listedBoard("ALGE "));
    boards.DspDelay = 15.0;
    result(1, "7", "1:23.45", "1");
    ASSERT_EQ(sends(), 1u);
    clock.advanceMs(14'900);  // the hold runs from the send, after the 0.1 s pause
    runningTime("12", "00012.34");
    EXPECT_EQ(sends(), 1u);
    clock.advanceMs(300);
    runningTime("12", "00012.34");
    ASSERT_EQ(sends(), 2u);
    EXPECT_EQ(links.sent(1).back(), "012" + repeat(' ', 9) + "0:12.3    <CR>");
}

TEST_F(BoardDriverTest, AHoldReachingPastMidnightEndsAfterTheDelay) {
    first(listedBoard("ALGE "));
    clock.setTimeOfDay(23, 59, 55);
    result(1, "7", "1:23.45", "1");
    clock.advanceMs(16'000);  // 00:00:11 by the time of day
    runningTime("12", "00001.00");
    EXPECT_EQ(sends(), 2u);
}

TEST_F(BoardDriverTest, RunningTimeIncrements) {
    struct Case {
        const char* model;
        int hl980Width;
        double increment;
        std::string expected;
    };
    const std::string omega = "<SOH><DC4>S02<STX><BS>  7<STX>   01:05.";
    const Case cases[] = {
        {"ALGE ", 0, 1.0, "007" + repeat(' ', 9) + "1:05.     <CR>"},  // 65.437 -> 65.44 -> 65.00, blanked
        {"ALGE ", 0, 0.1, "007" + repeat(' ', 9) + "1:05.4    <CR>"},
        {"ALGE ", 0, 0.05, "007" + repeat(' ', 9) + "1:05.44   <CR>"},
        {"ALGE ", 0, 0.995, "007" + repeat(' ', 9) + "1:05.     <CR>"},
        // Both sides of each limit: above 0.99 whole seconds, above 0.09 tenths.
        {"ALGE ", 0, 0.99, "007" + repeat(' ', 9) + "1:05.4    <CR>"},
        {"ALGE ", 0, 0.09, "007" + repeat(' ', 9) + "1:05.44   <CR>"},
        {"ALGE ", 0, 0.1, "007" + repeat(' ', 9) + "1:05.4    <CR>"},
        {"OMEGA", 0, 1.0, omega + "   <EOT>"},
        {"OMEGA", 0, 0.1, omega + "4  <EOT>"},
        {"TTECH", 0, 1.0, "#310500<CR>"},  // no "." in its line: cut digits show as zeros
        {"TTECH", 0, 0.1, "#310540<CR>"},
        {"HL980", 12, 1.0, "<STX>13 1:05:00<LF>"},
        {"HL990", 0, 0.1, "<STX>L0<TAB>A  7<TAB>    1:05.400<TAB><CR><LF>"},
        {"SMART", 0, 0.1, "  7" + repeat(' ', 10) + "01:05.4    <CR>"},
    };
    for (const Case& c : cases) {
        links.ops.clear();
        first(listedBoard(c.model, c.hl980Width));
        boards.DspIncrement = c.increment;
        runningTime("7", "00065.437");
        ASSERT_EQ(links.sent(1).size(), 1u) << c.model;
        EXPECT_EQ(links.sent(1)[0], readable(bytes(c.expected))) << c.model << " " << c.increment;
    }
}

// One board showing both courses side by side (the RTNM, a TAG board 48
// characters wide) holds a result of either course; a narrower TAG board
// shows each course's result at once.
TEST_F(BoardDriverTest, OneSharedBoardHoldsAResultOfEitherCourse) {
    struct Case {
        const char* model;
        int width;
        bool shared;
    } cases[] = {{"RTNM ", 48, true}, {"HL970", 48, true}, {"HL980", 48, true}, {"HL980", 24, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.width));
        BoardDriver board{clock, boxes, boards, race, links, hooks};
        first(listedBoard(c.model, c.width));
        race.dual = 1;
        boards.DspDelay = 15.0;
        links.ops.clear();
        board.SendDisplayBoards(1, "7", "1:23.45", "", 1, "", "", "COM1", -1);
        clock.advanceMs(5'000);
        board.SendDisplayBoards(2, "12", "1:25.00", "", 1, "", "", "COM1", -1);
        EXPECT_EQ(links.sent(1).size(), c.shared ? 1u : 2u);
        clock.advanceMs(10'200);
        board.SendDisplayBoards(2, "12", "1:25.00", "", 1, "", "", "COM1", -1);
        EXPECT_EQ(links.sent(1).size(), 2u);
    }

    // Two boards of their own: the Red result goes out at once.
    first(listedBoard("RTNM "));
    BoardDriver own{clock, boxes, boards, race, links, hooks};
    race.dual = 2;
    links.ops.clear();
    own.SendDisplayBoards(1, "7", "1:23.45", "", 1, "", "", "COM1", -1);
    clock.advanceMs(5'000);
    own.SendDisplayBoards(2, "12", "1:25.00", "", 1, "", "", "COM1", -1);
    EXPECT_EQ(links.sent(1).size(), 2u);
}

TEST_F(BoardDriverTest, GatesSendNothingAndChangeNothing) {
    first(listedBoard("ALGE "));
    race.forerunners.insert(3);
    driver.SendDisplayBoards(1, "7", "1:23.45", "", 3, "", "", "COM1", -1);  // forerunner
    result(1, "-7", "1:23.45");                                              // negative bib
    boards.BoardsOn = 0;
    result(1, "7", "1:23.45");
    boards.BoardsOn = 1;
    const BoardCfg keep = boards.DspBoard;
    boards.DspBoard.Width = 0;
    result(1, "7", "1:23.45");
    boards.DspBoard = keep;
    EXPECT_TRUE(links.ops.empty()) << links.trace();
    EXPECT_EQ(driver.state().LastText[1], "");
    EXPECT_FALSE(driver.state().HoldUntilMs.has_value());
    result(1, "7", "1:23.45");
    EXPECT_EQ(sends(), 1u);
}

TEST_F(BoardDriverTest, PortsKeptOpenWhileTimingAndOpenedAndClosedOtherwise) {
    first(listedBoard("ALGE "));
    second(listedBoard("SMART"));
    boards.DspBoard.Settings = "COM3: 9600,N,8,1";
    result(1, "7", "1:23.45");
    clock.advanceMs(20'000);
    runningTime("12", "00001.00");
    runningTime("12", "00002.00");
    EXPECT_EQ(links.trace(), "OPEN1 OPEN2 SEND1 SEND2 SEND1 SEND2 SEND1 SEND2 ");
    EXPECT_EQ(links.ops[0].text, "COM3: 9600,N,8,1,DS0,CS0,CD0,RB8992");
    EXPECT_EQ(driver.state().DspPortOpen, -1);
    links.ops.clear();
    clearing(1, 0);
    EXPECT_EQ(links.trace(), "OPEN1 OPEN2 SEND1 SEND2 CLOSE1 CLOSE2 ");
    EXPECT_EQ(driver.state().DspPortOpen, 0);
    EXPECT_EQ(driver.state().MtxPortOpen, 0);
}

TEST_F(BoardDriverTest, ABoardOnTheTimersPortIsNeverOpenedOrClosed) {
    first(listedBoard("ALGE "));
    second(listedBoard("SMART"));
    boards.DspBoard.ComPort = "COM1 ";  // the race file keeps the port padded
    clearing(1, 0);
    EXPECT_EQ(links.trace(), "OPEN2 SEND1 SEND2 CLOSE2 ");
    EXPECT_TRUE(links.ops[1].onTimerPort);
    EXPECT_FALSE(links.ops[2].onTimerPort);
}

TEST_F(BoardDriverTest, LinkFailuresEndTheCallAndLeaveTheOtherBoardAlone) {
    first(listedBoard("ALGE "));
    second(listedBoard("SMART"));

    // A failed open closes that port; the 2nd board is not even opened.
    links.failOpen = {1};
    result(1, "7", "1:23.45");
    EXPECT_EQ(links.trace(), "OPEN1 CLOSE1 ");
    EXPECT_EQ(links.commsError(), 1);
    EXPECT_EQ(driver.state().DspPortOpen, 0);

    // A failed send on the 1st board: its port closed, nothing for the 2nd.
    links.failOpen.clear();
    links.failSend = {1};
    links.ops.clear();
    result(1, "12", "1:30.00");
    EXPECT_EQ(links.trace(), "OPEN1 OPEN2 SEND1 CLOSE1 ");
    EXPECT_EQ(links.commsError(), 1);
    EXPECT_EQ(driver.state().DspPortOpen, 0);
    EXPECT_EQ(driver.state().MtxPortOpen, -1);

    // The next call clears a flag left by an earlier failure.
    links.failSend.clear();
    clock.advanceMs(20'000);
    runningTime("12", "00001.00");
    EXPECT_EQ(links.commsError(), 0);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(BoardDriverTest, ErrorBoxRetryTriesTheFailedStepAgain) {
    first(listedBoard("ALGE "));
    links.throwOnOpen[1] = {64, 1};
    ui.buttonAnswers = {1};  // Retry
    result(1, "7", "1:23.45", "1");
    ASSERT_EQ(ui.ofKind("button").size(), 1u);
    EXPECT_NE(ui.shown[0].text.find("Unexpected Error Encountered"), std::string::npos);
    EXPECT_NE(ui.shown[0].text.find("64 --> NO SUCH COM PORT!"), std::string::npos);
    EXPECT_EQ(links.trace(), "OPEN1 OPEN1 SEND1 ");
    EXPECT_EQ(links.sent(1), std::vector<std::string>{kAlgeResult7});
    EXPECT_EQ(boards.BoardsOn, 1);
}

TEST_F(BoardDriverTest, AnErrorThatStaysIsGivenUpByTheBoxAnswer) {
    first(listedBoard("ALGE "));
    second(listedBoard("SMART"));
    timerOpen = true;
    links.throwOnOpen[2] = {24, -1};  // the 2nd board is not connected, for good
    ui.buttonAnswers = {1, 1, 2};     // Retry, Retry, then Okay
    result(1, "7", "1:23.45", "1");
    EXPECT_EQ(ui.ofKind("button").size(), 3u);
    EXPECT_NE(ui.shown[0].text.find("24 --> DISPLAY BOARD NOT CONNECTED"), std::string::npos);
    EXPECT_EQ(boards.BoardsOn, 0);
    EXPECT_EQ(links.commsError(), 1);
    EXPECT_EQ(links.trace(), "OPEN1 OPEN2 OPEN2 OPEN2 CLOSE1 ");  // the 1st board's port closed again
    EXPECT_EQ(driver.state().DspPortOpen, 0);

    // The boards stay off: no further call brings the box back.
    result(1, "12", "1:30.00");
    runningTime("12", "00001.00");
    EXPECT_EQ(ui.ofKind("button").size(), 3u);
}

TEST_F(BoardDriverTest, ABadTemplateCodeIsShownOnceAndTurnsTheBoardsOff) {
    BoardCfg other = listedBoard("OTHER");
    other.Codes[1] = "999";
    first(other);
    ui.buttonAnswers = {};  // the box closed without Retry
    result(1, "7", "1:23.45");
    ASSERT_EQ(ui.ofKind("button").size(), 1u);
    EXPECT_NE(ui.shown[0].text.find("999"), std::string::npos);
    EXPECT_EQ(boards.BoardsOn, 0);
    EXPECT_EQ(links.commsError(), 1);
    EXPECT_TRUE(links.sent(1).empty());
}

TEST_F(BoardDriverTest, TimeOfDayTexts) {
    struct Case {
        const char* model;
        int hl980Width;
        std::string expected;  // empty: nothing written
    };
    const Case cases[] = {
        {"RTNM ", 0, repeat(' ', 26) + "14:35:27" + repeat(' ', 38) + "<CR>"},
        {"HL970", 0, "<STX>13    14:3<LF><STX>235:27    <LF><STX>33        <LF><STX>43        <LF>"},
        {"HL980", 24, "<STX>13    14:3<LF><STX>235:27    <LF>"},
        {"HL980", 12, "<STX>1314:35:27<LF>"},
        {"ALGE ", 0, ""},
        {"OMEGA", 0, ""},
        {"OTHER", 0, ""},
    };
    for (const Case& c : cases) {
        links.ops.clear();
        first(listedBoard(c.model, c.hl980Width));
        timeOfDay(" 14:35:27 ");
        if (c.expected.empty()) {
            EXPECT_TRUE(links.sent(1).empty()) << c.model;
        } else {
            ASSERT_EQ(links.sent(1).size(), 1u) << c.model;
            EXPECT_EQ(links.sent(1)[0], readable(bytes(c.expected))) << c.model;
        }
    }
    EXPECT_EQ(race.reads, 0);  // the clock needs no racer
    BoardCfg odd = listedBoard("HL980", 24);
    odd.Width = 36;
    links.ops.clear();
    first(odd);
    timeOfDay("14:35:27");
    EXPECT_EQ(links.sent(1)[0],
              readable(bytes("<STX>13        <LF><STX>23        <LF><STX>33        <LF><STX>43        <LF>")));
}

TEST_F(BoardDriverTest, ZeroTimesBlankTheTagBoards) {
    // A 12-character board per course: the course row, or the winner row
    // while a round-robin race is timed.
    BoardCfg perCourse = listedBoard("HL980", 0);
    first(perCourse);
    clearing(2);
    EXPECT_EQ(links.sent(1).back(), readable(bytes("<STX>23        <LF>")));
    timing = true;
    clearing(2);
    EXPECT_EQ(links.sent(1).back(), readable(bytes("<STX>23        <LF>")));
    race.dual = 3;
    clearing(1);
    EXPECT_EQ(links.sent(1).back(), readable(bytes("<STX>13 WINNER <LF>")));

    // A board of one course only takes the course row by its own address.
    BoardCfg oneCourse = listedBoard("HL980", 0);
    oneCourse.BoardAddr = {"", "4", ""};
    refreshDerivedFields(oneCourse);
    ASSERT_EQ(oneCourse.CourseBoards, 1);
    first(oneCourse);
    clearing(1);
    EXPECT_EQ(links.sent(1).back(), readable(bytes("<STX>43 WINNER <LF>")));
    race.dual = 0;
    clearing(1);
    EXPECT_EQ(links.sent(1).back(), readable(bytes("<STX>43        <LF>")));
    timing = false;
    clearing(1);
    EXPECT_EQ(links.sent(1).back(), readable(bytes("<STX>13        <LF>")));
    timing = true;
    race.dual = 3;

    first(listedBoard("HL980", 12));
    clearing(1);
    EXPECT_EQ(links.sent(1).back(), readable(bytes("<STX>13        <LF>")));
    first(listedBoard("HL980", 24));
    clearing(1);
    EXPECT_EQ(links.sent(1).back(), readable(bytes("<STX>13        <LF><STX>23        <LF>")));
    first(listedBoard("HL970"));
    clearing(1);
    EXPECT_EQ(links.sent(1).back(),
              readable(bytes("<STX>13        <LF><STX>23        <LF><STX>33        <LF><STX>43        <LF>")));
    // A real result is left as built.
    result(1, "7", "1:23.45", "3");
    EXPECT_EQ(links.sent(1).back(),
              readable(bytes("<STX>13Muster A<LF><STX>23nna     <LF><STX>33  7 1:23<LF><STX>43.45    3<LF>")));

    // An unlisted board of a TAG board's width keeps its zero line as built,
    // in the minute and in the hour form.
    for (const char* templ : {"M:SS.DD", "H:MM:SS"}) {
        BoardCfg other = listedBoard("OTHER");
        other.Template = templ;
        other.Width = 12;
        first(other);
        clearing(1);
        EXPECT_EQ(links.sent(1).back(), std::string(templ[0] == 'H' ? "0:00:00" : "0:00.00")) << templ;
    }
}

TEST_F(BoardDriverTest, StatusesWithTheRacersNameAndTheBlankBoardBib) {
    first(listedBoard("HL980", 48));
    second(listedBoard("ALGE "));
    driver.SendDisplayBoards(1, "7", "DNF", " ", 1, " ", " ", "COM1", -1);
    EXPECT_EQ(links.sent(1).back(),
              readable(bytes("<STX>13Muster A<LF><STX>23nna     <LF><STX>33  7 D:NF<LF><STX>43        <LF>")));
    EXPECT_EQ(links.sent(2).back(), readable(bytes("007" + repeat(' ', 9) + "D:NF.     <CR>")));

    // Bib 999 blanks both boards whatever their models.
    race.racers[999] = racer("1", "Blank");
    result(1, "999", "1:00.00");
    EXPECT_EQ(links.sent(1).back(), repeat(' ', 72) + "<CR>");
    EXPECT_EQ(links.sent(2).back(), repeat(' ', 72) + "<CR>");
}

// A board send in the middle of a racer's update must not change the racer
// the caller holds: the name is read into a record of its own.
TEST_F(BoardDriverTest, ABoardSendLeavesTheCallersRacerAlone) {
    first(listedBoard("RTNM "));
    BoardRacer held = race.racers[12];  // the caller is updating racer 12
    const BoardRacer before = held;
    result(1, "7", "DNS");
    EXPECT_EQ(held.Name, before.Name);
    EXPECT_NE(links.sent(1).back().find("Muster Anna"), std::string::npos);
}

TEST_F(BoardDriverTest, BoardsConfiguredAndInUse) {
    BoardsInUseInfo info;
    EXPECT_FALSE(driver.BoardsConfigured());
    EXPECT_EQ(driver.BoardsInUse(info), 0);
    EXPECT_EQ(info.row, 0);
    boards.DspBoard.Model = "ALGE ";
    EXPECT_TRUE(driver.BoardsConfigured());
    EXPECT_EQ(driver.BoardsInUse(info), 1);
    EXPECT_EQ(info.row, 26);
    EXPECT_EQ(info.caption, " 1st Display");
    boards.MtxBoard.Model = "SMART";
    driver.BoardsInUse(info);
    EXPECT_EQ(info.row, 22);
    EXPECT_EQ(info.column, 53);
    boards.DspBoard.Model = "NONE ";
    driver.BoardsInUse(info);
    EXPECT_EQ(info.caption, " 2nd Display");
    driver.SwitchBoardsOff();
    EXPECT_EQ(boards.BoardsOn, 0);
}

// The name look-up by bib, category pad and board test.
TEST_F(BoardDriverTest, DisplayTestText) {
    race.pads = {{1, 0}, {2, 100}, {3, 200}};
    race.racers[107] = racer("2", "Padded Paul");
    race.racers[207] = racer("1", "Other Pad");
    race.unreadable = {8};
    struct Case {
        int curCat;
        bool testing;
        std::string model, bib;
        int category;
        std::string name, result;
        std::string secondModel = "NONE ";
    };
    const std::string anna = race.racers[7].Name;
    const Case cases[] = {
        {1, false, "ALGE ", "7", 1, anna, "  7"},
        {1, false, "ALGE ", " 7 ", 0, anna, "  7"},
        {1, false, "ALGE ", "007", 1, "", ""},  // leading zeros compare as text
        {1, false, "ALGE ", "7", 3, "", ""},    // 207 belongs to a category with another pad
        {1, false, "ALGE ", "", 1, "", ""},
        {1, true, "ALGE ", "7", 1, "Display Test", "  7"},
        {0, true, "ALGE ", "7", 1, "Display Test", ""},
        {0, true, "ALGEA", "7", 1, "", ""},
        {0, false, "RTNM ", "7", 1, "", ""},
        {1, false, "ALGE ", "0", 1, "", ""},
        {0, true, "NONE ", "7", 1, "Display Test", "", "RTNM "},  // the 2nd board's model counts too
        {0, true, "ALGEA", "7", 1, "", "", "ALGEA"},
        {0, true, "ALGE ", "", 1, "", ""},   // the test's blank names nobody
        {0, true, "ALGE ", "  ", 1, "", ""},
        {1, false, "ALGE ", "8", 1, "", ""},     // the racer file fails to give record 8
        {1, false, "ALGE ", "1007", 1, "", ""},  // wider than the bibs: its last digits are record 7, not bib 1007
    };
    for (const Case& c : cases) {
        race.curCat = c.curCat;
        boards.BoardTestActive = c.testing ? -1 : 0;
        boards.DspBoard.Model = c.model;
        boards.MtxBoard.Model = c.secondModel;
        std::string name = "stale";
        EXPECT_EQ(DisplayTestText(race, boards, 3, "Display Test", c.bib, name, c.category), c.result)
            << c.bib << " cat " << c.category;
        EXPECT_EQ(name, c.name) << c.bib << " cat " << c.category;
    }
    // Category 2's racer by its own bib and pad.
    race.curCat = 1;
    boards.BoardTestActive = 0;
    std::string name;
    race.racers[107] = racer("2", "Padded Paul");
    EXPECT_EQ(DisplayTestText(race, boards, 3, "Display Test", "7", name, 2), "107");
    EXPECT_EQ(TrimStr(name), "Padded Paul");

    // Both ends of the racer file: records 1 and 32767 are read, 0 and 32768
    // are no racer's.
    race.racers[1] = racer("1", "First Racer");
    race.racers[32767] = racer("1", "Last Racer");
    race.racers[32768] = racer("1", "Beyond The File");
    const struct {
        const char* bib;
        const char* result;
        const char* name;
    } ends[] = {{"1", "    1", "First Racer"}, {"32767", "32767", "Last Racer"}, {"32768", "", ""}, {"0", "", ""}};
    for (const auto& e : ends) {
        name = "stale";
        EXPECT_EQ(DisplayTestText(race, boards, 5, "Display Test", e.bib, name, 0), e.result) << e.bib;
        EXPECT_EQ(TrimStr(name), e.name) << e.bib;
    }
    // A racer with a blank category has no pad, whatever category 1's pad is.
    race.pads[1] = 50;
    race.racers[9] = racer("  ", "No Category");
    EXPECT_EQ(DisplayTestText(race, boards, 3, "Display Test", "9", name, 0), "  9");
    EXPECT_EQ(TrimStr(name), "No Category");
}

}  // namespace
}  // namespace vexal

namespace vexal {
namespace {

// The driver's operations reach the device entry with the boards' device
// words, and a failure there is the driver's failure.
TEST(DeviceBoardLinks, RoutesToTheDeviceEntry) {
    struct FakeDevices {
        int CommsError = 0;
        std::vector<std::string> calls;
        std::string DeviceIO(const std::string& device, const std::string& text, const std::string& operation) {
            calls.push_back(device + " " + operation + " " + text);
            CommsError = text == "fail" ? 1 : 0;
            return {};
        }
    } devices;
    DeviceBoardLinks<FakeDevices> links(devices);
    links.open(1, "COM3: 9600,N,8,1,DS0,CS0,CD0,RB8992");
    links.send(2, "fail", false);
    EXPECT_EQ(links.commsError(), 1);
    links.close(2);
    EXPECT_EQ(links.commsError(), 0);
    links.setCommsError(1);
    EXPECT_EQ(devices.CommsError, 1);
    EXPECT_EQ(devices.calls, (std::vector<std::string>{"DISPLAY OPEN COM3: 9600,N,8,1,DS0,CS0,CD0,RB8992",
                                                       "MATRIX SEND fail", "MATRIX CLOSE "}));
}

}  // namespace
}  // namespace vexal

namespace vexal {
namespace {

// The two boards ask the hour-form question in their own boxes.
TEST_F(BoardDriverTest, HourFormQuestionsOfBothBoards) {
    const BoardCfg alge = listedBoard("ALGE ");
    std::string current, proposed = "BBB         M:SS.DD RRa";
    ui.inputAnswers.push_back(InputBoxAnswer{1, "Y"});
    EXPECT_EQ(AskDisplayHourFormat(boxes, alge, 2, current, proposed), "BBB         H:MM.SS RRa");
    EXPECT_NE(ui.shown.back().text.find("DISPLAY BOARD"), std::string::npos);

    current.clear();
    proposed = "BBB         M:SS.DD RRa";
    ui.buttonAnswers.push_back(1);  // the lone Yes
    EXPECT_EQ(AskMatrixHourFormat(boxes, alge, 2, current, proposed), "BBB         H:MM.SS RRa");
    EXPECT_NE(ui.shown.back().text.find("MATRIX BOARD"), std::string::npos);
    current.clear();
    proposed = "BBB         M:SS.DD RRa";
    ui.buttonAnswers.push_back(0);  // No
    EXPECT_EQ(AskMatrixHourFormat(boxes, alge, 2, current, proposed), "BBB         M:SS.DD RRa");
}

}  // namespace
}  // namespace vexal
