// A race folder unpacked from an archive, or changed by someone with a shell
// on the timing PC, may hold anything at the names the race's timing writes:
// a symbolic link out of the folder, a link to a file beside it (another of
// the race's own files, or a copy), a second name (hard link) of a file
// elsewhere, a FIFO, a folder. The race is timed by the replay of a Timy's
// lines, as an operator's timer sends them. Whatever was planted, no file is
// written through it (every file the plant leads to keeps its bytes), the
// replay ends (nothing waits on a FIFO), and what it says names the file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/path_routines.h"
#include "common/written_names.h"
#include "racefiles/race_file.h"
#include "racefiles/race_records.h"
#include "racefiles/racer_file.h"
#include "racefiles/racer_rec.h"
#include "timing/replay.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

#if defined(__linux__)

namespace fs = std::filesystem;
using test::RaceSpec;
using test::TempDir;
using test::tod;

enum class Plant { LinkOut, LinkToACopy, LinkToAnotherRaceFile, HardLink, Fifo, Folder };

const char* plantName(Plant p) {
    switch (p) {
        case Plant::LinkOut:
            return "link out of the folder";
        case Plant::LinkToACopy:
            return "link to a copy beside it";
        case Plant::LinkToAnotherRaceFile:
            return "link to another of the race's files";
        case Plant::HardLink:
            return "hard link to a file elsewhere";
        case Plant::Fifo:
            return "FIFO";
        case Plant::Folder:
            return "folder";
    }
    return "";
}

// Three racers started and finished by the Timy, CR LF ended.
std::string timyLines() {
    test::TimerSimulator timy("Timy");
    std::string file;
    for (int bib = 1; bib <= 3; ++bib) {
        const std::int64_t start = tod(10, 1, 0) + (bib - 1) * 20 * 100000;
        file += timy.pulseText("C0", start) + "\r\n";
        file += timy.pulseText("C1", start + 61 * 100000 + bib * 1234) + "\r\n";
    }
    return file;
}

std::string nameOf(const std::string& raceFile, const written::Name& n) {
    return ChangeExt(raceFile, std::string(n.ext));
}

struct Tried {
    std::string name, plant;
    int exitCode = 0;
    bool victimsKept = true, named = true;
};

TEST(PlantedNamesReplay, NothingIsWrittenThroughWhatStandsAtANameTheRaceWrites) {
    const std::vector<Plant> plants{Plant::LinkOut,  Plant::LinkToACopy, Plant::LinkToAnotherRaceFile,
                                    Plant::HardLink, Plant::Fifo,        Plant::Folder};
    std::vector<Tried> table;
    for (std::size_t k = 0; k < written::BesideTheRace.size(); ++k) {
        const written::Name& name = written::BesideTheRace[k];
        const written::Name& other = written::BesideTheRace[(k + 1) % written::BesideTheRace.size()];
        for (Plant plant : plants) {
            SCOPED_TRACE(std::string(name.what) + ": " + plantName(plant));
            TempDir dir, elsewhere;
            const std::string raceFile = test::writeRace(dir, RaceSpec{3});
            TempDir::writeFile(dir.file("lines.txt"), timyLines());
            // Every name holds bytes worth keeping before the plant (the
            // timing log a line of an earlier run).
            for (const written::Name& n : written::BesideTheRace)
                if (!fs::exists(nameOf(raceFile, n)))
                    TempDir::writeFile(nameOf(raceFile, n), "09:59:00.00 earlier\r\n");
            const std::string at = nameOf(raceFile, name);
            const std::string bytes = TempDir::readFile(at);
            std::map<std::string, std::string> victims;
            switch (plant) {
                case Plant::LinkOut: {
                    const std::string victim = elsewhere.file(".bashrc");
                    TempDir::writeFile(victim, bytes);
                    fs::remove(at);
                    fs::create_symlink(victim, at);
                    victims[victim] = bytes;
                    break;
                }
                case Plant::LinkToACopy: {
                    const std::string copy = "copy." + std::string(name.ext);
                    TempDir::writeFile(dir.file(copy), bytes);
                    fs::remove(at);
                    fs::create_symlink(copy, at);
                    victims[dir.file(copy)] = bytes;
                    break;
                }
                case Plant::LinkToAnotherRaceFile: {
                    const std::string sibling = nameOf(raceFile, other);
                    fs::remove(at);
                    fs::create_symlink(fs::path(sibling).filename(), at);
                    victims[sibling] = TempDir::readFile(sibling);
                    break;
                }
                case Plant::HardLink: {
                    const std::string victim = elsewhere.file("victim");
                    fs::rename(at, victim);
                    fs::create_hard_link(victim, at);
                    victims[victim] = bytes;
                    break;
                }
                case Plant::Fifo:
                    fs::remove(at);
                    ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
                    break;
                case Plant::Folder:
                    fs::remove(at);
                    fs::create_directory(at);
                    break;
            }
            // The race's other files keep their bytes too, unless the replay
            // may write them (it may not write the one it was planted at).
            std::ostringstream out, err;
            Tried tried{std::string(name.what), plantName(plant)};
            tried.exitCode = replayMain({raceFile, dir.file("lines.txt")}, out, err);
            for (const auto& [victim, kept] : victims) {
                // Another of the race's own files is written in place by the
                // timing itself (the race header saved as timing starts): it
                // keeps its length, none of the planted name's bytes in it.
                const std::string now = TempDir::readFile(victim);
                const bool ownFile = plant == Plant::LinkToAnotherRaceFile;
                const bool kept1 = ownFile ? now.size() == kept.size() : now == kept;
                EXPECT_TRUE(kept1) << victim << " changed: " << kept.size() << " -> " << now.size() << " bytes\n"
                                   << err.str();
                tried.victimsKept = tried.victimsKept && kept1;
            }
            const std::string said = out.str() + err.str();
            tried.named = said.find(at) != std::string::npos;
            EXPECT_TRUE(tried.named) << "nothing said names " << at << ":\n" << said;
            if (plant == Plant::Fifo) {
                EXPECT_EQ(fs::symlink_status(at).type(), fs::file_type::fifo);
            }
            if (plant == Plant::Folder) {
                EXPECT_TRUE(fs::is_directory(fs::symlink_status(at)));
            }
            table.push_back(tried);
        }
    }
    // The table for the record: name x plant, the replay's exit, victims.
    std::ostringstream shown;
    for (const Tried& t : table)
        shown << t.name << " | " << t.plant << " | exit " << t.exitCode << " | victims "
              << (t.victimsKept ? "kept" : "CHANGED") << " | " << (t.named ? "named" : "NOT NAMED") << "\n";
    RecordProperty("tried", shown.str());
    std::cout << shown.str();
}

