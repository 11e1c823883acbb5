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
    // Reads the file; a missing or unreadable file reads as one without
    // sections. Only an ordinary file of at most maxBytes is read: anything
    // else (a FIFO, a device, a folder, a file far too long for one) is
    // refused at once, and error() says why.
    explicit IniFile(const std::string& path, std::size_t maxBytes = kMaxBytes);

    // The largest INI file read unless the reader names its own limit.
    static constexpr std::size_t kMaxBytes = 16u << 20;

    // Why the file that stands at the path could not be read ("" when it was
    // read or is missing).
    const std::string& error() const { return error_; }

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
    std::string error_;
};

// Writes the file whole from its lines, each ended by CR LF, through a
// temporary file that then replaces it (created anew, never through a link:
// see guarded_files.h); false when it could not be written, with the reason
// in *error when given.
bool writeIniLines(const std::string& path, const std::vector<std::string>& lines, std::string* error = nullptr);

}  // namespace vexal
