// Timing inside the program: "Time Race" loads the timing screen over the
// App's race and devices, its first tick sets the run up, and a timer that
// cannot be reached ends timing without the exit questions, back at the menu.
// With a timer on the line, its pulses reach the screen's finish rows and
// the course's stack through the program's own timing objects.

#include "shell/timing_workflow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "boards/board_models.h"
#include "common/time_routines.h"
#include "devices/timer_catalogue.h"
#include "racefiles/pairing_file.h"
#include "racefiles/race_list.h"
#include "racefiles/racer_file.h"
#include "reports/category_print.h"
#include "reports/scripted_printer.h"
#include "reports/timing_log.h"
#include "shell/dispatcher.h"
#include "shell/parallel_forms_alone.h"
#include "shell/race_workflow.h"
#include "shell/races_fixture.h"
#include "shell/shell_fixture.h"
#include "shell/wired_program.h"
#include "support/menu_steps_text.h"
#include "support/named_ports.h"
#include "support/timer_simulator.h"
#include "timing/replay.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

struct TimingWorkflowFixture : ShellFixture {
    ScriptedDialogs dialogs;
    std::unique_ptr<TimingWorkflow> timing;
    std::unique_ptr<RaceWorkflow> races;

    TimingWorkflowFixture() {
        englishChosen();
        EXPECT_EQ(app->Main(), StartupResult::Running);
        ui.shown.clear();
        timing = std::make_unique<TimingWorkflow>(*app, screen, pause);
        races = std::make_unique<RaceWorkflow>(*app, dialogs, timing->core, stepsWithoutWizard(), parallelFormsAlone(),
                                               layoutFormAlone(), portsByTheirNames());
        services.races = races.get();
        services.timing = timing.get();
    }
};

TEST(TimingWorkflow, ATimerThatCannotBeReachedEndsTimingWithoutQuestionsBackAtTheMenu) {
    TimingWorkflowFixture f;
    const std::string club = f.dir.file("Club") + "/";
    f.dialogs.openAnswers = {writeReadyRace(club)};
    f.app->RaceEntry(2);
    ASSERT_EQ(menuStepsText(f.app->state.Steps).substr(8, 1), "1") << "Time Race is open";

    // No copy, start run 1, no inverted start orders.
    f.ui.buttonAnswers = {2, 1, 2, 1};
    f.app->DoMenuCommand(f.app->hotKeyFree(2409));
    ASSERT_EQ(f.screen.shown, 1);
    EXPECT_TRUE(f.app->neighbours.TimingActive);
    EXPECT_TRUE(f.races->runs.timingLog.isOpen());

    // The first tick sets the run up; the App's timer port is empty, so the
    // link does not open and timing ends at once, without the run's questions.
    f.ui.buttonAnswers.clear();
    const std::size_t shownBeforeTicks = f.ui.shown.size();
    for (int tick = 0; tick < 5 && f.app->neighbours.TimingActive; ++tick) f.timing->session().Timer1();
    EXPECT_FALSE(f.app->neighbours.TimingActive);
    EXPECT_EQ(f.screen.hidden, 1);
    EXPECT_TRUE(f.app->state.MenuActive) << "the main menu is back";
    EXPECT_FALSE(f.races->runs.timingLog.isOpen()) << "leaving timing closes the log";
    EXPECT_EQ(f.app->race.CurRun, 1);
    // The operator is told the timer did not open, and asked nothing: the
    // exit's questions are skipped.
    std::vector<ShownBox> told;
    for (std::size_t i = shownBeforeTicks; i < f.ui.shown.size(); ++i)
        if (f.ui.shown[i].kind == "button") told.push_back(f.ui.shown[i]);
    EXPECT_GE(told.size(), 1u) << "the operator is told the timer did not open";
    for (const auto& b : told) EXPECT_EQ(b.title, "Vexal Message") << b.text;
    EXPECT_FALSE(f.app->state.ExitWithoutQuestion) << "the next exit asks its questions again";
}

TEST(TimingWorkflow, TheMainMenuClockShowsBlanksBeforeTheTimingSetUp) {
    TimingWorkflowFixture f;
    const std::string t = f.app->services.SyncedTimeOfDay();
    EXPECT_EQ(t.find_first_not_of(' '), std::string::npos) << "'" << t << "'";
}

