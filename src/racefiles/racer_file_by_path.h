#pragma once
// One racer read or written on a racer file named by its path, outside any
// race: the racer-file benchmark measures the file this way, and the racer
// file's own tests read it so. The program reads and writes racers only
// through their race (racer_file.h).

#include <string>

#include "racefiles/racer_file.h"

namespace vexal {

inline FileResult<RacerRec> ReadRacerRec(const std::string& racerPath, int curRun, int bib) {
    if (bib < 1) return FileStatus::failure("There is no racer with bib " + std::to_string(bib) + ".");
    auto f = RacerFile::open(racerPath, curRun, false);
    if (!f) return f.status();
    return f->GetRacerRec(bib);
}

inline FileStatus WriteRacerRec(const std::string& racerPath, int curRun, int bib, const RacerRec& racer) {
    if (bib == 0) return {};
    if (bib < 0) return FileStatus::failure("There is no racer with bib " + std::to_string(bib) + ".");
    auto f = RacerFile::open(racerPath, curRun, true);
    if (!f) return f.status();
    if (auto st = f->PutRacerRec(bib, racer); !st) return st;
    return f->closeChecked();
}

}  // namespace vexal
