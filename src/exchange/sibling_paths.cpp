#include "exchange/sibling_paths.h"

#include <filesystem>
#include <fstream>

#include "common/guarded_files.h"
#include "common/path_routines.h"
#include "common/text_routines.h"
#include "common/written_names.h"

namespace vexal {

std::string companionFile(const std::string& path, const std::string& ext) {
    const std::string wanted = ChangeExt(path, ext);
    std::error_code ec;
    const std::filesystem::path fsWanted(fileSystemPath(wanted));
    if (std::filesystem::exists(fsWanted, ec)) return wanted;
    const std::string name = upperAscii(fsWanted.filename().string());
    std::filesystem::path folder = fsWanted.parent_path();
    if (folder.empty()) folder = ".";
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (upperAscii(entry.path().filename().string()) != name) continue;
        // Keep the caller's folder text; only the file name takes the case
        // found. A name given without a folder stays without one.
        const std::string folderText = fsWanted.has_parent_path() ? FolderOf(wanted) : std::string();
        return folderText + entry.path().filename().string();
    }
    return wanted;
}

FileStatus replaceFileBytes(const std::string& path, const std::string& bytes) {
    // Through a temporary created anew, never through a link.
    std::string why;
    if (!guarded::replaceWith(path, bytes, why, written::SkelUpdateTemp.ext)) return FileStatus::failure(why);
    return {};
}

}  // namespace vexal
