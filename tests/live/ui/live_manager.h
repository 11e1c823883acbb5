#pragma once
// The federation's live-timing manager as the tests play it: a TCP listener
// on 127.0.0.1 (a free port) that takes every connection and keeps every
// byte it receives, cut into frames at CR LF. Waits run the Qt events until
// a condition holds, bounded so a fault fails instead of hanging.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "support_qt/wait_until.h"

namespace vexal::test {

class LiveManager {
public:
    explicit LiveManager(quint16 port = 0) { listen(port); }
    ~LiveManager() { stop(); }

    bool listen(quint16 port) {
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                if (probePort_ != 0 && s->peerPort() == probePort_) {
                    probeTaken_ = true;
                    s->abort();
                    s->deleteLater();
                    continue;
                }
                sockets_.push_back(s);
                ++connections;
                QObject::connect(s, &QTcpSocket::readyRead, [this, s] { bytes += s->readAll().toStdString(); });
                QObject::connect(s, &QTcpSocket::disconnected, [this] { ++closed; });
            }
        });
        return server_.listen(QHostAddress::LocalHost, port);
    }
    // The manager goes away: every connection dropped, nothing listens.
    void stop() {
        for (QTcpSocket* s : sockets_) {
            s->abort();
            s->deleteLater();
        }
        sockets_.clear();
        server_.close();
        QObject::disconnect(&server_, nullptr, nullptr, nullptr);
        QCoreApplication::processEvents();
    }
    int port() const { return server_.serverPort(); }

    // Waits until the manager has taken a connection the test makes now:
    // every connection the program began before it has been taken by then
    // (the listener takes them in the order they came). The test's own
    // connection counts neither among the connections nor the closed ones.
    bool takeProbe() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) return false;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        bool taken = false;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
            probePort_ = ntohs(a.sin_port);
            probeTaken_ = false;
            a.sin_port = htons(static_cast<quint16>(port()));
            taken = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                    waitUntil([this] { return probeTaken_; });
        }
        ::close(fd);
        probePort_ = 0;
        return taken;
    }

    // Frames received so far, without their CR LF.
    std::vector<std::string> frames() const {
        std::vector<std::string> out;
        std::size_t from = 0;
        for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", from)) {
            out.push_back(bytes.substr(from, at - from));
            from = at + 2;
        }
        return out;
    }
    // Frames of one kind ("HEARTBEAT", "ROSTER" ...).
    std::vector<std::string> frames(const std::string& name) const {
        std::vector<std::string> out;
        for (const std::string& f : frames())
            if (f.rfind("{0}" + name + "{1}", 0) == 0) out.push_back(f);
        return out;
    }

    std::string bytes;
    int connections = 0;
    int closed = 0;  // connections the program closed

private:
    QTcpServer server_;
    std::vector<QTcpSocket*> sockets_;
    quint16 probePort_ = 0;
    bool probeTaken_ = false;
};

// A manager PC that takes no connection: a socket on 127.0.0.1 that listens
// with a queue of one and never accepts, its queue filled by connections of
// its own. A further connection is never answered: it stays under way until
// the one connecting gives up.
class DeafManager {
public:
    DeafManager() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 0) != 0) return;
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // Connect until one is left waiting: the queue is full.
        for (int i = 0; i < 16 && !full_; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            fillers_.push_back(fd);
            ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
            pollfd p{fd, POLLOUT, 0};
            full_ = ::poll(&p, 1, 300) == 0;
        }
    }
    ~DeafManager() {
        for (int fd : fillers_) ::close(fd);
        if (listener_ >= 0) ::close(listener_);
    }
    DeafManager(const DeafManager&) = delete;
    DeafManager& operator=(const DeafManager&) = delete;
    int port() const { return port_; }
    // A connection to it is no longer answered.
    bool full() const { return full_; }

private:
    int listener_ = -1;
    int port_ = 0;
    bool full_ = false;
    std::vector<int> fillers_;
};

// Runs the events until done() holds, with the widget tests' cap.
inline bool waitFor(const std::function<bool()>& done) {
    return waitUntil(done);
}

// The program's event pump: Qt's events.
class QtEventPump : public EventPump {
public:
    void processEvents() override { QCoreApplication::processEvents(); }
};

// The frame with its time of day ("{1}hh:mm:ss.mmm0") replaced by "{1}T".
inline std::string withoutTime(const std::string& frame) {
    const auto at = frame.find("{1}");
    if (at == std::string::npos || frame.size() < at + 16) return frame;
    return frame.substr(0, at + 3) + "T" + frame.substr(at + 16);
}

}  // namespace vexal::test
