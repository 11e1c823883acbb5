// The log's gate lines stand for a gate only the log keeps: a gate that
// stood empty before a command (the start list run out) is nobody's gate,
// and a racer the command puts in it logs no line of a racer or of the
// ghost racer taken out of it. Each course's gate is its own: a session
// opened over the run puts back in each gate the racer put there, whichever
// course's line the log holds last.

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "racefiles/pairing_file.h"
#include "racefiles/race_list.h"
#include "timing/continued_run.h"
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
        ASSERT_EQ(TrimStr(race.rig.ranking().tables(Course::Blue).InGateText), "");
        for (const auto& [code, bib] : c.commands) race.command(code, bib);
        std::vector<std::string> gateLines;
        for (const std::string& l : race.log())
            if (l.find("the gate") != std::string::npos) gateLines.push_back(TrimStr(l));
        EXPECT_EQ(gateLines, std::vector<std::string>{});
    }
}

TEST(GateLeftRules, EachCoursesGateHoldsItsOwnRacerPutThereInASessionOpenedOverTheRun) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> putIn;  // the course's button (1 Red, 2 Blue), the bib
        std::string blue, red;                            // the gates after the session opened again
    };
    const Case cases[] = {
        {"Red's racer first, then Blue's", {{1, "9"}, {2, "3"}}, "3", "9"},
        {"Blue's racer first, then Red's", {{2, "3"}, {1, "9"}}, "3", "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir base;
        const std::string race = writeRace(base, RaceSpec{.racers = 6, .raceType = 3, .dualType = 1});
        ASSERT_TRUE(writeRaceList(raceListPath(race), {{1, "Heat 1", 1, 2}}).ok());
        ASSERT_TRUE(createPairingFile(pairingFilePath(race)).ok());
        auto gate = [](Timing& t, Course course) {
            return TrimStr(t.rig.ranking().tables(course).InGateText.substr(0, 4));
        };
        // The gate and the racers due after its racer, next up and on deck.
        auto rows = [](Timing& t, Course course) {
            const CourseTables& g = t.rig.ranking().tables(course);
            return std::vector<std::string>{g.InGateText, g.NextUpText, g.OnDeckText};
        };
        std::vector<std::string> blueRows, redRows;
        {
            Timing t(race, 10 * 3600 * 1000);
            t.openCourses();
            for (const auto& [button, bib] : c.putIn) {
                t.ui.answers = {{"SELECT COURSE", button}};
                t.command("F1", bib);
            }
            ASSERT_EQ(gate(t, Course::Blue), c.blue);
            ASSERT_EQ(gate(t, Course::Red), c.red);
            blueRows = rows(t, Course::Blue);
            redRows = rows(t, Course::Red);
            ASSERT_NE(TrimStr(blueRows[2]), "");
            ASSERT_NE(TrimStr(redRows[2]), "");
            ASSERT_TRUE(t.rig.saveHeaders().ok());
            t.rig.session().Unload();
        }
        Timing t(race, 10 * 3600 * 1000 + 60000);
        EXPECT_EQ(gate(t, Course::Blue), c.blue);
        EXPECT_EQ(gate(t, Course::Red), c.red);
        EXPECT_EQ(rows(t, Course::Blue), blueRows);
        EXPECT_EQ(rows(t, Course::Red), redRows);
    }
}

}  // namespace
}  // namespace vexal::test
