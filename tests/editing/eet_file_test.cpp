// The backup timer's run file loaded into the racers' hand times: only the
// chosen category's racers, a D status skipped, the first line's checks.

#include <gtest/gtest.h>

#include "editing/editor_race.h"
#include "editing/eet.h"

namespace vexal::test {
namespace {

TEST(EetSecondaryFile, OnlyTheChosenCategorysRacersGetTheBackupTimes) {
    EditorRace race;
    RaceSettings& s = race.rig.race;
    s.NumCats = 2;
    s.Cats.resize(3);
    s.cat(2).CatBibList = "31-40";
    race.write(35, makeRacer(RacerSpec(35, 5, "Other Cat", 2)));
    const RacerRec before35 = race.racer(35);
    const std::vector<std::string> lines = {
        "MGS1,12-12-2026,5,62.5,,,,,", "MGS1,12-12-2026,35,61.0,,,,,",    "",
        "MGS1,12-12-2026,0,60.0,,,,,", "MGS1,12-12-2026,1500,60.0,,,,,",  "MGS1,12-12-2026,7,59.1,DNF,,,,",
        "MGS1,12-12-2026,8,,,,,,",     "MGS1,12-12-2026,9,3725.125,,,,,",
    };
    const int applied = LoadSecondaryFile(lines, {"M", "GS", "1", "12-12-2026"}, 1, s, race.rig.boxes);
    EXPECT_EQ(applied, 3);
    EXPECT_EQ(race.racer(5).H1FTod, "00:01:02.500");
    EXPECT_EQ(race.racer(5).H1STod, "00:00:00.000");
    EXPECT_EQ(race.racer(8).H1FTod, std::string(12, ' '));
    EXPECT_EQ(race.racer(9).H1FTod, "01:02:05.125");
    EXPECT_EQ(race.racer(7).H1FTod, std::string(12, ' '));  // DNF in the backup timer
    EXPECT_EQ(race.racer(35), before35);
    EXPECT_TRUE(race.ui.ofKind("button").empty());  // a file of today: nothing asked
}

TEST(EetSecondaryFile, TheFirstLineMustBeTheRaceAsked) {
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"MGS12,12-12-2026,5,62.5,,,,,", "File NOT a Skelvane File"},
        {"MSL1,12-12-2026,5,62.5,,,,,", "File Contains a different Discipline SL"},
        {"LGS1,12-12-2026,5,62.5,,,,,", "File Contains a different Gender L"},
        {"MGS2,12-12-2026,5,62.5,,,,,", "File Contains a different RUN Number 2"},
    };
    for (const auto& c : cases) {
        EditorRace race;
        EXPECT_EQ(LoadSecondaryFile({c.line}, {"M", "GS", "1", "12-12-2026"}, 1, race.rig.race, race.rig.boxes), -1)
            << c.line;
        EXPECT_EQ(race.ui.lastBoxText(), c.message) << c.line;
        EXPECT_EQ(race.racer(5).H1FTod, std::string(12, ' ')) << c.line;
    }
    // Another day's file: the operator may stop the load.
    EditorRace race;
    race.ui.buttonAnswers = {1};
    EXPECT_EQ(LoadSecondaryFile({"MGS1,12-11-2026,5,62.5,,,,,"}, {"M", "GS", "1", "12-12-2026"}, 1, race.rig.race,
                                race.rig.boxes),
              -1);
    EXPECT_EQ(race.racer(5).H1FTod, std::string(12, ' '));
}

}  // namespace
}  // namespace vexal::test
