#include "racefiles/record_io.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "common/guarded_files.h"
#include "common/pass_journal_files.h"
#include "common/written_names.h"

#ifndef _WIN32
#include <fcntl.h>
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

FileStatus ioFailure(const std::string& what, const std::string& path) {
    return FileStatus::failure(what + " \"" + path + "\": " + systemErrorText());
}

// Positioned reads and writes straight to the file: nothing is buffered
// between two calls, so a record written is in the file when its pass ends
// and a read never sees bytes another handle has since replaced.
long long readSpan(int fd, long long offset, std::uint8_t* buf, std::size_t len) {
    return guarded::journal::posRead(fd, offset, buf, len);
}

bool writeSpan(int fd, long long offset, const std::uint8_t* buf, std::size_t len) {
    const int err = guarded::journal::posWrite(fd, offset, reinterpret_cast<const char*>(buf), len);
    if (err) errno = err;
    return err == 0;
}

int closeDescriptor(int fd) {
#ifndef _WIN32
    return ::close(fd);
#else
    return ::_close(fd);
#endif
}

}  // namespace

std::string systemErrorText() {
    return std::strerror(errno);
}

FileResult<BinaryFile> BinaryFile::open(const std::string& path, bool create, bool writable) {
    // Never through a link out of the race's folder, never a FIFO or a
    // device (see guarded_files.h); one of a race's files only once its
    // journal is settled.
    BinaryFile bf;
    bf.path_ = path;
    bf.writable_ = writable;
    bf.raceFile_ = guarded::isRaceFile(path);
    if (bf.raceFile_) {
        if (std::string refused = guarded::journal::beforeOpen(path); !refused.empty())
            return FileStatus::failure(refused);
    }
    guarded::Opened o =
        guarded::journal::openOnDisk(path, writable ? guarded::OpenFor::ReadWrite : guarded::OpenFor::Read);
    if (!o && o.missing && create && writable) {
        if (bf.raceFile_) {
            // Made by the pass that writes it first; a pass that made it
            // already reads it as it wrote it.
            if (std::string why = guarded::whyNotWritableInPlace(path); !why.empty()) return FileStatus::failure(why);
            bf.open_ = true;
            return bf;
        }
        o = guarded::journal::openOnDisk(path, guarded::OpenFor::ReadWriteCreate);
    }
    if (!o) {
        // A file that the pass standing makes is there for the pass.
        if (o.missing && bf.raceFile_ && guarded::journal::pending(path)) {
            bf.open_ = true;
            return bf;
        }
        return FileStatus::failure(o.error);
    }
    bf.fd_ = o.fd;
    bf.open_ = true;
    bf.rememberIdentity();
    return bf;
}

FileResult<BinaryFile> BinaryFile::openAppend(const std::string& path) {
    if (guarded::isRaceFile(path)) return open(path, true, true);
    BinaryFile bf;
    bf.path_ = path;
    bf.writable_ = true;
    bf.append_ = true;
    guarded::Opened o = guarded::open(path, guarded::OpenFor::Append);
    if (!o) return FileStatus::failure(o.error);
    bf.fd_ = o.fd;
    bf.open_ = true;
    bf.rememberIdentity();
    return bf;
}

// Which file on disk was opened, so a later look can tell whether the path
// still names it.
void BinaryFile::rememberIdentity() {
#ifndef _WIN32
    struct stat held {};
    if (::fstat(fd_, &held) == 0) {
        dev_ = static_cast<unsigned long long>(held.st_dev);
        ino_ = static_cast<unsigned long long>(held.st_ino);
    }
#endif
}

BinaryFile::BinaryFile(BinaryFile&& o) noexcept
    : fd_(std::exchange(o.fd_, -1)),
      open_(std::exchange(o.open_, false)),
      writable_(o.writable_),
      raceFile_(o.raceFile_),
      append_(o.append_),
      path_(std::move(o.path_)),
      dev_(o.dev_),
      ino_(o.ino_) {}

BinaryFile& BinaryFile::operator=(BinaryFile&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0) {
            guarded::journal::releaseDescriptor(fd_);
            closeDescriptor(fd_);
        }
        fd_ = std::exchange(o.fd_, -1);
        open_ = std::exchange(o.open_, false);
        writable_ = o.writable_;
        raceFile_ = o.raceFile_;
        append_ = o.append_;
        path_ = std::move(o.path_);
        dev_ = o.dev_;
        ino_ = o.ino_;
    }
    return *this;
}

