// Timing in the program as main() builds it, offscreen: the race opened from
// the race choice panel, its Timy on a virtual serial pair, "Time Race" from
// the step bar, and what the operator sees when a link fails while timing.

#include "support_qt/timing_program.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "boards/board_models.h"
#include "common/path_routines.h"
#include "common/text_routines.h"
#include "common/time_routines.h"
#include "live/ui/live_manager.h"
#include "racefiles/racer_file.h"
#include "support/fixture_pass.h"
#include "support/grid_text.h"
#include "support/timer_simulator.h"

namespace vexal::test {
namespace {

// The frmWarning the program shows, when one is up.
frmWarning* warningShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<frmWarning*>(w); box && box->isVisible()) return box;
    return nullptr;
}

// The first board on its own serial port fails while a racer runs (its cable
// is pulled): one box names the board and its port with the likely cause and
// the system's words; the boards go off and the screen's switch says OFF, so
// that its click (which switches them back on) means what it reads. The box
// is modeless: pulses that come while it is up are taken and shown.
TEST(TimingProgram, AFailedBoardShowsOneBoxAndTimingGoesOn) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRaceWithDisplayBoard({.racers = 5}));
    auto& board = t.board;
    ASSERT_NO_FATAL_FAILURE(t.startTiming());
    TimingSession& session = t.session();
    EXPECT_EQ(t.app().boards.BoardsOn, 1);
    EXPECT_NE(session.grid.DisplayButton.text.find("= ON"), std::string::npos) << session.grid.DisplayButton.text;

    // ALT I: the course takes pulses; racer 1 starts and runs.
    ASSERT_NO_FATAL_FAILURE(t.takePulses());
    ASSERT_NO_FATAL_FAILURE(t.armFinish());
    TimerSimulator timy("Timy");
    ASSERT_TRUE(t.pair->write(timy.pulse("C0", tod(10, 5, 0))));
    CourseTables& blue = t.program->timing.ranking().tables(Course::Blue);
    ASSERT_TRUE(waitUntil([&] { return blue.NumOnCourse() == 1; })) << t.op.report() << t.log();
    // The board took the running time.
    EXPECT_FALSE(board->read(5000).empty());

    // The board's cable is pulled.
    const std::string device = board->programEnd();
    board.reset();
    ASSERT_TRUE(waitUntil([&] { return warningShown() != nullptr; })) << t.op.report();
    const std::string shown = warningShown()->label()->text().toStdString();
    // The board is named by the device the operator gave its port.
    EXPECT_NE(shown.find("1st Display Board (ALGE) on " + device + " failed"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Possible cause - USB"), std::string::npos) << shown;
    EXPECT_NE(shown.find("The system reports: "), std::string::npos) << shown;
    // Every line of the box shows: the label is as tall as its wrapped text
    // needs at its width, and lies inside the box.
    frmWarning* box = warningShown();
    QLabel* label = box->label();
    const QRect inside = label->contentsRect();
    const QRect needed = QFontMetrics(label->font())
                             .boundingRect(QRect(0, 0, inside.width(), 1 << 20),
                                           static_cast<int>(label->alignment()) | Qt::TextWordWrap, label->text());
    EXPECT_GE(inside.height(), needed.height()) << shown;
    EXPECT_LE(needed.width(), inside.width());
    EXPECT_TRUE(box->rect().contains(label->geometry())) << label->geometry().height() << " in " << box->height();
    // The box stands across the window's foot, over the keys' legend: it
    // hides none of the rows the operator times by (the gate, the course,
    // the top three, the last finishers' titles) nor the switch that puts
    // the boards on again.
    TimingScreenWidget* screen = t.screen();
    ASSERT_NE(screen, nullptr);
    const QRect finishTitle = screen->placeRect({21, 1, 114});
    const int clearBelow = screen->mapToGlobal(finishTitle.bottomLeft()).y();
    EXPECT_GT(box->frameGeometry().top(), clearBelow)
        << "box " << box->frameGeometry().y() << "+" << box->frameGeometry().height() << ", finish title ends at "
        << clearBelow;
    EXPECT_EQ(box->frameGeometry().bottom(), t.window().frameGeometry().bottom());
    EXPECT_EQ(t.app().boards.BoardsOn, 0);
    EXPECT_NE(session.grid.DisplayButton.text.find("= OFF"), std::string::npos) << session.grid.DisplayButton.text;
    // The failure is in the timing log too, once.
    const std::string logged = "1st Display Board (ALGE) on " + device + " failed";
    EXPECT_TRUE(waitUntil([&] { return t.log().find(logged) != std::string::npos; })) << t.log();

    // With the box still up, racer 2 starts and racer 1 finishes: both taken.
    ASSERT_TRUE(t.pair->write(timy.pulse("C0", tod(10, 5, 30))));
    ASSERT_TRUE(t.pair->write(timy.pulse("C1", tod(10, 6, 1, 23))));
    ASSERT_TRUE(waitUntil([&] { return t.program->timing.ranking().readRacer(1).F1Tod > 0; })) << t.log();
    EXPECT_EQ(blue.NumOnCourse(), 1);
    EXPECT_NE(warningShown(), nullptr) << "the box is still up";
    EXPECT_EQ(TrimStr(t.program->timing.ranking().readRacer(1).E1Sec), "00061.23");
    // Shown on the timing screen by the next pass.
    EXPECT_TRUE(waitUntil([&] { return vexal::gridText(session.grid).find("1:01.23") != std::string::npos; }))
        << vexal::gridText(session.grid);
    EXPECT_TRUE(session.timerLinkOpen()) << "a board's failure does not end timing";
    const std::string log = t.log();
    EXPECT_EQ(log.find(logged), log.rfind(logged)) << log;
    EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
}

// The board's cable is pulled and the operator closes its box. He clicks
// the switch to put the boards on again while the cable is still out: he
// is told once that the port cannot be opened, the switch reads OFF at once
// with the boards off, and no tick tries (and tells) again.
TEST(TimingProgram, ABoardSwitchedOnWhileStillUnpluggedIsToldOnceAndStaysOff) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRaceWithDisplayBoard({.racers = 5}));
    ASSERT_NO_FATAL_FAILURE(t.startTiming());
    TimingSession& session = t.session();
    ASSERT_NO_FATAL_FAILURE(t.takePulses());
    ASSERT_NO_FATAL_FAILURE(t.armFinish());
    TimerSimulator timy("Timy");
    ASSERT_TRUE(t.pair->write(timy.pulse("C0", tod(10, 5, 0))));
    CourseTables& blue = t.program->timing.ranking().tables(Course::Blue);
    ASSERT_TRUE(waitUntil([&] { return blue.NumOnCourse() == 1; })) << t.op.report() << t.log();
    const std::string device = t.board->programEnd();
    t.board.reset();
    ASSERT_TRUE(waitUntil([&] { return warningShown() != nullptr; })) << t.op.report();
    warningShown()->close();
    ASSERT_TRUE(waitUntil([&] { return warningShown() == nullptr; }));
    ASSERT_EQ(t.app().boards.BoardsOn, 0);

    // The switch clicked on the screen: the port cannot be opened, he is
    // told so once.
    t.op.okay("Cannot open " + device);
    TimingScreenWidget* screen = t.screen();
    const QPoint at = screen->placeRect(TimingGrid::DisplayButtonPlace).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, screen->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(screen, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, screen->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(screen, &release);
    ASSERT_TRUE(waitUntil([&] { return t.op.done(); })) << t.op.report();
    EXPECT_EQ(t.app().boards.BoardsOn, 0);
    EXPECT_NE(session.grid.DisplayButton.text.find("= OFF"), std::string::npos) << session.grid.DisplayButton.text;

    // Racer 1 finishes, racer 2 starts: the box does not come back.
    ASSERT_TRUE(t.pair->write(timy.pulse("C1", tod(10, 6, 1, 23)) + timy.pulse("C0", tod(10, 6, 30))));
    ASSERT_TRUE(waitUntil([&] { return t.program->timing.ranking().readRacer(2).S1Tod > 0; })) << t.log();
    ASSERT_TRUE(waitUntil([&] {
        return blue.NumOnCourse() == 1 && t.program->timing.ranking().readRacer(1).F1Tod > 0;
    })) << t.log();
    EXPECT_EQ(warningShown(), nullptr) << "told again";
    EXPECT_EQ(t.app().boards.BoardsOn, 0);
    EXPECT_NE(session.grid.DisplayButton.text.find("= OFF"), std::string::npos) << session.grid.DisplayButton.text;
    EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
}

