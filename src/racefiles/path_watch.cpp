#include "racefiles/path_watch.h"

#include <algorithm>
#include <filesystem>

#if defined(__linux__)
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace vexal {

PathWatch::~PathWatch() {
    reset();
}

void PathWatch::reset() {
#if defined(__linux__)
    if (fd_ >= 0) ::close(fd_);
#endif
    fd_ = -1;
    failed_ = false;
    folders_.clear();
    entries_.clear();
}

#if defined(__linux__)

namespace {

// Every change of a name in a folder, and the folder itself going.
constexpr std::uint32_t kFolderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

}  // namespace

bool PathWatch::trusts(const std::string& path, bool readReports) {
    if (fd_ < 0) return false;
    if (readReports) takeReports();
    if (fd_ < 0) return false;
    for (const Entry& e : entries_)
        if (e.path == path) return e.trusted;
    return false;
}

bool PathWatch::addFolder(const std::string& folder, const std::string& name) {
    const int wd = inotify_add_watch(fd_, folder.c_str(), kFolderEvents);
    if (wd < 0) return false;
    // The same folder reached again (by another path or for another file)
    // gives the same watch.
    auto it = std::find_if(folders_.begin(), folders_.end(), [&](const Folder& f) { return f.wd == wd; });
    if (it == folders_.end()) it = folders_.insert(folders_.end(), Folder{wd, {}});
    if (std::find(it->names.begin(), it->names.end(), name) == it->names.end()) it->names.push_back(name);
    return true;
}

bool PathWatch::watch(const std::string& path) {
    if (failed_ || path.size() < 2 || path.front() != '/' || path.back() == '/') return false;
    // Only a plain absolute path: no "." or ".." or doubled separators.
    if (std::filesystem::path(path).lexically_normal().generic_string() != path) return false;
    for (const Entry& e : entries_)
        if (e.path == path) return true;
    if (fd_ < 0) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ < 0) {
            failed_ = true;
            return false;
        }
    }
    // Every folder on the way, each with the name that leads on.
    std::string folder = "/";
    std::size_t from = 1;
    while (from < path.size()) {
        std::size_t cut = path.find('/', from);
        if (cut == std::string::npos) cut = path.size();
        const std::string name = path.substr(from, cut - from);
        if (!addFolder(folder, name)) return false;
        folder = path.substr(0, cut);
        from = cut + 1;
    }
    entries_.push_back(Entry{path, false});
    return true;
}

void PathWatch::lookedAt(const std::string& path) {
    for (Entry& e : entries_)
        if (e.path == path) e.trusted = true;
}

void PathWatch::takeReports() {
    alignas(inotify_event) char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Nothing more to take (EAGAIN); anything else: reports may be lost.
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) reset();
            return;
        }
        for (ssize_t at = 0; at < n;) {
            const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
            // Reports lost, or a folder on the way gone or moved: every watch
            // is made again from the next look.
            if (ev->mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
                reset();
                return;
            }
            if (ev->len == 0) continue;
            const std::string name(ev->name);
            for (const Folder& f : folders_) {
                if (f.wd != ev->wd) continue;
                if (std::find(f.names.begin(), f.names.end(), name) != f.names.end())
                    for (Entry& e : entries_) e.trusted = false;
            }
        }
    }
}

#else

bool PathWatch::trusts(const std::string&, bool) {
    return false;
}
bool PathWatch::watch(const std::string&) {
    return false;
}
void PathWatch::lookedAt(const std::string&) {}
void PathWatch::takeReports() {}
bool PathWatch::addFolder(const std::string&, const std::string&) {
    return false;
}

#endif

}  // namespace vexal
