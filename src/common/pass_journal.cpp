#include "common/pass_journal.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "common/guarded_files.h"
#include "common/pass_journal_files.h"
#include "common/path_routines.h"
#include "common/text_routines.h"
#include "common/written_names.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace vexal::guarded {

namespace {

using journal::posRead;
using journal::posWrite;
using journal::sizeOfFd;
using journal::syncData;
using journal::syncFolder;

// ---- Bytes of the journal ----
//
// "VXJ1", the length of the whole journal (8 bytes), the count of files (4
// bytes), the race's name (2 bytes of length and its bytes); then each file:
// its name in the race's folder (2 + n bytes), 'W' and its whole content (8
// bytes of length and the bytes) or 'P' and the count of its spans (4
// bytes), each its offset and length (8 bytes each) and its bytes; then the
// CRC-32 of everything before it (4 bytes) and "VXJ.". Numbers are
// little-endian. A journal is whole when it parses to its end mark and its
// CRC agrees. Bytes past its length are those of a longer journal before it:
// the file is written over in place and never cut, and a journal the files
// have taken is cleared by its first four bytes becoming "VXJ-" and its
// length 0, so a pass costs the file system no change of the journal's size.

constexpr std::string_view kMagic = "VXJ1";
constexpr std::string_view kCleared = "VXJ-";
constexpr std::string_view kEndMark = "VXJ.";
// No race file comes near this; a journal saying more is none of ours.
constexpr std::uint64_t kMaxFileBytes = 1ull << 32;
constexpr std::uint64_t kMaxJournalBytes = 1ull << 33;

template <class T>
void put(std::string& out, T v) {
    for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

template <class T>
bool get(std::string_view& in, T& v) {
    if (in.size() < sizeof(T)) return false;
    v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(static_cast<unsigned char>(in[i])) << (8 * i);
    in.remove_prefix(sizeof(T));
    return true;
}

bool getBytes(std::string_view& in, std::uint64_t n, std::string_view& bytes) {
    if (in.size() < n) return false;
    bytes = in.substr(0, static_cast<std::size_t>(n));
    in.remove_prefix(static_cast<std::size_t>(n));
    return true;
}

// CRC-32 (the polynomial of zip and Ethernet), eight bytes a step: a pass
// journals a racer's record and a line or two, and the sum is taken of each.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

const CrcTables& crcTables() {
    static const CrcTables tables = [] {
        CrcTables t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (std::uint32_t i = 0; i < 256; ++i)
            for (std::size_t k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
        return t;
    }();
    return tables;
}

std::uint32_t crc32(std::string_view bytes) {
    const CrcTables& t = crcTables();
    std::uint32_t c = 0xFFFFFFFFu;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    for (; n >= 8; n -= 8, p += 8) {
        const std::uint32_t lo = c ^ (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                                      std::uint32_t{p[3]} << 24);
        c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][p[4]] ^
            t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; n > 0; --n, ++p) c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// ---- Names ----

std::string inQuotes(const std::string& path) {
    return "\"" + path + "\"";
}

bool keptExtension(std::string_view ext) {
    const std::string upper = upperAscii(ext);
    for (const written::Name& n : written::All)
        if (n.kept && upperAscii(n.ext) == upper) return true;
    return false;
}

// A race's file: the folder it lies in, its name there, and the race it
// belongs to (its folder and its name before the extension, in capitals:
// "GS.cfg" and "gs.VXL" are one race's).
struct RaceName {
    std::string folder;
    std::string name;
    std::string stem;
    std::string key;
    std::string same;  // the path as the pass keeps it
};

std::optional<RaceName> raceNameNow(std::string_view given) {
    const std::string path = fileSystemPath(given);
#ifdef _WIN32
    const std::size_t cut = path.find_last_of("\\/");
#else
    const std::size_t cut = path.find_last_of('/');
#endif
    RaceName r;
    r.name = cut == std::string::npos ? path : path.substr(cut + 1);
    const std::size_t dot = r.name.rfind('.');
    if (dot == std::string::npos || dot == 0 || !keptExtension(std::string_view(r.name).substr(dot + 1)))
        return std::nullopt;
    r.stem = r.name.substr(0, dot);
    std::string folder = cut == std::string::npos ? std::string(".") : path.substr(0, cut == 0 ? 1 : cut);
    r.folder = fs::path(folder).lexically_normal().string();
    if (r.folder.size() > 1 && (r.folder.back() == '/' || r.folder.back() == '\\')) r.folder.pop_back();
    r.key = r.folder + '/' + upperAscii(r.stem);
    r.same = fs::path(path).lexically_normal().string();
    return r;
}

// What a path names, looked up among the few paths met last: a pass meets
// the same few files again and again, and working a name out anew for each
// read and write would be work for nothing.
std::optional<RaceName> raceNameOf(std::string_view given) {
    struct Met {
        std::string path;
        std::optional<RaceName> name;
    };
    static std::array<Met, 8> met;
    static std::size_t next = 0;
    for (const Met& m : met)
        if (!m.path.empty() && m.path == given) return m.name;
    Met& slot = met[next++ % met.size()];
    slot.path.assign(given);
    slot.name = raceNameNow(given);
    return slot.name;
}

std::string inFolder(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// ---- System calls ----

int copyFd(int fd) {
#ifndef _WIN32
    return fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
#else
    return fd < 0 ? -1 : ::_dup(fd);
#endif
}

void closeJournalFd(int fd) {
    if (fd < 0) return;
#ifndef _WIN32
    ::close(fd);
#else
    ::_close(fd);
#endif
}


std::string journalSysText(int err) {
    return std::strerror(err);
}

// ---- Races ----

struct RaceSet {
    std::string folder;
    std::string stem;     // as the race's files first named it
    std::string journal;  // the journal's path, once looked for
    bool looked = false;  // its journal was looked at in this program
    std::string refused;  // why the race's files may not be used
    JournalOutcome untold;
    // The journal held open between passes.
    int fd = -1;
    // A journal on the disk that a failed pass left: the files have not
    // all taken it.
    bool left = false;
    bool leaveOut = false;
    bool count = false;
    FlushTimes times;
    // Its journal is being looked at: the files it opens meanwhile are
    // not looked at again.
    bool looking = false;
    // When the journal was last used: few are held open at once.
    std::uint64_t used = 0;
};

// The failure of a pass that ended where nobody could be told (a pass left
// without its end): told with the next pass that ends.
std::string& unsaid() {
    static std::string text;
    return text;
}

// Journals held open at most: a program that opened many races keeps no
// descriptor of each.
constexpr std::size_t kHeldJournals = 4;

// Each use of a held journal is numbered, its opening as its later uses, so
// the one used longest ago is the one closed.
std::uint64_t& journalUses() {
    static std::uint64_t uses = 0;
    return uses;
}

std::map<std::string, RaceSet>& races() {
    static std::map<std::string, RaceSet> all;
    return all;
}

RaceSet& raceOf(const RaceName& n) {
    RaceSet& r = races()[n.key];
    if (r.folder.empty()) {
        r.folder = n.folder;
        r.stem = n.stem;
    }
    return r;
}

// The journal's name: the race's with the journal's extension, in whatever
// letter case it stands in the folder already.
std::string findJournal(RaceSet& r) {
    if (!r.journal.empty()) return r.journal;
    const std::string own = r.stem + "." + std::string(written::PassJournal.ext);
    std::string found = inFolder(r.folder, own);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(fs::path(found), ec))) {
        const std::string wanted = upperAscii(own);
        for (fs::directory_iterator it(fs::path(r.folder), ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (upperAscii(name) == wanted) {
                found = inFolder(r.folder, name);
                break;
            }
        }
    }
    r.journal = found;
    return found;
}

FlushTimes* timesOf(RaceSet& r) {
    return r.count ? &r.times : nullptr;
}

// ---- The pass standing ----

struct Standing {
    int depth = 0;
    std::vector<std::unique_ptr<journal::PendingFile>> files;
    std::vector<std::string> keys;  // each file's race
};

std::optional<Standing>& standing() {
    static std::optional<Standing> s;
    return s;
}

OutsidePassFault outsideFault = nullptr;
std::uint64_t failedPasses = 0;

journal::PendingFile* findPending(const std::string& same) {
    auto& s = standing();
    if (!s) return nullptr;
    for (auto& f : s->files)
        if (f->path() == same) return f.get();
    return nullptr;
}

}  // namespace

// ---- Files of a pass ----

namespace journal {

PendingFile::PendingFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {
    if (fd < 0) {
        made_ = true;
        diskSize_ = 0;
    }
}

PendingFile::~PendingFile() {
    if (ownsFd_) closeJournalFd(fd_);
}

std::string_view PendingFile::name() const {
#ifdef _WIN32
    const std::size_t cut = path_.find_last_of("\\/");
#else
    const std::size_t cut = path_.find_last_of('/');
#endif
    return cut == std::string::npos ? std::string_view(path_) : std::string_view(path_).substr(cut + 1);
}

long long PendingFile::diskSize() const {
    if (diskSize_ < 0) diskSize_ = fd_ < 0 ? 0 : std::max(0LL, sizeOfFd(fd_));
    return diskSize_;
}

long long PendingFile::size() const {
    if (whole_) return static_cast<long long>(content_.size());
    return std::max(diskSize(), spanEnd_);
}

void releaseDescriptor(int fd) {
    auto& s = standing();
    if (!s || fd < 0) return;
    for (auto& f : s->files) {
        if (f->fd_ != fd || f->ownsFd_) continue;
        // What it needs of the descriptor is taken now.
        (void)f->diskSize();
        f->fd_ = copyFd(fd);
        f->ownsFd_ = f->fd_ >= 0;
    }
}

long long PendingFile::read(int fd, long long offset, std::uint8_t* buf, std::size_t len) const {
    if (offset < 0) return 0;
    if (whole_) {
        if (offset >= static_cast<long long>(content_.size())) return 0;
        const std::size_t n = std::min(len, content_.size() - static_cast<std::size_t>(offset));
        std::memcpy(buf, content_.data() + offset, n);
        return static_cast<long long>(n);
    }
    const long long size = this->size();
    if (offset >= size) return 0;
    const std::size_t n = static_cast<std::size_t>(std::min<long long>(static_cast<long long>(len), size - offset));
    std::memset(buf, 0, n);
    // What the disk held when the pass began, then what the pass wrote.
    const int from = fd >= 0 ? fd : fd_;
    const long long onDiskSize = diskSize();
    if (from >= 0 && offset < onDiskSize) {
        const std::size_t onDisk =
            static_cast<std::size_t>(std::min<long long>(static_cast<long long>(n), onDiskSize - offset));
        if (posRead(from, offset, buf, onDisk) < 0) return -1;
    }
    const long long end = offset + static_cast<long long>(n);
    auto it = spans_.upper_bound(offset);
    if (it != spans_.begin()) --it;
    for (; it != spans_.end() && it->first < end; ++it) {
        const long long a = std::max(offset, it->first);
        const long long b = std::min(end, it->first + static_cast<long long>(it->second.size()));
        if (a < b)
            std::memcpy(buf + (a - offset), it->second.data() + (a - it->first), static_cast<std::size_t>(b - a));
    }
    return static_cast<long long>(n);
}

bool PendingFile::readAll(std::string& bytes) const {
    if (whole_) {
        bytes = content_;
        return true;
    }
    const long long size = this->size();
    bytes.assign(static_cast<std::size_t>(size), '\0');
    return read(-1, 0, reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()) == size;
}

void PendingFile::writeAt(long long offset, const void* bytes, std::size_t len) {
    if (len == 0) return;
    const char* data = static_cast<const char*>(bytes);
    if (whole_) {
        const std::size_t at = static_cast<std::size_t>(offset);
        if (content_.size() < at + len) content_.resize(at + len, '\0');
        std::memcpy(content_.data() + at, data, len);
        return;
    }
    // The new span takes in every span it touches or overlaps.
    long long start = offset;
    long long end = offset + static_cast<long long>(len);
    auto first = spans_.upper_bound(start);
    if (first != spans_.begin()) {
        auto before = std::prev(first);
        if (before->first + static_cast<long long>(before->second.size()) >= start) first = before;
    }
    auto last = first;
    while (last != spans_.end() && last->first <= end) ++last;
    if (first != last && std::next(first) == last && first->first <= offset) {
        // Within or at the end of one span (records one after another, a
        // log's lines): that span grows in place, never copied whole again,
        // so a pass writing many records costs their bytes, not their square.
        std::string& span = first->second;
        const std::size_t at = static_cast<std::size_t>(offset - first->first);
        if (span.size() < at + len) span.resize(at + len, '\0');
        std::memcpy(span.data() + at, data, len);
        spanEnd_ = std::max(spanEnd_, offset + static_cast<long long>(len));
        return;
    }
    if (first != last) {
        start = std::min(start, first->first);
        auto back = std::prev(last);
        end = std::max(end, back->first + static_cast<long long>(back->second.size()));
    }
    std::string merged(static_cast<std::size_t>(end - start), '\0');
    for (auto it = first; it != last; ++it)
        std::memcpy(merged.data() + (it->first - start), it->second.data(), it->second.size());
    std::memcpy(merged.data() + (offset - start), data, len);
    spans_.erase(first, last);
    spans_.emplace(start, std::move(merged));
    spanEnd_ = std::max(spanEnd_, offset + static_cast<long long>(len));
}

void PendingFile::append(const void* bytes, std::size_t len) {
    writeAt(size(), bytes, len);
}

void PendingFile::replace(std::string bytes) {
    whole_ = true;
    spans_.clear();
    spanEnd_ = 0;
    content_ = std::move(bytes);
}

// A pass that failed once its journal was on the disk left the race's files
// short of it: they take it before anything of the race is read or written
// again, through a file held open as well as one opened anew.
bool& journalsLeft() {
    static bool any = false;
    return any;
}
void finishLeftJournal(const std::string& path);

const PendingFile* pending(const std::string& path) {
    if (journalsLeft()) finishLeftJournal(path);
    if (!standing()) return nullptr;
    const auto name = raceNameOf(path);
    return name ? findPending(name->same) : nullptr;
}

Write::Write(const std::string& path, int fd) {
    if (journalsLeft()) finishLeftJournal(path);
    const auto name = raceNameOf(path);
    if (!name) return;
    if (!standing()) {
        if (outsideFault) outsideFault(path);
        own_.emplace();
    }
    file_ = findPending(name->same);
    if (!file_) {
        auto& s = *standing();
        s.files.push_back(std::make_unique<PendingFile>(name->same, fd));
        s.keys.push_back(name->key);
        file_ = s.files.back().get();
    }
}

Write::~Write() {
    if (own_) {
        std::string error;
        finish(error);
    }
}

bool Write::finish(std::string& error) {
    if (!own_) return true;
    PassEnd e = own_->end();
    own_.reset();
    if (!e) error = e.error;
    return e.ok;
}

}  // namespace journal

// ---- Ending a pass: the journal, then the files ----

struct Committer {
    using Files = std::vector<journal::PendingFile*>;

    // Every write of the journal and of the files passes the watch first.
    static int step(DiskStep kind, const std::string& path) { return beforeWrite(kind, path); }

    static std::string bytesOf(const RaceSet& r, const Files& files) {
        std::size_t size = 32 + r.stem.size();
        for (const journal::PendingFile* f : files) {
            size += 16 + f->path_.size() + f->content_.size();
            for (const auto& span : f->spans_) size += 16 + span.second.size();
        }
        std::string out;
        out.reserve(size);
        out += kMagic;
        put<std::uint64_t>(out, 0);  // its length, once it is known
        put<std::uint32_t>(out, static_cast<std::uint32_t>(files.size()));
        put<std::uint16_t>(out, static_cast<std::uint16_t>(r.stem.size()));
        out += r.stem;
        for (const journal::PendingFile* f : files) {
            const std::string_view name = f->name();
            put<std::uint16_t>(out, static_cast<std::uint16_t>(name.size()));
            out += name;
            if (f->whole_) {
                out += 'W';
                put<std::uint64_t>(out, f->content_.size());
                out += f->content_;
            } else {
                out += 'P';
                put<std::uint32_t>(out, static_cast<std::uint32_t>(f->spans_.size()));
                for (const auto& [offset, bytes] : f->spans_) {
                    put<std::uint64_t>(out, static_cast<std::uint64_t>(offset));
                    put<std::uint64_t>(out, bytes.size());
                    out += bytes;
                }
            }
        }
        std::string length;
        put<std::uint64_t>(length, out.size() + 4 + kEndMark.size());
        out.replace(kMagic.size(), length.size(), length);
        put<std::uint32_t>(out, crc32(out));
        out += kEndMark;
        return out;
    }

    // The journal held open: opened again when it is no longer the file at
    // its name.
    static int journalFd(RaceSet& r, std::string& error) {
        const std::string path = findJournal(r);
        if (r.fd >= 0) {
            // Still the file at its name with no other: a name taken away
            // (to put a link or another file there) or a second name given
            // to it changes its count of names, which the held file tells.
#ifndef _WIN32
            struct stat held {};
            const bool same = ::fstat(r.fd, &held) == 0 && held.st_nlink == 1;
#else
            const bool same = false;
#endif
            if (same) {
                r.used = ++journalUses();
                return r.fd;
            }
            closeJournalFd(r.fd);
            r.fd = -1;
        }
        Opened o = open(path, OpenFor::ReadWriteCreate);
        if (!o) {
            error = o.error;
            return -1;
        }
        hold(r, o.fd);
        return r.fd;
    }

    // The journal's descriptor kept, and the one used longest ago closed
    // when too many are held.
    static void hold(RaceSet& r, int fd) {
        closeJournalFd(r.fd);
        r.fd = fd;
        r.used = ++journalUses();
        std::size_t held = 0;
        RaceSet* oldest = nullptr;
        for (auto& [key, other] : races()) {
            if (other.fd < 0) continue;
            ++held;
            if (&other != &r && (!oldest || other.used < oldest->used)) oldest = &other;
        }
        if (held > kHeldJournals && oldest) {
            closeJournalFd(oldest->fd);
            oldest->fd = -1;
        }
    }

    static std::string failed(const std::string& what, const std::string& path, int err) {
        return what + " " + inQuotes(path) + ": " + journalSysText(err);
    }

    // The journal on the disk. Empty error when it is.
    static std::string writeJournal(RaceSet& r, const std::string& bytes) {
        std::string error;
        const int fd = journalFd(r, error);
        if (fd < 0) return error;
        const std::string& path = r.journal;
        if (int err = step(DiskStep::Write, path); err) return failed("Cannot write the pass journal", path, err);
        if (int err = posWrite(fd, 0, bytes.data(), bytes.size()); err)
            return failed("Cannot write the pass journal", path, err);
        if (!r.leaveOut) {
            if (int err = step(DiskStep::Sync, path); err)
                return failed("Cannot hand the pass journal to the disk", path, err);
            if (int err = syncData(fd); err) return failed("Cannot hand the pass journal to the disk", path, err);
        }
        return {};
    }

    // The journal's first bytes made its cleared mark: a journal that no
    // longer holds a pass.
    // Its length goes too: a later journal cut short after its first four
    // bytes must not be read as this one's length over this one's bytes.
    static int clearMark(int fd) {
        static constexpr char mark[12] = {'V', 'X', 'J', '-', 0, 0, 0, 0, 0, 0, 0, 0};
        return posWrite(fd, 0, mark, sizeof mark);
    }

    // The journal emptied once the files have taken it. A failure here
    // leaves a journal that finishes the same pass again, which changes
    // nothing: it is said all the same. A journal no longer held (closed
    // while a pass wrote more races than are held at once) is opened again:
    // it holds the pass all the same.
    static std::string emptyJournal(RaceSet& r) {
        const std::string& path = r.journal;
        if (r.fd < 0) {
            Opened o = open(path, OpenFor::ReadWrite);
            if (!o) return "Cannot empty the pass journal " + inQuotes(path) + ": " + o.error;
            hold(r, o.fd);
        }
        if (int err = step(DiskStep::Truncate, path); err) return failed("Cannot empty the pass journal", path, err);
        if (int err = clearMark(r.fd); err) return failed("Cannot empty the pass journal", path, err);
        return {};
    }

    // A file replaced whole: a temporary beside it, on the disk, renamed
    // over it.
    static std::string replaceWhole(const RaceSet& r, const journal::PendingFile& f) {
        const std::string& path = f.path_;
        const std::string temp = path + std::string(written::Replacement.ext);
        Opened o = createTemporary(temp);
        if (!o) return o.error;
        int err = step(DiskStep::Write, path);
        if (!err) err = posWrite(o.fd, 0, f.content_.data(), f.content_.size());
        if (!err && !r.leaveOut) {
            err = step(DiskStep::Sync, path);
            if (!err) err = syncData(o.fd);
        }
        closeJournalFd(o.fd);
        std::error_code ec;
        if (err) {
            fs::remove(fs::path(temp), ec);
            return failed("Cannot write the file", temp, err);
        }
        if ((err = step(DiskStep::Rename, path))) {
            fs::remove(fs::path(temp), ec);
            return failed("Cannot replace the file", path, err);
        }
        fs::rename(fs::path(temp), fs::path(path), ec);
        if (ec) {
            const std::string why = ec.message();
            fs::remove(fs::path(temp), ec);
            return "Cannot replace the file " + inQuotes(path) + ": " + why;
        }
        return {};
    }

    // A file written in place: each span at its offset, then the file on
    // the disk.
    static std::string writeInPlace(const RaceSet& r, const journal::PendingFile& f, bool& madeOne) {
        const std::string& path = f.path_;
        int fd = f.fd_;
        bool own = false;
        if (fd < 0) {
            Opened o = open(path, OpenFor::ReadWriteCreate);
            if (!o) return o.error;
            fd = o.fd;
            own = true;
            madeOne = true;
        }
        int err = 0;
        for (const auto& [offset, bytes] : f.spans_) {
            if ((err = step(DiskStep::Write, path))) break;
            if ((err = posWrite(fd, offset, bytes.data(), bytes.size()))) break;
        }
        if (!err && !r.leaveOut) {
            err = step(DiskStep::Sync, path);
            if (!err) err = syncData(fd);
        }
        if (own) closeJournalFd(fd);
        return err ? failed("Cannot write to the file", path, err) : std::string();
    }

    // The files take what the pass wrote. Empty when every one did.
    static std::string apply(const RaceSet& r, const Files& files) {
        bool names = false;
        for (const journal::PendingFile* f : files) {
            std::string error;
            if (f->whole_) {
                error = replaceWhole(r, *f);
                names = true;
            } else {
                error = writeInPlace(r, *f, names);
            }
            if (!error.empty()) return error;
        }
        if (names && !r.leaveOut) {
            if (int err = step(DiskStep::Sync, r.folder); err) return failed("Cannot hand the folder", r.folder, err);
            if (int err = syncFolder(r.folder); err) return failed("Cannot hand the folder", r.folder, err);
        }
        return {};
    }

    // A journal's files, as the journal holds them (nothing when it is none
    // whole: torn says so; refused says why it is no journal of this race).
    struct Parsed {
        std::vector<std::unique_ptr<journal::PendingFile>> files;
        bool torn = false;
        std::string refused;
    };

    static Parsed parse(const RaceSet& r, const std::string& path, std::string_view all) {
        Parsed p;
        auto torn = [&] {
            p.files.clear();
            p.torn = true;
            return std::move(p);
        };
        auto refused = [&](const std::string& why) {
            p.files.clear();
            p.refused = "The file " + inQuotes(path) + " is " + why +
                        ": nothing of the race is read or written while it is there. Take it away, and keep it if it "
                        "may be of use.";
            return std::move(p);
        };
        // A write of the journal of which nothing reached the disk but its
        // length.
        if (std::all_of(all.begin(), all.begin() + static_cast<long>(std::min<std::size_t>(all.size(), 4)),
                        [](char c) { return c == 0; }))
            return torn();
        if (all.size() >= kMagic.size() && all.substr(0, kMagic.size()) != kMagic)
            return refused("no pass journal of this program");
        std::string_view head = all.size() >= kMagic.size() ? all.substr(kMagic.size()) : std::string_view();
        std::uint64_t length = 0;
        if (!get(head, length) || length == 0 || length > all.size()) return torn();
        if (length < kMagic.size() + 8 + 4 + kEndMark.size()) return refused("a damaged pass journal");
        all = all.substr(0, static_cast<std::size_t>(length));
        if (all.substr(all.size() - kEndMark.size()) != kEndMark) return torn();
        std::string_view body = all.substr(0, all.size() - kEndMark.size() - 4);
        std::string_view crcBytes = all.substr(body.size(), 4);
        std::uint32_t crc = 0;
        if (!get(crcBytes, crc) || crc != crc32(body)) return torn();

        std::string_view in = body.substr(kMagic.size() + 8);
        std::uint32_t count = 0;
        std::uint16_t stemLen = 0;
        std::string_view stem;
        if (!get(in, count) || !get(in, stemLen) || !getBytes(in, stemLen, stem))
            return refused("a damaged pass journal");
        if (upperAscii(stem) != upperAscii(r.stem))
            return refused("the pass journal of another race (\"" + std::string(stem) + "\")");
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint16_t nameLen = 0;
            std::string_view name;
            char kind = 0;
            if (!get(in, nameLen) || !getBytes(in, nameLen, name) || !get(in, kind))
                return refused("a damaged pass journal");
            const std::string fileName(name);
            const auto own = raceNameOf(inFolder(r.folder, fileName));
            if (fileName.find_first_of("/\\") != std::string::npos || !own ||
                own->key != r.folder + '/' + upperAscii(r.stem) || own->name != fileName)
                return refused("a pass journal that names a file not of this race (\"" + fileName + "\")");
            auto f = std::make_unique<journal::PendingFile>(inFolder(r.folder, fileName), -1);
            if (kind == 'W') {
                std::uint64_t n = 0;
                std::string_view bytes;
                if (!get(in, n) || n > kMaxFileBytes || !getBytes(in, n, bytes))
                    return refused("a damaged pass journal");
                f->replace(std::string(bytes));
            } else if (kind == 'P') {
                std::uint32_t spans = 0;
                if (!get(in, spans)) return refused("a damaged pass journal");
                for (std::uint32_t s = 0; s < spans; ++s) {
                    std::uint64_t offset = 0, n = 0;
                    std::string_view bytes;
                    if (!get(in, offset) || !get(in, n) || offset > kMaxFileBytes || n > kMaxFileBytes ||
                        !getBytes(in, n, bytes))
                        return refused("a damaged pass journal");
                    f->writeAt(static_cast<long long>(offset), bytes.data(), bytes.size());
                }
            } else {
                return refused("a damaged pass journal");
            }
            p.files.push_back(std::move(f));
        }
        if (!in.empty()) return refused("a damaged pass journal");
        return p;
    }

    static Files pointers(const std::vector<std::unique_ptr<journal::PendingFile>>& files) {
        Files out;
        for (const auto& f : files) out.push_back(f.get());
        return out;
    }

    // The race's journal looked at: finished when whole, dropped when torn,
    // refused when it is none of the race's. Only the first look in this
    // program, or one after a pass left its journal (a failed end), or while
    // the journal could not be finished or read.
    static void look(RaceSet& r) {
        if (r.looking || (r.looked && !r.left && r.refused.empty())) return;
        r.looking = true;
        lookNow(r);
        r.looking = false;
    }

    static void lookNow(RaceSet& r) {
        r.looked = true;
        const std::string path = findJournal(r);
        JournalOutcome& told = r.untold;
        // A refusal stands only while its cause does: this look says it again.
        if (told.found == JournalFound::Refused) told = {};
        // Not finished now: the race is not used until it is, and the next
        // use looks again.
        auto notNow = [&](JournalFound found, const std::string& why) {
            r.refused = why;
            r.looked = false;
            told = {found, path, why};
        };
        bool missing = false;
        // Nothing but the journal itself is read at its name: a link there
        // is refused, wherever it leads.
        std::string why = whyNotWritableInPlace(path);
        if (why.empty()) why = whyNotReadable(path, kMaxJournalBytes, &missing);
        if (missing) {
            r.left = false;
            r.refused.clear();
            return;
        }
        if (!why.empty()) {
            r.refused = why;
            told = {JournalFound::Refused, path, why};
            return;
        }
        std::string bytes, error;
        if (!readWhole(path, kMaxJournalBytes, bytes, error)) return notNow(JournalFound::Refused, error);
        if (bytes.empty() || std::string_view(bytes).substr(0, kCleared.size()) == kCleared) {
            r.left = false;
            r.refused.clear();
            return;
        }
        Parsed p = parse(r, path, bytes);
        if (!p.refused.empty()) {
            r.refused = p.refused;
            told = {JournalFound::Refused, path, p.refused};
            return;
        }
        if (!p.torn) {
            if (std::string failed = apply(r, pointers(p.files)); !failed.empty())
                return notNow(JournalFound::Refused, "The pass journal " + inQuotes(path) +
                                                         " holds the last step before a stop, and the race's files "
                                                         "cannot take it now: " +
                                                         failed);
        }
        Opened o = open(path, OpenFor::ReadWrite);
        if (!o) return notNow(JournalFound::Refused, o.error);
        hold(r, o.fd);
        if (std::string failed = emptyJournal(r); !failed.empty()) return notNow(JournalFound::Refused, failed);
        r.left = false;
        r.refused.clear();
        told = {p.torn ? JournalFound::Dropped : JournalFound::Finished, path, {}};
    }

    static PassEnd commit(Standing& s) {
        PassEnd result;
        // The races written, in the order the pass first wrote them.
        std::vector<std::pair<RaceSet*, Files>> byRace;
        for (std::size_t i = 0; i < s.files.size(); ++i) {
            const auto name = raceNameOf(s.files[i]->path());
            if (!name) continue;
            RaceSet& r = raceOf(*name);
            auto at = std::find_if(byRace.begin(), byRace.end(), [&](const auto& e) { return e.first == &r; });
            if (at == byRace.end()) {
                byRace.emplace_back(&r, Files{});
                at = std::prev(byRace.end());
            }
            at->second.push_back(s.files[i].get());
        }
        auto absent = [&](const std::string& why) {
            result.ok = false;
            result.journalKept = false;
            result.error = why + ". Nothing this step wrote was saved: the race's files are as they were before it.";
            return result;
        };
        // A journal a failed pass left goes first: it is not written over.
        for (auto& [r, files] : byRace) {
            look(*r);
            if (!r->refused.empty()) return absent(r->refused);
            if (r->left)
                return absent(r->untold.error.empty() ? "The last pass's journal is not finished" : r->untold.error);
        }
        const auto began = std::chrono::steady_clock::now();
        std::vector<RaceSet*> journaled;
        for (auto& [r, files] : byRace) {
            const std::string bytes = bytesOf(*r, files);
            if (std::string error = writeJournal(*r, bytes); !error.empty()) {
                for (RaceSet* done : journaled) (void)emptyJournal(*done);
                if (r->fd >= 0) (void)clearMark(r->fd);
                return absent(error);
            }
            journaled.push_back(r);
        }
        for (auto& [r, files] : byRace) {
            if (std::string error = apply(*r, files); !error.empty()) {
                r->left = true;
                journal::journalsLeft() = true;
                r->looked = false;
                result.ok = false;
                result.journalKept = true;
                result.error = error + ". What this step wrote is kept in the pass journal " + inQuotes(r->journal) +
                               ": the race's files are completed from it when the race is opened again.";
                continue;
            }
            if (std::string error = emptyJournal(*r); !error.empty()) {
                // The files have the pass: the journal only makes them so again.
                r->left = true;
                journal::journalsLeft() = true;
                r->looked = false;
                if (result.ok) {
                    result.ok = false;
                    result.journalKept = true;
                    result.error = error;
                }
            }
        }
        for (auto& [r, files] : byRace) {
            if (FlushTimes* t = timesOf(*r)) {
                ++t->flushes;
                t->wallNs +=
                    std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - began)
                        .count();
            }
        }
        return result;
    }
};

