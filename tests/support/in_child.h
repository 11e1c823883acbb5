#pragma once
// Runs a piece of a test in a forked child: one whose process has been
// changed in a way the test process must not be (every file handle used up,
// so an open fails with EMFILE whoever runs the test, root too; or the user
// changed to one without any privilege), or one whose memory is measured
// apart (getrusage(RUSAGE_CHILDREN) once it has ended). The piece returns what it found wrong ("" when
// nothing); the parent gets that text back, or why the child did not end.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

inline std::string inChild(ChildState state, const std::function<std::string()>& piece) {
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
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child did not end well: " + said;
    return said;
}

}  // namespace vexal::test
