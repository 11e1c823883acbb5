#pragma once
// The race list of a parallel race file (extension "PAR"): one 54-character
// line per parallel race, CR LF, in race order: number (5), name (45), Blue
// category (2), Red category (2).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "racefiles/file_result.h"

namespace vexal {

class Boxes;
struct RaceSettings;

struct RaceListEntry {
    int number = 0;  // the line's position, 1..
    std::string name;
    int blueCat = 0;
    int redCat = 0;

    bool operator==(const RaceListEntry&) const = default;
};

std::string raceListPath(const std::string& raceFilePath);

// One line of the list (54 characters, no line end); a failure when the entry
// cannot be kept in it (a category outside 1..99, a race number outside
// 1..99999, which is what the five columns of the number hold).
FileResult<std::string> formatRaceListLine(const RaceListEntry& entry);
// Reads one line as a reader of the list does: name trimmed, categories from their two columns.
RaceListEntry parseRaceListLine(const std::string& line, int number);

// Why the bytes are no race list the program wrote: a line that is not 54
// characters and CR LF, a race number that is not the line's, a character
// that is no text, a category column that names no category (or, with
// numCats 0 or more, one beyond the race's numCats). "" when they are one.
std::string raceListFault(const std::vector<std::uint8_t>& bytes, int numCats);
// The same for the race list at path: "" when there is none (a parallel race
// whose races are not set up yet); a failure when it cannot be read.
FileResult<std::string> raceListFaultAt(const std::string& path, int numCats);

// Writes the whole list (through a temporary file); nothing is written when
// an entry does not fit.
FileStatus writeRaceList(const std::string& path, const std::vector<RaceListEntry>& races);
// The races of the list, each line read as a reader of the list does (see
// parseRaceListLine). Whether the list is one the program wrote is
// raceListFault's question: the open of a parallel race and the choice of
// the race to time ask it first.
FileResult<std::vector<RaceListEntry>> readRaceList(const std::string& path);

// The course a category runs on in the current run: "BLU" or "RED". Run 1
// puts a race's Blue category on the Blue course, run 2 on the Red one; a
// race that is not parallel, or a category that no race names, is "BLU". A
// failure: the race list could not be read.
FileResult<std::string> CourseOfCategory(const RaceSettings& s, int cat);

struct ChosenRace {
    int blueCat = 0;
    int redCat = 0;
    std::string name;
};

// Lets the operator pick one race of the race list of s's race. Races whose
// field is smaller than the current parallel round are left out (an empty
// entry). Saves the race settings first and leaves them loaded with the Blue
// category that was current. Nothing chosen: the operator cancelled, the list
// is empty, or the chosen line names no categories (then said in a message).
// A failure: the race list or the race file could not be read or written.
FileResult<std::optional<ChosenRace>> ChooseRace(RaceSettings& s, Boxes& boxes, double pcClockSecs);

}  // namespace vexal