// The board's cable is out before the operator starts timing: opening the
// board for the timing screen fails. He is told once, in the board's own
// box naming the device its port opens; the boards are off and the switch
// reads OFF, the failure is logged, and the timer's pulses are timed.
TEST(TimingProgram, ABoardUnpluggedBeforeTimingIsToldOnceAndTimingGoesOn) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRaceWithDisplayBoard({.racers = 5}));
    ASSERT_NO_FATAL_FAILURE(t.synchronise());
    const std::string device = t.board->programEnd();
    t.board.reset();
    ASSERT_NO_FATAL_FAILURE(t.timeRace());
    TimingSession& session = t.session();
    ASSERT_TRUE(waitUntil([&] { return warningShown() != nullptr; })) << t.op.report();
    const std::string shown = warningShown()->label()->text().toStdString();
    EXPECT_NE(shown.find("1st Display Board (ALGE) on " + device + " failed"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Possible cause - USB"), std::string::npos) << shown;
    EXPECT_NE(shown.find("The system reports: "), std::string::npos) << shown;
    EXPECT_EQ(t.app().boards.BoardsOn, 0);
    EXPECT_NE(session.grid.DisplayButton.text.find("= OFF"), std::string::npos) << session.grid.DisplayButton.text;
    EXPECT_NE(t.log().find(device), std::string::npos) << "the failure is logged: " << t.log();

    // The box closed, racer 1 runs and finishes: no box comes back, the
    // switch still reads OFF, and his time is taken.
    warningShown()->close();
    ASSERT_TRUE(waitUntil([&] { return warningShown() == nullptr; }));
    ASSERT_NO_FATAL_FAILURE(t.takePulses());
    ASSERT_NO_FATAL_FAILURE(t.armFinish());
    TimerSimulator timy("Timy");
    ASSERT_TRUE(t.pair->write(timy.pulse("C0", tod(10, 5, 0)) + timy.pulse("C1", tod(10, 6, 1, 23))));
    ASSERT_TRUE(waitUntil([&] { return t.program->timing.ranking().readRacer(1).F1Tod > 0; })) << t.log();
    EXPECT_EQ(TrimStr(t.program->timing.ranking().readRacer(1).E1Sec), "00061.23");
    EXPECT_TRUE(waitUntil([&] { return vexal::gridText(session.grid).find("1:01.23") != std::string::npos; }))
        << vexal::gridText(session.grid);
    EXPECT_EQ(warningShown(), nullptr) << "told again";
    EXPECT_EQ(t.app().boards.BoardsOn, 0);
    EXPECT_NE(session.grid.DisplayButton.text.find("= OFF"), std::string::npos) << session.grid.DisplayButton.text;
    EXPECT_TRUE(session.timerLinkOpen());
    EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
}

// The timer's cable is pulled while timing: the box names the timer and the
// device its port opened (the path behind the COM name), says the link is
// lost and what the operator does next, with the system's words after it;
// then timing ends with its usual questions.
TEST(TimingProgram, ALostTimerLinkNamesTheTimerItsPortAndTheWayOn) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5}));
    ASSERT_NO_FATAL_FAILURE(t.startTiming());
    ASSERT_NO_FATAL_FAILURE(t.takePulses());
    TimerSimulator timy("Timy");
    ASSERT_TRUE(t.pair->write(timy.pulse("C0", tod(10, 5, 0))));
    CourseTables& blue = t.program->timing.ranking().tables(Course::Blue);
    ASSERT_TRUE(waitUntil([&] { return blue.NumOnCourse() == 1; })) << t.op.report() << t.log();

    std::string lostBox;
    const std::string device = t.pair->programEnd();
    t.op.then("is lost: no pulse can reach", [&](QWidget* w) {
        lostBox = ScriptedOperator::textOf(w);
        auto* box = qobject_cast<frmQueryBox*>(w);
        for (int k : {1, 2, 3, 4, 0})
            if (box && box->button(k) && !box->button(k)->isHidden()) return box->button(k)->click();
    });
    t.op.button("Dump Out results to File", NoButton);
    t.op.okay("Racers still ON COURSE");
    t.pair.reset();
    ASSERT_TRUE(waitUntil([&] { return !t.app().neighbours.TimingActive && t.app().state.MenuActive; }))
        << t.op.report();
    EXPECT_TRUE(t.op.done()) << t.op.report();
    EXPECT_NE(lostBox.find("Continue Run #"), std::string::npos) << lostBox;
    EXPECT_NE(lostBox.find("The system reports: "), std::string::npos) << lostBox;
    // Named by the device the operator's port opened, not by its COM name.
    std::string unwrapped = lostBox;
    std::replace(unwrapped.begin(), unwrapped.end(), '\n', ' ');
    EXPECT_NE(unwrapped.find("The link to the timer ALGE - Timy on " + device + " is lost"), std::string::npos)
        << lostBox;
    EXPECT_NE(lostBox.find(t.settings.getSetting(SerialPortMap::Section, "COM1", "")), std::string::npos)
        << "the device the port opened: " << lostBox;
    // The time taken before the loss stays on file.
    EXPECT_GT(t.program->timing.ranking().readRacer(1).S1Tod, 0.0);
}

