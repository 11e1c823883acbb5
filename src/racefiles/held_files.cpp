#include "racefiles/held_files.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "common/written_names.h"
#include "racefiles/path_watch.h"
#include "racefiles/race_file.h"
#include "racefiles/race_settings.h"
#include "racefiles/racer_file.h"
#include "racefiles/record_io.h"

namespace vexal {

namespace {

// What one timing pass knows of the racer file: the racers it read or wrote,
// as the file holds them, and whole blocks of records read ahead. A pass sees
// few racers (those on course, the last finishers, the one a pulse is for),
// mostly with bibs next to each other: a short list searched in turn does,
// and one read brings in a racer's neighbours with him. A walk over a whole
// category keeps no more racers than the list holds.
//
// Entries outlive their pass only as a saving: a racer read again in a later
// pass is read from the file again, and decoded again only when his bytes
// differ from those decoded before.
class PassRacers {
public:
    PassRacers() { kept_.reserve(kKept); }

    // Forgets what this pass knew: from now on every racer is read again.
    void forget() { ++pass_; }

    // Racer n, as this pass knows him, handed to `use` without a copy.
    template <class Use>
    FileStatus visit(RacerFile& f, int n, Use&& use) {
        if (Kept* k = current(n)) {
            if (k->stale) decode(*k);
            use(k->racer);
            return {};
        }
        auto bytes = recordBytes(f, n);
        if (!bytes) return bytes.status();
        Kept* k = slotFor(n);
        if (!k) {
            const RacerRec racer = *bytes ? RacerFile::racerFromBytes(*bytes) : RacerRec();
            use(racer);
            return {};
        }
        fill(*k, n, *bytes);
        use(k->racer);
        return {};
    }

    // Racer n's FinFlg, read from his record's bytes without decoding him.
    FileResult<std::int16_t> finFlg(RacerFile& f, int n) {
        if (const Kept* k = current(n)) return k->stale ? finFlgOfRecord(k->bytes.data()) : k->racer.FinFlg;
        auto bytes = recordBytes(f, n);
        if (!bytes) return bytes.status();
        return *bytes ? finFlgOfRecord(*bytes) : RacerRec().FinFlg;
    }

    FileResult<RacerRec> read(RacerFile& f, int n) {
        RacerRec racer;
        const FileStatus st = visit(f, n, [&](const RacerRec& r) { racer = r; });
        if (!st) return st;
        return racer;
    }

    // Racer n was written as `bytes` (RacerRec::kSize of them).
    void written(int n, const std::uint8_t* bytes) {
        for (Block& b : blocks_) {
            if (b.pass != pass_) continue;
            if (n >= b.first && n < b.first + b.count)
                std::copy(bytes, bytes + RacerRec::kSize,
                          b.bytes.begin() + static_cast<long>(n - b.first) * RacerRec::kSize);
            else if (b.count < kBlockRecords)
                b.pass = 0;  // it ends at the end of the file, which this write may have moved
        }
        Kept* k = current(n);
        if (!k) k = slotFor(n);
        if (!k) return;
        // Decoded only when someone asks for him.
        if (k->bib != n || k->blank || !std::equal(k->bytes.begin(), k->bytes.end(), bytes)) {
            own(*k, n);
            k->blank = false;
            std::copy(bytes, bytes + RacerRec::kSize, k->bytes.begin());
            k->stale = true;
        }
        usedIn(*k) = pass_;
    }

private:
    static constexpr std::size_t kKept = 64;  // at most 255: slotOf_ holds their places
    static constexpr int kBibs = 32768;
    static constexpr int kBlockRecords = 16;
    static constexpr std::size_t kBlocks = 4;

    struct Kept {
        int bib = 0;         // 0: never filled
        bool blank = false;  // past the end of the file
        bool stale = false;  // racer not yet decoded from bytes
        std::array<std::uint8_t, RacerRec::kSize> bytes{};
        RacerRec racer;
    };
    static void decode(Kept& k) {
        RacerFile::racerFromBytes(k.bytes.data(), k.racer);
        k.stale = false;
    }
    struct Block {
        int first = 0;  // record number of its first record
        int count = 0;  // whole records read
        std::uint64_t pass = 0;
        std::vector<std::uint8_t> bytes;
    };

