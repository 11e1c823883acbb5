#pragma once
// Fixed-width texts and number reading. Every screen row, board line, log
// line, report line and file record is built from these, and every number
// typed by the operator or found in a file is read back through them. Numbers
// are written and read the same way on every PC: "." is the decimal point,
// whatever the machine's locale.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vexal {

// The line end of every message, log line and file the program writes.
inline constexpr const char* LineEnd = "\r\n";

// Told of a number too large for its fixed-width field: the value as
// rounded to the field's decimals and the largest value the field holds. The
// operator's boxes give one that shows the two numbered messages
// (Boxes::fieldLimit); empty: nobody is told.
using FieldLimitSink = std::function<void(double value, double limit)>;

// --- Numbers ---------------------------------------------------------------

// The fixed-width number text. width < 0: no leading zeros; decimals > 0:
// point and that many digits, 0: point alone, < 0: no point. Rounds half up
// (toward plus infinity) in decimal, so 1.005 gives 1.01 and -1.235 gives
// -1.23. A value above the field's limit is reported to tooLarge and still
// written, losing its leading digits when width >= 0. Every digit of the
// value counts (15 significant): a time is never changed by being written.
std::string STRNUM(double value, int width, int decimals, const FieldLimitSink& tooLarge = {});

// STRNUM of scaled / 10^scale, worked out in whole numbers: the same text as
// STRNUM gives that value for every scaled below 10^15 in magnitude and scale
// 0..9 (beyond, it is STRNUM itself). Too large a value is not reported. The
// texts written on every tick (running times, countdowns) come from here.
std::string fixedNumberText(std::int64_t scaled, int scale, int width, int decimals);

// The number right-aligned in a field of |width| + decimals + 1 blanks
// (|width| when decimals is 0), without leading zeros.
std::string StrNumRight(double value, int width, int decimals, const FieldLimitSink& tooLarge = {});

// A whole number in at least two digits: 7 gives "07", 12 gives "12" (dates,
// clock fields, heat numbers).
std::string twoDigits(int n);

// Reads the leading number of a text: blanks, tabs and line feeds anywhere are
// skipped, then sign, digits with one ".", an exponent ("E" or "D"), or "&H" /
// "&O" for hexadecimal and octal. Stops at the first character that does not
// fit; a text with no number reads 0. Never fails.
double LeadingNumber(std::string_view text);

// Reads the whole (trimmed) text as one number. When that fails and the text
// holds a "," but no ".", the "," is read as the decimal point. A text that is
// still no number gives 0 with *errFlag = 1; success sets *errFlag = 0.
// "12a" and "" give 0 with *errFlag = 1; "1,5" gives 1.5.
double SafeVal(std::string_view text, int* errFlag = nullptr);
inline double SafeVal(double value, int* errFlag = nullptr) {
    if (errFlag) *errFlag = 0;
    return value;
}

// Writes a number with "." as the decimal point, shortest exact form, no
// exponent for ordinary sizes ("100", "99.99", "-0.5").
std::string numberText(double value);

// --- Fields ----------------------------------------------------------------

// Returns the field that starts at position (1-based; 0 counts as 1) and
// moves position past its delimiter, or to -1 after the last field. A
// delimiter inside a pair of double quotes does not split. An empty delimiter
// becomes the character with code 0 (delimiter is changed). When quote is not
// empty and the field starts and ends with it, those two characters go.
std::string NextField(int& position, std::string_view line, std::string& delimiter, std::string_view quote);

// Returns the text before the first separator and leaves in text what follows
// it; without a separator returns all of text and leaves it empty.
std::string NextToken(std::string& text, std::string_view separator);

// One field of a delimited line: trimmed by trimMode ("L", "R", "B"), inner
// double quotes doubled, enclosed in double quotes when it holds the
// delimiter or a quote, followed by the delimiter unless lastField != 0.
std::string CsvField(std::string_view text, std::string_view delimiter, std::string_view trimMode, int lastField);

// A table of texts indexed (column, row) from 0, as the run lists and result
// sorts keep them. Row 0 and column 0 are the caller's and are never sorted.
class TextTable {
public:
    TextTable() = default;
    // Upper bounds of both indexes (so columns 0..lastColumn, rows 0..lastRow).
    TextTable(int lastColumn, int lastRow);

