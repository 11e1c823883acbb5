#include "racefiles/path_watch.h"

#include <algorithm>
#include <filesystem>

#if defined(__linux__)
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#endif

namespace vexal {

PathWatch::~PathWatch() {
    reset();
}

void PathWatch::reset() {
#if defined(__linux__)
    // Closing the descriptor ends its signals; the handlers stay (they are
    // the process's, set once, see below).
    if (fd_ >= 0) ::close(fd_);
#endif
    fd_ = -1;
    failed_ = false;
    signalled_ = false;
    folders_.clear();
    entries_.clear();
}

#if defined(__linux__)

namespace {

// Every change of a name in a folder, and the folder itself going.
constexpr std::uint32_t kFolderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// Reports signalled instead of read at every pass.
//
// The descriptor of the watch is set to signal (O_ASYNC) one thread (the one
// that made it, F_SETOWN_EX with F_OWNER_TID) with a real-time signal of its
// own (F_SETSIG) whenever a report is queued on it. The handler only counts
// the signal (one counter for every watch of the process: a signal for one
// makes each read its reports once more, which costs a read and nothing
// else). That thread reads the descriptor only when the count moved since
// it last read; it takes the count before the read, so a report queued
// during the read raises it again and the next pass reads once more.
//
// Why that is as safe as a read at every pass: the kernel sends the signal
// from the very call that queues the report (the rename, the removal, the
// creation), before that call returns, and a signal sent to a thread is
// handled before the thread next returns to its own code from the kernel.
// A timing pass is started by the event loop's wait for its timer (a
// return from the kernel), so a change made before the pass began has been
// counted by then, whoever made it: this thread (handled on the return of
// its own call), another thread or another program. A change made while the
// pass runs is seen at once if it makes the thread enter the kernel, and at
// the latest when the kernel interrupts the thread to hand it the signal
// (it does so at once when the thread runs on another processor); a read at
// the start of the pass would not see such a change either. The same holds
// for reports lost: the kernel queues an overflow report, which signals too.
//
// What could keep a signal from being counted is ruled out whenever a
// watch is made, and the watch then falls back to a read every time: no
// real-time signal free (the one taken is one whose disposition was the
// default, that nothing else handles or ignores), SIGIO handled or ignored
// by something else (the kernel sends SIGIO instead when the queue of
// real-time signals is full, and SIGIO would end the process by default,
// so the handler takes it too when nothing else does), either of them
// handled by something else since, or blocked in the thread. The handlers
// are set once for the process and never put back. A thread other than the
// one signalled, or a child process after fork(), reads every time.
std::atomic<unsigned> gSignals{0};
static_assert(std::atomic<unsigned>::is_always_lock_free, "counted in a signal handler");

extern "C" void countReportSignal(int, siginfo_t*, void*) {
    gSignals.fetch_add(1, std::memory_order_relaxed);
}

bool freeForUs(int sig) {
    struct sigaction now {};
    if (::sigaction(sig, nullptr, &now) != 0) return false;
    return !(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_DFL;
}

bool handledByUs(int sig) {
    struct sigaction now {};
    return ::sigaction(sig, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) &&
           now.sa_sigaction == countReportSignal;
}

bool handleWith(int sig) {
    struct sigaction a {};
    a.sa_sigaction = countReportSignal;
    a.sa_flags = SA_SIGINFO | SA_RESTART;
    ::sigemptyset(&a.sa_mask);
    return ::sigaction(sig, &a, nullptr) == 0;
}

// Each thread's number for this process, never given to another thread
// (thread ids of the system are reused); a child made by fork() gives its
// thread a new one, since signals meant for the parent never reach it.
std::atomic<std::uint64_t> gThreads{0};
thread_local std::uint64_t tThread = 0;

std::uint64_t thisThread() {
    if (tThread == 0) tThread = gThreads.fetch_add(1, std::memory_order_relaxed) + 1;
    return tThread;
}

extern "C" void renumberForkedThread() {
    tThread = 0;
}

// The real-time signal that counts reports, set up once for the process;
// 0 when none could be.
int reportSignal() {
    static int sig = 0;
    static std::once_flag once;
    std::call_once(once, [] {
        // SIGIO belonging to something else: a full signal queue would go
        // unnoticed.
        if (!freeForUs(SIGIO)) return;
        for (int s = SIGRTMAX; s >= SIGRTMIN; --s) {
            if (!freeForUs(s)) continue;
            if (!handleWith(s)) return;
            if (!handleWith(SIGIO)) return;  // s stays ours, unused
            ::pthread_atfork(nullptr, nullptr, renumberForkedThread);
            sig = s;
            return;
        }
    });
    return sig;
}

// Sets fd to signal the calling thread when a report is queued on it.
bool signalReports(int fd) {
    const int sig = reportSignal();
    // Still ours (nothing took the signals over since they were set up).
    if (sig == 0 || !handledByUs(sig) || !handledByUs(SIGIO)) return false;
    sigset_t blocked;
    if (::pthread_sigmask(SIG_BLOCK, nullptr, &blocked) != 0 || ::sigismember(&blocked, sig) ||
        ::sigismember(&blocked, SIGIO))
        return false;
    f_owner_ex owner{};
    owner.type = F_OWNER_TID;
    owner.pid = static_cast<pid_t>(::syscall(SYS_gettid));
    if (::fcntl(fd, F_SETOWN_EX, &owner) != 0 || ::fcntl(fd, F_SETSIG, sig) != 0) return false;
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_ASYNC) == 0;
}

}  // namespace

bool PathWatch::reportsMayWait() {
    if (!signalled_ || thisThread() != ownerThread_) return true;
    const unsigned now = gSignals.load(std::memory_order_acquire);
    if (now == seenSignals_) return false;
    seenSignals_ = now;
    return true;
}

bool PathWatch::trusts(const std::string& path, bool readReports) {
    if (fd_ < 0) return false;
    if (readReports && reportsMayWait()) takeReports();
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
        // Signalled before anything is watched: no report comes unsignalled.
        signalled_ = signalReports(fd_);
        ownerThread_ = thisThread();
        seenSignals_ = gSignals.load(std::memory_order_acquire);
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
bool PathWatch::reportsMayWait() {
    return true;
}
void PathWatch::takeReports() {}
bool PathWatch::addFolder(const std::string&, const std::string&) {
    return false;
}

#endif

}  // namespace vexal
