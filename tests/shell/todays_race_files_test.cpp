// The race file and racer file of today's layout, written by the program
// itself and kept under tests/fixtures/todays_files (the racer-file tests
// open and upgrade them): they are made by WriteThemForTheFixtures below (see
// the folder's README), and every build times a racer on them here.
//
// Made as the operator makes them: a race saved by the program, its six
// racers loaded from a comma-separated file through the racer import, and
// racers 1 to 5 timed through an intermediate by the replay from Timy lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include "common/path_routines.h"
#include "common/time_routines.h"
#include "exchange/import_fixture.h"
#include "exchange/racer_import.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"
#include "racefiles/todays_files.h"
#include "timing/replay.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

namespace fs = std::filesystem;

using todays::kRacers;
using todays::kUntimed;
using todays::Racer;
// Racer 6's run, timed by the test on the files as they are.
constexpr int kLaterInt = 2555, kLaterFinish = 6111;

std::int64_t startOf(int bib) {
    return tod(10, 1, 0) + (bib - 1) * 30 * 100000LL;
}

// The Timy lines of the racers' runs, in the order the timer prints them.
std::string timyLines(const std::vector<Racer>& racers) {
    TimerSimulator timy("Timy");
    std::vector<std::pair<std::int64_t, std::string>> pulses;
    for (const Racer& r : racers) {
        const std::int64_t start = startOf(r.bib);
        pulses.emplace_back(start, timy.pulseText("C0", start));
        pulses.emplace_back(start + r.atInt * 1000LL, timy.pulseText("C5", start + r.atInt * 1000LL));
        pulses.emplace_back(start + r.atFinish * 1000LL, timy.pulseText("C1", start + r.atFinish * 1000LL));
    }
    std::stable_sort(pulses.begin(), pulses.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string lines;
    for (const auto& p : pulses) lines += p.second + "\r\n";
    return lines;
}

void replay(TempDir& dir, const std::string& raceFile, const std::vector<Racer>& racers) {
    TempDir::writeFile(dir.file("lines.txt"), timyLines(racers));
    std::ostringstream out, err;
    ASSERT_EQ(replayMain({raceFile, dir.file("lines.txt")}, out, err), 0) << err.str();
}

// A run time as the racer record keeps it: five integer digits, two
// decimals, a blank.
std::string recordTime(int hundredths) {
    char text[16];
    std::snprintf(text, sizeof text, "%05d.%02d ", hundredths / 100, hundredths % 100);
    return text;
}

// Writes the files of today's layout through the program's own paths into
// the folder $VEXAL_TODAYS_FILES_OUT. Run by hand, never by the suite, as one
// command line:
//   VEXAL_TODAYS_FILES_OUT=tests/fixtures/todays_files build/tests/test_shell
//     --gtest_also_run_disabled_tests --gtest_filter='TodaysRaceFiles.DISABLED_*'
TEST(TodaysRaceFiles, DISABLED_WriteThemForTheFixtures) {
    const char* out = std::getenv("VEXAL_TODAYS_FILES_OUT");
    ASSERT_NE(out, nullptr) << "VEXAL_TODAYS_FILES_OUT names the folder the files go to";
    TempDir dir;
    const std::string raceFile = writeRace(dir, RaceSpec{.racers = 6, .intCount = 1, .raceType = 2});
    {
        std::string csv;
        for (const Racer& r : kRacers) csv += std::to_string(r.bib) + "," + r.name + "\r\n";
        TempDir::writeFile(dir.file("racers.csv"), csv);
        ImportUi ui;
        MemorySettings settings;
        Texts texts{ui, settings};
        ErrorState errors;
        Boxes boxes{ui, texts, errors};
        texts.LoadButtonTexts();
        RaceSettings s;
        s.RaceFilePath = raceFile;
        ASSERT_TRUE(LoadRaceHdr(s, 1, Course::Blue, 36000).ok());
        OneFileImport services(dir.file("racers.csv"));
        ScriptedProgress progress;
        RacerImport import(s, boxes, settings, services, progress);
        std::string folder = dir.path().string();
        int format = importformat::Comma;
        NoLoadWizard noWizard;
        import.LoadRacers(folder, 1, format, {"2", "1"}, noWizard);
        ASSERT_EQ(import.loadedCount(), 6) << ui.lastBoxText();
        s.heldFiles.drop();
    }
    std::vector<Racer> timed(std::begin(kRacers), std::end(kRacers));
    timed.erase(std::remove_if(timed.begin(), timed.end(), [](const Racer& r) { return r.atFinish == 0; }),
                timed.end());
    ASSERT_NO_FATAL_FAILURE(replay(dir, raceFile, timed));
    fs::create_directories(out);
    for (const char* name : {todays::kRaceName, "race.VXL"})
        fs::copy_file(dir.path() / name, fs::path(out) / name, fs::copy_options::overwrite_existing);
}

// Racer 6 timed on the files by the replay: his run is written, the others'
// stay as they were.
TEST(TodaysRaceFiles, ARacerIsTimedOnThem) {
    TempDir dir;
    const std::string raceFile = todays::copiedInto(dir);
    const std::string racerFile = racerFilePath(raceFile);
    const std::string before = TempDir::readFile(racerFile);
    Racer later = kRacers[kUntimed - 1];
    later.atInt = kLaterInt;
    later.atFinish = kLaterFinish;
    ASSERT_NO_FATAL_FAILURE(replay(dir, raceFile, {later}));

    RaceSettings s;
    s.RaceFilePath = raceFile;
    ASSERT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
    auto racer = ReadRacerRec(s, kUntimed);
    ASSERT_TRUE(racer.ok()) << racer.message();
    EXPECT_EQ(racer->E1Sec, recordTime(kLaterFinish));
    EXPECT_EQ(racer->Sect[1].IntSec, recordTime(kLaterInt));
    EXPECT_EQ(racer->FinFlg, 1);
    const std::string after = TempDir::readFile(racerFile);
    ASSERT_EQ(after.size(), before.size());
    for (const Racer& r : kRacers) {
        if (r.bib == kUntimed) continue;
        const auto at = static_cast<std::ptrdiff_t>((r.bib - 1) * RacerRec::kSize);
        EXPECT_TRUE(std::equal(before.begin() + at, before.begin() + at + RacerRec::kSize, after.begin() + at))
            << "racer " << r.bib << " changed";
    }
    s.heldFiles.drop();
}

}  // namespace
}  // namespace vexal::test