namespace journal {

void finishLeftJournal(const std::string& path) {
    const auto name = raceNameOf(path);
    if (!name) return;
    RaceSet& r = raceOf(*name);
    if (r.left && !r.looking) Committer::look(r);
    journalsLeft() = std::any_of(races().begin(), races().end(), [](const auto& e) { return e.second.left; });
}

}  // namespace journal

// ---- Passes ----

Pass::Pass() : exceptions_(std::uncaught_exceptions()) {
    auto& s = standing();
    if (!s) {
        s.emplace();
        outermost_ = true;
    }
    ++s->depth;
}

Pass::~Pass() {
    if (ended_) return;
    if (outermost_ && std::uncaught_exceptions() > exceptions_) {
        drop();
        return;
    }
    PassEnd e = end();
    // Nobody asked how the pass ended: the next pass to end says it.
    if (!e) unsaid() += (unsaid().empty() ? "" : "\r\n") + e.error;
}

PassEnd Pass::end() {
    if (ended_) return {};
    ended_ = true;
    auto& s = standing();
    if (!s) return {};
    --s->depth;
    if (!outermost_) return {};
    Standing mine = std::move(*s);
    s.reset();
    PassEnd e = Committer::commit(mine);
    if (!e) ++failedPasses;
    // A failure nobody was told of yet comes with this one.
    if (!unsaid().empty()) {
        e.error = std::exchange(unsaid(), {}) + (e.error.empty() ? "" : "\r\n" + e.error);
        e.ok = false;
    }
    return e;
}

