#pragma once
// Scripted ports of the device layer for core tests: a link whose bytes
// arrive when the scripted clock says so, and notices that record what the
// operator was shown.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "devices/device_notices.h"
#include "devices/link.h"
#include "support/scripted_clock.h"

namespace vexal::test {

class ScriptedLink : public Link {
public:
    explicit ScriptedLink(ScriptedClock& clock) : clock_(clock) {}

    // What the test sets up.
    bool openFails = false;
    std::string failText = "port not found";
    int connectDelayMs = 20;  // a TCP connection comes up after this
    LinkState connectOutcome = LinkState::Open;
    bool writeFails = false;
    std::string device;  // what deviceName() answers
    // Called with every write: the device's answer, if any, is queued here.
    std::function<void(const std::string&)> onWrite;

    // What the program did.
    std::string written;
    std::vector<std::string> writes;
    SerialSettings openedWith;
    std::string host;
    int port = 0;
    int opens = 0, connects = 0, closes = 0;

    // Bytes that arrive now, or delayMs from now.
    void deliver(const std::string& bytes, std::int64_t delayMs = 0) {
        scheduled_.emplace_back(clock_.monotonic + delayMs, bytes);
    }
    // The device drops the connection (or the port fails).
    void fail(std::string text = "remote host closed the connection") {
        failText = std::move(text);
        state_ = LinkState::Error;
    }

    bool openSerial(const SerialSettings& settings) override {
        ++opens;
        openedWith = settings;
        if (openFails) {
            state_ = LinkState::Closed;
            return false;
        }
        state_ = LinkState::Open;
        return true;
    }
    void connectTcp(const std::string& h, int p) override {
        ++connects;
        host = h;
        port = p;
        state_ = LinkState::Connecting;
        connectAt_ = clock_.monotonic + connectDelayMs;
    }
    LinkState state() const override {
        if (state_ == LinkState::Connecting && connectOutcome != LinkState::Connecting &&
            clock_.monotonic >= connectAt_) {
            return connectOutcome;
        }
        return state_;
    }
    bool write(std::string_view bytes) override {
        if (writeFails || state() != LinkState::Open) return false;
        written.append(bytes);
        writes.emplace_back(bytes);
        if (onWrite) onWrite(std::string(bytes));
        return true;
    }
    std::string read() override {
        settle();
        release();
        std::string out;
        out.swap(arrived_);
        return out;
    }
    bool waitForBytes(int timeoutMs) override {
        release();
        if (!arrived_.empty()) return true;
        std::int64_t until = clock_.monotonic + std::max(timeoutMs, 0);
        for (const auto& [at, bytes] : scheduled_) until = std::min(until, std::max(at, clock_.monotonic));
        clock_.advanceMs(until - clock_.monotonic);
        release();
        return !arrived_.empty();
    }
    void close() override {
        ++closes;
        state_ = LinkState::Closed;
        arrived_.clear();
        scheduled_.clear();
    }
    std::string errorText() const override { return failText; }
    // The device the test says stands behind the port.
    std::string deviceName() const override { return device; }
    // The port sees a line error (a LineEvent code), reported once.
    int lineError = LineEvent::None;
    int takeLineError() override { return std::exchange(lineError, LineEvent::None); }

private:
    void settle() {
        if (state_ == LinkState::Connecting) state_ = state();
    }
    void release() {
        settle();
        if (state_ == LinkState::Closed) return;
        for (auto it = scheduled_.begin(); it != scheduled_.end();) {
            if (it->first <= clock_.monotonic) {
                arrived_ += it->second;
                it = scheduled_.erase(it);
            } else {
                ++it;
            }
        }
    }

    ScriptedClock& clock_;
    LinkState state_ = LinkState::Closed;
    std::int64_t connectAt_ = 0;
    std::deque<std::pair<std::int64_t, std::string>> scheduled_;
    std::string arrived_;
};

class RecordingNotices : public DeviceNotices {
public:
    std::vector<std::string>
        shown;                      // "msg 7", "msg 0 <text>", "flash <text>", "hide", "box <prompt>", "warning <text>"
    std::deque<int> buttonAnswers;  // answers of the retry box; none queued = cancel

    // Texts a test gives; any other number reads "#id".
    std::map<int, std::string> texts;
    std::string text(int id) override {
        const auto it = texts.find(id);
        return it != texts.end() ? it->second : "#" + std::to_string(id);
    }
    void showMsg(int msgNo, const std::string& text) override {
        shown.push_back("msg " + std::to_string(msgNo) + (text.empty() ? "" : " " + text));
    }
    void flash(const std::string& text) override { shown.push_back("flash " + text); }
    void hideFlash() override { shown.push_back("hide"); }
    int buttonBox(const std::string& prompt, const std::string& title, const std::string& button1) override {
        shown.push_back("box " + prompt + " " + title + " " + button1);
        if (buttonAnswers.empty()) return 0;
        const int a = buttonAnswers.front();
        buttonAnswers.pop_front();
        return a;
    }
    void showWarning(const std::string& text) override { shown.push_back("warning " + text); }

    bool showed(const std::string& entry) const {
        for (const auto& s : shown) {
            if (s == entry) return true;
        }
        return false;
    }
};

}  // namespace vexal::test
