// A program killed inside one timing pass, at each of its disk steps (and
// right after a pass that leaves something only the running program holds,
// as the ghost racer in a gate): the pass that writes two records or more
// (a start of both courses by one wand, a parallel finish that starts the
// partner's clock, a penalty DNF, a DNS in a parallel race, a same start,
// a same finish, a false start or finish, a moved finish, a finisher moved
// back up the course, a stacked finish line given to a racer, a racer put
// in the gate, a finish) is whole or absent once the race is opened again,
// and the run continued over it, fed the lines that came after (the
// operator's command again where the log does not show it), ends with
// every racer's record, each course's lists and what each course holds as
// the run that never stopped. The passes are rows of the kill table
// (timing/kill_table.h), each after a program started again.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "common/time_units.h"
#include "racefiles/pairing_file.h"
#include "racefiles/race_list.h"
#include "ranking/best_lists.h"
#include "ranking/time_arithmetic.h"
#include "timing/category_races.h"
#include "timing/continued_run.h"
#include "timing/kill_table.h"
#include "timing/parallel_round.h"
#include "timing/run_two_races.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::CourseState;
using test::fileBytes;
using test::RaceSpec;
using test::setRound;
using test::TempDir;
using test::Timing;
using test::timy;
using test::timyMs;
using test::tod;

// A race of the table and the lines that bring it to the pass.
struct PassCase {
    const char* name;
    // Writes the race; its file.
    std::string (*race)(TempDir&);
    std::vector<std::string> before;
    // The one line or command ("#SS") the pass takes.
    std::string pass;
    std::vector<std::string> after;
    // The operator's answers to the questions (a text of the question and
    // the button he presses, 0 the cancel button: "&Yes" of a correction's
    // question; the rest get their default), the pass's and the continued
    // run's alike, and the bibs he types in the pass.
    std::vector<std::pair<std::string, int>> answers{};
    std::vector<int> bibs{};
    // Lines the session that takes the pass takes first (what it alone
    // holds, as a stacked line): the pass begins after them.
    std::vector<std::string> inSession{};
    // Each course's best-times and top-ranked lists are compared too.
    bool lists = false;
    // The pass leaves something only the running program holds: a stop
    // right after it is tried too.
    bool stoppedAfter = false;
};

std::string individualRace(TempDir& dir) {
    return test::writeRace(dir, RaceSpec{.racers = 6});
}

std::string individualRaceWithIntermediate(TempDir& dir) {
    return test::writeRace(dir, RaceSpec{.racers = 6, .intCount = 1, .raceType = 2});
}

// The racers of the highest bib there is and two more, in that start order.
std::string highestBibRace(TempDir& dir) {
    return test::writeRace(dir, RaceSpec{.bibs = {kMaxBib, 5, 6}});
}

std::string oneWandRace(TempDir& dir) {
    return test::writeOneWandPenaltyRace(dir);
}

// A parallel race of 4 racers a course, each course with its own start
// (Blue C0, Red C3) and finish (Blue C1, Red C4); its race list holds one
// heat.
std::string twoStartRace(TempDir& dir) {
    const std::string raceFile = test::writeRace(dir, RaceSpec{.racers = 4, .raceType = 3, .dualType = 1});
    EXPECT_TRUE(writeRaceList(raceListPath(raceFile), {{1, "Heat 1", 1, 2}}).ok());
    EXPECT_TRUE(createPairingFile(pairingFilePath(raceFile)).ok());
    return raceFile;
}

// A Timy line of a channel that carries the timer's own number (the bib it
// gives the pulse) at ten o'clock, m minutes, s seconds, ms thousandths.
std::string timyBib(const char* channel, int number, int m, int s, int ms) {
    std::string line = timyMs(channel, m, s, ms);
    const std::string n = std::to_string(number);
    line.replace(1, 4, std::string(4 - n.size(), '0') + n);
    return line;
}

// An intermediate with speed traps behind the start, the intermediate and
// the finish (channels D0, D1, D6).
std::string speedTrapRace(TempDir& dir) {
    return test::writeRace(dir, RaceSpec{.racers = 6, .intCount = 1, .raceType = 2, .traps = {{0, 20}, {1, 20}, {6, 20}}});
}

// One course, category 1 of bibs 1-4 on it and category 2 of bibs 5-8.
std::string individualRaceOfTwoCategories(TempDir& dir) {
    const std::string race = test::writeRace(dir, RaceSpec{.racers = 4});
    test::addCategory(race, 2, 5);
    return race;
}

// The two-start race in its qualification race.
std::string qualificationRace(TempDir& dir) {
    const std::string race = twoStartRace(dir);
    setRound(race, 1);
    return race;
}

void PrintTo(const PassCase& c, std::ostream* os) {
    *os << c.name;
}

