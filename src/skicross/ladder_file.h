#pragma once
// The ladder file of a ski cross ladder (extension "MLD" for the men, "FLD"
// for the ladies): 56-byte records. Records 1-96 are the six slots of each of
// the 16 heats, records 101-199 the name, nation and division of bibs 1-99,
// records 201-214 lines of text for the print-out. Every read and write opens
// and closes the file; nothing else reads or writes its records.

#include <array>
#include <cstdint>
#include <string>

#include "racefiles/file_result.h"

namespace vexal {

inline constexpr int kLadderRecordSize = 56;
inline constexpr int kLadderHeats = 16;
inline constexpr int kSlotsPerHeat = 6;
// The "heat" that names a racer information record (position = bib) and a text record (position = line).
inline constexpr int kLadderInfoHeat = 100;
inline constexpr int kLadderTextHeat = 200;

// One record; which fields count depends on its kind.
struct LadderRecord {
    // Slot records. Rank, Bib and Place read back as stored (right-aligned).
    std::string Rank;  // qualification rank; "??" for a racer carried on as DNS
    std::string Bib;
    std::string Place;       // finishing position in the heat; blank or "0" for none
    std::string Stat;        // "", "DNF", "DNS" or "DSQ"
    std::string Colour;      // 1-4
    std::string FinalPlace;  // place in the ladder's finish order
    std::string StartSlot;   // slot id of the first-round slot
    std::string HeatSlot;    // slot id of this slot, once processed
    std::string NextSlot;    // where the racer goes from here; R_XX_P when he is out
    // Racer information records.
    std::string Name;
    std::string Nation;
    std::string Division;
    // Text records.
    std::string Text;

    bool operator==(const LadderRecord&) const = default;
};

enum class LadderRecordKind { None, Slot, Info, Text };

// The record number of a heat and position (heat 100: information record of
// bib `position`; heat 200: text line `position`); 0 when there is none.
int ladderRecordNo(int heat, int position);
LadderRecordKind ladderRecordKind(int recordNo);

// The record's 56 bytes: the fields of its kind in their columns, blanks
// elsewhere; text in Windows-1252.
std::array<std::uint8_t, kLadderRecordSize> encodeLadderRecord(LadderRecordKind kind, const LadderRecord& r);
// Reads the fields of the kind; a record never written (NUL bytes) reads blank.
LadderRecord decodeLadderRecord(LadderRecordKind kind, const std::uint8_t* bytes);

// Reads one record. A missing file is a failure (a read creates nothing); a
// record past the end of the file reads blank.
FileResult<LadderRecord> ReadLadderRecord(const std::string& path, int heat, int position);
// Writes one record, creating the file when missing. Only slot records,
// information records of bibs 1-99 and text lines 1-10 are written; any
// other is refused and the file is left as it was.
FileStatus WriteLadderRecord(const std::string& path, int heat, int position, const LadderRecord& r);
inline constexpr const char* kNoSuchLadderRecord = "Write Error no such record for Ladder";

// The field size and gender of a ladder file: the last two characters of its
// name before the extension (08, 16, 24, 32, 48; 0 otherwise) and the one
// before them ('M' men, 'F' ladies).
int ladderFieldSize(const std::string& ladderPath);
char ladderGender(const std::string& ladderPath);
// Racers in a heat: 6 for fields of 24 and 48, else 4.
int RacersPerHeat(int fieldSize);

// A text right-aligned in width (trimmed, blanks before, the rightmost
// characters kept), and left-aligned.
std::string rightIn(const std::string& text, int width);
std::string leftIn(const std::string& text, int width);

}  // namespace vexal
