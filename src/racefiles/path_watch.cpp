#include "racefiles/path_watch.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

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

// The folder that holds a watched file: every change of a name in it, and
// the folder itself going. Names that are no watched file are passed over
// when the reports are read.
constexpr std::uint32_t kHolderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_MASK_ADD;
// A folder on the way to it: only the folder itself moved or removed (a
// folder that holds the race's folder cannot be removed, and a name cannot
// be put in its place without moving it first). Files made there report
// nothing. Masks are added (IN_MASK_ADD), so a folder that is both holds
// both.
constexpr std::uint32_t kWayEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_MASK_ADD;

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
    // A link on the way is not followed: the watch would report changes in
    // the folder it leads to, not a change of the link itself. Such a path
    // is not watched (the caller looks every time).
    const int wd = inotify_add_watch(fd_, folder.c_str(), (name.empty() ? kWayEvents : kHolderEvents) | IN_DONT_FOLLOW);
    if (wd < 0) return false;
    // The same folder reached again (by another path or for another file)
    // gives the same watch.
    auto it = std::find_if(folders_.begin(), folders_.end(), [&](const Folder& f) { return f.wd == wd; });
    if (it == folders_.end()) it = folders_.insert(folders_.end(), Folder{wd, {}});
    if (!name.empty() && std::find(it->names.begin(), it->names.end(), name) == it->names.end())
        it->names.push_back(name);
    return true;
}

bool PathWatch::watch(const std::string& given) {
    if (failed_ || given.empty() || given.back() == '/') return false;
    for (const Entry& e : entries_)
        if (e.path == given) return e.watched;
    // A path that cannot be watched is not tried again until the watch is made anew.
    auto unwatchable = [&] {
        entries_.push_back(Entry{given, false, false});
        return false;
    };
    // A path relative to the working folder is watched where it leads (the
    // program never changes its working folder).
    std::string path = given;
    if (path.front() != '/') {
        std::error_code ec;
        path = std::filesystem::absolute(std::filesystem::path(given), ec).lexically_normal().generic_string();
        if (ec || path.empty() || path.front() != '/' || path.back() == '/') return unwatchable();
    }
    // Only a plain absolute path: no "." or ".." or doubled separators.
    if (path.size() < 2 || std::filesystem::path(path).lexically_normal().generic_string() != path)
        return unwatchable();
    if (fd_ < 0) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ < 0) {
            failed_ = true;
            return false;
        }
    }
    // Every folder on the way, down to the one that holds the file.
    const std::size_t last = path.rfind('/');
    const std::string holder = last == 0 ? std::string("/") : path.substr(0, last);
    std::size_t cut = 0;
    for (;;) {
        const std::string folder = cut == 0 ? std::string("/") : path.substr(0, cut);
        if (folder == holder) break;
        if (!addFolder(folder, {})) return unwatchable();
        cut = path.find('/', cut + 1);
    }
    if (!addFolder(holder, path.substr(last + 1))) return unwatchable();
    entries_.push_back(Entry{given, false, true});
    return true;
}

void PathWatch::lookedAt(const std::string& path) {
    for (Entry& e : entries_)
        if (e.path == path) e.trusted = e.watched;
}

void PathWatch::takeReports() {
    alignas(inotify_event) char buf[4096];
    for (;;) {
        ++reportReads_;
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
            ++reportsTaken_;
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