// Timing set-up starts from every default before it reads the race again:
// nothing left in memory from before (here the board's display delay, which
// the race file does not hold) survives into the run.
TEST(TimingProgram, TimingSetUpResetsEveryDefaultBeforeReadingTheRace) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5}));
    t.settings.saveSetting("Settings", "DisplayDelay", "12.5");
    t.app().boards.DspDelay = 99;
    ASSERT_NO_FATAL_FAILURE(t.startTiming());
    EXPECT_DOUBLE_EQ(t.app().boards.DspDelay, 12.5);
    EXPECT_EQ(TrimStr(t.app().race.TimerModel), "Timy") << "the race's own settings are read again";
    EXPECT_EQ(TrimStr(t.app().race.ChannelCodes[kChanStart]), "C0");
}

// A framing error on the timer's line while timing: the operator is asked,
// Okay carries on, and the line that came with it is timed. A parity error
// answered with Cancel ends timing.
TEST(TimingProgram, ASerialLineErrorWhileTimingAsksTheOperator) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5}));
    ASSERT_NO_FATAL_FAILURE(t.startTiming());
    ASSERT_NO_FATAL_FAILURE(t.takePulses());
    const Texts& texts = t.app().texts;
    CourseTables& blue = t.program->timing.ranking().tables(Course::Blue);
    TimerSimulator timy("Timy");

    t.op.button(texts.ResText(1263), 1);  // Okay
    t.timerPort().lineError = LineEvent::Framing;
    ASSERT_TRUE(t.pair->write(timy.pulse("C0", tod(10, 5, 0))));
    ASSERT_TRUE(waitUntil([&] { return t.op.done(); })) << t.op.report();
    ASSERT_TRUE(waitUntil([&] { return blue.NumOnCourse() == 1; })) << t.op.report() << t.log();
    EXPECT_TRUE(t.session().timerLinkOpen());
    EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();

    // Cancel on a parity error ends timing.
    t.op.button(texts.ResText(1266), 0);
    t.op.button("Dump Out results to File", NoButton);
    t.op.okay("Racers still ON COURSE");  // the failed link leaves timing all the same
    t.timerPort().lineError = LineEvent::Parity;
    ASSERT_TRUE(waitUntil([&] { return !t.app().neighbours.TimingActive && t.app().state.MenuActive; }))
        << t.op.report() << "timing " << t.app().neighbours.TimingActive << " menu " << t.app().state.MenuActive
        << " screen " << (t.program->timeMenu() != nullptr) << " link " << t.session().timerLinkOpen();
    EXPECT_TRUE(t.op.done()) << t.op.report();
}

