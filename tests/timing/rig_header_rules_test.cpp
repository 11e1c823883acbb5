// The replay driver (and the tests' rig) opens a race as the program does:
// each course takes up the category the race file names as its current
// one. Leaving timing saves the race header of every course the race has:
// the Blue course's alone in a race on one course, the Red course's too in
// a race on two, each with its own course's values.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "common/text_routines.h"
#include "racefiles/race_file.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::TimingRace;

RaceSettings headerOnDisk(const std::string& raceFile, Course course) {
    RaceSettings s;
    s.RaceFilePath = raceFile;
    EXPECT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
    if (course == Course::Red) {
        EXPECT_TRUE(LoadRaceHdr(s, 0, Course::Red, 36000).ok());
    }
    return s;
}

TEST(RigHeaderRules, LeavingTimingSavesTheHeaderOfEachCourse) {
    for (const int dualType : {0, 1}) {
        SCOPED_TRACE(dualType == 0 ? "one course" : "two courses");
        TimingRace race({.racers = 4, .raceType = dualType == 0 ? 1 : 3, .dualType = dualType});
        race.start();
        RaceSettings& s = race.rig.race;
        s.NextStartPos[0] = 3;
        s.NextStartPos[1] = 4;
        ASSERT_TRUE(race.rig.saveHeaders().ok());
        EXPECT_EQ(headerOnDisk(s.RaceFilePath, Course::Blue).NextStartPos[0], 3);
        if (dualType > 0) {
            EXPECT_EQ(headerOnDisk(s.RaceFilePath, Course::Red).NextStartPos[1], 4);
        }
    }
}

TEST(RigHeaderRules, OpeningARaceKeepsEachCoursesCurrentCategory) {
    struct Case {
        const char* what;
        std::array<std::int16_t, 2> current;
        std::string blueGate, redGate;
    };
    // Category 1 holds bibs 1 to 4, category 2 bibs 5 to 8.
    const Case cases[] = {
        {"category 1 on Blue, 2 on Red", {1, 2}, "1", "5"},
        {"category 2 on Blue, 1 on Red", {2, 1}, "5", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
        RaceSettings& s = race.rig.race;
        s.CurCat = c.current;
        ASSERT_TRUE(race.rig.saveHeaders().ok());
        ASSERT_TRUE(race.rig.openRace(s.RaceFilePath).ok());
        EXPECT_EQ(race.rig.race.CurCat, c.current);
        race.start();
        EXPECT_EQ(TrimStr(race.rig.blue().InGateText.substr(0, 4)), c.blueGate);
        EXPECT_EQ(TrimStr(race.rig.red().InGateText.substr(0, 4)), c.redGate);
    }
}

}  // namespace
}  // namespace vexal
