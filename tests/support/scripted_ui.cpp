/*
 * Stands in for the operator: each call that shows or sounds something appends a ShownBox to
 * shown, and a box that wants an answer then takes the front one of its kind's queue. With that
 * queue empty it returns the kind's default, so a script that runs short does not block. Since all
 * kinds share the one list, a test can check their order as well as their texts.
 */
#include "scripted_ui.h"

namespace vexal::test {

namespace {
ShownBox recordButtonBox(const char* kind, const ButtonBoxRequest& r) {
    ShownBox b;
    b.kind = kind;
    b.title = r.title;
    b.text = r.prompt;
    // Empty captions are kept, so a button's place in the list still matches its number and the
    // cancel caption comes last.
    for (const auto& c : r.captions) b.buttons.push_back(c);
    b.buttons.push_back(r.cancelCaption);
    b.defaultButton = r.defaultButton;
    return b;
}
}  // namespace

int ScriptedUi::showButtonBox(const ButtonBoxRequest& request) {
    shown.push_back(recordButtonBox("button", request));
    lastButtonBox = request;
    // Runs after the box is recorded but before the queue is looked at, so the callback can still
    // queue the answer to this very box.
    if (whileBoxStands) whileBoxStands(request);
    // While simulateBoxOpen is set the queued answers stay untouched for later boxes.
    if (simulateBoxOpen || buttonAnswers.empty()) return 0;
    int a = buttonAnswers.front();
    buttonAnswers.pop_front();
    return a;
}

InputBoxAnswer ScriptedUi::showInputBox(const InputBoxRequest& request) {
    shown.push_back(recordButtonBox("input", request.box));
    lastInput = request;
    // Without a scripted answer the box returns button 0 together with the default text, not an
    // empty one.
    if (simulateBoxOpen || inputAnswers.empty()) return InputBoxAnswer{0, request.defaultText};
    auto a = inputAnswers.front();
    inputAnswers.pop_front();
    return a;
}

std::optional<std::string> ScriptedUi::showListBox(const std::string& prompt, const std::vector<std::string>& choices,
                                                   int defaultIndex) {
    ShownBox b;
    b.kind = "list";
    b.text = prompt;
    b.buttons = choices;
    b.defaultButton = defaultIndex;
    shown.push_back(b);
    if (simulateBoxOpen || listAnswers.empty()) return std::nullopt;
    // A queued nullopt plays a cancelled list in the middle of a script, with later answers still
    // to come.
    auto a = listAnswers.front();
    listAnswers.pop_front();
    return a;
}

int ScriptedUi::showLongMessage(const std::vector<std::string>& lines) {
    ShownBox b;
    b.kind = "long";
    for (const auto& l : lines) b.text += l + "\n";
    shown.push_back(b);
    // Unlike the button, input and list boxes, this one takes its queued answer even while
    // simulateBoxOpen is set.
    if (longMessageAnswers.empty()) return 0;
    int a = longMessageAnswers.front();
    longMessageAnswers.pop_front();
    return a;
}

void ScriptedUi::showPlainMessage(const std::string& title, const std::string& text) {
    ShownBox b;
    b.kind = "plain";
    b.title = title;
    b.text = text;
    b.buttons = {"OK"};
    shown.push_back(b);
}

void ScriptedUi::showFlash(const FlashRequest& request) {
    ShownBox b;
    b.kind = "flash";
    b.title = request.title;
    for (size_t i = 0; i < request.lines.size(); ++i) b.text += (i ? "\n" : "") + request.lines[i];
    shown.push_back(b);
    flashVisible = true;
    lastFlash = request;
}

// Only the flag changes: the flash stays in shown and lastFlash, so its text can be checked after
// it is gone.
void ScriptedUi::hideFlash() {
    flashVisible = false;
}

void ScriptedUi::showWarning(const std::string& text) {
    warningText = text;
    ShownBox b;
    b.kind = "warning";
    b.text = text;
    shown.push_back(b);
}

void ScriptedUi::playSound(const std::string& name) {
    ShownBox b;
    b.kind = "sound";
    b.text = name;
    shown.push_back(b);
}

void ScriptedUi::beep() {
    ShownBox b;
    b.kind = "beep";
    shown.push_back(b);
}

std::vector<ShownBox> ScriptedUi::ofKind(const std::string& kind) const {
    std::vector<ShownBox> out;
    for (const auto& b : shown)
        if (b.kind == kind) out.push_back(b);
    return out;
}

std::string ScriptedUi::lastBoxText() const {
    // Searched from the newest back, passing over flashes, warnings, sounds and plain or long
    // messages; empty when no such box was shown.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if (it->kind == "button" || it->kind == "input" || it->kind == "list") return it->text;
    return {};
}

}  // namespace vexal::test
