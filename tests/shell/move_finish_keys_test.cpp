// A moved finish asked for with the keys, on a course whose newest finisher
// is a racer given "DNS" in the gate: the program refuses to put the DNS back
// on course, still gives the racer before him the last finish, and leaves no
// bib behind for the command that follows.

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "racefiles/pairing_file.h"
#include "racefiles/race_list.h"
#include "racefiles/racer_file.h"
#include "ranking/text_columns.h"
#include "reports/timing_log.h"
#include "shell/wired_program.h"
#include "timing/screen_input.h"

namespace vexal::test {
namespace {

std::vector<std::string> timingLog(const std::string& racePath) {
    return TempDir::readLines(timingLogPath(racePath));
}

int logLinesWith(const std::vector<std::string>& log, const std::string& what) {
    int n = 0;
    for (const auto& l : log) n += l.find(what) != std::string::npos;
    return n;
}

struct CourseCase {
    const char* what;
    bool red;
    const char* startChannel;
    const char* finishChannel;
    int first, second;  // the first racer of the course's start list, and the next
};

TEST(MoveFinishKeys, ARefusedFalseFinishStillMovesTheFinishAndLeavesNoBibForTheNextCommand) {
    const CourseCase cases[] = {
        {"Blue, individual race", false, "C0", "C1", 1, 2},
        {"Red, parallel race", true, "C3", "C4", 5, 6},
    };
    for (const CourseCase& c : cases) {
        SCOPED_TRACE(c.what);
        WiredProgram p;
        const std::string path = p.writeCourseRace(c.red);
        ASSERT_NO_FATAL_FAILURE(p.startTiming(path));
        TimingSession& session = p.timing->session();
        PulseLoopState& loop = p.timing->core.loop();
        ScreenInput& input = p.screen.input();
        const std::size_t k = c.red ? 1 : 0;
        if (c.red) {
            // The Red course takes its pulses and is armed, and is the course
            // marked on the screen.
            session.SelectRedCourse();
            if (p.timing->core.loop().courses[k].IgnorePulses) p.command("I");
            session.SelectRedCourse();
            if (!loop.courses[k].FinishArmed) p.command("A");
            session.SelectRedCourse();
        }
        ASSERT_FALSE(p.timing->core.loop().courses[k].IgnorePulses);
        ASSERT_TRUE(loop.courses[k].FinishArmed);
        CourseTables& t = p.timing->ranking().tables(c.red ? Course::Red : Course::Blue);
        auto record = [&](int bib) {
            auto r = ReadRacerRec(p.app->race, bib);
            EXPECT_TRUE(r.ok());
            return r.ok() ? *r : RacerRec{};
        };

        p.pulse(c.startChannel, tod(10, 1, 0));
        p.pulse(c.finishChannel, tod(10, 2, 0));
        ASSERT_EQ(TrimStr(record(c.first).E1Sec), "00060.00");
        ASSERT_EQ(TrimStr(t.InGateText.substr(0, 4)), std::to_string(c.second));

        // F4 on the racer in the gate: he is the newest "finisher", with DNS.
        p.ui.inputAnswers = {InputBoxAnswer{1, std::to_string(c.second)}};
        input.keyDown(vk::F1 + 3, 0);
        p.tick();
        ASSERT_EQ(t.LastFinishers[1].bib(), c.second);
        ASSERT_EQ(TrimStr(t.LastFinishers[1].RunText), "DNS");
        ASSERT_EQ(t.LastFinishers[2].bib(), c.first);

        // Shift+F, answered Yes (the question's cancel button): the DNS
        // cannot go back on course (message 25), and the racer before him
        // takes the last finish again.
        p.ui.shown.clear();
        p.ui.buttonAnswers = {0};
        input.keyDown(vk::Shift, 1);
        input.keyDown('F', 1);
        input.keyUp(vk::Shift);
        ASSERT_EQ(p.app->neighbours.TimingCommand, "WF");
        p.tick();
        int refused = 0;
        for (const auto& b : p.ui.shown) refused += b.text.find("USE F1 - IN GATE") != std::string::npos;
        EXPECT_EQ(refused, 1);
        EXPECT_TRUE(loop.CommandBib.empty()) << loop.CommandBib;
        auto log = timingLog(path);
        const std::string moved = "FINISH PULSE moved from " + rightText(std::to_string(c.second), 3) + " to " +
                                  rightText(std::to_string(c.first), 3);
        EXPECT_EQ(logLinesWith(log, moved), 1) << moved;
        EXPECT_EQ(TrimStr(record(c.first).E1Sec), "00060.00");
        EXPECT_EQ(record(c.first).FinFlg, 1);
        EXPECT_EQ(t.LastFinishers[1].bib(), c.first);
        EXPECT_EQ(t.NumOnCourse(), 0);
        EXPECT_EQ(TrimStr(record(c.second).Stat1), "DNS") << "the DNS stands";

        // F8, its bib question left without an answer: nothing moves.
        p.ui.inputAnswers.clear();
        input.keyDown(vk::F1 + 7, 0);
        ASSERT_EQ(p.app->neighbours.TimingCommand, "F8");
        p.tick();
        EXPECT_FALSE(p.ui.ofKind("input").empty()) << "the bib is asked";
        EXPECT_EQ(TrimStr(record(c.first).E1Sec), "00060.00") << "his run time stays";
        EXPECT_EQ(record(c.first).FinFlg, 1);
        EXPECT_EQ(t.NumOnCourse(), 0) << "nobody is put back on course";
        log = timingLog(path);
        EXPECT_EQ(logLinesWith(log, "False Finish " + rightText(std::to_string(c.first), 4)), 0);
    }
}

}  // namespace
}  // namespace vexal::test
