// The course headers' neighbours on the timing screen: the next parallel
// race put on both courses, the board button, and the live rank table.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "common/text_routines.h"
#include "racefiles/race_list.h"
#include "ranking/run2_order.h"
#include "support/fixture_pass.h"
#include "timing/replay.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::RaceSpec;
using test::TimingRace;

TEST(ParallelRace, TheChosenRaceGoesOnBothCoursesWithItsNameInTheHeader) {
    TimingRace race(RaceSpec{10, 0, 3, 1});
    race.start();
    ASSERT_TRUE(writeRaceList(raceListPath(race.rig.race.RaceFilePath),
                              {RaceListEntry{1, "Quarter final", 1, 2}, RaceListEntry{2, "Semi final", 2, 1}})
                    .ok());
    race.ui.listAnswers = {std::string("2    Semi final")};
    ASSERT_TRUE(race.session.LoadNextParRace(race.session.rows.ParRaceNameSlot));
    EXPECT_EQ(race.session.grid.label(Zone::Header, race.session.rows.ParRaceNameSlot)->text, "Semi final");
    EXPECT_EQ(race.rig.race.CurCat[0], 2);
    EXPECT_EQ(race.rig.race.CurCat[1], 1);
    EXPECT_EQ(TrimStr(race.rig.blue().InGateText.substr(0, 4)), "11");
    EXPECT_EQ(TrimStr(race.rig.red().InGateText.substr(0, 4)), "1");
    // Nothing picked: false, nothing changed.
    race.ui.listAnswers = {std::nullopt};
    EXPECT_FALSE(race.session.LoadNextParRace(race.session.rows.ParRaceNameSlot));
    EXPECT_EQ(race.rig.race.CurCat[0], 2);
}

// The two category lines of a two-course screen: "1" stands for each
// course's current category and the run; "0" is shown as it is, in run 1.
TEST(ParallelRace, TheCategoryLinesShowEachCoursesCategoryAndTheRun) {
    TimingRace race(RaceSpec{10, 0, 3, 1});
    race.start();
    RaceSettings& s = race.rig.race;
    s.CurRun = 2;
    s.CurCat = {3, 4};
    const auto& rows = race.session.rows;
    auto line = [&](int slot) { return race.session.grid.label(Zone::Header, slot)->text; };
    race.session.showCourseHeaders("1", "1");
    EXPECT_EQ(line(rows.CatHeaderRow), "Category 3 Run 2");
    EXPECT_EQ(line(rows.CatHeaderRowR), "Category 4 Run 2");
    race.session.showCourseHeaders("0", "0");
    EXPECT_EQ(line(rows.CatHeaderRow), "Category 0 Run 1");
    EXPECT_EQ(line(rows.CatHeaderRowR), "Category 0 Run 1");
}

// A course whose start list comes out empty (run 2 before anybody of its
// category finished run 1) has nobody to start, whatever the size of the
// round: its gate stays empty and its count does not run past its list.
TEST(ParallelRace, ACourseWithAnEmptyStartListHasNobodyInItsGate) {
    for (const int round : {7, 5, 6, 2}) {
        SCOPED_TRACE(round);
        TimingRace race(RaceSpec{10, 0, 3, 1});
        race.start();
        ASSERT_TRUE(writeRaceList(raceListPath(race.rig.race.RaceFilePath), {RaceListEntry{1, "Final", 1, 2}}).ok());
        // The race runs in the round, as the round control leaves it.
        test::setRound(race.rig.race.RaceFilePath, round);
        race.rig.race.CurRun = 2;
        race.rig.race.ParRound = static_cast<std::int16_t>(round);
        race.ui.listAnswers = {std::string("1    Final")};
        ASSERT_TRUE(race.session.LoadNextParRace(race.session.rows.ParRaceNameSlot));
        for (const CourseTables* t : {&race.rig.blue(), &race.rig.red()}) {
            EXPECT_EQ(t->StartCount, 0);
            EXPECT_EQ(TrimStr(t->InGateText), "");
            EXPECT_EQ(TrimStr(t->NextUpText), "");
            EXPECT_EQ(TrimStr(t->OnDeckText), "");
        }
    }
}

