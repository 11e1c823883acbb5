#include "racefiles/race_journal.h"

#include "common/cp1252.h"
#include "common/guarded_files.h"
#include "common/pass_journal.h"
#include "common/texts.h"
#include "common/written_names.h"
#include "racefiles/race_file.h"

namespace vexal {

namespace {

// "** THE LAST STEP BEFORE A STOP WAS FINISHED FROM THE PASS JOURNAL XfffX **"
constexpr int TxtJournalFinished = 7830;
// "** THE LAST STEP BEFORE A STOP WAS CUT BEFORE ITS JOURNAL WAS WHOLE - NOTHING OF IT WAS SAVED **"
constexpr int TxtJournalDropped = 7831;

}  // namespace

std::string journalLogLine(const Texts& texts, int found, const std::string& journal) {
    switch (static_cast<guarded::JournalFound>(found)) {
        case guarded::JournalFound::Finished:
            return replacePlaceholder(texts.ResText(TxtJournalFinished), "XfffX", journal);
        case guarded::JournalFound::Dropped:
            return texts.ResText(TxtJournalDropped);
        default:
            return {};
    }
}

FileStatus settleRaceJournal(const std::string& raceFile, const Texts& texts) {
    if (raceFile.empty()) return {};
    const guarded::JournalOutcome found = guarded::settleJournal(raceFile);
    if (found.found == guarded::JournalFound::Refused) return FileStatus::failure(found.error);
    const std::string line = journalLogLine(texts, static_cast<int>(found.found), found.journal);
    if (line.empty()) return {};
    // Said in the log as a pass of its own: the journal's pass is whole
    // whether this line reaches the log or not.
    guarded::Pass pass;
    std::string error;
    const std::string log = raceSiblingPath(raceFile, std::string(written::TimingLog.ext));
    if (!guarded::appendTo(log, singleByteText(line) + "\r\n", error)) return FileStatus::failure(error);
    if (const guarded::PassEnd ended = pass.end(); !ended) return FileStatus::failure(ended.error);
    return {};
}

}  // namespace vexal
