#pragma once
// The live manager's end of the live link as the tests keep it: no network,
// every frame the link writes kept in order.

#include <string>
#include <string_view>
#include <vector>

#include "devices/link.h"

namespace vexal::test {

// A socket to the manager that connects at once (unless refused, or held
// under way until answered) and keeps every frame written to it.
class KeptLink : public Link {
public:
    bool refuse = false;
    bool hold = false;
    std::vector<std::string> frames;
    int connects = 0;

    bool openSerial(const SerialSettings&) override { return false; }
    void connectTcp(const std::string&, int) override {
        ++connects;
        state_ = refuse ? LinkState::Error : hold ? LinkState::Connecting : LinkState::Open;
    }
    // The manager answers the connection under way.
    void answer() { state_ = LinkState::Open; }
    // The manager goes away.
    void drop() { state_ = LinkState::Error; }
    LinkState state() const override { return state_; }
    bool write(std::string_view bytes) override {
        if (state_ != LinkState::Open) return false;
        frames.emplace_back(bytes);
        return true;
    }
    std::string read() override { return {}; }
    bool waitForBytes(int) override { return false; }
    void close() override { state_ = LinkState::Closed; }
    std::string errorText() const override { return {}; }
    std::string deviceName() const override { return "manager"; }
    int takeLineError() override { return LineEvent::None; }

    // The frames written, with the time of day cut out.
    std::vector<std::string> timeless() const {
        std::vector<std::string> out;
        for (const std::string& f : frames) {
            const auto at = f.find("{1}");
            out.push_back(at == std::string::npos ? f : f.substr(0, at + 3) + f.substr(at + 16));
        }
        return out;
    }

private:
    LinkState state_ = LinkState::Closed;
};

}  // namespace vexal::test