void Pass::drop() {
    if (ended_) return;
    ended_ = true;
    auto& s = standing();
    if (!s) return;
    --s->depth;
    if (!outermost_) return;
    if (!s->files.empty()) ++failedPasses;
    s.reset();
}

bool inPass() {
    return standing().has_value();
}

std::uint64_t passesFailed() {
    return failedPasses;
}

bool isRaceFile(std::string_view path) {
    return raceNameOf(path).has_value();
}

JournalOutcome settleJournal(const std::string& raceFile) {
    const auto name = raceNameOf(raceFile);
    if (!name) return {};
    RaceSet& r = raceOf(*name);
    // Every open of the race looks again: another program (or this one,
    // before it was stopped) may have left a journal since.
    if (!standing()) r.looked = false;
    Committer::look(r);
    return std::exchange(r.untold, JournalOutcome{});
}

std::string journalRefusal(const std::string& raceFile) {
    const auto name = raceNameOf(raceFile);
    if (!name) return {};
    RaceSet& r = raceOf(*name);
    Committer::look(r);
    return r.refused;
}

std::string journalPath(const std::string& raceFile) {
    const auto name = raceNameOf(raceFile);
    if (!name) return ChangeExt(raceFile, written::PassJournal.ext);
    return findJournal(raceOf(*name));
}

