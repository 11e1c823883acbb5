#pragma once
// What the pass journal tests read of a race's folder: a file's bytes as the
// disk holds them, and whether the race's journal holds a pass.

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "support/temp_dir.h"

namespace vexal::test {

// The file's bytes on the disk; "<none>" when there is no such file.
inline std::string bytesOnDisk(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return "<none>";
    return TempDir::readFile(path);
}

// The bytes of each of the files, in their order.
inline std::vector<std::string> bytesOnDisk(const std::vector<std::string>& paths) {
    std::vector<std::string> all;
    for (const auto& f : paths) all.push_back(bytesOnDisk(f));
    return all;
}

// A journal that holds no pass: none, empty, or cleared once its files took
// it (its first bytes "VXJ-", the rest those of the pass before).
inline bool journalHoldsNoPass(const std::string& journal) {
    const std::string bytes = bytesOnDisk(journal);
    return bytes == "<none>" || bytes.empty() || bytes.rfind("VXJ-", 0) == 0;
}

}  // namespace vexal::test
