#pragma once
// The ski cross ladder file: 56-byte records, numbered from 1, that hold the
// 16 heats' racer slots (records 1-96), each racer's name, nation and
// division (101-199, by bib) and the print-out's text lines (201-214). Every
// read and write opens the file, moves one record and closes it again, so
// the file on disk is always the ladder's store of record.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_routines.h"
#include "racefiles/file_result.h"

namespace vexal {

inline constexpr int LadderRecordLen = 56;
inline constexpr int LadderInfoHeat = 100;  // heat argument of a racer-information record
inline constexpr int LadderTextHeat = 200;  // heat argument of a text record

// One record's fields as texts (UTF-8 in memory, Windows-1252 in the file).
// Slot fields come back as stored: rank, bib and place untrimmed, the others
// trimmed; a record never written reads as NUL characters.
struct LadderRecord {
    std::string Rank, Bib, Place, Stat, Colour, FinalPlace, StartSlot, HeatSlot, NextSlot;
    std::string Name, Nation, Division;
    std::string Text;
};

// The record number of (heat, position): 100 + position for heat 100, 200 +
// position for heat 200, else (heat - 1) * 6 + position.
int ladderRecordNumber(int heat, int position);

// Reads one record into rec. Records 1-96 fill the slot fields (and empty the
// others), 101-199 the racer information (rank gets the bib right-aligned in
// three), 201-214 the text alone; any other number changes nothing. A missing
// file reads as never written and is not created. False (rec unchanged) for a
// number outside the three ranges. Throws std::runtime_error when an existing
// file cannot be read.
bool ReadLadderRecord(const std::string& path, int heat, int position, LadderRecord& rec);

// Writes one whole record from the fields of its kind: slots 1-96,
// information 101-199, text 201-210. Any other number writes nothing and is
// refused with LadderWriteRefused; a file that cannot be written fails with
// a message naming it. The caller shows the message to the operator and
// stops what it was doing: the ladder file is the only store of the ladder,
// so a step that goes on after a lost record shows the operator racers and
// places the file does not hold.
FileStatus WriteLadderRecord(const std::string& path, int heat, int position, const LadderRecord& rec);
// The text the refused write shows.
inline constexpr const char* LadderWriteRefused = "Write Error no such record for Ladder";

// Why the file is no ladder file, or "" when it may be one: whole records,
// no more than the 214 a ladder has, at least one heat slot, text without
// control characters (NUL stands for "never written") and, in the heat slots,
// ranks, bibs, places and colours that are numbers or blank (a rank may hold
// "?"). Throws std::runtime_error when the file cannot be read.
std::string LadderFileFault(const std::string& path);

// Field alignment of the file: trimmed, padded and cut to width.
std::string rightAligned(std::string_view value, int width);
std::string leftAligned(std::string_view value, int width);

// The text without NUL characters (what a never-written record holds).
std::string stripNul(std::string_view text);

// The field size a ladder file's name carries (its last two characters
// before the extension: 8, 16, 24, 32 or 48), 0 when they are no number.
int ladderFieldSizeOf(const std::string& ladderPath);
// The gender letter of a ladder file's name (third character from the end
// before the extension, upper case): 'M', 'F', or 0.
char ladderGenderOf(const std::string& ladderPath);
// Racers a heat for a field size: 6 for 24 and 48, else 4.
int RacersPerHeat(int fieldSize);
// The whole number a ladder field's text begins with (places, ranks, bibs,
// colours); 0 when it holds none.
inline int ladderNumber(const std::string& text) {
    return static_cast<int>(LeadingNumber(TrimStr(text)));
}

// ---- Seeding of the first round ----

// The slot id of every qualification rank 1..count ([0] unused): fieldText
// ends in "08", "16" or "32"; ranks beyond that size get "~~~~~~~~". count
// below 1 leaves seedSlots unchanged. Fields without a table stay empty.
void SeedLadderSlots(std::vector<std::string>& seedSlots, int count, const std::string& fieldText);
// The slot id of one rank in the seed table of a first round of 8, 4 or 2
// heats ("08", "04", "02"); "" for rank 0 or another table; throws
// std::out_of_range for a rank beyond the table.
std::string LadderSeedTables(int rank, const std::string& firstRoundHeats);

}  // namespace vexal
