#pragma once
// Opening the files of a race folder so that the folder cannot be turned
// against its user. Race folders travel between machines as archives, and an
// archive may carry symbolic links and odd files (FIFOs, devices) under the
// names the program uses.
//
// - Writing never goes through a symbolic link, wherever it leads (out of
//   the folder, or to another of the race's own files beside it): the link
//   is refused with its name and its target. A file replaced whole through a
//   temporary replaces the link itself.
// - A file written in place (appended to, rewritten, emptied) has no other
//   name: a file with more than one hard link is refused with its name, so
//   its bytes under another name never change.
// - Temporary files are created exclusively and without following a link: a
//   name left at the temporary's place (an earlier write cut short, or a
//   planted link) is removed, never written through.
// - Only an ordinary file is read or written: a FIFO, a device, a socket or
//   a folder is refused at once, never waited on, and a reader takes a file
//   only up to a size it names.
//
// Every refusal comes back as a text that names the file and says why.
//
// This is the one way the program opens a file for writing; a check of the
// sources (tests/check_guarded_writes.cmake) keeps it so.

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "common/written_names.h"

namespace vexal::guarded {

enum class OpenFor {
    Read,             // an existing file, for reading only
    ReadWrite,        // an existing file, for reading and writing
    ReadWriteCreate,  // for reading and writing, created empty when missing
    Append,           // for appending, created when missing
    Truncate,         // for writing, emptied first, created when missing
};

// An open file descriptor (-1 when the open failed: error says why, naming
// the file; missing tells a file that is not there from other failures).
struct Opened {
    int fd = -1;
    bool missing = false;
    // The system's error number of a failed open (0 when a check of ours refused it).
    int err = 0;
    std::string error;
    explicit operator bool() const { return fd >= 0; }
};

// One of a race's own files (common/pass_journal.h) is opened only once its
// race's journal is settled (refused, naming the journal, while the journal
// is none of the race's), and is written only through its pass: it is never
// emptied or appended to here (refused: replaceWith and appendTo write it).
// Read while the pass standing has written it, it reads as the pass wrote it.
Opened open(const std::string& path, OpenFor how);
// Closes a descriptor open() gave.
void closeFile(int fd);
// The same as a stdio stream ("b" modes, closed on exec); null with error set.
// One of a race's own files is opened so for reading only.
std::FILE* openStream(const std::string& path, OpenFor how, std::string& error);

// Whether path can be opened as `how` says (it is opened and closed again):
// for a writer that streams into a file it opens itself, refused (with the
// reason in error) where open() would refuse it.
bool mayOpen(const std::string& path, OpenFor how, std::string& error);

// Creates path as a new, empty file for writing: exclusively, never through a
// link. Whatever stands at the name first (a file or a link) is removed.
Opened createTemporary(const std::string& path);

// Writes bytes as the whole content of path: into a temporary beside it
// (path + tempSuffix), then renamed over it, so the file is never half
// written and a link standing at path is replaced, not written through.
// One of a race's own files is replaced so by the end of its pass.
bool replaceWith(const std::string& path, std::string_view bytes, std::string& error,
                 std::string_view tempSuffix = written::Replacement.ext);
// Writes bytes at the end of path (created when missing); at the end of its
// pass for one of a race's own files.
bool appendTo(const std::string& path, std::string_view bytes, std::string& error);
// Copies the ordinary file from over to (through a temporary, as replaceWith),
// a piece at a time: a file of any size takes one piece's memory, and the
// holes of a sparse file stay holes.
bool copyReplacing(const std::string& from, const std::string& to, std::string& error,
                   std::string_view tempSuffix = written::Replacement.ext);

// A file set too large for a pass to keep (a race's copy with its timing
// log) is made whole beside its names first, then put in place: these write
// bytes, or copy the ordinary file from a piece at a time (one piece's
// memory, holes kept), into the temporary temp, created anew and never
// through a link, and hand it to the disk. A failure removes the temporary.
bool writeTemporary(const std::string& temp, std::string_view bytes, std::string& error);
bool copyToTemporary(const std::string& from, const std::string& temp, std::string& error);
// Puts a temporary made so in place under path by renaming it, where nothing
// holds bytes yet (no file, or an empty one), and hands the folder to the
// disk: never over a file that holds something, a link or a folder. One of a
// race's own files is put in place only while a pass stands, and never one
// that pass has written.
bool putInPlace(const std::string& temp, const std::string& path, std::string& error);

// Reads path whole when it is an ordinary file of at most maxBytes.
bool readWhole(const std::string& path, std::uint64_t maxBytes, std::string& bytes, std::string& error);

// Why path cannot be read as an ordinary file of at most maxBytes ("" when it
// can, or when it is missing: missing is then set). Nothing waits: a FIFO
// is refused without being opened.
std::string whyNotReadable(const std::string& path, std::uint64_t maxBytes, bool* missing = nullptr);

// Why a file another library opens by its name (a database and the
// journal files it keeps beside it) must not be let near path: a symbolic
// link, anything but an ordinary file (a FIFO would be waited on for ever),
// or an ordinary file with a second name. "" when path is such a file with
// one name, or when nothing stands there. Nothing is opened, nothing waits.
std::string whyNotWritableInPlace(const std::string& path);

// A text or byte stream written through one guarded descriptor, opened once:
// nothing can be swapped in between a check and the writing. Failing to open
// leaves the stream bad, with error() naming the file and why.
class OutFile : public std::ostream {
public:
    OutFile();
    explicit OutFile(const std::string& path, OpenFor how = OpenFor::Truncate);
    ~OutFile() override;
    OutFile(const OutFile&) = delete;
    OutFile& operator=(const OutFile&) = delete;

    // One of a race's own files is written whole (Truncate) or at its end
    // (Append) through its pass when the stream closes.
    bool open(const std::string& path, OpenFor how = OpenFor::Truncate);
    bool is_open() const { return buf_.fd >= 0 || buf_.kept; }
    // Writes what is buffered and closes: false (error() says why) when any
    // byte written since the open did not reach the file.
    bool close();
    const std::string& error() const { return error_; }

private:
    struct Buffer : std::streambuf {
        int fd = -1;
        // One of a race's own files: its bytes, kept for its pass.
        bool kept = false;
        std::string bytes;
        char space[8192];
        Buffer() { setp(space, space + sizeof space); }
        bool drain();
        int_type overflow(int_type ch) override;
        int sync() override { return drain() ? 0 : -1; }
    };
    Buffer buf_;
    std::string path_, error_;
    OpenFor how_ = OpenFor::Truncate;
};

// Every step that changes a file on the disk, for the watch below.
enum class DiskStep {
    Write,     // bytes written (a record in place, an append, a journal, a temporary)
    Sync,      // a file or a folder handed to the disk itself
    Rename,    // a temporary renamed over the file it replaces
    Truncate,  // a file's length cut (a journal emptied)
};
// Called before every step that changes a file on the disk, so that a test
// can stop the program at a chosen step, as a kill would, or make the step
// fail, as a failing disk or a power cut would (the errno it returns; 0 lets
// the step go on), and see what the files hold then. None is set in the
// program: the steps go on as they always do.
using WriteWatch = int (*)(DiskStep step, const std::string& path);
void watchWrites(WriteWatch watch);
// What every writer calls before such a step, naming the file it changes:
// 0, or the error the step fails with.
int beforeWrite(DiskStep step, const std::string& path);

// The largest file a reader of a whole file takes unless it names its own.
inline constexpr std::uint64_t kMaxReadBytes = 64ull << 20;

}  // namespace vexal::guarded
