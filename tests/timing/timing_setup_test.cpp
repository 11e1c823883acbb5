// Timing set-up: where the gate stands when timing starts, what ends the
// set-up, and the error box inside it (Retry runs the failing step again,
// Ignore goes on with the next step).

#include <gtest/gtest.h>

#include <stdexcept>

#include "common/text_routines.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::RaceSpec;
using test::TimingRace;

// The bib in the first four characters of a gate text.
int gateBib(const std::string& text) {
    return static_cast<int>(SafeVal(TrimStr(text.substr(0, std::min<std::size_t>(4, text.size())))));
}

// The saved start position puts its racer in the gate, unless he was
// disqualified in run 1, has finished this run (a position saved before his
// finish) or is on course (a position saved before his start): then the next
// racer to start is in the gate.
TEST(TimingSetUp, TheSavedGatePositionPassesADisqualifiedRacer) {
    struct Case {
        const char* name;
        const char* stat1;
        int finFlg;
        double startTod;  // run-1 start; -1 none
        int inGate;
    };
    for (const Case& c : {Case{"not disqualified", "   ", 0, -1, 3}, Case{"disqualified", "DSQ", 0, -1, 4},
                          Case{"finished this run", "   ", 1, -1, 4}, Case{"on course", "   ", 0, 36060, 4}}) {
        SCOPED_TRACE(c.name);
        TimingRace race({.racers = 5});
        {
            test::FixtureWrites pass;
            race.rig.race.NextStartPos[0] = 3;
            ASSERT_TRUE(SaveRaceHdr(race.rig.race, Course::Blue).ok());
            RacerRec r = race.racer(3);
            r.Stat1 = c.stat1;
            r.FinFlg = static_cast<std::int16_t>(c.finFlg);
            r.S1Tod = c.startTod;
            ASSERT_TRUE(WriteRacerRec(race.rig.race, 3, r).ok());
        }
        race.ui.buttonAnswers = {1};  // a racer on course: "Are ALL of them on course?" Yes
        race.start();
        const CourseTables& t = race.rig.ranking().tables(Course::Blue);
        EXPECT_EQ(gateBib(t.InGateText), c.inGate);
        EXPECT_EQ(gateBib(t.NextUpText), c.inGate + 1);
        EXPECT_EQ(t.NumOnCourse(), c.startTod > 0 ? 1 : 0);
    }
}

// The gate at the last start position, on a racer due to start: IN GATE
// shows him, and NEXT UP the racer the start list gives after him (from
// its top again).
TEST(TimingSetUp, TheGateAtTheLastStartPosition) {
    TimingRace race({.racers = 5});
    race.rig.race.NextStartPos[0] = 5;
    ASSERT_TRUE(SaveRaceHdr(race.rig.race, Course::Blue).ok());
    race.start();
    const CourseTables& t = race.rig.ranking().tables(Course::Blue);
    EXPECT_EQ(t.GatePos, 5);
    EXPECT_EQ(gateBib(t.InGateText), 5);
    EXPECT_EQ(t.NextUpText, race.rig.gate().UpcomingRacer(Course::Blue, 5, 1));
    EXPECT_EQ(gateBib(t.NextUpText), 1);
}

// The timer's link cannot be opened (its port settings are wrong, or no
// link was ever chosen for the timer): the operator is told, and timing ends
// without the exit questions and without a line in the timing log. Timing
// never runs with no timer behind it.
TEST(TimingSetUp, ATimerLinkThatDoesNotOpenEndsTheSetUp) {
    struct Case {
        const char* name;
        const char* link;
        const char* parity;
    };
    for (const Case& c : {Case{"a parity no port knows", "RS232", "X"}, Case{"no link chosen", "     ", "N"}}) {
        SCOPED_TRACE(c.name);
        TimingRace race;
        race.rig.race.TimerLink = c.link;
        race.rig.race.TimerParity = c.parity;
        ASSERT_TRUE(SaveRaceHdr(race.rig.race, Course::Blue).ok());
        const std::size_t logged = race.log().size();
        race.session.Load();
        race.tick();
        EXPECT_TRUE(race.session.setUpFailed());
        EXPECT_EQ(race.rig.host.exits, 1);
        EXPECT_TRUE(race.rig.host.lastWithoutQuestions);
        EXPECT_EQ(race.ui.lastBoxText(), "Communications Error - Timing Execution Terminating");
        EXPECT_EQ(race.log().size(), logged);
    }
}

// A single-course race connects its live link before the clock is checked:
// with the clock never synchronised the operator still hears that the live
// results manager could not be reached, and only then that the PC must be
// synchronised.
TEST(TimingSetUp, TheLiveLinkIsConnectedBeforeTheClockIsChecked) {
    TimingRace race;
    race.rig.race.SyncOffset = 0;
    race.rig.race.LiveLinkOn = true;
    race.rig.race.LivePcAddress = "127.0.0.1";
    ASSERT_TRUE(SaveRaceHdr(race.rig.race, Course::Blue).ok());
    race.session.Load();
    race.tick();
    EXPECT_TRUE(race.session.setUpFailed());
    const std::string connectFailed = race.rig.texts.ResText(5404);
    int connectAt = -1, syncAt = -1;
    for (std::size_t i = 0; i < race.ui.shown.size(); ++i) {
        const std::string& text = race.ui.shown[i].text;
        if (connectAt < 0 && text.find(connectFailed) != std::string::npos) connectAt = static_cast<int>(i);
        if (syncAt < 0 && text.find("MUST SYNC PC TO TIMER") != std::string::npos) syncAt = static_cast<int>(i);
    }
    EXPECT_GE(connectAt, 0);
    EXPECT_GT(syncAt, connectAt);
}

// A run-time error inside a step of the set-up goes to the error box: Retry
// runs that step again (the steps before it are not run again), Ignore goes
// on with the next step. A tick arriving while the box stands starts no
// second set-up.
TEST(TimingSetUp, TheErrorBoxRetriesTheFailingStepOrGoesOnWithTheNext) {
    struct Flaky : test::RecordingServices {
        int resets = 0, asked = 0, failures = 1;
        void ResetAllDefaults() override { ++resets; }
        bool ChooseActivityOutput() override {
            ++asked;
            if (failures-- > 0) throw std::runtime_error("the printer list cannot be read");
            return true;
        }
    };
    constexpr int Retry = 1, Ignore = 0;
    for (int answer : {Retry, Ignore}) {
        SCOPED_TRACE(answer == Retry ? "Retry" : "Ignore");
        TimingRace race;
        Flaky services;
        TimingRig rig(race.ui, race.clock, &services);
        ASSERT_TRUE(rig.openRace(race.rig.race.RaceFilePath).ok());
        race.ui.buttonAnswers = {answer};
        race.ui.whileBoxStands = [&](const ButtonBoxRequest&) { rig.session().Timer1(); };
        rig.session().Load();
        rig.session().Timer1();
        race.ui.whileBoxStands = nullptr;
        EXPECT_FALSE(rig.session().setUpFailed());
        EXPECT_TRUE(rig.session().TimingActive);
        EXPECT_EQ(services.resets, 1);
        EXPECT_EQ(services.asked, answer == Retry ? 2 : 1);
        EXPECT_EQ(race.log().back(), "** RACE MODE **");
    }
}

}  // namespace
}  // namespace vexal
