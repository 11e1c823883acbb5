#pragma once
// A race in a temporary folder: its race file path set, run 1, and the path
// of its racer file. The fixture of the race-file tests that write real files.

#include <gtest/gtest.h>

#include <string>

#include "racefiles/race_settings.h"
#include "racefiles/racer_file.h"
#include "support/temp_dir.h"

namespace vexal::test {

class RaceFolderTest : public ::testing::Test {
protected:
    TempDir dir;
    RaceSettings race = [this] {
        RaceSettings s;
        s.RaceFilePath = dir.file("GS.cfg");
        s.CurRun = 1;
        return s;
    }();
    std::string vxl = racerFilePath(race.RaceFilePath);
};

}  // namespace vexal::test
