// Run control: continuing or starting runs with the operator's answers, the
// copy of a race under a new name, the start-order questions, the timing log
// held open while timing, and the questions on leaving timing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "common/text_routines.h"
#include "racefiles/race_file.h"
#include "racefiles/race_list.h"
#include "reports/timing_log.h"
#include "shell/race_copy.h"
#include "shell/races_fixture.h"
#include "support/fixture_pass.h"
#include "support/in_child.h"

namespace vexal::test {
namespace {

// Button numbers of the questions: (No, Yes) boxes answer 1 No and 2 Yes;
// (Yes, No) boxes 1 Yes and 2 No; a lone No answers 1 No and 0 Yes; a lone
// Yes answers 1 Yes and 0 No; 0 is Cancel where both are offered.
struct RunFixture : RacesFixture {
    std::string races;
    std::string path;

    explicit RunFixture(int curRun = 0) {
        races = folder("Races");
        path = races + "GS.cfg";
        writeRace(path, curRun);
        openRace(path);
    }
    int storedRun() const {
        RaceSettings s;
        s.RaceFilePath = path;
        EXPECT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
        return s.CurRun;
    }
    int storedInvert(const std::string& racePath, int cat) const {
        RaceSettings s;
        s.RaceFilePath = racePath;
        EXPECT_TRUE(LoadRaceHdr(s, cat, Course::Blue, 36000).ok());
        return s.Run2Invert;
    }
};

TEST(ChooseRun, FirstRunStartsAndTheLogIsOpenForAppendingUntilTimingEnds) {
    RunFixture f(0);
    TempDir::writeFile(f.races + "GS.log", "set-up line\r\n");
    // No copy, start run # 1, no inverted start orders.
    f.answerButtons({2, 1, 2});
    ASSERT_TRUE(f.runs.ChooseRun());

    EXPECT_EQ(f.race.CurRun, 1);
    EXPECT_EQ(f.storedRun(), 1);
    EXPECT_EQ(f.shownWith("Start 'NEW' Run # 1"), 1);
    ASSERT_TRUE(f.runs.timingLog.isOpen());
    EXPECT_EQ(f.runs.timingLog.path(), f.races + "GS.log");
    EXPECT_EQ(TempDir::readFile(f.races + "GS.log"), "set-up line\r\n");
    f.runs.closeTimingLog();
    EXPECT_FALSE(f.runs.timingLog.isOpen());
    // Beside them the race's pass journal, which its first pass made.
    EXPECT_EQ(filesIn(f.races), (std::vector<std::string>{"GS.VXJ", "GS.cfg", "GS.log"}));
}

TEST(ChooseRun, TheLogOfARaceMadeOnWindowsStaysOneFileUnderItsOwnName) {
    RunFixture f(1);
    TempDir::writeFile(f.races + "GS.LOG", "old line\r\n");
    f.answerButtons({2});  // continue run 1
    ASSERT_TRUE(f.runs.ChooseRun());
    EXPECT_EQ(f.runs.timingLog.path(), f.races + "GS.LOG");
    f.runs.closeTimingLog();
    ASSERT_TRUE(inPass([&] { return LogLine(f.race, "new line", 0); }).ok());
    EXPECT_EQ(filesIn(f.races), (std::vector<std::string>{"GS.LOG", "GS.VXJ", "GS.cfg"}));
    EXPECT_EQ(TempDir::readFile(f.races + "GS.LOG"), "old line\r\nnew line\r\n");
}

// A log that cannot be opened (here a folder of its name) is said with its
// name: never a run timed in silence without its log.
TEST(ChooseRun, ATimingLogThatCannotBeOpenedIsSaidByName) {
    RunFixture f(1);
    std::filesystem::create_directories(f.races + "GS.log");
    f.answerButtons({2});  // continue run 1
    f.answerButtons({0});  // the error box: Ignore
    f.runs.ChooseRun();
    EXPECT_EQ(f.shownWith("The timing log \"" + f.races + "GS.log\" cannot be opened"), 1);
    EXPECT_FALSE(f.runs.timingLog.isOpen());
}

// A race file the run cannot write its header to (here one the operator may
// only read) is said with its name: never a run started as if it were stored.
TEST(ChooseRun, ARaceHeaderThatCannotBeWrittenIsSaidByName) {
    RunFixture f(1);
    std::filesystem::permissions(f.races, std::filesystem::perms::all);
    std::filesystem::permissions(f.path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);
    f.answerButtons({2});  // continue run 1
    f.answerButtons({0});  // the error box: Ignore
    const std::string found = inChild(ChildState::Unprivileged, [&]() -> std::string {
        f.openRace(f.path);  // opened by the operator who may only read it
        f.runs.ChooseRun();
        std::string shown;
        for (const auto& b : f.ui.shown) shown += b.text + "|";
        return f.shownWith(f.path) >= 1 ? std::string() : "the race file is not named: " + shown;
    });
    EXPECT_EQ(found, "");
    std::filesystem::permissions(f.path, std::filesystem::perms::owner_all);
}

TEST(ChooseRun, AnswersToTheRunQuestions) {
    struct Case {
        const char* what;
        int curRun;
        std::vector<int> answers;
        bool timed;
        int runAfter;
        int message;  // message table entry shown, 0 none
    } cases[] = {
        {"continue run 1", 1, {2}, true, 1, 0},
        {"cancel the continue question", 1, {0}, false, 1, 0},
        {"run 1 not continued, nor a new run: run 1 again", 1, {1, 2}, true, 1, 0},
        {"run 2 not continued: no timing, no new run", 2, {1}, false, 2, 0},
        {"run 0 cannot be continued", 0, {2, 2, 1}, false, 0, 18},
        {"cancel the copy question", 0, {0}, false, 0, 0},
        {"cannot go back: No", 1, {1, 1, 2, 1}, false, 1, 0},
        {"DSQ question: No", 1, {1, 1, 2, 0, 1}, false, 1, 0},
        // Run 2's start order: both categories by run 1's finish, without
        // their DNF/DSQ racers; the plan confirmed twice.
        {"run 2 starts", 1, {1, 1, 2, 0, 0, 2, 2, 0, 0}, true, 2, 0},
        {"run 2's plan rejected at the last chance", 1, {1, 1, 2, 0, 0, 2, 2, 0, 1}, false, 1, 0},
    };
    for (const auto& c : cases) {
        RunFixture f(c.curRun);
        for (int a : c.answers) f.ui.buttonAnswers.push_back(a);
        EXPECT_EQ(f.runs.ChooseRun(), c.timed) << c.what;
        EXPECT_EQ(f.race.CurRun, c.runAfter) << c.what;
        EXPECT_EQ(f.storedRun(), c.runAfter) << c.what;
        EXPECT_EQ(f.runs.timingLog.isOpen(), c.timed) << c.what;
        if (c.message) {
            EXPECT_EQ(f.shownWith(f.messageText(c.message)), 1) << c.what;
        }
        EXPECT_TRUE(f.ui.buttonAnswers.empty()) << c.what;
    }
}

TEST(ChooseRun, CancelledRunTwoStartOrderLeavesTheRaceInRunOne) {
    RunFixture f(1);
    f.race.best(Course::Blue).BestTime[1] = 61.25;
    // Run 2 asked for; Cancel on the first category's start-order question.
    f.answerButtons({1, 1, 2, 0, 0, 1, 0});
    EXPECT_FALSE(f.runs.ChooseRun());
    EXPECT_EQ(f.shownWith("Include"), 2);
    EXPECT_TRUE(f.ui.buttonAnswers.empty());
    EXPECT_EQ(f.race.CurRun, 1);
    EXPECT_EQ(f.storedRun(), 1);
    EXPECT_DOUBLE_EQ(f.race.best(Course::Blue).BestTime[1], 61.25);
    // The first category's answer is undone with the rest.
    RaceSettings s;
    s.RaceFilePath = f.path;
    ASSERT_TRUE(LoadRaceHdr(s, 1, Course::Blue, 36000).ok());
    EXPECT_EQ(s.Run2IncludeDnx, 0);
}

TEST(ChooseRun, RefusesARaceWithoutChannelCodesOrCategories) {
    {
        RunFixture f(0);
        f.race.ChannelCodes[kChanFinish] = "   ";
        EXPECT_FALSE(f.runs.ChooseRun());
        EXPECT_EQ(f.shownWith(f.messageText(14)), 1);
    }
    {
        // A parallel race needs no START code of its own, but a FINISH code.
        RunFixture f(1);
        f.race.RaceType = 3;
        f.race.ChannelCodes[kChanStart] = "   ";
        f.answerButtons({2});
        EXPECT_TRUE(f.runs.ChooseRun());
    }
    {
        RunFixture f(0);
        f.race.NumCats = 0;
        f.answerButtons({2, 1});
        EXPECT_FALSE(f.runs.ChooseRun());
        EXPECT_EQ(f.shownWith(f.messageText(16)), 1);
        EXPECT_EQ(f.storedRun(), 0);
    }
}

TEST(RaceCopy, CopiesTheWholeFileSetUnderANewNameAndRefusesNamesInUse) {
    RunFixture f(0);
    TempDir::writeFile(f.races + "GS.VXL", "racers");
    TempDir::writeFile(f.races + "GS.log", "log");
    RacesFixture::writeRace(f.races + "OLD.cfg");
    const std::string oldBytes = TempDir::readFile(f.races + "OLD.cfg");
    f.answerButtons({1});  // copy: Yes
    for (const char* name : {"gs", "GS.2", "old", "GS2"}) f.typeAnswer(name);
    f.answerButtons({2, 1, 1});  // the three refusals' Okay boxes
    f.answerButtons({0});        // the new-run question: Cancel

    EXPECT_FALSE(f.runs.ChooseRun());
    EXPECT_EQ(f.shownWith(f.text(3326)), 1);
    EXPECT_EQ(f.shownWith(f.messageText(117)), 1);
    EXPECT_EQ(f.shownWith(f.messageText(119)), 1);
    EXPECT_EQ(f.shownWith("Present Race Name < GS >"), 4);
    EXPECT_EQ(TempDir::readFile(f.races + "GS2.cfg"), TempDir::readFile(f.path));
    EXPECT_EQ(TempDir::readFile(f.races + "GS2.VXL"), "racers");
    EXPECT_EQ(TempDir::readFile(f.races + "GS2.log"), "log");
    EXPECT_EQ(TempDir::readFile(f.races + "OLD.cfg"), oldBytes);
    EXPECT_FALSE(fileThere(f.races + "GS.2.cfg"));
    EXPECT_EQ(f.race.RaceFilePath, f.path);  // the copy is a race of its own
}

// The timing screen's answer about lines of channels the race does not use
// lives beside the race: the copy takes it along under its own name, found
// whatever the case of its extension, and a race without one copies none.
TEST(RaceCopy, TheTimingAnswersOfTheRaceGoWithTheCopy) {
    struct Case {
        const char* what;
        const char* file;  // the source's answer file, "" none
    };
    const Case cases[] = {{"as the timing screen writes it", "GS.VXA"}, {"another spelling", "gs.vxa"}, {"none", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunFixture f(0);
        const std::string answers = "[Timing]\r\nUnconfiguredChannelLines=2\r\n";
        if (*c.file) TempDir::writeFile(f.races + c.file, answers);
        f.answerButtons({1});  // copy: Yes
        f.typeAnswer("GS2");
        f.answerButtons({0});  // the new-run question: Cancel
        EXPECT_FALSE(f.runs.ChooseRun());
        ASSERT_TRUE(fileThere(f.races + "GS2.cfg"));
        if (*c.file) {
            EXPECT_EQ(TempDir::readFile(raceSiblingPath(f.races + "GS2.cfg", "VXA")), answers);
            EXPECT_EQ(TempDir::readFile(f.races + c.file), answers);  // the race keeps its own
        } else {
            for (const auto& name : filesIn(f.races)) EXPECT_NE(upperAscii(name), "GS2.VXA");
        }
    }
}

// A race whose timing log has grown to gigabytes (here a sparse file) is
// copied through the run questions a piece at a time: the copying process
// holds a few pieces, not the log, and the copy's log has the log's length
// and its lines.
TEST(RaceCopy, AHugeTimingLogIsCopiedWithoutBeingHeldInMemory) {
    RunFixture f(0);
    const std::uint64_t size = 2ull << 30;
    TempDir::writeFile(f.races + "GS.log", "set-up line\r\n");
    std::filesystem::resize_file(f.races + "GS.log", size);
    f.answerButtons({1});  // copy: Yes
    f.typeAnswer("GS2");
    f.answerButtons({0});  // the new-run question: Cancel
    const MeasuredChild copying = inChildMeasured([&] {
        f.runs.ChooseRun();
        return fileThere(f.races + "GS2.cfg") ? std::string() : std::string("no copy was made");
    });
    EXPECT_EQ(copying.found, "");
    EXPECT_GE(copying.grownKilobytes, 0);
    EXPECT_LT(copying.grownKilobytes, 256L * 1024) << "kilobytes held by the copying process";
    ASSERT_TRUE(fileThere(f.races + "GS2.log"));
    EXPECT_EQ(std::filesystem::file_size(f.races + "GS2.log"), size);
    std::string head(13, '\0');
    std::ifstream(f.races + "GS2.log", std::ios::binary).read(head.data(), 13);
    EXPECT_EQ(head, "set-up line\r\n");
}

TEST(RaceCopy, AnEmptyNameEndsRunControlWithoutACopy) {
    RunFixture f(0);
    f.answerButtons({1});
    f.typeAnswer("  ");
    EXPECT_FALSE(f.runs.ChooseRun());
    // The race and its pass journal alone.
    EXPECT_EQ(filesIn(f.races), (std::vector<std::string>{"GS.VXJ", "GS.cfg"}));
}

TEST(RaceCopy, ALeftOverLogOfTheNewNameIsNotMixedIntoTheCopy) {
    RunFixture f(1);
    TempDir::writeFile(f.races + "GSCOPY.log", "another day's timing");
    f.answerButtons({1, 1, 1});  // no continue, new run 2, copy with run-1 results
    f.typeAnswer("GSCOPY");
    f.answerButtons({1});  // message 119
    f.typeAnswer("GSRUN1");
    f.answerButtons({1});  // cannot go back: No
    EXPECT_FALSE(f.runs.ChooseRun());
    EXPECT_EQ(f.shownWith(f.messageText(119)), 1);
    EXPECT_FALSE(fileThere(f.races + "GSCOPY.cfg"));
    EXPECT_EQ(TempDir::readFile(f.races + "GSCOPY.log"), "another day's timing");
    EXPECT_TRUE(fileThere(f.races + "GSRUN1.cfg"));
}

TEST(StartOrder, InvertQuestionsPerCategoryAreStoredWithEachCategory) {
    RunFixture f(0);
    // No copy, start run 1, invert some: Yes, category 1: Yes, category 2: No.
    f.answerButtons({2, 1, 1, 1, 0});
    ASSERT_TRUE(f.runs.ChooseRun());
    EXPECT_EQ(f.shownWith("INVERT START ORDER FOR Category 1"), 1);
    EXPECT_EQ(f.shownWith("INVERT START ORDER FOR Category 2"), 1);
    EXPECT_EQ(f.storedInvert(f.path, 1), 1);
    EXPECT_EQ(f.storedInvert(f.path, 2), 0);
    EXPECT_EQ(f.race.CurCat[0], 0);
}

TEST(StartOrder, ParallelRacesAreAskedOncePerRaceAndTheirCoursesCanBeSwitched) {
    RunFixture f(0);
    // Three parallel races of two categories each.
    f.race.DualType = 1;
    f.race.NumCats = 6;
    f.race.Cats.resize(7);
    for (int c = 1; c <= 6; ++c) {
        f.race.cat(c).CatBibList = std::to_string(c * 10 + 1) + "-" + std::to_string(c * 10 + 9);
        f.race.CurCat[0] = static_cast<std::int16_t>(c);
        ASSERT_TRUE(SaveRaceHdr(f.race, Course::Blue).ok());
    }
    f.race.CurCat[0] = 0;
    ASSERT_TRUE(SaveRaceHdr(f.race, Course::Blue).ok());
    const std::string list = raceListPath(f.path);
    ASSERT_TRUE(writeRaceList(list, {{1, "Ladies", 1, 2}, {2, "Men", 3, 4}, {3, "Juniors", 5, 6}}).ok());
    f.roundControl = [] { return true; };

    f.answerButtons({2, 1, 1});  // no copy, start run 1, invert for race: Yes
    f.answerButtons({1, 0, 1});  // Ladies Yes, Men No, Juniors Yes
    f.answerButtons({0});        // switch lower bibs in any race: Yes
    f.answerButtons({0, 1, 1});  // Ladies switched, Men and Juniors not
    ASSERT_TRUE(f.runs.ChooseRun());

    EXPECT_EQ(f.shownWith("INVERT START ORDER FOR Race < Ladies >"), 1);
    EXPECT_EQ(f.shownWith("INVERT START ORDER FOR Race < Men >"), 1);
    EXPECT_EQ(f.shownWith("INVERT START ORDER FOR Race < Juniors >"), 1);
    const int expected[] = {0, 1, 1, 0, 0, 1, 1};
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(f.storedInvert(f.path, c), expected[c]) << c;
    auto back = readRaceList(list);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value(), (std::vector<RaceListEntry>{{1, "Ladies", 2, 1}, {2, "Men", 3, 4}, {3, "Juniors", 5, 6}}));
    EXPECT_EQ(f.race.ParRaceCount, 3);
    // The ten questions and nothing else: the switched list is written without a word.
    EXPECT_EQ(f.ui.shown.size(), 10u);
    EXPECT_TRUE(f.ui.buttonAnswers.empty());
}

// A parallel race whose race list is far larger than any list can be (a
// sparse file of 2 GB): the run's set-up says so with the file's name at
// once, and no run starts on a list it could not read.
TEST(StartOrder, ARaceListLargerThanAnyListIsRefusedByNameAtOnce) {
    ::alarm(60);  // a list read whole would hold the test: it ends it instead
    RunFixture f(0);
    f.race.DualType = 1;
    ASSERT_TRUE(SaveRaceHdr(f.race, Course::Blue).ok());
    const std::string list = raceListPath(f.path);
    ASSERT_TRUE(writeRaceList(list, {{1, "Ladies", 1, 2}}).ok());
    std::filesystem::resize_file(list, 2ull << 30);
    f.roundControl = [] { return true; };
    f.answerButtons({2, 1});  // no copy, start run 1
    f.answerButtons({1});     // the error box: Okay
    EXPECT_FALSE(f.runs.ChooseRun());
    EXPECT_EQ(f.shownWith("\"" + list + "\" holds 2147483648 bytes"), 1);
    EXPECT_EQ(f.shownWith("INVERT START ORDER"), 0);
    ::alarm(0);
}

TEST(ExitRun, AnswersToTheExitQuestions) {
    struct Case {
        const char* what;
        std::vector<int> answers;
        int onCourse;
        int commsError;
        int result;
        bool timerClosed;
    } cases[] = {
        {"dump closed without No: results output", {0}, 0, 0, 2, true},
        {"no dump, exit run: Yes", {1, 0}, 0, 0, 1, false},
        {"no dump, exit run: No", {1, 1}, 0, 0, 0, false},
        {"racers on course: stay", {1, 1}, 2, 0, 0, false},
        {"racers on course after a link error: leave", {1, 1}, 2, 1, 1, true},
    };
    for (const auto& c : cases) {
        RunFixture f(1);
        bool closed = false;
        f.runHooks.on.numOnCourse = [&] { return c.onCourse; };
        f.runHooks.on.commsError = [&] { return c.commsError; };
        f.runHooks.on.closeTimer = [&] { closed = true; };
        for (int a : c.answers) f.ui.buttonAnswers.push_back(a);
        EXPECT_EQ(f.runs.ExitRun(), c.result) << c.what;
        EXPECT_EQ(closed, c.timerClosed) << c.what;
        EXPECT_EQ(f.shownWith(f.text(3212)), c.onCourse > 0 ? 1 : 0) << c.what;
    }
}

}  // namespace
}  // namespace vexal::test
