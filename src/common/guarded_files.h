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

Opened open(const std::string& path, OpenFor how);
// Closes a descriptor open() gave.
void closeFile(int fd);
// The same as a stdio stream ("b" modes, closed on exec); null with error set.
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
bool replaceWith(const std::string& path, std::string_view bytes, std::string& error,
                 std::string_view tempSuffix = written::Replacement.ext);
// Writes bytes at the end of path (created when missing).
bool appendTo(const std::string& path, std::string_view bytes, std::string& error);
// Copies the ordinary file from over to (through a temporary, as replaceWith),
// a piece at a time: a file of any size takes one piece's memory, and the
// holes of a sparse file stay holes.
bool copyReplacing(const std::string& from, const std::string& to, std::string& error,
                   std::string_view tempSuffix = written::Replacement.ext);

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

    bool open(const std::string& path, OpenFor how = OpenFor::Truncate);
    bool is_open() const { return buf_.fd >= 0; }
    // Writes what is buffered and closes: false (error() says why) when any
    // byte written since the open did not reach the file.
    bool close();
    const std::string& error() const { return error_; }

private:
    struct Buffer : std::streambuf {
        int fd = -1;
        char space[8192];
        Buffer() { setp(space, space + sizeof space); }
        bool drain();
        int_type overflow(int_type ch) override;
        int sync() override { return drain() ? 0 : -1; }
    };
    Buffer buf_;
    std::string path_, error_;
};

// Called before every write that changes a file on the disk (a record
// written in place, bytes appended, a file replaced whole at its rename),
// so that a test can stop the program at a chosen write, as a kill or a
// power cut would, and see what the files hold then. None is set in the
// program: the writes go on as they always do.
using WriteWatch = void (*)();
void watchWrites(WriteWatch watch);
// What every writer calls before its write, naming the file it changes.
void beforeWrite(const std::string& path);

// The order of a timing pass's writes. The timing log is the journal of a
// pass: its lines are written before any record the pass changes (a racer
// record, a course's header or lists, the race list, the pairs), so that a
// run continued after a stop between two writes of the pass finds the pass
// in the log and takes it up whole. While a JournalPass stands, a write to
// one of its records before the journal's first write of the pass is
// handed to the check set by checkJournalOrder, once the journal's write
// shows the pass logs at all. The program sets no check; every test
// program sets one, so that every test of every pass watches the order.
// The files of one race's passes, named once: a pass is made every few
// milliseconds, and names built anew for each would be work for nothing.
class JournalFiles {
public:
    // The journal's and the records' paths.
    JournalFiles(const std::string& journal, const std::vector<std::string>& records);
    const std::string& journal() const { return journal_; }
    bool isRecord(const std::string& path) const;

private:
    std::string journal_;
    std::vector<std::string> records_;
};

class JournalPass {
public:
    // files outlives the pass.
    explicit JournalPass(const JournalFiles& files);
    ~JournalPass();
    JournalPass(const JournalPass&) = delete;
    JournalPass& operator=(const JournalPass&) = delete;
};
// Writes inside a pass that no line of the log tells of, and that stand
// whether the pass goes on or stops: an edit the operator commits in a form
// opened inside the pass (a bib added to a category at the gate), saved as
// he commits it, as outside timing; a racer's run-2 start position, which a
// run list's build derives from the first run and every later build of the
// list writes the same. The pass's own writes are watched again after them.
class JournalPassAside {
public:
    JournalPassAside();
    ~JournalPassAside();
    JournalPassAside(const JournalPassAside&) = delete;
    JournalPassAside& operator=(const JournalPassAside&) = delete;

private:
    const JournalFiles* files_;
};
// fault: told the record written first and the journal written after it.
using JournalFault = void (*)(const std::string& record, const std::string& journal);
void checkJournalOrder(JournalFault fault);

// The largest file a reader of a whole file takes unless it names its own.
inline constexpr std::uint64_t kMaxReadBytes = 64ull << 20;

}  // namespace vexal::guarded
