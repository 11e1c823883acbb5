// What the live link costs a timing pass while the live-timing manager PC
// cannot be reached: the timing loop's poll (and the heartbeat tick) over the
// program's own live-results link (QtLiveLink) to a manager on 127.0.0.1
// that takes no connection (it listens, its queue of connections is full, so
// a connection is never answered) and to one that is switched off (nothing
// listens on its port). Between passes the events run as the program's own
// event loop runs them between its timer ticks (here 20 ms apart instead of
// 100 ms, so that a run sees several reconnection attempts).
//
// longest_pass_ms is the longest pass seen; attempts counts the reconnections
// started. Timing must never wait for the manager: a pass stays far below
// the 100 ms tick whatever the manager does.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

#include "bench_race.h"
#include "live/live_link.h"
#include "live/ui/live_manager.h"
#include "platform/qt_link.h"
#include "support/live_timing_side.h"

namespace {

// The timing beside the live link: on-course information goes out, no run-1 ranks.
const vexal::test::LiveSide kTimingSide;

using namespace vexal;

// The PC clock with a real monotonic clock: the connection wait runs on it.
class SteadyClock : public Clock {
public:
    LocalDateTime now() const override { return {2026, 12, 12, 10, 0, 0, 0}; }
    std::int64_t monotonicMs() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

class QtPump : public EventPump {
public:
    void processEvents() override { QCoreApplication::processEvents(); }
};

QCoreApplication& qtApp() {
    static int argc = 1;
    static char name[] = "bench_qt_live_reconnect";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// A manager that is switched off: the port it listened on, closed again.
int switchedOffPort() {
    test::LiveManager manager;
    const int port = manager.port();
    manager.stop();
    return port;
}

void LivePassesWithoutManager(benchmark::State& state) {
    qtApp();
    const bool switchedOff = state.range(0) != 0;
    constexpr int Passes = 400;
    constexpr int BetweenPassesMs = 20;
    double longest = 0;
    int attempts = 0;
    for (auto _ : state) {
        // The deaf manager listens with its queue of connections full.
        std::optional<test::DeafManager> deaf;
        if (!switchedOff) deaf.emplace();
        const int port = switchedOff ? switchedOffPort() : deaf->port();
        BenchRace race("live");
        oneCategoryRace(race.s, race.dir, 1, "1-10");
        race.s.Cats[1].CatCodex = "XY7100";
        race.openRanking();
        SteadyClock clock;
        QtLiveLink socket;
        QtPump pump;
        LiveLink live(LiveParts{{race.s, race.boxes, race.texts, clock}, *race.ranking, kTimingSide.onCourse, kTimingSide.runOne, &socket, &pump});
        live.LivePort = port;
        race.s.LivePcAddress = "127.0.0.1";
        // Timing under way with the link down (the set-up's own attempt and
        // its box are not a pass).
        race.s.LiveLinkOn = false;
        live.connectForTiming();
        race.s.LiveLinkOn = true;
        live.LiveLinkOpen = false;
        QElapsedTimer pass;
        for (int i = 0; i < Passes; ++i) {
            const bool before = live.reconnecting();
            pass.start();
            live.pollLink();
            live.heartbeat();
            longest = std::max(longest, static_cast<double>(pass.nsecsElapsed()) / 1e6);
            if (!before && live.reconnecting()) ++attempts;
            QElapsedTimer idle;
            idle.start();
            while (idle.elapsed() < BetweenPassesMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        live.screenClosed();
    }
    state.counters["longest_pass_ms"] = longest;
    state.counters["attempts"] = attempts;
    state.counters["passes"] = Passes;
}
BENCHMARK(LivePassesWithoutManager)->Arg(0)->Arg(1)->ArgName("switched_off")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
