// The board and live output of each tick over the real board driver and a
// recording board link: which finisher, time and rank go to the board and
// when, the run-2 hold of the run time before the total, both courses'
// categories, a failing board, and the live link's one post per finisher.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include "boards/board_models.h"
#include "common/text_routines.h"
#include "ranking/race_folder.h"
#include "ranking/ranking.h"
#include "support/board_hooks.h"
#include "support/fixture_pass.h"
#include "support/recording_live_results.h"
#include "support/virtual_serial_pair.h"
#include "timing/race_board_view.h"
#include "timing/tick_output.h"

namespace vexal {
namespace {

// A racer written as the import or the editor writes him: a step of its own.
void put(test::RaceFolder& race, const test::RacerSpec& r) {
    test::FixtureWrites pass;
    race.write(r);
}
void put(test::RaceFolder& race, int bib, const RacerRec& rec) {
    test::FixtureWrites pass;
    race.writeRecord(bib, rec);
}

class RecordingLinks : public BoardLinks {
public:
    std::vector<std::string> sent;
    int comms = 0;
    int opens = 0;
    bool failSend = false;
    void open(int, const std::string&) override {
        ++opens;
        comms = 0;
    }
    void send(int, const std::string& text, bool) override {
        sent.push_back(TrimStr(test::readable(text)));
        comms = failSend ? 1 : 0;
    }
    void close(int) override {}
    int commsError() const override { return comms; }
    void setCommsError(int value) override { comms = value; }
};

// The timing screen's board switch: what it was told to show; like the
// screen's, it clears the board link's communications error.
class RecordingSwitch : public BoardSwitchView {
public:
    explicit RecordingSwitch(BoardLinks& links) : links_(links) {}
    std::vector<std::string> shown;
    void ShowBoardStatus(const std::string& state, const std::string&, const std::string&) override {
        shown.push_back(state);
        links_.setCommsError(0);
    }

private:
    BoardLinks& links_;
};

// A race with category 1 (bibs 1-20) and category 2 (records 21-40, shown
// as 1-20: a bib pad of 20), an ALGE board, boards on.
class BoardTick : public ::testing::Test {
protected:
    test::RaceFolder race{{"1-20", "21-40"}};
    PulseLoopState loop;
    BoardSettings boards{race.s};
    RecordingLinks links;
    RaceBoardView view{race.s};
    test::BoardHooks boardHooks{race.clock};
    BoardDriver driver{race.clock, race.boxes, boards, view, links, boardHooks};
    RecordingLiveResults live;
    RecordingSwitch boardSwitch{links};
    TickOutput out{{.race = race.s,
                    .clock = race.clock,
                    .boards = boards,
                    .driver = driver,
                    .links = links,
                    .ranking = *race.ranking,
                    .loop = loop,
                    .live = live,
                    .boardSwitch = boardSwitch}};

