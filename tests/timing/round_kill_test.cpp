// A race timed from its first start to its last finish, the program killed
// before each disk step of the passes asked (timing/kill_table.h): the
// race's files are whole or absent once it is opened again, and the program
// started again over them is given the lines and commands after the last
// one its log shows taken (the one it was killed in again, where the log
// does not show it), and ends with every racer's record, the bracket, each
// course's best-times and top-ranked lists, start position and category,
// and what each course holds, where the run that never stopped has them.
//
// The rounds of a parallel race: one wand starting both courses (a bye, the
// ghost racer, a reversed DNS, a penalty DNF, each on Blue and on Red) and a
// start of each course's own (the ghost racer of the qualification, a same
// start, a same finish, a stacked finish given to a finisher); an individual
// race beside them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <sstream>

#include "common/pass_journal.h"
#include "racefiles/pairing_file.h"
#include "racefiles/race_list.h"
#include "ranking/best_lists.h"
#include "timing/category_races.h"
#include "timing/continued_run.h"
#include "timing/kill_table.h"
#include "timing/parallel_round.h"
#include "timing/run_two_races.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

// The question of a DNS in a parallel heat: in a round 1 the ghost racer,
// 2 the bye, 0 the reversal; in the qualification 2 the ghost racer, 1 the
// DNS stands, 0 the reversal.
const char* const kDnsQuestion = "is being DNS'd";
// The course of a command in a two-course race: 1 Red, 2 Blue.
const char* const kCourseQuestion = "SELECT COURSE";
// A same finish: button 0 takes it.
const char* const kSameFinishQuestion = "with SAME FINISH as Racer";
// A DNF while both racers of the heat are on course: button 0 says both
// did not finish; then 1 gives the racer named the finish, 0 his partner.
const char* const kBothDnfQuestion = "Did BOTH Racers";
const char* const kClosestQuestion = "CLOSEST to Finish";

