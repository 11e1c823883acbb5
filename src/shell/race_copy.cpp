#include "shell/race_copy.h"

#include <filesystem>
#include <system_error>

#include "common/guarded_files.h"
#include "common/path_routines.h"
#include "common/text_routines.h"
#include "common/written_names.h"
#include "racefiles/race_file.h"

namespace vexal {

namespace fs = std::filesystem;

namespace {

fs::path fsPath(const std::string& path) {
    return fs::path(fileSystemPath(path));
}

}  // namespace

const std::vector<std::string>& raceFileSetExtensions() {
    // The timing answers keep the timing screen's answers for the race (lines of
    // channels the race does not use): a copy times as its race did.
    namespace w = written;
    static const std::vector<std::string> exts = [] {
        std::vector<std::string> e;
        for (const w::Name& n : {w::RaceFile, w::RacerFile, w::TimingLog, w::RaceList, w::PairingFile, w::GmsTable,
                                 w::Run2OrderBackup, w::EetOutput, w::FinishOrderOutput, w::RacerFileBackup,
                                 w::Qualifiers, w::OtherReport, w::AnalysisOutput, w::TimingAnswers})
            e.emplace_back(n.ext);
        return e;
    }();
    return exts;
}

std::string findRaceSibling(const std::string& racePath, const std::string& ext) {
    return findFileAnyCase(ChangeExt(racePath, ext));
}

int CopyRaceFile(const std::string& source, const std::string& target, const std::string& ext) {
    const std::string from = findRaceSibling(source, ext);
    // A file that is there but cannot be looked at now (no file handle
    // left, a read error) stops the copy with its reason: a source is never
    // taken for missing, a target never for empty.
    auto lookAt = [](const std::string& path) {
        std::string why;
        int flag = 0;
        const int found = FileExists(path, &flag, &why);
        if (found == -2) throw fs::filesystem_error(why, fsPath(path), std::make_error_code(std::errc::io_error));
        // A race file the operator may not read is there all the same: passed
        // over, the copy would lack it (a source) or overwrite what nobody
        // could look at (a target) without a word.
        if (found == 0 && flag == 2)
            throw fs::filesystem_error("No access to the file \"" + path + "\"", fsPath(path),
                                       std::make_error_code(std::errc::permission_denied));
        return found;
    };
    if (from.empty() || lookAt(from) <= 0) return 0;
    const std::string existing = findRaceSibling(target, ext);
    if (!existing.empty() && lookAt(existing) >= 1) return -1;
    const std::string to = ChangeExt(target, ext);
    // Through a temporary created anew, never through a link.
    if (std::string why; !guarded::copyReplacing(from, to, why, written::RaceCopyTemp.ext))
        throw fs::filesystem_error(why, fsPath(to), std::make_error_code(std::errc::io_error));
    // An empty file of another spelling would stand beside the copy as a second file of one kind.
    if (!existing.empty() && existing != to) fs::remove(fsPath(existing));
    return 1;
}

RaceCopyReport CopyRaceFiles(const std::string& source, const std::string& target) {
    RaceCopyReport report;
    try {
        for (const auto& ext : raceFileSetExtensions()) {
            const int done = CopyRaceFile(source, target, ext);
            if (done > 0) report.copied.push_back(ext);
            if (done < 0) report.skipped.push_back(ext);
        }
    } catch (...) {
        for (const auto& ext : report.copied) {
            std::error_code ec;
            fs::remove(fsPath(ChangeExt(target, ext)), ec);
        }
        throw;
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
