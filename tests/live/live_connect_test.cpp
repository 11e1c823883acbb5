// The live link's connection to the manager: a TCP connection comes up while
// the program's events run, so the link's wait for it runs them; a manager
// that never answers is given up after the wait, and timing goes on.

#include <gtest/gtest.h>

#include <string>

#include "devices/link.h"
#include "live/live_link.h"
#include "ranking/race_folder.h"
#include "support/live_timing_side.h"

namespace vexal::live_connect_test {
namespace {

const test::LiveSide kTimingSide;

// A socket whose connection is brought up by the event loop (as a Qt socket's
// is): waiting for bytes lets time pass but runs no events.
class EventDrivenLink : public Link, public EventPump {
public:
    explicit EventDrivenLink(test::ScriptedClock& clock) : clock_(clock) {}

    int passesUntilOpen = 3;  // event passes the connection takes; -1: never
    int passes = 0;
    int connects = 0;

    void processEvents() override {
        ++passes;
        if (state_ == LinkState::Connecting && passesUntilOpen >= 0 && passes >= passesUntilOpen)
            state_ = LinkState::Open;
    }
    bool openSerial(const SerialSettings&) override { return false; }
    void connectTcp(const std::string&, int) override {
        ++connects;
        passes = 0;
        state_ = LinkState::Connecting;
    }
    LinkState state() const override { return state_; }
    bool write(std::string_view) override { return state_ == LinkState::Open; }
    std::string read() override { return {}; }
    bool waitForBytes(int timeoutMs) override {
        clock_.advanceMs(timeoutMs);
        return false;
    }
    void close() override { state_ = LinkState::Closed; }
    std::string errorText() const override { return {}; }
    std::string deviceName() const override { return "127.0.0.1:8888"; }
    int takeLineError() override { return LineEvent::None; }

private:
    test::ScriptedClock& clock_;
    LinkState state_ = LinkState::Closed;
};

TEST(LiveConnect, TheWaitRunsTheEventsThatBringTheConnectionUpAndGivesUpOnASilentManager) {
    struct Case {
        const char* name;
        int passesUntilOpen;
        bool connected;
    };
    const Case cases[] = {{"the manager answers", 3, true}, {"the manager never answers", -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::RaceFolder race({"1-20"});
        race.s.LiveLinkOn = true;
        race.s.LivePcAddress = " 127.0.0.1 ";
        EventDrivenLink link(race.clock);
        link.passesUntilOpen = c.passesUntilOpen;
        LiveLink live{LiveParts{race.s, race.boxes, race.texts, race.clock,
                                *race.ranking,
                                kTimingSide.onCourse,
                                kTimingSide.runOne,
                                &link,
                                &link}};
        const std::int64_t before = race.clock.monotonic;
        EXPECT_EQ(live.ConnectLiveLink(), c.connected);
        EXPECT_EQ(link.connects, 1);
        EXPECT_EQ(link.state(), c.connected ? LinkState::Open : LinkState::Closed);
        if (c.connected) {
            EXPECT_EQ(link.passes, 3);
            EXPECT_LT(race.clock.monotonic - before, 2000);
        } else {
            EXPECT_GT(race.clock.monotonic - before, 2000) << "given up only after the wait";
            EXPECT_EQ(live.LiveCommsError, 1);
        }
    }
}

}  // namespace
}  // namespace vexal::live_connect_test
