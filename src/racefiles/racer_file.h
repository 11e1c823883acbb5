#pragma once
// The racer file beside the race file (extension "VXL"): one racer record
// (RacerRec::kSize bytes) per bib, record number = bib. A read hands back a racer record value (or a
// failure); a write takes one. No racer record is shared between callers.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "racefiles/file_result.h"
#include "racefiles/racer_rec.h"

namespace vexal {

struct RaceSettings;
namespace fileio {
class BinaryFile;
}

// A racer file's version: the place of its records' layout among the
// released layouts (kReleasedLayouts, racer_layouts.h, oldest first), or
// none for an empty file.
struct RacerFileVersion {
    int released = -1;

    bool empty() const { return released < 0; }
    // Whether the records are of the layout the program writes.
    bool current() const;
    // The layout's tag ("" for the first version, which had none, and for an empty file).
    std::string_view tag() const;
    bool operator==(const RacerFileVersion&) const = default;
};

// An open racer file. Opening converts a file of an older version first (and
// only then). Closed when the handle goes. The open race's own racer file is
// reached through leaseRacerFile (held_files.h), never opened a second time.
class RacerFile {
public:
    // Opens racerPath. `create`: a missing file is created empty (else a
    // failure). `curRun`: the race's current run, used only when an older file
    // is converted.
    static FileResult<RacerFile> open(const std::string& racerPath, int curRun, bool create);

    RacerFile(RacerFile&&) noexcept;
    RacerFile& operator=(RacerFile&&) noexcept;
    ~RacerFile();

    // Reads record n (n >= 1). A record past the end of the file is the blank
    // record. The Factor is normalised.
    FileResult<RacerRec> GetRacerRec(int n);
    // Reads up to `count` whole records from record `first` (>= 1) into buf
    // (count records long); the number read, fewer at the end of the file.
    FileResult<int> readRecords(int first, int count, std::uint8_t* buf);
    // A racer from the bytes of his record, as GetRacerRec hands him back.
    static RacerRec racerFromBytes(const std::uint8_t* bytes);
    // The same into a racer value already there (every field is set).
    static void racerFromBytes(const std::uint8_t* bytes, RacerRec& into);
    // Writes the racer as record n (n >= 1), stamped with the record's
    // version tag (RacerRec::kVersion) and with its Factor
    // normalised; only that record's bytes are written (a gap before it is
    // filled with blank records). written: the record's bytes as written
    // (RacerRec::kSize of them).
    FileStatus PutRacerRec(int n, const RacerRec& racer, std::uint8_t* written = nullptr);

    int recordCount() const;  // whole records in the file
    // Whether racerPath still names the file this handle holds.
    bool isStillAt(const std::string& racerPath) const;
    // Whether the open file has no other name (see BinaryFile::hasOneName).
    bool hasOneName() const;
    const std::string& path() const { return path_; }
    // Closes the file; a failure to write what was still buffered is reported.
    FileStatus closeChecked();

private:
    RacerFile() = default;
    std::unique_ptr<fileio::BinaryFile> file_;
    std::string path_;
    long long size_ = 0;  // bytes in the file, kept up to date by the writes
};

// The racer file of a race file: its path with the extension "VXL".
std::string racerFilePath(const std::string& raceFilePath);

// One racer by bib, through the racer file the race holds open (see
// held_files.h). A missing racer file or a bib below 1 is a failure.
FileResult<RacerRec> ReadRacerRec(const RaceSettings& s, int bib);
// ReadRacerRec handing the racer to `use` instead of returning a copy: for
// readers that want a field or two of many racers every tick.
FileStatus ReadRacerWith(const RaceSettings& s, int bib, const std::function<void(const RacerRec&)>& use);
// Writes one racer; bib 0 does nothing at all. Creates the racer file when missing.
FileStatus WriteRacerRec(const RaceSettings& s, int bib, const RacerRec& racer);

// The file's version, from record 1 and the file size; a failure when it is
// none of them (records cut short, no known tag).
FileResult<RacerFileVersion> detectRacerFileVersion(const std::string& racerPath);

// Racers a racer file holds: one record per possible bib.
inline constexpr int kRacerFileRecords = 999;
// The last record a racer file can hold: a bib is 16-bit, 1..32767.
inline constexpr int kRacerFileLastRecord = 32767;

// Whether the race's files can be timed before anything is written to them:
// the race file holds the records of every category, the racer file holds
// its 999 racers (a file of an older version is converted later, as always)
// and no racer record names a category the race does not have. The failure
// names the file (and the racer) and leaves both files untouched.
FileStatus checkFilesForTiming(const RaceSettings& s);

// Converts a racer file of an older version to records of the current one,
// each taken through the upgrade step of every later layout (racer_layouts.h).
// The original is
// first copied to the racer path with extension "OLD"; the converted records
// are written to a temporary file that then replaces the racer file, so a
// failure leaves the racer file as it was. Once it is replaced the copy is
// removed: none remains after a conversion. A current or empty file is left
// alone; a foreign one is refused untouched.
FileStatus UpgradeRacerFile(const std::string& racerPath, int curRun);

}  // namespace vexal
