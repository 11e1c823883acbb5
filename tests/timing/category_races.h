#pragma once
// Races of the timing tests whose categories are not all on a course:
// categories added to a race after its first, starting in bib order.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "racefiles/pairing_file.h"
#include "racefiles/race_list.h"
#include "timing/timing_race.h"

namespace vexal::test {

// Adds category cat of bibs from..from+3 to the race, starting in bib order
// (on no course yet).
inline void addCategory(const std::string& raceFile, int cat, int from) {
    FixtureWrites pass;
    RaceSettings s;
    s.RaceFilePath = raceFile;
    // Every category's settings, then the courses' own.
    for (int c = cat - 1; c >= 1; --c) ASSERT_TRUE(LoadRaceHdr(s, c, Course::Blue, 36000).ok());
    ASSERT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
    if (s.DualType > 0) {
        ASSERT_TRUE(LoadRaceHdr(s, 0, Course::Red, 36000).ok());
    }
    const std::array<std::int16_t, 2> onCourses = s.CurCat;
    s.NumCats = static_cast<std::int16_t>(cat);
    s.Cats.resize(static_cast<std::size_t>(cat + 1));
    CategorySettings& added = s.cat(cat);
    added.CatBibList = std::to_string(from) + "-" + std::to_string(from + 3);
    added.CatRacers = 4;
    added.CatCodex = "NONE";
    added.CatForerunner = "N";
    s.CurCat[0] = static_cast<std::int16_t>(cat);
    ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    s.CurCat = onCourses;
    ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    if (s.DualType > 0) {
        ASSERT_TRUE(SaveRaceHdr(s, Course::Red).ok());
    }
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(
            WriteRacerRec(s, from + i, makeRacer(RacerSpec(from + i, i + 1, "Racer " + std::to_string(from + i), cat)))
                .ok());
}

// Two courses whose categories are not paired (a round robin): category 1
// (bibs 1-4) on Blue, 2 (5-8) on Red, each course with its own start (Blue
// C0, Red C3) and finish (Blue C1, Red C4), and category 3 (9-12) on
// neither yet.
inline std::string roundRobinRace(TempDir& dir) {
    const std::string race = writeRace(dir, RaceSpec{.racers = 4, .raceType = 3, .dualType = 2});
    FixtureWrites pass;
    EXPECT_TRUE(writeRaceList(raceListPath(race), {{1, "Heat 1", 1, 2}}).ok());
    EXPECT_TRUE(createPairingFile(pairingFilePath(race)).ok());
    addCategory(race, 3, 9);
    return race;
}

// One course running category 1 (bibs 1-4, start C0, finish C1), and
// category 2 (5-8) on no course yet.
inline std::string twoCategoriesOnOneCourse(TempDir& dir) {
    const std::string race = writeRace(dir, RaceSpec{.racers = 4});
    addCategory(race, 2, 5);
    return race;
}

}  // namespace vexal::test
