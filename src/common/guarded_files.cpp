/*
 * Opens, reads, writes, copies and replaces files while refusing names that are unsuitable:
 * folders, pipes, devices, and, for writing, links and files with several names. Requests are
 * first split by isRaceFile: writes of race files are handed to the journal's pass, and a read of
 * one that the pass has already written gets the pass's bytes; other files go to openOnDisk.
 * Replacing builds a temporary beside the target and renames it, so the target changes in one
 * step. OutFile puts a stream on top and settles its outcome in close(). Failures come back as
 * text for the operator, and the POSIX and Windows halves offer the same functions.
 */
#include "common/guarded_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "common/pass_journal_files.h"
#include "common/path_routines.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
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

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// Takes the error number as an argument so that a caller can save errno before a close or a
// removal changes it, and still report the step that failed first.
std::string sysText(int err) {
    return std::strerror(err);
}

#ifndef _WIN32

// What a file that is not an ordinary one is, in words.
std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "no ordinary file";
}

std::string notOrdinary(const std::string& path, mode_t mode) {
    return "The file " + quoted(path) + " is " + kindOf(mode) + ", not an ordinary file: it is not used.";
}

// Maps the mode to POSIX flags. O_TRUNC appears here for Truncate, but openOnDisk masks it out and
// empties the file itself after its checks.
int flagsFor(OpenFor how) {
    switch (how) {
        case OpenFor::Read:
            return O_RDONLY;
        case OpenFor::ReadWrite:
            return O_RDWR;
        case OpenFor::ReadWriteCreate:
            return O_RDWR | O_CREAT;
        case OpenFor::Append:
            return O_WRONLY | O_APPEND | O_CREAT;
        case OpenFor::Truncate:
            return O_WRONLY | O_TRUNC | O_CREAT;
    }
    // Reached only by a value outside the enum, which then gets the mode that can change nothing.
    return O_RDONLY;
}

// Where the symbolic link at path leads, as the link itself says it.
std::string linkTarget(const std::string& path) {
    // Reads one step of the link without resolving it further, so a dangling link can still be
    // named. The text serves only the message, which is why a failure becomes a phrase and not an
    // error.
    std::error_code ec;
    const fs::path target = fs::read_symlink(fs::path(path), ec);
    return ec ? std::string("(cannot be read)") : target.string();
}

// Writing never goes through a symbolic link, wherever it leads: a link to a
// file beside it would put one file's bytes into another (the timing log
// appended to the racer file).
std::string linkRefused(const std::string& given, const std::string& path) {
    return "The file " + quoted(given) + " is a symbolic link to " + quoted(linkTarget(path)) +
           ": nothing is written through a link. Remove the link and put the file itself under this name.";
}

std::string hardLinkRefused(const std::string& given, unsigned long long links) {
    return "The file " + quoted(given) + " has " + std::to_string(links) +
           " names (hard links): writing it would change it under its other names too, so nothing is written "
           "to it. Remove the other names, or copy the file and put the copy under this name.";
}

// Opens with the descriptor flags of a held or guarded file. A FIFO or a
// device is never waited on (O_NONBLOCK until it is seen to be an ordinary
// file).
int openRaw(const std::string& path, int flags) {
    for (;;) {
        // O_NOFOLLOW makes a link at the last part of the path fail with ELOOP, which openOnDisk
        // relies on to tell links apart. O_NOCTTY keeps a terminal from becoming the controlling
        // one. The mode 0666 matters only when a file is created, and is narrowed by the umask.
        const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
        if (fd >= 0 || errno != EINTR) return fd;
    }
}

// Takes over fd: it is closed on each failure and handed on in the result otherwise. The type is
// checked on the open descriptor and not on the name, so what was checked is what will be used,
// even if the name is changed meanwhile. The path serves only the messages.
Opened finish(int fd, const std::string& path) {
    Opened o;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // The message is built before the close, since close may overwrite errno.
        o.error = "Cannot open the file " + quoted(path) + ": " + sysText(errno);
        ::close(fd);
        return o;
    }
    if (!S_ISREG(st.st_mode)) {
        o.error = notOrdinary(path, st.st_mode);
        ::close(fd);
        return o;
    }
    // O_NONBLOCK was needed only to get past the open. It is taken off while the other status
    // flags, such as O_APPEND, are kept by changing the value just read.
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
        o.error = "Cannot open the file " + quoted(path) + ": " + sysText(errno);
        ::close(fd);
        return o;
    }
    o.fd = fd;
    return o;
}

#endif

// All the bytes written; false with errno saying why.
bool writeAll(int fd, std::string_view bytes) {
    const int err = journal::writeWhole(fd, bytes.data(), bytes.size());
    if (err) errno = err;
    return err == 0;
}

int closeFd(int fd) {
#ifndef _WIN32
    return ::close(fd);
#else
    return ::_close(fd);
#endif
}

}  // namespace

#ifndef _WIN32