// The timing log's lines, each with its CR LF.
std::vector<std::string> logLines(const std::string& raceFile) {
    std::vector<std::string> out;
    std::ifstream in(timingLogPath(raceFile), std::ios::binary);
    for (std::string line; std::getline(in, line);) out.push_back(line + "\n");
    return out;
}

// Where activity goes is asked as timing starts: the timing log alone, or
// the printer beside the desk as well, where every line the log takes
// (pulses, run lines, the F2 category list) is printed as it is logged.
TEST(TimingWorkflow, TimingActivityGoesToTheLogAndToThePrinterTheOperatorChose) {
    const struct {
        int answer;  // 1 "Log Only", 2 "Both"
        bool printed;
    } cases[] = {{1, false}, {2, true}};
    for (const auto& c : cases) {
        WiredProgram p;
        ScriptedPrinter& printer = p.printers;
        printer.installed = {"Desk Printer"};
        printer.defaultName = "Desk Printer";
        p.app->activity.ListPrinters();
        p.ui.listAnswers.push_back(std::string("Desk Printer"));
        const std::string path = writeRace(p.dir, {.racers = 10});
        ASSERT_NO_FATAL_FAILURE(p.startTiming(path, c.answer));
        bool asked = false;
        for (const auto& box : p.ui.ofKind("button"))
            asked = asked || box.text.find("Activity to Log File") != std::string::npos;
        EXPECT_TRUE(asked) << "where activity goes is asked as timing starts";

        const std::size_t before = logLines(path).size();
        printer.jobs.clear();
        p.pulse("C0", tod(10, 1, 0));
        p.pulse("C1", tod(10, 2, 3, 45));
        // F2: the racers valid for run 1, then the message's Okay.
        p.ui.buttonAnswers = {2, 1};
        p.command("F2");

        const std::vector<std::string> logged = logLines(path);
        ASSERT_GT(logged.size(), before);
        const std::vector<std::string> since(logged.begin() + static_cast<std::ptrdiff_t>(before), logged.end());
        std::string sinceText;
        for (const auto& l : since) sinceText += l;
        EXPECT_NE(sinceText.find("1:03.45"), std::string::npos) << sinceText;
        if (!c.printed) {
            EXPECT_TRUE(printer.jobs.empty());
            EXPECT_NE(p.ui.lastBoxText().find("Printing is turned off"), std::string::npos) << p.ui.lastBoxText();
            EXPECT_EQ(sinceText.find("RACER CATEGORY"), std::string::npos) << "a refused list logs nothing";
            continue;
        }
        // Every line logged was printed as a job of its own, in order; the
        // category list between two form feeds.
        std::vector<std::string> printedLines;
        std::vector<std::size_t> formFeeds;
        for (const auto& j : printer.jobs) {
            if (j.bytes == "\f\r\n")
                formFeeds.push_back(printedLines.size());
            else
                printedLines.push_back(j.bytes);
        }
        EXPECT_EQ(printedLines, since);
        ASSERT_EQ(formFeeds.size(), 2u);
        ASSERT_LT(formFeeds[0], printedLines.size());
        EXPECT_EQ(formFeeds[1], printedLines.size());
        std::string list;
        for (std::size_t i = formFeeds[0]; i < printedLines.size(); ++i) list += printedLines[i];
        EXPECT_NE(list.find("RACER CATEGORY < 1 >"), std::string::npos) << list;
        EXPECT_NE(list.find(CatListHeading2), std::string::npos) << list;
        EXPECT_NE(list.find("Racer 1"), std::string::npos) << list;
        EXPECT_NE(list.find("1:03.45"), std::string::npos) << list;

        // Leaving timing by the timing menu ends the printed page.
        const std::size_t jobs = printer.jobs.size();
        p.ui.buttonAnswers = {1, 0};  // no results dump; leave
        p.screen.input().exitTimingMenu();
        EXPECT_FALSE(p.app->neighbours.TimingActive);
        ASSERT_GT(printer.jobs.size(), jobs);
        EXPECT_EQ(printer.jobs[jobs].bytes, "\f\r\n");
    }
}

