#pragma once
// Reading racer text files: the standard heading line of comma-separated
// racer files and the quotes that keep a comma inside one field.

#include <string>
#include <string_view>
#include <vector>

namespace vexal {

// The format a chosen racer file is read in (passed to LoadRacers and
// changed by it).
namespace importformat {
inline constexpr int Refused = 0;          // the file cannot be loaded
inline constexpr int Sibling = 1;          // sibling race file asked for; stays 1 for its oldest variant
inline constexpr int FixedColumns = 2;     // columns of the racer-load layout
inline constexpr int Comma = 3;            // comma-separated, field numbers from the wizard
inline constexpr int StandardHeading = 4;  // comma-separated under the standard heading line
inline constexpr int SiblingOld = 5;       // sibling race file of 165-byte records (version 6.7)
inline constexpr int SiblingCurrent = 6;   // sibling race file of 243-byte records
}  // namespace importformat

// The text of a racer file as the program holds texts (UTF-8): a file that
// begins with the UTF-8 byte-order mark, or whose bytes are all valid UTF-8
// with at least one character beyond ASCII, is taken as UTF-8 (the mark
// dropped); any other file as Windows-1252, the racer file's own encoding.
std::string racerFileText(std::string_view bytes);

// True when every character of the UTF-8 text has a place in the racer
// file's single-byte encoding (otherwise it is stored as "?").
bool fitsRacerFile(std::string_view utf8);

// Checks a chosen file: a path ending in "RCR" (any case) keeps its format;
// otherwise a "CSV" or "TXT" file whose first line is the standard heading
// (text heading1 or heading2, compared field by field, case ignored, over at
// most its first 12 fields; a UTF-8 byte-order mark before it is no part of it) gives StandardHeading, any other such file Comma,
// and every other file (or one that cannot be read) Refused.
void CheckImportHeader(const std::string& path, int& format, const std::string& heading1, const std::string& heading2);

// Keeps quoted fields whole, reading quotes as CSV writes them: a field
// that opens with a quote (after blanks, if any) runs to its closing quote,
// and the pair goes; inside it every delimiter becomes the replacement and a
// doubled quote is one quote character ("Lee ""Al"" Ann" -> Lee "Al" Ann). A
// quote inside an unquoted field (O"Neil) is a character of it; a text
// without quotes is unchanged. Trailing blanks of a changed text are dropped.
std::string CsvQuoteFix(const std::string& text, char delimiter = ',', char replacement = ' ', char quote = '"');
// Whether a comma-separated line ends inside a quoted field (a field opened
// by a quote and never closed, as CsvQuoteFix reads them): the line was cut.
bool CsvLineCut(const std::string& line, char delimiter = ',', char quote = '"');

// Splits a line at every comma (quotes already handled by CsvQuoteFix).
std::vector<std::string> splitAtCommas(const std::string& line);

}  // namespace vexal
