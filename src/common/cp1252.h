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

// UTF-8 to Windows-1252 bytes: one byte per character; a character 1252 cannot
// hold, and every malformed UTF-8 sequence, becomes '?'.
std::string utf8ToCp1252(std::string_view utf8);

// Characters in a UTF-8 text (what a one-byte-per-character field needs).
std::size_t utf8Length(std::string_view utf8);

}  // namespace vexal
