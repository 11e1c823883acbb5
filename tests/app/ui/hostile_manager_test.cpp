// A live-timing manager that misbehaves never holds up timing. The live
// link's socket is the one the program makes; the manager is a real TCP peer
// on 127.0.0.1: one that never reads what it is sent, one that floods the
// link with bytes of its own.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

#include "app/program.h"
#include "live/live_link.h"
#include "support_qt/program_rig.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::tod;

class QtPump : public EventPump {
public:
    void processEvents() override { QCoreApplication::processEvents(); }
};

// A listening socket on 127.0.0.1 (a free port).
int listenOnLoopback(int& port, int receiveBuffer = 0) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof at;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &len) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(at.sin_port);
    return fd;
}

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// A one-course race timed with the live link on, over the program's own
// live-link socket.
struct LiveTimedRace {
    test::ProgramRig program{"test_app_ui"};
    // The program's own live-link socket.
    Link* socket = builtSocket(program);
    QtPump pump;
    test::TimingRace race{{}, socket, &pump};

    static Link* builtSocket(test::ProgramRig& rig) {
        rig.chooseLanguage();
        return rig.build().app.links.LTSock.get();
    }

    explicit LiveTimedRace(int port) {
        RaceSettings& s = race.rig.race;
        s.LiveLinkOn = true;
        s.LivePcAddress = "127.0.0.1";
        s.cat(1).CatCodex = "XY7100";
        EXPECT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
        live().LivePort = port;
    }
    LiveLink& live() { return race.rig.live(); }
};

TEST(HostileManager, OneThatNeverReadsFailsTheLinkAndTimingGoesOn) {
    int port = 0;
    // The manager accepts nothing and reads nothing: connections wait in its
    // backlog, and what is sent fills the buffers up to it.
    const int manager = listenOnLoopback(port, 4096);
    ASSERT_GE(manager, 0);
    LiveTimedRace timed(port);
    test::TimingRace& race = timed.race;
    race.start();
    race.openCourses();
    ASSERT_TRUE(timed.live().LiveLinkOpen);

    // Frames of 8 KB: the link fails once the manager takes no more, after
    // a bounded number of them; every send returns.
    const std::string frame = std::string(8190, 'x') + "\r\n";
    constexpr int MostFrames = 4000;  // 32 MB: far more than any socket buffers
    int sent = 0;
    QElapsedTimer cap;
    cap.start();
    while (sent < MostFrames && timed.live().LiveLinkOpen && cap.elapsed() < 60000) {
        if (timed.live().sendFrame(frame)) ++sent;
    }
    EXPECT_FALSE(timed.live().LiveLinkOpen) << sent << " frames sent";
    EXPECT_LT(sent, MostFrames);
    EXPECT_EQ(timed.socket->state(), LinkState::Error);

    // Timing goes on while the link is down.
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C1", tod(10, 2, 5, 50));
    EXPECT_EQ(TrimStr(race.racer(1).E1Sec), "00065.50");

    // The polls of the timing loop connect it afresh, as after any failure.
    // The events run between the ticks, as in the program.
    for (int i = 0; i < 200 && !timed.live().LiveLinkOpen; ++i) {
        race.tick();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_TRUE(timed.live().LiveLinkOpen);
    EXPECT_TRUE(timed.live().sendFrame("{0}HEARTBEAT{EOP}\r\n"));
    timed.live().screenClosed();
    ::close(manager);
}

TEST(HostileManager, OneThatFloodsTheLinkIsReadAndDroppedInBoundedMemory) {
    int port = 0;
    const int listening = listenOnLoopback(port);
    ASSERT_GE(listening, 0);
    constexpr long FloodBytes = 48L * 1024 * 1024;
    std::atomic<long> flooded{0};
    std::atomic<bool> stop{false};
    // The manager floods whichever connection the program opened last (the
    // link is closed and opened again around standings).
    ::fcntl(listening, F_SETFL, O_NONBLOCK);
    std::thread flood([&] {
        int s = -1;
        const std::string chunk(64 * 1024, 'z');
        while (!stop && flooded < FloodBytes) {
            if (const int next = ::accept(listening, nullptr, nullptr); next >= 0) {
                if (s >= 0) ::close(s);
                s = next;
                timeval wait{0, 20000};
                ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
            }
            if (s < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            const ssize_t n = ::send(s, chunk.data(), chunk.size(), MSG_NOSIGNAL);
            if (n > 0) {
                flooded += n;
            } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                ::close(s);
                s = -1;
            }
        }
        if (s >= 0) ::close(s);
    });

    LiveTimedRace timed(port);
    test::TimingRace& race = timed.race;
    race.start();
    race.openCourses();
    ASSERT_TRUE(timed.live().LiveLinkOpen);
    const long before = residentKb();

    // The program's events run between ticks while racers are timed.
    int bib = 0;
    long peak = before;
    for (int i = 0; i < 200000 && flooded < FloodBytes; ++i) {
        QCoreApplication::processEvents();
        if (i % 20 == 0 && bib < 20) {
            ++bib;
            race.pulse("C0", tod(10, 1, 0) + bib * 30 * 100000);
        }
        race.tick();
        if (i % 100 == 0) peak = std::max(peak, residentKb());
    }
    stop = true;
    flood.join();
    ::close(listening);

    // All of it was read (the manager could send it) and dropped.
    EXPECT_GE(flooded.load(), FloodBytes);
    EXPECT_LT(peak - before, 16L * 1024) << "kB grown while " << flooded << " bytes came in";
    EXPECT_TRUE(timed.live().LiveLinkOpen);
    // Timing went on.
    EXPECT_GE(race.onCourse().size(), 2u);
    timed.live().screenClosed();
}

}  // namespace
}  // namespace vexal
