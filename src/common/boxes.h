#pragma once
// The operator's boxes: questions, messages, typed answers, lists, flash and
// warning notices and the error box. Boxes lays out what each box shows (the
// buttons and their captions, the cancel button, the wrapped prompt, the
// flash lines) and hands it to the UiPort; the answers come back as numbers or
// captions. Every subsystem asks the operator through one Boxes object.

#include <functional>
#include <string>
#include <vector>

#include "common/error_state.h"
#include "common/text_routines.h"
#include "common/texts.h"
#include "common/ui_port.h"

namespace vexal {

// ---- Pure layout rules (no box is shown) ----

// The icon that belongs to a title: "Error Message" the error icon, "Vexal
// Message" the message icon, any other title the query icon.
BoxIcon iconForTitle(const Texts& texts, const std::string& title);

// The button box for the given captions: hidden buttons, the cancel caption
// by its rules, the default button (the leftmost shown button, as the box's
// focus rests there) and the wrapped prompt (an empty prompt reads "Depress
// Okay to Continue").
ButtonBoxRequest layoutButtonBox(const Texts& texts, const std::string& prompt, const std::string& title,
                                 const std::string& c1, const std::string& c2, const std::string& c3,
                                 const std::string& c4, const std::string& cancelCaption);

// Wraps a prompt into lines of at most 80 characters: carriage returns cut
// (not inside double quotes), empty pieces are dropped, long pieces break at
// a blank. Returns the lines; lineCount() of the box is their number (1 for none).
std::vector<std::string> wrapPrompt(const std::string& prompt);

// Cuts a flash text into lines of at most 65 characters, breaking at the
// last blank; carriage returns end lines, line feeds are dropped. All lines
// are returned; the box shows the first FlashMaxLines.
inline constexpr int FlashLineWidth = 65;
inline constexpr int FlashMaxLines = 22;
std::vector<std::string> cutFlashLines(const std::string& text);
// The flash box's height in twips for n lines shown.
inline int flashBoxHeight(int linesShown) {
    return linesShown * 300 + 600;
}

// The long-message window's entries: the text cut at each CR LF; a last piece
// without one is an entry too.
std::vector<std::string> splitLongMessage(const std::string& msgDisplay);

// The answers AskAllowed accepts, cut from "Y/N" or "/1/2/3" (a leading "/"
// accepts an empty answer), with the field's width and format code.
struct AllowedAnswers {
    std::vector<std::string> answers;
    int width = 1;
    double formatCode = 0;  // 4 when the answers' pattern is "#", else 0 (upper-case text)
    int dropped = 0;        // answers past the tenth (other than the last) that were left out
};
AllowedAnswers parseAllowedAnswers(const std::string& allowed);

// The two messages of a number too large for its field (message table
// entries 2 and 3): the value, then the largest value the field holds.
std::vector<std::string> fieldTooLargeMessages(const Texts& texts, double value, double limit);

// ---- The boxes ----

class Boxes {
public:
    Boxes(UiPort& ui, Texts& texts, ErrorState& errors);

    UiPort& ui() { return ui_; }
    Texts& texts() { return texts_; }
    ErrorState& errors() { return errors_; }

    // 1 = typed characters overwrite, 0 = they are inserted (Insert toggles it).
    int OvertypeMode = 0;
    // Distance in twips from the owner's top of the last flash box.
    int FlashTop = 1000;

    // Shows the button box: 1..4 for the button pressed, 0 for the cancel
    // button, a box closed without a button, or a box already open.
    // defaultButton: the button Enter presses (0 the cancel button); -1 the
    // layout's own (the leftmost shown).
    int ButtonBox(const std::string& prompt, const std::string& title, const std::string& c1 = {},
                  const std::string& c2 = {}, const std::string& c3 = {}, const std::string& c4 = {},
                  const std::string& cancelCaption = {}, int defaultButton = -1);
    // The same box, answered by the pressed button's caption (the cancel
    // button answers its caption: "&Cancel", "&No", "&Yes", "E&xit" or "&Ignore").
    std::string QueryButtons(const std::string& prompt, const std::string& title, const std::string& c1 = {},
                             const std::string& c2 = {}, const std::string& c3 = {}, const std::string& c4 = {},
                             const std::string& c5 = {});
    // A message with one Okay button, titled "Vexal Message".
    void OkayBox(const std::string& message);

