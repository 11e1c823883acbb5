#pragma once
// Single-byte Windows-1252 texts of the race files and UTF-8 strings in memory.
// Every byte maps to one character and back: the five bytes 1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of
// the same code, so a text read from a file is written back byte for byte.

#include <string>
#include <string_view>

namespace vexal {

// Windows-1252 bytes to UTF-8.
std::string cp1252ToUtf8(std::string_view bytes);
// The same into out, in place of what it held (its room is used again: a
// reader converting line after line allocates only for a longer line).
void cp1252ToUtf8(std::string_view bytes, std::string& out);

// Text for a single-byte peer: a race file, a board, a live frame, the timing
// log, a printer, a file another program reads. The first maxChars characters
// of the UTF-8 text (all of it by default), each as its one Windows-1252 byte;
// a character 1252 cannot hold, and every malformed UTF-8 sequence, becomes
// '?'. Every text that leaves the program for such a peer is cut and
// converted here, so a field of N places never receives half a character
// and every peer gets the same byte for the same character.
std::string singleByteText(std::string_view utf8, std::size_t maxChars = std::string_view::npos);

// Characters in a UTF-8 text (what a one-byte-per-character field needs).
std::size_t utf8Length(std::string_view utf8);

}  // namespace vexal
