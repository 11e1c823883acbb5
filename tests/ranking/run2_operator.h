#pragma once
// The operator of the run-2 questions in the ranking tests: each question is
// answered by the caption of the button to press ("Yes", "No", "Cancel"),
// after checking that the box asks what the script expects next; the number
// boxes take their answers from the same script.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/text_routines.h"
#include "support/scripted_ui.h"

namespace vexal::test {

struct Say {
    std::string question;  // a piece of the prompt
    std::string answer;    // a button caption without "&", or the number typed ("Cancel" closes a number box)
};

class CaptionOperator : public ScriptedUi {
public:
    std::deque<Say> script;
    // Prompts the script did not expect, and the defaults each number box offered.
    std::vector<std::string> unexpected;
    std::vector<std::pair<std::string, int>> numberDefaults;
    // Called as a number box comes up, before it is answered.
    std::function<void()> beforeNumber;

    int showButtonBox(const ButtonBoxRequest& request) override {
        ScriptedUi::showButtonBox(request);
        const std::string answer = next(request.prompt);
        if (answer.empty()) return 0;
        for (int k = 0; k < 4; ++k)
            if (!request.captions[k].empty() && StripHotKeys(request.captions[k]) == answer) return k + 1;
        if (StripHotKeys(request.cancelCaption) == answer) return 0;
        unexpected.push_back("no button \"" + answer + "\" on: " + request.prompt);
        return 0;
    }

    // The number box: the number typed and Okay, or "Cancel" (closed).
    InputBoxAnswer showInputBox(const InputBoxRequest& request) override {
        numberDefaults.emplace_back(request.box.prompt, std::stoi(request.defaultText));
        if (beforeNumber) beforeNumber();
        const std::string answer = next(request.box.prompt);
        if (answer.empty() || answer == "Cancel") return InputBoxAnswer{0, request.defaultText};
        return InputBoxAnswer{1, answer};
    }

    // Prompts compared without their line breaks and blanks.
    static std::string squeezed(const std::string& text) {
        std::string out;
        for (char ch : text)
            if (ch != ' ' && ch != '\n' && ch != '\r') out += ch;
        return out;
    }

private:
    std::string next(const std::string& prompt) {
        if (script.empty() || squeezed(prompt).find(squeezed(script.front().question)) == std::string::npos) {
            unexpected.push_back(prompt);
            return {};
        }
        const std::string answer = script.front().answer;
        script.pop_front();
        return answer;
    }
};

}  // namespace vexal::test
