#include "racefiles/held_files.h"

#include <algorithm>
#include <array>
#include <vector>

#include "racefiles/race_settings.h"
#include "racefiles/racer_file.h"
#include "racefiles/record_io.h"

namespace vexal {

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
    // Racer records read or written in this pass, as the file holds them:
    // the first `kept` entries. A pass sees few racers (those on course and
    // the one a pulse is for), so a short list searched in turn does; its
    // entries are reused by the next pass without allocating again. A walk
    // over a whole category in a pass keeps no more than the list holds.
    static constexpr std::size_t kKeptRacers = 64;
    std::vector<std::pair<int, RacerRec>> racers;
    std::size_t kept = 0;

    // Whole records read ahead in this pass, a block at a time: the racers
    // on course and the last finishers mostly have bibs next to each other.
    // Any write in the pass drops them all.
    static constexpr int kBlockRecords = 16;
    static constexpr std::size_t kBlocks = 4;
    struct Block {
        int first = 0;  // record number of the block's first record
        int count = 0;  // whole records read
        std::vector<std::uint8_t> bytes;
    };
    std::array<Block, kBlocks> blocks;
    std::size_t blocksRead = 0;  // in this pass, the first min(blocksRead, kBlocks) are valid

    // Record n through the blocks into `racer`, read ahead with his
    // neighbours when his block was not read yet in this pass.
    FileStatus blockRacer(RacerFile& f, int n, RacerRec& racer) {
        const int first = (n - 1) / kBlockRecords * kBlockRecords + 1;
        Block* b = nullptr;
        for (std::size_t i = 0; i < std::min(blocksRead, kBlocks); ++i)
            if (blocks[i].first == first) b = &blocks[i];
        if (!b || n >= b->first + b->count) {
            if (!b) b = &blocks[blocksRead++ % kBlocks];
            b->first = first;
            b->count = 0;
            b->bytes.resize(static_cast<std::size_t>(kBlockRecords) * RacerRec::kSize);
            auto got = f.readRecords(first, kBlockRecords, b->bytes.data());
            if (!got) return got.status();
            b->count = *got;
        }
        // A record the file does not hold yet is a racer with no data.
        if (n >= b->first + b->count)
            racer = RacerRec();
        else
            RacerFile::racerFromBytes(b->bytes.data() + static_cast<std::size_t>(n - b->first) * RacerRec::kSize,
                                      racer);
        return {};
    }

    RacerRec* keptRacer(int bib) {
        for (std::size_t i = 0; i < kept; ++i)
            if (racers[i].first == bib) return &racers[i].second;
        return nullptr;
    }
    // The entry for bib, a new one when there is room; null when full.
    RacerRec* keepRacer(int bib) {
        if (RacerRec* k = keptRacer(bib)) return k;
        if (kept == kKeptRacers) return nullptr;
        if (kept == racers.size()) racers.emplace_back();
        racers[kept].first = bib;
        return &racers[kept++].second;
    }

    std::shared_ptr<fileio::BinaryFile> race;
    bool raceWritable = false;
    bool raceChecked = false;
    bool raceVersionChecked = false;

    std::shared_ptr<fileio::BinaryFile> log;
    bool logChecked = false;

