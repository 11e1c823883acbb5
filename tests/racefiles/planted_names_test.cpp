// Every name the race's own files are written under, taken from the list of
// written names, with something planted at it: a link out of the folder, a
// link to another of the race's files, a second name (hard link) of a file
// elsewhere, a FIFO, a folder. Each is written by its own routine, as the
// program writes it. Nothing is written through the plant (the file it leads
// to keeps its bytes), nothing waits on a FIFO, and the write either is
// refused with a message naming the file or puts an ordinary file of the
// race's own in place of the plant (a file replaced whole replaces a link
// itself, never what it leads to).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/path_routines.h"
#include "common/text_routines.h"
#include "common/written_names.h"
#include "race_folder_test.h"
#include "racefiles/held_files.h"
#include "racefiles/pairing_file.h"
#include "racefiles/race_file.h"
#include "racefiles/race_list.h"
#include "racefiles/race_settings.h"
#include "racefiles/racer_file.h"
#include "racefiles/record_io.h"
#include "racefiles/step_pass.h"
#include "support/fixture_pass.h"
#include "support/plants.h"
#include "support/temp_dir.h"

namespace vexal {
namespace {

#if defined(__linux__)

namespace fs = std::filesystem;
using test::Plant;
using test::plantAt;
using test::plantName;
using test::TempDir;

class PlantedNamesTest : public test::RaceFolderTest {
protected:
    static RacerRec named(const std::string& name) {
        RacerRec r;
        r.Name = rec::fitText(name, 30);
        return r;
    }
    std::string at(const written::Name& n) const { return ChangeExt(race.RaceFilePath, n.ext); }
};

TEST_F(PlantedNamesTest, NothingIsWrittenThroughWhatStandsAtANameOfTheRacesFiles) {
    struct Road {
        written::Name name;
        std::function<FileStatus()> write;
    };
    int paired = 0;
    const std::vector<Road> roads = {
        {written::RaceFile, [&] { return SaveRaceHdr(race, Course::Blue); }},
        {written::RacerFile, [&] { return WriteRacerRec(race, 3, named("Ann Lee")); }},
        {written::TimingLog, [&] { return appendRaceLog(race, "10:00:01.00 start 3\r\n"); }},
        {written::PairingFile, [&] { return PutPair(at(written::PairingFile), 3, 4, paired); }},
        {written::RaceList,
         [&] {
             return writeRaceList(at(written::RaceList), {{1, "Heat A", 1, 2}});
         }},
    };
    const Plant plants[] = {Plant::LinkOut, Plant::LinkToAnotherRaceFile, Plant::HardLink, Plant::Fifo, Plant::Folder};
    std::ostringstream table;
    for (const Road& road : roads) {
        for (Plant plant : plants) {
            SCOPED_TRACE(std::string(road.name.what) + ": " + plantName(plant));
            TempDir folder, elsewhere;
            race.RaceFilePath = folder.file("GS.cfg");
            race.heldFiles.drop();
            // The race as it stood before: its file, a racer, a line logged.
            ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
            ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race, 1, named("First")); }).ok());
            race.heldFiles.drop();
            const std::string name = at(road.name);
            const std::string other =
                at(road.name.ext == written::RacerFile.ext ? written::RaceFile : written::RacerFile);
            std::map<std::string, std::string> victims;
            ASSERT_NO_FATAL_FAILURE(plantAt(plant, name, other, elsewhere, victims));
            // The write is a step of its own: refused when it is made or when
            // its pass ends.
            const FileStatus st = inOwnPass(road.write);
            bool kept = true;
            for (const auto& [victim, bytes] : victims) {
                const bool same = TempDir::readFile(victim) == bytes;
                EXPECT_TRUE(same) << victim << " changed";
                kept = kept && same;
            }
            const bool refusedNamingIt = !st.ok() && st.message().find(name) != std::string::npos;
            const bool replaced =
                st.ok() && fs::is_regular_file(fs::symlink_status(name)) && fs::hard_link_count(name) == 1;
            EXPECT_TRUE(refusedNamingIt || replaced) << (st.ok() ? "written" : st.message());
            table << road.name.what << " (" << road.name.ext << ") | " << plantName(plant) << " | victims "
                  << (kept ? "kept" : "CHANGED") << " | "
                  << (refusedNamingIt ? "refused, the file named"
                      : replaced      ? "replaced by an ordinary file"
                                      : "NEITHER")
                  << "\n";
            race.heldFiles.drop();
        }
    }
    RecordProperty("tried", table.str());
    std::cout << table.str();
}

