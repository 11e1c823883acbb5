#pragma once
// Runs a piece of a test in a forked child: one whose process has been
// changed in a way the test process must not be (every file handle used up,
// so an open fails with EMFILE whoever runs the test, root too; or the user
// changed to one without any privilege), or one whose memory is measured
// apart (inChildMeasured). The piece returns what it found wrong ("" when
// nothing); the parent gets that text back, or why the child did not end.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace vexal::test {

enum class ChildState {
    AsItIs,            // nothing changed: a piece whose memory is measured apart
    NoFileHandleLeft,  // RLIMIT_NOFILE lowered, then every free descriptor taken
    Unprivileged,      // the user "nobody" (65534) when run as root; as is otherwise
};

// The descriptors a NoFileHandleLeft child took to use them all up.
inline std::vector<int>& takenFileHandles() {
    static std::vector<int> taken;
    return taken;
}

// In a NoFileHandleLeft child: gives the descriptors back, so that what the
// piece found can be looked at with every tool working again (the
// sanitizers' own checks need a descriptor or two).
inline void giveBackFileHandles() {
    for (int fd : takenFileHandles()) ::close(fd);
    takenFileHandles().clear();
}

// The peak resident size of the calling process so far, in kilobytes (-1
// when it cannot be read).
inline long peakResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// The child of inChild: usage, when given, receives that child's own
// resource use (wait4 on it, no other child's), and startKilobytes the peak
// resident size the child had before the piece ran: the test process's pages
// a forked child shares count as its own from the start.
inline std::string runChild(ChildState state, const std::function<std::string()>& piece, rusage* usage,
                            long* startKilobytes) {
    void* shared = MAP_FAILED;
    if (startKilobytes) {
        shared = ::mmap(nullptr, sizeof(long), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared == MAP_FAILED) return "no memory shared with the child";
        *static_cast<long*>(shared) = -1;
    }
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "no pipe to the child";
    const pid_t pid = ::fork();
    if (pid < 0) return "no child";
    if (pid == 0) {
        ::close(pipeFds[0]);
        const int out = pipeFds[1];
        std::string found;
        if (state == ChildState::NoFileHandleLeft) {
            rlimit lim{};
            ::getrlimit(RLIMIT_NOFILE, &lim);
            lim.rlim_cur = 256;
            if (::setrlimit(RLIMIT_NOFILE, &lim) != 0) found = "the file handle limit cannot be lowered";
            takenFileHandles().reserve(static_cast<std::size_t>(lim.rlim_cur));
            for (int fd; found.empty() && (fd = ::fcntl(0, F_DUPFD_CLOEXEC, 0)) >= 0;) takenFileHandles().push_back(fd);
            if (found.empty() && errno != EMFILE) found = "the descriptors did not run out";
        } else if (state == ChildState::Unprivileged && ::geteuid() == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) found = "cannot become nobody";
        }
        if (shared != MAP_FAILED) *static_cast<long*>(shared) = peakResidentKilobytes();
        if (found.empty()) found = piece();
        std::size_t done = 0;
        while (done < found.size()) {
            const ssize_t n = ::write(out, found.data() + done, found.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string said;
    char buf[512];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        said.append(buf, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    rusage own{};
    while (::wait4(pid, &status, 0, &own) < 0 && errno == EINTR) {
    }
    if (usage) *usage = own;
    if (shared != MAP_FAILED) {
        *startKilobytes = *static_cast<long*>(shared);
        ::munmap(shared, sizeof(long));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child did not end well: " + said;
    return said;
}

inline std::string inChild(ChildState state, const std::function<std::string()>& piece) {
    return runChild(state, piece, nullptr, nullptr);
}

// A piece run in a child of its own whose memory is measured apart from the
// test process and from every other child it has run.
struct MeasuredChild {
    std::string found;         // what the piece found wrong, "" when nothing
    long grownKilobytes = -1;  // the most memory the piece held above what the child began with
};

inline MeasuredChild inChildMeasured(const std::function<std::string()>& piece) {
    rusage usage{};
    long start = -1;
    MeasuredChild run;
    run.found = runChild(ChildState::AsItIs, piece, &usage, &start);
    if (start < 0) {
        if (run.found.empty()) run.found = "the child's memory at its start was not read";
        return run;
    }
    // ru_maxrss is in kilobytes on Linux.
    run.grownKilobytes = usage.ru_maxrss > start ? usage.ru_maxrss - start : 0;
    return run;
}

}  // namespace vexal::test
