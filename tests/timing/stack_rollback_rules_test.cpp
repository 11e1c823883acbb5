// A stacked finish line given to a racer who finished already: a pass that
// cannot be saved leaves the race as it stood or whole after the line, and
// the assignment leaves the finish armed or disarmed as the operator had it.

#include <gtest/gtest.h>

#include <cerrno>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/error_state.h"
#include "common/guarded_files.h"
#include "common/text_routines.h"
#include "racefiles/pairing_file.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::tod;

// The disk steps counted since the watch was set; the one that fails as a
// failing disk fails it (none while failAt is 0), and whether the pass's
// journal had been handed to the disk whole before it.
int stepsSeen = 0;
int failAt = 0;
bool journalSynced = false;
bool journalKept = false;
int failOneStep(guarded::DiskStep step, const std::string& path) {
    ++stepsSeen;
    if (stepsSeen == failAt) {
        journalKept = journalSynced;
        return EIO;
    }
    const bool journal = path.size() > 4 && path.compare(path.size() - 4, 4, ".VXJ") == 0;
    if (journal && step == guarded::DiskStep::Sync) journalSynced = true;
    return 0;
}

// Four racers, three decimals kept. In run 2 run 1 is timed whole first
// (the start order stays). Racer 1 starts at h:01:00, racer 2 at h:01:30,
// racer 1 finishes at h:01:40.37.
struct StackRace : test::TimingRace {
    explicit StackRace(const test::RaceSpec& spec) : test::TimingRace(spec) {}
    std::string runTime(int bib) {
        const RacerRec r = racer(bib);
        return TrimStr(rig.race.CurRun == 2 ? r.E2Sec : r.E1Sec);
    }
    // Stacks a finish line of this time on the course; the line as the
    // stack shows it.
    std::string stack(double seconds, Course c = Course::Blue) {
        std::string l = rig.pulses().BuildPulseLine(c == Course::Blue ? "FINISH" : "FINISH RED", seconds);
        rig.stacks().push(c, l);
        return rig.stacks().lines(c)[0];
    }
};

struct FinishedRacer : StackRace {
    explicit FinishedRacer(int run) : StackRace({.racers = 4}) {
        if (run == 2) {
            start();
            openCourses();
            for (int i = 0; i < 4; ++i) pulse("C0", tod(10, 1, 30 * i));
            for (int i = 0; i < 4; ++i) pulse("C1", tod(10, 4, 20 + i));
            EXPECT_TRUE(onCourse().empty());
            EXPECT_TRUE(rig.saveHeaders().ok());
            session.Unload();
            test::makeRunTwo(rig.race.RaceFilePath);
            EXPECT_TRUE(rig.openRace(rig.race.RaceFilePath).ok());
        }
        start();
        openCourses();
        rig.race.KeepDecimals = 3;
        EXPECT_EQ(rig.race.CurRun, run);
        pulse("C0", tod(11, 1, 0));
        pulse("C0", tod(11, 1, 30));
        pulse("C1", tod(11, 1, 40, 37));
    }
};

// A parallel race started by one trigger: racer 1 (Blue) and his partner 5
// (Red) start at 11:01:00; the one of them on `first` finishes at
// 11:01:40.37, which starts his partner's clock.
struct OneTriggerPair : StackRace {
    explicit OneTriggerPair(Course first) : StackRace({.racers = 4, .raceType = 3, .dualType = 1}) {
        start();
        openCourses();
        rig.race.KeepDecimals = 3;
        rig.race.StartTrigger = "S";
        EXPECT_TRUE(createPairingFile(pairingFilePath(rig.race.RaceFilePath)).ok());
        int paired = 0;
        EXPECT_TRUE(PutPair(pairingFilePath(rig.race.RaceFilePath), 1, 5, paired).ok());
        pulse("C0", tod(11, 1, 0));
        pulse("C3", tod(11, 1, 0));
        pulse(first == Course::Blue ? "C1" : "C4", tod(11, 1, 40, 37));
    }
};

// The racers' records as the race's files hold them.
std::string records(StackRace& race, std::vector<int> bibs) {
    std::ostringstream o;
    for (int b : bibs) {
        const RacerRec r = race.racer(b);
        o << "racer " << b << ": flag " << r.FinFlg << " start " << r.S1Tod << '/' << r.S2Tod << " finish " << r.F1Tod
          << '/' << r.F2Tod << " runs " << TrimStr(r.E1Sec) << '/' << TrimStr(r.E2Sec) << " total " << TrimStr(r.Total)
          << "; ";
    }
    return o.str();
}

