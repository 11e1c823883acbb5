#include "virtual_serial_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace vexal::test {

namespace {

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

bool VirtualSerialPair::socatInstalled() {
    // Asked once a test program: every pair and every test that needs one
    // asks, and each question starts a shell.
    static const bool installed = std::system("command -v socat >/dev/null 2>&1") == 0;
    return installed;
}

namespace {

// Serial ports are locked by their file name (LCK..name), so ends made by
// tests running side by side must not share a name.
std::string uniqueSuffix() {
    static std::atomic<int> made{0};
    return std::to_string(::getpid()) + "-" + std::to_string(++made);
}

}  // namespace

VirtualSerialPair::VirtualSerialPair(const std::string& folder) {
    const std::string suffix = uniqueSuffix();
    programEnd_ = folder + "/ttyProgram" + suffix;
    deviceEnd_ = folder + "/ttyDevice" + suffix;
    if (!socatInstalled()) return;
    const std::string a = "pty,raw,echo=0,link=" + programEnd_;
    const std::string b = "pty,raw,echo=0,link=" + deviceEnd_;
    // Spawned, not forked: a fork copies the sanitized test program's whole
    // map of memory only for the child to replace it at once.
    posix_spawn_file_actions_t quiet;
    ::posix_spawn_file_actions_init(&quiet);
    ::posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_adddup2(&quiet, 1, 2);
    std::string program = "socat";
    char* argv[] = {program.data(), const_cast<char*>(a.c_str()), const_cast<char*>(b.c_str()), nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, "socat", &quiet, nullptr, argv, environ);
    ::posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0 || pid <= 0) return;
    pid_ = pid;
    // socat makes the links as soon as it runs; on a loaded machine that can
    // take a while, so the bound is generous (it only matters when socat fails).
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(exists(programEnd_) && exists(deviceEnd_)) && std::chrono::steady_clock::now() < giveUp) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {  // socat ended without making the pair
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!exists(programEnd_) || !exists(deviceEnd_)) return;
    deviceFd_ = ::open(deviceEnd_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (deviceFd_ >= 0) {
        termios t{};
        if (::tcgetattr(deviceFd_, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(deviceFd_, TCSANOW, &t);
        }
    }
}

VirtualSerialPair::~VirtualSerialPair() {
    if (deviceFd_ >= 0) ::close(deviceFd_);
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

bool VirtualSerialPair::write(const std::string& bytes) const {
    return writeAllFd(deviceFd_, bytes);
}

std::string VirtualSerialPair::read(int timeoutMs, int quietMs) const {
    return readFd(deviceFd_, timeoutMs, quietMs);
}

std::string VirtualSerialPair::readAtLeast(std::size_t bytes, int timeoutMs, int quietMs) const {
    return readFd(deviceFd_, timeoutMs, quietMs, bytes);
}

std::string VirtualSerialPair::sentBefore(int timeoutMs) const {
    const ProgramEndTap tap(*this);
    const std::string marker = "\x1f<end of what was sent>\x1f";
    if (!tap.open() || !tap.write(marker)) return "<the program's end could not be written>";
    std::string got;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (got.size() < marker.size() || got.compare(got.size() - marker.size(), marker.size(), marker) != 0) {
        if (std::chrono::steady_clock::now() >= until) return got + "<the marker never came>";
        got += readFd(deviceFd_, 50, 0);
    }
    return got.substr(0, got.size() - marker.size());
}

ProgramEndTap::ProgramEndTap(const VirtualSerialPair& pair) {
    // The line's settings are left as they are: they are the program's too
    // while it holds the port (socat made the end raw, without echo).
    fd_ = ::open(pair.programEnd().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
}

ProgramEndTap::~ProgramEndTap() {
    if (fd_ >= 0) ::close(fd_);
}

std::string ProgramEndTap::readAtLeast(std::size_t bytes, int timeoutMs) const {
    return readFd(fd_, timeoutMs, DefaultQuietMs, bytes);
}

bool ProgramEndTap::write(const std::string& bytes) const {
    return writeAllFd(fd_, bytes);
}

bool writeAllFd(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 1000) <= 0) return false;
    }
    return true;
}

std::string readFd(int fd, int timeoutMs, int quietMs, std::size_t atLeast) {
    std::string out;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int wait = timeoutMs;
    while (true) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, wait) <= 0 || !(p.revents & POLLIN)) break;
        char buf[4096];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        wait = quietMs;
        if (out.size() < atLeast) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            wait = std::max<int>(0, static_cast<int>(left.count()));
        }
    }
    return out;
}

}  // namespace vexal::test