    void SetUp() override {
        race.texts.LoadButtonTexts();
        race.texts.LoadMsgTable();
        race.s.Cats[2].CatBibPad = 20;
        race.s.TimerComPort = "COM1 ";
        race.s.DspBoard = test::listedBoard("ALGE ");
        race.s.CurCat = {1, 2};
        boards.BoardsOn = 1;
        boards.DspDelay = 15;
        for (int b = 1; b <= 40; ++b) put(race, {b, (b - 1) % 20 + 1, "Racer " + std::to_string(b), b > 20 ? 2 : 1});
    }
    NewestFinisher finisher(int bib, const std::string& run, const std::string& rank = "1") {
        NewestFinisher f;
        f.found = true;
        f.bib = bib;
        f.bibText = std::to_string(bib);
        int cat = 0;
        f.displayBib = race.ranking->RowBibText(f.bibText, cat);
        f.category = cat;
        f.rankText = rank;
        f.runText = run;
        f.ranking = &*race.ranking;
        return f;
    }
    // One tick: the running racer (if any), then the Blue finisher's steps.
    void tick(const NewestFinisher& f, Course c = Course::Blue, const std::string& runningBib = {},
              const std::string& runningTime = {}) {
        if (!runningBib.empty()) out.runningTimeToBoard(runningBib, runningTime, 1, runningBib);
        out.boardStep(c, f);
        out.liveStep(c, f);
        out.endTick();
        race.clock.advanceMs(100);
    }
    // The lines sent since the mark.
    std::vector<std::string> since(std::size_t mark) const {
        return {links.sent.begin() + static_cast<std::ptrdiff_t>(mark), links.sent.end()};
    }
    // The result lines of a bib ("007").
    std::vector<std::string> resultsOf(const std::string& bib) const {
        std::vector<std::string> out;
        for (const auto& l : links.sent)
            if (l.rfind(bib, 0) == 0) out.push_back(l);
        return out;
    }
};

TEST_F(BoardTick, Run1ResultGoesOutOnceIsHeldThenRunningTimesResume) {
    const NewestFinisher f = finisher(7, "0:52.31", "3");
    for (int i = 0; i < 20; ++i) tick(f, Course::Blue, "8", "12.30");
    // The result is offered every tick but reaches the board once, and holds
    // it: the running racer does not replace it.
    EXPECT_EQ(links.sent, (std::vector<std::string>{"008         0:12.3    <CR>", "007         0:52.31  3<CR>"}));
    race.clock.advanceMs(15'000);
    const std::size_t mark = links.sent.size();
    tick(f, Course::Blue, "8", "30.10");
    const auto after = since(mark);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].substr(0, 3), "008");
    EXPECT_NE(after[0].find("30.1"), std::string::npos) << after[0];
}

TEST_F(BoardTick, CategoryDecidesRankAndWhetherTheLineGoesOut) {
    // Newest finisher of another category than the course's current one: no rank.
    race.s.CurCat[0] = 2;
    tick(finisher(7, "0:52.31", "3"));
    ASSERT_EQ(links.sent.size(), 1u);
    EXPECT_EQ(links.sent[0], "007         0:52.31   <CR>");
    // A bib in no category: nothing is sent.
    put(race, {50, 50, "Racer 50", 1});
    NewestFinisher none = finisher(50, "0:50.00");
    tick(none);
    EXPECT_EQ(links.sent.size(), 1u);
    // Nor for one whose record names no category either.
    put(race, {51, 51, "Racer 51", 0});
    ASSERT_EQ(finisher(51, "0:50.00").category, 0);
    tick(finisher(51, "0:50.00"));
    EXPECT_EQ(links.sent.size(), 1u);
    // A racer whose record names another category than the bib list that
    // holds his bib (moved on file): nothing is sent, on either course.
    race.s.DualType = 1;
    put(race, {25, 25, "Racer 25", 1});
    for (Course c : {Course::Blue, Course::Red}) {
        tick(finisher(25, "0:49.00"), c);
        EXPECT_EQ(links.sent.size(), 1u) << (c == Course::Blue ? "Blue" : "Red");
    }
}

// The Red course's newest finisher: a record inside a range, shown with the
// category's bib pad, reaches the board.
TEST_F(BoardTick, RedFinisherInsideARangeWithABibPadReachesTheBoard) {
    race.s.DualType = 1;
    const NewestFinisher f = finisher(21, "0:48.00", "1");
    EXPECT_EQ(TrimStr(f.displayBib), "1");
    tick(f, Course::Red);
    ASSERT_EQ(links.sent.size(), 1u);
    EXPECT_EQ(links.sent[0], "001         0:48.00  1<CR>");
}

TEST_F(BoardTick, Run2ShowsTheRunTimeForHalfTheDelayThenTheTotal) {
    race.s.CurRun = 2;
    const NewestFinisher f = finisher(7, "0:51.00", "2");
    // The tick after the finish: the total has just moved on; nothing is sent.
    loop.courses[0].FinisherTotalText1 = "1:43.31";
    tick(f, Course::Blue, "8", "10.00");
    EXPECT_TRUE(resultsOf("007").empty());
    loop.courses[0].FinisherTotalText1.clear();
    // For 7.5 s the run time, sent once; then the total.
    for (int i = 0; i < 70; ++i) tick(f, Course::Blue, "8", "10.10");
    EXPECT_EQ(resultsOf("007"), (std::vector<std::string>{"007         0:51.00  2<CR>"}));
    race.clock.advanceMs(600);
    tick(f, Course::Blue, "8", "18.00");
    EXPECT_EQ(resultsOf("007"), (std::vector<std::string>{"007         0:51.00  2<CR>", "007         1:43.31  2<CR>"}));
}

// In run 2 with nobody running on the Blue course the result is sent again on
// every tick; once a racer runs, repeats are filtered again, until nobody
// runs any more.
TEST_F(BoardTick, Run2RepeatsTheResultWhileNobodyRuns) {
    race.s.CurRun = 2;
    const NewestFinisher f = finisher(7, "0:51.00", "2");
    for (int i = 0; i < 3; ++i) tick(f);
    EXPECT_EQ(resultsOf("007").size(), 3u);
    race.clock.advanceMs(20'000);
    for (int i = 0; i < 3; ++i) tick(f, Course::Blue, "8", "10.00");
    EXPECT_EQ(resultsOf("007").size(), 3u);
    for (int i = 0; i < 3; ++i) tick(f);
    EXPECT_EQ(resultsOf("007").size(), 6u) << "racer 8 is no longer running";
}

TEST_F(BoardTick, Run2StatusIsShownAndNotHeldAfterwards) {
    race.s.CurRun = 2;
    const NewestFinisher f = finisher(7, "DNF", "");
    loop.courses[0].FinisherTotalText1 = "1:43.31";
    tick(f);
    loop.courses[0].FinisherTotalText1.clear();
    tick(f);
    EXPECT_EQ(out.HeldBoardTime[0], "");
    // The board driver lays the status into the time field as it can.
    ASSERT_EQ(resultsOf("007").size(), 1u);
    EXPECT_NE(resultsOf("007")[0].find('D'), std::string::npos);
    EXPECT_EQ(resultsOf("007")[0].find("1:43"), std::string::npos);
}

// A run-2 total that has just arrived is held for the board: on the Blue
// course only for a finisher whose bib's category is his record's, on the
// Red course for every finisher.
TEST_F(BoardTick, Run2TotalIsHeldOnRedWithoutTheCategoryTest) {
    race.s.CurRun = 2;
    race.s.DualType = 1;
    put(race, {25, 25, "Racer 25", 1});  // in category 2's bib list, his record says 1
    const struct {
        Course course;
        int bib;
        const char* held;
    } cases[] = {
        {Course::Blue, 7, "1:43.31"},
        {Course::Blue, 25, ""},
        {Course::Red, 21, "1:43.31"},
        {Course::Red, 25, "1:43.31"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.course == Course::Blue ? "Blue" : "Red") + " racer " + std::to_string(c.bib));
        const std::size_t ci = c.course == Course::Blue ? 0 : 1;
        out.HeldBoardTime[ci].clear();
        loop.courses[ci].FinisherTotalText1 = " 1:43.31 ";
        tick(finisher(c.bib, "0:51.00", "2"), c.course);
        loop.courses[ci].FinisherTotalText1.clear();
        EXPECT_EQ(out.HeldBoardTime[ci], c.held);
    }
}

TEST_F(BoardTick, AnEmptyFinishListSendsAndFilesNothing) {
    race.s.CurRun = 2;
    boards.DspBestOf = "Y";
    const int before = race.ranking->RankTable().size();
    for (int i = 0; i < 3; ++i) tick(NewestFinisher{});
    EXPECT_TRUE(links.sent.empty());
    EXPECT_EQ(race.ranking->RankTable().size(), before);
    // No racer's better run is held for a board that shows nobody.
    EXPECT_EQ(out.HeldBoardTime[0], "");
    EXPECT_EQ(out.HeldBoardRank, "");
}

// A board that fails is switched off; the loop itself shows no box (the
// device layer's modeless box names the board), so nothing waits for the
// operator and the ticks go on.
TEST_F(BoardTick, AFailingBoardIsSwitchedOffWithoutABoxThatHoldsTiming) {
    links.failSend = true;
    const NewestFinisher f = finisher(7, "0:52.31");
    for (int i = 0; i < 3; ++i) tick(f);
    EXPECT_EQ(boards.BoardsOn, 0);
    for (const auto& b : race.ui.shown) EXPECT_NE(b.kind, "button") << b.text;
    EXPECT_EQ(links.sent.size(), 1u);
    // The screen's switch reads OFF.
    EXPECT_EQ(boardSwitch.shown, std::vector<std::string>{"Off"});
}

// One board per course: the course's address goes into the template's
// second character before its line, and no running racer is sent with it.
TEST_F(BoardTick, PerCourseBoardsTakeTheCoursesAddress) {
    race.s.DualType = 1;
    race.s.DspBoard = test::listedBoard("HL980", 0);
    tick(finisher(7, "0:52.31"), Course::Blue, "8", "10.00");
    EXPECT_EQ(race.s.DspBoard.Template[1], '1');
    tick(finisher(21, "0:48.00"), Course::Red);
    EXPECT_EQ(race.s.DspBoard.Template[1], '2');
    tick(finisher(9, "0:53.00"), Course::Blue, "8", "10.20");
    EXPECT_EQ(race.s.DspBoard.Template[1], '1');
}

// The course's address goes into the template only where the board has one
// per course (CourseBoards above 1) and only on the HL970 and HL980 boards;
// elsewhere the template's second character stays as set up.
TEST_F(BoardTick, OnlyHl970AndHl980BoardsPerCourseTakeTheCoursesAddress) {
    struct Case {
        const char* model;
        int courseBoards;
        char blue, red;  // the template's second character after each course's line
    };
    const Case cases[] = {
        {"HL980", 2, '1', '2'}, {"HL970", 2, '1', '2'}, {"HL980", 1, ' ', ' '},
        {"HL970", 1, ' ', ' '}, {"HL990", 2, ' ', ' '},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " with " + std::to_string(c.courseBoards) + " course boards");
        race.s.DualType = 1;
        race.s.DspBoard = test::listedBoard("HL980", 0);
        race.s.DspBoard.Model = c.model;
        race.s.DspBoard.CourseBoards = c.courseBoards;
        ASSERT_EQ(race.s.DspBoard.Template[1], ' ');
        tick(finisher(7, "0:52.31"), Course::Blue, "8", "10.00");
        EXPECT_EQ(race.s.DspBoard.Template[1], c.blue);
        tick(finisher(21, "0:48.00"), Course::Red);
        EXPECT_EQ(race.s.DspBoard.Template[1], c.red);
    }
}