// A stacked line given with F6 to a finisher inside the timing pass, and
// each step of the disk at the pass's end failing in turn (the journal's
// write or flush, a race file's write or flush, a rename, the journal's
// emptying). A pass whose journal did not reach the disk whole is absent:
// the race's files stand as before the line was given (his finish of the
// run, his partner's start), the log says the step was not saved and why,
// the box says so and that timing stops, and a continued run puts back who
// is on course as before; the racer on course, or the partner, takes the
// next finish. A pass whose journal reached the disk is whole: the race
// goes on with the line taken, the log and the box say the step's files
// could not all be written then, and timing goes on.
TEST(StackRollbackRules, AWriteFailingInsideTheAssignmentLeavesTheRaceAsItStood) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<StackRace>()> race;
        Course course;
        int bib;           // the finisher given the stacked line
        int other;         // the racer on course, or his partner
        const char* next;  // the channel of the next finish, which the other takes
        int button;        // the course F6 asks for (0: not asked)
    };
    const Case cases[] = {
        {"run 1", [] { return std::make_unique<FinishedRacer>(1); }, Course::Blue, 1, 2, "C1", 0},
        {"run 2", [] { return std::make_unique<FinishedRacer>(2); }, Course::Blue, 1, 2, "C1", 0},
        {"one trigger, Blue", [] { return std::make_unique<OneTriggerPair>(Course::Blue); }, Course::Blue, 1, 5, "C4",
         2},
        {"one trigger, Red", [] { return std::make_unique<OneTriggerPair>(Course::Red); }, Course::Red, 5, 1, "C1", 1},
    };
    for (const Case& c : cases) {
        // F6 given on a race like it, with nothing failing: what the
        // assignment writes, and how many disk steps the pass's end takes.
        std::string whole;
        std::vector<std::string> wholeLog;
        int steps = 0;
        const auto giveLine = [&](StackRace& race, int failing) {
            const std::string chosen = race.stack(11 * 3600 + 60 + 52.125, c.course);
            race.ui.listAnswers = {chosen};
            race.rig.bibAnswers = {c.bib};
            if (c.button > 0) race.ui.buttonAnswers = {c.button};
            stepsSeen = 0;
            failAt = failing;
            journalSynced = journalKept = false;
            guarded::watchWrites(&failOneStep);
            race.command("F6");
            guarded::watchWrites(nullptr);
            failAt = 0;
        };
        {
            SCOPED_TRACE(std::string(c.name) + ", nothing failing");
            auto made = c.race();
            const std::size_t logBefore = made->log().size();
            giveLine(*made, 0);
            steps = stepsSeen;
            whole = records(*made, {c.bib, c.other});
            const std::vector<std::string> log = made->log();
            wholeLog.assign(log.begin() + static_cast<std::ptrdiff_t>(logBefore), log.end());
            ASSERT_FALSE(wholeLog.empty());
            EXPECT_NE(wholeLog[0].find("ASSIGNED FROM STACK TO " + std::to_string(c.bib)), std::string::npos)
                << wholeLog[0];
        }
        ASSERT_GE(steps, 3) << c.name << ": the pass's end took no steps of the disk";
        int absent = 0, kept = 0;
        for (int k = 1; k <= steps; ++k) {
            SCOPED_TRACE(std::string(c.name) + ", disk step " + std::to_string(k) + " fails");
            auto made = c.race();
            StackRace& race = *made;
            const std::string before = records(race, {c.bib, c.other});
            const std::vector<int> onBlue = race.onCourse(Course::Blue), onRed = race.onCourse(Course::Red);
            const std::size_t logBefore = race.log().size();
            const std::size_t shownBefore = race.ui.shown.size();
            giveLine(race, k);
            ASSERT_GE(stepsSeen, k);
            journalKept ? ++kept : ++absent;

            // The log: the step's lines when its journal was kept, then that
            // the step was not saved and why.
            const std::vector<std::string> log = race.log();
            std::vector<std::string> added(log.begin() + static_cast<std::ptrdiff_t>(logBefore), log.end());
            std::vector<std::string> expected = journalKept ? wholeLog : std::vector<std::string>{};
            ASSERT_EQ(added.size(), expected.size() + 1);
            for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(added[i], expected[i]);
            EXPECT_EQ(added.back().rfind("** THE LAST STEP WAS NOT SAVED - ", 0), 0u) << added.back();
            EXPECT_NE(added.back().find("Input/output"), std::string::npos) << added.back();
            std::vector<std::string> boxes;
            for (std::size_t i = shownBefore; i < race.ui.shown.size(); ++i)
                if (race.ui.shown[i].kind == "button" &&
                    race.ui.shown[i].text.find("could not be saved") != std::string::npos)
                    boxes.push_back(race.ui.shown[i].text);
            ASSERT_EQ(boxes.size(), 1u) << "the box says the step was not saved, once";
            EXPECT_NE(boxes[0].find("What the last step wrote could not be saved:"), std::string::npos) << boxes[0];
            EXPECT_NE(boxes[0].find("Input/output"), std::string::npos) << boxes[0];
            EXPECT_EQ(boxes[0].find("Timing stops") != std::string::npos, !journalKept) << boxes[0];

            if (journalKept) {
                // Whole: timing goes on with the line taken.
                EXPECT_EQ(race.rig.host.exits, 0);
                EXPECT_TRUE(race.session.TimingActive);
                EXPECT_EQ(records(race, {c.bib, c.other}), whole);
                EXPECT_EQ(race.rig.stacks().count(c.course), 0);
            } else {
                // Absent: timing stops, the files stand as before the line,
                // and a continued run puts back who is on course.
                EXPECT_EQ(race.rig.host.exits, 1);
                EXPECT_FALSE(race.session.TimingActive);
                EXPECT_EQ(records(race, {c.bib, c.other}), before);
                ASSERT_TRUE(race.rig.openRace(race.rig.race.RaceFilePath).ok());
                race.ui.buttonAnswers = {1};  // the racers put back on course, as listed
                race.session.Load();
                for (int i = 0; i < 20 && !race.session.TimingActive; ++i) race.tick();
                ASSERT_TRUE(race.session.TimingActive);
                race.openCourses();
                EXPECT_EQ(records(race, {c.bib, c.other}), before);
                EXPECT_EQ(race.onCourse(Course::Blue), onBlue);
                EXPECT_EQ(race.onCourse(Course::Red), onRed);
            }
            const int flag = race.racer(c.other).FinFlg;
            race.pulse(c.next, tod(11, 2, 20, 45));
            EXPECT_EQ(race.racer(c.other).FinFlg, flag + 1) << "the racer on course takes the next finish";
        }
        EXPECT_GE(absent, 1) << c.name << ": no step before the journal was on the disk was made to fail";
        EXPECT_GE(kept, 1) << c.name << ": no step after the journal was on the disk was made to fail";
    }
}

// The finish disarmed by the operator ("A") takes no finish pulse, but a
// stacked line he gives a racer on course with F6 still finishes him, once
// (the finishers' count goes up by one); the finish stays disarmed afterwards: the next pulse does not finish the racer
// behind him.
TEST(StackRollbackRules, AStackedLineFinishesARacerOnCourseOnceWhileTheFinishIsDisarmedAndLeavesItSo) {
    for (const int run : {1, 2}) {
        SCOPED_TRACE("run " + std::to_string(run));
        FinishedRacer race(run);
        race.pulse("C0", tod(11, 1, 45));  // racer 3
        race.command("A");
        ASSERT_EQ(race.loop.courses[0].FinishArmed, 0);
        const std::string chosen = race.stack(11 * 3600 + 60 + 52.125);
        const int finished = race.rig.ranking().counters().FinishedCount;
        race.ui.listAnswers = {chosen};
        race.rig.bibAnswers = {2};
        race.command("F6");
        race.tick();
        EXPECT_EQ(race.runTime(2), "00022.125");
        EXPECT_EQ(race.rig.stacks().count(Course::Blue), 0);
        EXPECT_EQ(race.rig.ranking().counters().FinishedCount, finished + 1);
        EXPECT_EQ(race.loop.courses[0].FinishArmed, 0);
        EXPECT_TRUE(race.session.grid.ArmBanner[0].visible);
        race.pulse("C1", tod(11, 2, 10));
        EXPECT_EQ(race.racer(3).FinFlg, run - 1);
        EXPECT_EQ(race.onCourse(), std::vector<int>{3});
    }
}

}  // namespace
}  // namespace vexal