    int lastColumn() const { return static_cast<int>(cells_.size()) - 1; }
    int lastRow() const { return cells_.empty() ? -1 : static_cast<int>(cells_[0].size()) - 1; }
    std::string& at(int column, int row) { return cells_.at(column).at(row); }
    const std::string& at(int column, int row) const { return cells_.at(column).at(row); }
    void swapRows(int rowA, int rowB);  // columns 1..lastColumn

private:
    std::vector<std::vector<std::string>> cells_;
};

// Sorts rows 1..lastRow in place by a key list such as "4-A,1-D" (column,
// "A" ascending or "D" descending, "A" when omitted); cells compare as texts
// by character code ("10" before "9"). Rows equal on every key may change
// their order.
void SortByColumns(TextTable& table, std::string_view keyList);

// --- Fixed-column lines ------------------------------------------------------
// Columns count characters, not bytes: texts are UTF-8 in memory and a name
// such as "Müller" takes six columns here as in the file.

// Characters of a UTF-8 text: the columns it takes in a fixed-width line.
int textLength(std::string_view text);

// Overlays text, made exactly width characters long (cut or padded with
// blanks), onto line from the 1-based column. A line shorter than column - 1
// is not padded: the text then follows it directly.
std::string PutField(std::string_view line, std::string_view text, int column, int width);

// Places text so that it ends at the line's last column; width > 0 first
// replaces the line with that many blanks.
std::string PutRight(std::string_view line, std::string_view text, int width);

// --- Small text routines ------------------------------------------------------

std::string TrimStr(std::string_view text);  // without leading and trailing blanks
// The same characters as TrimStr, without a copy. Most fields a pass reads
// go through here, so it is written out where it is called.
inline std::string_view TrimView(std::string_view text) {
    std::size_t first = 0, last = text.size();
    while (first < last && text[first] == ' ') ++first;
    while (last > first && text[last - 1] == ' ') --last;
    return text.substr(first, last - first);
}
// Whether a run status says the run was not completed ("DNS", "DNF", "DSQ",
// "DNQ" all begin with D): blanks around it and the letter's case do not
// count. A run time shown in a status's place reads the same way.
bool startsWithD(std::string_view status);
std::string CenterText(std::string_view text, int width, int pad);  // trimmed, cut, centred; padded when pad != 0
int CountOf(std::string_view text, std::string_view find);          // overlapping hits count
bool IsNumText(std::string_view text, bool colonAllowed, bool innerMinusAllowed);
bool IsRecRaceCode(std::string_view raceCode);  // "REC" or "ZEL" race codes
std::string StripCrLf(std::string_view text);
// The text without CR, LF and the timer's line-end code (0-255; any other
// value: none), each compared as a character: a UTF-8 character whole, or a
// byte that begins none as the timer's own one-byte character.
std::string StripLineEnds(std::string_view text, int timerEol);
// The same, appended to out.
void AppendWithoutLineEnds(std::string& out, std::string_view text, int timerEol);
std::string StripHotKeys(std::string_view text);  // "&" marks and "A) ".."z) " marks removed
std::string StripLeadZeros(std::string_view text);
std::string StripTrailZeros(std::string_view text);
// The text without the extension of its file name (from the last "." of the
// file name on; a "." in a folder name or the leading "." of a hidden name
// starts none); the whole text when the file name has no extension.
std::string TextBeforeDot(std::string_view text);
// The text trimmed and in lower case, its first letter raised (after a
// leading "&", the one after it), and the letter after each "-", ".", blank
// or "\"; a "/" raises nothing ("JEAN/PAUL" gives "Jean/paul").
std::string ProperCase(std::string_view text);
// Index (from 0) of the first entry equal to text ignoring case, -1 when none.
int ComboFind(const std::vector<std::string>& entries, std::string_view text);

// The lines of a text cut at each LF, a CR before the LF dropped; a final LF
// ends the last line and starts none.
std::vector<std::string> TextLines(std::string_view text);

// ASCII case changes, the same on every locale.
std::string upperAscii(std::string_view text);
std::string lowerAscii(std::string_view text);

// The digits 0..9 from the first digit of text up to the next non-digit; ""
// when the text holds no digit: the bib in "Bib 123 on course", the stack
// entry in "#4 10:02:13.45".
std::string FirstNumberIn(std::string_view text);

}  // namespace vexal
