#include "shell/race_copy.h"

#include <filesystem>
#include <system_error>

#include "common/guarded_files.h"
#include "common/pass_journal.h"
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

namespace {

// A file of the set that cannot be looked at now (no file handle left, a
// read error) stops the copy with its reason: a source is never taken for
// missing, a target never for empty. Returns FileExists's answer.
int lookAt(const std::string& path) {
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
}

[[noreturn]] void fail(const std::string& why, const std::string& path) {
    throw fs::filesystem_error(why, fsPath(path), std::make_error_code(std::errc::io_error));
}

const std::string& raceExt() {
    static const std::string ext(written::RaceFile.ext);
    return ext;
}

std::string copyMark(const std::string& target) {
    return ChangeExt(target, raceExt()) + std::string(written::RaceCopyTemp.ext);
}

std::string beside(const std::string& target, const std::string& ext) {
    return ChangeExt(target, ext) + std::string(written::RaceCopyTemp.ext);
}

void removeQuietly(const std::string& path) {
    std::error_code ec;
    fs::remove(fsPath(path), ec);
}

// Every temporary of the set and, last, the mark.
void clearAside(const std::string& target) {
    for (const auto& ext : raceFileSetExtensions())
        if (ext != raceExt()) removeQuietly(beside(target, ext));
    removeQuietly(copyMark(target));
}

// Takes back what a copy put in (the files it names, under the program's
// spelling) and the target's pass journal, which holds nothing now (its
// pass dropped); then the temporaries and the mark.
void takeBack(const std::string& target, const std::vector<std::string>& putIn) {
    for (const auto& ext : putIn) removeQuietly(ChangeExt(target, ext));
    const std::string raceFile = ChangeExt(target, raceExt());
    if (guarded::journalRefusal(raceFile).empty()) removeQuietly(guarded::journalPath(raceFile));
    clearAside(target);
}

}  // namespace

void settleCutCopy(const std::string& target) {
    const std::string mark = copyMark(target);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(fsPath(mark), ec))) return;
    // The mark is written before any file is put in: a mark cut short names
    // no file put in, and a name cut short names none of the set.
    std::string listed, why;
    if (!guarded::readWhole(mark, 64 * 1024, listed, why)) fail(why, mark);
    std::vector<std::string> putIn;
    for (const auto& ext : raceFileSetExtensions())
        if (listed.find("\n" + ext + "\n") != std::string::npos) putIn.push_back(ext);
    // The pass that names the race: finished when its journal was whole.
    const std::string raceFile = ChangeExt(target, raceExt());
    const guarded::JournalOutcome journal = guarded::settleJournal(raceFile);
    if (journal.found == guarded::JournalFound::Refused) fail(journal.error, journal.journal);
    if (lookAt(raceFile) == 1) {
        // Named: the copy is whole; its mark and any temporary go.
        clearAside(target);
        return;
    }
    takeBack(target, putIn);
}

RaceCopyReport CopyRaceFiles(const std::string& source, const std::string& target) {
    settleCutCopy(target);

    // What the copy takes, before anything is written.
    RaceCopyReport report;
    std::vector<std::pair<std::string, std::string>> taken;  // extension, source file
    std::vector<std::string> emptied;                          // an empty target of another spelling
    for (const auto& ext : raceFileSetExtensions()) {
        const std::string from = findRaceSibling(source, ext);
        const bool holds = !from.empty() && lookAt(from) > 0;
        if (ext == raceExt() && !holds) fail("The race file \"" + ChangeExt(source, ext) + "\" holds no race", source);
        if (!holds) continue;
        const std::string existing = findRaceSibling(target, ext);
        if (!existing.empty() && lookAt(existing) >= 1) {
            if (ext == raceExt())
                fail("The race file \"" + existing + "\" holds a race already: a copy never goes over a race",
                     existing);
            report.skipped.push_back(ext);
            continue;
        }
        if (!existing.empty() && existing != ChangeExt(target, ext)) emptied.push_back(existing);
        taken.emplace_back(ext, from);
        report.copied.push_back(ext);
    }

    std::string why;
    std::string listed = "\n";
    for (const auto& ext : report.copied) listed += ext + "\n";
    if (!guarded::writeTemporary(copyMark(target), listed, why)) fail(why, copyMark(target));
    const std::string raceFile = ChangeExt(target, raceExt());
    bool journalKept = false;
    try {
        std::string raceBytes;
        for (const auto& [ext, from] : taken) {
            if (ext == raceExt()) {
                if (!guarded::readWhole(from, guarded::kMaxReadBytes, raceBytes, why)) fail(why, from);
            } else if (!guarded::copyToTemporary(from, beside(target, ext), why)) {
                fail(why, beside(target, ext));
            }
        }
        // One pass puts the copied files in place and names the race.
        guarded::Pass pass;
        for (const auto& [ext, from] : taken) {
            const std::string to = ChangeExt(target, ext);
            if (ext != raceExt() && !guarded::putInPlace(beside(target, ext), to, why)) fail(why, to);
        }
        if (!guarded::replaceWith(raceFile, raceBytes, why)) fail(why, raceFile);
        if (const guarded::PassEnd named = pass.end(); !named) {
            // A journal kept on the disk names the race at its next open, or
            // at the next copy of that name: the copy stands as it is.
            journalKept = named.journalKept;
            fail(named.error, raceFile);
        }
    } catch (...) {
        if (!journalKept) takeBack(target, report.copied);
        throw;
    }
    // An empty file of another spelling would stand beside the copy as a
    // second file of one kind.
    for (const auto& file : emptied) removeQuietly(file);
    removeQuietly(copyMark(target));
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