    Kept* current(int n) {
        if (n < 1 || n >= kBibs) return nullptr;
        const std::uint8_t at = slotOf_[static_cast<std::size_t>(n)];
        if (at == 0) return nullptr;
        Kept& k = kept_[at - 1u];
        return used_[at - 1u] == pass_ && k.bib == n ? &k : nullptr;
    }
    // The entry now keeps racer n.
    void own(Kept& k, int n) {
        const auto at = static_cast<std::uint8_t>(&k - kept_.data() + 1);
        if (k.bib >= 1 && k.bib < kBibs && slotOf_[static_cast<std::size_t>(k.bib)] == at)
            slotOf_[static_cast<std::size_t>(k.bib)] = 0;
        k.bib = n;
        if (n >= 1 && n < kBibs) slotOf_[static_cast<std::size_t>(n)] = at;
    }
    // An entry for racer n in this pass: his own from an earlier pass, a new
    // one while there is room, else the one used longest ago; null when every
    // entry belongs to this pass.
    Kept* slotFor(int n) {
        if (n >= 1 && n < kBibs) {
            if (const std::uint8_t at = slotOf_[static_cast<std::size_t>(n)]; at != 0) {
                Kept& k = kept_[at - 1u];
                if (k.bib == n && used_[at - 1u] != pass_) return &k;
            }
        }
        if (kept_.size() < kKept) {
            used_[kept_.size()] = 0;
            return &kept_.emplace_back();
        }
        // The passes are looked at in their own small array, not in the
        // entries (a few kilobytes each).
        std::size_t oldest = kKept;
        for (std::size_t i = 0; i < kKept; ++i)
            if (used_[i] != pass_ && (oldest == kKept || used_[i] < used_[oldest])) oldest = i;
        return oldest == kKept ? nullptr : &kept_[oldest];
    }
    // The pass that last used entry k.
    std::uint64_t& usedIn(const Kept& k) { return used_[static_cast<std::size_t>(&k - kept_.data())]; }
    // bytes null: past the end of the file, a racer with no data.
    void fill(Kept& k, int n, const std::uint8_t* bytes) {
        const bool blank = bytes == nullptr;
        const bool same =
            k.bib == n && k.blank == blank && (blank || std::equal(k.bytes.begin(), k.bytes.end(), bytes));
        if (!same) {
            own(k, n);
            k.blank = blank;
            k.stale = false;
            if (blank) {
                k.racer = RacerRec();
            } else {
                std::copy(bytes, bytes + RacerRec::kSize, k.bytes.begin());
                RacerFile::racerFromBytes(bytes, k.racer);
            }
        } else if (k.stale) {
            decode(k);
        }
        usedIn(k) = pass_;
    }
    // Record n's bytes, from its block (read now when this pass has not read
    // it yet); null past the end of the file.
    FileResult<const std::uint8_t*> recordBytes(RacerFile& f, int n) {
        const int first = (n - 1) / kBlockRecords * kBlockRecords + 1;
        Block* b = nullptr;
        for (Block& c : blocks_)
            if (c.pass == pass_ && c.first == first) b = &c;
        if (!b || n >= b->first + b->count) {
            if (!b) {
                for (Block& c : blocks_)
                    if (!b && c.pass != pass_) b = &c;
                if (!b) b = &blocks_[nextBlock_++ % kBlocks];
            }
            b->pass = 0;
            b->first = first;
            b->bytes.resize(static_cast<std::size_t>(kBlockRecords) * RacerRec::kSize);
            auto got = f.readRecords(first, kBlockRecords, b->bytes.data());
            if (!got) return got.status();
            b->count = *got;
            b->pass = pass_;
        }
        if (n >= b->first + b->count) return static_cast<const std::uint8_t*>(nullptr);
        return b->bytes.data() + static_cast<std::size_t>(n - b->first) * RacerRec::kSize;
    }

    std::uint64_t pass_ = 1;
    std::vector<Kept> kept_;                   // never grows past its reserve: places stay
    std::array<std::uint64_t, kKept> used_{};  // by place in kept_: the pass that last used it
    // By bib: 1 + the place in kept_ of the entry that keeps him, 0 none.
    std::vector<std::uint8_t> slotOf_ = std::vector<std::uint8_t>(kBibs, 0);
    std::array<Block, kBlocks> blocks_;
    std::size_t nextBlock_ = 0;
};

}  // namespace

struct HeldRaceFiles::State {
    std::recursive_mutex lock;
    int passes = 0;  // passes open now

    // The racer file's path, made from the race file's path once.
    std::string racePathSeen, racerPath;
    const std::string& racerPathOf(const std::string& racePath) {
        if (racePath != racePathSeen || racerPath.empty()) {
            racePathSeen = racePath;
            racerPath = racerFilePath(racePath);
        }
        return racerPath;
    }

