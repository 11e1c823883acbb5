#pragma once
// The file layer's side of a pass (see pass_journal.h): what the guarded
// writers and readers of files ask of the pass standing. Nothing else uses
// this: every other routine writes and reads through the guarded access.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "common/guarded_files.h"
#include "common/pass_journal.h"

namespace vexal::guarded {
struct Committer;
}

namespace vexal::guarded::journal {

// One of a race's files as the pass standing has written it.
class PendingFile {
public:
    // path: as the writer named it; fd: the writer's own descriptor of the
    // file, -1 when it has none (a file the pass replaces whole, or one it
    // makes). The pass uses the writer's descriptor while the writer holds
    // it, and a copy of it once the writer lets it go (releaseDescriptor).
    PendingFile(std::string path, int fd);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::string& path() const { return path_; }
    // Its name in the race's folder.
    std::string_view name() const;
    // The file's size as the pass sees it.
    long long size() const;
    // Whether the file stands in the pass as a whole new content.
    bool whole() const { return whole_; }
    // Whether the pass makes the file (it was not there when the pass first
    // wrote it).
    bool made() const { return made_; }

    // Reads up to len bytes at offset as the pass sees the file: what the
    // disk holds (read through fd, the reader's own descriptor, or the
    // pass's copy when -1) with the pass's writes over it. The count read,
    // or -1 when the disk could not be read (errno says why).
    long long read(int fd, long long offset, std::uint8_t* buf, std::size_t len) const;
    // The whole file as the pass sees it; false when the disk could not be read.
    bool readAll(std::string& bytes) const;

    void writeAt(long long offset, const void* bytes, std::size_t len);
    // Writes at the end of the file as the pass sees it.
    void append(const void* bytes, std::size_t len);
    // The file's whole content becomes bytes.
    void replace(std::string bytes);

private:
    friend struct vexal::guarded::Committer;
    friend void releaseDescriptor(int fd);
    // The file's size on the disk, asked of it the first time it is needed.
    long long diskSize() const;

    std::string path_;
    int fd_ = -1;
    bool ownsFd_ = false;  // fd_ is the pass's own copy
    bool whole_ = false;
    bool made_ = false;
    std::string content_;                     // whole_: the file's content
    std::map<long long, std::string> spans_;  // otherwise: the bytes written, by offset, none touching another
    mutable long long diskSize_ = -1;         // -1: not asked yet
    long long spanEnd_ = 0;                   // where the last span written ends
};

// A writer that handed its descriptor of a file to the pass lets it go (it
// is about to close it): the pass takes a copy of its own. Every writer calls
// it before it closes a descriptor it handed to a Write.
void releaseDescriptor(int fd);

// The pass standing's copy of the file at path, or null when no pass stands
// or it has not written the file: a reader reads it through the copy.
const PendingFile* pending(const std::string& path);

// One write to a file. When the file is one of a race's, the write goes to
// the pass standing, or to a pass made for this write alone when none stands
// (which the test programs fail); otherwise file() is null and the writer
// writes the file at once, as always.
class Write {
public:
    // fd: the writer's descriptor of the file, -1 when it has none.
    Write(const std::string& path, int fd);
    ~Write();
    Write(const Write&) = delete;
    Write& operator=(const Write&) = delete;

    PendingFile* file() const { return file_; }
    // Ends the pass made for this write, when one was: false with error
    // naming the file when it did not reach the disk.
    bool finish(std::string& error);

private:
    std::optional<Pass> own_;
    PendingFile* file_ = nullptr;
};

// The file as the disk holds it, whatever a pass wrote: for the file
// layer's own writers and readers, which take the pass's writes into account
// themselves. As open(), without that.
Opened openOnDisk(const std::string& path, OpenFor how);

// Before one of a race's files is first opened in this program: its
// journal settled (see settleJournal). "" when the file may be used, or
// why not (the race's journal is refused).
std::string beforeOpen(const std::string& path);

// Positioned reads and writes straight to a file, and its folder's names
// handed to the disk: the system calls every writer of a race's files goes
// through. posWrite, writeWhole, syncData and syncFolder give 0 or the error
// number (ENOSPC for a write the disk took nothing of); posRead the bytes
// read (fewer at the file's end) or -1.
long long posRead(int fd, long long offset, std::uint8_t* buf, std::size_t len);
int posWrite(int fd, long long offset, const char* data, std::size_t len);
// All the bytes written at the file's position (its end, for a file opened
// for appending).
int writeWhole(int fd, const char* data, std::size_t len);
// The file's data handed to the disk itself (fdatasync).
int syncData(int fd);
int syncFolder(const std::string& folder);
// The file's size, -1 when it cannot be asked.
long long sizeOfFd(int fd);

}  // namespace vexal::guarded::journal