// The case as a row of the kill table (timing/kill_table.h): the lines
// before the pass timed in a session of their own, the program started
// again; in the next session the lines only it holds, the pass (killed at
// each of its disk steps, and stopped right after it where it leaves
// something only the running program holds), the lines after it. A run
// continued over a stop opens at the time the session of the pass opened.
test::TimingCase asKillRow(const PassCase& pc) {
    test::TimingCase c{pc.name, pc.race, test::asGiven(pc.before), pc.answers};
    c.sessionFrom = c.items.size();
    // A line stacked in the session is held by it alone: a program started
    // again before the pass is taken whole is given those lines again.
    const bool held = std::any_of(pc.inSession.begin(), pc.inSession.end(),
                                  [](const std::string& l) { return l.rfind('#', 0) != 0; });
    for (test::Item i : test::asGiven(pc.inSession)) {
        i.held = held;
        c.items.push_back(i);
    }
    test::Item pass = test::asGiven({pc.pass}).front();
    pass.bibs = pc.bibs;
    const std::size_t step = c.items.size();
    c.items.push_back(pass);
    for (const test::Item& i : test::asGiven(pc.after)) c.items.push_back(i);
    c.tried = {{.step = step, .stopAfter = pc.stoppedAfter, .leastWrites = 2}};
    c.reopens = test::Reopens::AsItsSessionOpened;
    c.listTexts = pc.lists;
    return c;
}

class PassKilled : public ::testing::TestWithParam<PassCase> {};

TEST_P(PassKilled, AtEveryDiskStepThePassIsWholeOrAbsentAndTheContinuedRunEndsAsTheRunThatNeverStopped) {
    test::killTimingCase(asKillRow(GetParam()));
}

// The question of a DNS in a parallel heat.
const char* const kDnsQuestion = "is being DNS'd";
// The course of a command in a two-course race: button 1 the Red one.
const char* const kCourseQuestion = "SELECT COURSE";
// The question of a same start whose racer in the gate has a false start
// to reverse: button 1 takes it.
const char* const kFalseStartReversal = "REVERSE False Start";