// The board's port is opened for the first line and kept open: running
// times and the results of either course go out without opening it again.
TEST_F(BoardTick, TheBoardsPortIsOpenedOnceForRunningTimesAndResultsOfEitherCourse) {
    race.s.DualType = 1;
    tick(finisher(7, "0:52.31"), Course::Blue, "8", "10.00");
    ASSERT_EQ(links.opens, 1);
    race.clock.advanceMs(20'000);
    tick(finisher(21, "0:48.00"), Course::Red);
    race.clock.advanceMs(20'000);
    tick(finisher(9, "0:53.00"), Course::Blue, "8", "30.00");
    race.clock.advanceMs(20'000);
    tick(finisher(9, "0:53.00"), Course::Blue, "10", "12.00");
    EXPECT_EQ(resultsOf("009").size(), 1u);
    EXPECT_EQ(resultsOf("001").size(), 1u) << "the Red result";
    EXPECT_EQ(links.opens, 1);
}

// A board that shows names finds the racer's record from the bib shown and
// his category's bib pad: the first and the last racer of each category,
// record 1 among them, on the course that runs that category.
TEST_F(BoardTick, ABoardShowingNamesNamesTheFirstAndLastRacerOfEachCategory) {
    race.s.DualType = 1;
    race.s.DspBoard = test::listedBoard("RTNM ");
    struct Case {
        int bib;
        Course course;
    };
    for (const Case& c :
         {Case{1, Course::Blue}, Case{20, Course::Blue}, Case{21, Course::Red}, Case{40, Course::Red}}) {
        SCOPED_TRACE(c.bib);
        const std::size_t mark = links.sent.size();
        tick(finisher(c.bib, "0:52.31"), c.course);
        const auto sent = since(mark);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_NE(sent[0].find("Racer " + std::to_string(c.bib) + " "), std::string::npos) << sent[0];
        race.clock.advanceMs(20'000);
    }
    // Category 1 shown with a bib pad of its own: racer 20 is shown as 10,
    // and named as racer 20, not as the racer whose record is 10.
    race.s.Cats[1].CatBibPad = 10;
    const NewestFinisher padded = finisher(20, "0:51.00");
    ASSERT_EQ(TrimStr(padded.displayBib), "10");
    const std::size_t mark = links.sent.size();
    tick(padded);
    const auto sent = since(mark);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("Racer 20 "), std::string::npos) << sent[0];
    // A racer running whose record names no category is named by his bib.
    put(race, {51, 51, "Racer 51", 0});
    race.clock.advanceMs(20'000);
    const std::size_t runMark = links.sent.size();
    out.runningTimeToBoard("51", "12.00", 0, "51");
    out.endTick();
    const auto running = since(runMark);
    ASSERT_EQ(running.size(), 1u);
    EXPECT_NE(running[0].find("Racer 51 "), std::string::npos) << running[0];
    // So is one whose record names a category the race does not have.
    put(race, {52, 52, "Racer 52", 9});
    const std::size_t strayMark = links.sent.size();
    out.runningTimeToBoard("52", "13.00", 9, "52");
    out.endTick();
    const auto stray = since(strayMark);
    ASSERT_EQ(stray.size(), 1u);
    EXPECT_NE(stray[0].find("Racer 52 "), std::string::npos) << stray[0];
}

// No result of a forerunner category goes to the board, on either course;
// the other course's category still does.
TEST_F(BoardTick, AForerunnerCategorysResultStaysOffTheBoard) {
    race.s.DualType = 1;
    for (const int forerunners : {1, 2}) {
        SCOPED_TRACE("forerunners: category " + std::to_string(forerunners));
        race.s.Cats[1].CatForerunner = forerunners == 1 ? "Y" : "N";
        race.s.Cats[2].CatForerunner = forerunners == 2 ? "Y" : "N";
        const std::size_t mark = links.sent.size();
        tick(finisher(forerunners == 1 ? 3 : 4, "0:52.31"), Course::Blue);
        tick(finisher(forerunners == 1 ? 23 : 24, "0:48.00"), Course::Red);
        const auto sent = since(mark);
        ASSERT_EQ(sent.size(), 1u) << ::testing::PrintToString(sent);
        // Racer 23 is shown as 3 (the bib pad of 20).
        EXPECT_EQ(sent[0].substr(0, 3), forerunners == 1 ? "003" : "004");
        race.clock.advanceMs(20'000);
    }
}

// Run 2 with the best-of option: the board carries the better run and its
// running rank from the first sending tick on.
TEST_F(BoardTick, Run2BestOfCarriesTheBetterRunAndItsRank) {
    race.s.CurRun = 2;
    boards.DspBestOf = "Y";
    RacerRec r = race.read(7);
    r.TotalKey = "00049.50 ";
    put(race, 7, r);
    const NewestFinisher f = finisher(7, "0:51.00", "2");
    loop.courses[0].FinisherTotalText1 = "1:40.50";
    tick(f, Course::Blue, "8", "10.00");
    loop.courses[0].FinisherTotalText1.clear();
    tick(f, Course::Blue, "8", "10.10");
    EXPECT_EQ(TrimStr(out.HeldBoardTime[0]), "00049.50");
    EXPECT_EQ(TrimStr(out.HeldBoardRank), "1");
    ASSERT_EQ(resultsOf("007").size(), 1u);
    EXPECT_EQ(resultsOf("007")[0].find("0:51.00"), std::string::npos) << resultsOf("007")[0];
    EXPECT_EQ(resultsOf("007")[0].substr(resultsOf("007")[0].size() - 5), "1<CR>");
}

// The best-of hold belongs to the Blue course's category: with none on
// the course (category 0) no better run or running rank is held, neither
// when the total arrives nor on the ticks after it.
TEST_F(BoardTick, Run2BestOfHoldsNothingWithoutACategoryOnTheBlueCourse) {
    race.s.CurRun = 2;
    race.s.CurCat = {0, 2};
    boards.DspBestOf = "Y";
    RacerRec r = race.read(7);
    r.TotalKey = "00049.50 ";
    put(race, 7, r);
    const NewestFinisher f = finisher(7, "0:51.00", "2");
    loop.courses[0].FinisherTotalText1 = "1:40.50";
    tick(f, Course::Blue, "8", "10.00");
    loop.courses[0].FinisherTotalText1.clear();
    for (int i = 0; i < 3; ++i) {
        tick(f, Course::Blue, "8", "10.10");
        EXPECT_EQ(TrimStr(out.HeldBoardTime[0]), "1:40.50");
        EXPECT_EQ(TrimStr(out.HeldBoardRank), "");
    }
}

TEST_F(BoardTick, LivePostsEachNewBlueFinisherOnce) {
    live.open = true;
    boards.BoardsOn = 0;
    const NewestFinisher blue7 = finisher(7, "0:52.31");
    const NewestFinisher red21 = finisher(21, "0:48.00");
    for (int i = 0; i < 3; ++i) {
        tick(blue7);
        tick(red21, Course::Red);
    }
    // The Red course's newest finisher does not make the Blue one new again.
    EXPECT_EQ(live.calls, (std::vector<std::string>{"POST 7", "SRT 7", "STANDINGS 7"}));
    // After a false finish the newest finisher is posted again.
    out.forgetLiveBib(Course::Blue);
    tick(blue7);
    EXPECT_EQ(live.calls.size(), 6u);
    // A failed post sends no standings; a blocked bib is not posted.
    live.calls.clear();
    live.postOk = false;
    tick(finisher(8, "0:53.00"));
    EXPECT_EQ(live.calls, (std::vector<std::string>{"POST 8"}));
    live.blockedBibs = {9};
    tick(finisher(9, "0:54.00"));
    EXPECT_EQ(live.calls.size(), 1u);
}

// The live link closed or open, a new finisher is posted all the same: the
// link keeps what it cannot send until it is back.
TEST_F(BoardTick, LivePostsANewFinisherWhateverTheLinkDoes) {
    boards.BoardsOn = 0;
    for (bool open : {false, true}) {
        live.open = open;
        live.calls.clear();
        out.forgetLiveBib(Course::Blue);
        tick(finisher(7, "0:52.31"));
        tick(finisher(7, "0:52.31"));
        EXPECT_EQ(live.calls, (std::vector<std::string>{"POST 7", "SRT 7", "STANDINGS 7"})) << open;
    }
}

TEST_F(BoardTick, RunningTimeInRun2AddsTheFirstRun) {
    race.s.CurRun = 2;
    boards.DspRun1andRun2 = "Y";
    RacerRec r = race.read(8);
    r.E1Sec = "00061.03 ";
    put(race, 8, r);
    r = race.read(9);
    r.Stat1 = "DNF";
    put(race, 9, r);
    struct Case {
        const char* bib;
        const char* setting;
        const char* sent;
    } cases[] = {{"8", "Y", "00106.23"}, {"9", "Y", "00645.20"}, {"8", "N", "00045.20"}};
    for (const Case& c : cases) {
        boards.DspRun1andRun2 = c.setting;
        out.runningTimeToBoard(c.bib, "45.20", 1, c.bib);
        EXPECT_EQ(out.RunningTime[0], c.sent) << c.bib << c.setting;
        out.endTick();
    }
}

// The board's port as a real serial device: one end of a socat pty pair.
class PtyLinks : public BoardLinks {
public:
    explicit PtyLinks(std::string path) : path_(std::move(path)) {}
    ~PtyLinks() override {
        if (fd_ >= 0) ::close(fd_);
    }
    void open(int, const std::string&) override {
        comms = 0;
        if (fd_ >= 0) return;
        fd_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY);
        if (fd_ < 0) {
            comms = 1;
            return;
        }
        termios t{};
        ::tcgetattr(fd_, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(fd_, TCSANOW, &t);
    }
    void send(int, const std::string& text, bool) override { comms = test::writeAllFd(fd_, text) ? 0 : 1; }
    void close(int) override {}
    int commsError() const override { return comms; }
    void setCommsError(int value) override { comms = value; }
    int comms = 0;

private:
    std::string path_;
    int fd_ = -1;
};

// The tick's board side over a real serial pair: the boards on, a shown
// result held 2 s, and racer 7's run-1 result (0:52.31, rank 1) ready to go.
struct PtyBoardTick {
    PtyBoardTick(test::RaceFolder& race, const std::string& boardEnd)
        : boards{race.s},
          links{boardEnd},
          view{race.s},
          boardHooks{race.clock},
          driver{race.clock, race.boxes, boards, view, links, boardHooks},
          boardSwitch{links},
          out{{.race = race.s,
               .clock = race.clock,
               .boards = boards,
               .driver = driver,
               .links = links,
               .ranking = *race.ranking,
               .loop = loop,
               .live = live,
               .boardSwitch = boardSwitch}} {
        boards.BoardsOn = 1;
        boards.DspDelay = 2;
        racer7.found = true;
        racer7.bib = 7;
        racer7.bibText = "7";
        racer7.displayBib = "  7";
        racer7.category = 1;
        racer7.rankText = "1";
        racer7.runText = "0:52.31";
        racer7.ranking = &*race.ranking;
    }
    PulseLoopState loop;
    BoardSettings boards;
    PtyLinks links;
    RaceBoardView view;
    test::BoardHooks boardHooks;
    BoardDriver driver;
    RecordingLiveResults live;
    RecordingSwitch boardSwitch;
    TickOutput out;
    NewestFinisher racer7;
};

TEST(BoardTickPty, TheResultArrivesOnceAtTheBoardThenTheRunningTime) {
    if (!test::VirtualSerialPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
    test::RaceFolder race{{"1-20"}};
    test::VirtualSerialPair pair(race.dir.path());
    ASSERT_TRUE(pair.available());
    race.texts.LoadButtonTexts();
    race.s.TimerComPort = "COM1 ";
    race.s.DspBoard = test::listedBoard("ALGE ");
    race.s.CurCat = {1, 0};
    for (int b = 1; b <= 20; ++b) put(race, {b, b, "Racer " + std::to_string(b)});
    PtyBoardTick board{race, pair.programEnd()};
    TickOutput& out = board.out;
    NewestFinisher& f = board.racer7;
    auto tick = [&](const std::string& running) {
        out.runningTimeToBoard("8", running, 1, "8");
        out.boardStep(Course::Blue, f);
        out.endTick();
        race.clock.advanceMs(100);
    };
    for (int i = 0; i < 10; ++i) tick("10.00");
    const std::string first = "008         0:10.0    \r007         0:52.31  1\r";
    EXPECT_EQ(test::readable(pair.readAtLeast(first.size(), 5000)), test::readable(first));
    race.clock.advanceMs(2000);
    tick("13.00");
    const std::string second = "008         0:13.0    \r";
    EXPECT_EQ(test::readable(pair.readAtLeast(second.size(), 5000)), test::readable(second));
}

// Racers with accented names on every board that shows names, read at the
// board's end of a real serial pair: the board's places take the first
// characters of the name as single bytes, never its UTF-8 bytes (which would
// put half a letter on one display and the rest on the next).
struct NamedBoardCase {
    const char* label;
    BoardCfg board;
    std::string result;  // racer 7 finishes in 0:52.31, rank 1
    std::string dnf;     // racer 7 is given DNF; empty: the model shows no status line
};

void PrintTo(const NamedBoardCase& c, std::ostream* os) {
    *os << c.label;
}

class BoardTickNames : public ::testing::TestWithParam<NamedBoardCase> {};

TEST_P(BoardTickNames, TheNameGoesOutCutByCharactersInSingleBytes) {
    if (!test::VirtualSerialPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
    const NamedBoardCase& c = GetParam();
    test::RaceFolder race{{"1-20"}};
    test::VirtualSerialPair pair(race.dir.path());
    ASSERT_TRUE(pair.available());
    race.texts.LoadButtonTexts();
    race.s.TimerComPort = "COM1 ";
    race.s.DspBoard = c.board;
    race.s.CurCat = {1, 0};
    // Twenty characters, eight of them outside ASCII, in the racer file's
    // single-byte form on disk and UTF-8 in memory.
    put(race, {7, 7, "Zo\u00eb \u00c6r\u00f8sk\u00f8bing-N\u00fa\u00f1ez"});
    PtyBoardTick board{race, pair.programEnd()};
    TickOutput& out = board.out;
    NewestFinisher& f = board.racer7;
    out.boardStep(Course::Blue, f);
    out.endTick();
    EXPECT_EQ(test::readable(pair.readAtLeast(c.result.size(), 5000)), test::readable(c.result));

    if (c.dnf.empty()) return;
    race.clock.advanceMs(3000);
    f.runText = "DNF";
    f.rankText.clear();
    out.boardStep(Course::Blue, f);
    out.endTick();
    EXPECT_EQ(test::readable(pair.readAtLeast(c.dnf.size(), 5000)), test::readable(c.dnf));
}

const std::string kNameFirst8 = "Zo\xEB \xC6r\xF8s";  // Zoë Ærøs
const std::string kNameNext8 =
    "k\xF8"
    "bing-N";  // købing-N
const std::string kNameAll = kNameFirst8 + kNameNext8 +
                             "\xFA\xF1"
                             "ez";

INSTANTIATE_TEST_SUITE_P(
    EveryModelShowingNames, BoardTickNames,
    ::testing::Values(
        NamedBoardCase{"RTNM", test::listedBoard("RTNM "),
                       "007" + test::repeat(' ', 8) + "00:52.31  1" + kNameAll + test::repeat(' ', 25) + "\r",
                       "007" + test::repeat(' ', 9) + " D:NF.    " + kNameAll + test::repeat(' ', 25) + "\r"},
        NamedBoardCase{"HL970", test::listedBoard("HL970"),
                       test::bytes("<STX>13") + kNameFirst8 + test::bytes("<LF><STX>23") + kNameNext8 +
                           test::bytes("<LF><STX>33  7 0:52<LF><STX>43.31    1<LF>"),
                       test::bytes("<STX>13") + kNameFirst8 + test::bytes("<LF><STX>23") + kNameNext8 +
                           test::bytes("<LF><STX>33  7 D:NF<LF><STX>43        <LF>")},
        NamedBoardCase{"HL980", test::listedBoard("HL980", 48),
                       test::bytes("<STX>13") + kNameFirst8 + test::bytes("<LF><STX>23") + kNameNext8 +
                           test::bytes("<LF><STX>33  7 0:52<LF><STX>43.31    1<LF>"),
                       test::bytes("<STX>13") + kNameFirst8 + test::bytes("<LF><STX>23") + kNameNext8 +
                           test::bytes("<LF><STX>33  7 D:NF<LF><STX>43        <LF>")},
        NamedBoardCase{"OTHER", test::listedBoard("OTHER"),
                       test::bytes("<ESC>   7 00:00:52.31  1 ") + kNameFirst8 + "k\xF8" + test::bytes("    <CR>"), ""}),
    [](const ::testing::TestParamInfo<NamedBoardCase>& i) { return std::string(i.param.label); });

}  // namespace
}  // namespace vexal
