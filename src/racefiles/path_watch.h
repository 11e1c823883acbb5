#pragma once
// Tells without a look at the disk that a path still names the file it named
// when it was last looked at: the system reports every change of a name in
// the file's folder, and every folder on the way to it being moved or
// removed (Linux: inotify). A path is trusted from a look made while it was
// watched until a change that may concern it is reported (the file created,
// removed, renamed or replaced, a folder on its way moved or removed, or
// reports lost); then the caller looks again. Only what can change the path
// is watched: files made in the folders above (the system's temporary
// folder, a home folder) report nothing.
// Where the system cannot report changes (another platform, no watch to be
// had) nothing is ever trusted and the caller looks every time.
//
// The reports are read when the caller asks (once per timing pass): a read
// that finds none costs one system call and never waits, and no report can
// go unseen, whatever the program or its libraries do with signals.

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
    // Watches path before the caller looks at it (a relative path where it
    // leads from the working folder); false when it cannot be watched (a
    // symbolic link on the way: the caller then looks every time).
    bool watch(const std::string& path);
    // The caller looked at path (watched since before the look) and found it
    // naming the file it holds.
    void lookedAt(const std::string& path);
    // Forgets every path and closes the watch.
    void reset();

    // How many times the reports were read (a system call each), and how
    // many reports were taken.
    std::uint64_t reportReads() const { return reportReads_; }
    std::uint64_t reportsTaken() const { return reportsTaken_; }

private:
    struct Folder {
        int wd = -1;
        // The names in the folder that are watched paths.
        std::vector<std::string> names;
    };
    struct Entry {
        std::string path;
        bool trusted = false;
        bool watched = true;
    };
    void takeReports();
    // name: the watched file in folder ("" for a folder on the way, watched
    // only for being moved or removed itself).
    bool addFolder(const std::string& folder, const std::string& name);

    int fd_ = -1;
    bool failed_ = false;
    std::vector<Folder> folders_;
    std::vector<Entry> entries_;
    std::uint64_t reportReads_ = 0;
    std::uint64_t reportsTaken_ = 0;
};

}  // namespace vexal
