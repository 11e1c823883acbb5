#include "racefiles/racer_file.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "common/path_routines.h"
#include "common/text_routines.h"
#include "common/time_units.h"
#include "common/written_names.h"
#include "racefiles/race_file.h"
#include "racefiles/race_settings.h"
#include "racefiles/racer_layouts.h"
#include "racefiles/record_io.h"
#include "racefiles/step_pass.h"

namespace vexal {

namespace {

using Bytes = std::vector<std::uint8_t>;
using racerlayout::kCurrentLayout;
using racerlayout::kReleasedLayouts;
using racerlayout::ReleasedLayout;
// Where a current record holds its Factor, from its layout.
constexpr int kFactorAt = racerlayout::extent().factorAt;
static_assert(kReleasedLayouts[kCurrentLayout].size == RacerRec::kSize);

std::string inQuotes(const std::string& path) {
    return "\"" + path + "\"";
}

bool tagAt(const Bytes& b, const ReleasedLayout& l) {
    return l.tagAt >= 0 && b.size() >= static_cast<std::size_t>(l.tagAt) + 4 &&
           std::memcmp(b.data() + l.tagAt, l.tag.data(), 4) == 0;
}

// The released layout of a file's version; an empty file has none.
const ReleasedLayout& releasedOf(RacerFileVersion v) {
    if (v.empty() || static_cast<std::size_t>(v.released) >= kReleasedLayouts.size())
        throw std::logic_error("No released racer layout stands at place " + std::to_string(v.released) + ".");
    return kReleasedLayouts[static_cast<std::size_t>(v.released)];
}

// A file of the layout without a tag (the first version): its first record
// must at least look like a racer.
bool looksLikeUntagged(const ReleasedLayout& l, const Bytes& b) {
    if (b.size() < static_cast<std::size_t>(l.size)) return false;
    int finFlg = rec::getInt16(b.data(), l.spots.find("FinFlg")->offset);
    double s1 = rec::getDouble(b.data(), l.spots.find("S1Tod")->offset);
    double f1 = rec::getDouble(b.data(), l.spots.find("F1Tod")->offset);
    auto plausibleTod = [](double t) { return t == -1.0 || (t >= 0 && t < 2 * 86400.0); };
    return finFlg >= 0 && finFlg <= 2 && plausibleTod(s1) && plausibleTod(f1);
}

}  // namespace

std::string racerFilePath(const std::string& raceFilePath) {
    return raceSiblingPath(raceFilePath, std::string(written::RacerFile.ext));
}

bool RacerFileVersion::current() const {
    return released == static_cast<int>(kCurrentLayout);
}

std::string_view RacerFileVersion::tag() const {
    return empty() ? std::string_view() : releasedOf(*this).tag;
}

namespace {

// The version of an open racer file, from its size and its first record.
FileResult<RacerFileVersion> racerVersionOf(fileio::BinaryFile& f) {
    auto size = f.size();
    if (!size) return size.status();
    if (*size == 0) return RacerFileVersion{};
    Bytes head(static_cast<std::size_t>(std::min<long long>(*size, RacerRec::kSize)));
    auto got = f.readAt(0, head.data(), head.size());
    if (!got) return got.status();
    const long long n = *size;
    // One record per bib a racer can wear: a longer file is no racer file
    // this program wrote, and is never read whole.
    auto capped = [&](RacerFileVersion v, int recordSize) -> FileResult<RacerFileVersion> {
        const long long most = static_cast<long long>(kRacerFileLastRecord) * recordSize;
        if (n > most)
            return FileStatus::failure("The racer file " + inQuotes(f.path()) + " holds " + std::to_string(n) +
                                       " bytes, more than the " + std::to_string(most) + " of the " +
                                       std::to_string(kRacerFileLastRecord) +
                                       " racers its bibs can reach: it is not read.");
        return v;
    };
    // The newest layout first: a current file is told by its first record's
    // tag alone, an older one also by a size of whole records of its layout,
    // the first version (no tag) by a first racer that looks like one.
    for (std::size_t i = kReleasedLayouts.size(); i-- > 0;) {
        const ReleasedLayout& l = kReleasedLayouts[i];
        const bool found = l.tagAt >= 0 ? tagAt(head, l) && (i == kCurrentLayout || n % l.size == 0)
                                        : n % l.size == 0 && looksLikeUntagged(l, head);
        if (found) return capped(RacerFileVersion{static_cast<int>(i)}, l.size);
    }
    return FileStatus::failure("The file " + inQuotes(f.path()) +
                               " is not a racer file of any version this program reads; it was left as it is.");
}

}  // namespace

FileResult<RacerFileVersion> detectRacerFileVersion(const std::string& racerPath) {
    auto f = fileio::BinaryFile::open(racerPath, false, false);
    if (!f && fileio::nothingAt(racerPath))
        return FileStatus::failure("The racer file " + inQuotes(racerPath) + " does not exist.");
    if (!f) return f.status();
    return racerVersionOf(*f);
}

namespace {
FileStatus upgradeRacerFileNow(const std::string& racerPath, int curRun, std::string& backup) {
    auto version = detectRacerFileVersion(racerPath);
    if (!version) return version.status();
    const RacerFileVersion v = *version;
    if (v.current() || v.empty()) return {};
    const int oldSize = releasedOf(v).size;
    auto file = fileio::readWholeFile(racerPath, static_cast<std::uint64_t>(kRacerFileLastRecord) * oldSize);
    if (!file) return file.status();
    const std::size_t count = file->size() / static_cast<std::size_t>(oldSize);
    Bytes image(count * RacerRec::kSize);
    for (std::size_t r = 0; r < count; ++r)
        racerlayout::upgradeRecord(static_cast<std::size_t>(v.released),
                                   file->data() + r * static_cast<std::size_t>(oldSize), curRun,
                                   image.data() + r * RacerRec::kSize);
    // The original is copied to the "OLD" file for the length of the
    // conversion; the racer file is replaced only once the whole converted
    // file is written, and the copy goes once it has. A conversion that
    // fails leaves the racer file as it was (and the copy beside it).
    backup = raceSiblingPath(racerPath, std::string(written::RacerFileBackup.ext));
    if (auto st = fileio::copyFile(racerPath, backup); !st)
        return FileStatus::failure("The racer file " + inQuotes(racerPath) +
                                   " was not converted: its backup copy could not be made. " + st.message());
    if (auto st = fileio::replaceFile(racerPath, image); !st)
        return FileStatus::failure("The racer file " + inQuotes(racerPath) + " was not converted and is unchanged. " +
                                   st.message());
    return {};
}

}  // namespace

FileStatus UpgradeRacerFile(const std::string& racerPath, int curRun) {
    // The copy of the old file goes once the converted file is on the disk
    // (when this is a pass of its own).
    std::string backup;
    if (FileStatus converted = inOwnPass([&] { return upgradeRacerFileNow(racerPath, curRun, backup); });
        !converted || backup.empty())
        return converted;
    std::error_code gone;
    std::filesystem::remove(fileSystemPath(backup), gone);
    if (gone)
        return FileStatus::failure("The racer file " + inQuotes(racerPath) +
                                   " was converted, but the copy of the old file " + inQuotes(backup) +
                                   " could not be removed: " + gone.message() + ". Remove it before going on.");
    return {};
}

FileStatus checkFilesForTiming(const RaceSettings& s) {
    const std::string& racePath = s.RaceFilePath;
    {
        auto f = fileio::BinaryFile::open(racePath, false, false);
        if (!f && fileio::nothingAt(racePath))
            return FileStatus::failure("The race file " + inQuotes(racePath) + " does not exist.");
        if (!f) return f.status();
        auto size = f->size();
        if (!size) return size.status();
        // Each category's record and its best times come after the header.
        const long long needed = 3LL * std::max<int>(s.NumCats, 0) * kRaceRecordSize;
        if (*size % kRaceRecordSize != 0 || *size < std::max<long long>(needed, kRaceRecordSize))
            return FileStatus::failure("The race file " + inQuotes(racePath) + " is damaged: it holds " +
                                       std::to_string(*size) + " bytes, not the records of its " +
                                       std::to_string(s.NumCats) + " categories. Nothing was timed.");
        // Every category record as a form wrote it: one blanked (zeros, 0xFF)
        // would leave its racers without a pulse.
        std::vector<std::uint8_t> record(kRaceRecordSize);
        for (int c = 1; c <= s.NumCats; ++c) {
            auto got =
                f->readAt(static_cast<long long>(categoryRecNo(c) - 1) * kRaceRecordSize, record.data(), record.size());
            if (!got) return got.status();
            const std::string fault = categoryRecordFault(decodeCategoryRec(record.data()));
            if (!fault.empty())
                return FileStatus::failure("The race file " + inQuotes(racePath) +
                                           " is damaged: the record of category " + std::to_string(c) +
                                           " cannot have been written by the program (" + fault +
                                           "). Nothing was timed and the file is left as it is.");
        }
    }
    // A layout that reads the timer's lines where they hold nothing would
    // take no pulse, or give every one a wrong time, without a word.
    if (const std::string fault = timerLayoutFault(s); !fault.empty())
        return FileStatus::failure("The race file " + inQuotes(racePath) + " cannot be timed: its " + fault +
                                   ". Configure the timer again. Nothing was timed.");
    const std::string path = racerFilePath(racePath);
    auto bf = fileio::BinaryFile::open(path, false, false);
    if (!bf && fileio::nothingAt(path))
        return FileStatus::failure("The racer file " + inQuotes(path) + " does not exist. Nothing was timed.");
    if (!bf) return FileStatus::failure(bf.status().message() + " Nothing was timed.");
    auto version = racerVersionOf(*bf);
    if (!version) return version.status();
    if (!version->current()) {
        if (version->empty())
            return FileStatus::failure("The racer file " + inQuotes(path) + " is empty. Nothing was timed.");
        return {};  // converted on its first read
    }
    auto size = bf->size();
    if (!size) return size.status();
    if (*size != static_cast<long long>(kRacerFileRecords) * RacerRec::kSize)
        return FileStatus::failure("The racer file " + inQuotes(path) + " is damaged: it holds " +
                                   std::to_string(*size) + " bytes, not the " + std::to_string(kRacerFileRecords) +
                                   " racers of " + std::to_string(RacerRec::kSize) + " bytes. Nothing was timed.");
    // Only each racer's category is looked at, straight from his record's bytes.
    static const auto [catOffset, catWidth] = [] {
        const auto& f = racerRecField("Cat");
        return std::pair{f.offset, f.width};
    }();
    // The records are read 111 at a time (nine reads), into room that is
    // not cleared first.
    constexpr int kChunk = 111;
    constexpr std::size_t kChunkBytes = static_cast<std::size_t>(kChunk) * RacerRec::kSize;
    const std::unique_ptr<std::uint8_t[]> chunk(new std::uint8_t[kChunkBytes]);
    for (int bib = 1; bib <= kRacerFileRecords; ++bib) {
        const int inChunk = (bib - 1) % kChunk;
        if (inChunk == 0) {
            const std::size_t want =
                static_cast<std::size_t>(std::min(kChunk, kRacerFileRecords - bib + 1)) * RacerRec::kSize;
            auto got = bf->readAt(static_cast<long long>(bib - 1) * RacerRec::kSize, chunk.get(), want);
            if (!got) return got.status();
            // A file cut short meanwhile reads as zeros past its end.
            if (*got < want) std::memset(chunk.get() + *got, 0, want - *got);
        }
        const std::uint8_t* record = chunk.get() + static_cast<std::size_t>(inChunk) * RacerRec::kSize;
        const auto* text = reinterpret_cast<const char*>(record + catOffset);
        // Blanks around it do not count (a text outside ASCII has no blank
        // among its bytes but the space itself).
        const std::string_view cat = TrimView(std::string_view(text, static_cast<std::size_t>(catWidth)));
        if (cat.empty() || cat == "0") continue;
        int number = 0;
        bool digits = true;
        for (const char c : cat) {
            if (c < '0' || c > '9') {
                digits = false;
                break;
            }
            number = number * 10 + (c - '0');
        }
        if (!digits || number > s.NumCats)
            return FileStatus::failure("The racer file " + inQuotes(path) + " is damaged: racer " +
                                       std::to_string(bib) + " names category \"" +
                                       TrimStr(rec::getText(record, catOffset, catWidth)) +
                                       "\", which the race does not have. Nothing was timed.");
    }
    return {};
}

FileResult<RacerFile> RacerFile::open(const std::string& racerPath, int curRun, bool create) {
    auto bf = fileio::BinaryFile::open(racerPath, create);
    if (!bf) {
        if (!create && fileio::nothingAt(racerPath))
            return FileStatus::failure("The racer file " + inQuotes(racerPath) + " does not exist.");
        return bf.status();
    }
    auto version = racerVersionOf(*bf);
    if (!version) return version.status();
    if (!version->current() && !version->empty()) {
        if (auto closed = bf->close(); !closed) return closed;
        if (auto st = UpgradeRacerFile(racerPath, curRun); !st) return st;
        bf = fileio::BinaryFile::open(racerPath, false);
        if (!bf) return bf.status();
    }
    auto size = bf->size();
    if (!size) return size.status();
    RacerFile rf;
    rf.path_ = racerPath;
    rf.size_ = *size;
    rf.file_ = std::make_unique<fileio::BinaryFile>(std::move(*bf));
    return rf;
}

RacerFile::RacerFile(RacerFile&&) noexcept = default;
RacerFile& RacerFile::operator=(RacerFile&&) noexcept = default;
RacerFile::~RacerFile() = default;

FileResult<RacerRec> RacerFile::GetRacerRec(int n) {
    if (!file_) return FileStatus::failure("The racer file " + inQuotes(path_) + " is not open.");
    if (n < 1 || n > 32767)
        return FileStatus::failure("There is no racer record " + std::to_string(n) + " in the racer file.");
    std::uint8_t buf[RacerRec::kSize];
    auto got = readRecords(n, 1, buf);
    if (!got) return got.status();
    // A record the file does not hold yet is a racer with no data.
    if (*got < 1) return RacerRec();
    return racerFromBytes(buf);
}

FileResult<int> RacerFile::readRecords(int first, int count, std::uint8_t* buf) {
    if (!file_) return FileStatus::failure("The racer file " + inQuotes(path_) + " is not open.");
    auto got = file_->readAt(static_cast<long long>(first - 1) * RacerRec::kSize, buf,
                             static_cast<std::size_t>(count) * RacerRec::kSize);
    if (!got) return got.status();
    return static_cast<int>(*got / RacerRec::kSize);
}

RacerRec RacerFile::racerFromBytes(const std::uint8_t* bytes) {
    RacerRec r = decodeRacerRec(bytes);
    normaliseFactor(r);
    return r;
}

void RacerFile::racerFromBytes(const std::uint8_t* bytes, RacerRec& into) {
    decodeRacerRec(bytes, into);
    normaliseFactor(into);
}

FileStatus RacerFile::PutRacerRec(int n, const RacerRec& racer, std::uint8_t* written) {
    if (!file_) return FileStatus::failure("The racer file " + inQuotes(path_) + " is not open.");
    if (n < 1 || n > 32767)
        return FileStatus::failure("There is no racer record " + std::to_string(n) + " in the racer file.");
    // Records between the end of the file and this one become blank racers.
    long long have = size_ / RacerRec::kSize;
    std::uint8_t buf[RacerRec::kSize];
    if (have + 1 < n) {
        // Another handle may have written past the end seen here: never
        // blank a record that exists.
        auto now = file_->size();
        if (!now) return now.status();
        size_ = std::max(size_, *now);
        have = size_ / RacerRec::kSize;
    }
    if (have + 1 < n) {
        static const Bytes blank = [] {
            Bytes b(RacerRec::kSize);
            encodeRacerRec(RacerRec(), b.data());
            return b;
        }();
        for (long long g = have + 1; g < n; ++g) {
            if (auto st = file_->writeAt((g - 1) * RacerRec::kSize, blank.data(), blank.size()); !st) return st;
            size_ = std::max(size_, g * RacerRec::kSize);
        }
    }
    // Stamped with the current version and a plain-number Factor, without
    // a copy of the racer: the two fields are put over his encoded bytes.
    // Encoded straight into the caller's room when he wants the bytes (they
    // stand there even when the write then fails).
    std::uint8_t* out = written ? written : buf;
    encodeRacerRec(racer, out);
    std::memcpy(out + RacerRec::kVersionAt, RacerRec::kVersion, 4);
    if (!factorIsNumber(racer.Factor)) std::memcpy(out + kFactorAt, RacerRec::kNeutralFactor, 10);
    if (auto st = file_->writeAt(static_cast<long long>(n - 1) * RacerRec::kSize, out, RacerRec::kSize); !st) return st;
    size_ = std::max(size_, static_cast<long long>(n) * RacerRec::kSize);
    return {};
}

int RacerFile::recordCount() const {
    return file_ ? static_cast<int>(size_ / RacerRec::kSize) : 0;
}

bool RacerFile::isStillAt(const std::string& racerPath) const {
    return file_ && racerPath == path_ && file_->isStillAt(racerPath);
}

bool RacerFile::hasOneName() const {
    return file_ && file_->hasOneName();
}

FileStatus RacerFile::closeChecked() {
    if (!file_) return {};
    FileStatus st = file_->close();
    file_.reset();
    return st;
}

FileResult<RacerRec> ReadRacerRec(const RaceSettings& s, int bib) {
    if (s.RaceFilePath.empty()) return FileStatus::failure("No race is open.");
    if (bib < 1) return FileStatus::failure("There is no racer with bib " + std::to_string(bib) + ".");
    auto file = leaseRacerFile(s, false);
    if (!file) return file.status();
    return file->GetRacerRec(bib);
}

FileStatus ReadRacerWith(const RaceSettings& s, int bib, const std::function<void(const RacerRec&)>& use) {
    if (s.RaceFilePath.empty()) return FileStatus::failure("No race is open.");
    if (bib < 1) return FileStatus::failure("There is no racer with bib " + std::to_string(bib) + ".");
    auto file = leaseRacerFile(s, false);
    if (!file) return file.status();
    return file->withRacer(bib, use);
}

FileStatus WriteRacerRec(const RaceSettings& s, int bib, const RacerRec& racer) {
    if (bib == 0) return {};
    if (s.RaceFilePath.empty()) return FileStatus::failure("No race is open.");
    if (bib < 0) return FileStatus::failure("There is no racer with bib " + std::to_string(bib) + ".");
    auto file = leaseRacerFile(s, true);
    if (!file) return file.status();
    return file->PutRacerRec(bib, racer);
}

}  // namespace vexal
