// The loop frame: one timer line per tick, commands before the line, no line
// ever lost when a command or the keyboard takes the pass, the re-entry
// guards, the re-synchronisation of the running time of day and the set-up's
// refusals.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>

#include "common/path_routines.h"
#include "common/text_routines.h"
#include "common/time_routines.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::RaceSpec;
using test::TimingRace;
using test::tod;

int countContaining(const std::vector<std::string>& lines, const std::string& what) {
    int n = 0;
    for (const auto& l : lines) n += l.find(what) != std::string::npos;
    return n;
}

TEST(TimingLoop, SetUpWritesTheRaceModeLineAndLeavesCoursesIgnoringAndDisarmed) {
    TimingRace race;
    race.start();
    EXPECT_EQ(race.log().back(), "** RACE MODE **");
    EXPECT_NE(race.loop.courses[0].IgnorePulses, 0);
    EXPECT_EQ(race.rig.loop().courses[0].FinishArmed, 0);
    EXPECT_TRUE(race.session.grid.IgnoreBanner[0].visible);
    EXPECT_TRUE(race.session.grid.ArmBanner[0].visible);
    EXPECT_EQ(race.rig.blue().InGateText.substr(0, 4), "   1");
    // While pulses are ignored a start line is dropped without trace.
    race.pulse("C0", tod(10, 1, 0));
    EXPECT_TRUE(race.onCourse().empty());
    race.openCourses();
    EXPECT_FALSE(race.session.grid.IgnoreBanner[0].visible);
    EXPECT_FALSE(race.session.grid.ArmBanner[0].visible);
}

// On two courses the set-up leaves both courses ignoring their pulses with
// both finishes disarmed, and each course shows its own two banners.
TEST(TimingLoop, OnTwoCoursesBothCoursesStartIgnoringAndDisarmedUnderTheirOwnBanners) {
    TimingRace race(RaceSpec{10, 0, 3, 1});
    race.start();
    const TimingGrid& g = race.session.grid;
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NE(race.loop.courses[static_cast<std::size_t>(k)].IgnorePulses, 0);
        EXPECT_EQ(race.rig.loop().courses[static_cast<std::size_t>(k)].FinishArmed, 0);
        EXPECT_TRUE(g.IgnoreBanner[static_cast<std::size_t>(k)].visible);
        EXPECT_TRUE(g.ArmBanner[static_cast<std::size_t>(k)].visible);
    }
    EXPECT_EQ(g.IgnoreBanner[0].text, "Blue Course Ignore Pulses --- ALT I");
    EXPECT_EQ(g.ArmBanner[0].text, "Blue Finish Disarmed - Type 'A' to ARM");
    EXPECT_EQ(g.IgnoreBanner[1].text, "Red Course Ignore Pulses --- ALT I");
    EXPECT_EQ(g.ArmBanner[1].text, "Red Finish Disarmed - Type 'A' to ARM");
    // A start on either course is not taken until that course takes its pulses.
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C3", tod(10, 1, 1));
    EXPECT_TRUE(race.onCourse(Course::Blue).empty());
    EXPECT_TRUE(race.onCourse(Course::Red).empty());
}

TEST(TimingLoop, TwoLinesArrivingTogetherAreTakenOnePerTick) {
    TimingRace race;
    race.start();
    race.openCourses();
    race.arrive("C0", tod(10, 1, 0));
    race.arrive("C0", tod(10, 1, 30));
    race.tick();
    EXPECT_EQ(race.onCourse(), std::vector<int>{1});
    race.tick();
    EXPECT_EQ(race.onCourse(), (std::vector<int>{2, 1}));
    EXPECT_EQ(race.session.counters().linesRead, 2u);
}

// The precision time base sends a battery warning as a line of its own: the
// pass reads past it and takes the pulse behind it in the same tick, so the
// warning neither reaches a course nor holds a start back.
TEST(TimingLoop, ABatteryLineIsReadPastInTheSamePass) {
    TimingRace race(RaceSpec{.timer = "TG605"});
    race.start();
    race.openCourses();
    race.rig.timerLink.queue("  B 12                        \r", 0);
    race.arrive("C0", tod(10, 1, 0));
    race.tick();
    EXPECT_EQ(race.onCourse(), std::vector<int>{1});
    EXPECT_EQ(race.session.counters().linesRead, 1u);
}