// Opens first and judges afterwards, through the descriptor. A writing mode passes three gates in
// order: no symbolic link, an ordinary file, a single name; only then is a Truncate carried out.
// The given name is used in messages and the converted one for system calls.
Opened journal::openOnDisk(const std::string& given, OpenFor how) {
    const std::string path = fileSystemPath(given);
    const bool writing = how != OpenFor::Read;
    // A file is emptied only once it is seen to be an ordinary file with no
    // other name: never a FIFO, a device or another name of a file.
    const int flags = flagsFor(how) & ~O_TRUNC;
    int fd = openRaw(path, flags);
    if (fd < 0 && errno == ELOOP) {
        // The name is a symbolic link. Reading follows it (the file read is
        // checked for what it is); writing never does.
        if (writing) {
            Opened o;
            o.error = linkRefused(given, path);
            return o;
        }
        // The second try drops O_NOFOLLOW and so follows the link. A dangling link then fails with
        // ENOENT and is reported as a missing file; a link that leads to a folder or a device is
        // still caught by finish.
        fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    }
    if (fd < 0) {
        // Saved at once because the strings built below may disturb errno. In this function err
        // and missing are set only here, when the open itself failed; a refusal for the kind of
        // file or its links carries only the text.
        const int err = errno;
        Opened o;
        o.err = err;
        o.missing = err == ENOENT;
        // With O_NONBLOCK, opening a FIFO for writing that nobody reads fails with ENXIO instead
        // of waiting. For ENOENT the create flag decides the wording: a creating open would have
        // made the file, so what is absent is a folder on the way.
        if (err == ENXIO)
            o.error = "The file " + quoted(given) +
                      " is a FIFO (named pipe) or a device, not an ordinary file: it is not used.";
        else if (err == EISDIR)
            o.error = "The file " + quoted(given) + " is a folder, not an ordinary file: it is not used.";
        else if (err == ENOENT && (flags & O_CREAT))
            o.error = "Cannot create the file " + quoted(given) + ": " + sysText(err);
        else if (err == ENOENT)
            o.error = "The file " + quoted(given) + " does not exist.";
        else
            o.error = "Cannot open the file " + quoted(given) + ": " + sysText(err);
        return o;
    }
    Opened o = finish(fd, given);
    if (!o || !writing) return o;
    struct stat st {};
    if (::fstat(o.fd, &st) != 0) {
        o.error = "Cannot open the file " + quoted(given) + ": " + sysText(errno);
    } else if (st.st_nlink > 1) {
        o.error = hardLinkRefused(given, static_cast<unsigned long long>(st.st_nlink));
    } else if (how == OpenFor::Truncate && ::ftruncate(o.fd, 0) != 0) {
        o.error = "Cannot empty the file " + quoted(given) + ": " + sysText(errno);
    } else {
        return o;
    }
    ::close(o.fd);
    // Marks the result as holding no descriptor: it was just closed, and its number may soon
    // belong to another file.
    o.fd = -1;
    return o;
}

// Creates a new file for writing and never takes over an existing one, since O_EXCL makes the open
// fail if the name is taken. A leftover is removed and the creation tried again: with an old
// temporary in place, the first attempt gets EEXIST and unlinks it, and the second creates the
// file. The caller owns the descriptor and the file.
Opened createTemporary(const std::string& given) {
    const std::string path = fileSystemPath(given);
    Opened o;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = openRaw(path, O_WRONLY | O_CREAT | O_EXCL);
        if (fd >= 0) return finish(fd, given);
        if (errno == EINTR) continue;
        if (errno != EEXIST) break;
        // Left there before: a link is removed itself, never followed.
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            o.error = "Cannot create the temporary file " + quoted(given) + ": a folder of that name is in the way.";
            return o;
        }
        // ENOENT means that the leftover vanished between the two calls, which is as good as
        // removing it, so the loop goes on.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) break;
    }
    o.error = "Cannot create the temporary file " + quoted(given) + ": " + sysText(errno);
    return o;
}

// Returns the reason for refusing, or an empty string when there is none. A missing file also
// gives an empty string and is told apart only through the optional missing flag. A size equal to
// maxBytes is accepted: with a limit of 100, a file of 100 bytes passes and one of 101 is refused.
std::string whyNotReadable(const std::string& given, std::uint64_t maxBytes, bool* missing) {
    if (missing) *missing = false;
    if (isRaceFile(given)) {
        if (std::string refused = journal::beforeOpen(given); !refused.empty()) return refused;
        // Once the pass has written the file, the size on the disk no longer counts; the pending
        // contents are measured instead, as readWhole will read them.
        if (const journal::PendingFile* f = journal::pending(given)) {
            if (static_cast<std::uint64_t>(f->size()) > maxBytes)
                return "The file " + quoted(given) + " holds " + std::to_string(f->size()) + " bytes, more than the " +
                       std::to_string(maxBytes) + " it may hold: it is not read.";
            return {};
        }
    }
    struct stat st {};
    // stat follows links, as opening for reading does. ENOTDIR, where a part of the path is a file
    // and not a folder, counts as missing too.
    if (::stat(fileSystemPath(given).c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            if (missing) *missing = true;
            return {};
        }
        return "Cannot read the file " + quoted(given) + ": " + sysText(errno);
    }
    if (!S_ISREG(st.st_mode)) return notOrdinary(given, st.st_mode);
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return "The file " + quoted(given) + " holds " + std::to_string(st.st_size) + " bytes, more than the " +
               std::to_string(maxBytes) + " it may hold: it is not read.";
    return {};
}

