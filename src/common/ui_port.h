#pragma once
// The one way the core talks to the operator. The Qt program implements it
// with dialogs (src/platform); tests script the answers and record every box.
// The core lays out what a box shows (captions, cancel button, lines); an
// implementation only shows it and reports the operator's answer.

#include <optional>
#include <string>
#include <vector>

namespace vexal {

// Which icon a query box shows; chosen by the core from the box's title.
enum class BoxIcon { Query, Message, Error };

// One button box as the operator sees it. captions[k] is button k+1
// (button 1 stands right, next to the cancel button); an empty caption is a
// hidden button. The box answers 1..4, or 0 for the cancel button or a box
// closed without a button.
struct ButtonBoxRequest {
    std::string prompt;  // already wrapped: lines separated by '\n', none longer than 80
    int lineCount = 1;   // lines the prompt takes (sets the box's height)
    std::string title;
    BoxIcon icon = BoxIcon::Query;
    std::string captions[4];
    std::string cancelCaption;  // empty: no cancel button
    int defaultButton = 0;      // button that Enter presses: 1..4, 0 = the cancel button
};

// The answer of a box left without a button pressed (Esc, its window
// closed, or a box that could not be shown while another was open): its
// cancel button, except where that reads "Yes" (a question that shows "No"
// alone): then its "No", so that nothing acts for the operator.
inline int safeAnswer(const ButtonBoxRequest& r, const std::string& yes, const std::string& no) {
    if (!r.cancelCaption.empty() && r.cancelCaption == yes)
        for (int k = 1; k <= 4; ++k)
            if (r.captions[k - 1] == no) return k;
    return 0;
}

// The request of the plain system message box: the text under the title,
// the message icon and one OK button, which Enter presses.
inline ButtonBoxRequest plainMessageRequest(const std::string& title, const std::string& text) {
    ButtonBoxRequest r;
    r.title = title;
    r.prompt = text;
    r.icon = BoxIcon::Message;
    r.captions[1] = "OK";
    r.defaultButton = 2;
    return r;
}

// The typed-answer box: a button box with a text field under the prompt.
struct InputBoxRequest {
    ButtonBoxRequest box;
    std::string defaultText;
    // Field format of the entry field (see entry_field.h): the implementation
    // hands every key to FieldKeyPress/FieldKeyDown with these values and
    // overtypeMode as the overtype state. Enter accepted by the filter with
    // "&Okay" on button 1 and more than blanks in the field presses button 1.
    double formatCode = 1;
    int fieldLength = 70;  // characters the field takes by typing (at most 70)
    int decimals = 0;
    int overtypeMode = 0;  // 1: typed characters overwrite; the box may toggle it (Insert)
};

struct InputBoxAnswer {
    int button = 0;         // as ButtonBoxRequest
    std::string text;       // the field's text when the box closed
    int overtypeMode = -1;  // the overtype state when the box closed; -1: unchanged
};

// A top offset past the foot of any window: the flash box stands at its
// owner's bottom right corner, over the timing keys' legend, where it hides
// no row of the timing screen.
inline constexpr int FlashAtFoot = 1'000'000;

// A flash box: a modeless notice that stays until replaced or hidden.
struct FlashRequest {
    int topOffset = 1000;            // twips below the owner's top
    std::string title;               // already resolved (never empty)
    std::vector<std::string> lines;  // already cut to the box's width
    char alignment = 'L';            // 'L', 'C' or 'R'
    std::string owner;               // owner window's name; empty: the main window
};

class UiPort {
public:
    virtual ~UiPort() = default;

    // Modal boxes. While one is open a second request returns at once with
    // no answer (button 0 / nullopt) and boxOpen() is true.
    virtual int showButtonBox(const ButtonBoxRequest& request) = 0;
    virtual InputBoxAnswer showInputBox(const InputBoxRequest& request) = 0;
    // The list box: returns the chosen entry's text, or nullopt for Cancel.
    // defaultIndex is 1-based; 0 or less selects nothing.
    virtual std::optional<std::string> showListBox(const std::string& prompt, const std::vector<std::string>& choices,
                                                   int defaultIndex) = 0;
    // The long-message window: returns 0 Cancel, 1 Finish, 2 Next.
    virtual int showLongMessage(const std::vector<std::string>& lines) = 0;
    virtual bool boxOpen() const = 0;

    // The plain system message box with one OK button (missing texts, the
    // language check, a refused entry-field value). It is not the query box,
    // so it is shown even while a query box is open.
    virtual void showPlainMessage(const std::string& title, const std::string& text) {
        showButtonBox(plainMessageRequest(title, text));
    }

    // Modeless notices.
    virtual void showFlash(const FlashRequest& request) = 0;
    virtual void hideFlash() = 0;
    virtual void showWarning(const std::string& text) = 0;  // empty text removes it

    // Sounds: a named system sound ("Windows XP Exclamation", ...) and the beep.
    virtual void playSound(const std::string& name) = 0;
    virtual void beep() = 0;
};

}  // namespace vexal
