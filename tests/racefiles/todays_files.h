#pragma once
// The race and racer file of today's layout under tests/fixtures/todays_files
// (see its README): what the program wrote into them, for the tests that
// open, time and upgrade them.

#include <filesystem>
#include <string>

#include "fixture_paths.h"
#include "support/temp_dir.h"

namespace vexal::test::todays {

inline const std::string kFolder = std::string(VEXAL_FIXTURE_DIR) + "/todays_files";
inline constexpr const char* kRaceName = "race.cfg";

struct Racer {
    int bib;
    const char* name;
    // Run 1 in hundredths from the start to the intermediate and to the
    // finish; 0 for a racer the files hold untimed.
    int atInt, atFinish;
};
// Loaded through the racer import (bib, name) into the one category of bibs
// 1-6; every racer starts 30 s after the one before, from 10:01:00.
inline constexpr Racer kRacers[] = {
    {1, "Anna Berg", 2512, 6123}, {2, "Lea Moser", 2498, 6050}, {3, "Eva Huber", 2577, 6207},
    {4, "Mia Gruber", 2465, 5988}, {5, "Ida Wolf", 2601, 6340}, {6, "Zoe Kern", 0, 0},
};
// The racer the files hold untimed.
inline constexpr int kUntimed = 6;

// The fixtures copied into a temporary folder; the race file's path there.
inline std::string copiedInto(TempDir& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(kFolder))
        if (entry.path().extension() != ".md")
            std::filesystem::copy_file(entry.path(), dir.path() / entry.path().filename());
    return dir.file(kRaceName);
}

}  // namespace vexal::test::todays