    std::shared_ptr<RacerFile> racer;
    bool racerChecked = false;  // seen to be the file on disk in this pass
    PassRacers racers;

    std::shared_ptr<fileio::BinaryFile> race;
    bool raceWritable = false;
    bool raceChecked = false;
    bool raceVersionChecked = false;
    // The race file's records as written through the held handle, and its size.
    std::vector<std::pair<long long, std::vector<std::uint8_t>>> raceRecords;
    long long raceSize = -1;

    std::shared_ptr<fileio::BinaryFile> log;
    bool logChecked = false;
    std::string logRacePath;  // the race file's path the log was found for

    // The failed passes counted when the race file's records were kept: a
    // pass that failed since may have left the file without them.
    std::uint64_t failuresSeen = 0;

    // Tells a held file's path unchanged without a look at the disk where
    // the system reports changes; its reports are taken once per pass.
    PathWatch watch;
    bool watchRead = false;

    void dropRacer() {
        racer.reset();
        racerChecked = false;
        racers.forget();
    }
    void dropRace() {
        race.reset();
        raceChecked = false;
        raceVersionChecked = false;
        raceRecords.clear();
        raceSize = -1;
    }
    void dropLog() {
        log.reset();
        logChecked = false;
        logRacePath.clear();
    }
    void dropAll() {
        dropRacer();
        dropRace();
        dropLog();
        watch.reset();
        watchRead = false;
    }
    // What a pass knew is forgotten when the last one ends.
    void endPass() {
        if (passes > 0) --passes;
        if (passes > 0) return;
        racerChecked = raceChecked = logChecked = false;
        watchRead = false;
        racers.forget();
    }
    // A pass that did not reach the files leaves what the race file's
    // records were known to hold untrue: they are read again.
    void afterFailedPasses() {
        const std::uint64_t failed = guarded::passesFailed();
        if (failed == failuresSeen) return;
        failuresSeen = failed;
        raceRecords.clear();
        raceSize = -1;
        racers.forget();
    }
};

HeldRaceFiles::HeldRaceFiles() : state_(std::make_unique<State>()) {}
HeldRaceFiles::HeldRaceFiles(const HeldRaceFiles&) : state_(std::make_unique<State>()) {}
HeldRaceFiles& HeldRaceFiles::operator=(const HeldRaceFiles& o) {
    if (this != &o) drop();
    return *this;
}
HeldRaceFiles::~HeldRaceFiles() = default;

void HeldRaceFiles::drop() {
    std::lock_guard<std::recursive_mutex> g(state_->lock);
    state_->dropAll();
}

struct HeldFilesAccess {
    static HeldRaceFiles::State& state(const RaceSettings& s) { return *s.heldFiles.state_; }

    // Whether a held file is still the one its path names, with no other
    // name: once per pass, or every time outside a pass. The folder is
    // looked at only when the path's watch cannot vouch for it; the watch
    // sees names come and go in the race's folder, not a second name given
    // to the file from another folder (or beside it, under a name it does
    // not watch), so the held file's own link count is asked every time.
    template <class File>
    static bool stillAt(HeldRaceFiles::State& st, const File& f, const std::string& path, bool& checked) {
        if (f.path() != path) return false;
        if (checked) return true;
        const bool read = !st.watchRead;
        st.watchRead = st.passes > 0;
        if (!st.watch.trusts(path, read)) {
            const bool watched = st.watch.watch(path);
            if (!f.isStillAt(path)) return false;
            if (watched) st.watch.lookedAt(path);
        } else if (!f.hasOneName()) {
            return false;
        }
        checked = st.passes > 0;
        return true;
    }

    static FileResult<RacerFileLease> racerFile(const RaceSettings& s, bool create) {
        HeldRaceFiles::State& st = state(s);
        RacerFileLease lease;
        lease.state_ = &st;
        lease.lock_ = std::unique_lock<std::recursive_mutex>(st.lock);
        const std::string& path = st.racerPathOf(s.RaceFilePath);
        if (!st.racer || !stillAt(st, *st.racer, path, st.racerChecked)) {
            st.dropRacer();
            auto f = RacerFile::open(path, s.CurRun, create);
            if (!f) return f.status();
            st.racer = std::make_shared<RacerFile>(std::move(*f));
        }
        st.racerChecked = st.passes > 0;
        lease.file_ = st.racer;
        return lease;
    }

