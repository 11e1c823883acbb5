/*
 * Parses an INI text once into a map from upper-cased section name to that section's trimmed
 * lines, and writes such texts whole. The constructor does the reading and parsing; section() and
 * value() only search the map afterwards. Lines are split at "=" during lookup, so section() also
 * returns lines without one. Writing shares no state with reading: an IniFile already built does
 * not see what writeIniLines puts on the disk.
 */
#include "common/ini_file.h"

#include <string_view>

#include "common/guarded_files.h"
#include "common/path_routines.h"
#include "common/text_routines.h"

namespace vexal {

namespace {

std::string trimmedWs(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return std::string(s.substr(first, last - first + 1));
}

// "[NAME]" -> "NAME" upper-cased; "" when the line is no section header.
std::string sectionName(std::string_view line) {
    // " [ Race ] x" gives "RACE": text after the first "]" is ignored. "[]" gives "" and so counts
    // as an ordinary line.
    const std::string t = trimmedWs(line);
    if (t.size() < 2 || t.front() != '[') return {};
    const auto close = t.find(']');
    if (close == std::string::npos) return {};
    return upperAscii(trimmedWs(std::string_view(t).substr(1, close - 1)));
}

}  // namespace

IniFile::IniFile(const std::string& path, std::size_t maxBytes) {
    bool missing = false;
    error_ = guarded::whyNotReadable(path, maxBytes, &missing);
    // A missing file leaves error_ empty, which tells it from a refused one.
    if (missing || !error_.empty()) return;
    std::string bytes;
    if (!guarded::readWhole(path, maxBytes, bytes, error_)) return;
    // Null means lines are dropped: before the first header and inside a repeated section. Map
    // nodes do not move on insertion, so the pointer stays valid as sections are added.
    std::vector<std::string>* current = nullptr;
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        std::size_t end = bytes.find('\n', begin);
        if (end == std::string::npos) end = bytes.size();
        std::string_view raw(bytes.data() + begin, end - begin);
        begin = end + 1;
        while (!raw.empty() && (raw.back() == '\r' || raw.back() == '\0')) raw.remove_suffix(1);
        const std::string name = sectionName(raw);
        if (!name.empty()) {
            // A later section of a name already read is not looked at.
            const auto [it, added] = sections_.try_emplace(name);
            current = added ? &it->second : nullptr;
            continue;
        }
        if (!current) continue;
        std::string line = trimmedWs(raw);
        if (line.empty() || line.front() == ';') continue;
        current->push_back(std::move(line));
    }
}

std::vector<std::string> IniFile::section(const std::string& name) const {
    const auto it = sections_.find(upperAscii(trimmedWs(name)));
    return it == sections_.end() ? std::vector<std::string>{} : it->second;
}

std::string IniFile::value(const std::string& section, const std::string& key, const std::string& defaultValue) const {
    const auto it = sections_.find(upperAscii(trimmedWs(section)));
    if (it == sections_.end()) return defaultValue;
    const std::string wanted = upperAscii(trimmedWs(key));
    for (const auto& line : it->second) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        // "a = b = c" has the value "b = c"; a key with nothing after "=" gives "", not
        // defaultValue.
        if (upperAscii(trimmedWs(std::string_view(line).substr(0, eq))) == wanted)
            return trimmedWs(std::string_view(line).substr(eq + 1));
    }
    return defaultValue;
}

bool writeIniLines(const std::string& path, const std::vector<std::string>& lines, std::string* error) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    std::string why;
    if (guarded::replaceWith(path, text, why)) return true;
    if (error) *error = why;
    return false;
}

}  // namespace vexal