// Items one after another.
std::vector<Item> joined(std::initializer_list<std::vector<Item>> parts) {
    std::vector<Item> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A heat of a one-wand round: the wand at m:00, Blue's finish and Red's.
std::vector<Item> oneWandHeat(int m, int blueS, int blueH, int redS, int redH) {
    return {at(timy("C0", m, 0)), at(timy("C1", m, blueS, blueH)), at(timy("C2", m, redS, redH))};
}

// A heat with a start of each course's own (Blue C0, Red C3).
std::vector<Item> twoStartHeat(int m, int blueS, int blueH, int redS, int redH) {
    return {at(timy("C0", m, 0)), at(timy("C3", m, 0, 20)), at(timy("C1", m, blueS, blueH)),
            at(timy("C4", m, redS, redH))};
}


// Two heats of a one-wand round on course at once (heat 1 started at 1:00,
// heat 2 at 2:00, nobody finished): the operator gives a DNF in each, in
// turn, both racers named closer to the finish; each leaves his partner's
// DNF due, the second before a pass without a line has given the first;
// the passes after them give one each.
std::vector<Item> twoHeatsDnfs(int first, int second) {
    const Answers bothOut{{kBothDnfQuestion, 0}, {kClosestQuestion, 1}};
    return joined({{at(timy("C0", 1, 0)), at(timy("C0", 2, 0)), cmd("#F9 " + std::to_string(first), 2, 50, bothOut),
                    cmd("#F9 " + std::to_string(second), 2, 51, bothOut), freePass(2, 52), freePass(2, 53)},
                   oneWandHeat(3, 30, 11, 35, 5),
                   oneWandHeat(4, 50, 2, 44, 70)});
}

// Heats 2 and 3 of a one-wand round on course at once (the wand at 2:00
// and 3:00, nobody finished in between), then heat 4. The finishes of heat
// 2 first, the course named first finishing first; with `bothHeatsFirst`
// that course's heat 3 finishes before the other course's heat 2.
std::vector<Item> twoHeatsOnCourse(const char* firstFinish, bool bothHeatsFirst = false) {
    const char* const second = std::string(firstFinish) == "C1" ? "C2" : "C1";
    std::vector<Item> finishes = {at(timy(firstFinish, 3, 20, 11)), at(timy(second, 3, 25, 5)),
                                  at(timy(second, 3, 36, 40)), at(timy(firstFinish, 3, 41, 3))};
    if (bothHeatsFirst)
        finishes = {at(timy(firstFinish, 3, 20, 11)), at(timy(firstFinish, 3, 25, 5)), at(timy(second, 3, 36, 40)),
                    at(timy(second, 3, 41, 3))};
    // The finishes are the case's own.
    for (Item& f : finishes) f.own = true;
    return joined({oneWandHeat(1, 40, 17, 45, 3),
                   {at(timy("C0", 2, 0)), at(timy("C0", 3, 0))},
                   finishes,
                   oneWandHeat(4, 50, 2, 44, 70)});
}

// A case of the table: its items are killed at from killFrom to before
// killTo; when both are 0, its own items (the operator's commands, the
// passes without a line, the items marked its own), each item where it has
// none. The heats around them are the generated table's.
struct RoundCase {
    std::string name;
    std::string (*race)(TempDir&);
    std::vector<Item> items;
    // The answers of every question the items do not answer (the continued
    // run's set-up among them).
    Answers answers{};
    std::size_t killFrom = 0, killTo = 0;
};

// The case as the kill tables take it.
TimingCase killed(const RoundCase& rc) {
    if (rc.killTo > rc.killFrom) return {rc.name, rc.race, rc.items, rc.answers, killedIn(rc.killFrom, rc.killTo)};
    TimingCase c{rc.name, rc.race, rc.items, rc.answers};
    for (std::size_t s = 0; s < rc.items.size(); ++s) {
        const Item& i = rc.items[s];
        if (i.own || i.line.empty() || i.line[0] == '#') c.tried.push_back({.step = s});
    }
    if (c.tried.empty()) c.tried = killedIn(0, rc.items.size());
    return c;
}

// Every item of a case killed at.
TimingCase killedWhole(const RoundCase& rc) {
    return {rc.name, rc.race, rc.items, rc.answers, killedIn(0, rc.items.size())};
}

template <class Cases>
std::vector<TimingCase> killedWhole(const Cases& rcs) {
    std::vector<TimingCase> out;
    for (const RoundCase& rc : rcs) out.push_back(killedWhole(rc));
    return out;
}

template <class Cases>
std::vector<TimingCase> killed(const Cases& rcs) {
    std::vector<TimingCase> out;
    for (const RoundCase& rc : rcs) out.push_back(killed(rc));
    return out;
}


// A one-wand round's run 1 timed whole at nine o'clock and the race put in
// run 2, as the run control leaves it: each category on the other course
// (category 2 on Blue, 1 on Red), each racer in his run-1 place. In bib
// order run 1's heats are 1 against 5 (5 by 4.86), 2 against 6 (2 by
// 10.000), 3 against 7 (7 by 10.000), 4 against 8 (4 by 10.000); the
// winners' runs are 0.
void timeRoundOneWhole(const std::string& race) {
    {
        Timing t(race, 9 * 3600 * 1000);
        t.openCourses();
        TimerSimulator sim("Timy");
        const int blue[4][2] = {{40, 17}, {45, 0}, {41, 0}, {50, 0}};
        const int red[4][2] = {{45, 3}, {35, 0}, {51, 0}, {40, 0}};
        for (int heat = 0; heat < 4; ++heat) {
            // The finishes as the timer sends them: the first one first.
            std::string blueFinish = sim.pulseText("C1", tod(9, heat + 1, blue[heat][0], blue[heat][1]));
            std::string redFinish = sim.pulseText("C2", tod(9, heat + 1, red[heat][0], red[heat][1]));
            if (recordingLineMs(redFinish) < recordingLineMs(blueFinish)) std::swap(blueFinish, redFinish);
            for (const std::string& line : {sim.pulseText("C0", tod(9, heat + 1, 0)), blueFinish, redFinish}) {
                t.clock.setMsOfDay(recordingLineMs(line));
                t.feed(line);
            }
        }
    }
    makeRunTwo(race);
    RaceSettings s;
    s.RaceFilePath = race;
    for (int bib = 1; bib <= 8; ++bib)
        EXPECT_EQ(ReadRacerRec(s, bib).value().FinFlg, 1) << "racer " << bib << " has no run 1";
}

// The round in bib order in run 2.
std::string oneWandRoundInRunTwo(TempDir& dir) {
    const std::string race = writeOneWandRound(dir);
    timeRoundOneWhole(race);
    return race;
}

// The one-wand round in run 2 with its racers in a seeded order: Blue 8,
// 5, 6, 7 against Red 1, 4, 3, 2 (heats 8 against 1, 5 against 4, 6
// against 3, 7 against 2), not the heats of run 1, whose pairs the race's
// pairs still hold until each heat's start replaces them.
std::string seededOneWandRoundInRunTwo(TempDir& dir) {
    const std::string race = writeOneWandRound(dir);
    RaceSettings s;
    s.RaceFilePath = race;
    const std::pair<int, int> places[] = {{1, 1}, {4, 2}, {3, 3}, {2, 4}, {8, 1}, {5, 2}, {6, 3}, {7, 4}};
    for (const auto& [bib, place] : places)
        EXPECT_TRUE(
            WriteRacerRec(s, bib, makeRacer(RacerSpec(bib, place, "Racer " + std::to_string(bib), bib <= 4 ? 1 : 2)))
                .ok());
    timeRoundOneWhole(race);
    return race;
}

std::string qualificationRace(TempDir& dir) {
    return writeQualificationRace(dir);
}

std::string individualRace(TempDir& dir) {
    return writeRace(dir, RaceSpec{.racers = 6});
}

constexpr std::int64_t kOpens = 10 * 3600 * 1000;

// The items given to a session from `from` on, each at its time of day.
void timeItems(Timing& t, const RoundCase& rc, std::size_t from) {
    for (std::size_t i = from; i < rc.items.size(); ++i) giveItem(t, rc.items[i], rc.answers);
    t.ui.answers = rc.answers;
}

class RoundKilled : public ::testing::TestWithParam<TimingCase> {};

TEST_P(RoundKilled, AtEveryDiskStepTheRaceIsWholeOrAbsentAndTheContinuedRunEndsAsTheRunThatNeverStopped) {
    killTimingCase(GetParam());
}

// A heat's items on each course of a one-wand round: the winner's finish
// keeps the wand's start; his partner's run is the margin.
const RoundCase kRounds[] = {
    // Red's racer 6 does not start; Blue's racer 2 gets the bye, the round
    // goes on with the next start of the wand.
    {"ByeOnBlue", writeOneWandRound,
     joined({oneWandHeat(1, 40, 17, 45, 3),
             {cmd("#F4 6", 2, 0, {{kCourseQuestion, 1}, {kDnsQuestion, 2}})},
             oneWandHeat(3, 30, 11, 40, 5),
             oneWandHeat(4, 50, 2, 44, 70)})},
    {"ByeOnRed", writeOneWandRound,
     joined({oneWandHeat(1, 40, 17, 45, 3),
             {cmd("#F4 2", 2, 0, {{kDnsQuestion, 2}})},
             oneWandHeat(3, 30, 11, 40, 5),
             oneWandHeat(4, 50, 2, 44, 70)})},
    // The same in the first heat, before any start, and in the last.
    {"ByeOnRedInTheFirstHeat", writeOneWandRound,
     joined({{cmd("#F4 1", 0, 50, {{kDnsQuestion, 2}})},
             oneWandHeat(2, 40, 17, 45, 3),
             oneWandHeat(3, 30, 11, 40, 5),
             oneWandHeat(4, 50, 2, 44, 70)})},
    {"ByeOnBlueInTheFirstHeat", writeOneWandRound,
     joined({{cmd("#F4 5", 0, 50, {{kCourseQuestion, 1}, {kDnsQuestion, 2}})},
             oneWandHeat(2, 40, 17, 45, 3),
             oneWandHeat(3, 30, 11, 40, 5),
             oneWandHeat(4, 50, 2, 44, 70)})},
    {"ByeOnBlueInTheLastHeat", writeOneWandRound,
     joined({oneWandHeat(1, 40, 17, 45, 3),
             oneWandHeat(2, 30, 11, 40, 5),
             oneWandHeat(3, 50, 2, 44, 70),
             {cmd("#F4 8", 4, 0, {{kCourseQuestion, 1}, {kDnsQuestion, 2}})}})},
    {"ByeOnRedInTheLastHeat", writeOneWandRound,
     joined({oneWandHeat(1, 40, 17, 45, 3),
             oneWandHeat(2, 30, 11, 40, 5),
             oneWandHeat(3, 50, 2, 44, 70),
             {cmd("#F4 4", 4, 0, {{kDnsQuestion, 2}})}})},
    // The bye to the racer due last but one: the last heat's start leaves
    // his gate empty, and the wand's next start starts nobody there.
    {"ByeOnRedToTheLastButOne", writeOneWandRound,
     joined({oneWandHeat(1, 40, 17, 45, 3),
             oneWandHeat(2, 30, 11, 40, 5),
             {cmd("#F4 3", 2, 50, {{kDnsQuestion, 2}})},
             oneWandHeat(3, 50, 2, 44, 70),
             oneWandHeat(4, 20, 2, 24, 70)})},
    {"ByeOnBlueToTheLastButOne", writeOneWandRound,
     joined({oneWandHeat(1, 40, 17, 45, 3),
             oneWandHeat(2, 30, 11, 40, 5),
             {cmd("#F4 7", 2, 50, {{kCourseQuestion, 1}, {kDnsQuestion, 2}})},
             oneWandHeat(3, 50, 2, 44, 70),
             oneWandHeat(4, 20, 2, 24, 70)})},
    // The racer in the gate does not start: his partner races the ghost
    // racer, who goes into his gate.
    {"GhostOnBlue", writeOneWandRound,
     joined({oneWandHeat(1, 40, 17, 45, 3),
             {cmd("#F4 2", 2, 0, {{kDnsQuestion, 1}})},
             oneWandHeat(3, 30, 11, 35, 5),
             oneWandHeat(4, 50, 2, 44, 70),
             oneWandHeat(5, 20, 2, 24, 70)})},
    {"GhostOnRed", writeOneWandRound,
     joined({oneWandHeat(1, 40, 17, 45, 3),
             {cmd("#F4 6", 2, 0, {{kCourseQuestion, 1}, {kDnsQuestion, 1}})},
             oneWandHeat(3, 30, 11, 35, 5),
             oneWandHeat(4, 50, 2, 44, 70),
             oneWandHeat(5, 20, 2, 24, 70)})},
    // The DNS reversed: the racer back in his gate, his heat run as before.
    {"ReverseDnsOnBlue", writeOneWandRound,
     joined({oneWandHeat(1, 40, 17, 45, 3),
             {cmd("#F4 2", 2, 0, {{kDnsQuestion, 0}})},
             oneWandHeat(3, 30, 11, 35, 5),
             oneWandHeat(4, 50, 2, 44, 70),
             oneWandHeat(5, 20, 2, 24, 70)})},
    {"ReverseDnsOnRed", writeOneWandRound,
     joined({oneWandHeat(1, 40, 17, 45, 3),
             {cmd("#F4 6", 2, 0, {{kCourseQuestion, 1}, {kDnsQuestion, 0}})},
             oneWandHeat(3, 30, 11, 35, 5),
             oneWandHeat(4, 50, 2, 44, 70),
             oneWandHeat(5, 20, 2, 24, 70)})},
    // A DNF of a racer whose partner has finished: the partner's run plus
    // the penalty.
    {"PenaltyDnfOnBlue", writeOneWandRound,
     joined({oneWandHeat(1, 40, 17, 45, 3),
             {at(timy("C0", 2, 0)), at(timy("C2", 2, 40, 50)), cmd("#F9 2", 2, 50)},
             oneWandHeat(3, 30, 11, 35, 5),
             oneWandHeat(4, 50, 2, 44, 70)})},
    {"PenaltyDnfOnRed", writeOneWandRound,
     joined({oneWandHeat(1, 40, 17, 45, 3),
             {at(timy("C0", 2, 0)), at(timy("C1", 2, 40, 50)), cmd("#F9 6", 2, 50)},
             oneWandHeat(3, 30, 11, 35, 5),
             oneWandHeat(4, 50, 2, 44, 70)})},
    // A DNF while both racers are on course: the one closer to the finish
    // wins the heat at once, his partner's DNF (run 1: the penalty behind
    // him) comes in the pass after.
    {"BothOnCourseDnfOnBlue", writeOneWandRound,
     joined({oneWandHeat(1, 40, 17, 45, 3),
             {at(timy("C0", 2, 0)), cmd("#F9 2", 2, 50, {{kBothDnfQuestion, 0}, {kClosestQuestion, 1}})},
             oneWandHeat(3, 30, 11, 35, 5),
             oneWandHeat(4, 50, 2, 44, 70)})},
    {"BothOnCourseDnfOnRed", writeOneWandRound,
     joined({oneWandHeat(1, 40, 17, 45, 3),
             {at(timy("C0", 2, 0)), cmd("#F9 6", 2, 50, {{kBothDnfQuestion, 0}, {kClosestQuestion, 1}})},
             oneWandHeat(3, 30, 11, 35, 5),
             oneWandHeat(4, 50, 2, 44, 70)})},
    // The partner named closer: he wins, the racer named gets the DNF.
    {"BothOnCourseDnfOfTheRacerNamedOnBlue", writeOneWandRound,
     joined({oneWandHeat(1, 40, 17, 45, 3),
             {at(timy("C0", 2, 0)), cmd("#F9 2", 2, 50, {{kBothDnfQuestion, 0}, {kClosestQuestion, 0}})},
             oneWandHeat(3, 30, 11, 35, 5),
             oneWandHeat(4, 50, 2, 44, 70)})},
    {"BothOnCourseDnfOfTheRacerNamedOnRed", writeOneWandRound,
     joined({oneWandHeat(1, 40, 17, 45, 3),
             {at(timy("C0", 2, 0)), cmd("#F9 6", 2, 50, {{kBothDnfQuestion, 0}, {kClosestQuestion, 0}})},
             oneWandHeat(3, 30, 11, 35, 5),
             oneWandHeat(4, 50, 2, 44, 70)})},
    // The operator's DNS of the next heat's racer (the ghost racer in his
    // gate) comes before the pass that gives the partner's DNF due: it is
    // run first, the DNF after it.
    {"DnsQueuedWhileRedsDnfIsDue", writeOneWandRound,
     joined({oneWandHeat(1, 40, 17, 45, 3),
             {at(timy("C0", 2, 0)), cmd("#F9 2", 2, 50, {{kBothDnfQuestion, 0}, {kClosestQuestion, 1}}),
              cmd("#F4 3", 2, 51, {{kCourseQuestion, 2}, {kDnsQuestion, 1}})},
             oneWandHeat(3, 30, 11, 35, 5),
             oneWandHeat(4, 50, 2, 44, 70)})},
    {"DnsQueuedWhileBluesDnfIsDue", writeOneWandRound,
     joined({oneWandHeat(1, 40, 17, 45, 3),
             {at(timy("C0", 2, 0)), cmd("#F9 6", 2, 50, {{kBothDnfQuestion, 0}, {kClosestQuestion, 1}}),
              cmd("#F4 7", 2, 51, {{kCourseQuestion, 1}, {kDnsQuestion, 1}})},
             oneWandHeat(3, 30, 11, 35, 5),
             oneWandHeat(4, 50, 2, 44, 70)})},
    // Run 2: category 2 (5-8) on Blue, 1 (1-4) on Red; a bye's total is
    // the racer's run 1.
    {"ByeOnBlueInRunTwo", oneWandRoundInRunTwo,
     joined({oneWandHeat(1, 40, 17, 45, 3),
             {cmd("#F4 2", 2, 0, {{kCourseQuestion, 1}, {kDnsQuestion, 2}})},
             oneWandHeat(3, 30, 11, 40, 5),
             oneWandHeat(4, 50, 2, 44, 70)})},
    // The first heat's DNS in a seeded run 2: the bye's winner was another
    // racer's partner in run 1.
    {"SeededByeOnRedInTheFirstHeatOfRunTwo", seededOneWandRoundInRunTwo,
     joined({{cmd("#F4 8", 1, 50, {{kCourseQuestion, 2}, {kDnsQuestion, 2}})},
             oneWandHeat(2, 40, 17, 45, 3),
             oneWandHeat(3, 30, 11, 40, 5),
             oneWandHeat(4, 50, 2, 44, 70)})},
    {"SeededByeOnBlueInTheFirstHeatOfRunTwo", seededOneWandRoundInRunTwo,
     joined({{cmd("#F4 1", 1, 50, {{kCourseQuestion, 1}, {kDnsQuestion, 2}})},
             oneWandHeat(2, 40, 17, 45, 3),
             oneWandHeat(3, 30, 11, 40, 5),
             oneWandHeat(4, 50, 2, 44, 70)})},
    {"ByeOnBlueInTheLastHeatOfRunTwo", oneWandRoundInRunTwo,
     joined({oneWandHeat(1, 40, 17, 45, 3),
             oneWandHeat(2, 30, 11, 40, 5),
             oneWandHeat(3, 50, 2, 44, 70),
             {cmd("#F4 4", 4, 0, {{kCourseQuestion, 1}, {kDnsQuestion, 2}})}})},
    {"GhostOnBlueInRunTwo", oneWandRoundInRunTwo,
     joined({oneWandHeat(1, 40, 17, 45, 3),
             {cmd("#F4 6", 2, 0, {{kCourseQuestion, 2}, {kDnsQuestion, 1}})},
             oneWandHeat(3, 30, 11, 35, 5),
             oneWandHeat(4, 50, 2, 44, 70),
             oneWandHeat(5, 20, 2, 24, 70)})},
    {"GhostOnRedInRunTwo", oneWandRoundInRunTwo,
     joined({oneWandHeat(1, 40, 17, 45, 3),
             {cmd("#F4 2", 2, 0, {{kCourseQuestion, 1}, {kDnsQuestion, 1}})},
             oneWandHeat(3, 30, 11, 35, 5),
             oneWandHeat(4, 50, 2, 44, 70),
             oneWandHeat(5, 20, 2, 24, 70)})},
    // A bye on Red in run 2: his total is his run 1 (10.000), his run 2 is 0;
    // a bye files nothing in the lists, whatever the total.
    {"ByeOnRedInRunTwo", oneWandRoundInRunTwo,
     joined({oneWandHeat(1, 40, 17, 45, 3),
             {cmd("#F4 6", 2, 0, {{kCourseQuestion, 2}, {kDnsQuestion, 2}})},
             oneWandHeat(3, 30, 11, 40, 5),
             oneWandHeat(4, 50, 2, 44, 70)})},
    {"ByeOnRedInTheLastHeatOfRunTwo", oneWandRoundInRunTwo,
     joined({oneWandHeat(1, 40, 17, 45, 3),
             oneWandHeat(2, 30, 11, 40, 5),
             oneWandHeat(3, 50, 2, 44, 70),
             {cmd("#F4 8", 4, 0, {{kCourseQuestion, 2}, {kDnsQuestion, 2}})}})},
    // Run 2 gives no penalty: the partner's DNF is his status.
    {"BothOnCourseDnfOnBlueInRunTwo", oneWandRoundInRunTwo,
     joined({oneWandHeat(1, 40, 17, 45, 3),
             {at(timy("C0", 2, 0)), cmd("#F9 6", 2, 50, {{kBothDnfQuestion, 0}, {kClosestQuestion, 1}})},
             oneWandHeat(3, 30, 11, 35, 5),
             oneWandHeat(4, 50, 2, 44, 70)})},
    {"BothOnCourseDnfOnRedInRunTwo", oneWandRoundInRunTwo,
     joined({oneWandHeat(1, 40, 17, 45, 3),
             {at(timy("C0", 2, 0)), cmd("#F9 2", 2, 50, {{kBothDnfQuestion, 0}, {kClosestQuestion, 1}})},
             oneWandHeat(3, 30, 11, 35, 5),
             oneWandHeat(4, 50, 2, 44, 70)})},
    // Two DNFs due at once, given in the order they were made: both on
    // Red, both on Blue, one on each course.
    {"TwoHeatsBothOnCourseDnfOnBlue", writeOneWandRound, twoHeatsDnfs(1, 2)},
    {"TwoHeatsBothOnCourseDnfOnRed", writeOneWandRound, twoHeatsDnfs(5, 6)},
    {"TwoHeatsBothOnCourseDnfOnBlueThenRed", writeOneWandRound, twoHeatsDnfs(1, 6)},
    {"TwoHeatsBothOnCourseDnfOnBlueInRunTwo", oneWandRoundInRunTwo, twoHeatsDnfs(5, 6)},
    {"TwoHeatsBothOnCourseDnfOnRedInRunTwo", oneWandRoundInRunTwo, twoHeatsDnfs(1, 2)},
    // Two heats on course at once with no DNF: every finish goes to the
    // racer longest on his course.
    {"TwoHeatsOnCourseBlueFinishingFirst", writeOneWandRound, twoHeatsOnCourse("C1")},
    {"TwoHeatsOnCourseRedFinishingFirst", writeOneWandRound, twoHeatsOnCourse("C2")},
    {"TwoHeatsOnCourseBlueFinishingFirstInRunTwo", oneWandRoundInRunTwo, twoHeatsOnCourse("C1")},
    {"TwoHeatsOnCourseRedFinishingFirstInRunTwo", oneWandRoundInRunTwo, twoHeatsOnCourse("C2")},
    // Both heats finish on one course before the other's first finish:
    // both racers left on the other course take their starts from them.
    {"TwoHeatsOnCourseBothFinishingOnRedFirst", writeOneWandRound, twoHeatsOnCourse("C2", true)},
    {"TwoHeatsOnCourseBothFinishingOnBlueFirstInRunTwo", oneWandRoundInRunTwo, twoHeatsOnCourse("C1", true)},
    // The racer whose due DNF was given is put back from the finish by a
    // false finish: a continued run leaves him on course.
    {"FalseFinishOfAGivenDueDnfOnRedInRunTwo", oneWandRoundInRunTwo,
     joined({oneWandHeat(1, 40, 17, 45, 3),
             {at(timy("C0", 2, 0)), cmd("#F9 6", 2, 50, {{kBothDnfQuestion, 0}, {kClosestQuestion, 1}}),
              at(timy("C0", 3, 0)), cmd("#FF", 3, 10, {{kCourseQuestion, 1}})},
             {at(timy("C1", 3, 30, 11)), at(timy("C2", 3, 35, 5)), at(timy("C2", 3, 38, 5))},
             oneWandHeat(4, 50, 2, 44, 70)})},
    // The qualification: each course its own start.
    {"QualificationGhostOnBlue", qualificationRace,
     joined({twoStartHeat(1, 40, 17, 41, 3),
             {cmd("#F4 2", 1, 50, {{kDnsQuestion, 2}})},
             twoStartHeat(2, 35, 11, 38, 5),
             twoStartHeat(3, 30, 2, 34, 70),
             twoStartHeat(4, 31, 2, 33, 70)})},
    {"QualificationGhostOnRed", qualificationRace,
     joined({twoStartHeat(1, 40, 17, 41, 3),
             {cmd("#F4 6", 1, 50, {{kCourseQuestion, 1}, {kDnsQuestion, 2}})},
             twoStartHeat(2, 35, 11, 38, 5),
             twoStartHeat(3, 30, 2, 34, 70),
             twoStartHeat(4, 31, 2, 33, 70)})},
    // A same start: the racer in the gate of the course named takes its
    // newest start; the racer it takes back from starts after the next.
    {"QualificationSameStartOnBlue", qualificationRace,
     joined({twoStartHeat(1, 40, 17, 41, 3),
             {at(timy("C0", 2, 0)), at(timy("C3", 2, 0, 10)), cmd("#SS", 2, 10, {{kCourseQuestion, 2}})},
             {at(timy("C4", 2, 30)), at(timy("C1", 2, 35))},
             twoStartHeat(3, 30, 2, 34, 70),
             twoStartHeat(4, 31, 2, 33, 70)})},
    {"QualificationSameStartOnRed", qualificationRace,
     joined({twoStartHeat(1, 40, 17, 41, 3),
             {at(timy("C0", 2, 0)), at(timy("C3", 2, 0, 10)), cmd("#SS", 2, 10, {{kCourseQuestion, 1}})},
             {at(timy("C4", 2, 30)), at(timy("C1", 2, 35))},
             twoStartHeat(3, 30, 2, 34, 70),
             twoStartHeat(4, 31, 2, 33, 70)})},
    // A same finish: the racer furthest down the course named finishes
    // with its newest finish, the newest finisher goes back on course and
    // finishes with the next line.
    {"QualificationSameFinishOnBlue", qualificationRace,
     joined({twoStartHeat(1, 40, 17, 41, 3),
             {at(timy("C0", 2, 0)), at(timy("C3", 2, 0, 20)), at(timy("C0", 2, 20)), at(timy("C3", 2, 20, 20)),
              at(timy("C1", 2, 50, 7)), at(timy("C4", 2, 51, 3)),
              cmd("#SF", 2, 55, {{kCourseQuestion, 2}, {kSameFinishQuestion, 0}})},
             {at(timy("C1", 3, 10, 41)), at(timy("C4", 3, 12, 9))},
             twoStartHeat(4, 31, 2, 33, 70)})},
    {"QualificationSameFinishOnRed", qualificationRace,
     joined({twoStartHeat(1, 40, 17, 41, 3),
             {at(timy("C0", 2, 0)), at(timy("C3", 2, 0, 20)), at(timy("C0", 2, 20)), at(timy("C3", 2, 20, 20)),
              at(timy("C1", 2, 50, 7)), at(timy("C4", 2, 51, 3)),
              cmd("#SF", 2, 55, {{kCourseQuestion, 1}, {kSameFinishQuestion, 0}})},
             {at(timy("C1", 3, 10, 41)), at(timy("C4", 3, 12, 9))},
             twoStartHeat(4, 31, 2, 33, 70)})},
    // The DNS reversed: the racer back in his gate, his heat run as before.
    {"QualificationReverseDnsOnBlue", qualificationRace,
     joined({twoStartHeat(1, 40, 17, 41, 3),
             {cmd("#F4 2", 1, 50, {{kDnsQuestion, 0}})},
             twoStartHeat(2, 35, 11, 38, 5),
             twoStartHeat(3, 30, 2, 34, 70),
             twoStartHeat(4, 31, 2, 33, 70)})},
    {"QualificationReverseDnsOnRed", qualificationRace,
     joined({twoStartHeat(1, 40, 17, 41, 3),
             {cmd("#F4 6", 1, 50, {{kCourseQuestion, 1}, {kDnsQuestion, 0}})},
             twoStartHeat(2, 35, 11, 38, 5),
             twoStartHeat(3, 30, 2, 34, 70),
             twoStartHeat(4, 31, 2, 33, 70)})},
    // A finish line stacked while nobody was on the course, given to the
    // racer who had finished there: his finish made again with it.
    {"QualificationStackedFinishOnBlue", qualificationRace,
     joined({twoStartHeat(1, 40, 17, 41, 3),
             {{at(timy("C1", 1, 50)).line, recordingLineMs(timy("C1", 1, 50)), {}, {}, true},
              cmd("#F6", 1, 55, {{kCourseQuestion, 2}}, {1})},
             twoStartHeat(2, 35, 11, 38, 5),
             twoStartHeat(3, 30, 2, 34, 70)})},
    {"QualificationStackedFinishOnRed", qualificationRace,
     joined({twoStartHeat(1, 40, 17, 41, 3),
             {{at(timy("C4", 1, 50)).line, recordingLineMs(timy("C4", 1, 50)), {}, {}, true},
              cmd("#F6", 1, 55, {{kCourseQuestion, 1}}, {5})},
             twoStartHeat(2, 35, 11, 38, 5),
             twoStartHeat(3, 30, 2, 34, 70)})},
    // An individual race: starts, finishes, a DNS in the gate and a DNF on
    // course; the start position moves with the gate, and the race stops
    // with racer 6 still to start.
    {"Individual",
     individualRace,
     {at(timy("C0", 1, 0)), at(timy("C0", 1, 30)), at(timy("C1", 1, 55)), at(timy("C0", 2, 0)), at(timy("C1", 2, 10)),
      at(timy("C1", 2, 40)), cmd("#F4 4", 2, 45), at(timy("C0", 3, 0)), cmd("#F9 5", 3, 40)}},
};

// ---- The generated table: each kind of pass at each place of a race, on
// each course and in each run, killed at every write of the pass (and of
// the items that finish it).

// The places of a pass: the first heat (the first racer), a heat in the
// middle of the round, the last heat; in a race on one course, the racer
// after a false start.
enum class Place { FirstHeat, MidRound, LastHeat, AfterAFalseStart };

const char* placeName(Place p) {
    switch (p) {
        case Place::FirstHeat:
            return "InTheFirstHeat";
        case Place::MidRound:
            return "MidRound";
        case Place::LastHeat:
            return "InTheLastHeat";
        case Place::AfterAFalseStart:
            return "AfterAFalseStart";
    }
    return "";
}

// The heat a place is (1..4 of a round of 4 heats a course).
int heatOf(Place p) {
    return p == Place::FirstHeat ? 1 : p == Place::MidRound ? 2 : 4;
}

// Run 1 runs category 1 (bibs 1-4) on Blue and 2 (5-8) on Red, run 2 the
// other way round: the racer of heat h on a course.
int bibIn(int heat, Course c, int run) {
    return (c == Course::Blue) == (run == 1) ? heat : heat + 4;
}

// The answer naming a course (its button in the course's question).
std::pair<std::string, int> courseAnswer(Course c) {
    return {kCourseQuestion, c == Course::Red ? 1 : 2};
}

// Each heat's finishes: Blue's seconds and hundredths, Red's.
const int kFinishes[6][4] = {{40, 17, 45, 3}, {40, 17, 45, 3}, {30, 11, 40, 5},
                             {50, 2, 44, 70}, {20, 2, 24, 70}, {35, 9, 33, 1}};

// The wand (or the two starts) of a heat at minute m, and its finishes.
std::vector<Item> heatAt(bool oneWand, int m, int finishes) {
    const int* f = kFinishes[finishes];
    return oneWand ? oneWandHeat(m, f[0], f[1], f[2], f[3]) : twoStartHeat(m, f[0], f[1], f[2], f[3]);
}

// The DNS of the racer of heat h on course c in the run, at minute m and
// second sec, the heat decided by the button given.
std::vector<Item> dnsDecided(int h, Course c, int run, int button, int m, int sec) {
    return {cmd("#F4 " + std::to_string(bibIn(h, c, run)), m, sec, {courseAnswer(c), {kDnsQuestion, button}})};
}

// A round with one pass: its kind's items in the heat, the heats before it
// as timed, the heats after it. The items killed at are the pass's own.
struct Pass {
    const char* name;
    bool oneWand;  // a kind of a round started by one wand, else of two starts
    // The items of heat h (at minute h) on course c in the run; the heats
    // after it begin at `next` (a minute), with heat `nextHeat`.
    std::vector<Item> (*items)(int h, Course c, int run);
    // The heats after the pass: from heat next(h) at minute h + 1.
    int (*nextHeat)(int h);
    // How many of its items are the pass's (from the first).
    std::size_t passItems;
};

int heatAfter(int h) {
    return h + 1;
}
int sameHeatAgain(int h) {
    return h;
}

const Pass kPassKinds[] = {
    // The racer in the gate does not start: his partner gets the bye.
    {"Bye", true, [](int h, Course c, int run) { return dnsDecided(h, c, run, 2, h, 0); }, heatAfter, 1},
    // His partner races the ghost racer, in the next wand's start.
    {"Ghost", true, [](int h, Course c, int run) { return dnsDecided(h, c, run, 1, h, 0); }, sameHeatAgain, 1},
    // The DNS reversed: the heat runs as it would have.
    {"ReverseDns", true, [](int h, Course c, int run) { return dnsDecided(h, c, run, 0, h, 0); }, sameHeatAgain, 1},
    // A DNF after his partner's finish (run 1: the partner's run plus the
    // penalty).
    {"PenaltyDnf", true,
     [](int h, Course c, int run) {
         return std::vector<Item>{at(timy("C0", h, 0)), at(timy(c == Course::Blue ? "C2" : "C1", h, 40, 50)),
                                  cmd("#F9 " + std::to_string(bibIn(h, c, run)), h, 50, {courseAnswer(c)})};
     },
     heatAfter, 3},
    // A DNF while both are on course: the partner wins at once, the DNF
    // comes in the pass after.
    {"BothOnCourseDnf", true,
     [](int h, Course c, int run) {
         return std::vector<Item>{at(timy("C0", h, 0)),
                                  cmd("#F9 " + std::to_string(bibIn(h, c, run)), h, 50,
                                      {courseAnswer(c), {kBothDnfQuestion, 0}, {kClosestQuestion, 1}}),
                                  freePass(h, 51)};
     },
     heatAfter, 3},
    // Two starts: the racer in the gate does not start, his partner races
    // the ghost racer; the DNS reversed; the DNS standing.
    {"Ghost", false, [](int h, Course c, int run) { return dnsDecided(h, c, run, 2, h - 1, 55); }, sameHeatAgain, 1},
    {"ReverseDns", false, [](int h, Course c, int run) { return dnsDecided(h, c, run, 0, h - 1, 55); }, sameHeatAgain,
     1},
    // A false start and the racer's start again.
    {"FalseStart", false,
     [](int h, Course c, int) {
         const bool blue = c == Course::Blue;
         return std::vector<Item>{at(timy("C0", h, 0)),
                                  at(timy("C3", h, 0, 20)),
                                  cmd("#FS", h, 10, {courseAnswer(c)}),
                                  at(timy(blue ? "C0" : "C3", h, 20, 30)),
                                  at(timy("C1", h, 50, 7)),
                                  at(timy("C4", h, 52, 41))};
     },
     heatAfter, 4},
};

// The individual race's passes, on its first racer or on the racer after
// a false start (racer 2 sent back to the gate, in the gate again).
struct SoloPass {
    const char* name;
    // The items from the racer's start on: his bib and the minute his
    // start falls in.
    std::vector<Item> (*items)(int bib, int m);
    std::size_t from, count;  // the pass's items among them
};

const SoloPass kSoloPasses[] = {
    {"Start",
     [](int, int m) {
         return std::vector<Item>{at(timy("C0", m, 10)), at(timy("C1", m + 1, 5, 7))};
     },
     0, 1},
    {"Finish",
     [](int, int m) {
         return std::vector<Item>{at(timy("C0", m, 10)), at(timy("C1", m + 1, 5, 7))};
     },
     1, 1},
    {"Dns",
     [](int bib, int m) {
         return std::vector<Item>{cmd("#F4 " + std::to_string(bib), m, 5), at(timy("C0", m, 10)),
                                  at(timy("C1", m + 1, 5, 7))};
     },
     0, 1},
    {"Dnf",
     [](int bib, int m) {
         return std::vector<Item>{at(timy("C0", m, 10)), cmd("#F9 " + std::to_string(bib), m, 40),
                                  at(timy("C0", m + 1, 10)), at(timy("C1", m + 2, 5, 7))};
     },
     1, 1},
    {"FalseStart",
     [](int, int m) {
         return std::vector<Item>{at(timy("C0", m, 10)), cmd("#FS", m, 15), at(timy("C0", m, 20)),
                                  at(timy("C1", m + 1, 5, 7))};
     },
     1, 2},
    {"FalseFinish",
     [](int, int m) {
         return std::vector<Item>{at(timy("C0", m, 10)), at(timy("C1", m + 1, 5, 7)), cmd("#FF", m + 1, 10),
                                  at(timy("C1", m + 1, 20, 9))};
     },
     2, 2},
};

std::vector<RoundCase> generatedRounds() {
    std::vector<RoundCase> cases;
    struct Race {
        bool oneWand;
        int run;
        std::string (*write)(TempDir&);
    };
    const Race races[] = {{true, 1, writeOneWandRound},
                          {true, 2, oneWandRoundInRunTwo},
                          {false, 1, qualificationRace},
                          {false, 2, qualificationInRunTwo}};
    for (const Pass& pass : kPassKinds)
        for (const Race& race : races) {
            if (race.oneWand != pass.oneWand) continue;
            for (Place place : {Place::FirstHeat, Place::MidRound, Place::LastHeat})
                for (Course c : {Course::Blue, Course::Red}) {
                    const int h = heatOf(place);
                    RoundCase rc{std::string(race.oneWand ? "OneWand" : "TwoStarts") + pass.name + placeName(place) +
                                     (c == Course::Blue ? "OnBlue" : "OnRed") + (race.run == 2 ? "InRunTwo" : ""),
                                 race.write,
                                 {}};
                    for (int before = 1; before < h; ++before) {
                        const auto heat = heatAt(race.oneWand, before, before);
                        rc.items.insert(rc.items.end(), heat.begin(), heat.end());
                    }
                    rc.killFrom = rc.items.size();
                    const auto own = pass.items(h, c, race.run);
                    rc.items.insert(rc.items.end(), own.begin(), own.end());
                    rc.killTo = rc.killFrom + pass.passItems;
                    // The heats after it, each a minute later; a DNF left due
                    // is given in a pass of its own at the end.
                    for (int heat = pass.nextHeat(h), m = h + 1; heat <= 4; ++heat, ++m) {
                        const auto more = heatAt(race.oneWand, m, heat);
                        rc.items.insert(rc.items.end(), more.begin(), more.end());
                    }
                    rc.items.push_back(freePass(9, 0));
                    cases.push_back(std::move(rc));
                }
        }
    for (const SoloPass& pass : kSoloPasses)
        for (int run : {1, 2})
            for (Place place : {Place::FirstHeat, Place::AfterAFalseStart}) {
                RoundCase rc{std::string("Individual") + pass.name +
                                 (place == Place::FirstHeat ? "OfTheFirstRacer" : "AfterAFalseStart") +
                                 (run == 2 ? "InRunTwo" : ""),
                             run == 1 ? individualRace : sixRacersInRunTwo,
                             {}};
                int bib = 1, m = 1;
                if (place == Place::AfterAFalseStart) {
                    // Racer 2's start is false; racer 1 finishes while he
                    // stands in the gate again.
                    rc.items = {at(timy("C0", 1, 0)), at(timy("C0", 1, 30)), cmd("#FS", 1, 40),
                                at(timy("C1", 1, 50, 5))};
                    bib = 2;
                    m = 2;
                }
                rc.killFrom = rc.items.size() + pass.from;
                rc.killTo = rc.killFrom + pass.count;
                const auto own = pass.items(bib, m);
                rc.items.insert(rc.items.end(), own.begin(), own.end());
                // The racer after them.
                rc.items.push_back(at(timy("C0", 5, 0)));
                rc.items.push_back(at(timy("C1", 5, 50, 11)));
                cases.push_back(std::move(rc));
            }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Generated, RoundKilled, ::testing::ValuesIn(killed(generatedRounds())),
                         [](const auto& info) { return info.param.name; });

// Two DNFs due at once in the run that never stops: each racer whose DNF
// was due gets it, on his own course, whatever the other's.
struct TwoDuesCase {
    const char* name;
    std::string (*race)(TempDir&);
    int first, second;
    // The racers whose DNF is due, in the order the DNFs were given, and
    // the minute of their heat's wand start.
    int dues[2];
    int wandMinute[2];
};

void PrintTo(const TwoDuesCase& c, std::ostream* os) {
    *os << c.name;
}

const TwoDuesCase kTwoDues[] = {
    {"BothOnRed", writeOneWandRound, 1, 2, {5, 6}, {1, 2}},
    {"BothOnBlue", writeOneWandRound, 5, 6, {1, 2}, {1, 2}},
    {"OnRedThenOnBlue", writeOneWandRound, 1, 6, {5, 2}, {1, 2}},
    {"OnBlueThenOnRed", writeOneWandRound, 5, 2, {1, 6}, {1, 2}},
    {"BothOnRedInRunTwo", oneWandRoundInRunTwo, 5, 6, {1, 2}, {1, 2}},
    {"BothOnBlueInRunTwo", oneWandRoundInRunTwo, 1, 2, {5, 6}, {1, 2}},
};

class TwoDnfsDueInARound : public ::testing::TestWithParam<TwoDuesCase> {};

TEST_P(TwoDnfsDueInARound, EachRacerGetsHisOwnDnf) {
    const TwoDuesCase& c = GetParam();
    TempDir dir;
    Timing t(c.race(dir), kOpens);
    t.openCourses();
    const RoundCase rc{c.name, c.race, twoHeatsDnfs(c.first, c.second)};
    timeItems(t, rc, 0);
    const RaceSettings& s = t.rig.race;
    for (int i = 0; i < 2; ++i) {
        const int bib = c.dues[i];
        SCOPED_TRACE("racer " + std::to_string(bib));
        const RacerRec r = ReadRacerRec(s, bib).value();
        if (s.CurRun == 1) {
            // The penalty behind his partner, who won at the wand's start.
            EXPECT_EQ(r.FinFlg, 1);
            EXPECT_EQ(TrimStr(r.E1Sec), "01800.000");
            EXPECT_EQ(toUnits(r.F1Tod), tod(10, c.wandMinute[i], 0) + toUnits(1800));
        } else {
            // Run 2 gives no penalty: the DNF is his status.
            EXPECT_EQ(TrimStr(r.Stat2), "DNF");
            EXPECT_EQ(r.FinFlg, 2);
        }
    }
    for (Course course : {Course::Blue, Course::Red})
        EXPECT_TRUE(t.state(course).onCourse.empty()) << "heat 4 finished, nobody left on course";
    EXPECT_EQ(t.said.str().find("NOT on ANY Course"), std::string::npos);
    // Each row of the last finishers shows its own racer's run: the second
    // DNF, given after the first one's penalty on his partner's course,
    // stands against his partner's row there, not against the newest.
    const auto rowOf = [&](int bib) {
        for (Course course : {Course::Blue, Course::Red})
            for (const std::string& row : t.state(course).lastFinishers)
                if (row.rfind(std::to_string(bib) + " ", 0) == 0) return row;
        return std::string();
    };
    for (int i = 0; i < 2; ++i) {
        const int bib = c.dues[i], partner = bib <= 4 ? bib + 4 : bib - 4;
        if (s.CurRun == 1) {
            EXPECT_EQ(rowOf(bib), std::to_string(bib) + " 30:00.000");
        }
        EXPECT_EQ(rowOf(partner), std::to_string(partner) + " 0:00.000");
    }
}

INSTANTIATE_TEST_SUITE_P(Rounds, TwoDnfsDueInARound, ::testing::ValuesIn(kTwoDues),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Rounds, RoundKilled, ::testing::ValuesIn(killed(kRounds)),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Rounds that lost runs at a kill before the pass journal

// A round of eight in run 1 whose Blue category holds racers 5 to 8 and
// Red's 1 to 4, seeded: Blue 8, 5, 6, 7 against Red 1, 4, 3, 2 (the seeded
// round of run 2, where each category is on the other course, has the same
// heats).
std::string seededRoundInRunOne(TempDir& dir) {
    const std::string race = writeOneWandRound(dir);
    guarded::Pass pass;
    RaceSettings s;
    s.RaceFilePath = race;
    for (int cat : {2, 1}) {
        EXPECT_TRUE(LoadRaceHdr(s, cat, Course::Blue, 36000).ok());
        s.cat(cat).CatBibList = cat == 1 ? "5-8" : "1-4";
        s.CurCat[0] = static_cast<std::int16_t>(cat);
        EXPECT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    }
    s.CurCat[1] = 2;
    EXPECT_TRUE(SaveRaceHdr(s, Course::Red).ok());
    const std::pair<int, int> places[] = {{1, 1}, {4, 2}, {3, 3}, {2, 4}, {8, 1}, {5, 2}, {6, 3}, {7, 4}};
    for (const auto& [bib, place] : places)
        EXPECT_TRUE(
            WriteRacerRec(s, bib, makeRacer(RacerSpec(bib, place, "Racer " + std::to_string(bib), bib <= 4 ? 2 : 1)))
                .ok());
    EXPECT_TRUE(pass.end().ok);
    return race;
}

// The first heat's racer in the gate given DNS one second before the wand
// starts the second heat (the heat's partner gets the bye), then the
// second, third and fourth heats.
std::vector<Item> seededFirstHeatBye(const char* command, int courseButton) {
    return joined({{cmd(command, 1, 59, {{kCourseQuestion, courseButton}, {kDnsQuestion, 2}})},
                   oneWandHeat(2, 40, 17, 45, 3),
                   oneWandHeat(3, 30, 11, 40, 5),
                   oneWandHeat(4, 50, 2, 44, 70)});
}

// Two courses whose categories are not paired: racer 1 starts on Blue and
// racer 5 on Red, the operator puts a racer of another category in the
// Blue gate (the course switches to his category), racer 1 finishes, the
// racer put in starts and finishes, racer 5 finishes.
std::vector<Item> putInTheBlueGate(const char* bib) {
    return {at(timy("C0", 1, 0)),         at(timy("C3", 1, 0, 20)), cmd(std::string("#F1 ") + bib, 1, 20, {{kCourseQuestion, 2}}),
            at(timy("C1", 1, 40, 17)),    at(timy("C0", 2, 0)),     at(timy("C4", 2, 10, 3)),
            at(timy("C1", 2, 40, 50))};
}

// The same on Red: racer 1 starts on Blue and racer 5 on Red, the operator
// puts a racer of Blue's category in the Red gate (Red switches to it),
// racer 5 finishes, the racer put in starts on Red, racer 1 finishes on
// Blue, then the racer put in on Red.
std::vector<Item> putInTheRedGate(const char* bib) {
    return {at(timy("C0", 1, 0)),         at(timy("C3", 1, 0, 20)), cmd(std::string("#F1 ") + bib, 1, 20, {{kCourseQuestion, 1}}),
            at(timy("C4", 1, 40, 17)),    at(timy("C3", 2, 0)),     at(timy("C1", 2, 10, 3)),
            at(timy("C4", 2, 40, 50))};
}

std::string twoCategoriesOnOneCourseRace(TempDir& dir) {
    return twoCategoriesOnOneCourse(dir);
}

std::string roundRobin(TempDir& dir) {
    return roundRobinRace(dir);
}

const RoundCase kLostBefore[] = {
    // The bye to the first heat's other racer, in run 1 and in run 2, the
    // DNS on Blue (racer 8) and on Red (racer 1).
    {"SeededByeInTheFirstHeatOnBlue", seededRoundInRunOne, seededFirstHeatBye("#F4 8", 2)},
    {"SeededByeInTheFirstHeatOnRed", seededRoundInRunOne, seededFirstHeatBye("#F4 1", 1)},
    {"SeededByeInTheFirstHeatOnBlueInRunTwo", seededOneWandRoundInRunTwo, seededFirstHeatBye("#F4 8", 2)},
    {"SeededByeInTheFirstHeatOnRedInRunTwo", seededOneWandRoundInRunTwo, seededFirstHeatBye("#F4 1", 1)},
    // Racer 6, of the category on Red, put in the Blue gate; racer 9, of a
    // category on neither course, the same.
    {"RacerOfTheRedCategoryPutInTheBlueGate", roundRobin, putInTheBlueGate("6")},
    {"RacerOfACategoryOnNeitherCoursePutInTheBlueGate", roundRobin, putInTheBlueGate("9")},
    // One course: racer 6 of category 2 put in the gate while racer 1 of
    // category 1 is on course; racers 6, 7 and 8 start, racer 1 finishes
    // among their starts.
    {"RacerOfAnotherCategoryPutInTheGateOfOneCourse",
     twoCategoriesOnOneCourseRace,
     {at(timy("C0", 1, 0)), cmd("#F1 6", 1, 10), at(timy("C0", 1, 20)), at(timy("C0", 1, 40)),
      at(timy("C1", 1, 50, 7)), at(timy("C0", 2, 0)), at(timy("C1", 2, 10, 3)), at(timy("C1", 2, 30, 50)),
      at(timy("C1", 2, 45, 5))}},
};

INSTANTIATE_TEST_SUITE_P(LostBefore, RoundKilled, ::testing::ValuesIn(killedWhole(kLostBefore)),
                         [](const auto& info) { return info.param.name; });

// The same rounds stopped cleanly right after a whole pass (every file as
// that pass left it) and continued from the next line or command: the run
// continued ends as the run that never stopped. The bye of a seeded round's
// first heat is stopped right after its DNS; the course switched to the
// category of the racer put in its gate, right after the put-in and after
// each pass that follows it (the old category's finish on that course, the
// start of the racer put in); on one course, right after the last start
// (the one racer left to start stands before the end of the start list)
// and after the last finish, with nothing more to time.
struct StoppedCase {
    const char* name;
    std::size_t stoppedAfter;
    // What the row's name says of the pass stopped after, where the case
    // has rows stopped after several.
    const char* after = "";
};

inline void PrintTo(const StoppedCase& c, std::ostream* os) {
    *os << c.name << ", stopped after item " << c.stoppedAfter;
}

// The mirror of the Blue gate's switch, stopped only: racer 2, of the
// category on Blue, put in the Red gate.
const RoundCase kStoppedOnly[] = {
    {"RacerOfTheBlueCategoryPutInTheRedGate", roundRobin, putInTheRedGate("2")},
    // Racer 9 put in the Blue gate, then, once nobody is on Blue, the next
    // racer of his category starts there and finishes.
    {"RacerOfACategoryOnNeitherCoursePutInTheBlueGateThenTheNextStart",
     roundRobin,
     joined({putInTheBlueGate("9"), {at(timy("C0", 3, 0)), at(timy("C1", 3, 45, 11))}})},
    // The mirror of two DNFs due on Blue then Red: on Red, then Blue.
    {"TwoHeatsBothOnCourseDnfOnRedThenBlue", writeOneWandRound, twoHeatsDnfs(5, 2)},
};

class StoppedAfterAWholePass : public ::testing::TestWithParam<StoppedCase> {};

// The case of that name among the cases lost before, those only stopped, the
// hand rounds or the generated ones.
std::optional<RoundCase> roundNamed(const std::string& name) {
    for (const RoundCase& rc : kLostBefore)
        if (rc.name == name) return rc;
    for (const RoundCase& rc : kStoppedOnly)
        if (rc.name == name) return rc;
    for (const RoundCase& rc : kRounds)
        if (rc.name == name) return rc;
    for (RoundCase& rc : generatedRounds())
        if (rc.name == name) return std::move(rc);
    return std::nullopt;
}

TEST_P(StoppedAfterAWholePass, TheContinuedRunEndsAsTheRunThatNeverStopped) {
    const std::optional<RoundCase> found = roundNamed(GetParam().name);
    ASSERT_TRUE(found) << GetParam().name;
    const TimingCase c = killed(*found);
    const std::size_t from = GetParam().stoppedAfter + 1;
    ASSERT_LE(from, c.items.size());

    TimingSubject never(c);
    for (std::size_t s = 0; s < c.items.size(); ++s) never.runStep(s);
    const disk::Facts want = never.endFacts();

    TimingSubject stopped(c);
    for (std::size_t s = 0; s < from; ++s) stopped.runStep(s);
    const disk::Facts beforeFrom = stopped.beforeStep(from);
    TempDir folder;
    const std::string race = copyRace(stopped.raceFile(), folder);
    const disk::Facts got = stopped.continueRun(race, from);
    EXPECT_EQ(stopped.differences(got, want, beforeFrom), "")
        << "stopped after " << stopped.stepName(from - 1) << ", continued from "
        << (from < c.items.size() ? stopped.stepName(from) : std::string("nothing more"));
}

const StoppedCase kStopped[] = {
    {"SeededByeInTheFirstHeatOnBlue", 0},
    {"SeededByeInTheFirstHeatOnRed", 0},
    {"SeededByeInTheFirstHeatOnBlueInRunTwo", 0},
    {"SeededByeInTheFirstHeatOnRedInRunTwo", 0},
    // Items 2 to 4: the put-in, the finish on the switched course, the
    // start of the racer put in there.
    {"RacerOfTheRedCategoryPutInTheBlueGate", 2, "StoppedAfterThePutIn"},
    {"RacerOfTheRedCategoryPutInTheBlueGate", 3},
    {"RacerOfTheRedCategoryPutInTheBlueGate", 4, "StoppedAfterHisStart"},
    {"RacerOfACategoryOnNeitherCoursePutInTheBlueGate", 2, "StoppedAfterThePutIn"},
    {"RacerOfACategoryOnNeitherCoursePutInTheBlueGate", 3},
    {"RacerOfACategoryOnNeitherCoursePutInTheBlueGate", 4, "StoppedAfterHisStart"},
    {"RacerOfTheBlueCategoryPutInTheRedGate", 2, "StoppedAfterThePutIn"},
    {"RacerOfTheBlueCategoryPutInTheRedGate", 3},
    {"RacerOfTheBlueCategoryPutInTheRedGate", 4, "StoppedAfterHisStart"},
    // Item 5: the other course's finish of a racer of the category both
    // courses now run; each gate shows what its last move left there.
    {"RacerOfTheRedCategoryPutInTheBlueGate", 5, "StoppedAfterTheRedFinish"},
    {"RacerOfACategoryOnNeitherCoursePutInTheBlueGate", 5, "StoppedAfterTheRedFinish"},
    {"RacerOfTheBlueCategoryPutInTheRedGate", 5, "StoppedAfterTheBlueFinish"},
    // Stopped with nobody on the switched course: after racer 9's finish.
    {"RacerOfACategoryOnNeitherCoursePutInTheBlueGateThenTheNextStart", 6},
    // One course: after racer 8's start (the last) and after his finish
    // (the last item).
    {"RacerOfAnotherCategoryPutInTheGateOfOneCourse", 5, "StoppedAfterTheLastStart"},
    {"RacerOfAnotherCategoryPutInTheGateOfOneCourse", 8},
    // A DNF while both racers of a heat are on course, stopped right after
    // its pass (the partner's made finish in, the DNF due): the made finish
    // is no pulse of the timer, the course's last finish pulse is the heat
    // before's (none in the first heat). In the last heat of run 1 and of
    // run 2 and in the first heat of run 2, each on Blue and on Red.
    {"OneWandBothOnCourseDnfInTheLastHeatOnBlue", 10},
    {"OneWandBothOnCourseDnfInTheLastHeatOnRed", 10},
    {"OneWandBothOnCourseDnfInTheLastHeatOnBlueInRunTwo", 10},
    {"OneWandBothOnCourseDnfInTheLastHeatOnRedInRunTwo", 10},
    {"OneWandBothOnCourseDnfInTheFirstHeatOnBlueInRunTwo", 1},
    {"OneWandBothOnCourseDnfInTheFirstHeatOnRedInRunTwo", 1},
    // A DNF left due when timing stopped, and a command the operator gave
    // before a pass without a line: the command is run first, the DNF
    // after it. Stopped after the first DNF with the second to come, and
    // after a DNF with the DNS of the next heat's racer to come, the DNF
    // due on Red and on Blue.
    {"TwoHeatsBothOnCourseDnfOnBlueThenRed", 2},
    // Both DNFs due, stopped before and after the pass without a line that
    // gives the first of them: the penalty of heat 1's racer left on Red
    // comes after heat 2's made win there (newer in the last finishers),
    // and the DNF given next on Blue changes his partner's row alone. The
    // mirror: heat 1's DNF on Red, heat 2's on Blue.
    {"TwoHeatsBothOnCourseDnfOnBlueThenRed", 3, "StoppedWithBothDnfsDue"},
    {"TwoHeatsBothOnCourseDnfOnBlueThenRed", 4, "StoppedAfterTheFirstDueDnf"},
    {"TwoHeatsBothOnCourseDnfOnRedThenBlue", 3, "StoppedWithBothDnfsDue"},
    {"TwoHeatsBothOnCourseDnfOnRedThenBlue", 4, "StoppedAfterTheFirstDueDnf"},
    {"DnsQueuedWhileRedsDnfIsDue", 4},
    {"DnsQueuedWhileBluesDnfIsDue", 4},
    // An individual race: the first racer's finish taken back, stopped
    // right after it, in run 1 and in run 2; the same after a false start.
    {"IndividualFalseFinishOfTheFirstRacer", 2},
    {"IndividualFalseFinishOfTheFirstRacerInRunTwo", 2},
    {"IndividualFalseFinishAfterAFalseStart", 6},
    {"IndividualFalseFinishAfterAFalseStartInRunTwo", 6},
};

INSTANTIATE_TEST_SUITE_P(LostBefore, StoppedAfterAWholePass, ::testing::ValuesIn(kStopped),
                         [](const auto& info) { return std::string(info.param.name) + info.param.after; });

// The continued run's own set-up killed before each of its disk steps,
// after a kill in the DNS pass of a seeded round's first heat or in the
// wand's start after it (nothing of it on the disk yet, its journal whole,
// every file written), then the run continued again.
class SetUpKilled : public ::testing::TestWithParam<TimingCase> {};

TEST_P(SetUpKilled, AtEveryDiskStepOfTheContinuedSetUpTheRunEndsAsTheRunThatNeverStopped) {
    killTimingCase(GetParam());
}

std::vector<TimingCase> setUpKilledAfterAFirstHeatBye() {
    std::vector<TimingCase> out;
    for (const RoundCase& rc : kLostBefore) {
        if (rc.name.rfind("SeededBye", 0) != 0) continue;
        TimingCase c = killed(rc);
        c.tried = killedIn(0, 2, {.setUpKills = true});
        out.push_back(c);
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(AfterAFirstHeatBye, SetUpKilled, ::testing::ValuesIn(setUpKilledAfterAFirstHeatBye()),
                         [](const auto& info) { return info.param.name; });

// A power cut: each write and each flush of a pass fails in turn (the
// disk stops taking what is written). The program says the step was not
// saved and logs it; the race opens whole, as before the pass or as after
// it, and the run continued over it ends as the run that never stopped.
class DiskFailing : public ::testing::TestWithParam<TimingCase> {};

TEST_P(DiskFailing, AtEveryWriteAndFlushThePassIsAbsentSaidAndLoggedAndTheRaceOpensWhole) {
    killTimingCase(GetParam());
}

std::vector<TimingCase> diskFailingInPasses() {
    std::vector<TimingCase> out;
    const disk::StepKills cut{.kills = false, .powerCuts = true};
    for (const RoundCase& rc : kLostBefore) {
        // The bye's pass and the wand's start after it; the racer put in the
        // gate of a course and his start.
        if (rc.name != "SeededByeInTheFirstHeatOnRed" && rc.name != "RacerOfTheRedCategoryPutInTheBlueGate") continue;
        TimingCase c = killed(rc);
        c.tried = rc.name == "SeededByeInTheFirstHeatOnRed" ? killedIn(0, 2, cut) : killedIn(2, 5, cut);
        out.push_back(c);
    }
    for (const RoundCase& rc : generatedRounds()) {
        // A finish of the individual race in run 2, a ghost racer of the
        // qualification on Blue.
        if (rc.name != "IndividualFinishOfTheFirstRacerInRunTwo" && rc.name != "TwoStartsGhostMidRoundOnBlue") continue;
        TimingCase c = killed(rc);
        c.tried = killedIn(rc.killFrom, rc.killTo, cut);
        c.name += "DiskFailing";
        out.push_back(c);
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Passes, DiskFailing, ::testing::ValuesIn(diskFailingInPasses()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vexal::test