    static FileResult<RaceFileLease> raceFile(const RaceSettings& s, bool forWriting) {
        HeldRaceFiles::State& st = state(s);
        RaceFileLease lease;
        lease.state_ = &st;
        lease.lock_ = std::unique_lock<std::recursive_mutex>(st.lock);
        const std::string& path = s.RaceFilePath;
        const bool held = st.race && (st.raceWritable || !forWriting) && stillAt(st, *st.race, path, st.raceChecked);
        if (!held) {
            st.dropRace();
            auto f = fileio::BinaryFile::open(path, forWriting, true);
            bool writable = true;
            // A race file that may only be read can still be loaded.
            if (!f && !forWriting && !fileio::nothingAt(path)) {
                f = fileio::BinaryFile::open(path, false, false);
                writable = false;
            }
            if (!f) return f.status();
            st.race = std::make_shared<fileio::BinaryFile>(std::move(*f));
            st.raceWritable = writable;
            st.raceChecked = st.passes > 0;
        }
        // The race file's own routines write through the lease and say so
        // (RaceFileLease::wrote): a pass flushes the file only then.
        lease.file_ = st.race;
        return lease;
    }

    static FileStatus appendRaceLog(const RaceSettings& s, const std::string& bytes) {
        HeldRaceFiles::State& st = state(s);
        std::lock_guard<std::recursive_mutex> g(st.lock);
        // The log's name is looked up (whatever its letter case) when it is
        // opened; while the file held is still there, that name stands.
        if (st.log && st.logRacePath == s.RaceFilePath && stillAt(st, *st.log, st.log->path(), st.logChecked))
            return appendHeld(st, bytes);
        st.dropLog();
        if (FileStatus opened = openLog(st, raceSiblingPath(s.RaceFilePath, std::string(written::TimingLog.ext)));
            !opened)
            return opened;
        st.logRacePath = s.RaceFilePath;
        return appendHeld(st, bytes);
    }

    static FileStatus openLog(HeldRaceFiles::State& st, const std::string& path) {
        auto f = fileio::BinaryFile::openAppend(path);
        if (!f) return f.status();
        st.log = std::make_shared<fileio::BinaryFile>(std::move(*f));
        st.logChecked = st.passes > 0;
        return {};
    }

