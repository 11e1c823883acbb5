// The PC's own address, whose network part a device linked by TCP is
// offered and checked against: the first IPv4 address, other than a
// loopback one, of an interface that is up and running. Held on a network of the test's own:
// a child of the test program in a network namespace of its own, with
// virtual Ethernet pairs (veth) that carry no traffic, reads it. Where no
// such network can be made (no right to, no veth links), it is skipped.

#include <gtest/gtest.h>
#include <sched.h>

#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/qt_network_info.h"

namespace vexal::test {
namespace {

// A network namespace with a veth pair can be made here (the right to make
// one, iproute2's ip and the kernel's veth links).
bool ownNetworkAllowed() {
    return std::system("unshare -n ip link add t0 type veth peer name t1 >/dev/null 2>&1") == 0;
}

bool running(const char* name) {
    return QNetworkInterface::interfaceFromName(QString::fromLatin1(name))
        .flags()
        .testFlag(QNetworkInterface::IsRunning);
}

// In the child: a network of its own made by `script`, the named links
// running, then the address offered, written for the parent to read.
[[noreturn]] void offerAddressIn(const std::string& script, const std::vector<const char*>& runningLinks) {
    if (::unshare(CLONE_NEWNET) != 0) {
        std::fprintf(stderr, "no network namespace\n");
        std::_Exit(2);
    }
    if (std::system(("set -e\n" + script).c_str()) != 0) {
        std::fprintf(stderr, "the network was not made\n");
        std::_Exit(3);
    }
    // A link's carrier, and with it "running", is noted by the kernel a
    // moment after both its ends are up.
    QElapsedTimer t;
    t.start();
    auto allRunning = [&] {
        for (const char* name : runningLinks)
            if (!running(name)) return false;
        return true;
    };
    while (!allRunning() && t.elapsed() < 20000) QThread::msleep(10);
    if (!allRunning()) {
        std::fprintf(stderr, "the links are not running\n");
        std::_Exit(4);
    }
    std::fprintf(stderr, "address=[%s]\n", QtNetworkInfo().localAddress().c_str());
    std::fflush(stderr);
    std::_Exit(0);
}

TEST(LocalAddressRules, TheFirstIpv4AddressOfARunningLinkOtherThanALoopbackOneIsOffered) {
    if (!ownNetworkAllowed()) GTEST_SKIP() << "no network namespace with veth links can be made here";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // v0 is up with no carrier (its other end down); w0 runs with only a
    // loopback address, its other end w1 with only IPv6 (link-local); x0
    // runs with the address a peer can reach. The loopback lo stays down.
    const std::string noCarrier =
        "ip link add v0 type veth peer name v1\n"
        "ip addr add 10.1.1.1/24 dev v0\n"
        "ip link set v0 up\n";
    const std::string loopbackAndIpv6 =
        "ip link add w0 type veth peer name w1\n"
        "ip addr add 127.0.0.2/8 dev w0\n"
        "ip -6 addr add fd00::2/64 dev w1 nodad\n"
        "ip link set w0 up\n"
        "ip link set w1 up\n";
    const std::string reachable =
        "ip link add x0 type veth peer name x1\n"
        "ip addr add 10.3.3.1/24 dev x0\n"
        "ip link set x0 up\n"
        "ip link set x1 up\n";
    const struct {
        const char* network;
        std::string script;
        std::vector<const char*> runningLinks;
        const char* offered;  // as a pattern of the child's words
    } cases[] = {
        {"a link without carrier, a loopback and an IPv6 one, then 10.3.3.1", noCarrier + loopbackAndIpv6 + reachable,
         {"w0", "w1", "x0", "x1"}, "address=\\[10\\.3\\.3\\.1\\]"},
        {"no running link with an IPv4 address", noCarrier + loopbackAndIpv6, {"w0", "w1"}, "address=\\[\\]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.network);
        EXPECT_EXIT(offerAddressIn(c.script, c.runningLinks), ::testing::ExitedWithCode(0), c.offered);
    }
}

}  // namespace
}  // namespace vexal::test
