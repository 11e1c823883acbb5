#pragma once
// The timing workflow's surroundings without windows: the timing screen's
// showing loads the session (as the screen's start does) and is counted, and
// the pause before a board result moves a test clock on, which stands still
// until it is moved.

#include <gtest/gtest.h>

#include "shell/timing_workflow.h"
#include "shell/typed_answer_bib_box.h"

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
    // No list windows: the category and bib lists are counted, and a stacked
    // pulse is picked in the boxes' pick list.
    int catLists = 0, bibLists = 0;
    void showCatList(PickLists&) override { ++catLists; }
    void showBibList(PickLists&) override { ++bibLists; }
    std::string showPulseList(PickLists&, const std::vector<std::string>& lines, const std::string& caption,
                              const std::string& notes, const std::string&) override {
        if (!boxes) {
            ADD_FAILURE() << "a pulse was picked before the screen knew the App's boxes";
            return {};
        }
        return pickPulseInBoxes(*boxes, lines, caption, notes);
    }
    void sendKey(int) override {}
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