TEST(TimingWorkflow, AFinishPulseReachesTheFinishRowsAndAStrayOneTheStack) {
    WiredProgram p;
    ASSERT_NO_FATAL_FAILURE(p.startTiming(writeRace(p.dir, {.racers = 10})));

    p.pulse("C0", tod(10, 1, 0));
    p.pulse("C1", tod(10, 2, 3, 45));
    const PanelRows& blue = p.timing->session().rows.panel[0];
    EXPECT_EQ(p.blueText(blue.FinishRows[1][4]), "1:03.45");
    EXPECT_NE(p.blueText(blue.FinishRows[1][1]).find("Racer 1"), std::string::npos);
    EXPECT_NE(p.app->race.best(Course::Blue).BestText[1].find("Racer 1"), std::string::npos);

    // Nobody is on course: the next finish line waits on the stack.
    p.pulse("C1", tod(10, 2, 30));
    EXPECT_EQ(p.timing->core.forPickLists().stacks.count(Course::Blue), 1);
    EXPECT_EQ(p.blueText(blue.PulseTitle), "UNASSIGNED FINISH PULSES < 1 >");
}

// A race of ten racers whose first board (and second, when given) is a
// listed model on a serial port at 8N1, as the board set-up stores it.
std::string writeRaceWithBoards(TempDir& dir, BoardCfg first, std::optional<BoardCfg> second = std::nullopt) {
    const std::string path = writeRace(dir, {.racers = 10});
    RaceSettings s;
    s.RaceFilePath = path;
    EXPECT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
    s.DspBoard = std::move(first);
    if (second) s.MtxBoard = std::move(*second);
    for (BoardCfg* b : {&s.DspBoard, &s.MtxBoard}) {
        if (TrimStr(b->ComPort).empty()) continue;
        b->Parity = "N";
        b->DataBits = "8";
        b->StopBits = "1";
        refreshDerivedFields(*b);
    }
    EXPECT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    return path;
}

BoardCfg boardOn(const std::string& model, const std::string& port, int hl980Width = 48) {
    BoardCfg b = listedBoard(model, hl980Width);
    b.ComPort = port;
    return b;
}

TEST(TimingWorkflow, WithADisplayBoardTheButtonShowsItOnAndEachFinisherGoesToIt) {
    WiredProgram p;
    const std::string path = writeRaceWithBoards(p.dir, boardOn("ALGE ", "COM2 "));
    ASSERT_NO_FATAL_FAILURE(p.startTiming(path));
    EXPECT_EQ(p.app->boards.BoardsOn, 1);
    EXPECT_TRUE(p.timing->session().grid.DisplayButton.visible);
    EXPECT_NE(p.timing->session().grid.DisplayButton.text.find("ON"), std::string::npos)
        << p.timing->session().grid.DisplayButton.text;

    p.pulse("C0", tod(10, 1, 0));
    p.pulse("C1", tod(10, 2, 3, 45));
    for (int i = 0; i < 20; ++i) p.tick();
    EXPECT_NE(p.display->written.find("001" + std::string(9, ' ') + "1:03.45"), std::string::npos)
        << p.display->written;
}

// The in-gate and ghost commands run through the program's own timing
// objects: F1 asks "INSERT IN GATE" (or takes the bib the screen gave) and
// the racer stands in the gate; G puts the ghost in front of him.
TEST(TimingWorkflow, F1PutsTheRacerInTheGateAndGTheGhostInFrontOfHim) {
    WiredProgram p;
    ASSERT_NO_FATAL_FAILURE(p.startTiming(writeRace(p.dir, {.racers = 10})));
    CourseTables& blue = p.timing->ranking().tables(Course::Blue);
    auto gateBib = [&](const std::string& text) { return TrimStr(text.substr(0, 4)); };

    p.ui.inputAnswers = {{1, "3"}};
    p.command("F1");
    EXPECT_NE(p.ui.lastInput.box.prompt.find("INSERT IN GATE"), std::string::npos) << p.ui.lastInput.box.prompt;
    EXPECT_EQ(gateBib(blue.InGateText), "3");
    EXPECT_EQ(gateBib(blue.NextUpText), "4");

    // The bib the screen queued with the command: nothing is asked.
    const std::size_t inputs = p.ui.ofKind("input").size();
    p.timing->core.loop().CommandBib = "5";
    p.command("F1");
    EXPECT_EQ(p.ui.ofKind("input").size(), inputs);
    EXPECT_TRUE(p.timing->core.loop().CommandBib.empty());
    EXPECT_EQ(gateBib(blue.InGateText), "5");

    p.command("G");
    EXPECT_EQ(gateBib(blue.InGateText), "000");
    EXPECT_EQ(gateBib(blue.NextUpText), "5");

    // The ghost starts and finishes; racer 5 is next in the gate again.
    p.pulse("C0", tod(10, 1, 0));
    EXPECT_EQ(gateBib(blue.InGateText), "5");
}