// An idle pass does not sit waiting on the timer's port; a line that arrives
// between two passes, whole or in two pieces, is taken by the next pass
// after it is whole.
TEST(TimingLoop, ALineArrivingWhileTheLoopIdlesIsTakenByTheNextPass) {
    TimingRace race;
    race.start();
    race.openCourses();
    const std::int64_t at = race.clock.monotonicMs();
    race.session.Timer1();
    EXPECT_EQ(race.clock.monotonicMs(), at) << "an idle pass waited";
    EXPECT_EQ(race.session.counters().linesRead, 0u);

    const std::int64_t now = race.clock.msOfDay();
    race.rig.timerLink.queue(race.timy.pulse("C0", tod(10, 1, 0)), now + 30);
    race.tick();
    EXPECT_TRUE(race.onCourse().empty());
    race.tick();
    EXPECT_EQ(race.onCourse(), std::vector<int>{1});

    const std::string line = race.timy.pulse("C0", tod(10, 1, 30));
    race.rig.timerLink.queue(line.substr(0, 8), race.clock.msOfDay() + 30);
    race.rig.timerLink.queue(line.substr(8), race.clock.msOfDay() + 130);
    race.tick();
    race.tick();
    EXPECT_EQ(race.onCourse(), std::vector<int>{1}) << "half a line is no pulse";
    race.tick();
    EXPECT_EQ(race.onCourse(), (std::vector<int>{2, 1}));
    EXPECT_EQ(race.session.counters().linesRead, 2u);
}

// A command that ends the pass, or takes the pass's line for its own, must
// not lose the timer line read in that pass: it is dispatched in the next.
struct HeldCase {
    const char* command;
    bool bibListPicksInGate;
};

class HeldLine : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldLine, ATimerLineReadInAPassTakenByACommandIsDispatchedInTheNext) {
    const HeldCase& c = GetParam();
    TimingRace race;
    race.start();
    race.openCourses();
    if (c.bibListPicksInGate)
        race.services.onBibList = [&] {
            race.rig.loop().CommandBib = "1";
            race.rig.TimingCommand = "F1";
        };
    race.arrive("C0", tod(10, 1, 0));
    race.command(c.command);
    EXPECT_TRUE(race.onCourse().empty()) << "the line waits while the command takes the pass";
    EXPECT_TRUE(race.session.hasHeldLine());
    race.tick();
    EXPECT_EQ(race.onCourse(), std::vector<int>{1});
    EXPECT_FALSE(race.session.hasHeldLine());
    EXPECT_EQ(countContaining(race.log(), "Strt"), 1);
}

INSTANTIATE_TEST_SUITE_P(Commands, HeldLine,
                         ::testing::Values(HeldCase{"F1", false}, HeldCase{"GB", true}, HeldCase{"F9", false}),
                         [](const auto& info) { return std::string(info.param.command); });

TEST(TimingLoop, ArmingTheFinishHoldsTheLineAndTheFinishTakesItAfterwards) {
    TimingRace race;
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));
    race.command("A");  // disarm
    race.arrive("C1", tod(10, 2, 0, 50));
    race.command("A");  // arm again in the pass that read the finish line
    EXPECT_EQ(race.onCourse(), std::vector<int>{1});
    race.tick();
    EXPECT_TRUE(race.onCourse().empty());
    EXPECT_EQ(TrimStr(race.racer(1).E1Sec), "00060.50");
    EXPECT_EQ(race.rig.stacks().count(Course::Blue), 0);
}

// A start made in the same pass as a finish line arrives: the start goes
// first, the finish follows in the next pass and still times racer 1.
TEST(TimingLoop, CommandTStartsFromThePcClockAndTheTimersLineFollows) {
    TimingRace race;
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 0, 30));
    race.clock.setMsOfDay(36090000);
    race.arrive("C1", tod(10, 1, 30));
    race.command("T");
    EXPECT_EQ(race.onCourse(), (std::vector<int>{2, 1}));
    race.tick();
    EXPECT_EQ(race.onCourse(), std::vector<int>{2});
    EXPECT_EQ(TrimStr(race.racer(1).E1Sec), "00060.00");
    EXPECT_NEAR(race.racer(2).S1Tod, 36090.0, 0.05);
}

TEST(TimingLoop, AKeyboardPulseGoesFirstAndTheTimersLineIsNotDropped) {
    TimingRace race;
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 0, 30));
    race.clock.setMsOfDay(36090000);
    race.rig.loop().KeyboardPulse = race.rig.pulses().BuildPulseLine("START", 36090);
    race.arrive("C1", tod(10, 1, 30));
    race.tick();
    EXPECT_EQ(race.onCourse(), (std::vector<int>{2, 1}));
    EXPECT_DOUBLE_EQ(race.racer(2).S1Tod, 36090);
    race.tick();
    EXPECT_EQ(race.onCourse(), std::vector<int>{2});
    EXPECT_EQ(TrimStr(race.racer(1).E1Sec), "00060.00");
}

TEST(TimingLoop, AKeyboardPulseWaitsWhileTheOnlyCourseIgnoresPulses) {
    TimingRace race;
    race.start();
    race.rig.loop().KeyboardPulse = race.rig.pulses().BuildPulseLine("START", 36000 + 55);
    race.tick();
    EXPECT_FALSE(race.rig.loop().KeyboardPulse.empty());
    race.command("I");
    EXPECT_TRUE(race.rig.loop().KeyboardPulse.empty());
    EXPECT_EQ(race.onCourse(), std::vector<int>{1});
}