// Makes the checks of openOnDisk for writing without opening, creating or emptying anything. A
// missing file is no obstacle and gives an empty string. The answer describes the name at this
// moment only, so openOnDisk checks again when it opens.
std::string whyNotWritableInPlace(const std::string& given) {
    const std::string path = fileSystemPath(given);
    struct stat st {};
    // lstat looks at the link itself; stat would describe its target and hide the link.
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return {};
        return "Cannot open the file " + quoted(given) + ": " + sysText(errno);
    }
    if (S_ISLNK(st.st_mode)) return linkRefused(given, path);
    if (!S_ISREG(st.st_mode)) return notOrdinary(given, st.st_mode);
    if (st.st_nlink > 1) return hardLinkRefused(given, static_cast<unsigned long long>(st.st_nlink));
    return {};
}

#else

Opened journal::openOnDisk(const std::string& path, OpenFor how) {
    Opened o;
    // Without _O_BINARY the C runtime would translate line ends and bytes counted would differ
    // from bytes stored. _O_NOINHERIT keeps child processes from getting the descriptor, as
    // O_CLOEXEC does in the POSIX half.
    int flags = _O_BINARY | _O_NOINHERIT;
    switch (how) {
        case OpenFor::Read:
            flags |= _O_RDONLY;
            break;
        case OpenFor::ReadWrite:
            flags |= _O_RDWR;
            break;
        case OpenFor::ReadWriteCreate:
            flags |= _O_RDWR | _O_CREAT;
            break;
        case OpenFor::Append:
            flags |= _O_WRONLY | _O_APPEND | _O_CREAT;
            break;
        case OpenFor::Truncate:
            flags |= _O_WRONLY | _O_TRUNC | _O_CREAT;
            break;
    }
    o.fd = ::_wopen(fs::path(path).wstring().c_str(), flags, _S_IREAD | _S_IWRITE);
    if (o.fd < 0) {
        o.err = errno;
        o.missing = errno == ENOENT;
        o.error = o.missing ? "The file " + quoted(path) + " does not exist."
                            : "Cannot open the file " + quoted(path) + ": " + sysText(errno);
    }
    return o;
}

Opened createTemporary(const std::string& path) {
    std::error_code ec;
    // A failed removal is not looked at here: if something still holds the name, _O_EXCL makes the
    // open below fail and the error is reported there.
    fs::remove(fs::path(path), ec);
    Opened o;
    o.fd = ::_wopen(fs::path(path).wstring().c_str(), _O_BINARY | _O_NOINHERIT | _O_WRONLY | _O_CREAT | _O_EXCL,
                    _S_IREAD | _S_IWRITE);
    if (o.fd < 0) o.error = "Cannot create the temporary file " + quoted(path) + ": " + sysText(errno);
    return o;
}

std::string whyNotReadable(const std::string& path, std::uint64_t maxBytes, bool* missing) {
    if (missing) *missing = false;
    std::error_code ec;
    const auto st = fs::status(fs::path(path), ec);
    if (st.type() == fs::file_type::not_found) {
        if (missing) *missing = true;
        return {};
    }
    if (st.type() != fs::file_type::regular)
        return "The file " + quoted(path) + " is not an ordinary file: it is not used.";
    // A size that cannot be told gives no reason to refuse; readWhole still counts the bytes
    // against its limit as it reads.
    const auto size = fs::file_size(fs::path(path), ec);
    if (!ec && size > maxBytes)
        return "The file " + quoted(path) + " holds " + std::to_string(size) + " bytes, more than the " +
               std::to_string(maxBytes) + " it may hold: it is not read.";
    return {};
}

std::string whyNotWritableInPlace(const std::string& path) {
    std::error_code ec;
    // symlink_status does not follow a link, so a link is seen as a type other than regular and
    // refused by the test below.
    const auto st = fs::symlink_status(fs::path(path), ec);
    if (st.type() == fs::file_type::not_found) return {};
    if (st.type() != fs::file_type::regular)
        return "The file " + quoted(path) + " is not an ordinary file: it is not used.";
    if (fs::hard_link_count(fs::path(path), ec) > 1)
        return "The file " + quoted(path) + " has more than one name (hard links): nothing is written to it.";
    return {};
}

#endif

namespace {

std::string onlyThroughPass(const std::string& path) {
    return "The file \"" + path + "\" is one of the race's own files: it is written only through the race's pass.";
}

// A file the pass standing has written, as the pass sees it, in a file of
// no name: a reader that takes a descriptor reads what the pass wrote.
Opened asThePassSeesIt(const std::string& path, const journal::PendingFile& f) {
    // The descriptor refers to a snapshot: what the pass writes later does not show in it, and
    // nothing written to it would reach the race's file. The caller closes it like any other.
    Opened o;
    std::string bytes;
    if (!f.readAll(bytes)) {
        o.error = "Cannot read the file \"" + path + "\": " + sysText(errno);
        return o;
    }
#ifndef _WIN32
    int fd = ::memfd_create("vexal-pass-file", MFD_CLOEXEC);
    if (fd < 0) {
        // Used when memfd_create fails. mkostemp fills in the X's in place, and the file is
        // unlinked at once, so it disappears when its descriptor is closed.
        std::string name = fs::temp_directory_path().string() + "/vexal-pass-XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0) ::unlink(name.c_str());
    }
#else
    const int fd = -1;
#endif
    if (fd < 0 || !writeAll(fd, bytes)) {
        o.error = "Cannot read the file \"" + path + "\": " + sysText(errno);
        if (fd >= 0) closeFd(fd);
        return o;
    }
#ifndef _WIN32
    ::lseek(fd, 0, SEEK_SET);
#endif
    // The offset was moved back to the start above because writing left it at the end, where a
    // reader would find nothing.
    o.fd = fd;
    return o;
}

}  // namespace