// A timer link that fails while timing closes every file the program holds
// open, the race's timing log among them, before the exit questions are asked.
TEST(TimingProgram, AFailedTimerLinkClosesTheTimingLogBeforeTheExitQuestions) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5}));
    ASSERT_NO_FATAL_FAILURE(t.startTiming());
    ASSERT_NO_FATAL_FAILURE(t.takePulses());
    const TimingLogFile& log = t.program->races.runs.timingLog;
    ASSERT_TRUE(log.isOpen());

    bool openAtQuestions = true;
    t.op.button(t.app().texts.ResText(1266), 0);  // Cancel on a parity error
    t.op.then("Dump Out results to File", [&](QWidget* w) {
        openAtQuestions = log.isOpen();
        if (auto* box = qobject_cast<frmQueryBox*>(w)) box->button(NoButton)->click();
    });
    t.op.button("Exit Run", YesButton);
    t.timerPort().lineError = LineEvent::Parity;
    ASSERT_TRUE(waitUntil([&] { return !t.app().neighbours.TimingActive && t.app().state.MenuActive; }))
        << t.op.report();
    EXPECT_TRUE(t.op.done()) << t.op.report();
    EXPECT_FALSE(openAtQuestions);
    EXPECT_FALSE(log.isOpen());
}

// A ski cross qualification race, timed with the program's own windows,
// keeps its ladder's control file beside it. The operator answers the
// question about a line of a channel the race does not use with the timing
// screen's own box: the control file keeps every byte, the answer goes to
// the race's answers file, and the next line of that channel asks nothing.
TEST(TimingProgram, TheStrayChannelAnswerLeavesTheLaddersControlFileAsItWas) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    ASSERT_TRUE(t.pair->available()) << "socat made no pty pair";
    ASSERT_EQ(t.app().Main(), StartupResult::Running);
    t.window().resize(1280, 760);
    t.racePath = writeRace(t.dir, {.racers = 4});
    {
        RaceSettings s;
        s.RaceFilePath = t.racePath;
        ASSERT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
        s.Discipline = "SX";
        ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    }
    // The race chosen from the race choice panel; a ski cross race is timed.
    ChoicePanelForm* races = t.raceChoicePanel();
    ASSERT_NE(races, nullptr);
    t.op.file(t.racePath);
    t.op.button("TIME RACERS QUALIFICATION", 1);  // "Time": the qualification run is timed
    // No ladder input is loaded for the qualification run.
    t.op.then("Load Skelvane LADDER", [](QWidget* w) {
        if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
    });
    races->press(2);
    ASSERT_TRUE(waitUntil([&] { return t.op.done() && t.app().race.RaceFilePath == t.racePath; })) << t.op.report();
    QApplication::processEvents();
    const std::string control = ChangeExt(t.racePath, "ini");
    const std::string controlBytes = "[CONTROL FILES]\r\n" + control + "\r\n" + t.dir.file("LADQ.ini") +
                                     "\r\n[MENS LADDER]\r\n" + t.dir.file("SXM16.MLD") + "\r\n[LADIES LADDER]\r\n" +
                                     t.dir.file("SXF08.FLD") + "\r\n";
    TempDir::writeFile(control, controlBytes);
    ASSERT_NO_FATAL_FAILURE(t.startTiming());
    ASSERT_NO_FATAL_FAILURE(t.takePulses());
    t.op.button("Turn OFF These Warnings", YesButton);
    t.op.button("Print Warnings to Printer Only", NoButton);
    TimerSimulator timy("Timy");
    ASSERT_TRUE(t.pair->write(timy.pulse("C9", todUnits(10, 5, 0, 0))));
    ASSERT_TRUE(waitUntil([&] { return t.op.done() && t.session().strayLineAnswer() == 1; })) << t.op.report();
    EXPECT_EQ(TempDir::readFile(control), controlBytes);
    EXPECT_EQ(TempDir::readFile(ChangeExt(t.racePath, "VXA")), "[Timing]\r\nUnconfiguredChannelLines=1\r\n");
    const auto readBefore = t.session().counters().linesRead;
    ASSERT_TRUE(t.pair->write(timy.pulse("C9", todUnits(10, 5, 1, 0))));
    // The second line is read, and the pass that read it has ended once
    // another pass has begun.
    ASSERT_TRUE(waitUntil([&] { return t.session().counters().linesRead > readBefore; })) << t.log();
    const auto passesAfterRead = t.session().counters().passes;
    ASSERT_TRUE(waitUntil([&] { return t.session().counters().passes > passesAfterRead; }));
    EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
    EXPECT_EQ(TempDir::readFile(control), controlBytes);
}

