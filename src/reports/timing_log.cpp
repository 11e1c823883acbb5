#include "reports/timing_log.h"

#include <cstdio>

#include "common/cp1252.h"
#include "common/path_routines.h"

namespace vexal {

namespace {

FileStatus writeBytes(const std::string& path, const char* mode, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), mode);
    if (!f) return FileStatus::failure("The timing log \"" + path + "\" cannot be opened for writing.");
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) return FileStatus::failure("The timing log \"" + path + "\" could not be written.");
    return {};
}

}  // namespace

std::string timingLogPath(const std::string& raceFilePath) {
    return ChangeExt(raceFilePath, "log");
}

FileStatus createEmptyTimingLog(const std::string& raceFilePath) {
    if (raceFilePath.empty()) return FileStatus::failure("No race is open.");
    return writeBytes(timingLogPath(raceFilePath), "wb", {});
}

FileStatus LogLine(const std::string& raceFilePath, const std::string& text, int timerEol) {
    if (raceFilePath.empty()) return FileStatus::failure("No race is open.");
    std::string line = text.empty() ? std::string(" ") : text;
    std::string clean;
    clean.reserve(line.size());
    for (char ch : line) {
        if (ch == '\n' || ch == '\r') continue;
        if (timerEol > 0 && static_cast<unsigned char>(ch) == static_cast<unsigned>(timerEol)) continue;
        clean += ch;
    }
    return writeBytes(timingLogPath(raceFilePath), "ab", utf8ToCp1252(clean) + "\r\n");
}

}  // namespace vexal