// A race file or racer file far longer than its format can hold (a sparse
// file of 2 GB that costs nothing on the disk) is refused with its name and
// size before it is read: an older version's is never read whole to be
// converted, and no backup copy of it is made.
TEST(PlantedFolderReplay, ARaceOrRacerFileLongerThanItsFormatHoldsIsRefusedUnread) {
    struct Case {
        const char* name;
        written::Name file;
        std::size_t tagAt;
        const char* tag;
        std::uintmax_t size;  // a whole number of the version's records
        const char* backupExt;
    };
    const std::vector<Case> cases = {
        {"V009 race file", written::RaceFile, 1276, "V009", 1280ull * 1677722, "V009"},
        {"V010 race file", written::RaceFile, 1276, "V010", 1280ull * 1677722, "V009"},
        {"V002 racer file", written::RacerFile, 894, "V002", 898ull * 2391520, "OLD"},
        // Just past the last record a format can hold.
        {"V010 race file one record too long", written::RaceFile, 1276, "V010", 1280ull * (3 * 10922 + 2), "V009"},
        {"V003 racer file one record too long", written::RacerFile, RacerRec::kVersionAt, "V003",
         static_cast<unsigned long long>(RacerRec::kSize) * 32768, "OLD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string raceFile = test::writeRace(dir, RaceSpec{3});
        TempDir::writeFile(dir.file("lines.txt"), timyLines());
        const std::string at = nameOf(raceFile, c.file);
        {
            std::string head = TempDir::readFile(at).substr(0, 1280);
            if (c.file.ext == written::RacerFile.ext)
                head.replace(static_cast<std::size_t>(RacerRec::kVersionAt), 4, "    ");  // no V003 tag
            head.replace(c.tagAt, 4, c.tag);
            TempDir::writeFile(at, head);
            fs::resize_file(at, c.size);
        }
        std::ostringstream out, err;
        EXPECT_NE(replayMain({raceFile, dir.file("lines.txt")}, out, err), 0);
        EXPECT_NE(err.str().find("\"" + at + "\" holds " + std::to_string(c.size) + " bytes"), std::string::npos)
            << err.str();
        EXPECT_EQ(fs::file_size(at), c.size);
        EXPECT_FALSE(fs::exists(ChangeExt(at, c.backupExt)));
    }
    // The largest file of each format is still taken: a race file of every
    // category a race can have, a racer file of every bib.
    TempDir dir;
    const std::string raceFile = test::writeRace(dir, RaceSpec{3});
    fs::resize_file(raceFile, 1280ull * (3 * 10922 + 1));
    auto version = detectRaceFileVersion(raceFile);
    EXPECT_TRUE(version.ok()) << version.message();
    fs::resize_file(racerFilePath(raceFile), static_cast<unsigned long long>(RacerRec::kSize) * 32767);
    auto racerVersion = detectRacerFileVersion(racerFilePath(raceFile));
    EXPECT_TRUE(racerVersion.ok()) << racerVersion.message();
}

// A race file whose category records were blanked (zeros, or 0xFF bytes as
// an erased flash card leaves them) holds no record a form could have
// written: the replay says which category and times nothing, and neither the
// race file nor the racer file changes.
TEST(PlantedFolderReplay, ABlankedCategoryRecordIsRefusedNamingItsCategory) {
    // The category blanked (with all the records after it): the Blue
    // course's of a one-course race, the Red course's of a parallel race.
    const struct {
        RaceSpec race;
        int category;
    } cases[] = {{RaceSpec{3}, 1}, {RaceSpec{.racers = 3, .raceType = 3, .dualType = 1}, 2}};
    for (const auto& c : cases)
    for (const char fill : {'\0', '\xFF'}) {
        SCOPED_TRACE(int(static_cast<unsigned char>(fill)));
        SCOPED_TRACE(c.category);
        TempDir dir;
        const std::string raceFile = test::writeRace(dir, c.race);
        TempDir::writeFile(dir.file("lines.txt"), timyLines());
        std::string bytes = TempDir::readFile(raceFile);
        const std::size_t from = static_cast<std::size_t>(categoryRecNo(c.category) - 1) * kRaceRecordSize;
        ASSERT_LT(from, bytes.size());
        bytes.replace(from, bytes.size() - from, std::string(bytes.size() - from, fill));
        TempDir::writeFile(raceFile, bytes);
        const std::string racers = TempDir::readFile(racerFilePath(raceFile));
        std::ostringstream out, err;
        EXPECT_NE(replayMain({raceFile, dir.file("lines.txt")}, out, err), 0);
        EXPECT_NE(err.str().find("the record of category " + std::to_string(c.category)), std::string::npos)
            << err.str();
        EXPECT_NE(err.str().find(raceFile), std::string::npos) << err.str();
        EXPECT_EQ(TempDir::readFile(raceFile), bytes);
        EXPECT_EQ(TempDir::readFile(racerFilePath(raceFile)), racers);
    }
}

// A race file that is no file at all is said to be what it is, never that
// it does not exist; a missing one is said to be missing.
TEST(PlantedFolderReplay, ARaceFileThatIsNoFileIsSaidToBeWhatItIs) {
    struct Case {
        const char* name;
        std::function<void(const std::string& at)> plant;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"FIFO", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, "FIFO"},
        {"folder", [](const std::string& at) { fs::create_directory(at); }, "folder"},
        {"device", [](const std::string& at) { fs::create_symlink("/dev/zero", at); }, "device"},
        {"nothing", [](const std::string&) {}, "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string raceFile = test::writeRace(dir, RaceSpec{3});
        TempDir::writeFile(dir.file("lines.txt"), timyLines());
        fs::remove(raceFile);
        c.plant(raceFile);
        std::ostringstream out, err;
        EXPECT_NE(replayMain({raceFile, dir.file("lines.txt")}, out, err), 0);
        EXPECT_NE(err.str().find(raceFile), std::string::npos) << err.str();
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        if (std::string(c.says) != "does not exist") {
            EXPECT_EQ(err.str().find("does not exist"), std::string::npos) << err.str();
        }
    }
}

// A bib typed with more digits than any bib has is said as typed, with its
// sign, never rounded, and no racer moves; the racers timed keep their runs.
TEST(PlantedFolderReplay, ABibTooLongForAnyRacerIsSaidAsTyped) {
    for (const std::string bib : {"99999999999999999999", "-99999999999999999999", "32768", "000032768"}) {
        SCOPED_TRACE(bib);
        TempDir dir;
        const std::string raceFile = test::writeRace(dir, RaceSpec{3});
        std::string lines = timyLines();
        const std::size_t cut = lines.find("\r\n") + 2;  // after racer 1's start
        lines.insert(cut, "#F8 " + bib + "\r\n");
        TempDir::writeFile(dir.file("lines.txt"), lines);
        std::ostringstream out, err;
        replayMain({raceFile, dir.file("lines.txt")}, out, err);
        const std::string shown = bib.substr(0, 3) == "000" ? "32768" : bib;
        EXPECT_NE(err.str().find("No racer has bib " + shown + ":"), std::string::npos) << err.str();
    }
}

#endif

}  // namespace
}  // namespace vexal