// The recording of a real timer fed whole, with a burst of bib entries the
// timer's operator typed ahead of the starts in the middle of it: bib entries
// are the timer's normal traffic, the link stays open and every racer is
// timed with the timer's own run time.
TEST(TimingProgram, BibEntriesTypedAheadOnTheTimerAreNormalTraffic) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 64}));
    ASSERT_NO_FATAL_FAILURE(t.startTiming());
    ASSERT_NO_FATAL_FAILURE(t.takePulses());
    ASSERT_NO_FATAL_FAILURE(t.armFinish());
    // The timer's own run times come on a channel no course uses.
    t.op.button("Turn OFF These Warnings", YesButton);
    t.op.button("Print Warnings to Printer Only", NoButton);
    const std::string recording = timyRecording();
    ASSERT_FALSE(recording.empty());
    // Twelve bib entries typed ahead, a third of the way through.
    std::size_t cut = 0;
    for (int lines = 0; lines < 90; ++lines) cut = recording.find('\r', cut) + 1;
    std::string typedAhead;
    for (int bib = 30; bib < 42; ++bib) typedAhead += "n00" + std::to_string(bib) + "\r";
    ASSERT_TRUE(t.pair->write(recording.substr(0, cut) + typedAhead + recording.substr(cut)));
    auto finished = [&](int bib) {
        auto r = ReadRacerRec(t.app().race, bib);
        return r.ok() && r->F1Tod > 0;
    };
    ASSERT_TRUE(waitUntil([&] { return finished(64); }, 120000)) << t.op.report() << t.log();
    EXPECT_TRUE(t.session().timerLinkOpen());
    EXPECT_EQ(t.log().find("TIMER LINK CLOSED"), std::string::npos);
    // The k-th run time the timer printed ("0001 RT  00:00:59.76") is the
    // k-th racer's of the start list.
    int racer = 0;
    for (std::size_t at = recording.find(" RT "); at != std::string::npos; at = recording.find(" RT ", at + 1)) {
        ++racer;
        const double timerTime = TimeToSecs(recording.substr(at + 5, 11));
        EXPECT_NEAR(LeadingNumber(ReadRacerRec(t.app().race, racer)->E1Sec), timerTime, 1e-9) << "racer " << racer;
    }
    EXPECT_EQ(racer, 64);
    EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
}

// The timer's cable dies with two racers on course: the link closes, the
// operator leaves the run, plugs the timer in again (a new serial pair on
// the same port), synchronises and chooses "Continue Run" through the
// menus. The racers the records show on course are put back after he
// confirms them, and the rest of the recording gives every racer, those two
// among them, the timer's own run time.
TEST(TimingProgram, ARunContinuedAfterTheTimersLinkDiedTimesTheRacersOnCourse) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 64, .maxOnCourse = 300}));
    ASSERT_NO_FATAL_FAILURE(t.startTiming());
    ASSERT_NO_FATAL_FAILURE(t.takePulses());
    ASSERT_NO_FATAL_FAILURE(t.armFinish());
    t.op.button("Turn OFF These Warnings", YesButton);
    t.op.button("Print Warnings to Printer Only", NoButton);
    const std::string recording = timyRecording();
    ASSERT_FALSE(recording.empty());
    // Up to and including the timer's start of its bib 34, the 30th start:
    // the 29th and 30th racers on course.
    const std::size_t cut = recording.find('\r', recording.find(" 0034 C0  10:21:33.2646")) + 1;
    ASSERT_GT(cut, 0u);
    int startsBefore = 0;
    for (std::size_t at = recording.find(" C0 "); at < cut; at = recording.find(" C0 ", at + 1)) ++startsBefore;
    ASSERT_EQ(startsBefore, 30);
    ASSERT_TRUE(t.pair->write(recording.substr(0, cut)));
    auto started = [&](int racer) {
        auto r = ReadRacerRec(t.app().race, racer);
        return r.ok() && r->S1Tod > 0;
    };
    auto finished = [&](int racer) {
        auto r = ReadRacerRec(t.app().race, racer);
        return r.ok() && r->F1Tod > 0;
    };
    CourseTables& blue = t.program->timing.ranking().tables(Course::Blue);
    ASSERT_TRUE(waitUntil([&] { return started(30) && finished(28); }, 60000)) << t.op.report() << t.log();
    ASSERT_EQ(blue.NumOnCourse(), 2);

    // The cable dies: the link closes, the exit questions follow, and with
    // racers on course the operator may leave only because the link failed.
    ASSERT_NO_FATAL_FAILURE(t.cableDiesAndTheOperatorLeaves());

    // The timer on the port again, the clocks synchronised, "Continue Run":
    // the racers on course are confirmed.
    ASSERT_NO_FATAL_FAILURE(t.plugTheTimerInAgain());
    std::string confirmed;
    t.op.button("Continue Run", 2);  // Yes
    t.op.then("CONTINUED", [&](QWidget* w) {
        auto* box = qobject_cast<frmQueryBox*>(w);
        if (!box) return;
        confirmed = box->request().prompt;
        box->button(1)->click();  // Yes: all of them are on course
    });
    t.op.button("Activity to Log File Output", 1);
    t.clickPanel(1, 9);
    ASSERT_TRUE(waitUntil([&] { return t.program->timeMenu() != nullptr && t.app().neighbours.TimingActive; }))
        << t.op.report();
    ASSERT_TRUE(waitUntil([&] { return t.session().timerLinkOpen(); })) << t.op.report();
    ASSERT_TRUE(t.op.done()) << t.op.report();
    EXPECT_NE(confirmed.find("Bib 29 "), std::string::npos) << confirmed;
    EXPECT_NE(confirmed.find("Bib 30 "), std::string::npos) << confirmed;
    EXPECT_EQ(blue.NumOnCourse(), 2);
    EXPECT_EQ(TrimStr(blue.InGateText.substr(0, 4)), "31");
    ASSERT_NO_FATAL_FAILURE(t.takePulses());
    ASSERT_NO_FATAL_FAILURE(t.armFinish());

    // The rest of the recording.
    ASSERT_TRUE(t.pair->write(recording.substr(cut)));
    ASSERT_TRUE(waitUntil([&] { return finished(64); }, 120000)) << t.op.report() << t.log();
    int racer = 0, equal = 0;
    for (std::size_t at = recording.find(" RT "); at != std::string::npos; at = recording.find(" RT ", at + 1)) {
        ++racer;
        const double timerTime = TimeToSecs(recording.substr(at + 5, 11));
        const double stored = LeadingNumber(ReadRacerRec(t.app().race, racer)->E1Sec);
        if (std::abs(stored - timerTime) < 1e-9) ++equal;
        EXPECT_NEAR(stored, timerTime, 1e-9) << "racer " << racer;
    }
    EXPECT_EQ(racer, 64);
    EXPECT_EQ(equal, 64);
    // The timing log says who was put back.
    EXPECT_NE(t.log().find("RUN CONTINUED - BACK ON COURSE (Blue course): 29 30"), std::string::npos) << t.log();
    EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
}

