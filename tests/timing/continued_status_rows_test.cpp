// A racer given "DNS" or "DNF" before timing stopped keeps his status row
// among the course's last finishers when the run is continued, where it
// stood among the finishers; a racer given "DNS" while he stood in the gate
// of a parallel race is not put in the gate again. Each run is compared
// with the run that never stopped, at the stop and after the lines that
// came after it.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "racefiles/pairing_file.h"
#include "racefiles/race_list.h"
#include "timing/continued_run.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::CourseState;
using test::RaceSpec;
using test::fileBytes;
using test::TempDir;
using test::Timing;
using test::timy;
using test::tod;

// What a run leaves: each course as the timing screen holds it, and the
// racer file.
struct Left {
    std::vector<CourseState> courses;
    std::string racers;
};

Left leftBy(Timing& t) {
    Left l;
    for (Course c : {Course::Blue, Course::Red}) {
        if (c == Course::Red && t.rig.race.DualType == 0) break;
        l.courses.push_back(t.state(c));
    }
    l.racers = fileBytes(racerFilePath(t.rig.race.RaceFilePath));
    return l;
}

void expectSame(const Left& got, const Left& want) {
    ASSERT_EQ(got.courses.size(), want.courses.size());
    for (std::size_t c = 0; c < want.courses.size(); ++c)
        EXPECT_EQ(got.courses[c], want.courses[c]) << (c == 0 ? "Blue" : "Red") << ":\n  got  " << got.courses[c]
                                                   << "\n  want " << want.courses[c];
    EXPECT_TRUE(got.racers == want.racers) << "the racer records differ";
}

// The race's lines timed in one session; the race stopped after stopAfter
// lines (a kill: nothing saved on the way out) and continued in a fresh
// session over a copy of its folder, fed the rest. Both compared with the
// run that never stopped, at the stop and at the end.
void stopAndContinue(const std::string& race, const std::vector<std::string>& lines, std::size_t stopAfter,
                     const std::vector<std::pair<std::string, int>>& answers = {}) {
    const std::int64_t start = 10 * 3600 * 1000;
    TempDir wholeDir, stoppedDir;
    Timing whole(test::copyRace(race, wholeDir), start, answers);
    whole.openCourses();
    Timing stopped(test::copyRace(race, stoppedDir), start, answers);
    stopped.openCourses();
    for (std::size_t i = 0; i < stopAfter; ++i) {
        whole.feed(lines[i]);
        stopped.feed(lines[i]);
    }
    TempDir continuedDir;
    const std::string copy = test::copyRace(stopped.rig.race.RaceFilePath, continuedDir);
    Timing continued(copy, stopped.clock.msOfDay(), answers);
    continued.openCourses();
    {
        SCOPED_TRACE("at the stop");
        Left want = leftBy(whole);
        Left got = leftBy(continued);
        expectSame(got, want);
    }
    for (std::size_t i = stopAfter; i < lines.size(); ++i) {
        whole.feed(lines[i]);
        continued.feed(lines[i]);
    }
    SCOPED_TRACE("after the lines that came after the stop");
    expectSame(leftBy(continued), leftBy(whole));
}

// Eight racers on one course: racer 4 is given "DNS" in the gate, racer 2
// "DNF" on course, racer 6 "DNS" in the gate, between the finishes.
const std::vector<std::string> kIndividualRun = {
    timy("C0", 1, 0), timy("C0", 1, 30), timy("C0", 2, 0), timy("C1", 2, 5, 12),   // 1 finishes
    "#F4 4",                                                                       // 4 DNS in the gate
    timy("C0", 2, 30),                                                             // 5 starts
    "#F9 2",                                                                       // 2 DNF on course
    timy("C1", 2, 40, 37),                                                         // 3 finishes
    "#F4 6",                                                                       // 6 DNS in the gate
    timy("C1", 3, 10, 5),                                                          // 5 finishes
};

// The stops: right after each status given, and after a finish that
// follows them.
const std::size_t kStops[] = {5, 7, 8, 9, 10};

std::string individualRace(TempDir& dir, int run) {
    const std::string race = test::writeRace(dir, RaceSpec{.racers = 8});
    if (run == 2) {
        Timing runOne(race, 9 * 3600 * 1000);
        runOne.openCourses();
        for (int i = 0; i < 8; ++i) runOne.feed(timy("C0", -50 + i, 0));
        for (int i = 0; i < 8; ++i) runOne.feed(timy("C1", -40 + i, 7, 3 * i));
        EXPECT_TRUE(runOne.rig.saveHeaders().ok());
        runOne.rig.session().Unload();
    }
    if (run == 2) test::makeRunTwo(race);
    return race;
}

TEST(ContinuedStatusRows, StatusRowsStandAmongTheLastFinishersWhereTheyStood) {
    for (const int run : {1, 2}) {
        for (const std::size_t stop : kStops) {
            SCOPED_TRACE("run " + std::to_string(run) + ", stopped after line " + std::to_string(stop));
            TempDir dir;
            const std::string race = individualRace(dir, run);
            stopAndContinue(race, kIndividualRun, stop);
        }
    }
}

// A parallel race of 4 racers a course, each course with its own start
// (Blue C0, Red C3) and finish (Blue C1, Red C4).
std::string parallelRace(TempDir& dir) {
    const std::string race = test::writeRace(dir, RaceSpec{.racers = 4, .raceType = 3, .dualType = 1});
    EXPECT_TRUE(writeRaceList(raceListPath(race), {{1, "Heat 1", 1, 2}}).ok());
    EXPECT_TRUE(createPairingFile(pairingFilePath(race)).ok());
    return race;
}

TEST(ContinuedStatusRows, ARacerGivenDnsInTheGateOfAParallelRaceStaysOutOfIt) {
    struct Case {
        const char* name;
        std::string dns;
        std::vector<std::pair<std::string, int>> answers;
    };
    const Case cases[] = {
        {"Blue", "#F4 1", {}},
        {"Red", "#F4 5", {{"SELECT COURSE", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The DNS, then a start on the other course, then the stop; the
        // next start of the DNS'd racer's course goes to the racer after him.
        const std::vector<std::string> lines = {c.dns,
                                                c.dns == "#F4 1" ? timy("C3", 1, 0, 20) : timy("C0", 1, 0),
                                                timy("C0", 1, 10), timy("C3", 1, 10, 40),
                                                timy("C1", 1, 50, 3), timy("C4", 1, 51, 17)};
        for (const std::size_t stop : {std::size_t{1}, std::size_t{2}}) {
            SCOPED_TRACE("stopped after line " + std::to_string(stop));
            TempDir dir;
            stopAndContinue(parallelRace(dir), lines, stop, c.answers);
        }
    }
}

}  // namespace
}  // namespace vexal
