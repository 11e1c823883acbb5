// A moved finish on either course of a parallel race: the newest finisher
// goes back on course, the finisher before him takes the last finish pulse,
// even inside the acceptance delay, on his own course's finish channel; the
// course's armed state is what it was; with one finisher nothing happens.

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "ranking/text_columns.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

bool logHas(const std::vector<std::string>& log, const std::string& what) {
    for (const auto& l : log)
        if (l.find(what) != std::string::npos) return true;
    return false;
}

TEST(MoveFinishRules, TheFinisherBeforeTakesTheLastFinishOnEitherCourse) {
    struct Case {
        bool red;
        bool armed;  // the course's finish armed when the move is made
    } cases[] = {{false, true}, {false, false}, {true, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.red ? "Red" : "Blue") + (c.armed ? " armed" : " disarmed"));
        TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
        race.start();
        race.openCourses();
        const Course course = c.red ? Course::Red : Course::Blue;
        const std::size_t k = c.red ? 1 : 0;
        const char* startChannel = c.red ? "C3" : "C0";
        const char* finishChannel = c.red ? "C4" : "C1";
        const int b = c.red ? 5 : 1, f = c.red ? 6 : 2;
        race.pulse(startChannel, tod(10, 1, 0));
        race.pulse(startChannel, tod(10, 1, 30));
        race.pulse(finishChannel, tod(10, 2, 0));
        race.pulse(finishChannel, tod(10, 2, 10));  // 0.3 s acceptance delay long passed
        ASSERT_EQ(TrimStr(race.racer(b).E1Sec), "00060.00");
        ASSERT_EQ(TrimStr(race.racer(f).E1Sec), "00040.00");
        if (!c.armed) {
            race.rig.loop().ActiveCourse = c.red ? 2 : 1;
            race.command("A");
            ASSERT_EQ(race.rig.loop().courses[k].FinishArmed, 0);
        }
        const int otherArmed = race.rig.loop().courses[1 - k].FinishArmed;
        race.ui.buttonAnswers = {c.red ? 1 : 2, 0};  // the course; "&Yes" (the cancel button)
        race.command("WF");
        EXPECT_EQ(TrimStr(race.racer(b).E1Sec), "00070.00") << "10:02:10 less his start";
        EXPECT_DOUBLE_EQ(race.racer(b).F1Tod, 36130);
        EXPECT_EQ(TrimStr(race.racer(f).E1Sec), "");
        EXPECT_EQ(race.onCourse(course), std::vector<int>{f});
        EXPECT_EQ(race.rig.ranking().tables(course).LastFinishers[1].bib(), b);
        EXPECT_EQ(race.loop.courses[k].LastFinishersCount, 1);
        EXPECT_EQ(race.loop.courses[1 - k].LastFinishersCount, 0);
        EXPECT_EQ(race.rig.loop().courses[k].FinishArmed, c.armed ? 1 : 0);
        EXPECT_EQ(race.rig.loop().courses[1 - k].FinishArmed, otherArmed);
        const auto log = race.log();
        EXPECT_TRUE(logHas(log, "*** REVERSE False Finish ***"));
        EXPECT_TRUE(logHas(log, "FINISH PULSE moved from " + rightText(std::to_string(f), 3) + " to " +
                                    rightText(std::to_string(b), 3)));
        // The finish line given to him is his own course's, at the last
        // finish's time, and heads his run lines.
        bool lineLogged = false;
        for (std::size_t i = 0; i + 1 < log.size(); ++i) {
            if (log[i].find(finishChannel) != std::string::npos && log[i].find("10 02 10") != std::string::npos &&
                log[i + 1].find("Run 1 Time") != std::string::npos)
                lineLogged = true;
        }
        EXPECT_TRUE(lineLogged);
    }
}

// In a race where a racer may run on either course, the finisher before
// the newest is restarted in the other course's gate: his run is gone from
// his record and from his course's finishers. The move gives him no
// finish: he waits in the other gate with his run still empty. On either
// course.
TEST(MoveFinishRules, AFinisherRestartedOnTheOtherCourseIsNotFinishedAgain) {
    for (const bool red : {false, true}) {
        SCOPED_TRACE(red ? "Red" : "Blue");
        TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
        race.start();
        race.openCourses();
        race.rig.race.DualType = 2;
        const Course other = red ? Course::Blue : Course::Red;
        const std::size_t k = red ? 1 : 0;
        const char* startChannel = red ? "C3" : "C0";
        const char* finishChannel = red ? "C4" : "C1";
        const int b = red ? 5 : 1;
        race.pulse(startChannel, tod(10, 1, 0));
        race.pulse(startChannel, tod(10, 1, 30));
        race.pulse(finishChannel, tod(10, 2, 0));
        race.pulse(finishChannel, tod(10, 2, 10, 37));
        ASSERT_EQ(race.loop.courses[k].LastFinishersCount, 2);

        // The other course; his category there: Yes; restart: Yes; sure: Yes.
        race.ui.buttonAnswers = {red ? 2 : 1, 1, 1, 1};
        race.command("F1", std::to_string(b));
        ASSERT_EQ(TrimStr(race.rig.ranking().tables(other).InGateText.substr(0, 4)), std::to_string(b));
        ASSERT_EQ(race.racer(b).FinFlg, 0);
        ASSERT_EQ(race.loop.courses[k].LastFinishersCount, 1) << "his run left his course's finishers";

        race.ui.shown.clear();
        race.ui.buttonAnswers = {red ? 1 : 2, 0};  // the course; "&Yes" (the cancel button)
        race.command("WF");
        const RacerRec back = race.racer(b);
        EXPECT_EQ(back.FinFlg, 0);
        EXPECT_EQ(back.F1Tod, -1);
        EXPECT_EQ(TrimStr(back.E1Sec), "");
        EXPECT_TRUE(race.onCourse(other).empty());
        EXPECT_EQ(TrimStr(race.rig.ranking().tables(other).InGateText.substr(0, 4)), std::to_string(b));
        const auto log = race.log();
        EXPECT_FALSE(logHas(log, "FINISH PULSE moved from")) << "nobody took the last finish";
    }
}

// One finisher only: there is no finisher before him; nothing is asked or
// changed.
TEST(MoveFinishRules, WithOneFinisherNothingHappens) {
    for (const bool red : {false, true}) {
        SCOPED_TRACE(red ? "Red" : "Blue");
        TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
        race.start();
        race.openCourses();
        race.pulse(red ? "C3" : "C0", tod(10, 1, 0));
        race.pulse(red ? "C4" : "C1", tod(10, 2, 0));
        race.ui.shown.clear();
        race.ui.buttonAnswers = {red ? 1 : 2, 1};
        race.command("WF");
        EXPECT_EQ(race.ui.ofKind("button").size(), 1u) << "only the course was asked";
        EXPECT_EQ(TrimStr(race.racer(red ? 5 : 1).E1Sec), "00060.00");
        EXPECT_EQ(race.loop.courses[red ? 1 : 0].LastFinishersCount, 1);
    }
}

}  // namespace
}  // namespace vexal::test
