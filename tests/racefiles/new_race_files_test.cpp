// What a new race made on disk: given up, exactly the files it made go, a
// race file it found empty is left empty again, and nothing else is touched;
// outside a new race nothing is recorded.

#include <gtest/gtest.h>

#include <filesystem>

#include "racefiles/new_race_files.h"
#include "support/temp_dir.h"

namespace vexal {
namespace {

using Made = std::vector<std::string>;

TEST(NewRaceFilesTest, GivenUpOnlyWhatTheNewRaceMadeGoesAndAnEmptyRaceFileIsEmptiedAgain) {
    test::TempDir dir;
    const std::string old = dir.file("Old.RAC"), race = dir.file("Race.CFG");
    const std::string racers = dir.file("Race.RAC"), log = dir.file("Race.LOG");
    test::TempDir::writeFile(old, "kept");
    test::TempDir::writeFile(race, "");

    NewRaceFiles files;
    EXPECT_FALSE(files.open());
    files.begin();
    EXPECT_TRUE(files.open());
    files.foundEmpty(race);
    files.aboutToWrite(race);  // there (empty) before: never deleted
    files.aboutToWrite(old);   // there before
    files.aboutToWrite(racers);
    files.aboutToWrite(racers);  // written again: still one file
    files.aboutToWrite("");
    files.foundEmpty("");
    test::TempDir::writeFile(racers, "racers");
    files.aboutToWrite(log);
    test::TempDir::writeFile(log, "log");
    test::TempDir::writeFile(race, "the new race's header");
    EXPECT_EQ(files.made(), (Made{racers, log}));

    EXPECT_EQ(files.discard(), Made{});
    EXPECT_FALSE(std::filesystem::exists(racers));
    EXPECT_FALSE(std::filesystem::exists(log));
    EXPECT_EQ(test::TempDir::readFile(old), "kept");
    ASSERT_TRUE(std::filesystem::exists(race));
    EXPECT_EQ(test::TempDir::readFile(race), "");
    EXPECT_FALSE(files.open());
    EXPECT_EQ(files.made(), Made{});
}

TEST(NewRaceFilesTest, AFileMadeByTheNewRaceIsDeletedNotEmptied) {
    test::TempDir dir;
    const std::string race = dir.file("Race.CFG");
    NewRaceFiles files;
    files.begin();
    files.aboutToWrite(race);
    test::TempDir::writeFile(race, "");
    files.foundEmpty(race);  // empty because the new race made it so
    EXPECT_EQ(files.discard(), Made{});
    EXPECT_FALSE(std::filesystem::exists(race));
}

// A name the system cannot look up now may well stand for a file: it is never
// taken for one the new race made.
TEST(NewRaceFilesTest, ANameThatCannotBeLookedUpIsNeverTakenForMade) {
    test::TempDir dir;
    NewRaceFiles files;
    files.begin();
    files.aboutToWrite(dir.file(std::string(300, 'n') + ".RAC"));
    EXPECT_EQ(files.made(), Made{});
}

TEST(NewRaceFilesTest, OutsideANewRaceNothingIsRecordedAndKeptFilesStay) {
    test::TempDir dir;
    const std::string racers = dir.file("Race.RAC"), race = dir.file("Race.CFG");
    NewRaceFiles files;
    for (int step = 0; step < 2; ++step) {
        // Before any new race, and after one was kept.
        files.aboutToWrite(racers);
        test::TempDir::writeFile(racers, "racers");
        test::TempDir::writeFile(race, "header");
        files.foundEmpty(race);
        EXPECT_EQ(files.made(), Made{}) << step;
        EXPECT_EQ(files.discard(), Made{}) << step;
        EXPECT_EQ(test::TempDir::readFile(racers), "racers") << step;
        EXPECT_EQ(test::TempDir::readFile(race), "header") << step;
        std::filesystem::remove(racers);

        files.begin();
        files.aboutToWrite(racers);
        test::TempDir::writeFile(racers, "racers");
        EXPECT_EQ(files.made(), Made{racers}) << step;
        files.keep();
        EXPECT_FALSE(files.open());
        EXPECT_EQ(files.discard(), Made{}) << step;
        EXPECT_EQ(test::TempDir::readFile(racers), "racers") << step;
        std::filesystem::remove(racers);
    }
}

TEST(NewRaceFilesTest, ARaceFileThatCannotBeEmptiedAgainIsTold) {
    test::TempDir dir;
    const std::string race = dir.file("Gone/Race.CFG");
    NewRaceFiles files;
    files.begin();
    files.foundEmpty(race);
    const Made failed = files.discard();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_NE(failed[0].find(race), std::string::npos) << failed[0];
}

}  // namespace
}  // namespace vexal
