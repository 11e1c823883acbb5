#pragma once
// Moving the race settings between memory and the race file, through the
// file the race holds open (see held_files.h); a failure comes back as a
// message and leaves the settings in memory as they were.

#include <string>
#include <vector>

#include "racefiles/file_result.h"
#include "racefiles/port_names.h"
#include "racefiles/race_layouts.h"
#include "racefiles/race_settings.h"

namespace vexal {

// What a successful load has to tell its caller.
struct RaceLoadReport {
    // Stored values out of range that the load corrected (a current category
    // beyond the race's categories ...), one message each.
    std::vector<std::string> warnings;
    // An unlisted (OTHER) board stored without its link: board 1 or 2, and
    // the COMn name of the serial port it is now driven on ("" when none was
    // stored and it is sent nothing).
    struct BoardWithoutLink {
        int board = 1;
        std::string comPort;
    };
    std::vector<BoardWithoutLink> boardsWithoutLink;
    // The file was of an older version and was converted in place.
    bool upgraded = false;
};

// What the load tells the operator, one message each: the corrected values,
// then every board stored without its link, its port named as the operator
// gave it.
std::vector<std::string> loadNotices(const RaceLoadReport& report, PortNames& ports);

// Loads the header and course's current category from s.RaceFilePath. The
// course's current category becomes `cat` when it is not 0. `pcClockSecs` is
// the PC clock in seconds since midnight (for the synchronisation stamp).
// A missing file is a failure: only SaveRaceHdr creates a race file.
FileResult<RaceLoadReport> LoadRaceHdr(RaceSettings& s, int cat, Course course, double pcClockSecs);

// Writes the header and the course's current category (its category record and
// its best times; the Blue course also writes the Red best times while its own
// next start position is 0). Creates the race file when it does not exist.
FileStatus SaveRaceHdr(RaceSettings& s, Course course);

// How often the one-character text ch stands in text (case-sensitive).
int CountChar(const std::string& ch, const std::string& text);

// Tells a race file's version from record 1 and the file size; a failure
// names why the file cannot be a race file this program reads (a later
// version, a foreign file, a size that is not whole records).
FileResult<RaceFileVersion> detectRaceFileVersion(const std::string& path);

// Converts a race file of an older version to the current one: the converted
// file is written beside it and renamed over it once complete. The original
// is copied beside the race file (extension ".V0" and the old version's
// number) for the length of the conversion only: no copy remains once the
// converted file is in place, and a copy that cannot be removed fails the
// open by name. A current file is left as it is.
FileStatus UpgradeRaceFile(const std::string& path);

// Why a race header cannot have been written by any step of the program: the
// field that holds a value no form, run or round writes (a current run
// beyond run 2, more intermediates than five, a current category beyond the
// race's categories, a delay that is no number ...), named with its value.
// "" when every field the timing relies on holds a value the program writes.
std::string raceHeaderFault(const RaceHeaderFields& h);

// Why the timer's lines cannot be read with the race's layout: a column of
// the channel code, a part of the time of day or the filter text that
// begins past the timer's line (TimerLineLen) of a timer whose lines are
// read in columns, named with its value. Such a layout takes no pulse, or
// every pulse at a wrong time; "" when each begins inside the line (or the
// line's length is not known).
std::string timerLayoutFault(const RaceHeaderFields& h);

// The header of the race file at path as a load would take it (an older
// version converted in memory only): nothing is written. A failure when the
// file cannot be read or is no race file this program reads.
FileResult<RaceHeader> readStoredRaceHeader(const std::string& path);

// Why the category record cannot have been written by the program (its
// racer count, penalty runs or penalty time out of every range a form allows,
// its bib list holding other than printable characters): "" when it can. A
// record blanked with zeros or 0xFF bytes is refused by this, never timed.
std::string categoryRecordFault(const CategoryRec& cat);

// Why a course's record of a category's best times cannot have been
// written by the program (a next start position below 0): "" when it can.
std::string bestTimesRecordFault(const BestTimesRec& best);

// Why a category's record or one of its courses' records of best times in
// the race file at path cannot have been written by the program ("the record
// of category 3 ...", "the Red course's record of category 2 ..." without
// "the"), for categories 1 to numCats; "" when every one can. Nothing is
// written; a file of an older version is left to its conversion.
FileResult<std::string> storedCategoriesFault(const std::string& path, int numCats);

// The existing files of path's folder whose names equal path's file name
// ignoring letter case, sorted by name; each keeps path's folder text.
std::vector<std::string> spellingsOf(const std::string& path);

// path itself when it exists, else the file of its folder whose name differs
// from it only in letter case (the first by name when there are several);
// "" when there is none or the folder cannot be read.
std::string findFileAnyCase(const std::string& path);

// The race's sibling file with another extension ("VXL", "PRS", "PAR" ...).
// A race made on Windows may spell its files in any case ("GS.VXL",
// "gs.vxl"): the sibling is found whatever its case and used under the name
// it has, never renamed. A sibling that does not exist yet takes the race
// path with the extension as given.
std::string raceSiblingPath(const std::string& raceFilePath, const std::string& ext);

}  // namespace vexal
