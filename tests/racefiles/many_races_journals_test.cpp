// A program that writes more races than it holds journals open for (race
// copies, a clock synchronised to other races, a ski cross partner race):
// every pass's journal is cleared once the files have taken it, in each race
// it wrote, so the next open of a race finds nothing to finish and never puts
// an older pass back over what was written since.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/guarded_files.h"
#include "common/pass_journal.h"
#include "journal_on_disk.h"
#include "support/temp_dir.h"

namespace vexal {
namespace {

using guarded::JournalFound;
using test::bytesOnDisk;
using test::journalHoldsNoPass;
using test::TempDir;

// One race: its timing log appended to, its list replaced whole.
struct RaceOfMany {
    std::string log, list, journal;
    std::string wantLog, wantList;
};

TEST(ManyRacesJournals, EveryRaceAPassWroteHasItsJournalClearedAndOpensWithNothingToFinish) {
    TempDir dir;
    constexpr int kRaces = 6;
    std::vector<RaceOfMany> races(kRaces);
    for (int i = 0; i < kRaces; ++i) {
        const std::string stem = "Race" + std::to_string(i + 1);
        races[i].log = dir.file(stem + ".log");
        races[i].list = dir.file(stem + ".PAR");
        races[i].journal = dir.file(stem + ".VXJ");
    }
    // Passes over one, two and three races in turn, the races in each in
    // another order: a race written first in a pass, then races not held
    // yet, and races held from the passes before; each round ends with a
    // pass over all six races, more than are held at once.
    for (int round = 0; round < 8; ++round) {
        for (int i = 0; i <= kRaces; ++i) {
            std::vector<int> order;
            const int width = i == kRaces ? kRaces : 1 + (round + i) % 3;
            for (int step : {0, 1 + round % 5, 3, 1, 2, 3, 4, 5}) {
                const int r = (i + round + step) % kRaces;
                if (static_cast<int>(order.size()) < width &&
                    std::find(order.begin(), order.end(), r) == order.end())
                    order.push_back(r);
            }
            const std::string said = "round " + std::to_string(round + 1) + ", pass " + std::to_string(i + 1);
            {
                guarded::Pass p;
                for (int r : order) {
                    const std::string line = "10:0" + std::to_string(round) + ":1" + std::to_string(i) +
                                             ".250 FINISH " + std::to_string(r + 1) + "\r\n";
                    std::string error;
                    ASSERT_TRUE(guarded::appendTo(races[r].log, line, error)) << error;
                    races[r].wantLog += line;
                    const std::string list = "[Races]\r\n" + said + "\r\n";
                    ASSERT_TRUE(guarded::replaceWith(races[r].list, list, error)) << error;
                    races[r].wantList = list;
                }
                const guarded::PassEnd e = p.end();
                ASSERT_TRUE(e.ok) << said << ": " << e.error;
            }
            for (int r : order)
                EXPECT_TRUE(journalHoldsNoPass(races[r].journal))
                    << said << ": the journal of race " << r + 1 << " still holds the pass";
        }
    }
    for (int r = 0; r < kRaces; ++r) {
        EXPECT_EQ(bytesOnDisk(races[r].log), races[r].wantLog) << "race " << r + 1;
        EXPECT_EQ(bytesOnDisk(races[r].list), races[r].wantList) << "race " << r + 1;
    }
    // Another program changes each race's list after this one's passes; the
    // race opened again: nothing to finish, the newest list stands.
    for (int r = 0; r < kRaces; ++r) {
        races[r].wantList = "[Races]\r\nchanged by another program\r\n";
        TempDir::writeFile(races[r].list, races[r].wantList);
    }
    for (int r = 0; r < kRaces; ++r) {
        const guarded::JournalOutcome opened = guarded::settleJournal(races[r].list);
        EXPECT_EQ(opened.found, JournalFound::None) << "race " << r + 1 << ": " << opened.error;
        EXPECT_EQ(bytesOnDisk(races[r].list), races[r].wantList) << "race " << r + 1;
        EXPECT_EQ(bytesOnDisk(races[r].log), races[r].wantLog) << "race " << r + 1;
    }
}

}  // namespace
}  // namespace vexal
