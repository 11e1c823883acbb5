// Making the racers ready for run 2: every racer of the category keeps his
// run-1 timing points and starts run 2 with none, up to the last record the
// racer file holds; a listed bib the file does not hold yet gets no record.

#include <gtest/gtest.h>

#include <filesystem>

#include "racefiles/race_file.h"
#include "ranking/race_folder.h"
#include "ranking/run2_order.h"

namespace vexal {
namespace {

using test::RaceFolder;

TEST(Run2PrepRules, EveryRacerUpToTheFilesLastRecordKeepsHisRunOnePoints) {
    RaceFolder race({"1-3,7", "4"});
    for (int b = 1; b <= 4; ++b) {
        RacerRec r = test::makeRacer({b, b, "", b == 4 ? 2 : 1});
        r.Sect[0].TrapSpd = " 8" + std::to_string(b) + ".50";
        r.Sect[1].IntTod = 36000.0 + b;
        r.Sect[1].IntSec = "0002" + std::to_string(b) + ".10 ";
        r.Sect[6].TrapTod = 36100.0 + b;
        race.writeRecord(b, r);
    }
    const std::string racers = racerFilePath(race.s.RaceFilePath);
    const auto sizeBefore = std::filesystem::file_size(racers);
    const RacerRec fourBefore = race.read(4);

    // Bib 4 is the file's last record but of category 2; bib 7 lies beyond it.
    Run2Prep(race.s, 2);
    Run2Prep(race.s, 1);

    for (int b = 1; b <= 4; ++b) {
        SCOPED_TRACE(b);
        const RacerRec r = race.read(b);
        EXPECT_EQ(r.Run1Sect[0].TrapSpd, " 8" + std::to_string(b) + ".50");
        EXPECT_EQ(r.Run1Sect[1].IntTod, 36000.0 + b);
        EXPECT_EQ(r.Run1Sect[1].IntSec, "0002" + std::to_string(b) + ".10 ");
        EXPECT_EQ(r.Run1Sect[6].TrapTod, 36100.0 + b);
        for (const TimingPoint& p : r.Sect) EXPECT_EQ(p, TimingPoint{});
    }
    EXPECT_EQ(race.read(4).Run1Sect, fourBefore.Sect);
    EXPECT_EQ(std::filesystem::file_size(racers), sizeBefore);
}

}  // namespace
}  // namespace vexal