// The common way in for files of both sorts. For a race file, Append and Truncate are refused
// whatever its state, and Read gets the pending contents if the pass has written it. ReadWrite
// goes on to the disk, which appendTo needs to give the pass a view of the file's present end.
Opened open(const std::string& path, OpenFor how) {
    if (isRaceFile(path)) {
        if (std::string refused = journal::beforeOpen(path); !refused.empty()) {
            Opened o;
            o.error = refused;
            return o;
        }
        if (how == OpenFor::Append || how == OpenFor::Truncate) {
            // What stands at the name (a link, a second name) is said first:
            // the operator removes it whatever writes the file.
            Opened o;
            o.error = whyNotWritableInPlace(path);
            if (o.error.empty()) o.error = onlyThroughPass(path);
            return o;
        }
        if (const journal::PendingFile* f = journal::pending(path); f && how == OpenFor::Read)
            return asThePassSeesIt(path, *f);
    }
    return journal::openOnDisk(path, how);
}

// For a race file opened for writing this only inspects the name. In the other cases it really
// opens the file and closes it again, so a creating mode creates the file and Truncate empties it.
bool mayOpen(const std::string& path, OpenFor how, std::string& error) {
    if (how != OpenFor::Read && isRaceFile(path)) {
        // Looked at, not opened: its writes wait for its pass.
        std::string why = journal::beforeOpen(path);
        if (why.empty()) why = whyNotWritableInPlace(path);
        if (!why.empty()) {
            error = why;
            return false;
        }
        return true;
    }
    Opened o = open(path, how);
    if (!o) {
        error = o.error;
        return false;
    }
    closeFd(o.fd);
    return true;
}

// Accepts a negative descriptor, so a caller may pass on the fd of a failed open unchecked.
void closeFile(int fd) {
    if (fd >= 0) closeFd(fd);
}

// Returns a stream that owns the descriptor, or null with error set. A race file can be had only
// for reading, because a stdio stream would write past the pass.
std::FILE* openStream(const std::string& path, OpenFor how, std::string& error) {
    if (how != OpenFor::Read && isRaceFile(path)) {
        error = onlyThroughPass(path);
        return nullptr;
    }
    Opened o = open(path, how);
    if (!o) {
        error = o.error;
        return nullptr;
    }
    // The mode must fit the access the descriptor was opened with. Creating and emptying were
    // already done by open, so ReadWriteCreate needs only "r+b", and "wb" does not empty the file
    // again through fdopen.
    const char* mode = "rb";
    switch (how) {
        case OpenFor::Read:
            mode = "rb";
            break;
        case OpenFor::ReadWrite:
        case OpenFor::ReadWriteCreate:
            mode = "r+b";
            break;
        case OpenFor::Append:
            mode = "ab";
            break;
        case OpenFor::Truncate:
            mode = "wb";
            break;
    }
#ifndef _WIN32
    std::FILE* f = ::fdopen(o.fd, mode);
#else
    std::FILE* f = ::_fdopen(o.fd, mode);
#endif
    if (!f) {
        error = "Cannot open the file \"" + path + "\": " + sysText(errno);
        // Without a stream the descriptor still belongs to this function; after a successful
        // fdopen, fclose closes it.
        closeFd(o.fd);
    }
    return f;
}