// Run 2 of a heat in which only one course was timed in run 1: the course
// that now takes those racers shows them in its gate in their order, the
// other has nobody in its gate, and a start pulse on it puts nobody on
// course. Both ways round.
TEST(ParallelRace, InRunTwoOnlyTheCourseWithRacersLeftHasAGate) {
    struct Case {
        Course timedInRun1;  // the course whose racers finished run 1
        std::string start, finish;
    };
    for (const Case& k : {Case{Course::Red, "C3", "C4"}, Case{Course::Blue, "C0", "C1"}}) {
        const bool red = k.timedInRun1 == Course::Red;
        SCOPED_TRACE(red ? "Red timed in run 1" : "Blue timed in run 1");
        TimingRace race(RaceSpec{3, 0, 3, 1});
        race.start();
        race.openCourses();
        const int first = red ? 4 : 1;  // category 2 runs Red in run 1, category 1 Blue
        for (int i = 0; i < 3; ++i) race.pulse(k.start, test::tod(10, 0, 10 + 30 * i));
        for (int i = 0; i < 3; ++i) race.pulse(k.finish, test::tod(10, 3, 30 * i));
        for (int bib = first; bib < first + 3; ++bib) ASSERT_EQ(race.racer(bib).FinFlg, 1) << bib;

        // Run 2 as the run control leaves it; each category runs the other course.
        RaceSettings& s = race.rig.race;
        s.CurRun = 2;
        s.NextStartPos = {1, 1};
        test::setRound(s.RaceFilePath, 6);
        s.ParRound = 6;
        ASSERT_TRUE(writeRaceList(raceListPath(s.RaceFilePath), {RaceListEntry{1, "Heat 1", 1, 2}}).ok());
        race.ui.listAnswers = {std::string("1    Heat 1")};
        ASSERT_TRUE(race.session.LoadNextParRace(race.session.rows.ParRaceNameSlot));
        const CourseTables& withRacers = red ? race.rig.blue() : race.rig.red();
        const CourseTables& empty = red ? race.rig.red() : race.rig.blue();
        EXPECT_EQ(withRacers.StartCount, 3);
        EXPECT_EQ(withRacers.GatePos, 1);
        auto bibOf = [](const std::string& entry) { return TrimStr(entry.substr(0, std::min<std::size_t>(4, entry.size()))); };
        EXPECT_EQ(bibOf(withRacers.InGateText), std::to_string(first));
        EXPECT_EQ(bibOf(withRacers.NextUpText), std::to_string(first + 1));
        EXPECT_EQ(bibOf(withRacers.OnDeckText), std::to_string(first + 2));
        EXPECT_EQ(empty.StartCount, 0);
        EXPECT_EQ(TrimStr(empty.InGateText), "");
        EXPECT_EQ(TrimStr(empty.NextUpText), "");
        EXPECT_EQ(TrimStr(empty.OnDeckText), "");

        // The empty course's start wand: nobody goes on its course.
        const Course emptyCourse = red ? Course::Red : Course::Blue;
        race.pulse(red ? "C3" : "C0", test::tod(11, 0, 0));
        EXPECT_TRUE(race.onCourse(emptyCourse).empty());
    }
}

