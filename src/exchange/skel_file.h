#pragma once
// The sibling race-administration product's race file (extension "rcr"):
// fixed records of one racer each, texts padded with blanks, numbers as
// 4-byte little-endian single-precision floats, every record ending in CR LF.
// The current version has 243-byte records; files of version 6.7 have
// 165-byte records and are only read. Records here are the file's bytes
// (Windows-1252); the fields become UTF-8 texts in SkelFields.

#include <array>
#include <string>
#include <vector>

#include "racefiles/file_result.h"

namespace vexal {

inline constexpr int SkelRecordSize = 243;
inline constexpr int SkelRecordOldSize = 165;
inline constexpr const char* SkelDeletedName = "DELETED RECORD";

// The racer's fields 1..46 of a current record as texts; index = field number.
using SkelFields = std::array<std::string, 49>;

// Fields of a current record by number (the index into SkelFields).
inline constexpr int SkelNameField = 1;  // 40 characters, SkelDeletedName for a deleted racer
inline constexpr int SkelBibField = 5;   // 3 characters, right-set
// What the ski cross ladder takes from a qualification race's record:
// the qualification rank (the record's one 4-character text, right-set),
inline constexpr int SkelLadderRankField = 23;
// the first-round ladder slot the sibling product seeded the racer into (8
// characters right-set, "8_01_1" ..., "~~~~~~~~" when he has none),
inline constexpr int SkelLadderSlotField = 24;
inline constexpr const char* SkelNoLadderSlot = "~~~~~~~~";
// the division, which the ladder shows under "CAT": the category code,
inline constexpr int SkelLadderDivisionField = 8;
// and the nation: the club, then "/" and the team when the team is not blank.
inline constexpr int SkelLadderNationField = 3;
inline constexpr int SkelLadderNation2Field = 20;

// Which layout a file's first record has.
enum class SkelVersion { Unknown, Old, Current };
SkelVersion skelFileVersion(const std::string& bytes);

// Text of a record's field: the bytes at offset, width long, as UTF-8.
std::string skelText(const std::string& record, int offset, int width);
// A single-precision number of a record.
float skelSingle(const std::string& record, int offset);

// Record to texts: texts as stored (the name without its trailing blanks),
// numbers through STRNUM with their field's width and decimals, the birth
// year completed from the two-digit year, blank run times without a status
// shown as blanks.
SkelFields SkelRacerToFields(const std::string& record);

// A number field's text: STRNUM at the field's width and decimals, widened
// to keep every integer digit the value has (1234.5 at width 3 reads
// "1234.50", never "234.50"), so a record read and written back keeps it.
std::string skelNumberText(double value, int width, int decimals);
// The four-digit birth year for field 19: field 19 when it holds a year,
// else "19" and the two-digit year of field 9, else empty.
std::string BirthYearField(const SkelFields& fields);
// Texts to a record of 243 bytes, marked 6.6 and ended by CR LF. Blank
// fields 27..33 are stored as -1 (and set to "-001.00" in fields).
std::string FieldsToSkelRacer(SkelFields& fields);

// 243 when the file's first 243-byte record can be read (into record), 0
// when the file is missing, empty or cannot be read.
int ReadSkelHdr(const std::string& path, std::string& record);

// Every record of a sibling race file of the current version, in file order,
// as the file's bytes. Fails, with the reason, when the file is missing or
// cannot be read, holds no record, or is not whole 243-byte records each
// ended by CR LF. The file is only read: never created or rewritten.
FileResult<std::vector<std::string>> ReadSkelRecords(const std::string& path);

// The bib index of a sibling race file: the records that are not deleted,
// sorted by bib, each with its record number.
struct SkelIndexEntry {
    std::string bibText;  // the record's 3-character bib field
    float key = 0;        // its value
    int recordNo = 0;     // 1-based record number in the file
};
struct SkelIndex {
    int SkelRecCount = 0;
    std::vector<SkelIndexEntry> entries;  // SkelListCount = entries.size()
};

// Reads every record, indexes those that are not deleted, and rewrites each
// indexed record normalised (timed run times = counted ones, marker 6.6).
// The file is replaced through a temporary file, so a failure leaves it as it was.
FileResult<SkelIndex> LoadSkelRaceFile(const std::string& path);
// The 0-based position of the bib (value of bibText, rounded) in the
// index, -1 when it is not there.
int FindBibInList(const SkelIndex& index, const std::string& bibText);

}  // namespace vexal
