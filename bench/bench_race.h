#pragma once
// What the benchmarks that time a category share: a temporary folder of
// their own and the header settings of a one-category race on it.

#include <unistd.h>

#include <filesystem>
#include <string>

#include "racefiles/race_settings.h"
#include "racefiles/record_io.h"

namespace vexal {

// A new folder under the system's temporary folder, named by the benchmark.
inline std::filesystem::path benchFolder(const std::string& tag) {
    static int serial = 0;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("vexal-bench-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    std::filesystem::create_directories(dir);
    return dir;
}

// Run 1 of category 1 (bibs of bibList), one start trigger, hundredths,
// finish on C1; the caller adds its own channels and counts.
inline void oneCategoryRace(RaceSettings& s, const std::filesystem::path& dir, int raceType,
                            const std::string& bibList) {
    s.RaceFilePath = (dir / "race.cfg").string();
    s.RaceType = static_cast<std::int16_t>(raceType);
    s.NumCats = 1;
    s.CatsCreated = 1;
    s.CurRun = 1;
    s.StartTrigger = "Y";
    s.TimerLayout.FracLen = 2;
    s.ParaEvent = "0";
    s.ChannelCodes[kChanFinish] = "C1 ";
    s.Cats.assign(2, CategorySettings{});
    s.Cats[1].CatBibList = bibList;
    s.Cats[1].CatCodex = "NONE";
    s.CurCat[0] = 1;
}

}  // namespace vexal
