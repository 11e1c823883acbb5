#include "racefiles/record_io.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/guarded_files.h"
#include "common/written_names.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#else
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#endif

namespace vexal::fileio {

namespace {

#ifdef _WIN32
int seekTo(std::FILE* f, long long offset) {
    return _fseeki64(f, offset, SEEK_SET);
}

long long tellEnd(std::FILE* f) {
    if (_fseeki64(f, 0, SEEK_END) != 0) return -1;
    return _ftelli64(f);
}
#endif

FileStatus ioFailure(const std::string& what, const std::string& path) {
    return FileStatus::failure(what + " \"" + path + "\": " + systemErrorText());
}

}  // namespace

std::string systemErrorText() {
    return std::strerror(errno);
}

FileResult<BinaryFile> BinaryFile::open(const std::string& path, bool create, bool writable) {
    // Never through a link out of the race's folder, never a FIFO or a
    // device (see guarded_files.h).
    BinaryFile bf;
    bf.path_ = path;
    std::string error;
    bf.f_ = guarded::openStream(path, writable ? guarded::OpenFor::ReadWrite : guarded::OpenFor::Read, error);
    if (!bf.f_ && create && writable) {
        bf.f_ = guarded::openStream(path, guarded::OpenFor::ReadWriteCreate, error);
        if (!bf.f_) return FileStatus::failure(error);
    }
    if (!bf.f_) return FileStatus::failure(error);
    bf.rememberIdentity();
    return bf;
}

FileResult<BinaryFile> BinaryFile::openAppend(const std::string& path) {
    BinaryFile bf;
    bf.path_ = path;
    std::string error;
    bf.f_ = guarded::openStream(path, guarded::OpenFor::Append, error);
    if (!bf.f_) return FileStatus::failure(error);
    bf.rememberIdentity();
    return bf;
}

// Which file on disk was opened, so a later look can tell whether the path
// still names it.
void BinaryFile::rememberIdentity() {
#ifndef _WIN32
    struct stat held {};
    if (::fstat(fileno(f_), &held) == 0) {
        dev_ = static_cast<unsigned long long>(held.st_dev);
        ino_ = static_cast<unsigned long long>(held.st_ino);
    }
#endif
}

BinaryFile& BinaryFile::operator=(BinaryFile&& o) noexcept {
    if (this != &o) {
        if (f_) std::fclose(f_);
        f_ = o.f_;
        path_ = std::move(o.path_);
        dev_ = o.dev_;
        ino_ = o.ino_;
        o.f_ = nullptr;
    }
    return *this;
}

BinaryFile::~BinaryFile() {
    if (f_) std::fclose(f_);
}

FileResult<long long> BinaryFile::size() {
#ifndef _WIN32
    // Asked of the system: the stream's own position and buffer stay out of it.
    struct stat now {};
    if (::fstat(fileno(f_), &now) != 0) return ioFailure("Cannot read the size of", path_);
    return static_cast<long long>(now.st_size);
#else
    long long n = tellEnd(f_);
    if (n < 0) return ioFailure("Cannot read the size of", path_);
    return n;
#endif
}

// Positioned reads and writes straight to the file: no stdio buffer stands
// between two calls, so a record written is in the file when the call
// returns and a read never sees bytes another handle has since replaced.
#ifndef _WIN32
namespace {

long long readSpan(std::FILE* f, long long offset, std::uint8_t* buf, std::size_t len) {
    const int fd = fileno(f);
    std::size_t done = 0;
    while (done < len) {
        const ssize_t n =
            ::pread(fd, buf + done, len - done, static_cast<off_t>(offset + static_cast<long long>(done)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(done);
}

bool writeSpan(std::FILE* f, long long offset, const std::uint8_t* buf, std::size_t len) {
    const int fd = fileno(f);
    std::size_t done = 0;
    while (done < len) {
        const ssize_t n =
            ::pwrite(fd, buf + done, len - done, static_cast<off_t>(offset + static_cast<long long>(done)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace
#else
namespace {

long long readSpan(std::FILE* f, long long offset, std::uint8_t* buf, std::size_t len) {
    if (seekTo(f, offset) != 0) return -1;
    std::size_t n = std::fread(buf, 1, len, f);
    const bool failed = n < len && std::ferror(f);
    std::clearerr(f);
    return failed ? -1 : static_cast<long long>(n);
}

bool writeSpan(std::FILE* f, long long offset, const std::uint8_t* buf, std::size_t len) {
    if (seekTo(f, offset) != 0) return false;
    const bool ok = std::fwrite(buf, 1, len, f) == len && std::fflush(f) == 0;
    std::clearerr(f);
    return ok;
}

}  // namespace
#endif

FileResult<std::size_t> BinaryFile::readAt(long long offset, std::uint8_t* buf, std::size_t len) {
    const long long n = readSpan(f_, offset, buf, len);
    if (n < 0) return ioFailure("Cannot read from", path_);
    return static_cast<std::size_t>(n);
}

FileStatus BinaryFile::writeAt(long long offset, const std::uint8_t* buf, std::size_t len) {
    guarded::beforeWrite(path_);
    if (!writeSpan(f_, offset, buf, len)) return ioFailure("Cannot write to", path_);
    return {};
}

FileStatus BinaryFile::append(const std::string& bytes) {
    guarded::beforeWrite(path_);
#ifndef _WIN32
    const int fd = fileno(f_);
    // A write the disk could take only in part is cut off again: the file
    // ends where it ended before, never inside the new bytes (the part
    // written stands last in the file, so the file ended that much earlier).
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            const FileStatus failed = ioFailure("Cannot write to", path_);
            struct stat now {};
            if (done > 0 && ::fstat(fd, &now) == 0 && now.st_size >= static_cast<off_t>(done)) {
                const off_t before = now.st_size - static_cast<off_t>(done);
                while (::ftruncate(fd, before) != 0 && errno == EINTR) {
                }
            }
            return failed;
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
#else
    const long long before = tellEnd(f_);
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f_) == bytes.size() && std::fflush(f_) == 0;
    std::clearerr(f_);
    if (!ok) {
        const FileStatus failed = ioFailure("Cannot write to", path_);
        if (before >= 0) _chsize_s(_fileno(f_), before);
        return failed;
    }
    return {};
#endif
}

FileStatus BinaryFile::syncData() {
#ifndef _WIN32
    int rc = 0;
    while ((rc = ::fdatasync(fileno(f_))) != 0 && errno == EINTR) {
    }
    if (rc != 0) return ioFailure("Cannot flush to the disk", path_);
#else
    if (!FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f_)))))
        return FileStatus::failure("Cannot flush to the disk \"" + path_ + "\".");
#endif
    return {};
}

bool BinaryFile::isStillAt(const std::string& path) const {
#ifndef _WIN32
    // The name itself, not where a link at it leads: a link or a second name
    // put at the path since makes the caller reopen, and the open refuses it.
    struct stat named {};
    if (ino_ == 0 || ::lstat(path.c_str(), &named) != 0) return false;
    return static_cast<unsigned long long>(named.st_dev) == dev_ &&
           static_cast<unsigned long long>(named.st_ino) == ino_ && named.st_nlink == 1;
#else
    (void)path;
    return false;  // no cheap identity check here: the caller reopens
#endif
}

bool BinaryFile::hasOneName() const {
#ifndef _WIN32
    struct stat held {};
    return f_ && ::fstat(fileno(f_), &held) == 0 && held.st_nlink == 1;
#else
    return false;  // no cheap look here: the caller reopens, and the open checks
#endif
}

FileStatus BinaryFile::flush() {
    if (std::fflush(f_) != 0) return ioFailure("Cannot write to", path_);
    return {};
}

FileStatus BinaryFile::close() {
    if (!f_) return {};
    int rc = std::fclose(f_);
    f_ = nullptr;
    if (rc != 0) return ioFailure("Cannot write to", path_);
    return {};
}

bool nothingAt(const std::string& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(std::filesystem::path(path), ec).type() ==
           std::filesystem::file_type::not_found;
}

FileResult<std::vector<std::uint8_t>> readWholeFile(const std::string& path, std::uint64_t maxBytes) {
    auto f = BinaryFile::open(path, false, false);
    if (!f) return f.status();
    auto n = f->size();
    if (!n) return n.status();
    if (*n < 0 || static_cast<std::uint64_t>(*n) > maxBytes)
        return FileStatus::failure("The file \"" + path + "\" holds " + std::to_string(*n) + " bytes, more than the " +
                                   std::to_string(maxBytes) + " it may hold: it is not read.");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*n));
    auto got = f->readAt(0, bytes.data(), bytes.size());
    if (!got) return got.status();
    bytes.resize(*got);
    return bytes;
}

FileStatus replaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::string error;
    if (!guarded::replaceWith(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error,
                              written::RecordsTemp.ext))
        return FileStatus::failure(error);
    return {};
}

FileStatus copyFile(const std::string& from, const std::string& to) {
    std::string error;
    if (!guarded::copyReplacing(from, to, error, ".writing")) return FileStatus::failure(error);
    return {};
}

}  // namespace vexal::fileio