// One heat of a parallel race (category 1 of bibs 1-3 against category 2
// of bibs 4-6) timed through vexal-replay in both runs: the heat is picked
// from the race list, START2 (C3) starts and FINISH2 (C4) finishes the
// Red course. In run 2 each category runs on the other course, so the
// timer's Red lines time category 1, and each finish's run lines (run 1,
// run 2, total) follow its finish line in the timing log.
TEST(ParallelRace, InRunTwoEachCategoryIsTimedOnTheOtherCourseAndItsLinesFollowItsFinish) {
    test::TempDir dir;
    const std::string raceFile = test::writeRace(dir, {.racers = 3, .raceType = 3, .dualType = 1});
    ASSERT_TRUE(writeRaceList(raceListPath(raceFile), {{1, "Heat 1", 1, 2}}).ok());
    const test::TimerSimulator timy("Timy");
    // The k-th pair of a run starts at 30 s steps, Blue a second ahead; Blue
    // runs take 60 s + k/100, Red ones 70 s + k/100.
    auto runLines = [&](int hour) {
        std::string lines;
        auto at = [&](int k, int s, int hundredths) {
            return test::tod(hour, 0, 0) + (30 * k + s) * 100000LL + hundredths * 1000;
        };
        for (int k = 0; k < 3; ++k) {
            lines += timy.pulseText("C0", at(k, 0, 0)) + "\r\n";
            lines += timy.pulseText("C3", at(k, 1, 0)) + "\r\n";
        }
        for (int k = 0; k < 3; ++k) {
            lines += timy.pulseText("C1", at(k, 60, k)) + "\r\n";
            lines += timy.pulseText("C4", at(k, 71, k)) + "\r\n";
        }
        return lines;
    };
    auto replay = [&](const std::string& lines) {
        test::TempDir::writeFile(dir.file("lines.txt"), lines);
        std::ostringstream out, err;
        ASSERT_EQ(replayMain({raceFile, dir.file("lines.txt"), "--lines-per-tick", "1"}, out, err), 0) << err.str();
    };
    RaceSettings s;
    s.RaceFilePath = raceFile;
    auto racer = [&](int bib) {
        auto r = ReadRacerRec(s, bib);
        EXPECT_TRUE(r.ok()) << r.message();
        return r.ok() ? r.value() : RacerRec{};
    };
    // 7001 hundredths: "1:10.01".
    auto minutes = [](long long h) {
        char text[32];
        std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", h / 6000, h / 100 % 60, h % 100);
        return std::string(text);
    };
    // A run time of the racer's record in hundredths.
    auto hundredths = [](const std::string& e) { return std::llround(LeadingNumber(e) * 100); };

    replay(runLines(10));
    for (int bib = 1; bib <= 6; ++bib) {
        EXPECT_EQ(hundredths(racer(bib).E1Sec), bib <= 3 ? 6000 + bib - 1 : 7000 + bib - 4) << bib;
    }

    // Run 2, as the run control leaves it: each racer in his run-1 place.
    ASSERT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
    s.CurRun = 2;
    s.NextStartPos = {1, 1};
    ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    for (int c : {1, 2}) Run2Prep(s, c);
    {
        test::FixtureWrites pass;
        for (int bib = 1; bib <= 6; ++bib) {
            RacerRec r = racer(bib);
            r.Start2 = r.Start1;
            ASSERT_TRUE(WriteRacerRec(s, bib, r).ok());
        }
    }
    const std::size_t logged = test::TempDir::readFile(timingLogPath(raceFile)).size();
    replay(runLines(11));
    for (int bib = 1; bib <= 6; ++bib) {
        const RacerRec r = racer(bib);
        EXPECT_EQ(r.FinFlg, 2) << bib;
        // Category 1 on the Red course, category 2 on the Blue.
        const long long run2 = hundredths(r.E2Sec);
        const long long course = bib <= 3 ? 7000 : 6000;
        EXPECT_TRUE(run2 >= course && run2 <= course + 2) << bib << ": " << r.E2Sec;
        EXPECT_EQ(hundredths(r.Total), hundredths(r.E1Sec) + run2) << bib;
    }
    // Each Red finish line names a category-1 racer, and his three run lines follow it.
    const std::string bytes = test::TempDir::readFile(timingLogPath(raceFile)).substr(logged);
    std::vector<std::string> log;
    for (std::size_t from = 0, at = bytes.find("\r\n"); at != std::string::npos;
         from = at + 2, at = bytes.find("\r\n", from))
        log.push_back(bytes.substr(from, at - from));
    int redFinishes = 0;
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (log[i].find("C4") == std::string::npos || log[i].find("Fini") == std::string::npos) continue;
        ++redFinishes;
        const int bib = std::stoi(log[i].substr(log[i].size() - 4));
        ASSERT_TRUE(bib >= 1 && bib <= 3) << log[i];
        ASSERT_LT(i + 3, log.size());
        const RacerRec r = racer(bib);
        const long long run1 = hundredths(r.E1Sec), run2 = hundredths(r.E2Sec);
        const std::string bibText = std::string(4 - std::to_string(bib).size(), ' ') + std::to_string(bib);
        EXPECT_EQ(std::vector<std::string>(log.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                           log.begin() + static_cast<std::ptrdiff_t>(i) + 4),
                  (std::vector<std::string>{bibText + " -- Run 1 Time: " + minutes(run1),
                                            "        Run 2 Time: " + minutes(run2),
                                            "        Total Time: " + minutes(run1 + run2)}));
    }
    EXPECT_EQ(redFinishes, 3);
}

