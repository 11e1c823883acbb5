#pragma once
// The open race's header on its file, as the program keeps it for the set-up
// forms: a save writes the race file, a reload reads it back. Each is counted,
// and the outcome of the last one is kept (a race without a file saves
// nothing and reports so).

#include "racefiles/race_file.h"
#include "racefiles/race_header_store.h"

namespace vexal::test {

struct RaceHeaderFile : RaceHeaderStore {
    explicit RaceHeaderFile(RaceSettings& race) : race(race) {}

    bool saveRaceHdr() override {
        ++saves;
        lastOk = !race.RaceFilePath.empty() && SaveRaceHdr(race, Course::Blue).ok();
        return lastOk;
    }
    void reloadRaceHdr() override {
        ++reloads;
        lastOk = !race.RaceFilePath.empty() && LoadRaceHdr(race, 0, Course::Blue, 0).ok();
    }

    RaceSettings& race;
    int saves = 0;
    int reloads = 0;
    bool lastOk = true;
};

}  // namespace vexal::test
