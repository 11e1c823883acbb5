#include "shell/race_copy.h"

#include <filesystem>
#include <system_error>

#include "common/path_routines.h"
#include "common/text_routines.h"

namespace vexal {

namespace fs = std::filesystem;

namespace {

fs::path fsPath(const std::string& path) {
    return fs::path(fileSystemPath(path));
}

// Splits at the last separator: the folder keeps it, the name follows it.
void splitName(const std::string& path, std::string& folder, std::string& name) {
    const std::size_t cut = path.find_last_of("\\/");
    if (cut == std::string::npos) {
        folder.clear();
        name = path;
    } else {
        folder = path.substr(0, cut + 1);
        name = path.substr(cut + 1);
    }
}

// Every existing file of the folder whose name equals name ignoring case.
std::vector<std::string> spellingsOf(const std::string& path) {
    std::string folder, name;
    splitName(path, folder, name);
    std::vector<std::string> found;
    if (name.empty()) return found;
    const std::string wanted = upperAscii(name);
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fsPath(folder), ec);
    if (ec) return found;
    for (const auto& entry : it) {
        std::error_code typeError;
        if (!entry.is_regular_file(typeError)) continue;
        const std::string entryName = entry.path().filename().string();
        if (upperAscii(entryName) == wanted) found.push_back(folder + entryName);
    }
    return found;
}

}  // namespace

const std::vector<std::string>& raceFileSetExtensions() {
    static const std::vector<std::string> exts = {"cfg", "VXL", "log", "PAR", "PRS", "GMS", "CAT",
                                                  "EET", "RPT", "OLD", "QFY", "TMP", "ANA"};
    return exts;
}

std::string findFileAnyCase(const std::string& path) {
    std::error_code ec;
    if (path.empty()) return "";
    if (fs::is_regular_file(fsPath(path), ec)) return path;
    auto found = spellingsOf(path);
    return found.empty() ? std::string() : found.front();
}

std::string findRaceSibling(const std::string& racePath, const std::string& ext) {
    return findFileAnyCase(ChangeExt(racePath, ext));
}

std::string adoptSibling(const std::string& racePath, const std::string& ext) {
    const std::string own = ChangeExt(racePath, ext);
    std::error_code ec;
    if (fs::exists(fsPath(own), ec)) return own;
    auto found = spellingsOf(own);
    if (found.empty()) return own;
    // Two spellings of one file cannot be told apart safely: both stay.
    if (found.size() > 1) return found.front();
    fs::rename(fsPath(found.front()), fsPath(own), ec);
    return ec ? found.front() : own;
}

std::vector<std::string> adoptOwnSpelling(const std::string& racePath) {
    std::vector<std::string> renamed;
    for (const auto& ext : raceFileSetExtensions()) {
        const std::string own = ChangeExt(racePath, ext);
        std::error_code ec;
        if (fs::exists(fsPath(own), ec)) continue;
        if (adoptSibling(racePath, ext) == own && fs::exists(fsPath(own), ec)) renamed.push_back(own);
    }
    return renamed;
}

int CopyRaceFile(const std::string& source, const std::string& target, const std::string& ext) {
    const std::string from = findRaceSibling(source, ext);
    if (from.empty() || FileExists(from) <= 0) return 0;
    const std::string existing = findRaceSibling(target, ext);
    if (!existing.empty() && FileExists(existing) >= 1) return -1;
    const std::string to = ChangeExt(target, ext);
    const fs::path finalPath = fsPath(to);
    fs::path temp = finalPath;
    temp += ".copying";
    try {
        fs::copy_file(fsPath(from), temp, fs::copy_options::overwrite_existing);
        fs::rename(temp, finalPath);
        // An empty file of another spelling would stand beside the copy as a second file of one kind.
        if (!existing.empty() && existing != to) fs::remove(fsPath(existing));
    } catch (...) {
        std::error_code ec;
        fs::remove(temp, ec);
        throw;
    }
    return 1;
}

RaceCopyReport CopyRaceFiles(const std::string& source, const std::string& target) {
    RaceCopyReport report;
    for (const auto& ext : raceFileSetExtensions()) {
        const int done = CopyRaceFile(source, target, ext);
        if (done > 0) report.copied.push_back(ext);
        if (done < 0) report.skipped.push_back(ext);
    }
    return report;
}

bool raceSetInUse(const std::string& racePath) {
    for (const auto& ext : raceFileSetExtensions())
        for (const auto& file : spellingsOf(ChangeExt(racePath, ext)))
            if (FileExists(file) == 1) return true;
    return false;
}

bool raceNameHasForbiddenChar(const std::string& name) {
    return name.find_first_of(",./\\:;") != std::string::npos;
}

bool sameNameAnyCase(const std::string& a, const std::string& b) {
    return upperAscii(a) == upperAscii(b);
}

}  // namespace vexal