class BoardServices : public test::RecordingServices {
public:
    bool configured = true;
    int inUse = 2;
    std::vector<std::pair<int, bool>> blanks;
    bool boardsConfigured() override { return configured; }
    int boardsInUse() override { return inUse; }
    // A board that does not take the blank line.
    bool fails = false;
    bool blankBoards(int course, bool on) override {
        blanks.emplace_back(course, on);
        return !fails;
    }
};

// A race opened with boards in use, its timing screen loaded and past the
// set-up's first tick.
struct BoardButtonWhileTiming : ::testing::Test {
    TimingRace race;
    BoardServices boards;
    TimingRig rig{race.ui, race.clock, &boards};
    void SetUp() override {
        ASSERT_TRUE(rig.openRace(race.rig.race.RaceFilePath).ok());
        rig.session().Load();
        rig.session().Timer1();
    }
};

TEST_F(BoardButtonWhileTiming, ShowsWhichBoardsAndSwitchesThem) {
    // The set-up switched the boards off and on again.
    EXPECT_EQ(rig.session().grid.DisplayButton.text, "2nd Display Board = ON");
    EXPECT_TRUE(rig.session().grid.DisplayButton.visible);
    EXPECT_EQ(rig.boards.BoardsOn, 1);
    rig.session().DisplayButtonClick();
    EXPECT_EQ(rig.session().grid.DisplayButton.text, "2nd Display Board = OFF");
    EXPECT_EQ(rig.boards.BoardsOn, 0);
    ASSERT_FALSE(boards.blanks.empty());
    EXPECT_EQ(boards.blanks.back(), (std::pair<int, bool>{1, false}));
    // No board configured: nothing changes, not even the communications error.
    boards.configured = false;
    rig.devices.CommsError = 1;
    rig.session().ShowBoardStatus("On", "", "");
    EXPECT_EQ(rig.devices.CommsError, 1);
    EXPECT_EQ(rig.session().grid.DisplayButton.text, "2nd Display Board = OFF");
}

// The button names the boards in use: the first alone, the second alone, or
// both; with none in use it is not shown.
TEST(BoardButton, NamesTheBoardsInUse) {
    const std::pair<int, const char*> cases[] = {{1, "1st Display Board = ON"},
                                                 {2, "2nd Display Board = ON"},
                                                 {3, "1st and 2nd Display Boards = ON"},
                                                 {0, nullptr}};
    for (const auto& [inUse, caption] : cases) {
        SCOPED_TRACE(inUse);
        TimingRace race;
        BoardServices boards;
        boards.inUse = inUse;
        TimingRig rig(race.ui, race.clock, &boards);
        ASSERT_TRUE(rig.openRace(race.rig.race.RaceFilePath).ok());
        rig.session().Load();
        rig.session().Timer1();
        EXPECT_EQ(rig.session().grid.DisplayButton.visible, caption != nullptr);
        if (caption) {
            EXPECT_EQ(rig.session().grid.DisplayButton.text, caption);
        }
    }
}

// A board with an address for each course is blanked on both courses when
// the boards go off, and the second course's board is blanked after the
// first when they come on. Only the per-course models blank both when off.
TEST(BoardButton, APerCourseBoardIsBlankedOnBothCourses) {
    using Blanks = std::vector<std::pair<int, bool>>;
    struct Case {
        const char* model;
        int courseBoards;
        Blanks off, on;
    };
    const Case cases[] = {
        {"HL980", 2, {{1, false}, {2, false}}, {{1, true}, {2, false}}},
        {"HL970", 2, {{1, false}, {2, false}}, {{1, true}, {2, false}}},
        {"ALGE ", 2, {{1, false}}, {{1, true}, {2, false}}},
        {"HL980", 1, {{1, false}}, {{1, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.courseBoards));
        TimingRace race;
        BoardServices boards;
        TimingRig rig(race.ui, race.clock, &boards);
        ASSERT_TRUE(rig.openRace(race.rig.race.RaceFilePath).ok());
        rig.session().Load();
        rig.session().Timer1();
        ASSERT_EQ(rig.boards.BoardsOn, 1);
        rig.boards.DspBoard.Model = c.model;
        rig.boards.DspBoard.CourseBoards = static_cast<std::int16_t>(c.courseBoards);
        boards.blanks.clear();
        rig.session().DisplayButtonClick();
        EXPECT_EQ(boards.blanks, c.off);
        EXPECT_EQ(rig.boards.BoardsOn, 0);
        boards.blanks.clear();
        rig.session().DisplayButtonClick();
        EXPECT_EQ(boards.blanks, c.on);
        EXPECT_EQ(rig.boards.BoardsOn, 1);
    }
}

// Leaving timing blanks the first course's board when the boards are on,
// and sends nothing when they are off.
TEST(BoardButton, LeavingTimingBlanksTheBoardsThatAreOn) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        TimingRace race;
        BoardServices boards;
        TimingRig rig(race.ui, race.clock, &boards);
        ASSERT_TRUE(rig.openRace(race.rig.race.RaceFilePath).ok());
        rig.session().Load();
        rig.session().Timer1();
        if (!on) rig.session().DisplayButtonClick();
        ASSERT_EQ(rig.boards.BoardsOn, on ? 1 : 0);
        boards.blanks.clear();
        rig.session().Unload();
        using Blanks = std::vector<std::pair<int, bool>>;
        const Blanks sent = on ? Blanks{{1, false}} : Blanks{};
        EXPECT_EQ(boards.blanks, sent);
        EXPECT_EQ(rig.boards.BoardsOn, 0);
        EXPECT_FALSE(rig.session().TimingActive);
    }
}