const PassCase kPasses[] = {
    // A finish: the racer's record, then his times in the course's best
    // lists, then the course's header.
    {"Finish",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30), timy("C0", 1, 45), timy("C1", 1, 55)},
     timy("C1", 2, 10),
     {timy("C1", 2, 50)},
     {},
     {},
     {},
     true},
    // A plain finish of a timer's line, logged before any record: on Blue
    // and Red, run 1 and run 2, category 2, in thousandths.
    {"FinishOfCategoryTwo",
     individualRaceOfTwoCategories,
     {"#F1 5", timy("C0", 1, 0), timy("C0", 1, 30)},
     timyMs("C1", 1, 50, 457),
     {timyMs("C1", 2, 20, 139), timy("C0", 2, 30), timyMs("C1", 3, 5, 3)},
     {},
     {},
     {},
     true},
    {"FinishInRunTwo",
     test::sixRacersInRunTwo,
     {timy("C0", 1, 0), timyMs("C0", 1, 30, 457)},
     timyMs("C1", 1, 40, 73),
     {timy("C0", 2, 0), timyMs("C1", 2, 20, 139), timyMs("C1", 2, 50, 7)},
     {},
     {},
     {},
     true},
    {"FinishOnRed",
     twoStartRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C3", 1, 30, 40)},
     timyMs("C4", 1, 41, 39),
     {timyMs("C4", 2, 5, 703), timyMs("C1", 2, 10, 11)},
     {},
     {},
     {},
     true},
    {"FinishOfCategoryTwoInRunTwo",
     test::qualificationInRunTwo,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timyMs("C0", 1, 30, 407)},
     timyMs("C1", 1, 41, 39),
     {timyMs("C1", 2, 5, 703), timyMs("C4", 2, 10, 11)},
     {},
     {},
     {},
     true},
    {"FinishOnRedInRunTwo",
     test::qualificationInRunTwo,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timyMs("C3", 1, 30, 407)},
     timyMs("C4", 1, 41, 39),
     {timyMs("C4", 2, 5, 703), timyMs("C1", 2, 10, 11)},
     {},
     {},
     {},
     true},
    // A finish whose timer line names another racer on course: the log's
    // line notes the timer's bib.
    {"FinishTheTimerGaveAnotherBib",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30)},
     timyBib("C1", 2, 1, 40, 457),
     {timyMs("C1", 2, 20, 139)},
     {},
     {},
     {},
     true},
    // An intermediate, and the speed traps behind the start, an
    // intermediate and the finish: the racer's record takes each after the
    // log shows it.
    {"Intermediate",
     individualRaceWithIntermediate,
     {timy("C0", 1, 0), timy("C0", 1, 30)},
     timyMs("C5", 1, 40, 457),
     {timyMs("C5", 2, 5, 139), timy("C1", 2, 10), timyMs("C1", 2, 40, 7)}},
    {"SpeedTrapBehindTheStart",
     speedTrapRace,
     {timy("C0", 1, 0)},
     timyMs("D0", 1, 0, 907),
     {timy("C0", 1, 30), timyMs("C5", 1, 40, 457), timy("C1", 2, 10)}},
    {"SpeedTrapBehindAnIntermediate",
     speedTrapRace,
     {timy("C0", 1, 0), timy("C0", 1, 30), timyMs("C5", 1, 40, 457)},
     timyMs("D1", 1, 41, 229),
     {timyMs("C5", 2, 5, 139), timy("C1", 2, 10)}},
    {"SpeedTrapBehindTheFinish",
     speedTrapRace,
     {timy("C0", 1, 0), timyMs("C5", 1, 40, 457), timyMs("C1", 2, 10, 73)},
     timyMs("D6", 2, 11, 1),
     {timy("C0", 2, 30), timyMs("C5", 3, 5, 139)}},
    // A start.
    {"Start", individualRace, {timy("C0", 1, 0)}, timy("C0", 1, 30), {timy("C1", 2, 10), timy("C1", 2, 50)}},
    // The racer in the gate takes the newest starter's start; the starter
    // goes back into the gate.
    {"SameStart",
     individualRace,
     {timy("C0", 1, 0), timy("C1", 1, 50), timy("C0", 2, 0)},
     "#SS",
     {timy("C0", 2, 30), timy("C1", 3, 0), timy("C1", 3, 20)},
     {{"SAME START time", 0}}},
    // The same start of a racer past an intermediate.
    {"SameStartPastAnIntermediate",
     individualRaceWithIntermediate,
     {timy("C0", 1, 0), timy("C5", 1, 30)},
     "#SS",
     {timy("C0", 2, 0), timy("C1", 2, 10), timy("C5", 2, 30), timy("C1", 3, 0)},
     {{"SAME START time", 0}}},
    {"FalseStart", individualRace, {timy("C0", 1, 0), timy("C0", 1, 30)}, "#FS", {timy("C0", 2, 0), timy("C1", 2, 20)}},
    {"FalseFinish",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30), timy("C1", 2, 10)},
     "#FF",
     {timy("C1", 2, 20), timy("C1", 2, 40)},
     {},
     {},
     {},
     true},
    // The same on the Red course of a parallel race.
    // (Two racers on the course, two finishers: a command given twice
    // would take back the one before too.)
    {"FalseStartOnRed",
     twoStartRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C3", 1, 30, 40)},
     "#FS",
     {timy("C3", 1, 40, 10), timy("C1", 1, 50), timy("C4", 2, 20), timy("C4", 2, 30, 7)},
     {{kCourseQuestion, 1}}},
    {"FalseFinishOfTheNewestOfTwo",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30), timy("C1", 2, 10), timy("C1", 2, 20)},
     "#FF",
     {timy("C1", 2, 40), timy("C0", 2, 50)},
     {},
     {},
     {},
     true},
    {"FalseFinishOnRed",
     twoStartRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C3", 1, 30, 40), timy("C4", 1, 41, 3), timy("C4", 1, 50, 50)},
     "#FF",
     {timy("C4", 2, 5, 70), timy("C1", 2, 10)},
     {{kCourseQuestion, 1}},
     {},
     {},
     true},
    // The start of the racer a false start sent back to the gate: the log
    // shows it before his record takes it, so a continued run never takes
    // his new start for the false one; in an individual race, and with a
    // start of each course's own on Blue and Red, run 1 and run 2.
    {"StartAfterAFalseStart",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30), timy("C1", 2, 0), "#FS"},
     timy("C0", 2, 10),
     {timy("C1", 2, 40), timy("C0", 3, 0), timy("C1", 3, 50)},
     {},
     {},
     {},
     true},
    {"StartAfterAFalseStartOnBlue",
     twoStartRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C0", 1, 30), "#FS"},
     timyMs("C0", 1, 40, 457),
     {timyMs("C1", 2, 0, 73), timy("C4", 2, 5, 3), timyMs("C1", 2, 20, 139)},
     {{kCourseQuestion, 2}},
     {},
     {},
     true},
    {"StartAfterAFalseStartOnRed",
     twoStartRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C3", 1, 30, 40), "#FS"},
     timyMs("C3", 1, 40, 107),
     {timyMs("C4", 2, 5, 703), timy("C1", 2, 10), timyMs("C4", 2, 20, 31)},
     {{kCourseQuestion, 1}},
     {},
     {},
     true},
    {"StartAfterAFalseStartOnRedInRunTwo",
     test::qualificationInRunTwo,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timyMs("C3", 1, 30, 407), "#FS"},
     timyMs("C3", 1, 40, 107),
     {timyMs("C4", 2, 5, 703), timyMs("C1", 2, 10, 11), timyMs("C4", 2, 20, 31)},
     {{kCourseQuestion, 1}},
     {},
     {},
     true},
    // A false start reversed: the racer starts again with his kept start.
    {"FalseStartReversed",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30, 45), "#FS"},
     "#SS",
     {timy("C1", 2, 10), timy("C1", 2, 40, 12)},
     {{kFalseStartReversal, 0}}},
    {"FalseStartReversedOnRed",
     twoStartRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), "#FS"},
     "#SS",
     {timy("C4", 1, 41, 3), timy("C1", 1, 55)},
     {{kCourseQuestion, 1}, {kFalseStartReversal, 0}}},
    // A false finish of a racer given a DNF: his DNF undone, he goes back
    // on course as the racer expected next at the finish, and the next
    // finish pulse is his, on Blue and on Red.
    {"FalseFinishOfADnf",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30), "#F9 1"},
     "#FF",
     {timy("C1", 2, 10, 7), timy("C0", 2, 20), timy("C1", 2, 50)},
     {},
     {},
     {},
     true},
    {"FalseFinishOfADnfOnRed",
     twoStartRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C3", 1, 30, 40), "#F9 5"},
     "#FF",
     {timy("C4", 2, 5, 70), timy("C1", 2, 10), timy("C4", 2, 20, 3)},
     {{kCourseQuestion, 1}},
     {},
     {},
     true},
    // The same in run 2, where the log shows each run on two lines: a racer
    // of the individual race, one of category 2 on the Blue course and one
    // of category 1 on the Red course of a parallel race.
    {"FalseFinishOfADnfInRunTwo",
     test::sixRacersInRunTwo,
     {timy("C0", 1, 0), timyMs("C0", 1, 30, 457), "#F9 1"},
     "#FF",
     {timyMs("C1", 2, 10, 73), timy("C0", 2, 20), timyMs("C1", 2, 50, 139)},
     {},
     {},
     {},
     true},
    {"FalseFinishOfADnfOfCategoryTwoInRunTwo",
     test::qualificationInRunTwo,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timyMs("C0", 1, 30, 407), "#F9 5"},
     "#FF",
     {timyMs("C1", 2, 5, 703), timyMs("C4", 2, 10, 11), timyMs("C1", 2, 20, 3)},
     {},
     {},
     {},
     true},
    {"FalseFinishOfADnfOnRedInRunTwo",
     test::qualificationInRunTwo,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timyMs("C3", 1, 30, 407), "#F9 1"},
     "#FF",
     {timyMs("C4", 2, 5, 703), timyMs("C1", 2, 10, 11), timyMs("C4", 2, 20, 31)},
     {{kCourseQuestion, 1}},
     {},
     {},
     true},
    // A finisher's false finish in run 2, on the Red course.
    {"FalseFinishOnRedInRunTwo",
     test::qualificationInRunTwo,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timyMs("C3", 1, 30, 407), timyMs("C4", 1, 41, 39),
      timyMs("C4", 1, 50, 509)},
     "#FF",
     {timyMs("C4", 2, 5, 703), timyMs("C1", 2, 10, 11)},
     {{kCourseQuestion, 1}},
     {},
     {},
     true},
    // A false finish reversed on the Red course: the racer finishes again
    // with his kept finish.
    {"SameFinishReversingAFalseFinishOnRed",
     twoStartRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C3", 1, 30, 40), timy("C4", 1, 41, 3), "#FF"},
     "#SF",
     {timy("C4", 2, 5, 70), timy("C1", 2, 10)},
     {{kCourseQuestion, 1}, {"REVERSE False Finish for Racer", 0}},
     {},
     {},
     true},
    // A false finish of a racer given a DNF, reversed: the DNF stands
    // again (the log shows the reversal and the DNF before his record
    // takes it), on the Blue course and on the Red one. The DNF and the
    // false finish come in a session of their own, stopped before the
    // reversal: only the log keeps the DNF of the racer back on course.
    {"SameFinishReversingAFalseFinishOfADnf",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30), "#F9 1", "#FF"},
     "#SF",
     {timy("C1", 2, 10, 7), timy("C0", 2, 20), timy("C1", 2, 50)},
     {{"REVERSE False Finish for Racer", 0}},
     {},
     {},
     true},
    {"SameFinishReversingAFalseFinishOfADnfOnRed",
     twoStartRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C3", 1, 30, 40), "#F9 5", "#FF"},
     "#SF",
     {timy("C4", 2, 5, 70), timy("C1", 2, 10)},
     {{kCourseQuestion, 1}, {"REVERSE False Finish for Racer", 0}},
     {},
     {},
     true},
    // The same in run 2.
    {"SameFinishReversingAFalseFinishOfADnfInRunTwo",
     test::sixRacersInRunTwo,
     {timy("C0", 1, 0), timyMs("C0", 1, 30, 457), "#F9 1", "#FF"},
     "#SF",
     {timyMs("C1", 2, 10, 73), timy("C0", 2, 20), timyMs("C1", 2, 50, 139)},
     {{"REVERSE False Finish for Racer", 0}},
     {},
     {},
     true},
    {"SameFinishReversingAFalseFinishOfADnfOnRedInRunTwo",
     test::qualificationInRunTwo,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timyMs("C3", 1, 30, 407), "#F9 1", "#FF"},
     "#SF",
     {timyMs("C4", 2, 5, 703), timyMs("C1", 2, 10, 11)},
     {{kCourseQuestion, 1}, {"REVERSE False Finish for Racer", 0}},
     {},
     {},
     true},
    // A same start in a parallel race: the racer in the gate of the course
    // the operator names takes its newest start.
    {"SameStartParallel",
     twoStartRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C1", 1, 40), timy("C4", 1, 41), timy("C0", 2, 0),
      timy("C3", 2, 0, 10)},
     "#SS",
     {timy("C4", 2, 30), timy("C1", 2, 35)},
     {{"SAME START time", 0}}},
    // One wand starts both courses: both racers of the heat take the start.
    {"OneWandStart", oneWandRace, {}, timy("C0", 1, 0), {timy("C2", 2, 0, 50), timy("C1", 2, 10)}},
    // The first finisher of a heat starts his partner's clock.
    {"OneWandFirstFinish", oneWandRace, {timy("C0", 1, 0)}, timy("C2", 2, 0, 50), {timy("C1", 2, 10)}},
    {"OneWandFirstFinishBlue", oneWandRace, {timy("C0", 1, 0)}, timy("C1", 2, 0, 50), {timy("C2", 2, 10)}},
    // A DNF in a heat whose partner is in: the partner's finish plus the
    // penalty, on the Blue course and on the Red one.
    {"PenaltyDnfBlue",
     oneWandRace,
     {timy("C0", 1, 0), timy("C2", 2, 0, 50)},
     "#F9 1",
     {timy("C0", 2, 30), timy("C1", 3, 30), timy("C2", 3, 31, 25)},
     {},
     {},
     {},
     false,
     false},
    {"PenaltyDnfRed",
     oneWandRace,
     {timy("C0", 1, 0), timy("C1", 2, 0, 50)},
     "#F9 5",
     {timy("C0", 2, 30), timy("C1", 3, 30), timy("C2", 3, 31, 25)},
     {},
     {},
     {},
     false,
     false},
    // The racer furthest down the course finishes with the newest finisher:
    // the log shows it first, then he takes the finish, then the finisher's
    // is undone.
    {"SameFinish",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30), timy("C1", 2, 10)},
     "#SF",
     {timy("C0", 2, 30), timy("C1", 3, 20)},
     {{"with SAME FINISH as Racer", 0}},
     {},
     {},
     true},
    // The finish of the racer of the highest bib there is taken.
    {"SameFinishOfTheHighestBib",
     highestBibRace,
     {timy("C0", 1, 0), timy("C0", 1, 30, 45), timy("C1", 2, 10, 7)},
     "#SF",
     {timy("C0", 2, 30), timy("C1", 3, 20, 5)},
     {{"with SAME FINISH as Racer", 0}},
     {},
     {},
     true},
    // The same in run 2: the racer back on course keeps his run-2 start.
    {"SameFinishInRunTwo",
     test::sixRacersInRunTwo,
     {timy("C0", 1, 0), timyMs("C0", 1, 30, 457), timyMs("C1", 2, 10, 73)},
     "#SF",
     {timy("C0", 2, 30), timyMs("C1", 3, 20, 51)},
     {{"with SAME FINISH as Racer", 0}},
     {},
     {},
     true},
    {"SameFinishOnRedInRunTwo",
     test::qualificationInRunTwo,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timyMs("C3", 1, 30, 407), timyMs("C4", 1, 41, 39)},
     "#SF",
     {timyMs("C4", 2, 5, 703), timyMs("C1", 2, 10, 11)},
     {{kCourseQuestion, 1}, {"with SAME FINISH as Racer", 0}},
     {},
     {},
     true},
    // A false finish reversed: the racer finishes again with his kept time.
    {"SameFinishReversingAFalseFinish",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30), timy("C1", 2, 10), "#FF"},
     "#SF",
     {timy("C1", 2, 40), timy("C1", 2, 50)},
     {{"REVERSE False Finish for Racer", 0}},
     {},
     {},
     true},
    // The newest finish was the one before him's: the newest finisher goes
    // back on course, the one before him takes the finish.
    {"MoveFinish",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30), timy("C1", 2, 10), timy("C1", 2, 20)},
     "#WF",
     {timy("C1", 2, 50)},
     {{"with the same FINISH as Racer", 0}},
     {},
     {},
     true},
    // The same with a "DNS" at the head of the finishers (given in the
    // session that moves the finish): the finisher before him takes the
    // last finish again, the DNS stays.
    {"MoveFinishPastADns",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30), timy("C1", 2, 5)},
     "#WF",
     {timy("C1", 2, 40), timy("C0", 2, 50)},
     {{"with the same FINISH as Racer", 0}},
     {},
     {"#F4 5"},
     true},
    // A DNS in a parallel round: the racer in the Blue gate does not start.
    {"ParallelDns",
     twoStartRace,
     {},
     "#F4 1",
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C1", 1, 40), timy("C4", 1, 41)}},
    {"OneWandDns", oneWandRace, {}, "#F4 1", {timy("C0", 1, 0), timy("C2", 2, 0, 50), timy("C1", 2, 10)}},
    // (A move on course, up or down, within a section or across an
    // intermediate, writes only the log line naming the order it leaves:
    // nothing to cut. The continued run's order after it is held apart.)
    // A finisher moved back up the course, his finish undone.
    {"MoveUpFromTheFinish",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30), timy("C1", 2, 10)},
     "#F8 1",
     {timy("C1", 2, 40), timy("C1", 2, 50)},
     {},
     {},
     {},
     true},
    // A finisher who is not the newest moved back up the course: the
    // newest finisher keeps his finish, the finisher moved has his undone.
    {"MoveUpAnOlderFinisher",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30), timy("C1", 2, 10), timy("C1", 2, 20)},
     "#F8 1",
     {timy("C1", 2, 40)},
     {},
     {},
     {},
     true},
    // The same on the Red course of a parallel race.
    {"MoveUpFromTheFinishOnRed",
     twoStartRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C3", 1, 30, 40), timy("C4", 1, 41, 3)},
     "#F8 5",
     {timy("C4", 1, 50, 70), timy("C4", 2, 5, 70), timy("C1", 2, 10)},
     {{kCourseQuestion, 1}},
     {},
     {},
     true},
    // A DNF of a finisher moved back up the course: the log shows the DNF
    // before his record takes it and drops the finish point his undone
    // finish left (his speed behind the finish), on Blue and Red, run 1
    // and run 2, in thousandths.
    {"DnfOfAFinisherMovedBackUp",
     speedTrapRace,
     {timy("C0", 1, 0), timyMs("C5", 1, 40, 457), timyMs("C1", 2, 10, 73), timyMs("D6", 2, 11, 1), "#F8 1"},
     "#F9 1",
     {timy("C0", 2, 30), timyMs("C5", 3, 5, 139), timyMs("C1", 3, 40, 7)},
     {},
     {},
     {},
     true},
    {"DnfOfAFinisherMovedBackUpOnRed",
     twoStartRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C3", 1, 30, 40), timy("C4", 1, 41, 3), "#F8 5"},
     "#F9 5",
     {timyMs("C4", 2, 5, 703), timy("C1", 2, 10)},
     {{kCourseQuestion, 1}},
     {},
     {},
     true},
    {"DnfOfAFinisherMovedBackUpInRunTwo",
     test::sixRacersInRunTwo,
     {timy("C0", 1, 0), timyMs("C0", 1, 30, 457), timyMs("C1", 1, 40, 73), "#F8 1"},
     "#F9 1",
     {timyMs("C1", 2, 10, 139), timy("C0", 2, 20), timyMs("C1", 2, 50, 7)},
     {},
     {},
     {},
     true},
    // A DNS in a parallel round whose operator reverses it: the racer back
    // in his gate, his run as before. The course asked is Blue.
    {"ReverseDnsInTheQualification",
     qualificationRace,
     {},
     "#F4 1",
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C1", 1, 40), timy("C4", 1, 41)},
     {{kDnsQuestion, 0}},
     {},
     {},
     false,
     true},
    {"ReverseDnsInARound",
     test::writeOneWandRound,
     {},
     "#F4 1",
     {timy("C0", 1, 0), timy("C2", 2, 0, 50), timy("C1", 2, 10)},
     {{kDnsQuestion, 0}},
     {},
     {},
     false,
     true},
    // A DNS in the qualification that stands (the question answered "No":
    // no ghost racer, no reversal): the racer stays out of his gate and the
    // racer after him takes the next start, on Blue and on Red.
    {"StandingDnsInTheQualification",
     qualificationRace,
     {},
     "#F4 1",
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C1", 1, 40), timy("C4", 1, 41)},
     {{kDnsQuestion, 1}},
     {},
     {},
     false,
     true},
    {"StandingDnsOnRedInTheQualification",
     qualificationRace,
     {},
     "#F4 5",
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C1", 1, 40), timy("C4", 1, 41, 7)},
     {{kCourseQuestion, 1}, {kDnsQuestion, 1}},
     {},
     {},
     false,
     true},
    // A finish line stacked while the finish was not armed, given to the
    // racer on course (F6): his finish and the course's header.
    {"StackedFinishToARacerOnCourse",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30)},
     "#F6",
     {timy("C1", 2, 50), timy("C0", 3, 0)},
     {},
     {1},
     {"#A", timy("C1", 2, 10), "#A"}},
    // The stacked line given to a racer who has finished: his finish is
    // undone and made again with it.
    {"StackedFinishToAFinisher",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30), timy("C1", 2, 0)},
     "#F6",
     {timy("C1", 2, 50), timy("C0", 3, 0)},
     {},
     {1},
     {"#A", timy("C1", 2, 10), "#A"},
     true},
    // A DNS in a parallel round decided by the operator: the racer in the
    // other gate races the ghost racer (who goes into the DNS'd racer's
    // gate, which no file keeps), or gets a bye (finished at once). The log
    // names the heat with the DNS before any record is written.
    {"GhostRacerInTheQualification",
     qualificationRace,
     {},
     "#F4 1",
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C1", 1, 40), timy("C4", 1, 41), timy("C0", 2, 0),
      timy("C3", 2, 0, 10)},
     {{kDnsQuestion, 2}},
     {},
     {},
     false,
     true},
    {"GhostRacerInARound",
     test::writeOneWandRound,
     {},
     "#F4 1",
     {timy("C0", 1, 0), timy("C1", 2, 0, 50), timy("C2", 2, 10), timy("C0", 3, 0)},
     {{kDnsQuestion, 1}},
     {},
     {},
     false,
     true},
    {"ByeInARound",
     test::writeOneWandRound,
     {},
     "#F4 1",
     {timy("C0", 1, 0), timy("C2", 2, 0, 50), timy("C1", 2, 10)},
     {{kDnsQuestion, 2}},
     {},
     {},
     false,
     true},
    // The same on the Red course: the racer in the Blue gate races the
    // ghost racer or gets the bye.
    {"GhostRacerInTheQualificationOnRed",
     qualificationRace,
     {},
     "#F4 5",
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C1", 1, 40), timy("C4", 1, 41), timy("C0", 2, 0),
      timy("C3", 2, 0, 10)},
     {{kCourseQuestion, 1}, {kDnsQuestion, 2}},
     {},
     {},
     false,
     true},
    {"ByeInARoundOnRed",
     test::writeOneWandRound,
     {},
     "#F4 5",
     {timy("C0", 1, 0), timy("C1", 2, 0, 50), timy("C2", 2, 10)},
     {{kCourseQuestion, 1}, {kDnsQuestion, 2}},
     {},
     {},
     false,
     true},
    // A finish line stacked on the Red course of a parallel race (nobody
    // on it when the line came), given to the Red racer who had finished:
    // his finish is undone and made again with it.
    {"StackedFinishToARedFinisher",
     twoStartRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C4", 1, 41)},
     "#F6",
     {timy("C1", 1, 55), timy("C0", 2, 0), timy("C3", 2, 0, 10), timy("C4", 2, 40), timy("C1", 2, 45)},
     {{kCourseQuestion, 1}},
     {5},
     {timy("C4", 1, 50)},
     true},
    // A racer put in the gate out of the start list's order (In Gate): his
    // record made ready for the run, the course's header, on Blue and Red.
    {"InGate",
     individualRace,
     {timy("C0", 1, 0), timy("C1", 1, 40)},
     "#F1 4",
     {timy("C0", 2, 0), timy("C0", 2, 30), timy("C1", 2, 50, 7), timy("C1", 3, 10)},
     {},
     {},
     {},
     false,
     true},
    {"InGateOnRed",
     twoStartRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C1", 1, 40), timy("C4", 1, 41)},
     "#F1 7",
     {timy("C3", 2, 0, 10), timy("C0", 2, 0), timy("C4", 2, 40, 7), timy("C1", 2, 45)},
     {{kCourseQuestion, 1}},
     {},
     {},
     false,
     true},
    // A racer who has finished put in the gate again (his restart, asked
    // twice): his finish out of the course's lists, his record made ready
    // for the run with his old start kept until the new one comes; the
    // next start is his, on Blue and Red.
    {"InGateAFinisher",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30), timy("C1", 1, 40, 12)},
     "#F1 1",
     {timy("C0", 2, 0), timy("C1", 2, 15, 3), timy("C0", 2, 30), timy("C1", 2, 50, 7), timy("C1", 3, 10)},
     {},
     {},
     {},
     true,
     true},
    // His new start: his record takes it before the log shows it.
    {"StartOfARestartedFinisher",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30), timy("C1", 1, 40, 12), "#F1 1"},
     timy("C0", 2, 0),
     {timy("C1", 2, 15, 3), timy("C0", 2, 30), timy("C1", 2, 50, 7), timy("C1", 3, 10)},
     {},
     {},
     {},
     true,
     true},
    {"InGateAFinisherOnRed",
     twoStartRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C1", 1, 40), timy("C4", 1, 41, 3)},
     "#F1 5",
     {timy("C3", 2, 0, 10), timy("C0", 2, 0), timy("C4", 2, 40, 7), timy("C1", 2, 45)},
     {{kCourseQuestion, 1}},
     {},
     {},
     true,
     true},
    // A racer put in the gate in place of a restarted finisher before his
    // new start: the finisher stays off course, his old start no run of
    // his, on Blue and Red.
    {"InGateReplacingARestartedFinisher",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30), timy("C1", 1, 40, 12), "#F1 1"},
     "#F1 4",
     {timy("C0", 2, 0), timy("C1", 2, 15, 3), timy("C0", 2, 30), timy("C1", 2, 50, 7), timy("C0", 3, 0),
      timy("C1", 3, 10)},
     {},
     {},
     {},
     true,
     true},
    {"InGateReplacingARestartedFinisherOnRed",
     twoStartRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C1", 1, 40), timy("C4", 1, 41, 3), "#F1 5"},
     "#F1 7",
     {timy("C3", 2, 0, 10), timy("C0", 2, 0), timy("C4", 2, 40, 7), timy("C1", 2, 45), timy("C3", 3, 0, 10),
      timy("C4", 3, 40, 7)},
     {{kCourseQuestion, 1}},
     {},
     {},
     true,
     true},
    // A finisher of another category than the course's put in the gate
    // again: his restart takes the course back to his category (category
    // 2 on the only course, 3 on the Red course of a round robin).
    {"InGateAFinisherOfAnotherCategory",
     individualRaceOfTwoCategories,
     {timy("C0", 1, 0), "#F1 5", timy("C0", 1, 30), timy("C1", 1, 40, 12), timy("C1", 2, 0, 3), "#F1 2",
      timy("C0", 2, 30)},
     "#F1 5",
     {timy("C0", 3, 0), timy("C1", 3, 10, 7), timy("C1", 3, 40, 3), timy("C0", 4, 0), timy("C1", 4, 45, 70)},
     {},
     {},
     {},
     true,
     true},
    {"InGateAFinisherOfAnotherCategoryOnRed",
     test::roundRobinRace,
     {timy("C0", 1, 0), "#F1 9", timy("C3", 1, 30, 40), timy("C4", 1, 50, 50), "#F1 6"},
     "#F1 9",
     {timy("C3", 2, 30), timy("C4", 3, 5, 3), timy("C3", 3, 30, 40), timy("C1", 3, 10), timy("C4", 3, 55, 7)},
     {{kCourseQuestion, 1}},
     {},
     {},
     true,
     true},
    // A finisher of Blue put in the Red gate to run again (a round robin:
    // Red switches to his category): he leaves the lists of both courses
    // and is on neither course until his new start.
    {"InGateAFinisherOfTheOtherCourse",
     test::roundRobinRace,
     {timy("C0", 1, 0), timyMs("C1", 1, 40, 12)},
     "#F1 1",
     {timy("C3", 2, 0), timyMs("C4", 2, 40, 7), timy("C0", 2, 10), timyMs("C1", 2, 50, 30)},
     {{kCourseQuestion, 1}},
     {},
     {},
     true,
     true},
    // A racer of another category put in the gate while racers of the
    // course's category are on course (a round robin): the course switches
    // to his category, and they stay on it and take their own finishes, on
    // Blue and on Red; his start moves the gate on past him, also when the
    // stop came before the course's start position was saved.
    {"InGateOfAnotherCategoryWithRacersOnCourse",
     test::roundRobinRace,
     {timy("C0", 1, 0), timy("C0", 1, 20)},
     "#F1 9",
     {timyMs("C1", 1, 50, 70), timy("C0", 2, 0), timyMs("C1", 2, 10, 30), timyMs("C1", 2, 40, 30)},
     {},
     {},
     {},
     true,
     true},
    {"InGateOfAnotherCategoryWithRacersOnCourseOnRed",
     test::roundRobinRace,
     {timy("C3", 1, 0), timyMs("C3", 1, 20, 500)},
     "#F1 9",
     {timyMs("C4", 1, 50, 70), timy("C3", 2, 0), timyMs("C4", 2, 10, 30), timyMs("C4", 2, 40, 30)},
     {{kCourseQuestion, 1}},
     {},
     {},
     true,
     true},
    // The same on a race of one course, where the course's header is saved
    // as it leaves a category for another: the finishes of the racers on
    // course switch it back and forth, three decimals kept.
    {"InGateOfAnotherCategoryOnOneCourse",
     test::twoCategoriesOnOneCourse,
     {timy("C0", 1, 0), timyMs("C0", 1, 20, 500)},
     "#F1 6",
     {timyMs("C1", 1, 50, 70), timy("C0", 2, 0), timyMs("C1", 2, 10, 30), timyMs("C1", 2, 40, 305)},
     {},
     {},
     {},
     true,
     true},
    // A same finish and a moved finish on the Red course of a parallel race.
    {"SameFinishOnRed",
     twoStartRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C3", 1, 30, 40), timy("C4", 1, 41, 3)},
     "#SF",
     {timy("C4", 2, 5, 70), timy("C1", 2, 10)},
     {{kCourseQuestion, 1}, {"with SAME FINISH as Racer", 0}},
     {},
     {},
     true},
    {"MoveFinishOnRed",
     twoStartRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C3", 1, 30, 40), timy("C4", 1, 41, 3), timy("C4", 1, 50, 50)},
     "#WF",
     {timy("C4", 2, 5, 70), timy("C1", 2, 10)},
     {{kCourseQuestion, 1}, {"with the same FINISH as Racer", 0}},
     {},
     {},
     true},
    // A DNF on the Red course of a parallel race started by a wand of each
    // course: the ordinary DNF.
    {"DnfOnCourseOnRed",
     twoStartRace,
     {timy("C0", 1, 0), timy("C3", 1, 0, 20), timy("C3", 1, 30, 40), timy("C4", 1, 41, 3)},
     "#F9 6",
     {timy("C3", 2, 0, 10), timy("C4", 2, 40, 7), timy("C1", 2, 45)},
     {{kCourseQuestion, 1}},
     {},
     {},
     true,
     true},
    // A DNS to the racer in the gate and a DNF to a racer on course, each
    // between two finishes: the status row stands among the last finishers
    // where it was given.
    {"DnsInTheGate",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30), timy("C1", 2, 5, 12)},
     "#F4 3",
     {timy("C0", 2, 30), timy("C1", 2, 40, 37), timy("C1", 3, 10, 5)},
     {},
     {},
     {},
     true,
     true},
    {"DnfOnCourse",
     individualRace,
     {timy("C0", 1, 0), timy("C0", 1, 30), timy("C0", 2, 0), timy("C1", 2, 5, 12)},
     "#F9 2",
     {timy("C1", 2, 40, 37), timy("C0", 2, 50), timy("C1", 3, 30, 5)},
     {},
     {},
     {},
     true,
     true},
    // A DNS in a parallel race, the program stopped right after it: the
    // DNS'd racer is not put back in his gate, Blue and Red.
    {"ParallelDnsStoppedAfter",
     twoStartRace,
     {},
     "#F4 1",
     {timy("C3", 1, 0, 20), timy("C0", 1, 10), timy("C1", 1, 50, 3), timy("C4", 1, 51, 17)},
     {},
     {},
     {},
     false,
     true},
    {"ParallelDnsOnRedStoppedAfter",
     twoStartRace,
     {},
     "#F4 5",
     {timy("C0", 1, 0), timy("C3", 1, 10, 40), timy("C1", 1, 50, 3), timy("C4", 1, 51, 17)},
     {{kCourseQuestion, 1}},
     {},
     {},
     false,
     true},
};

INSTANTIATE_TEST_SUITE_P(Passes, PassKilled, ::testing::ValuesIn(kPasses),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexal
