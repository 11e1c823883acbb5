#pragma once
// Windows-style INI files that other programs read and write too: sections
// "[NAME]" of lines, section names matched without regard to letter case.
// Reading never creates or changes a file.

#include <string>
#include <vector>

namespace vexal {

// The lines of a section as the Windows section reader gives them: every
// non-empty line between "[section]" and the next section header, trimmed of
// blanks, comment lines (";") left out. Empty when the file or the section is
// missing or the section holds nothing.
std::vector<std::string> readIniSection(const std::string& path, const std::string& section);

// The value of key in section ("key=value", key matched without regard to
// case, value trimmed), or defaultValue.
std::string readIniString(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& defaultValue = {});

// Writes the file whole from its lines, each ended by CR LF, through a
// temporary file that then replaces it; false when it could not be written.
bool writeIniLines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace vexal