    static FileStatus appendHeld(HeldRaceFiles::State& st, const std::string& bytes) {
        FileStatus written = st.log->append(bytes);
        if (!written) st.dropLog();
        return written;
    }
};

// ---- Passes ----

RaceFilesPass::RaceFilesPass(const RaceSettings& s) : state_(HeldFilesAccess::state(s)) {
    std::lock_guard<std::recursive_mutex> g(state_.lock);
    ++state_.passes;
}

RaceFilesPass::~RaceFilesPass() {
    if (ended_) return;
    ended_ = true;
    std::lock_guard<std::recursive_mutex> g(state_.lock);
    state_.endPass();
    // pass_ ends with this object: dropped when an error goes through it.
}

guarded::PassEnd RaceFilesPass::end() {
    if (ended_) return {};
    ended_ = true;
    std::lock_guard<std::recursive_mutex> g(state_.lock);
    state_.endPass();
    guarded::PassEnd ended = pass_.end();
    state_.afterFailedPasses();
    return ended;
}

void countPassFlushes(const RaceSettings& s) {
    guarded::countFlushes(s.RaceFilePath);
}

void leaveOutPassFlushesForMeasuring(const RaceSettings& s) {
    guarded::leaveOutFlushes(s.RaceFilePath);
}

PassFlushTimes passFlushTimes(const RaceSettings& s) {
    return guarded::flushTimes(s.RaceFilePath);
}

// ---- The racer file ----

RacerFileLease::RacerFileLease(RacerFileLease&&) noexcept = default;
RacerFileLease& RacerFileLease::operator=(RacerFileLease&&) noexcept = default;
RacerFileLease::~RacerFileLease() = default;

FileResult<RacerRec> RacerFileLease::GetRacerRec(int n) {
    if (!file_) return FileStatus::failure("The racer file is not open.");
    // Only the file the race holds now is read through the pass.
    const bool current = state_->racer == file_;
    auto r =
        current && state_->passes > 0 && n >= 1 && n <= 32767 ? state_->racers.read(*file_, n) : file_->GetRacerRec(n);
    if (!r && current) state_->dropRacer();
    return r;
}

FileStatus RacerFileLease::withRacer(int n, const std::function<void(const RacerRec&)>& use) {
    if (!file_) return FileStatus::failure("The racer file is not open.");
    const bool current = state_->racer == file_;
    if (current && state_->passes > 0 && n >= 1 && n <= 32767) {
        const FileStatus st = state_->racers.visit(*file_, n, use);
        if (!st) state_->dropRacer();
        return st;
    }
    auto r = file_->GetRacerRec(n);
    if (!r) {
        if (current) state_->dropRacer();
        return r.status();
    }
    use(*r);
    return {};
}

FileResult<std::int16_t> RacerFileLease::finFlg(int n) {
    if (!file_) return FileStatus::failure("The racer file is not open.");
    const bool current = state_->racer == file_;
    if (current && state_->passes > 0 && n >= 1 && n <= 32767) {
        auto f = state_->racers.finFlg(*file_, n);
        if (!f) state_->dropRacer();
        return f;
    }
    auto r = file_->GetRacerRec(n);
    if (!r) {
        if (current) state_->dropRacer();
        return r.status();
    }
    return r->FinFlg;
}

FileStatus RacerFileLease::PutRacerRec(int n, const RacerRec& racer) {
    if (!file_) return FileStatus::failure("The racer file is not open.");
    const bool current = state_->racer == file_;
    std::uint8_t bytes[RacerRec::kSize];
    FileStatus st = file_->PutRacerRec(n, racer, bytes);
    if (!st) {
        if (current) state_->dropRacer();
        return st;
    }
    // The pass knows the racer as the file now holds him.
    if (current && state_->passes > 0) state_->racers.written(n, bytes);
    return st;
}

FileResult<int> RacerFileLease::readRecords(int first, int count, std::uint8_t* buf) {
    if (!file_) return FileStatus::failure("The racer file is not open.");
    auto got = file_->readRecords(first, count, buf);
    if (!got && state_->racer == file_) state_->dropRacer();
    return got;
}

int RacerFileLease::recordCount() const {
    return file_ ? file_->recordCount() : 0;
}

FileStatus RacerFileLease::closeChecked() {
    close();
    return {};
}

void RacerFileLease::close() {
    file_.reset();
    if (lock_.owns_lock()) lock_.unlock();
}

FileResult<RacerFileLease> leaseRacerFile(const RaceSettings& s, bool create) {
    if (s.RaceFilePath.empty()) return FileStatus::failure("No race is open.");
    return HeldFilesAccess::racerFile(s, create);
}

// ---- The race file ----

RaceFileLease::RaceFileLease(RaceFileLease&&) noexcept = default;
RaceFileLease& RaceFileLease::operator=(RaceFileLease&&) noexcept = default;
RaceFileLease::~RaceFileLease() = default;

bool& RaceFileLease::versionChecked() {
    return state_->raceVersionChecked;
}

void RaceFileLease::failed() {
    if (file_ && state_->race == file_) state_->dropRace();
}

const std::vector<std::uint8_t>* RaceFileLease::lastWritten(long long r) const {
    if (!file_ || state_->race != file_) return nullptr;
    state_->afterFailedPasses();
    for (const auto& [n, bytes] : state_->raceRecords)
        if (n == r) return &bytes;
    return nullptr;
}

void RaceFileLease::wrote(long long r, const std::uint8_t* bytes, std::size_t len) {
    if (!file_ || state_->race != file_) return;
    for (auto& [n, kept] : state_->raceRecords) {
        if (n == r) {
            kept.assign(bytes, bytes + len);
            return;
        }
    }
    state_->raceRecords.emplace_back(r, std::vector<std::uint8_t>(bytes, bytes + len));
}

long long& RaceFileLease::knownSize() {
    if (!file_ || state_->race != file_) return unheldSize_;
    state_->afterFailedPasses();
    return state_->raceSize;
}

void RaceFileLease::close() {
    file_.reset();
    if (lock_.owns_lock()) lock_.unlock();
}

FileResult<RaceFileLease> leaseRaceFile(const RaceSettings& s, bool forWriting) {
    if (s.RaceFilePath.empty()) return FileStatus::failure("No race is open.");
    return HeldFilesAccess::raceFile(s, forWriting);
}

// ---- The timing log ----

FileStatus appendRaceLog(const RaceSettings& s, const std::string& bytes) {
    if (s.RaceFilePath.empty()) return FileStatus::failure("No race is open.");
    return HeldFilesAccess::appendRaceLog(s, bytes);
}

}  // namespace vexal