// A race file or racer file of an older version is converted when the race is
// opened, its original copied first under the backup's name (the copy goes
// once the conversion is done). Whatever
// stands at that name is never written through, and a backup that cannot be
// made leaves the old file as it was: never converted without its backup.
TEST_F(PlantedNamesTest, NothingIsWrittenThroughWhatStandsAtAnUpgradeBackup) {
    struct Road {
        written::Name name;
        std::string suffix;  // the version's number after the list's extension
        std::string other;   // another of the race's files
        std::function<void()> makeOld;
        std::function<FileStatus()> open;
        bool backupStays;  // the copy is still there once the file is converted
    };
    auto oldRaceFile = [&] {
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
        race.heldFiles.drop();
        std::string bytes = TempDir::readFile(race.RaceFilePath);
        bytes.replace(1276, 4, "V009");
        TempDir::writeFile(race.RaceFilePath, bytes);
    };
    auto oldRacerFile = [&] {
        std::string one(492, ' ');
        one.replace(13, 5, "Alpha");
        one.replace(488, 4, "V001");
        TempDir::writeFile(vxl, one + one);
    };
    const std::vector<Road> roads = {
        {written::RaceFileBackup, "09", "racer",
         [&] {
             ASSERT_TRUE(test::inPass([&] { return WriteRacerRec(race, 1, named("First")); }).ok());
             race.heldFiles.drop();
             oldRaceFile();
         },
         [&] {
             RaceSettings opened;
             opened.RaceFilePath = race.RaceFilePath;
             auto r = LoadRaceHdr(opened, 0, Course::Blue, 0);
             opened.heldFiles.drop();
             return r ? FileStatus() : r.status();
         },
         false},
        {written::RacerFileBackup, "", "race",
         [&] {
             ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
             race.heldFiles.drop();
             oldRacerFile();
         },
         [&] {
             auto r = ReadRacerRec(race, 1);
             race.heldFiles.drop();
             return r ? FileStatus() : r.status();
         },
         false},
    };
    const Plant plants[] = {Plant::LinkOut, Plant::LinkToAnotherRaceFile, Plant::HardLink, Plant::Fifo, Plant::Folder};
    std::ostringstream table;
    for (const Road& road : roads) {
        for (Plant plant : plants) {
            SCOPED_TRACE(std::string(road.name.what) + ": " + plantName(plant));
            TempDir folder, elsewhere;
            race.RaceFilePath = folder.file("GS.cfg");
            vxl = racerFilePath(race.RaceFilePath);
            race.heldFiles.drop();
            ASSERT_NO_FATAL_FAILURE(road.makeOld());
            const std::string converted = road.other == "racer" ? race.RaceFilePath : vxl;
            const std::string other = road.other == "racer" ? vxl : race.RaceFilePath;
            const std::string original = TempDir::readFile(converted);
            const std::string name = ChangeExt(race.RaceFilePath, std::string(road.name.ext) + road.suffix);
            std::map<std::string, std::string> victims;
            ASSERT_NO_FATAL_FAILURE(plantAt(plant, name, other, elsewhere, victims));
            const FileStatus st = road.open();
            bool kept = true;
            for (const auto& [victim, bytes] : victims) {
                const bool same = TempDir::readFile(victim) == bytes;
                EXPECT_TRUE(same) << victim << " changed";
                kept = kept && same;
            }
            const bool refusedNamingIt = !st.ok() && st.message().find(name) != std::string::npos;
            const bool replaced =
                st.ok() && (road.backupStays ? fs::is_regular_file(fs::symlink_status(name)) &&
                                                   fs::hard_link_count(name) == 1 && TempDir::readFile(name) == original
                                             : !fs::exists(fs::symlink_status(name)));
            EXPECT_TRUE(refusedNamingIt || replaced) << (st.ok() ? "written" : st.message());
            // Refused: the old file is as it was, to be converted once the
            // name is free.
            if (!st.ok()) {
                EXPECT_EQ(TempDir::readFile(converted), original);
            }
            table << road.name.what << " (" << road.name.ext << road.suffix << ") | " << plantName(plant)
                  << " | victims " << (kept ? "kept" : "CHANGED") << " | "
                  << (refusedNamingIt ? "refused, the file named"
                      : replaced      ? (road.backupStays ? "replaced by an ordinary file" : "replaced, then removed")
                                      : "NEITHER")
                  << "\n";
            race.heldFiles.drop();
        }
    }
    RecordProperty("tried", table.str());
    std::cout << table.str();
}

#endif

}  // namespace
}  // namespace vexal
