#include "common/ini_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "common/path_routines.h"
#include "common/text_routines.h"

namespace vexal {

namespace {

std::vector<std::string> fileLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(fileSystemPath(path), std::ios::binary);
    if (!in) return lines;
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\0')) line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string trimmedWs(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// "[NAME]" -> "NAME" upper-cased; "" when the line is no section header.
std::string sectionName(const std::string& line) {
    const std::string t = trimmedWs(line);
    if (t.size() < 2 || t.front() != '[') return {};
    const auto close = t.find(']');
    if (close == std::string::npos) return {};
    return upperAscii(trimmedWs(t.substr(1, close - 1)));
}

}  // namespace

std::vector<std::string> readIniSection(const std::string& path, const std::string& section) {
    std::vector<std::string> out;
    const std::string wanted = upperAscii(trimmedWs(section));
    bool inside = false;
    for (const auto& raw : fileLines(path)) {
        const std::string name = sectionName(raw);
        if (!name.empty()) {
            if (inside) break;
            inside = name == wanted;
            continue;
        }
        if (!inside) continue;
        const std::string line = trimmedWs(raw);
        if (line.empty() || line.front() == ';') continue;
        out.push_back(line);
    }
    return out;
}

std::string readIniString(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& defaultValue) {
    const std::string wanted = upperAscii(trimmedWs(key));
    for (const auto& line : readIniSection(path, section)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        if (upperAscii(trimmedWs(line.substr(0, eq))) == wanted) return trimmedWs(line.substr(eq + 1));
    }
    return defaultValue;
}

bool writeIniLines(const std::string& path, const std::vector<std::string>& lines) {
    const std::filesystem::path target(fileSystemPath(path));
    std::filesystem::path temp = target;
    temp += ".tmp~";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        for (const auto& line : lines) out << line << "\r\n";
        out.flush();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace vexal
