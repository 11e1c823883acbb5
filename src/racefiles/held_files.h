#pragma once
// The files of the open race held open while it is open: its racer file, its
// race file and its timing log, each opened once and read and written in
// place (whole records at their offsets, log lines at the end). One holder
// per open race, in its settings, so every routine and every window that
// works on the race's records goes through the same handle.
//
// A held file is reopened when the race's path changes or when the file on
// disk is no longer the one held (replaced through a temporary file, moved,
// removed), and dropped after any failure, so the next use opens it afresh.
// Where the system reports changes of names in the race's folder (Linux), the
// folder is looked at only after such a report; elsewhere at every check.
// The held file's own link count is asked at every check all the same: a
// second name given to it (beside it, in another folder) is no change in
// the folder's names the system would report, and a file with a second name
// is never written (see guarded_files.h).
// What is written goes through the pass standing (common/pass_journal.h):
// the race's files take it, whole, when the pass ends. Nothing is locked
// against other programs.
//
// A timing pass (one tick of the timing screen) opens a pass on the holder:
// inside it the files on disk are checked once, not before every record, and
// a racer record read or written in the pass is kept and handed out again
// instead of being read once more. All of that is forgotten when the pass
// ends, so no tick ever sees a record as an earlier tick left it.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/pass_journal.h"
#include "racefiles/file_result.h"
#include "racefiles/racer_rec.h"

namespace vexal {

struct RaceSettings;
class RacerFile;
namespace fileio {
class BinaryFile;
}

class HeldRaceFiles {
public:
    HeldRaceFiles();
    // A copy of the settings holds nothing of its own yet.
    HeldRaceFiles(const HeldRaceFiles&);
    // Settings assigned (a race closed, another opened): what was held goes.
    HeldRaceFiles& operator=(const HeldRaceFiles&);
    ~HeldRaceFiles();

    // Closes every held file; the next use opens it again.
    void drop();

    struct State;

private:
    friend struct HeldFilesAccess;
    std::unique_ptr<State> state_;
};

// One timing pass over the race's held files (see above); passes nest.
// It is a pass over the race's files too (guarded::Pass): when the
// outermost one ends, what it wrote goes to the race's journal and then to
// its files, handed to the disk itself.
class RaceFilesPass {
public:
    explicit RaceFilesPass(const RaceSettings& s);
    // Ends the pass unless end() did.
    ~RaceFilesPass();
    RaceFilesPass(const RaceFilesPass&) = delete;
    RaceFilesPass& operator=(const RaceFilesPass&) = delete;

    // Ends the pass now; a failure names the file and says what became of
    // what the pass wrote.
    guarded::PassEnd end();

private:
    HeldRaceFiles::State& state_;
    guarded::Pass pass_;
    bool ended_ = false;
};

// What the flushes that end passes take, counted from the moment a
// measuring run (the replay) asks for it on the race: how many passes ended
// in the race's journal, and the wall time spent ending them (read from the
// steady clock, which costs no system call). Their processor time is the
// difference between a run with the flushes and one without them (below).
using PassFlushTimes = guarded::FlushTimes;
void countPassFlushes(const RaceSettings& s);
PassFlushTimes passFlushTimes(const RaceSettings& s);

// For measuring runs alone (the replay and its benchmark; the program never
// calls it): from now on the passes on this race end without handing the
// journal and the files to the disk itself (fdatasync). Every write still
// reaches the files when its pass ends, so a run made so costs what a run
// costs without its flushes.
void leaveOutPassFlushesForMeasuring(const RaceSettings& s);

// The race's held racer file for a walk over many racers, as RacerFile
// offers it; other users of the race wait while it is out (the same thread
// may use the race's files meanwhile).
class RacerFileLease {
public:
    RacerFileLease(RacerFileLease&&) noexcept;
    RacerFileLease& operator=(RacerFileLease&&) noexcept;
    ~RacerFileLease();

    FileResult<RacerRec> GetRacerRec(int n);
    // Racer n handed to `use` as GetRacerRec would give him, without a copy
    // of the record when the pass already knows him.
    FileStatus withRacer(int n, const std::function<void(const RacerRec&)>& use);
    FileStatus PutRacerRec(int n, const RacerRec& racer);
    // The bytes of up to `count` whole records from record `first` (>= 1),
    // as RacerFile::readRecords reads them; the number read.
    FileResult<int> readRecords(int first, int count, std::uint8_t* buf);
    // Racer n's FinFlg alone, as GetRacerRec would give it, without decoding
    // the rest of his record.
    FileResult<std::int16_t> finFlg(int n);
    int recordCount() const;
    // Gives the file back to the race (it stays open). Every record was
    // handed to the pass when it was put, so nothing is left to fail here.
    void close();
    FileStatus closeChecked();

private:
    friend struct HeldFilesAccess;
    RacerFileLease() = default;
    HeldRaceFiles::State* state_ = nullptr;
    std::unique_lock<std::recursive_mutex> lock_;
    std::shared_ptr<RacerFile> file_;
};

// The racer file of the race open in s. create: a missing file is created
// (else a failure).
FileResult<RacerFileLease> leaseRacerFile(const RaceSettings& s, bool create);

// The race file of the race open in s, for the race file's own routines.
class RaceFileLease {
public:
    RaceFileLease(RaceFileLease&&) noexcept;
    RaceFileLease& operator=(RaceFileLease&&) noexcept;
    ~RaceFileLease();

    fileio::BinaryFile& file() { return *file_; }
    // Whether the file was seen to be a race file of the current version
    // since it was opened; set by the caller once it has looked.
    bool& versionChecked();
    // The file failed: it is dropped and opened afresh by the next use.
    void failed();
    // The bytes of record r (1..) as this holder last wrote it into the file
    // it holds now (null when it has not, or when the file was reopened since),
    // so that a save of unchanged records writes nothing.
    const std::vector<std::uint8_t>* lastWritten(long long r) const;
    // Record r was written as these bytes (every write through file() is
    // told here: the pass flushes the file when it ends).
    void wrote(long long r, const std::uint8_t* bytes, std::size_t len);
    // The file's size as its writes through this holder left it; -1 when not
    // known (asked of the system then, and set here).
    long long& knownSize();
    // Gives the file back to the race (it stays open unless it failed).
    void close();

private:
    friend struct HeldFilesAccess;
    RaceFileLease() = default;
    HeldRaceFiles::State* state_ = nullptr;
    std::unique_lock<std::recursive_mutex> lock_;
    std::shared_ptr<fileio::BinaryFile> file_;
    long long unheldSize_ = -1;
};

// forWriting: the file is opened for writing too, and created when missing;
// otherwise a missing file is a failure and a file that cannot be written is
// opened for reading only.
FileResult<RaceFileLease> leaseRaceFile(const RaceSettings& s, bool forWriting);

// Appends bytes to the timing log beside the race file (extension "log",
// found whatever its letter case when it is opened), held open for
// appending; a missing file is created.
FileStatus appendRaceLog(const RaceSettings& s, const std::string& bytes);

}  // namespace vexal
