#pragma once
// A race is a set of files sharing one name: the race file and its siblings,
// each the race path with another extension. Races made on Windows may carry
// any letter case in their names and extensions ("GS.CFG", "GS.Log"); on a
// case-sensitive file system those are found whatever their case and kept
// under the names they have; a file the program makes anew takes its own
// spelling ("cfg", "VXL", "log").

#include <string>
#include <vector>

#include "racefiles/race_file.h"

namespace vexal {

// The extensions of a race's file set in copy order, each in the spelling
// the program writes: cfg, VXL, log, PAR, PRS, GMS, CAT, EET, RPT, OLD, QFY,
// TMP, ANA.
const std::vector<std::string>& raceFileSetExtensions();

// The existing sibling of a race (the race path with extension ext), found
// whatever its case; "" when the race has no such file.
std::string findRaceSibling(const std::string& racePath, const std::string& ext);

// What a copy of a race's file set did, extension by extension.
struct RaceCopyReport {
    std::vector<std::string> copied;   // extensions copied
    std::vector<std::string> skipped;  // present in the target already (not empty), so kept
};

// Copies one file of the set: the source's sibling (any case) onto the
// target's sibling in the program's spelling, only when the source exists
// and is not empty and the target is missing or empty (a source or a target
// that cannot be looked at is a failure). The copy is written
// beside the target and renamed into place, so a failed copy leaves no half
// file. Failures throw std::filesystem::filesystem_error. Returns 1 copied,
// 0 nothing to copy, -1 kept an existing target.
int CopyRaceFile(const std::string& source, const std::string& target, const std::string& ext);

// CopyRaceFile for every extension of the set, in order; files missing in
// the source and files present in the target are skipped one by one. Half a
// race is no copy: when one file fails, the files this copy wrote are
// removed again before the failure is thrown on.
RaceCopyReport CopyRaceFiles(const std::string& source, const std::string& target);

// True when any file of the race set named by racePath exists and holds
// something (whatever its case): a copy or a new race of that name would mix
// two races.
bool raceSetInUse(const std::string& racePath);

// True when a race name (without folder or extension) holds a character
// that a race name cannot hold: , . / \ : ;
bool raceNameHasForbiddenChar(const std::string& name);

// Same name ignoring letter case (two names that would be one file on Windows).
bool sameNameAnyCase(const std::string& a, const std::string& b);

}  // namespace vexal
