// What a timing session opened over a run in progress puts in each gate of
// a parallel race, on the Blue course and on the Red: the racer a false
// start sent back, with the racers due after him in start order as NEXT UP
// and ON DECK; the ghost racer a DNS put there, also when the program was
// killed at any write of that DNS (the DNS and its heat whole or absent);
// and the Red racer of a one-wand start killed at any write, started with
// the Blue one or not at all.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/guarded_files.h"
#include "common/time_units.h"
#include "common/text_routines.h"
#include "racefiles/pairing_file.h"
#include "racefiles/race_list.h"
#include "timing/continued_run.h"
#include "timing/timing_race.h"
#include "timing/write_kill.h"

namespace vexal::test {
namespace {

struct GateCase {
    const char* what;
    Course course;
    const char* start;
    const char* finish;
    int first;  // the course's first bib
};

// The gate's three rows, each by its bib alone.
std::string gateRows(TimingRace& race, Course c) {
    const CourseTables& t = race.rig.ranking().tables(c);
    auto bib = [](const std::string& row) { return TrimStr(row.substr(0, std::min<std::size_t>(4, row.size()))); };
    return bib(t.InGateText) + " / " + bib(t.NextUpText) + " / " + bib(t.OnDeckText);
}

TEST(ContinuedGateRules, TheFalseStartedRacerStandsInTheGateWithTheRacersDueAfterHim) {
    const GateCase cases[] = {
        {"Blue", Course::Blue, "C0", "C1", 1},
        {"Red", Course::Red, "C3", "C4", 7},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.what);
        TimingRace race({.racers = 6, .raceType = 3, .dualType = 1, .maxOnCourse = 3000});
        race.start();
        race.openCourses();
        const bool blue = c.course == Course::Blue;
        // The first racer starts and finishes; the second starts early and
        // is sent back by the operator's false start.
        race.pulse(c.start, tod(10, 1, 0));
        race.pulse(c.start, tod(10, 1, 30));
        race.pulse(c.finish, tod(10, 1, 45, 37));
        race.ui.buttonAnswers = {blue ? 2 : 1};  // the course: 1 Red, 2 Blue
        race.command("FS");
        const std::string due = std::to_string(c.first + 1) + " / " + std::to_string(c.first + 2) + " / " +
                                std::to_string(c.first + 3);
        ASSERT_EQ(gateRows(race, c.course), due);
        ASSERT_TRUE(race.onCourse(c.course).empty());
        ASSERT_TRUE(race.rig.saveHeaders().ok());
        race.session.Unload();

        race.ui.buttonAnswers.clear();
        race.start();
        EXPECT_EQ(gateRows(race, c.course), due);
        EXPECT_TRUE(race.onCourse(c.course).empty());
    }
}

// The ghost racer a DNS put in one gate stands there again in a session
// opened over the run, also when a DNS on the other course was reversed
// after it: the reversal puts its racer back in his own gate and leaves the
// ghost where he was. The ghost on Blue and on Red.
TEST(ContinuedGateRules, TheGhostRacerStaysInHisGatePastAReversedDnsOnTheOtherCourse) {
    for (const bool red : {false, true}) {
        SCOPED_TRACE(red ? "the ghost on Red" : "the ghost on Blue");
        TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
        race.rig.race.ParRound = 1;  // the qualification: a DNS asks what becomes of the heat
        ASSERT_TRUE(race.rig.saveHeaders().ok());
        race.start();
        race.openCourses();
        const Course ghostCourse = red ? Course::Red : Course::Blue;
        const Course otherCourse = red ? Course::Blue : Course::Red;
        const int ghosted = red ? 5 : 1, reversed = red ? 1 : 5;
        // The course (1 Red, 2 Blue); Yes: the ghost racer races.
        race.ui.buttonAnswers = {red ? 1 : 2, 2};
        race.command("F4", std::to_string(ghosted));
        // The other course; Cancel: the DNS reversed, the restart confirmed.
        race.ui.buttonAnswers = {red ? 2 : 1, 0, 1, 1};
        race.command("F4", std::to_string(reversed));
        ASSERT_EQ(gateRows(race, ghostCourse).substr(0, 6), "000 / ");
        ASSERT_EQ(gateRows(race, otherCourse).substr(0, 4), std::to_string(reversed) + " / ");
        ASSERT_EQ(TrimStr(race.racer(reversed).Stat1), "");
        const std::string ghostRows = gateRows(race, ghostCourse), otherRows = gateRows(race, otherCourse);
        ASSERT_TRUE(race.rig.saveHeaders().ok());
        race.session.Unload();

        // The log ends with the reversal: the continued run takes it up
        // again, and the operator confirms the restart again.
        race.ui.buttonAnswers = {1, 1};
        race.start();
        EXPECT_EQ(gateRows(race, ghostCourse), ghostRows);
        EXPECT_EQ(gateRows(race, otherCourse), otherRows);
        EXPECT_EQ(TrimStr(race.racer(reversed).Stat1), "");
    }
}

// A DNS pass in the qualification whose heat the operator gave the ghost
// racer, killed at each of its writes: the session opened over the run
// finds it whole (the heat's line the log's last, the racer's DNS, the
// ghost racer in the gate) or absent (none of them).
TEST(ContinuedGateRules, AGhostHeatKilledAtAnyWriteIsWholeOrAbsent) {
    TempDir base;
    const std::string race = writeRace(base, RaceSpec{.racers = 4, .raceType = 3, .dualType = 1});
    ASSERT_TRUE(writeRaceList(raceListPath(race), {{1, "Heat 1", 1, 2}}).ok());
    ASSERT_TRUE(createPairingFile(pairingFilePath(race)).ok());
    {
        RaceSettings s;
        s.RaceFilePath = race;
        for (int cat : {2, 1}) {
            ASSERT_TRUE(LoadRaceHdr(s, cat, Course::Blue, 36000).ok());
            s.ParRound = 1;
            s.CurCat[0] = static_cast<std::int16_t>(cat);
            ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
        }
        s.CurCat[1] = 2;
        ASSERT_TRUE(SaveRaceHdr(s, Course::Red).ok());
    }
    const std::vector<std::pair<std::string, int>> answers{{"is being DNS'd", 2}};  // Yes: the ghost racer
    const std::string heatLine = "Blue course: racer 1 DNS - racer 5 races the ghost racer";
    int whole = 0, absent = 0;
    for (int k = 1; k <= 12; ++k) {
        SCOPED_TRACE("stopped before write " + std::to_string(k));
        TempDir dir;
        const std::string copy = copyRace(race, dir);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Timing t(copy, 10 * 3600 * 1000, answers);
            t.openCourses();
            writesSeen = 0;
            killAt = k;
            guarded::watchWrites(&countWrite);
            t.feed("#F4 1");
            _exit(3);  // the pass made fewer writes
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 3) break;
        // The session's opening finishes a journal the kill left whole.
        Timing t(copy, 10 * 3600 * 1000 + 60000, answers);
        const std::vector<std::string> log = TempDir::readLines(timingLogPath(copy));
        const bool heatLogged =
            std::any_of(log.begin(), log.end(), [&](const std::string& l) { return TrimStr(l) == heatLine; });
        const bool ghostInGate = TrimStr(t.rig.ranking().tables(Course::Blue).InGateText.substr(0, 4)) == "000";
        const std::string stat = TrimStr(ReadRacerRec(t.rig.race, 1).value().Stat1);
        if (heatLogged) {
            ++whole;
            EXPECT_TRUE(ghostInGate);
            EXPECT_EQ(stat, "DNS");
        } else {
            ++absent;
            EXPECT_FALSE(ghostInGate);
            EXPECT_EQ(stat, "");
        }
    }
    EXPECT_GT(whole, 0) << "no kill came after the pass was saved";
    EXPECT_GT(absent, 0) << "no kill came before the pass was saved";
}