TEST(TimingLoop, DnfCommandGivesTheStatusAndTakesTheRacerOff) {
    TimingRace race;
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    race.command("F9", "1");
    EXPECT_EQ(race.onCourse(), std::vector<int>{2});
    EXPECT_EQ(TrimStr(race.racer(1).Stat1), "DNF");
    // The next finish goes to racer 2, not to the racer who left the course.
    race.pulse("C1", tod(10, 2, 40));
    EXPECT_EQ(TrimStr(race.racer(2).E1Sec), "00070.00");
}

TEST(TimingLoop, BothCoursesLastFinishTimesStartFromZero) {
    TimingRace race;
    race.start();
    race.loop.courses[Course::Blue].LastFinishTime = 36500;
    race.loop.courses[Course::Red].LastFinishTime = 36500;
    race.session.Load();
    race.tick();
    EXPECT_EQ(race.loop.courses[0].LastFinishTime, 0);
    EXPECT_EQ(race.loop.courses[1].LastFinishTime, 0);
}

TEST(TimingLoop, ATickDuringTheSetUpOrAPassDoesNothing) {
    TimingRace race;
    int nestedSetUps = 0;
    // A box inside the set-up runs events: a nested tick must not start it again.
    race.services.onParRace = nullptr;
    struct NestingServices : test::RecordingServices {
        TimingSession* session = nullptr;
        int* nested = nullptr;
        bool ChooseActivityOutput() override {
            ++*nested;
            session->Timer1();  // the next 100 ms tick while the question is open
            return true;
        }
    } nesting;
    // A box inside a pass runs events too: each question the pass asks
    // brings the next tick while it is open.
    struct NestingUi : test::ScriptedUi {
        TimingSession* session = nullptr;
        int nestedTicks = 0;
        int showButtonBox(const ButtonBoxRequest& request) override {
            if (session) {
                ++nestedTicks;
                session->Timer1();
            }
            return ScriptedUi::showButtonBox(request);
        }
    } ui;
    nesting.nested = &nestedSetUps;
    TimingRig rig(ui, race.clock, &nesting);
    nesting.session = &rig.session();
    ASSERT_TRUE(rig.openRace(race.rig.race.RaceFilePath).ok());
    rig.session().Load();
    rig.session().Timer1();
    EXPECT_EQ(nestedSetUps, 1);
    EXPECT_FALSE(rig.session().setUpPending());
    EXPECT_EQ(rig.session().counters().passes, 1u);
    // The course takes its pulses (ALT I); then a line of a channel no
    // course uses: the pass asks the operator twice.
    rig.TimingCommand = "I";
    rig.session().Timer1();
    ASSERT_EQ(rig.loop().courses[0].IgnorePulses, 0);
    ui.session = &rig.session();
    ui.buttonAnswers = {1, 1};
    rig.timerLink.queue(race.timy.pulse("C9", tod(10, 1, 0)), 0);
    rig.timerLink.deliverDue();
    const std::uint64_t before = rig.session().counters().passes;
    rig.session().Timer1();
    EXPECT_EQ(ui.nestedTicks, 2);
    // The pass of that tick ran once; the ticks inside it did nothing.
    EXPECT_EQ(rig.session().counters().passes, before + 1);
}

TEST(TimingLoop, SetUpRefusals) {
    {
        // Never synchronised: the set-up stops and timing exits without questions.
        TimingRace race;
        race.rig.race.SyncOffset = 0;
        ASSERT_TRUE(SaveRaceHdr(race.rig.race, Course::Blue).ok());
        race.session.Load();
        race.tick();
        EXPECT_TRUE(race.session.setUpFailed());
        EXPECT_EQ(race.rig.host.exits, 1);
        EXPECT_TRUE(race.rig.host.lastWithoutQuestions);
        EXPECT_EQ(race.ui.lastBoxText(), "MUST SYNC PC TO TIMER");
        EXPECT_EQ(race.session.counters().passes, 0u);
        // Synchronised, and the screen opened again (ALT was down when the
        // last one closed): the set-up goes through and no ALT is held.
        race.session.Unload();
        race.rig.race.SyncOffset = 36000;
        ASSERT_TRUE(SaveRaceHdr(race.rig.race, Course::Blue).ok());
        race.rig.loop().AltHeld = 1;
        race.session.Load();
        EXPECT_EQ(race.rig.loop().AltHeld, 0);
        race.tick();
        EXPECT_FALSE(race.session.setUpFailed());
        EXPECT_TRUE(race.session.TimingActive);
    }
    {
        // The activity output not chosen.
        TimingRace race;
        struct Cancel : test::RecordingServices {
            bool ChooseActivityOutput() override { return false; }
        } cancel;
        TimingRig rig(race.ui, race.clock, &cancel);
        ASSERT_TRUE(rig.openRace(race.rig.race.RaceFilePath).ok());
        rig.session().Load();
        rig.session().Timer1();
        EXPECT_TRUE(rig.session().setUpFailed());
    }
}