// The false start of the timer's bib 34 taken back with Ctrl+S on the
// timing screen; then the timer's cable dies before his restart. Continued
// through the menus, the run has him in the gate, not on course: the
// question lists only the racer still on course, and Yes (the answer
// Enter gives) cannot put him back. His restart is his, and every other
// racer keeps the timer's own run time.
TEST(TimingProgram, AFalseStartBeforeTheLinkDiedLeavesTheRacerInTheGateOfTheContinuedRun) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    const std::vector<std::string> lines = recordingLines(timyRecording());
    const RecordedRun run = recordedRun(lines);
    ASSERT_EQ(run.starters.size(), 64u) << "fixture missing";
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRace({.maxOnCourse = 300, .bibs = run.starters}));
    ASSERT_NO_FATAL_FAILURE(t.startTiming());
    ASSERT_NO_FATAL_FAILURE(t.takePulses());
    ASSERT_NO_FATAL_FAILURE(t.armFinish());
    t.op.button("Turn OFF These Warnings", YesButton);
    t.op.button("Print Warnings to Printer Only", NoButton);
    const std::string recording = timyRecording();
    const std::size_t cut = recording.find('\r', recording.find(" 0034 C0  10:21:33.2646")) + 1;
    ASSERT_GT(cut, 0u);
    ASSERT_TRUE(t.pair->write(recording.substr(0, cut)));
    auto record = [&](int bib) {
        auto r = ReadRacerRec(t.app().race, bib);
        return r.ok() ? r.value() : RacerRec{};
    };
    CourseTables& blue = t.program->timing.ranking().tables(Course::Blue);
    ASSERT_TRUE(waitUntil([&] { return record(34).S1Tod > 0 && record(32).F1Tod > 0; }, 60000))
        << t.op.report() << t.log();
    ASSERT_EQ(blue.NumOnCourse(), 2);

    // Ctrl+S: 34 went early.
    TimingScreenWidget* screen = t.screen();
    ASSERT_NE(screen, nullptr);
    auto key = [&](QEvent::Type type, int k, Qt::KeyboardModifiers mods, const QString& text = {}) {
        QKeyEvent e(type, k, mods, text);
        QApplication::sendEvent(screen, &e);
    };
    key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    key(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, QString(QChar(19)));
    key(QEvent::KeyRelease, Qt::Key_S, Qt::ControlModifier);
    key(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    ASSERT_TRUE(waitUntil([&] { return blue.NumOnCourse() == 1 && record(34).FalseStartRun == 1; }))
        << t.op.report() << t.log();
    EXPECT_EQ(TrimStr(blue.InGateText.substr(0, 4)), "34");

    // The cable dies; the operator leaves the run.
    ASSERT_NO_FATAL_FAILURE(t.cableDiesAndTheOperatorLeaves());

    // Plugged in again, synchronised, "Continue Run"; Yes to the question.
    ASSERT_NO_FATAL_FAILURE(t.plugTheTimerInAgain());
    std::string asked;
    t.op.button("Continue Run", 2);  // Yes
    t.op.then("CONTINUED", [&](QWidget* w) {
        auto* box = qobject_cast<frmQueryBox*>(w);
        if (!box) return;
        asked = box->request().prompt;
        box->button(1)->click();  // Yes
    });
    t.op.button("Activity to Log File Output", 1);
    t.clickPanel(1, 9);
    ASSERT_TRUE(waitUntil([&] { return t.program->timeMenu() != nullptr && t.app().neighbours.TimingActive; }))
        << t.op.report();
    ASSERT_TRUE(waitUntil([&] { return t.session().timerLinkOpen(); })) << t.op.report();
    ASSERT_TRUE(t.op.done()) << t.op.report();
    EXPECT_NE(asked.find("Bib 33 "), std::string::npos) << asked;
    EXPECT_EQ(asked.find("Bib 34 "), std::string::npos) << asked;
    EXPECT_EQ(blue.NumOnCourse(), 1);
    EXPECT_EQ(TrimStr(blue.InGateText.substr(0, 4)), "34");
    EXPECT_NE(t.log().find("RUN CONTINUED - START TAKEN BACK AS FALSE, NOT ON COURSE (Blue course): 34"),
              std::string::npos)
        << t.log();
    ASSERT_NO_FATAL_FAILURE(t.takePulses());
    ASSERT_NO_FATAL_FAILURE(t.armFinish());

    // His restart 6.7 s after the false start, then the rest of the recording.
    ASSERT_TRUE(t.pair->write(" 0034 C0  10:21:40.0000 00\r" + recording.substr(cut)));
    ASSERT_TRUE(waitUntil([&] { return record(run.starters.back()).F1Tod > 0; }, 120000)) << t.op.report() << t.log();
    EXPECT_DOUBLE_EQ(record(34).S1Tod, 37300);
    EXPECT_EQ(record(34).E1Sec, "00046.83 ");
    EXPECT_EQ(record(34).FalseStartRun, 0);
    int equal = 0;
    for (int bib : run.starters) {
        if (bib == 34) continue;
        const double stored = LeadingNumber(record(bib).E1Sec);
        if (std::abs(stored - run.timerRunTime.at(bib)) < 1e-9) ++equal;
        EXPECT_NEAR(stored, run.timerRunTime.at(bib), 1e-9) << "bib " << bib;
    }
    EXPECT_EQ(equal, 63);
    EXPECT_EQ(t.log().find("THE TIMER GAVE THIS FINISH TO BIB"), std::string::npos) << t.log();
    EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
}

