// A parallel race whose two courses are started together, with the set
// penalty of 30 minutes for a DNF in run 1: F9 on one racer of a heat whose
// partner has finished gives him a finish at the partner's start plus the
// penalty. That finish lies half an hour ahead of the timer; the heats that
// follow must still be timed, on both courses, whichever way the courses are
// started (the start wand, or the key T).

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "common/time_units.h"
#include "racefiles/pairing_file.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

struct PenaltyRace : TimingRace {
    explicit PenaltyRace(const std::string& trigger) : TimingRace({.racers = 4, .raceType = 3, .dualType = 1}) {
        start();
        openCourses();
        RaceSettings& s = rig.race;
        s.StartTrigger = trigger;
        s.ParRound = -1;
        s.cat(1).CatPenaltyRuns = 1;
        s.cat(1).CatPenaltyTime = 1800.0;
        EXPECT_TRUE(createPairingFile(pairingFilePath(s.RaceFilePath)).ok());
    }
    // One start for both courses: the wand's line, or the key T at that time.
    void startHeat(const std::string& trigger, std::int64_t units) {
        if (trigger == "S") {
            pulse("C0", units);
            return;
        }
        clock.setMsOfDay(units / 100);
        command("T");
        drain();
    }
    // F9 on the racer, from the screen that names his course.
    void dnf(int bib) {
        rig.loop().CourseFromScreen = 1;
        command("F9", std::to_string(bib));
        drain();
    }
};

TEST(ParallelDnfHeats, AfterAPenaltyFinishTheNextHeatIsTimedOnBothCourses) {
    struct Case {
        const char* trigger;
        int dnfBib;         // 1 on the Blue course, 5 on the Red one
        const char* other;  // the channel his partner finishes on
        int partner;
    } cases[] = {
        {"S", 1, "C4", 5},
        {"S", 5, "C1", 1},
        {"T", 1, "C4", 5},
        {"T", 5, "C1", 1},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.trigger) + ", DNF of " + std::to_string(c.dnfBib);
        PenaltyRace race(c.trigger);
        race.startHeat(c.trigger, tod(10, 1, 0));
        ASSERT_EQ(race.onCourse(Course::Blue), std::vector<int>{1}) << what;
        ASSERT_EQ(race.onCourse(Course::Red), std::vector<int>{5}) << what;
        race.pulse(c.other, tod(10, 2, 0, 50));
        ASSERT_EQ(race.racer(c.partner).FinFlg, 1) << what;

        race.dnf(c.dnfBib);
        const RacerRec out = race.racer(c.dnfBib);
        // The partner's start (his own finish, the first of the pair) plus 30 minutes.
        EXPECT_DOUBLE_EQ(out.F1Tod, 36120.5 + 1800) << what;
        EXPECT_EQ(TrimStr(out.E1Sec), "01800.00") << what;
        EXPECT_EQ(TrimStr(out.Stat1), "") << what;

        // The next heat: racers 2 and 6, each finish a real timer pulse.
        race.startHeat(c.trigger, tod(10, 2, 30));
        race.pulse("C1", tod(10, 3, 30));
        race.pulse("C4", tod(10, 3, 31, 25));
        for (int bib : {2, 6}) {
            EXPECT_EQ(race.racer(bib).FinFlg, 1) << what << ": racer " << bib;
        }
        EXPECT_DOUBLE_EQ(race.racer(2).F1Tod, 36210) << what;
        EXPECT_DOUBLE_EQ(race.racer(6).F1Tod, 36211.25) << what;
        EXPECT_EQ(TrimStr(race.racer(6).E1Sec), "00001.25") << what << ": behind his partner";
        EXPECT_EQ(race.rig.stacks().count(Course::Blue), 0) << what;
        EXPECT_EQ(race.rig.stacks().count(Course::Red), 0) << what;
        EXPECT_TRUE(race.onCourse(Course::Blue).empty()) << what;
        EXPECT_TRUE(race.onCourse(Course::Red).empty()) << what;
    }
}

// The same race in a qualification: the racer of one gate does not start
// and his partner races the ghost racer. F9 on the partner while he is on
// course settles the heat for him: with the other racer out (DNS) he is
// given a finish at his own start, a run of 0 that wins it, and no DNF;
// neither the penalty nor the plain DNF is his. On either course, whichever
// way the courses are started.
TEST(ParallelDnfHeats, TheRacerWhosePartnerIsOutWinsTheHeatAtHisOwnStart) {
    struct Case {
        const char* trigger;
        int dnsBib;    // does not start: 1 on the Blue course, 5 on the Red one
        int course;    // the course question's answer for him: 2 Blue, 1 Red
        int racer;     // his partner, who races the ghost
        Course raced;  // the partner's course
    } cases[] = {
        {"S", 1, 2, 5, Course::Red},
        {"S", 5, 1, 1, Course::Blue},
        {"T", 1, 2, 5, Course::Red},
        {"T", 5, 1, 1, Course::Blue},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.trigger) + ", DNS of " + std::to_string(c.dnsBib);
        PenaltyRace race(c.trigger);
        race.rig.race.ParRound = 1;
        race.ui.buttonAnswers = {c.course, 2};  // his course; "Race a GHOST Racer": Yes
        race.command("F4", std::to_string(c.dnsBib));
        ASSERT_EQ(TrimStr(race.racer(c.dnsBib).Stat1), "DNS") << what;
        race.startHeat(c.trigger, tod(10, 1, 0, 25));
        ASSERT_EQ(race.onCourse(c.raced), std::vector<int>{c.racer}) << what;
        const double start = race.racer(c.racer).S1Tod;
        ASSERT_GT(start, 36000) << what;
        race.ui.shown.clear();

        race.dnf(c.racer);
        const RacerRec out = race.racer(c.racer);
        EXPECT_EQ(out.FinFlg, 1) << what;
        EXPECT_EQ(toUnits(out.F1Tod), toUnits(start)) << what << ": finished at his own start";
        EXPECT_EQ(TrimStr(out.E1Sec), "00000.00") << what;
        EXPECT_EQ(TrimStr(out.Stat1), "") << what;
        EXPECT_TRUE(race.onCourse(c.raced).empty()) << what;
        EXPECT_TRUE(race.run.PendingDnfBibs.empty()) << what;
        EXPECT_EQ(race.ui.ofKind("button").size(), 0u) << what << ": nothing asked";
        EXPECT_EQ(TrimStr(race.racer(c.dnsBib).Stat1), "DNS") << what;
    }
}

}  // namespace
}  // namespace vexal::test
