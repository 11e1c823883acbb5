#pragma once
// The parallel race of the timing tests set to one of its rounds.

#include <gtest/gtest.h>

#include <string>

#include "racefiles/race_file.h"
#include "support/fixture_pass.h"

namespace vexal::test {

// The race set to a round of its parallel race: 1 its qualification race,
// above 1 a round of that many racers.
inline void setRound(const std::string& raceFile, int round) {
    FixtureWrites pass;
    RaceSettings s;
    s.RaceFilePath = raceFile;
    for (int cat : {2, 1}) {
        ASSERT_TRUE(LoadRaceHdr(s, cat, Course::Blue, 36000).ok());
        s.ParRound = static_cast<std::int16_t>(round);
        s.PairRacers = 8;
        s.CurCat[0] = static_cast<std::int16_t>(cat);
        ASSERT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    }
    s.CurCat[1] = 2;
    ASSERT_TRUE(SaveRaceHdr(s, Course::Red).ok());
}

}  // namespace vexal::test