// The main window's timing captions queue their codes through the
// dispatcher, and the next tick runs the correction in the program's core.
TEST(TimingWorkflow, TheDispatchersTimingCaptionsRunTheirCorrections) {
    WiredProgram p;
    ASSERT_NO_FATAL_FAILURE(p.startTiming(writeRace(p.dir, {.racers = 10})));
    p.pulse("C0", tod(10, 1, 0));
    p.pulse("C0", tod(10, 1, 30));
    CourseTables& blue = p.timing->ranking().tables(Course::Blue);
    ASSERT_EQ(blue.NumOnCourse(), 2);

    p.app->DoMenuCommand(p.app->hotKeyFree(4002));  // False Start
    EXPECT_EQ(p.app->neighbours.TimingCommand, "FS");
    p.tick();
    EXPECT_EQ(blue.NumOnCourse(), 1);
    EXPECT_EQ(TrimStr(blue.InGateText.substr(0, 4)), "2");
    EXPECT_TRUE(p.app->neighbours.TimingCommand.empty());
}

// The F2 category list that cannot be logged is said in the error box: the
// timing log stands where a folder now is.
TEST(TimingWorkflow, AnF2CategoryListThatCannotBeLoggedIsSaidInTheErrorBox) {
    WiredProgram p;
    p.printers.installed = {"Desk Printer"};
    p.printers.defaultName = "Desk Printer";
    p.app->activity.ListPrinters();
    p.ui.listAnswers.push_back(std::string("Desk Printer"));
    const std::string path = writeRace(p.dir, {.racers = 10});
    ASSERT_NO_FATAL_FAILURE(p.startTiming(path, 2));  // the log and the printer
    std::filesystem::remove(timingLogPath(path));
    std::filesystem::create_directories(timingLogPath(path));
    p.ui.shown.clear();
    p.ui.buttonAnswers = {2, 0, 0};  // the racers valid for run 1; the error box closed
    p.command("F2");
    const auto boxes = p.ui.ofKind("button");
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].title, "Error Message") << boxes[1].text;
}