BinaryFile::~BinaryFile() {
    if (fd_ < 0) return;
    guarded::journal::releaseDescriptor(fd_);
    closeDescriptor(fd_);
}

FileResult<long long> BinaryFile::size() {
    if (raceFile_) {
        if (const guarded::journal::PendingFile* f = guarded::journal::pending(path_)) return f->size();
    }
    if (fd_ < 0) return 0LL;
    // Asked of the system: nothing of ours stands between.
    const long long n = guarded::journal::sizeOfFd(fd_);
    if (n < 0) return ioFailure("Cannot read the size of", path_);
    return n;
}

FileResult<std::size_t> BinaryFile::readAt(long long offset, std::uint8_t* buf, std::size_t len) {
    if (raceFile_) {
        if (const guarded::journal::PendingFile* f = guarded::journal::pending(path_)) {
            const long long n = f->read(fd_, offset, buf, len);
            if (n < 0) return ioFailure("Cannot read from", path_);
            return static_cast<std::size_t>(n);
        }
    }
    if (fd_ < 0) return std::size_t{0};
    const long long n = readSpan(fd_, offset, buf, len);
    if (n < 0) return ioFailure("Cannot read from", path_);
    return static_cast<std::size_t>(n);
}

FileStatus BinaryFile::writeAt(long long offset, const std::uint8_t* buf, std::size_t len) {
    if (!writable_) {
        errno = EBADF;
        return ioFailure("Cannot write to", path_);
    }
    if (raceFile_) {
        guarded::journal::Write w(path_, fd_);
        w.file()->writeAt(offset, buf, len);
        if (std::string error; !w.finish(error)) return FileStatus::failure(error);
        return {};
    }
    if (const int err = guarded::beforeWrite(guarded::DiskStep::Write, path_)) {
        errno = err;
        return ioFailure("Cannot write to", path_);
    }
    if (!writeSpan(fd_, offset, buf, len)) return ioFailure("Cannot write to", path_);
    return {};
}

FileStatus BinaryFile::append(const std::string& bytes) {
    if (!writable_) {
        errno = EBADF;
        return ioFailure("Cannot write to", path_);
    }
    if (raceFile_) {
        guarded::journal::Write w(path_, fd_);
        w.file()->append(bytes.data(), bytes.size());
        if (std::string error; !w.finish(error)) return FileStatus::failure(error);
        return {};
    }
    if (const int err = guarded::beforeWrite(guarded::DiskStep::Write, path_)) {
        errno = err;
        return ioFailure("Cannot write to", path_);
    }
    // A write the disk could take only in part is cut off again: the file
    // ends where it ended before, never inside the new bytes.
    const long long before = guarded::journal::sizeOfFd(fd_);
    bool ok = false;
    if (append_) {
        const int err = guarded::journal::writeWhole(fd_, bytes.data(), bytes.size());
        if (err) errno = err;
        ok = err == 0;
    } else {
        ok = before >= 0 && writeSpan(fd_, before, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    if (!ok) {
        const FileStatus failed = ioFailure("Cannot write to", path_);
        if (before >= 0) {
#ifndef _WIN32
            while (::ftruncate(fd_, static_cast<off_t>(before)) != 0 && errno == EINTR) {
            }
#else
            _chsize_s(fd_, before);
#endif
        }
        return failed;
    }
    return {};
}

bool BinaryFile::isStillAt(const std::string& path) const {
#ifndef _WIN32
    // The name itself, not where a link at it leads: a link or a second name
    // put at the path since makes the caller reopen, and the open refuses it.
    struct stat named {};
    if (fd_ < 0 || ino_ == 0 || ::lstat(path.c_str(), &named) != 0) return false;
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
    return fd_ >= 0 && ::fstat(fd_, &held) == 0 && held.st_nlink == 1;
#else
    return false;  // no cheap look here: the caller reopens, and the open checks
#endif
}

FileStatus BinaryFile::close() {
    open_ = false;
    if (fd_ < 0) return {};
    guarded::journal::releaseDescriptor(fd_);
    const int rc = closeDescriptor(fd_);
    fd_ = -1;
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
