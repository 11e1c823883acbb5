#pragma once
// Windows-style INI files that other programs read and write too: sections
// "[NAME]" of lines, section names matched without regard to letter case.
// Reading never creates or changes a file.

#include <map>
#include <string>
#include <vector>

namespace vexal {

// An INI file read once, whole: every section and key is then answered from
// memory, however many are asked for.
class IniFile {
public:
    // Reads the file; a missing or unreadable file reads as one without sections.
    explicit IniFile(const std::string& path);

    // The lines of a section as the Windows section reader gives them: every
    // non-empty line between "[section]" and the next section header, trimmed
    // of blanks, comment lines (";") left out. Empty when the section is
    // missing or holds nothing; of two sections of one name the first counts.
    std::vector<std::string> section(const std::string& name) const;

    // The value of key in section ("key=value", key matched without regard to
    // case, value trimmed; the first of a key counts), or defaultValue.
    std::string value(const std::string& section, const std::string& key, const std::string& defaultValue = {}) const;

private:
    std::map<std::string, std::vector<std::string>> sections_;  // by upper-cased name
};

// Writes the file whole from its lines, each ended by CR LF, through a
// temporary file that then replaces it; false when it could not be written.
bool writeIniLines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace vexal
