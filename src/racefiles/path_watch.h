#pragma once
// Tells without a look at the disk that a path still names the file it named
// when it was last looked at: the system reports every change of a name in
// the file's folder and in the folders above it (Linux: inotify). A path is
// trusted from a look made while it was watched until a change that may
// concern it is reported (the file or a folder on its way created, removed,
// renamed or replaced, or reports lost); then the caller looks again.
// Where the system cannot report changes (another platform, no watch to be
// had) nothing is ever trusted and the caller looks every time.
//
// Taking the reports need not cost a system call each time (Linux): the
// descriptor that holds them signals the thread that made the watch when a
// report arrives (see path_watch.cpp), and that thread reads it only after
// such a signal. Any other thread reads it every time it asks.

#include <cstdint>
#include <string>
#include <vector>

namespace vexal {

class PathWatch {
public:
    PathWatch() = default;
    PathWatch(const PathWatch&) = delete;
    PathWatch& operator=(const PathWatch&) = delete;
    ~PathWatch();

    // Whether path is trusted: watched, looked at since it was, and nothing
    // reported since that may concern it. readReports: takes in what the
    // system reported first (once per timing pass is enough).
    bool trusts(const std::string& path, bool readReports);
    // Watches path (an absolute path) before the caller looks at it; false
    // when it cannot be watched.
    bool watch(const std::string& path);
    // The caller looked at path (watched since before the look) and found it
    // naming the file it holds.
    void lookedAt(const std::string& path);
    // Forgets every path and closes the watch.
    void reset();

    // Whether the reports are signalled to the thread that made the watch,
    // so that it reads them only when there are some.
    bool signalled() const { return signalled_; }
    // How many times the reports were read (a system call each).
    std::uint64_t reportReads() const { return reportReads_; }

private:
    struct Folder {
        int wd = -1;
        // The names in the folder that lead to a watched path.
        std::vector<std::string> names;
    };
    struct Entry {
        std::string path;
        bool trusted = false;
    };
    bool reportsMayWait();
    void takeReports();
    bool addFolder(const std::string& folder, const std::string& name);

    int fd_ = -1;
    bool failed_ = false;
    std::vector<Folder> folders_;
    std::vector<Entry> entries_;
    // Signalled reports: the thread they go to, and the count of signals
    // when the reports were last read.
    bool signalled_ = false;
    std::uint64_t ownerThread_ = 0;
    unsigned seenSignals_ = 0;
    std::uint64_t reportReads_ = 0;
};

}  // namespace vexal
