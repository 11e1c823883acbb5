// A race of two categories with live results to a manager on 127.0.0.1:
// bibs 1-3 (codex XY7101) and 4-6 (XY7102), racers 4-6 of category 2 on
// file. Both categories' headers are saved; the race is left on category 1.
#pragma once

#include <gtest/gtest.h>

#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"
#include "ranking/race_folder.h"
#include "support/fixture_pass.h"

namespace vexal::test {

inline void makeTwoLiveCategories(RaceSettings& s) {
    s.NumCats = 2;
    s.Cats.assign(3, CategorySettings{});
    const char* lists[] = {"", "1-3", "4-6"};
    const char* codices[] = {"", "XY7101", "XY7102"};
    for (int c = 1; c <= 2; ++c) {
        s.cat(c).CatBibList = lists[c];
        s.cat(c).CatCodex = codices[c];
        s.cat(c).CatForerunner = "N";
        s.cat(c).CatRacers = 3;
    }
    s.LiveLinkOn = true;
    s.LivePcAddress = "127.0.0.1";
    for (int c : {2, 1}) {
        s.CurCat[0] = static_cast<std::int16_t>(c);
        EXPECT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    }
    FixtureWrites pass;
    for (int bib = 4; bib <= 6; ++bib) EXPECT_TRUE(WriteRacerRec(s, bib, makeRacer({bib, bib - 3, "", 2})).ok());
}

}  // namespace vexal::test
