// The gates of a run stopped between any two of the operator's lines and
// continued: a program stopped right after a line or command was taken,
// opened again and fed the lines that came after, must have the racer the
// run that never stopped has in each gate, and give every racer the same
// record. What a gate holds is kept partly in no file (the ghost racer
// waiting in a gate after a parallel DNS, a racer sent back to the gate by
// a same start or a false start): the continued run reads it from the
// timing log. The cases are rows of the kill table (timing/kill_table.h):
// the stop is a forked child ended right after the line.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>

#include "racefiles/pairing_file.h"
#include "racefiles/race_list.h"
#include "timing/continued_run.h"
#include "timing/kill_table.h"
#include "timing/run_two_races.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::CourseState;
using test::fileBytes;
using test::RaceSpec;
using test::TempDir;
using test::Timing;
using test::timy;
using test::tod;

struct StopCase {
    const char* name;
    // Writes the race (run 1 timed whole already where the case is timed
    // in run 2); its file.
    std::string (*race)(TempDir&);
    // The lines and commands ("#SS", "#F4 1") of the run, in the order
    // the operator's timer and keyboard gave them.
    std::vector<std::string> lines;
    // The operator's answers to the questions (a text of the question and
    // the button he presses), in every session.
    std::vector<std::pair<std::string, int>> answers{};
    // The time of day the run begins at, in ms.
    std::int64_t startMs = 10 * 3600 * 1000;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

// The case as a row of the kill table (timing/kill_table.h): stopped right
// after each line but the last, the run continued at the time of the stop
// with the lines after it. What each course holds is compared by the
// finishers with a time (a status, "DNS", is in the record, compared byte
// for byte).
test::TimingCase asKillRow(const StopCase& sc) {
    test::TimingCase c{sc.name, sc.race, test::asGiven(sc.lines), sc.answers};
    c.tried = test::killedIn(0, sc.lines.size() - 1, {.kills = false, .stopAfter = true});
    c.reopens = test::Reopens::AtTheStop;
    c.finishers = test::Finishers::TimedBibs;
    c.opensMs = sc.startMs;
    return c;
}

class StoppedBetweenLines : public ::testing::TestWithParam<StopCase> {};

TEST_P(StoppedBetweenLines, TheContinuedRunHasEveryGateAndRecordOfTheRunThatNeverStopped) {
    test::killTimingCase(asKillRow(GetParam()));
}

// Six racers on one course (start C0, finish C1).
std::string individualRace(TempDir& dir) {
    return test::writeRace(dir, RaceSpec{.racers = 6});
}

// The same race in run 2 after a run 1 timed whole.
std::string individualRaceInRunTwo(TempDir& dir) {
    const std::string race = individualRace(dir);
    {
        Timing t(race, 9 * 3600 * 1000);
        t.openCourses();
        test::TimerSimulator sim("Timy");
        for (int bib = 1; bib <= 6; ++bib) {
            t.feed(sim.pulseText("C0", tod(9, bib, 0)));
            t.feed(sim.pulseText("C1", tod(9, bib, 40, 7 * bib)));
        }
    }
    test::makeRunTwo(race);
    return race;
}

// The parallel race in its qualification race (each course its own start
// and finish).
std::string qualificationRace(TempDir& dir) {
    return test::writeQualificationRace(dir);
}

// The same race with a timing point on the Blue course (Int1, C5).
std::string qualificationRaceWithSplit(TempDir& dir) {
    return test::writeQualificationRace(dir, 1);
}

// The same race in run 2 after a run 1 timed whole, as the run control
// leaves it: each category on the other course, each racer in his run-1
// place.
std::string qualificationRaceInRunTwo(TempDir& dir) {
    return test::parallelInRunTwo(qualificationRace(dir), {40000, 70}, {40800, 30});
}

// A Timy line of a channel at a time of day (h:m:s.hh).
std::string timyAt(const char* channel, int h, int m, int s, int hundredths = 0) {
    static test::TimerSimulator sim("Timy");
    return sim.pulseText(channel, tod(h, m, s, hundredths));
}

// The question of a DNS in a parallel heat (button 2: the ghost racer),
// and of the course of a command (button 1: Red).
const char* const kDnsQuestion = "is being DNS'd";
const char* const kCourseQuestion = "SELECT COURSE";

const StopCase kCases[] = {
    // Racer 1 starts; the same start gives it to racer 2 and sends 1 back
    // to the gate; 2's false start sends him back in front of 1.
    {"SameStartThenFalseStart",
     individualRace,
     {timy("C0", 1, 0), "#SS", "#FS", timy("C0", 1, 30), timy("C0", 2, 0), timy("C1", 2, 10), timy("C1", 2, 45)}},
    {"SameStartThenFalseStartInRunTwo",
     individualRaceInRunTwo,
     {timy("C0", 1, 0), "#SS", "#FS", timy("C0", 1, 30), timy("C0", 2, 0), timy("C1", 2, 10), timy("C1", 2, 45)}},
    // A false start alone, and a same start alone, with racers finishing
    // after.
    {"FalseStartThenRestart",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 20), "#FS", timy("C0", 1, 40), timy("C1", 1, 50), timy("C1", 2, 25)}},
    {"SameStartThenFinishes",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30), "#SS", timy("C0", 2, 0), timy("C1", 2, 10), timy("C1", 2, 35)}},
    // The same start gives racer 2's start to racer 3 and sends 2 back;
    // 2 is put in the gate and starts again. A run stopped after that has
    // racer 3 and racer 2 each on course with his own start: the newest
    // same start of the log is over, not cut short.
    {"SameStartThenTheRacerSentBackStartsAgain",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30), "#SS", "#F1 2", timy("C0", 2, 0), timy("C1", 2, 10), timy("C1", 2, 35),
      timy("C1", 3, 5)}},
    // Racer 2 restarts after his false start; the timer then sends the
    // false start's line again, which the operator is asked about (and
    // refuses) rather than it starting racer 3. Run 1 and run 2, and the
    // Red course of a parallel race (racer 5), whose false start is not
    // the Blue course's.
    {"FalseStartRestartThenItsCopy",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 20), "#FS", timy("C0", 1, 40), timy("C0", 1, 20), timy("C1", 1, 50),
      timy("C0", 2, 0), timy("C1", 2, 25)}},
    {"FalseStartRestartThenItsCopyInRunTwo",
     individualRaceInRunTwo,
     {timy("C0", 1, 0), timy("C0", 1, 20, 4), "#FS", timy("C0", 1, 40), timy("C0", 1, 20, 4), timy("C1", 1, 50),
      timy("C0", 2, 0), timy("C1", 2, 25)}},
    // Racers 1 to 5 start, so that the gate stands on racer 6, the last of
    // the start list; he is given "DNS" in the gate, and the start line
    // that comes after is not his.
    {"DnsToTheLastRacerInTheGate",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30), timy("C0", 2, 0), timy("C0", 2, 30), timy("C0", 3, 0), timy("C1", 3, 10, 12),
      "#F4 6", timy("C0", 3, 30), timy("C1", 3, 40, 37)}},
    // A parallel DNS on the Blue course answered with the ghost racer: he
    // waits in the Blue gate while the Red racer starts and the racers of
    // the heat before finish.
    {"GhostRacerWaitingOnBlue",
     qualificationRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#F4 2", timy("C3", 1, 30), timy("C1", 1, 40), timy("C4", 1, 41),
      timy("C0", 2, 0), timy("C4", 2, 20), timy("C1", 2, 40)},
     {{kDnsQuestion, 2}}},
    // The same on the Red course: the ghost racer waits in the Red gate.
    {"GhostRacerWaitingOnRed",
     qualificationRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#F4 6", timy("C0", 1, 30), timy("C1", 1, 40), timy("C4", 1, 41),
      timy("C3", 2, 0), timy("C1", 2, 20), timy("C4", 2, 40)},
     {{kCourseQuestion, 1}, {kDnsQuestion, 2}}},
    // The ghost racer starts from the gate: the run stopped while he is
    // on course has him on course, and the next finish on his course is
    // his, on Blue and on Red.
    {"GhostRacerOnCourseOnBlue",
     qualificationRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#F4 2", timy("C3", 1, 30), timy("C1", 1, 40), timy("C4", 1, 41),
      timy("C0", 2, 0), timy("C4", 2, 20)},
     {{kDnsQuestion, 2}}},
    {"GhostRacerOnCourseOnRed",
     qualificationRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#F4 6", timy("C0", 1, 30), timy("C1", 1, 40), timy("C4", 1, 41),
      timy("C3", 2, 0, 5), timy("C1", 2, 20), timy("C4", 2, 40, 35), timy("C3", 3, 0)},
     {{kCourseQuestion, 1}, {kDnsQuestion, 2}}},
    // The ghost racer, on course, is given DNF: he leaves the course, and
    // the next finish on it is the next racer's, on Blue and on Red.
    {"GhostRacerDnfOnCourseOnBlue",
     qualificationRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#F4 2", timy("C3", 1, 30), timy("C1", 1, 40), timy("C4", 1, 41),
      timy("C0", 2, 0), timy("C4", 2, 20), "#F9 000", timy("C0", 2, 30), timy("C1", 2, 50, 17)},
     {{kDnsQuestion, 2}}},
    {"GhostRacerDnfOnCourseOnRed",
     qualificationRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#F4 6", timy("C0", 1, 30), timy("C1", 1, 40), timy("C4", 1, 41),
      timy("C3", 2, 0, 5), timy("C1", 2, 20), "#F9 000", timy("C3", 2, 30), timy("C4", 2, 50, 83)},
     {{kCourseQuestion, 1}, {kDnsQuestion, 2}}},
    // The same in run 2, where category 2 runs on Blue: the ghost racer
    // takes racer 6's heat.
    {"GhostRacerDnfOnCourseInRunTwo",
     qualificationRaceInRunTwo,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#F4 6", timy("C3", 1, 30), timy("C1", 1, 40, 3), timy("C4", 1, 41),
      timy("C0", 2, 0), timy("C4", 2, 20), "#F9 000", timy("C0", 2, 30), timy("C1", 2, 50, 17)},
     {{kDnsQuestion, 2}}},
    // The ghost racer's false start: he goes back to the gate and starts
    // again; the timer then sends his false start's line again, which the
    // operator is asked about rather than it starting the racer after him.
    // On Blue and on Red.
    {"GhostRacerFalseStartThenItsCopyOnBlue",
     qualificationRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#F4 2", timy("C3", 1, 30), timy("C1", 1, 40), timy("C4", 1, 41),
      timy("C0", 2, 0), "#FS", timy("C0", 2, 20), timy("C0", 2, 0), timy("C1", 2, 40, 17), timy("C0", 3, 0),
      timy("C1", 3, 30)},
     {{kDnsQuestion, 2}}},
    {"GhostRacerFalseStartThenItsCopyOnRed",
     qualificationRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#F4 6", timy("C0", 1, 30), timy("C1", 1, 40), timy("C4", 1, 41),
      timy("C3", 2, 0, 5), "#FS", timy("C3", 2, 20), timy("C3", 2, 0, 5), timy("C4", 2, 40, 83), timy("C3", 3, 0),
      timy("C4", 3, 30)},
     {{kCourseQuestion, 1}, {kDnsQuestion, 2}}},
    // Across midnight: racer 1 started before it is still on course when
    // the ghost racer starts after it; the next finish is racer 1's, the
    // one after it the ghost's, whose start stays the course's newest.
    {"GhostRacerOnCourseAcrossMidnight",
     qualificationRace,
     {timyAt("C0", 23, 59, 30), timyAt("C3", 23, 59, 30, 20), "#F4 2", timyAt("C0", 0, 0, 10),
      timyAt("C1", 0, 0, 40, 17), timyAt("C1", 0, 1, 10)},
     {{kDnsQuestion, 2}},
     (23 * 3600 + 59 * 60) * 1000},
    // The ghost racer passes the Blue course's timing point: the run stopped
    // after it has him in the section below it, and the next finish is his.
    {"GhostRacerPastASplitOnBlue",
     qualificationRaceWithSplit,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#F4 2", timy("C5", 1, 20), timy("C3", 1, 30), timy("C1", 1, 40),
      timy("C4", 1, 41), timy("C0", 2, 0), timy("C5", 2, 10, 9), timy("C4", 2, 20), timy("C1", 2, 40, 17)},
     {{kDnsQuestion, 2}}},
    // The ghost racer put in a gate by the operator's command: he waits
    // there while the other course's racer starts and the racers before
    // finish, then starts and finishes; the racer he stood in front of
    // starts after him. On Blue and on Red.
    {"GhostRacerByCommandOnBlue",
     qualificationRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#G", timy("C3", 1, 30), timy("C1", 1, 40), timy("C4", 1, 41),
      timy("C0", 2, 0), timy("C4", 2, 20), timy("C1", 2, 40, 17), timy("C0", 3, 0), timy("C1", 3, 30)},
     {{kCourseQuestion, 2}}},
    {"GhostRacerByCommandOnRed",
     qualificationRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#G", timy("C0", 1, 30), timy("C1", 1, 40), timy("C4", 1, 41),
      timy("C3", 2, 0, 5), timy("C1", 2, 20), timy("C4", 2, 40, 83), timy("C3", 3, 0), timy("C4", 3, 30)},
     {{kCourseQuestion, 1}}},
    // The ghost racer put in the gate by the command is given "DNS" there:
    // he leaves the gate, and the next start is the racer's he stood in
    // front of. On Blue and on Red.
    {"GhostRacerByCommandThenDnsOnBlue",
     qualificationRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#G", "#F4 000", timy("C3", 1, 30), timy("C1", 1, 40), timy("C4", 1, 41),
      timy("C0", 2, 0), timy("C4", 2, 20), timy("C1", 2, 40, 17)},
     {{kCourseQuestion, 2}}},
    {"GhostRacerByCommandThenDnsOnRed",
     qualificationRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#G", "#F4 000", timy("C0", 1, 30), timy("C1", 1, 40), timy("C4", 1, 41),
      timy("C3", 2, 0, 5), timy("C1", 2, 20), timy("C4", 2, 40, 83)},
     {{kCourseQuestion, 1}}},
    // The operator puts a racer in the gate out of the start list's order
    // ("In Gate" with his bib): the next start is his, and the gate then
    // goes on from his place. In an individual race in run 1 and run 2,
    // and on each course of a parallel race.
    {"RacerPutInTheGateOutOfOrder",
     individualRace,
     {timy("C0", 1, 0), "#F1 3", timy("C0", 1, 30), timy("C1", 1, 50), timy("C1", 2, 25, 7), timy("C0", 2, 40)}},
    {"RacerPutInTheGateOutOfOrderInRunTwo",
     individualRaceInRunTwo,
     {timy("C0", 1, 0), "#F1 3", timy("C0", 1, 30), timy("C1", 1, 50), timy("C1", 2, 25, 7), timy("C0", 2, 40)}},
    {"RacerPutInTheGateOutOfOrderOnBlue",
     qualificationRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#F1 4", timy("C0", 1, 30), timy("C1", 1, 40), timy("C4", 1, 41),
      timy("C0", 2, 0), timy("C1", 2, 20, 17)},
     {{kCourseQuestion, 2}}},
    {"RacerPutInTheGateOutOfOrderOnRed",
     qualificationRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#F1 8", timy("C3", 1, 30), timy("C1", 1, 40), timy("C4", 1, 41),
      timy("C3", 2, 0, 5), timy("C4", 2, 20, 83)},
     {{kCourseQuestion, 1}}},
    // The racer put in the gate out of order leaves it without starting:
    // the operator loads the pair's race again ("In Gate" with no bib),
    // puts another racer in the gate (or the ghost racer in front of him),
    // gives him "DNS", or takes back the start of the racer before him (a
    // false start sends that racer back to the gate). The next start is
    // the gate's racer's, not his. On Blue and on Red, in run 1 and in run
    // 2 (category 2 on Blue); in an individual race where the command is
    // one.
    {"RacerPutInTheGateThenRaceLoadedOnBlue",
     qualificationRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#F1 4", "#F1 0", timy("C3", 1, 30), timy("C1", 1, 40), timy("C4", 1, 41),
      timy("C0", 2, 0), timy("C1", 2, 20, 17)},
     {{kCourseQuestion, 2}}},
    {"RacerPutInTheGateThenRaceLoadedOnRed",
     qualificationRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#F1 8", "#F1 0", timy("C0", 1, 30), timy("C1", 1, 40), timy("C4", 1, 41),
      timy("C3", 2, 0, 5), timy("C4", 2, 20, 83)},
     {{kCourseQuestion, 1}}},
    {"RacerPutInTheGateThenRaceLoadedInRunTwo",
     qualificationRaceInRunTwo,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#F1 8", "#F1 0", timy("C3", 1, 30), timy("C1", 1, 40, 3),
      timy("C4", 1, 41), timy("C0", 2, 0), timy("C1", 2, 20, 17)},
     {{kCourseQuestion, 2}}},
    {"RacerPutInTheGateThenAnotherOnBlue",
     qualificationRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#F1 4", "#F1 3", timy("C0", 1, 30), timy("C1", 1, 40), timy("C4", 1, 41),
      timy("C0", 2, 0), timy("C1", 2, 20, 17)},
     {{kCourseQuestion, 2}}},
    {"RacerPutInTheGateThenAnother",
     individualRace,
     {timy("C0", 1, 0), "#F1 4", "#F1 3", timy("C0", 1, 30), timy("C1", 1, 50), timy("C1", 2, 25, 7),
      timy("C0", 2, 40)}},
    {"RacerPutInTheGateThenTheGhostRacerOnBlue",
     qualificationRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#F1 4", "#G", timy("C3", 1, 30), timy("C1", 1, 40), timy("C4", 1, 41),
      timy("C0", 2, 0), timy("C1", 2, 20, 17), timy("C0", 2, 40), timy("C1", 3, 0)},
     {{kCourseQuestion, 2}}},
    // The same start gives racer 1's start to racer 3, who leaves the gate
    // by it; racer 1 goes back to the gate.
    {"RacerPutInTheGateThenSameStart",
     individualRace,
     {timy("C0", 1, 0), "#F1 3", "#SS", timy("C1", 1, 45), timy("C0", 2, 0), timy("C0", 2, 30), timy("C1", 2, 50, 7),
      timy("C1", 3, 10)}},
    {"RacerPutInTheGateThenDns",
     individualRace,
     {timy("C0", 1, 0), "#F1 3", "#F4 3", timy("C0", 1, 30), timy("C1", 1, 50), timy("C1", 2, 25, 7),
      timy("C0", 2, 40)}},
    {"RacerPutInTheGateThenDnsInRunTwo",
     individualRaceInRunTwo,
     {timy("C0", 1, 0), "#F1 3", "#F4 3", timy("C0", 1, 30), timy("C1", 1, 50), timy("C1", 2, 25, 7),
      timy("C0", 2, 40)}},
    {"RacerPutInTheGateThenFalseStart",
     individualRace,
     {timy("C0", 1, 0), "#F1 3", "#FS", timy("C0", 1, 20), timy("C0", 1, 40), timy("C1", 1, 50), timy("C1", 2, 25, 7),
      timy("C0", 2, 40)}},
    {"RacerPutInTheGateThenFalseStartInRunTwo",
     individualRaceInRunTwo,
     {timy("C0", 1, 0), "#F1 3", "#FS", timy("C0", 1, 20, 4), timy("C0", 1, 40), timy("C1", 1, 50),
      timy("C1", 2, 25, 7), timy("C0", 2, 40)}},
    {"RacerPutInTheGateThenFalseStartOnBlue",
     qualificationRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#F1 4", "#FS", timy("C0", 1, 20), timy("C3", 1, 30), timy("C1", 1, 50),
      timy("C4", 1, 51), timy("C0", 2, 0), timy("C1", 2, 40, 17)},
     {{kCourseQuestion, 2}}},
    {"RacerPutInTheGateThenFalseStartOnRed",
     qualificationRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#F1 8", "#FS", timy("C3", 1, 20, 5), timy("C0", 1, 30),
      timy("C1", 1, 50), timy("C4", 1, 51), timy("C3", 2, 0), timy("C4", 2, 40, 83)},
     {{kCourseQuestion, 1}}},
    // The ghost racer put in the gate by the command leaves it when the
    // operator puts the racer he stood in front of in the gate ("In Gate"
    // with his bib), loads the pair's race again ("In Gate" with no bib),
    // or takes back the start of the racer before him (a false start sends
    // that racer back to the gate): the ghost racer runs no more, the next
    // start is the gate's racer's. On Blue and on Red.
    {"GhostRacerByCommandThenInsertOnBlue",
     qualificationRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#G", "#F1 2", timy("C3", 1, 30), timy("C1", 1, 40), timy("C4", 1, 41),
      timy("C0", 2, 0), timy("C4", 2, 20), timy("C1", 2, 40, 17), timy("C0", 3, 0), timy("C1", 3, 30)},
     {{kCourseQuestion, 2}}},
    {"GhostRacerByCommandThenInsertOnRed",
     qualificationRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#G", "#F1 6", timy("C0", 1, 30), timy("C1", 1, 40), timy("C4", 1, 41),
      timy("C3", 2, 0, 5), timy("C1", 2, 20), timy("C4", 2, 40, 83), timy("C3", 3, 0), timy("C4", 3, 30)},
     {{kCourseQuestion, 1}}},
    {"GhostRacerByCommandThenRaceLoadedOnBlue",
     qualificationRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#G", "#F1 0", timy("C3", 1, 30), timy("C1", 1, 40), timy("C4", 1, 41),
      timy("C0", 2, 0), timy("C4", 2, 20), timy("C1", 2, 40, 17)},
     {{kCourseQuestion, 2}}},
    {"GhostRacerByCommandThenRaceLoadedOnRed",
     qualificationRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#G", "#F1 0", timy("C0", 1, 30), timy("C1", 1, 40), timy("C4", 1, 41),
      timy("C3", 2, 0, 5), timy("C1", 2, 20), timy("C4", 2, 40, 83)},
     {{kCourseQuestion, 1}}},
    {"GhostRacerByCommandThenFalseStartOnBlue",
     qualificationRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#G", "#FS", timy("C0", 1, 20), timy("C3", 1, 30), timy("C1", 1, 50),
      timy("C4", 1, 51), timy("C0", 2, 0), timy("C1", 2, 40, 17)},
     {{kCourseQuestion, 2}}},
    {"GhostRacerByCommandThenFalseStartOnRed",
     qualificationRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#G", "#FS", timy("C3", 1, 20, 5), timy("C0", 1, 30), timy("C1", 1, 50),
      timy("C4", 1, 51), timy("C3", 2, 0), timy("C4", 2, 40, 83)},
     {{kCourseQuestion, 1}}},
    // A false start followed at once by another racer's DNF, whose lines
    // begin with a row of dots as a same start's do: the false start's
    // line coming in again after the restart is still asked about. In an
    // individual race in run 1 and run 2, and on each course of a
    // parallel race (the DNF on the other one).
    {"FalseStartThenADnfAtOnce",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 20), "#FS", "#F9 1", timy("C0", 1, 40), timy("C0", 1, 20), timy("C1", 1, 50),
      timy("C0", 2, 0), timy("C1", 2, 25)}},
    {"FalseStartThenADnfAtOnceInRunTwo",
     individualRaceInRunTwo,
     {timy("C0", 1, 0), timy("C0", 1, 20, 4), "#FS", "#F9 1", timy("C0", 1, 40), timy("C0", 1, 20, 4),
      timy("C1", 1, 50), timy("C0", 2, 0), timy("C1", 2, 25)}},
    {"FalseStartThenADnfAtOnceOnBlue",
     qualificationRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#FS", "#F9 5", timy("C0", 1, 10), timy("C0", 1, 0), timy("C1", 1, 40),
      timy("C3", 2, 0), timy("C4", 2, 45)},
     {{kCourseQuestion, 2}}},
    {"FalseStartThenADnfAtOnceOnRed",
     qualificationRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#FS", "#F9 1", timy("C3", 1, 10), timy("C3", 1, 0, 20),
      timy("C4", 1, 45), timy("C0", 2, 0), timy("C1", 2, 30)},
     {{kCourseQuestion, 1}}},
    {"FalseStartRestartThenItsCopyOnRed",
     qualificationRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#FS", timy("C3", 1, 10), timy("C3", 1, 0, 20), timy("C1", 1, 40),
      timy("C4", 1, 45)},
     {{kCourseQuestion, 1}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, StoppedBetweenLines, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexal
