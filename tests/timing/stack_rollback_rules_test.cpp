// A stacked finish line given to a racer who finished already: a record
// write that fails inside the assignment finishes nobody with the line, and
// the assignment leaves the finish armed or disarmed as the operator had it.

#include <gtest/gtest.h>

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

// The writes counted since the watch was set, and the one that fails as a
// disk gone away would fail it (none while failAt is 0).
int writesSeen = 0;
int failAt = 0;
int failOneWrite(guarded::DiskStep, const std::string&) {
    if (++writesSeen == failAt)
        throw VexalError(errnum::DeviceIo, "The disk holding the race is gone.", "WriteRacerRec");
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

// Where the race stands, as the operator and the files see it.
std::string standing(StackRace& race, Course c, std::vector<int> bibs) {
    std::ostringstream o;
    const std::size_t ci = c == Course::Blue ? 0 : 1;
    o << "on Blue:";
    for (int b : race.onCourse(Course::Blue)) o << ' ' << b;
    o << "; on Red:";
    for (int b : race.onCourse(Course::Red)) o << ' ' << b;
    const int n = race.loop.courses[ci].LastFinishersCount;
    o << "; finishers " << n;
    const CourseTables& t = race.rig.ranking().tables(c);
    if (n > 0) o << ", newest " << t.LastFinishers[1].bib() << ' ' << TrimStr(t.LastFinishers[1].RunText);
    o << "; finished " << race.rig.ranking().counters().FinishedCount << "; stacked " << race.rig.stacks().count(c);
    for (int b : bibs) {
        const RacerRec r = race.racer(b);
        o << "; racer " << b << ": flag " << r.FinFlg << " start " << r.S1Tod << '/' << r.S2Tod << " finish " << r.F1Tod
          << '/' << r.F2Tod << " runs " << TrimStr(r.E1Sec) << '/' << TrimStr(r.E2Sec) << " total " << TrimStr(r.Total);
    }
    return o.str();
}

// Whichever write of the assignment fails inside it (his new finish, his
// partner's start): the race stands as it stood before (his finish of the
// run in his record and in the finishers' list, his partner's start, who is
// on course), the line stays on the stack, the caller is given no run lines
// to log, and the log and the box say the line was not taken and why, below
// the assignment. The racer on course, or the partner, takes the next finish.
TEST(StackRollbackRules, AWriteFailingInsideTheAssignmentLeavesTheRaceAsItStood) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<StackRace>()> race;
        Course course;
        int bib;           // the finisher given the stacked line
        int other;         // the racer on course, or his partner
        const char* next;  // the channel of the next finish, which the other takes
    };
    const Case cases[] = {
        {"run 1", [] { return std::make_unique<FinishedRacer>(1); }, Course::Blue, 1, 2, "C1"},
        {"run 2", [] { return std::make_unique<FinishedRacer>(2); }, Course::Blue, 1, 2, "C1"},
        {"one trigger, Blue", [] { return std::make_unique<OneTriggerPair>(Course::Blue); }, Course::Blue, 1, 5, "C4"},
        {"one trigger, Red", [] { return std::make_unique<OneTriggerPair>(Course::Red); }, Course::Red, 5, 1, "C1"},
    };
    for (const Case& c : cases) {
        int refusals = 0;
        for (int k = 2; k <= 12; ++k) {
            SCOPED_TRACE(std::string(c.name) + ", write " + std::to_string(k) + " fails");
            auto made = c.race();
            StackRace& race = *made;
            const std::string before = standing(race, c.course, {c.bib, c.other});
            const std::string chosen = race.stack(11 * 3600 + 60 + 52.125, c.course);
            const std::string stackedBefore = standing(race, c.course, {c.bib, c.other});
            const std::size_t logBefore = race.log().size();
            const std::size_t shownBefore = race.ui.shown.size();

            std::string inHand = chosen;
            RunLogLines lines;
            writesSeen = 0;
            failAt = k;
            guarded::watchWrites(&failOneWrite);
            bool taken = false, escaped = false;
            try {
                taken = race.rig.assign().AssignStackPulse(c.course, c.bib, chosen, inHand, lines);
            } catch (const std::exception&) {
                escaped = true;  // past the assignment: the pass's own guard takes it
            }
            guarded::watchWrites(nullptr);
            failAt = 0;
            if (taken || escaped || writesSeen < k) continue;
            ++refusals;

            EXPECT_EQ(standing(race, c.course, {c.bib, c.other}), stackedBefore)
                << "before the line was stacked: " << before;
            EXPECT_TRUE(inHand.empty());
            EXPECT_EQ(lines.run1 + lines.run2 + lines.total, "");

            // The log: the assignment, then why, then that the line was not taken.
            const std::vector<std::string> log = race.log();
            std::vector<std::string> added(log.begin() + static_cast<std::ptrdiff_t>(logBefore), log.end());
            const std::string assignedTo = "ASSIGNED FROM STACK TO " + std::to_string(c.bib);
            const auto assigned = std::find_if(added.begin(), added.end(), [&](const std::string& l) {
                return l.find(assignedTo) != std::string::npos;
            });
            ASSERT_NE(assigned, added.end());
            ASSERT_EQ(added.end() - assigned, 4) << "the log after the assignment holds its line, why and the refusal";
            EXPECT_EQ(TrimStr(*(assigned + 1)), TrimStr(chosen));
            EXPECT_EQ(*(assigned + 2), "The disk holding the race is gone.");
            const std::string notTaken = "was not taken by racer " + std::to_string(c.bib);
            EXPECT_NE((assigned + 3)->find(notTaken), std::string::npos) << *(assigned + 3);
            std::vector<std::string> boxes;
            for (std::size_t i = shownBefore; i < race.ui.shown.size(); ++i)
                if (race.ui.shown[i].kind != "sound" && race.ui.shown[i].kind != "beep")
                    boxes.push_back(race.ui.shown[i].text);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].find(notTaken), std::string::npos) << boxes[0];
            EXPECT_NE(boxes[0].find("The disk holding the race is gone."), std::string::npos) << boxes[0];

            const int flag = race.racer(c.other).FinFlg;
            race.pulse(c.next, tod(11, 2, 20, 45));
            EXPECT_EQ(race.racer(c.other).FinFlg, flag + 1) << "the racer on course takes the next finish";
        }
        EXPECT_GE(refusals, 1) << c.name << ": no write inside the assignment was made to fail";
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
