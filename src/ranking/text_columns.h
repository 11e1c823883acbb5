#pragma once
// Character columns of fixed-width lines. Lines are UTF-8 in memory, where a
// name such as "Müller" takes more bytes than characters; a column is always
// a character position (counted from 1), as in the single-byte files.

#include <string>
#include <string_view>

namespace vexal {

// The text from the 1-based character column for length characters, cut at
// the end of the line; empty when the column lies beyond it.
std::string_view charColumns(std::string_view line, int start, int length);

// The text padded with blanks or cut to exactly width characters.
std::string fitText(std::string_view text, int width);

// The text right-aligned in width characters (cut to its last width characters).
std::string rightText(std::string_view text, int width);

// fitText and rightText appended to out.
void appendFitText(std::string& out, std::string_view text, int width);
void appendRightText(std::string& out, std::string_view text, int width);

// A start position field as every writer stores it and every sorted line
// compares it: the trimmed text right-aligned in three characters. A record
// written left-aligned by an older import sorts the same way ("9" before "10").
std::string startField(std::string_view stored);

// Number of characters.
int charCount(std::string_view text);

}  // namespace vexal