// Gives the whole file or an error, with maxBytes as an inclusive limit. The pending contents are
// taken directly from the pass, which spares the detour through a file of no name that open would
// make.
bool readWhole(const std::string& path, std::uint64_t maxBytes, std::string& bytes, std::string& error) {
    bytes.clear();
    if (const journal::PendingFile* f = journal::pending(path)) {
        if (static_cast<std::uint64_t>(f->size()) > maxBytes) {
            error = "The file \"" + path + "\" holds " + std::to_string(f->size()) + " bytes, more than the " +
                    std::to_string(maxBytes) + " it may hold: it is not read.";
            return false;
        }
        if (!f->readAll(bytes)) {
            error = "Cannot read the file \"" + path + "\": " + sysText(errno);
            bytes.clear();
            return false;
        }
        return true;
    }
    Opened o = open(path, OpenFor::Read);
    if (!o) {
        error = o.error;
        return false;
    }
#ifndef _WIN32
    // Told by its size before a byte is read: a file far too large (a sparse
    // file of gigabytes) is refused at once.
    if (struct stat st{}; ::fstat(o.fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        error = "The file \"" + path + "\" holds " + std::to_string(st.st_size) + " bytes, more than the " +
                std::to_string(maxBytes) + " it may hold: it is not read.";
        closeFd(o.fd);
        return false;
    }
#endif
    for (;;) {
        char buf[65536];
#ifndef _WIN32
        const ssize_t n = ::read(o.fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
#else
        const int n = ::_read(o.fd, buf, sizeof buf);
#endif
        if (n < 0) {
            error = "Cannot read the file \"" + path + "\": " + sysText(errno);
            closeFd(o.fd);
            return false;
        }
        if (n == 0) break;
        // The size was checked on POSIX before reading, but the file may grow meanwhile, so the
        // limit is held at each piece. With a limit of 100000, a first piece of 65536 fits, and a
        // second one of that size would make 131072 and is refused.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            error = "The file \"" + path + "\" holds more than the " + std::to_string(maxBytes) +
                    " bytes it may hold: it is not read.";
            closeFd(o.fd);
            bytes.clear();
            return false;
        }
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    closeFd(o.fd);
    return true;
}

namespace {
// Writes every byte and closes the file: 0, or the error of the first step
// that failed (a failed write's own, not the close's after it).
int writeAndClose(int fd, std::string_view bytes) {
    const bool written = writeAll(fd, bytes);
    // Taken before the close, which could replace it. EIO stands in where errno is 0, because a
    // returned 0 would be read as success.
    const int writeErr = errno;
    const bool closed = closeFd(fd) == 0;
    if (!written) return writeErr ? writeErr : EIO;
    if (!closed) return errno ? errno : EIO;
    return 0;
}
}  // namespace

namespace {
// One watch for the whole process, null when nobody watches.
WriteWatch writeWatch = nullptr;
}  // namespace

void watchWrites(WriteWatch watch) {
    writeWatch = watch;
}

// Asked before a step that changes the disk. 0 lets the step go on; another value is treated by
// the callers as the error number of that step, so they clean up and report as if the system had
// refused it.
int beforeWrite(DiskStep step, const std::string& path) {
    return writeWatch ? writeWatch(step, path) : 0;
}

// Replaces the whole contents. A race file is handed to the pass, and tempSuffix plays no part;
// otherwise the bytes go to path plus tempSuffix and are renamed over the file. Until the rename
// the old contents stand untouched, and each failure after the temporary was made removes it.
bool replaceWith(const std::string& path, std::string_view bytes, std::string& error, std::string_view tempSuffix) {
    if (isRaceFile(path)) {
        if (std::string refused = journal::beforeOpen(path); !refused.empty()) {
            error = refused;
            return false;
        }
        // A folder at the file's name could never take it: the write is
        // refused now, before the pass that makes it reaches its journal.
        std::error_code ec;
        const fs::file_status st = fs::symlink_status(fs::path(fileSystemPath(path)), ec);
        if (fs::is_directory(st)) {
            error = "Cannot replace the file \"" + path + "\": " + sysText(EISDIR);
            return false;
        }
        // Nor is a race's file that is a symbolic link replaced at the pass's
        // end: the link is refused naming it, as a write through it is, and
        // stays for the operator to see.
        if (fs::is_symlink(st)) {
#ifndef _WIN32
            error = linkRefused(path, fileSystemPath(path));
#else
            error = "The file \"" + path + "\" is a symbolic link: nothing is written through a link.";
#endif
            return false;
        }
        // No descriptor is passed, as the old contents are not needed when all of them are
        // replaced. The outcome of the write is what finish reports.
        journal::Write w(path, -1);
        w.file()->replace(std::string(bytes));
        return w.finish(error);
    }
    // The temporary lies in the same folder as its target, hence normally on the same file system,
    // which rename needs.
    const std::string temp = path + std::string(tempSuffix);
    Opened o = createTemporary(temp);
    if (!o) {
        error = o.error;
        return false;
    }
    std::error_code ec;
    if (const int err = writeAndClose(o.fd, bytes)) {
        error = "Cannot write the file \"" + temp + "\": " + sysText(err);
        fs::remove(fs::path(fileSystemPath(temp)), ec);
        return false;
    }
    // The file changes at the rename: the temporary beside it is no file of
    // the race's.
    if (const int err = beforeWrite(DiskStep::Rename, path)) {
        error = "Cannot replace the file \"" + path + "\": " + sysText(err);
        fs::remove(fs::path(fileSystemPath(temp)), ec);
        return false;
    }
    fs::rename(fs::path(fileSystemPath(temp)), fs::path(fileSystemPath(path)), ec);
    if (ec) {
        error = "Cannot replace the file \"" + path + "\": " + ec.message();
        fs::remove(fs::path(fileSystemPath(temp)), ec);
        return false;
    }
    return true;
}

// Adds bytes at the end. A race file's bytes go through the pass and other files are written
// directly, so a failure in the middle of a direct write can leave part of the bytes in the file.
bool appendTo(const std::string& path, std::string_view bytes, std::string& error) {
    if (isRaceFile(path)) {
        // The pass reads the file's end through the file itself.
        Opened o = open(path, OpenFor::ReadWrite);
        // ReadWrite does not create the file, so a file not there yet comes back as missing. That
        // case is let through to the pass, while other failures end here.
        if (!o && !o.missing) {
            error = o.error;
            return false;
        }
        journal::Write w(path, o.fd);
        w.file()->append(bytes.data(), bytes.size());
        // The journal is told before the descriptor is closed, because after the close the system
        // may give the same number to another file.
        journal::releaseDescriptor(o.fd);
        closeFd(o.fd);
        return w.finish(error);
    }
    Opened o = open(path, OpenFor::Append);
    if (!o) {
        error = o.error;
        return false;
    }
    if (const int err = beforeWrite(DiskStep::Write, path)) {
        closeFd(o.fd);
        error = "Cannot write to the file \"" + path + "\": " + sysText(err);
        return false;
    }
    if (const int err = writeAndClose(o.fd, bytes)) {
        error = "Cannot write to the file \"" + path + "\": " + sysText(err);
        return false;
    }
    return true;
}

namespace {

// Copies what is left of `in` into `out` a piece at a time; 0, or the error
// of the step that failed (readFailed says which side). Where the system
// tells the holes of a sparse file (SEEK_DATA), they are passed over and left
// holes in the copy: a file mostly empty is copied in the time its bytes take.
int copyPieces(int in, int out, bool& readFailed) {
    char buf[65536];
    readFailed = false;
#ifndef _WIN32
    struct stat st {};
    if (::fstat(in, &st) != 0) {
        readFailed = true;
        return errno;
    }
    // The size is fixed at the start, so bytes added during the copy are left out. If the file
    // shrinks, end moves down to where reading stopped.
    const off_t size = st.st_size;
    off_t end = size;
    off_t at = 0;
    bool holesKnown = true;
    while (at < end) {
        // Finds the next stretch of data. For a file of 1000000 bytes with data only in the first
        // 4096, the first turn gives data 0 and hole 4096, and one piece of 4096 is copied; the
        // second turn gets ENXIO and leaves the loop, and ftruncate sets the length to 1000000.
        off_t data = holesKnown ? ::lseek(in, at, SEEK_DATA) : at;
        if (data < 0) {
            if (errno == ENXIO) break;  // nothing but a hole up to the end
            holesKnown = false;         // holes not told here: every byte is read
            data = at;
        }
        off_t hole = holesKnown ? ::lseek(in, data, SEEK_HOLE) : size;
        if (hole < 0) hole = size;
        for (at = data; at < hole && at < end;) {
            // The smallest of the buffer, the stretch of data and the file's end. pread and pwrite
            // name their offsets, so neither depends on the position that the lseek calls move,
            // and the copy keeps each byte at its place.
            const std::size_t want = static_cast<std::size_t>(std::min<off_t>(sizeof buf, std::min(hole, end) - at));
            const ssize_t n = ::pread(in, buf, want, at);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                readFailed = true;
                return errno;
            }
            if (n == 0) {
                end = at;  // cut short meanwhile: the copy ends where the file now ends
                break;
            }
            std::size_t done = 0;
            while (done < static_cast<std::size_t>(n)) {
                const ssize_t w =
                    ::pwrite(out, buf + done, static_cast<std::size_t>(n) - done, at + static_cast<off_t>(done));
                if (w < 0 && errno == EINTR) continue;
                // A write of 0 bytes sets no errno, and returning 0 would mean success, so it is
                // reported as a full disk. readFailed stays false here, which puts the blame on
                // the writing side.
                if (w <= 0) return w == 0 ? ENOSPC : errno;
                done += static_cast<std::size_t>(w);
            }
            at += n;
        }
        if (end < size) break;
        at = std::max(at, hole);
    }
    // A hole at the end is length alone.
    while (::ftruncate(out, end) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
#else
    for (;;) {
        const int n = ::_read(in, buf, sizeof buf);
        if (n < 0) {
            readFailed = true;
            return errno;
        }
        if (n == 0) return 0;
        if (!writeAll(out, std::string_view(buf, static_cast<std::size_t>(n)))) return errno ? errno : EIO;
    }
#endif
}

}  // namespace

// Copies from over to through a temporary and a rename, so a failed copy leaves the old target as
// it was. A race file as the target is read into memory whole, up to kMaxReadBytes, because the
// pass takes bytes and not a file.
bool copyReplacing(const std::string& from, const std::string& to, std::string& error, std::string_view tempSuffix) {
    if (isRaceFile(to)) {
        std::string bytes;
        if (!readWhole(from, kMaxReadBytes, bytes, error)) return false;
        return replaceWith(to, bytes, error, tempSuffix);
    }
    // The source is opened before the temporary is made, so a source that cannot be read leaves
    // nothing to clean up.
    Opened in = open(from, OpenFor::Read);
    if (!in) {
        error = in.error;
        return false;
    }
    const std::string temp = to + std::string(tempSuffix);
    Opened out = createTemporary(temp);
    if (!out) {
        closeFd(in.fd);
        error = out.error;
        return false;
    }
    bool readFailed = false;
    const int copyErr = copyPieces(in.fd, out.fd, readFailed);
    closeFd(in.fd);
    const bool closed = closeFd(out.fd) == 0;
    // Kept for the message below. When the copy failed as well, its error wins, since it came
    // first.
    const int closeErr = errno;
    std::error_code ec;
    if (copyErr || !closed) {
        error = readFailed ? "Cannot read the file \"" + from + "\": " + sysText(copyErr)
                           : "Cannot write the file \"" + temp + "\": " + sysText(copyErr ? copyErr : closeErr);
        fs::remove(fs::path(fileSystemPath(temp)), ec);
        return false;
    }
    if (const int err = beforeWrite(DiskStep::Rename, to)) {
        error = "Cannot replace the file \"" + to + "\": " + sysText(err);
        fs::remove(fs::path(fileSystemPath(temp)), ec);
        return false;
    }
    fs::rename(fs::path(fileSystemPath(temp)), fs::path(fileSystemPath(to)), ec);
    if (ec) {
        error = "Cannot replace the file \"" + to + "\": " + ec.message();
        fs::remove(fs::path(fileSystemPath(temp)), ec);
        return false;
    }
    return true;
}

namespace {

// The folder holding path handed to the disk: a name made in it by a
// rename stays after a power cut.
int syncFolderOf(const std::string& path) {
#ifndef _WIN32
    // A bare name such as "laps.txt" has an empty parent path, which stands for the current folder
    // and must be written as "." to be opened.
    std::string folder = fs::path(fileSystemPath(path)).parent_path().string();
    if (folder.empty()) folder = ".";
    return journal::syncFolder(folder);
#else
    (void)path;
    return 0;
#endif
}

// A temporary whose bytes were written (err: the write's error, 0 when it
// went through) handed to the disk and closed; removed when any step failed.
bool finishTemporary(int fd, const std::string& temp, int err, std::string& error) {
    // Takes over fd and closes it in each case. The first error is kept and the steps after it are
    // skipped, but not the close. The sync comes before the close because it needs the descriptor,
    // and before any rename by the caller, so that the new name does not reach the disk ahead of
    // the contents.
    if (!err) err = beforeWrite(DiskStep::Sync, temp);
    if (!err) err = journal::syncData(fd);
    if (closeFd(fd) != 0 && !err) err = errno ? errno : EIO;
    if (!err) return true;
    error = "Cannot write the file " + quoted(temp) + ": " + sysText(err);
    std::error_code ec;
    fs::remove(fs::path(fileSystemPath(temp)), ec);
    return false;
}

}  // namespace

// The first half of a replacement in two steps: the file is left complete, synced and closed for
// putInPlace. On success the temporary belongs to the caller; on failure it is gone.
bool writeTemporary(const std::string& temp, std::string_view bytes, std::string& error) {
    Opened o = createTemporary(temp);
    if (!o) {
        error = o.error;
        return false;
    }
    // A refusal by the watch skips the writing but still goes through finishTemporary, which
    // closes and removes the file.
    int err = beforeWrite(DiskStep::Write, temp);
    if (!err && !writeAll(o.fd, bytes)) err = errno ? errno : EIO;
    return finishTemporary(o.fd, temp, err, error);
}

// Does as writeTemporary does, with a file as the source. Sparse files stay sparse through
// copyPieces, and a source the pass has written is copied as the pass sees it.
bool copyToTemporary(const std::string& from, const std::string& temp, std::string& error) {
    Opened in = open(from, OpenFor::Read);
    if (!in) {
        error = in.error;
        return false;
    }
    Opened out = createTemporary(temp);
    if (!out) {
        closeFd(in.fd);
        error = out.error;
        return false;
    }
    int err = beforeWrite(DiskStep::Write, temp);
    bool readFailed = false;
    if (!err) err = copyPieces(in.fd, out.fd, readFailed);
    closeFd(in.fd);
    // A failed read is handled apart because finishTemporary would name the temporary in its
    // message and not the source. The cleanup is the same.
    if (err && readFailed) {
        closeFd(out.fd);
        std::error_code ec;
        fs::remove(fs::path(fileSystemPath(temp)), ec);
        error = "Cannot read the file " + quoted(from) + ": " + sysText(err);
        return false;
    }
    return finishTemporary(out.fd, temp, err, error);
}

// Renames a finished temporary to its final name, which must be free or held by an empty ordinary
// file. A race file further needs a running pass that has not written it. The temporary is not
// removed on failure, so the caller still has to deal with it.
bool putInPlace(const std::string& temp, const std::string& path, std::string& error) {
    if (isRaceFile(path)) {
        if (std::string refused = journal::beforeOpen(path); !refused.empty()) {
            error = refused;
            return false;
        }
        if (!inPass()) {
            error = "The file " + quoted(path) + " is one of the race's own files: it is put in place only in a pass.";
            return false;
        }
        // The pass holds contents of its own for this name, and the file put there would compete
        // with them.
        if (journal::pending(path)) {
            error = "The file " + quoted(path) + " was written in this pass: a copy is not put in place over it.";
            return false;
        }
    }
    const fs::path to(fileSystemPath(path));
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(to, ec);
    if (fs::is_symlink(st)) {
#ifndef _WIN32
        error = linkRefused(path, fileSystemPath(path));
#else
        error = "The file " + quoted(path) + " is a symbolic link: nothing is put in place over a link.";
#endif
        return false;
    }
    if (fs::exists(st)) {
        if (!fs::is_regular_file(st)) {
            error = "The name " + quoted(path) + " is taken by no ordinary file: nothing is put in place over it.";
            return false;
        }
        // A size that cannot be read counts as not empty, so in doubt nothing is overwritten.
        const std::uintmax_t size = fs::file_size(to, ec);
        if (ec || size != 0) {
            error = "The file " + quoted(path) + " holds something already: nothing is put in place over it.";
            return false;
        }
    }
    if (const int err = beforeWrite(DiskStep::Rename, path)) {
        error = "Cannot put the file " + quoted(path) + " in place: " + sysText(err);
        return false;
    }
    fs::rename(fs::path(fileSystemPath(temp)), to, ec);
    if (ec) {
        error = "Cannot put the file " + quoted(path) + " in place: " + ec.message();
        return false;
    }
    // The rename has already happened here. A false return from this point on means that the new
    // name may not outlast a power cut, not that the file is absent.
    int err = beforeWrite(DiskStep::Sync, path);
    if (!err) err = syncFolderOf(path);
    if (err) {
        error = "Cannot hand the folder of the file " + quoted(path) + " to the disk: " + sysText(err);
        return false;
    }
    return true;
}

// Empties the put area into the kept bytes for a race file, or into the descriptor otherwise. The
// view is taken before setp resets the pointers; its bytes stay in space until new characters are
// put there. With neither a kept file nor a descriptor it fails, and the bytes are dropped.
bool OutFile::Buffer::drain() {
    const std::string_view pending(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(space, space + sizeof space);
    if (kept) {
        bytes.append(pending);
        return true;
    }
    return fd >= 0 && writeAll(fd, pending);
}

// Called when the put area has no room left. After a good drain the area is empty, so the
// character that did not fit can be stored at its start. The end-of-file value carries no
// character, and not_eof turns it into a result that does not look like a failure.
OutFile::Buffer::int_type OutFile::Buffer::overflow(int_type ch) {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
    }
    return traits_type::not_eof(ch);
}

// The base is constructed before buf_, so it starts with no buffer and gets the real one in the
// body. The bad bit makes output fail until open succeeds.
OutFile::OutFile() : std::ostream(nullptr) {
    rdbuf(&buf_);
    setstate(std::ios::badbit);
}

OutFile::OutFile(const std::string& path, OpenFor how) : OutFile() {
    open(path, how);
}

// The result of close is lost here, so a caller that must know whether the bytes arrived calls
// close() itself first.
OutFile::~OutFile() {
    close();
}

// Turns the stream to another file. For a race file no descriptor is opened: the name is only
// checked, and the bytes gather in memory until close. Only Truncate and Append are possible
// there.
bool OutFile::open(const std::string& path, OpenFor how) {
    // Finishes the previous file first. Its error is cleared below, so a caller who needs that
    // outcome must close before opening again.
    close();
    path_ = path;
    how_ = how;
    error_.clear();
    if (isRaceFile(path)) {
        // Its bytes wait for its pass: written whole, or at its end, when
        // the stream closes.
        std::string why =
            how == OpenFor::Truncate || how == OpenFor::Append ? journal::beforeOpen(path) : onlyThroughPass(path);
        if (why.empty()) why = whyNotWritableInPlace(path);
        if (!why.empty()) {
            error_ = why;
            setstate(std::ios::badbit);
            return false;
        }
        buf_.kept = true;
        buf_.bytes.clear();
        // Lifts the bad bit set by the constructor or by close, without which the stream would
        // take no output.
        clear();
        return true;
    }
    Opened o = guarded::open(path, how);
    if (!o) {
        error_ = o.error;
        setstate(std::ios::badbit);
        return false;
    }
    buf_.fd = o.fd;
    clear();
    return true;
}

// Delivers what is buffered and returns whether all went well since open. A second call finds
// neither kept bytes nor a descriptor and repeats the stored outcome, so nothing is written twice.
bool OutFile::close() {
    if (buf_.kept) {
        buf_.drain();
        buf_.kept = false;
        // If any output failed on the way, the gathered bytes are incomplete. They are then not
        // handed on, and the race's file stays as it was.
        const bool failed = bad() || fail();
        setstate(std::ios::badbit);
        if (failed) {
            if (error_.empty()) error_ = "Cannot write the file \"" + path_ + "\".";
            return false;
        }
        std::string error;
        const bool written =
            how_ == OpenFor::Append ? appendTo(path_, buf_.bytes, error) : replaceWith(path_, buf_.bytes, error);
        buf_.bytes.clear();
        if (!written && error_.empty()) error_ = error;
        return error_.empty();
    }
    if (buf_.fd < 0) return error_.empty();
    const bool drained = buf_.drain();
    // Saved before the close, which may change errno; the message uses it when the last drain
    // failed. An error stored earlier is not overwritten.
    const int writeErr = errno;
    const bool closed = closeFd(buf_.fd) == 0;
    buf_.fd = -1;
    if ((!drained || !closed || bad() || fail()) && error_.empty())
        error_ = "Cannot write the file \"" + path_ + "\": " + sysText(!drained ? writeErr : errno);
    setstate(std::ios::badbit);
    return error_.empty();
}

}  // namespace vexal::guarded
