#pragma once
// A ski cross qualification race of the sibling product written byte by byte
// into a folder: its race header file (65-character records, the data line
// giving discipline and gender) and its race file of 243-byte records with
// each racer's rank and seeded ladder slot.

#include <string>
#include <vector>

#include "common/text_routines.h"
#include "exchange/skel_records.h"
#include "skicross/ladder_file.h"
#include "support/temp_dir.h"

namespace vexal::test {

struct QualRacer {
    std::string name, bib, rank, slot;
    std::string club = "SUI", team = "", cat = "SX";
};

// One record as the sibling product writes it: rank right-set in the
// 4-character field at 120, the slot right-set in the 8-character one at 124.
inline std::string qualRecord(const QualRacer& r) {
    SkelRacer s;
    s.name = r.name;
    s.bib = r.bib;
    s.club = r.club;
    s.team = r.team;
    s.cat = r.cat;
    std::string rec = currentRecord(s);
    putText(rec, 120, 4, r.rank, true);
    putText(rec, 124, 8, r.slot, true);
    return rec;
}

// Racers ranked 1..count in the order given by the seed table of a first
// round of 2, 4 or 8 heats ("02", "04", "08"): bib rank + 20, named
// "Racer <bib>".
inline std::vector<QualRacer> seededRacers(int count, const std::string& table) {
    std::vector<QualRacer> racers;
    for (int rank = 1; rank <= count; ++rank) {
        const std::string bib = std::to_string(rank + 20);
        racers.push_back({"Racer " + bib, bib, std::to_string(rank), LadderSeedTables(rank, table)});
    }
    return racers;
}

inline void writeQualRaceFile(const std::string& path, const std::vector<QualRacer>& racers) {
    std::string bytes;
    for (const QualRacer& r : racers) bytes += qualRecord(r);
    TempDir::writeFile(path, bytes);
}

// Header lines, the data line with discipline (columns 47-48) and gender
// (49), then footer lines.
inline void writeQualRaceHeader(const std::string& path, const std::string& discipline, const std::string& gender) {
    auto line = [](const std::string& t) { return PutField("", t, 1, 65); };
    std::string data = PutField(line("XXX"), discipline, 47, 2);
    data = PutField(data, gender, 49, 1);
    TempDir::writeFile(path, line("Ski Federation") + line("SX QUALIFICATION") + line("MENS") + line("") +
                                 line("13 Dec 2026") + line(data) + line("Jury: Ruiz") + line("Timing: Vexal") +
                                 line("Snow: hard"));
}

}  // namespace vexal::test