    // The typed-answer box. Returns 1..4 or 0; answer receives the field's
    // text whichever button closed the box (unchanged when no box was shown).
    int InputQuery(const std::string& prompt, const std::string& defaultText, double formatCode, int length,
                   int decimals, std::string& answer, const std::string& title = {}, const std::string& c1 = {},
                   const std::string& c2 = {}, const std::string& c3 = {}, const std::string& c4 = {});
    // Asks until the typed answer is one of allowed ("Y/N"); "" on Cancel.
    std::string AskAllowed(const std::string& prompt, const std::string& allowed);
    // A number of up to three digits, the default offered; asked again when
    // left empty; 32767 when cancelled.
    int AskSmallNumber(int defaultValue, const std::string& prompt);
    // The list box. choices[0] is the first entry; defaultEntry is 1-based
    // (0 or less: nothing chosen). The chosen text, " " for Okay with nothing
    // chosen, "" for Cancel.
    std::string PickFromList(const std::string& prompt, const std::vector<std::string>& choices, int defaultEntry);

    // Message table entry msgNo (1..120; above 120 entry 21 with ErrFlag 1),
    // or text when msgNo <= 0; the exclamation sound, then an Okay box.
    void ShowMsg(int msgNo, const std::string& text = {});
    // The modeless flash box; an empty text only removes the box shown so far.
    // A negative topOffset stands for 1000. flag, a and b have no effect.
    void FlashMsg(int topOffset, bool flag, const std::string& text, int a = 0, int b = 0,
                  const std::string& alignment = "L", const std::string& title = {}, const std::string& owner = {});
    void HideFlashMsg();
    // A number too large for its field: both messages, one after the other,
    // each in the message box with the exclamation sound. The number is
    // still written, so the operator must know it may be wrong.
    void FieldTooLarge(double value, double limit);
    // The sink that tells the operator so, for STRNUM and StrNumRight.
    FieldLimitSink fieldLimit() {
        return [this](double value, double limit) { FieldTooLarge(value, limit); };
    }
    // The warning window; an empty text removes it; dropped while a box is open.
    void ShowWarning(const std::string& text);
    // The long-message window (lines ended by CR LF): 0 Cancel, 1 Finish, 2 Next.
    int ShowLongMsg(const std::string& msgDisplay);

    // The error box for the current error state: 4 Retry, 5 Ignore (also for
    // a box that could not be shown). Retry is the default button, so a stray
    // Enter never ends the program. Abort throws ProgramAborted: the event
    // loops end and each open file is closed by its owner as the program goes.
    int ErrorReport();
    // The message the error box shows (three lines cut by a carriage return).
    std::string errorMessage() const;

    // How an operation run under the error box came out.
    enum class Outcome { Done, Ignored };
    // Runs op; a failure is recorded in the error state (ErrFlag 1) and shown
    // in the error box: Retry runs op again (ErrFlag 0 before it does),
    // Ignore goes on (ErrFlag stays 1), Abort ends the program cleanly. With
    // subscriptQuiet an index error (errnum::Subscript) sets ErrFlag 1 and is
    // skipped without a box, and other errors leave ErrFlag 0.
    Outcome runGuarded(const std::function<void()>& op, const std::string& source = "Vexal",
                       bool subscriptQuiet = false);
    // Runs op as one pass over the race's files (common/pass_journal.h)
    // under the error box: a failure of op or of the pass's end leaves none
    // of op's writes on the files, and Retry runs op again in a new pass.
    // For a step that can be made again from what it reads.
    Outcome runInPass(const std::function<void()>& op, const std::string& source);

    // "Entry Error- Field Format is" and the picture, in a plain box.
    void showFieldFormatMessage(const std::string& picture);

private:
    int showBox(const ButtonBoxRequest& request);

    UiPort& ui_;
    Texts& texts_;
    ErrorState& errors_;
};

}  // namespace vexal