// The ghost racer the operator put in the Blue gate, gave "DNS" there and
// put in again stands in the gate in a session opened over the run: only
// the lines after his newest putting in say where he is.
TEST(ContinuedGateRules, TheGhostRacerPutInTheGateAgainAfterHisDnsStandsThere) {
    TempDir base;
    const std::string race = writeRace(base, RaceSpec{.racers = 4, .raceType = 3, .dualType = 1});
    ASSERT_TRUE(writeRaceList(raceListPath(race), {{1, "Heat 1", 1, 2}}).ok());
    ASSERT_TRUE(createPairingFile(pairingFilePath(race)).ok());
    const std::vector<std::pair<std::string, int>> answers{{"SELECT COURSE", 2}};  // Blue
    {
        Timing t(race, 10 * 3600 * 1000, answers);
        t.openCourses();
        t.command("G");
        ASSERT_EQ(TrimStr(t.rig.ranking().tables(Course::Blue).InGateText.substr(0, 4)), "000");
        t.command("F4", "000");
        ASSERT_NE(TrimStr(t.rig.ranking().tables(Course::Blue).InGateText.substr(0, 4)), "000");
        t.command("G");
        ASSERT_EQ(TrimStr(t.rig.ranking().tables(Course::Blue).InGateText.substr(0, 4)), "000");
        ASSERT_TRUE(t.rig.saveHeaders().ok());
        t.rig.session().Unload();
    }
    Timing t(race, 10 * 3600 * 1000 + 60000, answers);
    EXPECT_EQ(TrimStr(t.rig.ranking().tables(Course::Blue).InGateText.substr(0, 4)), "000");
}

// One wand starts both courses of the second heat, the first heat timed
// whole before it; the program killed at each write of that start: where
// the Blue racer has the start, the Red racer beside him has it too in the
// session opened over the run, though the Red course's newest start is
// the first heat's.
TEST(ContinuedGateRules, TheSecondHeatsOneWandStartKilledAtAnyWriteStartsBothCoursesOrNeither) {
    TempDir base;
    const std::string race = writeOneWandPenaltyRace(base);
    {
        Timing t(race, 10 * 3600 * 1000);
        t.openCourses();
        for (const std::string& line : {timy("C0", 1, 0), timy("C1", 1, 40, 17), timy("C2", 1, 45, 3)}) t.feed(line);
    }
    int started = 0;
    for (int k = 1; k <= 12; ++k) {
        SCOPED_TRACE("stopped before write " + std::to_string(k));
        TempDir dir;
        const std::string copy = copyRace(race, dir);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Timing t(copy, 10 * 3600 * 1000 + 110000);
            t.openCourses();
            writesSeen = 0;
            killAt = k;
            guarded::watchWrites(&countWrite);
            t.feed(timy("C0", 2, 0));
            _exit(3);  // the start made fewer writes
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 3) break;
        Timing t(copy, 10 * 3600 * 1000 + 121000);
        const RacerRec blue = ReadRacerRec(t.rig.race, 2).value();
        const RacerRec red = ReadRacerRec(t.rig.race, 6).value();
        if (!(blue.S1Tod >= 0)) continue;
        ++started;
        EXPECT_EQ(toUnits(red.S1Tod), toUnits(blue.S1Tod));
    }
    EXPECT_GT(started, 0) << "no stop came after the Blue racer's start was written";
}

}  // namespace
}  // namespace vexal::test
