#include "racefiles/new_race_files.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

#include "common/guarded_files.h"
#include "common/pass_journal.h"
#include "common/path_routines.h"
#include "racefiles/step_pass.h"

namespace vexal {

namespace {

bool present(const std::string& path) {
    std::error_code ec;
    const auto st = std::filesystem::symlink_status(fileSystemPath(path), ec);
    // A file that cannot be looked at now may well be there: never taken for made.
    if (ec) return ec != std::errc::no_such_file_or_directory;
    return std::filesystem::exists(st);
}

bool listed(const std::vector<std::string>& list, const std::string& path) {
    return std::find(list.begin(), list.end(), path) != list.end();
}

}  // namespace

void NewRaceFiles::begin() {
    open_ = true;
    made_.clear();
    foundEmpty_.clear();
}

void NewRaceFiles::aboutToWrite(const std::string& path) {
    if (!open_ || path.empty() || listed(made_, path) || listed(foundEmpty_, path)) return;
    if (!present(path)) made_.push_back(path);
}

void NewRaceFiles::aboutToMakeRace(const std::string& raceFile) {
    aboutToWrite(raceFile);
    if (!raceFile.empty()) aboutToWrite(guarded::journalPath(raceFile));
}

void NewRaceFiles::foundEmpty(const std::string& path) {
    if (!open_ || path.empty() || listed(made_, path) || listed(foundEmpty_, path)) return;
    foundEmpty_.push_back(path);
}

void NewRaceFiles::keep() {
    open_ = false;
    made_.clear();
    foundEmpty_.clear();
}

std::vector<std::string> NewRaceFiles::discard() {
    std::vector<std::string> failed;
    for (const auto& path : made_) {
        try {
            KillFile(path);
        } catch (const std::exception& e) {
            // The others still go; this one is told.
            failed.push_back(path + ": " + e.what());
        }
    }
    for (const auto& path : foundEmpty_) {
        // Emptied again as a step of its own: the race file is one of the
        // race's, written only through a pass.
        const FileStatus emptied = inOwnPass([&] {
            std::string why;
            return guarded::replaceWith(path, {}, why) ? FileStatus() : FileStatus::failure(why);
        });
        if (!emptied) failed.push_back(path + ": " + emptied.message());
    }
    keep();
    return failed;
}

}  // namespace vexal
