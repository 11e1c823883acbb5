#pragma once
// The timing workflow's surroundings without windows: the timing screen's
// showing builds the screen's input over a view that records its pop-ups and
// pointer, starts it and loads the session (as the screen's start does), and
// is counted; the pause before a board result moves a test clock on, which
// stands still until it is moved.

#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "shell/timing_workflow.h"
#include "shell/typed_answer_bib_box.h"

namespace vexal::test {

// The timing screen's window side without a window: the pop-ups shown, each
// answered from a queue (nothing queued: closed without a choice), and the
// pointer.
class RecordingScreenView final : public ScreenInputView {
public:
    std::vector<std::pair<PopUp, std::string>> popUps;
    std::deque<bool> choose;
    Pointer pointer = Pointer::Default;
    bool showPopUp(PopUp menu, const std::string& item) override {
        popUps.emplace_back(menu, item);
        if (choose.empty()) return false;
        const bool chosen = choose.front();
        choose.pop_front();
        return chosen;
    }
    void setPointer(Pointer p) override { pointer = p; }
};

class HeadlessTimingScreen final : public TimingWindows {
public:
    int shown = 0, hidden = 0;
    RecordingScreenView view;
    // The operator's boxes of the App the screen stands beside: bibs and
    // categories are asked in their typed-answer box.
    Boxes* boxes = nullptr;
    // The keys and mouse of the screen last shown; it is kept after the
    // screen was taken down, until the next one is shown.
    ScreenInput& input() {
        if (!input_) ADD_FAILURE() << "the timing screen's keys were used before it was shown";
        return *input_;
    }
    void showTimingScreen(ScreenInputParts screen, ScreenCommands& commands) override {
        ++shown;
        input_ = std::make_unique<ScreenInput>(screen, commands, view);
        input_->reset();
        screen.session.Load();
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

private:
    std::unique_ptr<ScreenInput> input_;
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