// A board that fails its blank line while timing is switched off all the
// same; the race keeps it in its settings for the next time.
TEST_F(BoardButtonWhileTiming, ABoardFailingAtASwitchOffWhileTimingStaysInTheRace) {
    ASSERT_EQ(rig.boards.BoardsOn, 1);
    rig.boards.DspBoard.Model = "ALGE ";
    boards.fails = true;
    rig.session().DisplayButtonClick();
    EXPECT_EQ(rig.boards.BoardsOn, 0);
    EXPECT_EQ(rig.boards.DspBoard.Model, "ALGE ");
    EXPECT_EQ(rig.devices.CommsError, 0) << "the timing goes on";
}

// A board that cannot be reached when the operator switches the boards on:
// the boards stay off and the button reads OFF. A communications error the
// switch finds is cleared, and no blank line is sent while it stands.
TEST_F(BoardButtonWhileTiming, ABoardFailingAtASwitchOnLeavesTheBoardsOff) {
    rig.session().DisplayButtonClick();
    ASSERT_EQ(rig.boards.BoardsOn, 0);
    boards.fails = true;
    boards.blanks.clear();
    rig.session().DisplayButtonClick();
    EXPECT_EQ(boards.blanks, (std::vector<std::pair<int, bool>>{{1, true}}));
    EXPECT_EQ(rig.boards.BoardsOn, 0);
    EXPECT_EQ(rig.session().grid.DisplayButton.text, "2nd Display Board = OFF");

    boards.fails = false;
    boards.blanks.clear();
    rig.devices.CommsError = 1;
    rig.session().DisplayButtonClick();
    EXPECT_TRUE(boards.blanks.empty());
    EXPECT_EQ(rig.devices.CommsError, 0);
    EXPECT_EQ(rig.boards.BoardsOn, 1);
    EXPECT_EQ(rig.session().grid.DisplayButton.text, "2nd Display Board = ON");
}

// The first board failing its blank line when the operator switches the
// boards off while a box of the set-up stands is taken out of the race (its
// file says no board); once timing runs it stays (see above).
TEST(BoardButton, ABoardFailingAtASwitchOffDuringTheSetUpIsTakenOutOfTheRace) {
    struct Flaky : BoardServices {
        int failures = 1;
        bool ChooseActivityOutput() override {
            if (failures-- > 0) throw std::runtime_error("the printer list cannot be read");
            return true;
        }
    };
    TimingRace race;
    Flaky boards;
    TimingRig rig(race.ui, race.clock, &boards);
    ASSERT_TRUE(rig.openRace(race.rig.race.RaceFilePath).ok());
    rig.boards.DspBoard.Model = "ALGE ";
    ASSERT_TRUE(rig.saveHeaders().ok());
    race.ui.buttonAnswers = {0};  // Ignore
    race.ui.whileBoxStands = [&](const ButtonBoxRequest&) {
        ASSERT_EQ(rig.boards.BoardsOn, 1);
        boards.fails = true;
        rig.session().DisplayButtonClick();
    };
    rig.session().Load();
    rig.session().Timer1();
    race.ui.whileBoxStands = nullptr;
    ASSERT_TRUE(rig.session().TimingActive);
    EXPECT_EQ(rig.boards.BoardsOn, 0);
    EXPECT_EQ(rig.boards.DspBoard.Model, "NONE ");
    TimingRig again(race.ui, race.clock, &boards);
    ASSERT_TRUE(again.openRace(race.rig.race.RaceFilePath).ok());
    EXPECT_EQ(again.boards.DspBoard.Model, "NONE ");
}

