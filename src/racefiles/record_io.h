#pragma once
// Plain binary file access for the race's record files: random-access reads
// and writes at byte offsets, and whole-file replacement through a temporary
// file and a rename, so a file is never left half written.

#include <cstdint>
#include <string>
#include <vector>

#include "racefiles/file_result.h"

namespace vexal::fileio {

class BinaryFile {
public:
    // Opens for reading and writing (or reading only). create: a missing file
    // is created empty; otherwise a missing file is a failure. One of a race's
    // own files (common/pass_journal.h) that is missing is made by the pass
    // that first writes it: until then it reads as empty.
    static FileResult<BinaryFile> open(const std::string& path, bool create, bool writable = true);
    // Opens for appending (a missing file is created, as open does): every
    // append lands at the end of the file as it is then.
    static FileResult<BinaryFile> openAppend(const std::string& path);

    BinaryFile(BinaryFile&& o) noexcept;
    BinaryFile& operator=(BinaryFile&& o) noexcept;
    ~BinaryFile();

    // The file's size, as the pass standing sees it.
    FileResult<long long> size();
    // Reads up to len bytes at offset; the count read (short at the end of
    // the file). Inside a pass, what the pass wrote is read.
    FileResult<std::size_t> readAt(long long offset, std::uint8_t* buf, std::size_t len);
    // One of a race's own files takes the write in the pass standing (or in
    // a pass of its own); any other file at once.
    FileStatus writeAt(long long offset, const std::uint8_t* buf, std::size_t len);
    // Writes the bytes at the end of the file, all of them or none: a failed
    // append leaves the file as it was.
    FileStatus append(const std::string& bytes);
    // Whether `path` still names this open file (not replaced, moved or
    // removed since it was opened). False when that cannot be told cheaply,
    // and for a file a pass has yet to make.
    bool isStillAt(const std::string& path) const;
    // Whether the open file has no name but its own (asked of the open
    // descriptor, which costs no look at any folder): a second hard link
    // given to it anywhere, even after it was opened, makes this false.
    bool hasOneName() const;
    FileStatus close();
    bool isOpen() const { return open_; }
    const std::string& path() const { return path_; }

private:
    BinaryFile() = default;
    void rememberIdentity();
    int fd_ = -1;  // -1 while the pass that makes the file has not ended
    bool open_ = false;
    bool writable_ = false;
    bool raceFile_ = false;  // one of a race's own files: written through passes
    bool append_ = false;    // opened for appending (a file not of a race: O_APPEND)
    std::string path_;
    // The file's identity on disk when it was opened (0: not known).
    unsigned long long dev_ = 0, ino_ = 0;
};

// Whether no name at all stands at path (not a file, a link, a FIFO, a
// device or a folder): only then is a file said not to exist.
bool nothingAt(const std::string& path);
// Reads an ordinary file whole when it holds at most maxBytes (what its
// format can hold); a larger one is refused with its name and size before a
// byte of it is read.
FileResult<std::vector<std::uint8_t>> readWholeFile(const std::string& path, std::uint64_t maxBytes);
// Writes the bytes to a temporary file beside `path`, then renames it over `path`.
FileStatus replaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
// Copies a file (replacing the target) through a temporary file, a piece at
// a time: a file of any size takes no more memory than one piece.
FileStatus copyFile(const std::string& from, const std::string& to);
// The text of the last system error.
std::string systemErrorText();

}  // namespace vexal::fileio