TEST(TimingLoop, ALinkErrorDuringTheReadShutsTimingDown) {
    TimingRace race;
    race.start();
    race.openCourses();
    race.rig.timerLink.fail("the cable was pulled");
    race.rig.timerLink.close();
    race.rig.timerLink.fail("the cable was pulled");
    race.tick();
    EXPECT_EQ(race.rig.host.exits, 1);
    EXPECT_FALSE(race.rig.host.lastWithoutQuestions);
}

TEST(TimingLoop, StrayLinesByMode) {
    TimingRace race;
    race.start();
    race.openCourses();
    const std::size_t before = race.log().size();
    // Mode 0 warns and asks twice; the operator says No both times.
    race.ui.buttonAnswers = {1, 1};
    race.pulse("C9", tod(10, 1, 0));
    EXPECT_EQ(race.ui.ofKind("button").size(), 2u);
    EXPECT_EQ(race.log().size(), before + 1);
    EXPECT_EQ(race.session.strayLineAnswer(), 0);
    // Mode 2 logs with a note, mode 1 drops. The questions come again only
    // once the answer is forgotten (as opening the race forgets it).
    race.session.forgetStrayAnswer();
    race.ui.buttonAnswers = {1, 0};  // warnings stay on: No; printer only: Yes
    race.pulse("C9", tod(10, 1, 1));
    ASSERT_EQ(race.session.strayLineAnswer(), 2);
    race.pulse("C9", tod(10, 1, 2));
    EXPECT_NE(race.log().back().find("... UNCONFIGURED - CHANNEL"), std::string::npos);
    race.session.forgetStrayAnswer();
    race.ui.buttonAnswers = {0, 1};  // "Turn OFF These Warnings": Yes
    race.pulse("C9", tod(10, 1, 3));
    ASSERT_EQ(race.session.strayLineAnswer(), 1);
    const std::size_t logged = race.log().size();
    race.pulse("C9", tod(10, 1, 4));
    EXPECT_EQ(race.log().size(), logged);
}

// The operator who turned the warnings off is not asked again when the same
// race is timed again.
TEST(TimingLoop, WarningsTurnedOffStayOffInTheNextTimingSession) {
    TimingRace race;
    race.start();
    race.openCourses();
    race.ui.buttonAnswers = {0, 1};  // "Turn OFF These Warnings": Yes (its cancel button); printer only: No
    race.pulse("C9", tod(10, 1, 0));
    EXPECT_EQ(race.session.strayLineAnswer(), 1);
    race.session.Unload();
    race.start();
    EXPECT_EQ(race.session.strayLineAnswer(), 1);
    race.openCourses();
    const std::size_t asked = race.ui.ofKind("button").size();
    race.pulse("C9", tod(10, 2, 0));
    EXPECT_EQ(race.ui.ofKind("button").size(), asked) << "nothing asked again";
}

