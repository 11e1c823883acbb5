// A bye given from the timing screen is written to the timing log and kept
// in the race header of the course whose racer got it at once: when that
// write fails, the operator is told and the timing log says which course's
// header was not saved.

#include <gtest/gtest.h>

#include <filesystem>

#include "common/text_routines.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::TimingRace;

bool logHas(const std::vector<std::string>& log, const std::string& what) {
    for (const auto& l : log)
        if (l.find(what) != std::string::npos) return true;
    return false;
}

TEST(ByeHeaderRules, AByeIsLoggedAndSavesTheHeaderOfTheCourseWhoseRacerGotIt) {
    struct Case {
        const char* what;
        std::string dnsBib;
        std::vector<int> answers;  // the course asked, then "Get By"; every error box after: Ignore
        int byeBib;
        std::string byeLine, notSaved;
    };
    const Case cases[] = {
        {"Blue racer DNS: the Red racer's bye", "1", {2, 2}, 5, "   5 -- Run 1 Time: 000.000 -- Racer awarded a BY",
         "*** RACE HEADER NOT SAVED (RED)"},
        {"Red racer DNS: the Blue racer's bye", "5", {1, 2}, 1, "   1 -- Run 1 Time: 000.000 -- Racer awarded a BY",
         "*** RACE HEADER NOT SAVED (BLUE)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
        race.start();
        race.openCourses();
        race.rig.race.StartTrigger = "S";
        race.rig.race.ParRound = 16;
        ASSERT_EQ(TrimStr(race.rig.blue().InGateText.substr(0, 4)), "1");
        ASSERT_EQ(TrimStr(race.rig.red().InGateText.substr(0, 4)), "5");
        // A folder stands where the race file was: no header can be written.
        const std::string path = race.rig.race.RaceFilePath;
        race.rig.race.heldFiles.drop();
        std::filesystem::remove(path);
        std::filesystem::create_directory(path);
        race.ui.buttonAnswers.assign(c.answers.begin(), c.answers.end());
        race.command("F4", c.dnsBib);
        ASSERT_EQ(race.racer(c.byeBib).FinFlg, 1) << "the bye was given";
        const auto log = race.log();
        EXPECT_TRUE(logHas(log, c.byeLine));
        EXPECT_TRUE(logHas(log, c.notSaved));
    }
}

}  // namespace
}  // namespace vexal
