// The log's gate lines stand for a gate only the log keeps: a gate that
// stood empty before a command (the start list run out) is nobody's gate,
// and a racer the command puts in it logs no line of a racer or of the
// ghost racer taken out of it.

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

TEST(GateLeftRules, AGateThatStoodEmptyBeforeACommandLogsNoGateLine) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> commands;  // after the only racer started
    };
    const Case cases[] = {
        {"his false start sends him back to the gate", {{"FS", ""}}},
        {"his false start, then his DNS", {{"FS", ""}, {"F4", "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimingRace race({.racers = 1});
        race.start();
        race.openCourses();
        race.pulse("C0", tod(10, 1, 0));
        ASSERT_EQ(TrimStr(race.rig.ranking.tables(Course::Blue).InGateText), "");
        for (const auto& [code, bib] : c.commands) race.command(code, bib);
        std::vector<std::string> gateLines;
        for (const std::string& l : race.log())
            if (l.find("the gate") != std::string::npos) gateLines.push_back(TrimStr(l));
        EXPECT_EQ(gateLines, std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace vexal::test