TEST(RankTable, RanksAndGapsByCategoryForTheLiveResults) {
    TimingRace race(RaceSpec{4, 0, 1});
    RaceSettings& s = race.rig.race;
    s.LiveLinkOn = true;
    auto setRun1 = [&](int bib, const std::string& e1, const std::string& stat) {
        RacerRec r = race.racer(bib);
        r.E1Sec = e1;
        r.Stat1 = stat;
        ASSERT_TRUE(WriteRacerRec(s, bib, r).ok());
    };
    {
        test::FixtureWrites pass;
        setRun1(1, "00061.03 ", "   ");
        setRun1(2, "00058.00 ", "   ");
        setRun1(3, "00059.29 ", "DNF");
        setRun1(4, "         ", "   ");
    }
    race.session.BuildRankTable();
    EXPECT_EQ(race.session.liveRanks().rank[2], "1");
    EXPECT_EQ(race.session.liveRanks().gap[2], "");
    EXPECT_EQ(race.session.liveRanks().rank[1], "2");
    EXPECT_EQ(race.session.liveRanks().gap[1], "+3.030");
    // A DNF with a time ranks after every racer without a status.
    EXPECT_EQ(race.session.liveRanks().rank[3], "3");
    EXPECT_EQ(race.session.liveRanks().rank[4], "");
    EXPECT_EQ(race.session.liveRanks().time[4], "");
}

// A category whose best row has a status or no time ranks none of its
// racers; the next category is ranked from 1 again.
TEST(RankTable, ACategoryLedByAStatusRanksNobodyAndTheNextStartsFromOne) {
    TimingRace race(RaceSpec{3, 0, 3, 1});  // category 1: bibs 1-3, category 2: bibs 4-6
    RaceSettings& s = race.rig.race;
    s.LiveLinkOn = true;
    auto setRun1 = [&](int bib, const std::string& e1, const std::string& stat) {
        RacerRec r = race.racer(bib);
        r.E1Sec = e1;
        r.Stat1 = stat;
        ASSERT_TRUE(WriteRacerRec(s, bib, r).ok());
    };
    {
        test::FixtureWrites pass;
        setRun1(1, "00059.00 ", "DNF");
        setRun1(2, "00061.00 ", "DSQ");
        setRun1(3, "         ", "   ");
        setRun1(4, "00070.50 ", "   ");
        setRun1(5, "00069.00 ", "   ");
        setRun1(6, "00071.25 ", "DNF");
    }
    race.session.BuildRankTable();
    for (int bib : {1, 2, 3}) {
        SCOPED_TRACE(bib);
        EXPECT_EQ(race.session.liveRanks().rank[static_cast<std::size_t>(bib)], "");
        EXPECT_EQ(race.session.liveRanks().gap[static_cast<std::size_t>(bib)], "");
        EXPECT_EQ(race.session.liveRanks().time[static_cast<std::size_t>(bib)], "");
    }
    EXPECT_EQ(race.session.liveRanks().rank[5], "1");
    EXPECT_EQ(race.session.liveRanks().rank[4], "2");
    EXPECT_EQ(race.session.liveRanks().gap[4], "+1.500");
    EXPECT_EQ(race.session.liveRanks().rank[6], "3");
}

}  // namespace
}  // namespace vexal

namespace vexal {
namespace {

TEST(CategoryLines, ARunListBuiltWhileTimingRewritesBothLines) {
    test::TimingRace race;
    race.start();
    const auto& rows = race.session.rows;
    race.session.grid.write(rows.CatHeaderRow, "");
    race.session.grid.write(rows.CatHeaderRowR, "");
    race.rig.ranking().BuildRunList(Course::Blue, 1, 0);
    EXPECT_EQ(race.session.grid.label(Zone::Blue, rows.CatHeaderRow)->text, "Category 1 Run 1");
    EXPECT_EQ(race.session.grid.label(Zone::Blue, rows.CatHeaderRowR)->text, "Category 1 Run 1");
}

}  // namespace
}  // namespace vexal
