#pragma once
// A listening socket on 127.0.0.1 that plays a TCP timer: the program
// connects to port(), the test takes the connection and sends the timer's
// lines over it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "support/virtual_serial_pair.h"

namespace vexal::test {

class TcpTimer {
public:
    TcpTimer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener_, 4);
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~TcpTimer() {
        dropClient();
        stopListening();
    }
    TcpTimer(const TcpTimer&) = delete;
    TcpTimer& operator=(const TcpTimer&) = delete;

    int port() const { return port_; }
    // Whether a connection of the program waits to be taken.
    bool connectionWaiting() const {
        if (listener_ < 0) return false;
        fd_set set;
        FD_ZERO(&set);
        FD_SET(listener_, &set);
        timeval tv{0, 0};
        return ::select(listener_ + 1, &set, nullptr, nullptr, &tv) > 0;
    }
    // Takes the connection the program made (it waits in the backlog).
    bool accept() {
        dropClient();
        client_ = ::accept(listener_, nullptr, nullptr);
        if (client_ < 0) return false;
        int one = 1;
        ::setsockopt(client_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return true;
    }
    bool send(const std::string& bytes) const { return writeAllFd(client_, bytes); }
    std::string receive(int timeoutMs) const { return readFd(client_, timeoutMs, 30); }
    // What the program sent, once at least `bytes` bytes came (a busy machine
    // may pass one write on in pieces), at most timeoutMs in all.
    std::string receiveAtLeast(std::size_t bytes, int timeoutMs) const { return readFd(client_, timeoutMs, 30, bytes); }
    // Whether the program ended the connection taken (the timer reads its end)
    // within the time given.
    bool clientSeesEnd(int timeoutMs) const {
        if (client_ < 0) return false;
        for (int waited = 0; waited <= timeoutMs; waited += 10) {
            fd_set set;
            FD_ZERO(&set);
            FD_SET(client_, &set);
            timeval tv{0, 10000};
            if (::select(client_ + 1, &set, nullptr, nullptr, &tv) > 0) {
                char byte;
                const ssize_t got = ::recv(client_, &byte, 1, 0);
                if (got <= 0) return true;
            }
        }
        return false;
    }
    void dropClient() {
        if (client_ >= 0) ::close(client_);
        client_ = -1;
    }
    void stopListening() {
        if (listener_ >= 0) ::close(listener_);
        listener_ = -1;
    }

private:
    int listener_ = -1;
    int client_ = -1;
    int port_ = 0;
};

}  // namespace vexal::test
