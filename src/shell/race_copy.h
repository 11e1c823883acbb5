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

// Copies a race's file set under a new name, extension by extension in
// the set's order: the source's sibling (any case) onto the target's sibling
// in the program's spelling, only when the source holds something and the
// target has nothing there or an empty file (kept otherwise: skipped); a
// source or a target that cannot be looked at is a failure. A target race
// file that holds a race already is a failure: a copy never goes over a race.
//
// The copy is whole or absent, whatever stops it: the target race does not
// exist until its files are whole. A mark beside it (the target race file's
// name and ".copying") first names the files the copy puts in; each file
// other than the race file is copied beside its name (".copying"), a piece
// at a time, and handed to the disk; then one pass puts them in place and
// writes the race file, which names the race; then the mark goes. A copy
// that fails takes back what it put in and throws
// std::filesystem::filesystem_error; one cut short by a stop is taken back
// (or, when its pass was whole, finished) by the next copy of that name.
RaceCopyReport CopyRaceFiles(const std::string& source, const std::string& target);

// What a copy of the target's name cut short by a stop left (its mark, its
// files half put in, its temporaries): taken back, unless its pass named
// the race, whose copy is then whole and only the mark and the temporaries
// go. Nothing when no copy of that name was cut short. A failure throws
// std::filesystem::filesystem_error.
void settleCutCopy(const std::string& target);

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