void leaveOutFlushes(const std::string& raceFile) {
    if (const auto name = raceNameOf(raceFile)) raceOf(*name).leaveOut = true;
}

void countFlushes(const std::string& raceFile) {
    if (const auto name = raceNameOf(raceFile)) raceOf(*name).count = true;
}

FlushTimes flushTimes(const std::string& raceFile) {
    if (const auto name = raceNameOf(raceFile)) return raceOf(*name).times;
    return {};
}

void checkWritesInPasses(OutsidePassFault fault) {
    outsideFault = fault;
}

namespace journal {

std::string beforeOpen(const std::string& path) {
    const auto name = raceNameOf(path);
    if (!name) return {};
    RaceSet& r = raceOf(*name);
    if (r.looking || (r.looked && !r.left && r.refused.empty())) return {};
    Committer::look(r);
    return r.refused;
}

}  // namespace journal

}  // namespace vexal::guarded

namespace vexal::guarded::journal {

int posWrite(int fd, long long offset, const char* data, std::size_t len) {
    std::size_t done = 0;
    while (done < len) {
#ifndef _WIN32
        const ssize_t n =
            ::pwrite(fd, data + done, len - done, static_cast<off_t>(offset + static_cast<long long>(done)));
        if (n < 0 && errno == EINTR) continue;
#else
        if (_lseeki64(fd, offset + static_cast<long long>(done), SEEK_SET) < 0) return errno;
        const int n = ::_write(fd, data + done, static_cast<unsigned>(len - done));
#endif
        if (n < 0) return errno ? errno : EIO;
        if (n == 0) return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int writeWhole(int fd, const char* data, std::size_t len) {
    std::size_t done = 0;
    while (done < len) {
#ifndef _WIN32
        const ssize_t n = ::write(fd, data + done, len - done);
        if (n < 0 && errno == EINTR) continue;
#else
        const int n = ::_write(fd, data + done, static_cast<unsigned>(len - done));
#endif
        if (n < 0) return errno ? errno : EIO;
        if (n == 0) return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int syncData(int fd) {
#ifndef _WIN32
    while (::fdatasync(fd) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
#else
    return ::_commit(fd) == 0 ? 0 : errno;
#endif
}

long long sizeOfFd(int fd) {
#ifndef _WIN32
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
#else
    struct _stat64 st {};
    return _fstat64(fd, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
#endif
}

long long posRead(int fd, long long offset, std::uint8_t* buf, std::size_t len) {
    std::size_t done = 0;
    while (done < len) {
#ifndef _WIN32
        const ssize_t n =
            ::pread(fd, buf + done, len - done, static_cast<off_t>(offset + static_cast<long long>(done)));
        if (n < 0 && errno == EINTR) continue;
#else
        if (_lseeki64(fd, offset + static_cast<long long>(done), SEEK_SET) < 0) return -1;
        const int n = ::_read(fd, buf + done, static_cast<unsigned>(len - done));
#endif
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(done);
}

// The folder's names handed to the disk: a file made or renamed in it
// stays made after a power cut.
int syncFolder(const std::string& folder) {
#ifndef _WIN32
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = 0;
    while (::fsync(fd) != 0) {
        if (errno == EINTR) continue;
        // Some file systems cannot hand a folder to the disk: their names
        // are kept by other means.
        if (errno != EINVAL && errno != EROFS) err = errno;
        break;
    }
    ::close(fd);
    return err;
#else
    (void)folder;
    return 0;
#endif
}

}  // namespace vexal::guarded::journal
