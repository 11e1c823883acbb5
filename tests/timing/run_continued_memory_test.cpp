// What a continued run rebuilds of each course from the racer records, held
// against what the run that never stopped has at the same moment: the
// course's whole timing value (newest start and its racer, newest finish
// pulse, the start taken back as false, the count of last finishers), the
// racer in the gate, the last finishers themselves and the racers on course. The race is timed line by line; after
// every line its folder is copied as a program killed at that moment leaves it, and a second timing session continues
// the run on the copy, its operator answering every question as the replay does (Yes: the racers listed are on course).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "common/text_routines.h"
#include "racefiles/pairing_file.h"
#include "racefiles/race_file.h"
#include "racefiles/race_list.h"
#include "timing/continued_run.h"
#include "timing/replay.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::copyRace;
using test::CourseState;
using test::RaceSpec;
using test::TempDir;
using test::Timing;
using test::tod;

// Times the lines in one go and, after each, continues the run on a copy
// of the race: each course's state must be the same in both.
// gateAfter, when given, names the racer in the Blue gate after each line
// (0: nobody left to start), as the start list says independently of the
// course's timing.
void everyCutKeepsTheCourses(const std::string& raceFile, const std::vector<std::string>& lines, int courses,
                             bool wandStartKept, int& cutsWithRacersOnCourse,
                             const std::function<int(std::size_t)>& gateAfter = {}) {
    Timing whole(raceFile, 10 * 3600 * 1000);
    ASSERT_TRUE(whole.rig.session().TimingActive) << whole.said.str();
    whole.openCourses();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        whole.feed(lines[i]);
        SCOPED_TRACE("cut after line " + std::to_string(i + 1) + ": " + lines[i]);
        TempDir dir;
        const std::string copy = copyRace(raceFile, dir);
        Timing continued(copy, whole.clock.msOfDay());
        ASSERT_TRUE(continued.rig.session().TimingActive) << continued.said.str();
        bool anyOnCourse = false;
        for (int c = 0; c < courses; ++c) {
            const Course course = c == 0 ? Course::Blue : Course::Red;
            CourseState once = whole.state(course), again = continued.state(course);
            if (!wandStartKept) {
                once.timing.LastStartTime = again.timing.LastStartTime = 0;
                once.timing.LastStartTod = again.timing.LastStartTod = "";
            }
            EXPECT_EQ(again, once) << (c == 0 ? "Blue" : "Red") << "\n" << continued.said.str();
            if (c == 0 && gateAfter) {
                EXPECT_EQ(once.gateBib, gateAfter(i)) << "the racer in the gate";
            }
            anyOnCourse = anyOnCourse || !once.onCourse.empty();
        }
        if (anyOnCourse) ++cutsWithRacersOnCourse;
    }
}

// The shared Timy recording of a real run (64 racers, their bib entries and
// the timer's own run times among the pulses), cut after every line.
TEST(RunContinuedMemory, TheRecordingCutAfterEveryLineKeepsTheCourseAsTimingHadIt) {
    const std::vector<std::string> lines = test::recordingLines(test::timyRecording());
    ASSERT_EQ(lines.size(), 260u) << "fixture missing";
    const test::RecordedRun run = test::recordedRun(lines);
    TempDir dir;
    const std::string raceFile = test::writeRace(dir, RaceSpec{.maxOnCourse = 300, .bibs = run.starters});
    int withRacersOnCourse = 0;
    // The gate holds the next racer of the start order, none after the last.
    std::vector<int> gate;
    std::size_t started = 0;
    for (const auto& l : lines) {
        if (l.size() >= 23 && l.substr(6, 2) == "C0") ++started;
        gate.push_back(started < run.starters.size() ? run.starters[started] : 0);
    }
    everyCutKeepsTheCourses(raceFile, lines, 1, true, withRacersOnCourse, [&](std::size_t i) { return gate[i]; });
    EXPECT_GT(withRacersOnCourse, 100);
}

// Two intermediates, racers passing them between each other's starts and
// finishes: a continued run puts each racer back past the points he passed,
// and whatever a course keeps of its intermediate pulses comes back with it.
TEST(RunContinuedMemory, ARaceWithIntermediatesCutAfterEveryLine) {
    test::TimerSimulator timy("Timy");
    const auto line = [&](const char* channel, int m, int s, int hundredths = 0) {
        return timy.pulseText(channel, tod(10, m, s, hundredths));
    };
    const std::vector<std::string> lines{line("C0", 1, 0),      line("C5", 1, 30, 12), line("C0", 1, 40),
                                         line("C6", 2, 5, 32),  line("C5", 2, 11, 7),  line("C0", 2, 20),
                                         line("C1", 2, 40, 50), line("C6", 2, 45, 3),  line("C5", 2, 52),
                                         line("C1", 3, 20, 10), line("C6", 3, 30),     line("C1", 4, 0, 99)};
    TempDir dir;
    const std::string raceFile = test::writeRace(dir, RaceSpec{.racers = 4, .intCount = 2, .raceType = 2});
    int withRacersOnCourse = 0;
    everyCutKeepsTheCourses(raceFile, lines, 1, true, withRacersOnCourse);
    EXPECT_GE(withRacersOnCourse, 8);
}

// Parallel heats started by one wand (C0; Blue finishes on C1, Red ones on
// C2), the set penalty of 30 minutes for a DNF in run 1, F9 on a racer of a
// heat whose partner is in: on the Blue course, then on the Red one.
TEST(RunContinuedMemory, ParallelHeatsWithAPenaltyDnfOnEachCourseCutAfterEveryLine) {
    test::TimerSimulator timy("Timy");
    const auto line = [&](const char* channel, int m, int s, int hundredths = 0) {
        return timy.pulseText(channel, tod(10, m, s, hundredths));
    };
    const std::vector<std::string> lines{// Heat 1: 5 in, F9 on 1 (Blue): 1 gets his partner's finish plus the penalty.
                                         line("C0", 1, 0), line("C2", 2, 0, 50), "#F9 1",
                                         // Heat 2: both in, Blue first.
                                         line("C0", 2, 30), line("C1", 3, 30), line("C2", 3, 31, 25),
                                         // Heat 3: 3 in, F9 on 7 (Red).
                                         line("C0", 4, 0), line("C1", 5, 0, 40), "#F9 7",
                                         // Heat 4: both in, Red first.
                                         line("C0", 5, 30), line("C2", 6, 29, 10), line("C1", 6, 30, 70)};
    TempDir dir;
    const std::string raceFile = writeOneWandPenaltyRace(dir);
    int withRacersOnCourse = 0;
    everyCutKeepsTheCourses(raceFile, lines, 2, false, withRacersOnCourse);
    EXPECT_GE(withRacersOnCourse, 4);
    // Both penalties were given.
    RaceSettings s;
    s.RaceFilePath = raceFile;
    for (int bib : {1, 7}) EXPECT_EQ(LeadingNumber(ReadRacerRec(s, bib).value().E1Sec), 1800) << bib;
}

}  // namespace
}  // namespace vexal