// The finish of bib 34 never reaches the program (the cable was out while
// the timer sent it): the next finish goes by the course order to racer 34,
// and the timing screen flashes at once that the timer gave it to bib 35,
// without a box: timing goes on.
TEST(TimingProgram, AFinishTheTimerGaveAnotherBibIsFlashedOnTheTimingScreen) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    const std::vector<std::string> lines = recordingLines(timyRecording());
    const RecordedRun run = recordedRun(lines);
    ASSERT_EQ(run.starters.size(), 64u) << "fixture missing";
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRace({.maxOnCourse = 300, .bibs = run.starters}));
    ASSERT_NO_FATAL_FAILURE(t.startTiming());
    ASSERT_NO_FATAL_FAILURE(t.takePulses());
    ASSERT_NO_FATAL_FAILURE(t.armFinish());
    t.op.button("Turn OFF These Warnings", YesButton);
    t.op.button("Print Warnings to Printer Only", NoButton);
    const std::string recording = timyRecording();
    const std::size_t cut = recording.find('\r', recording.find(" 0035 C0  10:23:11.0492")) + 1;
    const std::size_t lost = recording.find(" 0034 C1  10:22:26.8398");
    ASSERT_LT(lost, cut);
    // The finish of 34 never reaches the program.
    const std::size_t afterLost = recording.find('\r', lost) + 1;
    ASSERT_TRUE(t.pair->write(recording.substr(0, lost) + recording.substr(afterLost, cut - afterLost)));
    auto record = [&](int bib) {
        auto r = ReadRacerRec(t.app().race, bib);
        return r.ok() ? r.value() : RacerRec{};
    };
    ASSERT_TRUE(waitUntil([&] { return record(35).S1Tod > 0; }, 60000)) << t.op.report() << t.log();
    CourseTables& blue = t.program->timing.ranking().tables(Course::Blue);
    ASSERT_EQ(blue.NumOnCourse(), 2);
    ASSERT_TRUE(t.pair->write(recording.substr(cut)));
    ASSERT_TRUE(waitUntil([&] { return record(35).F1Tod > 0; }, 60000)) << t.op.report() << t.log();
    // By the course order: 34's time is the finish the timer gave 35.
    EXPECT_DOUBLE_EQ(record(34).F1Tod, 37444.0756);
    frmFlashMsg* flash = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frmFlashMsg*>(w); f && f->isVisible()) flash = f;
        return flash != nullptr;
    })) << t.log();
    std::string shown;
    for (QLabel* l : flash->lineLabels()) shown += l->text().toStdString() + " ";
    EXPECT_NE(shown.find("FINISH CHECK"), std::string::npos) << shown;
    EXPECT_NE(t.log().find(" 0035 C1  10:24:04.0756 00 Fini   34 ... THE TIMER GAVE THIS FINISH TO BIB 35"),
              std::string::npos)
        << t.log();
    EXPECT_TRUE(t.session().timerLinkOpen());
    EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
}

