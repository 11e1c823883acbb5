#pragma once
// A UiPort for tests: answers are queued per kind of box, every box shown is
// recorded with its text. A box asked for with no queued answer gets the
// default answer of its kind (cancel / closed) and is still recorded.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/ui_port.h"

namespace vexal::test {

struct ShownBox {
    std::string kind;  // "button", "input", "list", "long", "flash", "warning", "plain", "sound", "beep"
    std::string title;
    std::string text;                  // prompt, flash lines joined by '\n', warning text or sound name
    std::vector<std::string> buttons;  // captions 1..4 then the cancel caption
    int defaultButton = 0;
};

class ScriptedUi : public UiPort {
public:
    // Queue answers.
    std::deque<int> buttonAnswers;
    std::deque<InputBoxAnswer> inputAnswers;
    std::deque<std::optional<std::string>> listAnswers;
    std::deque<int> longMessageAnswers;

    // What was shown, in order.
    std::vector<ShownBox> shown;
    bool flashVisible = false;
    FlashRequest lastFlash;
    std::string warningText;
    InputBoxRequest lastInput;       // the last typed-answer box asked for
    ButtonBoxRequest lastButtonBox;  // the last button box asked for
    bool simulateBoxOpen = false;
    // What the operator does while a button box stands, before answering it
    // (mends what an error box reports, say).
    std::function<void(const ButtonBoxRequest&)> whileBoxStands;

    int showButtonBox(const ButtonBoxRequest& request) override;
    InputBoxAnswer showInputBox(const InputBoxRequest& request) override;
    std::optional<std::string> showListBox(const std::string& prompt, const std::vector<std::string>& choices,
                                           int defaultIndex) override;
    int showLongMessage(const std::vector<std::string>& lines) override;
    bool boxOpen() const override { return simulateBoxOpen; }
    void showPlainMessage(const std::string& title, const std::string& text) override;
    void showFlash(const FlashRequest& request) override;
    void hideFlash() override;
    void showWarning(const std::string& text) override;
    void playSound(const std::string& name) override;
    void beep() override;

    // Boxes of one kind, and the text of the last modal box.
    std::vector<ShownBox> ofKind(const std::string& kind) const;
    std::string lastBoxText() const;
};

// Scripted boxes where a box that only tells the operator something (one
// Okay button) answers itself without taking a scripted answer, so a script
// lists only the real questions.
class MessageAnsweringUi : public ScriptedUi {
public:
    int showButtonBox(const ButtonBoxRequest& request) override {
        int shownButtons = 0, okayAt = 0;
        for (int k = 0; k < 4; ++k) {
            if (!request.captions[k].empty()) {
                ++shownButtons;
                if (request.captions[k] == "&Okay" || request.captions[k] == "OK") okayAt = k + 1;
            }
        }
        if (shownButtons == 1 && okayAt > 0) {
            ShownBox b;
            b.kind = "message";
            b.title = request.title;
            b.text = request.prompt;
            shown.push_back(b);
            return okayAt;
        }
        return ScriptedUi::showButtonBox(request);
    }
    // The texts of the messages shown, in order.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& b : shown)
            if (b.kind == "message") out.push_back(b.text);
        return out;
    }
    // The prompts of the questions asked (button and input boxes), in order.
    std::vector<std::string> questions() const {
        std::vector<std::string> out;
        for (const auto& b : shown)
            if (b.kind == "button" || b.kind == "input") out.push_back(b.text);
        return out;
    }
};

}  // namespace vexal::test