// A racer on either course keeps the operator in timing: Blue in an
// individual race, Red in a parallel race with Blue empty.
TEST(TimingWorkflow, LeavingTimingWithARacerOnCourseIsRefusedWithTheQuestion) {
    const struct {
        const char* what;
        bool red;
        const char* startChannel;
        const char* finishChannel;
    } cases[] = {
        {"Blue, individual race", false, "C0", "C1"},
        {"Red, parallel race", true, "C3", "C4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WiredProgram p;
        const std::string path = p.writeCourseRace(c.red);
        ASSERT_NO_FATAL_FAILURE(p.startTiming(path));
        if (c.red) {
            // The Red course takes its pulses and is armed.
            PulseLoopState& loop = p.timing->core.loop();
            p.timing->session().SelectRedCourse();
            if (loop.courses[1].IgnorePulses) p.command("I");
            p.timing->session().SelectRedCourse();
            if (!loop.courses[1].FinishArmed) p.command("A");
        }
        p.pulse(c.startChannel, tod(10, 1, 0));
        ASSERT_EQ(p.timing->ranking().tables(Course::Blue).NumOnCourse(), c.red ? 0 : 1);
        ASSERT_EQ(p.timing->ranking().tables(Course::Red).NumOnCourse(), c.red ? 1 : 0);

        p.ui.buttonAnswers = {1};  // no results dump
        p.app->DoMenuCommand(p.app->hotKeyFree(ExitTimingTextId));
        EXPECT_NE(p.ui.lastBoxText().find("Racers still ON COURSE"), std::string::npos) << p.ui.lastBoxText();
        EXPECT_TRUE(p.app->neighbours.TimingActive) << "timing goes on";

        // Once he is in, the operator may leave.
        p.pulse(c.finishChannel, tod(10, 2, 0));
        ASSERT_EQ(p.timing->ranking().tables(c.red ? Course::Red : Course::Blue).NumOnCourse(), 0);
        p.ui.buttonAnswers = {1, 0};  // no dump; leave (the cancel key answers yes)
        p.app->DoMenuCommand(p.app->hotKeyFree(ExitTimingTextId));
        EXPECT_FALSE(p.app->neighbours.TimingActive);
    }
}

// A Timy that sends no times at all: on the eleventh line without a time the
// link is closed and the exit command runs with its questions; the box that
// tells the operator to use the timer's backup program follows them.
TEST(TimingWorkflow, ATimySendingNoTimesLeavesTimingThenSaysToUseItsBackupProgram) {
    WiredProgram p;
    ASSERT_NO_FATAL_FAILURE(p.startTiming(writeRace(p.dir, {.racers = 10})));
    p.ui.shown.clear();
    p.ui.buttonAnswers = {1, 0};  // the exit: no results dump; leave (the cancel key answers yes)
    for (int i = 0; i < 11; ++i) p.pulse("C0", 0);
    EXPECT_FALSE(p.app->neighbours.TimingActive);
    const auto boxes = p.ui.ofKind("button");
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_NE(boxes.back().text.find("Must Use BACKUP Program NOT PC TIMER Program in Timy"), std::string::npos)
        << boxes.back().text;
    EXPECT_EQ(boxes.front().text.find("Must Use BACKUP"), std::string::npos) << "the exit asks first";
}

// A side-by-side parallel race started by one wand, with the set penalty of
// 30 minutes for a DNF in run 1: racer 1 on Blue races racer 5 on Red.
std::string writePenaltyRace(TempDir& dir) {
    const std::string path = writeRace(dir, {.racers = 4, .raceType = 3, .dualType = 1});
    RaceSettings s;
    s.RaceFilePath = path;
    EXPECT_TRUE(LoadRaceHdr(s, 1, Course::Blue, 36000).ok());
    s.cat(1).CatPenaltyRuns = 1;
    s.cat(1).CatPenaltyTime = 1800.0;
    s.ParRound = -1;       // side by side: no rounds
    s.StartTrigger = "S";  // one start for both courses
    EXPECT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    EXPECT_TRUE(writeRaceList(raceListPath(path), {{1, "Duals", 1, 2}}).ok());
    EXPECT_TRUE(createPairingFile(pairingFilePath(path)).ok());
    return path;
}

// The heat: one start for both, racer 5 finishes on Red, and the operator
// gives racer 1 a DNF (F9). The program and the replay both time it with the
// partner rules: a finish at the partner's start plus the penalty.
TEST(TimingWorkflow, ADnfInAParallelHeatWhosePartnerFinishedGivesTheSetPenaltyInTheProgramAndTheReplay) {
    WiredProgram p;
    const std::string path = writePenaltyRace(p.dir);
    p.ui.listAnswers.push_back(std::string("1    Duals"));  // the race put on both courses
    ASSERT_NO_FATAL_FAILURE(p.startTiming(path));
    // Both courses take their pulses and finishes (the ignore key moves on
    // to the other course).
    for (int c : {1, 2}) {
        auto select = [&] {
            if (c == 1)
                p.timing->session().SelectBlueCourse();
            else
                p.timing->session().SelectRedCourse();
        };
        const auto k = static_cast<std::size_t>(c - 1);
        select();
        if (p.timing->core.loop().courses[k].IgnorePulses) p.command("I");
        select();
        if (!p.timing->core.loop().courses[k].FinishArmed) p.command("A");
        ASSERT_FALSE(p.timing->core.loop().courses[k].IgnorePulses) << c;
        ASSERT_TRUE(p.timing->core.loop().courses[k].FinishArmed) << c;
    }
    p.timing->session().SelectBlueCourse();
    p.pulse("C0", tod(10, 1, 0));
    CourseTables& blue = p.timing->ranking().tables(Course::Blue);
    CourseTables& red = p.timing->ranking().tables(Course::Red);
    ASSERT_EQ(WhichCourse(blue, red, 1), 1) << p.ui.lastBoxText();
    ASSERT_EQ(WhichCourse(blue, red, 5), 2) << p.ui.lastBoxText();
    p.pulse("C4", tod(10, 2, 0, 50));
    p.timing->core.loop().CommandBib = "1";
    p.timing->core.loop().CourseFromScreen = 1;  // the screen named his course
    p.command("F9");
    p.tick();
    p.tick();
    EXPECT_EQ(WhichCourse(blue, red, 1), 0);

    TempDir replayDir;
    const std::string replayRace = writePenaltyRace(replayDir);
    TimerSimulator timy("Timy");
    TempDir::writeFile(replayDir.file("lines.txt"), timy.pulseText("C0", tod(10, 1, 0)) + "\r\n" +
                                                        timy.pulseText("C4", tod(10, 2, 0, 50)) + "\r\n#F9 1\r\n");
    std::ostringstream out, err;
    ASSERT_EQ(replayMain({replayRace, replayDir.file("lines.txt")}, out, err), 0) << err.str();

    RaceSettings replayed;
    replayed.RaceFilePath = replayRace;
    for (int bib : {1, 5}) {
        auto program = ReadRacerRec(p.app->race, bib);
        auto replay = ReadRacerRec(replayed, bib);
        ASSERT_TRUE(program.ok() && replay.ok());
        EXPECT_EQ(program->FinFlg, 1) << bib;
        EXPECT_DOUBLE_EQ(program->F1Tod, replay->F1Tod) << bib;
        EXPECT_DOUBLE_EQ(program->S1Tod, replay->S1Tod) << bib;
        EXPECT_EQ(program->E1Sec, replay->E1Sec) << bib;
        EXPECT_EQ(program->Stat1, replay->Stat1) << bib;
        EXPECT_EQ(program->Total, replay->Total) << bib;
    }
    // The penalty finish line: the partner's start (his finish, the first of
    // the pair) plus 30 minutes; no DNF.
    auto racer = ReadRacerRec(replayed, 1);
    ASSERT_TRUE(racer.ok());
    EXPECT_DOUBLE_EQ(racer->F1Tod, 36120.5 + 1800);
    EXPECT_EQ(TrimStr(racer->Stat1), "");
    EXPECT_EQ(TrimStr(racer->E1Sec), "01800.000");
    const std::string replayLog = TempDir::readFile(timingLogPath(replayRace));
    const std::string programLog = TempDir::readFile(timingLogPath(path));
    EXPECT_EQ(programLog, replayLog);
    EXPECT_NE(replayLog.find("Fini    1\r\n   1 -- Run 1 Time: 30:00.000"), std::string::npos) << replayLog;
    EXPECT_EQ(replayLog.find("DNF"), std::string::npos) << replayLog;
}

TEST(TimingWorkflow, TheMainMenuClockShowsTheTimeOfDayOnAFirstBoardThatShowsItUntilTheButtonSwitchesItOff) {
    const struct {
        const char* model;
        int hl980Width;
        std::string shown;  // the board's line at 10:05:07
    } cases[] = {
        {"RTNM ", 48, std::string(26, ' ') + "10:05:07" + std::string(38, ' ') + "<CR>"},
        {"HL970", 48, "<STX>13    10:0<LF><STX>235:07    <LF><STX>33        <LF><STX>43        <LF>"},
        {"HL980", 12, "<STX>1310:05:07<LF>"},
    };
    for (const auto& c : cases) {
        WiredProgram p;
        const std::string path = writeRaceWithBoards(p.dir, boardOn(c.model, "COM2 ", c.hl980Width));
        p.dialogs.openAnswers = {path};
        p.app->RaceEntry(2);
        ASSERT_TRUE(p.app->firstBoardShowsTimeOfDay());

        // Boards off: the clock sends nothing.
        p.app->MenuClockTick();
        EXPECT_EQ(p.display->written, "") << c.model;
        // The button switches the time of day on: each tick of the clock shows it.
        p.app->TodButtonClick();
        ASSERT_EQ(p.app->boards.BoardsOn, 1);
        p.clock.setMsOfDay((10 * 3600 + 5 * 60 + 7) * 1000);
        p.app->MenuClockTick();
        EXPECT_EQ(readable(p.display->written), readable(bytes(c.shown))) << c.model;
        p.clock.advanceMs(1000);
        p.app->MenuClockTick();
        EXPECT_NE(p.display->written.size(), bytes(c.shown).size()) << c.model << ": the next second goes out";

        // Switched off: the board is blanked and the clock feeds it no more.
        p.display->written.clear();
        p.app->TodButtonClick();
        EXPECT_EQ(p.app->boards.BoardsOn, 0);
        const std::string blank = p.display->written;
        EXPECT_FALSE(blank.empty()) << c.model;
        EXPECT_EQ(blank.find("10:05"), std::string::npos) << blank;
        p.clock.advanceMs(1000);
        p.app->MenuClockTick();
        EXPECT_EQ(p.display->written, blank) << c.model;
    }
}

// Between races the clock is offered to the boards whatever the first
// board's model: a first board that shows no time of day gets nothing, a
// second board of a time-of-day model shows it while the boards are on, and
// with the boards off nothing goes out. Before the clocks are synchronised
// an RTNM first board is blanked rather than left on an old time.
TEST(TimingWorkflow, TheMainMenuClockReachesASecondBoardOfATimeOfDayModelBehindAnyFirstBoard) {
    WiredProgram p;
    const std::string path = writeRaceWithBoards(p.dir, boardOn("ALGE ", "COM2 "), boardOn("HL970", "COM4 "));
    p.dialogs.openAnswers = {path};
    p.app->RaceEntry(2);
    ASSERT_FALSE(p.app->firstBoardShowsTimeOfDay());
    ASSERT_GT(p.app->race.SyncOffset, 0);

    p.clock.setMsOfDay((10 * 3600 + 5 * 60 + 7) * 1000);
    p.app->boards.BoardsOn = 0;
    p.app->MenuClockTick();
    EXPECT_EQ(p.matrix->written, "") << "boards off";
    p.app->boards.BoardsOn = 1;
    p.app->MenuClockTick();
    EXPECT_EQ(readable(p.matrix->written),
              readable(bytes("<STX>13    10:0<LF><STX>235:07    <LF><STX>33        <LF><STX>43        <LF>")));
    EXPECT_EQ(p.display->written, "") << "an ALGE board shows no time of day";
    EXPECT_EQ(p.app->boards.BoardsOn, 1);
    EXPECT_EQ(TrimStr(p.app->race.DspBoard.Model), "ALGE");
}

TEST(TimingWorkflow, AnRtnmBoardIsBlankedByTheMenuClockWhileTheClocksAreNotSynchronised) {
    WiredProgram p;
    const std::string path = writeRaceWithBoards(p.dir, boardOn("RTNM ", "COM2 "));
    p.dialogs.openAnswers = {path};
    p.app->RaceEntry(2);
    p.clock.setMsOfDay((10 * 3600 + 5 * 60 + 7) * 1000);
    p.app->boards.BoardsOn = 1;
    p.app->MenuClockTick();
    ASSERT_NE(p.display->written.find("10:05:07"), std::string::npos);

    // A new synchronisation is begun and not finished: no time to show.
    p.display->written.clear();
    p.app->race.SyncOffset = 0;
    p.clock.advanceMs(1000);
    p.app->MenuClockTick();
    EXPECT_EQ(readable(p.display->written), readable(std::string(64, ' ') + "\r"));
}

// A first board showing the time of day that the main menu's clock cannot
// reach is switched off, as the timing screen's button would: the clock
// stops feeding it and the error is not left standing for the next link.
TEST(TimingWorkflow, TheMainMenuClockSwitchesTheBoardsOffWhenABoardCannotBeReached) {
    const struct {
        const char* first;
        const char* second;  // "" for none
        bool secondFails;
    } cases[] = {
        {"RTNM ", "", false},
        {"HL970", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        WiredProgram p;
        const std::string path =
            *c.second ? writeRaceWithBoards(p.dir, boardOn(c.first, "COM2 "), boardOn(c.second, "COM4 "))
                      : writeRaceWithBoards(p.dir, boardOn(c.first, "COM2 "));
        p.dialogs.openAnswers = {path};
        p.app->RaceEntry(2);
        p.clock.setMsOfDay((10 * 3600 + 5 * 60 + 7) * 1000);
        p.app->boards.BoardsOn = 1;
        p.app->MenuClockTick();
        ReplayLink* reached = c.secondFails ? p.matrix : p.display;
        ASSERT_NE(reached->written.find("10:0"), std::string::npos) << reached->written;
        ASSERT_EQ(p.app->boards.BoardsOn, 1);

        reached->fail("cable pulled");
        p.clock.advanceMs(1000);
        p.app->MenuClockTick();
        EXPECT_EQ(p.app->boards.BoardsOn, 0);
        EXPECT_EQ(p.app->devices.CommsError, 0);
    }
}

// Timing begins from the race as stored: every setting goes back to its
// default before the race file is read again for the run.
TEST(TimingWorkflow, TimingStartsFromTheDefaultsBeforeTheRaceIsReadAgain) {
    WiredProgram p;
    const std::string path = writeRace(p.dir, {.racers = 10});
    p.dialogs.openAnswers = {path};
    p.app->RaceEntry(2);
    p.services.calls.clear();  // opening the race resets them too
    p.ui.buttonAnswers = {2, 1, 2, 1};  // no copy, run 1, no inverted start orders
    p.app->DoMenuCommand(p.app->hotKeyFree(2409));
    ASSERT_TRUE(p.app->neighbours.TimingActive);
    p.ui.buttonAnswers = {1};
    p.tick();
    ASSERT_TRUE(p.timing->session().TimingActive) << p.ui.lastBoxText();
    EXPECT_NE(std::find(p.services.calls.begin(), p.services.calls.end(), "ResetAllDefaults"),
              p.services.calls.end());
}

// Before each result a board is sent, the program waits 100 ms on its own
// clock, without running events: a clock that runs by itself, as the PC's
// does, is read until the wait has passed.
TEST(TimingWorkflow, TheProgramsPauseBeforeABoardResultWaitsOnItsClock) {
    struct RunningClock : ScriptedClock {
        mutable std::int64_t readings = 0;
        std::int64_t monotonicMs() const override { return monotonic + readings++; }
    };
    ShellFixture f;
    f.englishChosen();
    RunningClock clock;
    AppEnvironment env;
    env.programFolder = (f.dir.path() / "bin").string();
    env.documentsFolder = (f.dir.path() / "Documents").string();
    env.platformName = "Test OS 1.0";
    App app(f.ui, f.settings, clock, clock, f.http, f.shell, f.printers, f.services, f.view, env);
    // The program's pause, as the program builds it.
    ClockPause programPause(clock);
    HeadlessTimingScreen screen;
    screen.boxes = &app.boxes;
    TimingWorkflow timing(app, screen, programPause);
    for (const std::int64_t ms : {std::int64_t{0}, std::int64_t{100}}) {
        SCOPED_TRACE(ms);
        const std::int64_t start = clock.monotonicMs();
        timing.pauseBeforeResult(ms);
        const std::int64_t waited = clock.monotonicMs() - start;
        EXPECT_GT(waited, ms);
        EXPECT_LE(waited, ms + 3);
    }
    EXPECT_EQ(clock.pumpCalls, 0);
}

// Leaving timing for the results (the dump box closed) ends the timer's
// session as well as its link: a TG605 is sent its closing XON; leaving to
// the menu only closes the link.
TEST(TimingWorkflow, LeavingTimingForTheResultsEndsTheTimersSession) {
    for (bool toResults : {true, false}) {
        SCOPED_TRACE(toResults);
        WiredProgram p;
        ASSERT_NO_FATAL_FAILURE(p.startTiming(writeRace(p.dir, {.racers = 10, .timer = "TG605"})));
        auto xons = [&] { return std::count(p.timer->written.begin(), p.timer->written.end(), '\x11'); };
        const auto before = xons();
        if (toResults)
            p.ui.buttonAnswers = {0};  // the dump box closed: the results
        else
            p.ui.buttonAnswers = {1, 0};  // no dump; leave
        p.app->DoMenuCommand(p.app->hotKeyFree(ExitTimingTextId));
        EXPECT_FALSE(p.app->neighbours.TimingActive);
        EXPECT_EQ(xons() - before, toResults ? 1 : 0) << p.ui.lastBoxText();
        EXPECT_FALSE(p.timing->session().timerLinkOpen());
    }
}

}  // namespace
}  // namespace vexal::test