// Lines without a time of day from a Timy that is not in its backup program
// close the link: the operator hears the alarm and reads the cause, the log
// says so, and the screen left up shows the link closed. Timing started
// again from a start position saved before the first racer finished never
// puts a finished racer in the gate.
TEST(TimingProgram, ALinkClosedByLinesWithoutATimeIsSaidLoudly) {
    if (socatMissing()) GTEST_SKIP() << "socat is not installed";
    TimingProgram t("test_app_ui");
    ASSERT_NO_FATAL_FAILURE(t.openRace({.racers = 5}));
    ASSERT_NO_FATAL_FAILURE(t.startTiming());
    ASSERT_NO_FATAL_FAILURE(t.takePulses());
    ASSERT_NO_FATAL_FAILURE(t.armFinish());
    TimerSimulator timy("Timy");
    ASSERT_TRUE(t.pair->write(timy.pulse("C0", tod(10, 5, 0)) + timy.pulse("C1", tod(10, 6, 0, 50))));
    auto finished = [&](int bib) {
        auto r = ReadRacerRec(t.app().race, bib);
        return r.ok() && r->F1Tod > 0;
    };
    ASSERT_TRUE(waitUntil([&] { return finished(1); })) << t.op.report() << t.log();

    // The exit questions come first, and the operator stays; then the box
    // names the cause.
    t.op.button("Dump Out results to File", NoButton);
    t.op.button("Exit Run", NoButton);
    t.op.okay("The timer link is closed");
    std::string zeroLines;
    for (int i = 0; i < 11; ++i) zeroLines += timy.pulse("C0", 0);
    ASSERT_TRUE(t.pair->write(zeroLines));
    ASSERT_TRUE(waitUntil([&] { return t.op.done(); })) << t.op.report() << t.log();
    EXPECT_TRUE(t.op.unexpected.empty()) << t.op.report();
    ASSERT_NE(t.program->timeMenu(), nullptr) << "the operator stayed on the timing screen";
    EXPECT_FALSE(t.session().timerLinkOpen());
    EXPECT_TRUE(waitUntil([&] { return t.session().grid.RunningTime.text == TimingSession::LinkClosedText; }));
    EXPECT_NE(t.log().find("TIMER LINK CLOSED"), std::string::npos) << t.log();
    // Lines the timer sends now reach nobody: the line comes whole to the
    // program's end of the cable and waits there untaken.
    {
        ProgramEndTap programEnd(*t.pair);
        ASSERT_TRUE(programEnd.open());
        const std::string line = timy.pulse("C0", tod(10, 6, 30));
        ASSERT_TRUE(t.pair->write(line));
        EXPECT_EQ(programEnd.readAtLeast(line.size(), WaitCapMs), line);
    }
    EXPECT_EQ(t.program->timing.ranking().tables(Course::Blue).NumOnCourse(), 0);

    // F10 leaves the run.
    t.op.button("Dump Out results to File", NoButton);
    t.op.button("Exit Run", YesButton);
    pressKey(t.screen(), Qt::Key_F10);
    ASSERT_TRUE(waitUntil([&] { return !t.app().neighbours.TimingActive && t.app().state.MenuActive; }))
        << t.op.report();

    // The start position saved is the finished racer's (as it was before his
    // finish): timing again puts the next racer in the gate, not him.
    ASSERT_NO_FATAL_FAILURE(t.synchronise());
    t.app().race.NextStartPos[0] = 1;
    ASSERT_TRUE(SaveRaceHdr(t.app().race, Course::Blue).ok());
    ASSERT_NO_FATAL_FAILURE(t.timeRace());
    EXPECT_TRUE(t.session().timerLinkOpen());
    EXPECT_NE(t.session().grid.RunningTime.text, TimingSession::LinkClosedText);
    const CourseTables& blue = t.program->timing.ranking().tables(Course::Blue);
    EXPECT_EQ(TrimStr(blue.InGateText.substr(0, 4)), "2") << t.op.report();
}

// The racer editor's DNQ bib is the live link's: while the editor holds a
// racer whose run-2 DNQ it is committing, his posted standings entry sorts
// after every finisher and shows his total in the run-1 column.
TEST(TimingProgram, TheEditorsDnqBibRulesThePostedStandings) {
    ProgramRig b("test_app_ui");
    Program& p = b.build();
    LiveManager manager;
    ASSERT_NO_FATAL_FAILURE(b.openLiveCategory(2));
    RaceSettings& s = p.app.race;
    struct Row {
        const char *e1, *e2, *total;
    };
    const Row rows[] = {{"00060.00", "00061.00", "00121.00"}, {"00059.00", "00060.00", "00119.00"}};
    {
        FixtureWrites racers;
        for (int k = 1; k <= 2; ++k) {
            const Row& row = rows[k - 1];
            RacerRec r = b.liveRacer(k, "Racer " + std::to_string(100 + k), row.e1, row.total);
            r.Start2 = "  " + std::to_string(3 - k);  // run 2 in the other order
            r.E2Sec = row.e2;
            ASSERT_TRUE(WriteRacerRec(s, 100 + k, r).ok());
        }
    }
    p.timing.core.live().LivePort = manager.port();

    p.editing.editor.DnqBib = 102;
    p.resultsExport.services().updateStandings(1, {});
    ASSERT_TRUE(waitUntil([&] { return !manager.frames("STANDINGS").empty(); })) << manager.bytes;
    const std::string standings = manager.frames("STANDINGS").back();
    // Racer 102 (the faster) sorts after 101, with his run-1 time as his total.
    EXPECT_NE(standings.find("{10}1,1,"), std::string::npos) << standings;
    EXPECT_NE(standings.find("{11}2,2,00:00:59.000,00:01:00.000,00:00:59.000,"), std::string::npos) << standings;
}

}  // namespace
}  // namespace vexal::test
