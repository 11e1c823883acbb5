#pragma once
// A pair of connected pseudo-terminals made by socat: what is written to one
// end comes out of the other, as on a null-modem cable. The program opens
// one end as its serial port; the test plays the device on the other end
// through a raw file descriptor. socat is stopped when the pair goes.

#include <string>

namespace vexal::test {

// How long a line must stay quiet before a read takes what came as the whole
// message. The bytes of one message can reach the test in pieces (socat relays
// what it has); on a loaded machine the gap between pieces can be long, so the
// window is generous. A read returns this much after its last byte.
constexpr int DefaultQuietMs = 250;

class VirtualSerialPair {
public:
    // Starts socat with both ends as links in folder. available() is false
    // when socat is missing or the ends did not appear.
    explicit VirtualSerialPair(const std::string& folder);
    ~VirtualSerialPair();
    VirtualSerialPair(const VirtualSerialPair&) = delete;
    VirtualSerialPair& operator=(const VirtualSerialPair&) = delete;

    static bool socatInstalled();
    bool available() const { return pid_ > 0 && deviceFd_ >= 0; }

    // The end the program opens.
    const std::string& programEnd() const { return programEnd_; }
    // The end the test plays the device on (raw mode, opened by the pair).
    const std::string& deviceEnd() const { return deviceEnd_; }
    int deviceFd() const { return deviceFd_; }

    // Writes every byte to the device end.
    bool write(const std::string& bytes) const;
    // Reads what the program sent, waiting at most timeoutMs for the first
    // byte and then until the line is quiet for quietMs.
    std::string read(int timeoutMs, int quietMs = DefaultQuietMs) const;
    // Reads what the program sent until at least `bytes` bytes came (at most
    // timeoutMs in all), then until the line is quiet for quietMs: a relay
    // slowed by a busy machine may pass one write on in pieces.
    std::string readAtLeast(std::size_t bytes, int timeoutMs, int quietMs = DefaultQuietMs) const;
    // What the program had written to its end before now, however slowly
    // the relay passes it on: a marker written at the program's end after
    // it is read up to, and left off. A marker that never came leaves a
    // note in the text, so that it matches nothing the program sends. Only
    // for a program whose writes are done when its call returns.
    std::string sentBefore(int timeoutMs) const;

private:
    int pid_ = -1;
    int deviceFd_ = -1;
    std::string programEnd_, deviceEnd_;
};

// The program's end of a pair opened by the test, as a second reader beside
// the program: what the device sends while the program holds its port
// closed comes out here whole, which shows that it waited untaken. (A pty
// end nobody holds open drops what comes to it, so the tap is opened before
// the device sends.)
class ProgramEndTap {
public:
    explicit ProgramEndTap(const VirtualSerialPair& pair);
    ~ProgramEndTap();
    ProgramEndTap(const ProgramEndTap&) = delete;
    ProgramEndTap& operator=(const ProgramEndTap&) = delete;

    bool open() const { return fd_ >= 0; }
    // Reads until at least `bytes` bytes came (at most timeoutMs in all).
    std::string readAtLeast(std::size_t bytes, int timeoutMs) const;
    // Writes to the program's end, as the program would: the device end
    // receives it after anything the program sent before.
    bool write(const std::string& bytes) const;

private:
    int fd_ = -1;
};

// Writes all bytes to a file descriptor (a pty end or a socket).
bool writeAllFd(int fd, const std::string& bytes);
// Reads from a descriptor: waits at most timeoutMs for the first byte, then
// until nothing comes for quietMs.
std::string readFd(int fd, int timeoutMs, int quietMs = DefaultQuietMs, std::size_t atLeast = 0);

// True where socat is not installed: the tests that need a pty pair are
// skipped with a word instead of failing.
inline bool socatMissing() {
    return !VirtualSerialPair::socatInstalled();
}

}  // namespace vexal::test
