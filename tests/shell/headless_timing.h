#pragma once
// The timing workflow's surroundings without windows: the timing screen's
// showing loads the session (as the screen's start does) and is counted, and
// the pause before a board result moves a test clock on, which stands still
// until it is moved.

#include <gtest/gtest.h>

#include "shell/timing_workflow.h"

namespace vexal::test {

class HeadlessTimingScreen final : public TimingWindows {
public:
    int shown = 0, hidden = 0;
    // The operator's boxes of the App the screen stands beside: bibs and
    // categories are asked in their typed-answer box.
    Boxes* boxes = nullptr;
    void showTimingScreen(TimingSession& session) override {
        ++shown;
        session.Load();
    }
    void hideTimingScreen() override { ++hidden; }
    std::optional<std::string> askBibQuery(const BibQueryTexts& texts) override {
        if (!boxes) {
            ADD_FAILURE() << "a bib was asked before the screen knew the App's boxes";
            return std::nullopt;
        }
        return TypedAnswerBibBox(*boxes).askBibQuery(texts);
    }
};

template <class TestClock>
class MovingPause final : public ResultPause {
public:
    explicit MovingPause(TestClock& clock) : clock_(clock) {}
    void pauseBeforeResult(std::int64_t ms) override { clock_.advanceMs(ms); }

private:
    TestClock& clock_;
};

}  // namespace vexal::test