    void forgetRacers() {
        kept = 0;
        blocksRead = 0;
    }
    void dropRacer() {
        racer.reset();
        racerChecked = false;
        forgetRacers();
    }
    void dropRace() {
        race.reset();
        raceChecked = false;
        raceVersionChecked = false;
    }
    void dropLog() {
        log.reset();
        logChecked = false;
    }
    void dropAll() {
        dropRacer();
        dropRace();
        dropLog();
    }
    // What a pass knew is forgotten when the last one ends.
    void endPass() {
        if (passes > 0) --passes;
        if (passes > 0) return;
        racerChecked = raceChecked = logChecked = false;
        forgetRacers();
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

    // Whether a held file is still the one its path names: once per pass,
    // or every time outside a pass.
    static bool stillAt(const fileio::BinaryFile& f, const std::string& path, bool& checked, int passes) {
        if (f.path() != path) return false;
        if (checked) return true;
        if (!f.isStillAt(path)) return false;
        checked = passes > 0;
        return true;
    }

    static FileResult<RacerFileLease> racerFile(const RaceSettings& s, bool create) {
        HeldRaceFiles::State& st = state(s);
        RacerFileLease lease;
        lease.state_ = &st;
        lease.lock_ = std::unique_lock<std::recursive_mutex>(st.lock);
        const std::string& path = st.racerPathOf(s.RaceFilePath);
        const bool held = st.racer && st.racer->path() == path && (st.racerChecked || st.racer->isStillAt(path));
        if (!held) {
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
        const bool held =
            st.race && (st.raceWritable || !forWriting) && stillAt(*st.race, path, st.raceChecked, st.passes);
        if (!held) {
            st.dropRace();
            auto f = fileio::BinaryFile::open(path, forWriting, true);
            bool writable = true;
            // A race file that may only be read can still be loaded.
            if (!f && !forWriting && fileio::fileExists(path)) {
                f = fileio::BinaryFile::open(path, false, false);
                writable = false;
            }
            if (!f) return f.status();
            st.race = std::make_shared<fileio::BinaryFile>(std::move(*f));
            st.raceWritable = writable;
            st.raceChecked = st.passes > 0;
        }
        lease.file_ = st.race;
        return lease;
    }

    static FileStatus appendLog(const RaceSettings& s, const std::string& path, const std::string& bytes) {
        HeldRaceFiles::State& st = state(s);
        std::lock_guard<std::recursive_mutex> g(st.lock);
        if (!st.log || !stillAt(*st.log, path, st.logChecked, st.passes)) {
            st.dropLog();
            auto f = fileio::BinaryFile::openAppend(path);
            if (!f) return f.status();
            st.log = std::make_shared<fileio::BinaryFile>(std::move(*f));
            st.logChecked = st.passes > 0;
        }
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
    std::lock_guard<std::recursive_mutex> g(state_.lock);
    state_.endPass();
}

// ---- The racer file ----

RacerFileLease::RacerFileLease(RacerFileLease&&) noexcept = default;
RacerFileLease& RacerFileLease::operator=(RacerFileLease&&) noexcept = default;
RacerFileLease::~RacerFileLease() = default;

FileResult<RacerRec> RacerFileLease::GetRacerRec(int n) {
    if (!file_) return FileStatus::failure("The racer file is not open.");
    // Only the file the race holds now keeps records for the pass.
    const bool current = state_->racer == file_;
    if (current && state_->passes > 0 && n >= 1 && n <= 32767) {
        if (const RacerRec* kept = state_->keptRacer(n)) return *kept;
        // Read straight into the pass's list when it has room.
        RacerRec other;
        RacerRec* into = state_->keepRacer(n);
        if (FileStatus st = state_->blockRacer(*file_, n, into ? *into : other); !st) {
            state_->dropRacer();
            return st;
        }
        return into ? *into : other;
    }
    auto r = file_->GetRacerRec(n);
    if (!r && current) state_->dropRacer();
    return r;
}

FileStatus RacerFileLease::PutRacerRec(int n, const RacerRec& racer) {
    if (!file_) return FileStatus::failure("The racer file is not open.");
    const bool current = state_->racer == file_;
    const bool keep = current && state_->passes > 0;
    // A racer kept in the pass is kept as the file now holds him; records
    // read ahead are read again.
    RacerRec* k = keep ? state_->keepRacer(n) : nullptr;
    if (current) state_->blocksRead = 0;
    FileStatus st = file_->PutRacerRec(n, racer, k);
    if (!st && current) state_->dropRacer();
    return st;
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

void RaceFileLease::close() {
    file_.reset();
    if (lock_.owns_lock()) lock_.unlock();
}

FileResult<RaceFileLease> leaseRaceFile(const RaceSettings& s, bool forWriting) {
    if (s.RaceFilePath.empty()) return FileStatus::failure("No race is open.");
    return HeldFilesAccess::raceFile(s, forWriting);
}

void dropHeldRaceFile(const RaceSettings& s) {
    HeldRaceFiles::State& st = HeldFilesAccess::state(s);
    std::lock_guard<std::recursive_mutex> g(st.lock);
    st.dropRace();
}

// ---- The timing log ----

FileStatus appendHeldLog(const RaceSettings& s, const std::string& logPath, const std::string& bytes) {
    return HeldFilesAccess::appendLog(s, logPath, bytes);
}

}  // namespace vexal