// A ski cross qualification race keeps its ladder's control file beside it
// (its partner race and both ladder paths). The operator's answer about lines
// of channels the race does not use is kept in a file of its own: answering
// while timing that race leaves the control file byte for byte as it was, and
// the answer still holds in the next timing session.
TEST(TimingLoop, AnsweringTheStrayQuestionLeavesTheLaddersControlFileAsItWas) {
    struct Case {
        const char* name;
        std::deque<int> answers;  // "Turn OFF These Warnings", "Print Warnings to Printer Only" (0 Yes, 1 No)
        int mode;
    };
    const Case cases[] = {{"warnings off", {0, 1}, 1}, {"printer only", {1, 0}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimingRace race;
        const std::string racePath = race.rig.race.RaceFilePath;
        const std::string control = ChangeExt(racePath, "ini");
        const std::string partner = race.dir.file("LADQ.ini");
        const std::string controlBytes = "[CONTROL FILES]\r\n" + control + "\r\n" + partner + "\r\n[MENS LADDER]\r\n" +
                                         race.dir.file("SXM16.MLD") + "\r\n[LADIES LADDER]\r\n" +
                                         race.dir.file("SXF08.FLD") + "\r\n";
        test::TempDir::writeFile(control, controlBytes);
        race.start();
        race.openCourses();
        race.ui.buttonAnswers = c.answers;
        race.pulse("C9", tod(10, 1, 0));
        ASSERT_EQ(race.session.strayLineAnswer(), c.mode);
        EXPECT_EQ(test::TempDir::readFile(control), controlBytes);
        EXPECT_NE(test::TempDir::readFile(ChangeExt(racePath, "VXA")).find("=" + std::to_string(c.mode)),
                  std::string::npos);
        race.session.Unload();
        race.start();
        EXPECT_EQ(race.session.strayLineAnswer(), c.mode);
        EXPECT_EQ(test::TempDir::readFile(control), controlBytes);
    }
}

// A race timed by an earlier build has its answer in the file that is now the
// ladder's control file. The answer is taken from there once and kept from
// then on in the race's answers file; the earlier file is only read. An
// answer already in the answers file is the one that holds.
TEST(TimingLoop, AnAnswerAnEarlierBuildKeptIsReadOnceAndKeptInTheAnswersFile) {
    struct Case {
        const char* name;
        const char* earlier;  // the earlier file's bytes, "" none
        const char* answers;  // the answers file's bytes, "" none
        int mode;
    };
    const Case cases[] = {
        {"earlier: warnings off", "[Timing]\r\nUnconfiguredChannelLines=1\r\n", "", 1},
        {"earlier: printer only", "[Timing]\r\nUnconfiguredChannelLines=2\r\n", "", 2},
        {"earlier: no answer", "[CONTROL FILES]\r\nX.ini\r\n", "", 0},
        {"the answers file holds", "[Timing]\r\nUnconfiguredChannelLines=1\r\n",
         "[Timing]\r\nUnconfiguredChannelLines=2\r\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimingRace race;
        const std::string racePath = race.rig.race.RaceFilePath;
        const std::string earlier = ChangeExt(racePath, "ini"), answers = ChangeExt(racePath, "VXA");
        if (*c.earlier) test::TempDir::writeFile(earlier, c.earlier);
        if (*c.answers) test::TempDir::writeFile(answers, c.answers);
        race.start();
        EXPECT_EQ(race.session.strayLineAnswer(), c.mode);
        if (*c.earlier) {
            EXPECT_EQ(test::TempDir::readFile(earlier), c.earlier);
        }
        if (c.mode != 0) {
            EXPECT_EQ(test::TempDir::readFile(answers),
                      "[Timing]\r\nUnconfiguredChannelLines=" + std::to_string(c.mode) + "\r\n");
        } else {
            EXPECT_FALSE(std::filesystem::exists(answers));
        }
        // Gone from the earlier place (a ladder written there since), the
        // answer still holds.
        race.session.Unload();
        std::filesystem::remove(earlier);
        race.session.forgetStrayAnswer();
        race.start();
        EXPECT_EQ(race.session.strayLineAnswer(), c.mode);
    }
}

// A Timy sending no times at all is told by lines without a time in a row;
// the bib entries its operator types between its times ("n0012"), however
// many, are its normal traffic and do not count. When the link is closed it
// is said loudly: the alarm, the cause in a box, a line in the timing log,
// and the running clock shows the link closed while the screen stays.
TEST(TimingLoop, ElevenLinesWithoutATimeInARowFromATimyCloseTheLink) {
    struct Case {
        const char* name;
        std::vector<int> runs;  // lines without a time, a timed line between runs
        int bibEntries;         // bib entries typed among each run
        int exits;
    };
    const std::vector<Case> cases{
        {"eleven in a row", {11}, 0, 1},
        {"ten, then a time, then ten", {10, 10}, 0, 0},
        {"ten, then a time, then eleven", {10, 11}, 0, 1},
        {"one between every time, thirty times", std::vector<int>(30, 1), 0, 0},
        {"twenty bib entries among ten", {10}, 20, 0},
        {"thirty bib entries alone", {0}, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimingRace race;
        race.start();
        race.openCourses();
        int second = 0;
        for (std::size_t run = 0; run < c.runs.size(); ++run) {
            if (run > 0) race.pulse("C1", tod(10, 1, ++second));  // a finish nobody takes
            for (int i = 0; i < std::max(c.runs[run], c.bibEntries); ++i) {
                if (i < c.bibEntries) {
                    race.rig.timerLink.queue("n00" + std::to_string(10 + i) + "\r", 0);
                    race.drain();
                }
                if (i < c.runs[run]) race.pulse("C0", 0);  // a line whose time reads zero
            }
        }
        EXPECT_EQ(race.rig.host.exits, c.exits);
        EXPECT_TRUE(race.onCourse().empty());
        const std::vector<std::string> log = race.log();
        const bool logged = std::any_of(log.begin(), log.end(), [](const std::string& l) {
            return l.find("TIMER LINK CLOSED") != std::string::npos;
        });
        EXPECT_EQ(logged, c.exits == 1);
        EXPECT_EQ(race.session.timerLinkOpen(), c.exits == 0);
        if (c.exits) {
            EXPECT_NE(race.ui.lastBoxText().find("Must Use BACKUP Program NOT PC TIMER Program in Timy"),
                      std::string::npos);
            EXPECT_NE(race.ui.lastBoxText().find("without a time of day"), std::string::npos);
            // The cause stands on a line of its own, under an empty one.
            EXPECT_NE(race.ui.lastBoxText().find("in Timy\n\nThe timer link is closed:\nmore than ten lines"),
                      std::string::npos)
                << race.ui.lastBoxText();
            const auto sounds = race.ui.ofKind("sound");
            EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(),
                                    [](const auto& b) { return b.text == "Windows XP Critical Stop"; }));
            race.tick();
            EXPECT_EQ(race.session.grid.RunningTime.text, TimingSession::LinkClosedText);
        }
    }
}

// A racer who has finished this run never takes another start in it, even
// when the gate is back on him: the start is logged as not given and the
// operator told; his run stays as it was.
TEST(TimingLoop, AStartNeverGoesToARacerWhoFinishedThisRun) {
    // Race types 1 (no intermediates) and 2 (with them) alike.
    for (const int raceType : {1, 2}) {
        SCOPED_TRACE(raceType);
        TimingRace race({.intCount = raceType - 1, .raceType = raceType});
        race.start();
        race.openCourses();
        race.pulse("C0", tod(10, 1, 0));
        race.pulse("C1", tod(10, 2, 0));
        ASSERT_GT(race.racer(1).FinFlg, 0);
        const RacerRec before = race.racer(1);
        CourseTables& t = race.rig.ranking().tables(Course::Blue);
        t.GatePos = 1;
        t.InGateText = race.rig.gate().UpcomingRacer(Course::Blue, 1, 0);
        race.pulse("C0", tod(10, 3, 0));
        EXPECT_TRUE(race.onCourse().empty());
        EXPECT_EQ(race.racer(1).S1Tod, before.S1Tod);
        EXPECT_EQ(race.racer(1).E1Sec, before.E1Sec);
        EXPECT_EQ(countContaining(race.log(), "START NOT GIVEN - RACER 1 HAS FINISHED THIS RUN"), 1);
        EXPECT_NE(race.ui.lastBoxText().find("HAS FINISHED THIS RUN\n"), std::string::npos) << race.ui.lastBoxText();
        EXPECT_NE(race.ui.lastBoxText().find("\nPut the racer who started in the gate."), std::string::npos);
    }
}

// A start made from the PC clock (command T) carries the timer's time of
// day, wrapped into the day whatever side of midnight the PC and the timer
// are on.
TEST(TimingLoop, StartFromThePcClockAcrossMidnight) {
    struct Case {
        const char* name;
        std::int64_t pcMs;      // the PC clock when T is given
        std::int64_t aheadMs;   // the timer's clock ahead of the PC's
        std::int64_t expected;  // the start's time of day, units
    };
    const std::int64_t day = 86'400'000;
    const std::vector<Case> cases{
        {"23:59:59.99, timer 5.5 s ahead", day - 10, 5500, tod(0, 0, 5, 49)},
        {"23:59:59.99, timer 3.5 s behind", day - 10, -3500, tod(23, 59, 56, 49)},
        {"00:00:00.50, timer 3.5 s behind", 500, -3500, tod(23, 59, 57)},
        {"00:00:01.00, timer 2 s ahead", 1000, 2000, tod(0, 0, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimingRace race;
        RaceSettings& s = race.rig.race;
        // Synchronised a minute before.
        const std::int64_t syncedAt = (c.pcMs - 60000 + day) % day;
        race.clock.setMsOfDay(syncedAt);
        s.SyncStamp = static_cast<double>(syncedAt) / 1000;
        s.SyncOffset = static_cast<double>((syncedAt + c.aheadMs + day) % day) / 1000;
        ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
        race.start();
        race.openCourses();
        race.clock.setMsOfDay(c.pcMs);
        race.command("T");
        // The pass itself takes a few milliseconds of the PC clock.
        EXPECT_NEAR(race.racer(1).S1Tod, static_cast<double>(c.expected) / 100000, 0.03);
        // The line made carries the time in the timer's columns, blanks
        // between its parts: "00 00 05".
        std::string shown = SecsToTime(static_cast<double>(c.expected) / 100000, 4, 1).substr(0, 8);
        std::replace(shown.begin(), shown.end(), ':', ' ');
        bool logged = false;
        for (const auto& l : race.log()) logged = logged || l.find(shown) != std::string::npos;
        EXPECT_TRUE(logged) << shown;
    }
}

// The program keeps one timing core for its whole run: a new session, or a
// new race, starts with empty stacks, start lists and rank tables.
TEST(TimingLoop, EachSessionAndEachRaceStartsWithEmptyTables) {
    TimingRace race(RaceSpec{12});
    race.start();
    race.openCourses();
    for (int bib = 1; bib <= 3; ++bib) race.pulse("C0", tod(10, 1, 30 * bib));
    race.pulse("C1", tod(10, 3, 0));
    race.rig.loop().ActiveCourse = 1;
    race.command("A");  // finish disarmed: the next finish goes on the stack
    race.pulse("C1", tod(10, 3, 30));
    ASSERT_EQ(race.rig.stacks().count(Course::Blue), 1);
    race.rig.ranking().RankTable().RunningRank("  1", "00001", "00061.00", 1);
    race.rig.ranking().sectionRanks().INTRANK[0][1] = 7;
    race.session.Unload();

    auto expectEmpty = [&](int racers) {
        EXPECT_EQ(race.rig.stacks().count(Course::Blue), 0);
        EXPECT_EQ(race.rig.stacks().count(Course::Red), 0);
        EXPECT_EQ(race.rig.ranking().RankTable().size(), 0);
        EXPECT_EQ(race.rig.ranking().sectionRanks().INTRANK[0][1], 0);
        EXPECT_EQ(race.rig.blue().StartCount, racers);
        EXPECT_EQ(race.rig.red().StartCount, 0);
        const FinishRankTable& ranks = race.rig.ranking().finishRanks(Course::Blue);
        EXPECT_EQ(ranks.count, racers);
        // Bibs that only the earlier race had hold no row.
        for (int bib = racers + 1; bib <= 12; ++bib) EXPECT_EQ(ranks.RCRRANK[static_cast<std::size_t>(bib)], 0) << bib;
        EXPECT_TRUE(race.session.liveRanks().time.empty());
    };
    // A second session of the same race: the two racers still on course
    // (their records show a start and no finish) are confirmed and put back;
    // what no record holds starts empty.
    race.ui.buttonAnswers.push_back(1);
    race.start();
    expectEmpty(12);
    EXPECT_EQ(race.onCourse(), (std::vector<int>{3, 2}));
    race.session.Unload();

    // Another race, opened in the same program run.
    test::TempDir other;
    ASSERT_TRUE(race.rig.openRace(test::writeRace(other, RaceSpec{5})).ok());
    race.start();
    expectEmpty(5);
}

TEST(TimingLoop, AFinishNoRacerTakesGoesOnTheStack) {
    TimingRace race;
    race.start();
    race.openCourses();
    race.pulse("C1", tod(10, 1, 0));
    ASSERT_EQ(race.rig.stacks().count(Course::Blue), 1);
    EXPECT_EQ(race.rig.stacks().count(Course::Red), 0);
}

// The running time of day follows the first start line after the set-up,
// then only a drift of half a second or more; a line that waited behind
// others (a box held the loop) does not move the clock.
TEST(RunningTimeOfDay, ResynchronisesOnDriftButNotFromABacklog) {
    TimingRace race;
    race.start();
    race.openCourses();
    RaceSettings& s = race.rig.race;
    // The timer runs 2 s ahead of the PC: the first start line renews.
    race.clock.setMsOfDay(36060000);
    race.arrive("C0", tod(10, 1, 2));
    race.tick();
    EXPECT_NEAR(s.SyncOffset - s.SyncStamp, 2.0, 0.02);
    // 0.4 s more: kept.
    race.clock.setMsOfDay(36090000);
    race.arrive("C0", tod(10, 1, 32, 40));
    race.tick();
    EXPECT_NEAR(s.SyncOffset - s.SyncStamp, 2.0, 0.02);
    // Three start lines wait in the link (the loop was held): the first two
    // are read while others wait and the last after a long gap; none renews,
    // although each is many seconds old by the PC clock.
    race.arrive("C0", tod(10, 2, 2));
    race.arrive("C0", tod(10, 2, 32));
    race.arrive("C0", tod(10, 3, 2));
    race.clock.setMsOfDay(36300000);
    race.clock.advanceMs(5000);
    race.tick();
    race.tick();
    race.clock.advanceMs(3000);
    race.tick();
    EXPECT_EQ(race.onCourse().size(), 5u);
    EXPECT_NEAR(s.SyncOffset - s.SyncStamp, 2.0, 0.02);
    // A fresh line 1 s off: renewed.
    race.clock.setMsOfDay(36400000);
    race.tick();
    race.arrive("C0", tod(10, 6, 43));
    race.tick();
    EXPECT_NEAR(s.SyncOffset - s.SyncStamp, 2.9, 0.05);
}

// The correction is renewed from half a second of drift, either way, and
// kept below it; the lines that check it are the start channel's, or the
// finish channel's when starts are triggered from the keyboard.
TEST(RunningTimeOfDay, ADriftOfHalfASecondEitherWayRenewsTheCorrection) {
    struct Step {
        const char* what;
        int pcSecond;         // of 10:00, the PC clock when the line is read
        const char* channel;  // "C0" start, "C1" finish
        int lineHundredths;   // of 10:00, the line's time of day
        double offset;        // the correction afterwards
    };
    struct Case {
        const char* trigger;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"Y",
         {{"the first line after the set-up", 60, "C0", 6200, 2.0},
          {"0.49 s ahead: kept", 90, "C0", 9249, 2.0},
          {"0.50 s ahead: renewed", 120, "C0", 12250, 2.5},
          {"0.49 s behind: kept", 150, "C0", 15201, 2.5},
          {"0.50 s behind: renewed", 180, "C0", 18200, 2.0},
          {"a finish line says nothing of the clocks", 210, "C1", 21500, 2.0}}},
        {"T",
         {{"the first finish line after the set-up", 60, "C1", 6200, 2.0},
          {"a finish 0.50 s ahead: renewed", 90, "C1", 9250, 2.5},
          {"a start line says nothing of the clocks", 120, "C0", 13000, 2.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        TimingRace race;
        RaceSettings& s = race.rig.race;
        s.StartTrigger = c.trigger;
        ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
        race.start();
        ASSERT_EQ(s.StartTrigger, c.trigger);
        race.openCourses();
        for (const Step& st : c.steps) {
            SCOPED_TRACE(st.what);
            race.clock.setMsOfDay(36000000 + st.pcSecond * 1000);
            race.arrive(st.channel, tod(10, 0, 0) + st.lineHundredths * 1000LL);
            race.tick();
            EXPECT_NEAR(s.SyncOffset - s.SyncStamp, st.offset, 1e-6);
            // The race file keeps the correction the screen uses, so timing
            // opened again (or the program started again) goes on with it.
            RaceSettings onFile;
            onFile.RaceFilePath = s.RaceFilePath;
            ASSERT_TRUE(LoadRaceHdr(onFile, 0, Course::Blue, 36000).ok());
            EXPECT_NEAR(onFile.SyncOffset - onFile.SyncStamp, st.offset, 1e-6) << "on the race file";
        }
    }
}

TEST(RunningTimeOfDay, BlanksUntilSynchronisedAndWrapsAtMidnight) {
    TimingRace race;
    int check = 0;
    race.rig.race.SyncOffset = 0;
    EXPECT_EQ(race.session.SyncedTimeOfDay("", check, 0), std::string(12, ' '));
    race.rig.race.SyncOffset = 1.0;
    race.rig.race.SyncStamp = 0.0;
    race.clock.setMsOfDay(86400000 - 500);
    EXPECT_EQ(race.session.SyncedTimeOfDay("", check, 0), " " + std::string("00.5") + " ");
    race.rig.race.SyncOffset = 1.0;
    race.rig.race.SyncStamp = 3.0;
    race.clock.setMsOfDay(500);
    EXPECT_EQ(TrimStr(race.session.SyncedTimeOfDay("", check, 0)), "23:59:58.5");
}

}  // namespace
}  // namespace vexal

namespace vexal {
namespace {

using test::RaceSpec;
using test::TimingRace;
using test::tod;

// The dispatch's length limits. A line shorter than five characters (its
// line end counted) is dropped before it is read; one of five goes on and,
// carrying no time, counts among the lines without a time that close a
// Timy's link.
TEST(DispatchRules, LinesShorterThanFiveCharactersAreDroppedBeforeTheyAreRead) {
    struct Case {
        const char* line;
        int exits;
    };
    for (const Case& c : {Case{"ABC\r", 0}, Case{"ABCD\r", 1}}) {
        SCOPED_TRACE(c.line);
        TimingRace race;
        race.start();
        race.openCourses();
        for (int i = 0; i < 11; ++i) race.rig.timerLink.queue(c.line, 0);
        race.drain();
        EXPECT_EQ(race.rig.host.exits, c.exits);
    }
}

// A finish inside the acceptance delay comes back from the finish routine
// unchanged and is logged. Made from the PC clock (no line end), it is not
// stacked when it is longer than eleven characters once trimmed; a shorter
// one (a TG502's ten) is stacked as well.
TEST(DispatchRules, AKeyboardFinishInsideTheDelayIsLoggedWhenLongerThanElevenElseStacked) {
    struct Case {
        const char* timer;
        const char* start;
        const char* finish;
        bool stacked;
    };
    for (const Case& c :
         {Case{"TG502", "0", "1", true}, Case{"TG650", "0", "1", false}, Case{"Timy", "C0 ", "C1 ", false}}) {
        SCOPED_TRACE(c.timer);
        TimingRace race({.racers = 4, .timer = c.timer, .startCode = c.start, .finishCode = c.finish});
        race.start();
        race.openCourses();
        race.pulse(TrimStr(c.start), tod(10, 1, 0));
        race.pulse(TrimStr(c.start), tod(10, 1, 30));
        race.pulse(TrimStr(c.finish), tod(10, 2, 0));
        ASSERT_EQ(race.onCourse(), std::vector<int>{2});
        const std::string made = race.rig.pulses().BuildPulseLine("FINISH", 36120.1);
        ASSERT_EQ(TrimStr(made).size() > 11, !c.stacked) << made;
        const std::size_t logged = race.log().size();
        race.rig.loop().KeyboardPulse = made;
        race.tick();
        EXPECT_EQ(race.onCourse(), std::vector<int>{2}) << "inside the delay: nobody finishes";
        EXPECT_EQ(race.rig.stacks().count(Course::Blue), c.stacked ? 1 : 0);
        EXPECT_EQ(race.log().size(), logged + 1) << "logged either way";
    }
}

// A line whose channel holds only dots is no pulse: it is logged with a
// point added, and nobody takes it.
TEST(DispatchRules, ADottedChannelIsLoggedWithAPointAdded) {
    TimingRace race;
    race.start();
    race.openCourses();
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("...", tod(10, 1, 40));
    const std::string last = race.log().back();
    EXPECT_NE(last.find("..  10:01:40.0000"), std::string::npos) << last;
    EXPECT_EQ(last.back(), '.') << last;
    EXPECT_EQ(race.onCourse(), std::vector<int>{1});
    EXPECT_EQ(race.rig.stacks().count(Course::Blue), 0);
}

}  // namespace
}  // namespace vexal
