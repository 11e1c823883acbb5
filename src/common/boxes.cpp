/*
 * Turns the operator's questions, notices and errors into plain requests, hands them to the UiPort
 * and converts its numeric answers into captions, typed text or error codes. The free functions
 * cut texts and choose captions without touching the screen. Button boxes go through
 * layoutButtonBox and then showBox, while InputQuery fills its own request with similar but fewer
 * caption rules. runGuarded ties this to the shared ErrorState: it records a failure there,
 * ErrorReport builds its message from that record, and the answer decides whether the operation
 * runs again. ShowMsg clears the same ErrFlag, so a caller must read the flag before showing a
 * message.
 */
#include "common/boxes.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "common/pass_journal.h"
#include "common/text_routines.h"

namespace vexal {

namespace {

// Cuts a prompt at its carriage returns; a carriage return inside double
// quotes does not cut, and the last piece loses its trailing blanks.
std::vector<std::string> cutAtCarriageReturns(const std::string& text) {
    std::vector<std::string> pieces;
    if (text.find('"') == std::string::npos) {
        // Without a double quote nothing holds a CR together: each piece runs
        // to its CR, and the last one, after the last CR, loses its trailing
        // blanks, as the field reader cuts them.
        std::size_t from = 0;
        // Pieces before the last keep their blanks; only the text after the last CR is trimmed
        // below.
        for (std::size_t cr = text.find('\r'); cr != std::string::npos; cr = text.find('\r', from)) {
            pieces.emplace_back(text, from, cr - from);
            from = cr + 1;
        }
        // The search covers the whole text, so the hit can lie before the last piece. For "AB\r  "
        // from is 3 and end is 2, the CR itself, and the piece becomes empty instead of taking a
        // negative length.
        const std::size_t end = text.find_last_not_of(' ');
        pieces.emplace_back(end == std::string::npos || end < from ? std::string() : text.substr(from, end + 1 - from));
        return pieces;
    }
    std::string delimiter = "\r";
    // The loop relies on NextField moving position forward and leaving -1 in it after the last
    // field.
    int position = 0;
    while (position != -1) pieces.push_back(NextField(position, text, delimiter, ""));
    return pieces;
}

// Takes the string by value, so the caller's text changes only when the result is assigned back.
// chars must end with a null character, as the inner loop runs up to it.
std::string withoutChars(std::string s, const char* chars) {
    // Each character is looked for among the few given, without a search
    // call for every character of a long prompt.
    s.erase(std::remove_if(s.begin(), s.end(),
                           [&](char c) {
                               for (const char* p = chars; *p; ++p)
                                   if (*p == c) return true;
                               return false;
                           }),
            s.end());
    return s;
}

// Counted in chars of a std::string, that is in bytes, so an accented letter in UTF-8 uses two of
// the 80.
constexpr size_t PromptWidth = 80;

}  // namespace

// Compares the whole title with the current texts, so a caller must take the title from the same
// Texts object to get the error or message icon. A title that differs in a single character falls
// through to the query icon.
BoxIcon iconForTitle(const Texts& texts, const std::string& title) {
    if (title == texts.ResText(textid::ErrorTitle)) return BoxIcon::Error;
    if (title == texts.ResText(textid::MessageTitle)) return BoxIcon::Message;
    return BoxIcon::Query;
}

// CR LF works because the cut falls at the CR and the LF is stripped from the head of the next
// piece. "A\r\n\r\nB" is cut into "A", "\n" and "\nB" and gives the lines "A", "" and "B", while
// "A\r\rB" gives only "A" and "B", because its middle piece is empty before any stripping.
std::vector<std::string> wrapPrompt(const std::string& prompt) {
    std::vector<std::string> lines;
    if (prompt.empty()) return lines;
    std::vector<std::string> pieces = cutAtCarriageReturns(prompt);
    lines.reserve(pieces.size() + prompt.size() / PromptWidth);
    for (std::string& piece : pieces) {
        if (piece.empty()) continue;
        // A piece made only of a line feed still counts: it is the empty line
        // between two lines ended by CR LF.
        if (piece.find('\n') != std::string::npos || piece.find('\r') != std::string::npos)
            piece = withoutChars(piece, "\r\n");
        // The lines are cut from the piece in place: a long prompt (a list
        // of racers) is not copied again for every line.
        std::string_view rest = piece;
        // The loop runs only with more than 80 characters left, so reading index 80 below stays
        // inside the piece. Each branch moves restStart to at least 1, so rest shrinks on every
        // turn and the loop ends.
        while (rest.size() > PromptWidth) {
            size_t lineEnd, restStart;
            // A blank as the 80th or the 81st character means a word ends at the edge, so the full
            // width can be used. The blank itself is taken off below, from the line in the first
            // case and from the rest in the second.
            if (rest[PromptWidth - 1] == ' ' || rest[PromptWidth] == ' ') {
                lineEnd = PromptWidth;
                restStart = PromptWidth;
            } else {
                // Neither character at the edge is blank, so a word crosses it and the cut moves
                // back. With the last blank at index 70 the line gets the 70 characters before it
                // and the rest starts at index 71.
                size_t blank = rest.rfind(' ', PromptWidth - 1);
                if (blank == std::string_view::npos) {
                    // A word longer than the line has no blank to break at and is cut hard after
                    // 80 characters, with nothing removed.
                    lineEnd = restStart = PromptWidth;
                } else {
                    lineEnd = blank;
                    restStart = blank + 1;
                }
            }
            std::string_view line = rest.substr(0, lineEnd);
            std::string_view next = rest.substr(restStart);
            // The blank at the break ends the line; it is not carried over.
            if (lineEnd == PromptWidth && line.back() == ' ')
                line.remove_suffix(1);
            else if (restStart == PromptWidth && !next.empty() && next.front() == ' ')
                next.remove_prefix(1);
            lines.emplace_back(line);
            rest = next;
        }
        // The remainder is added even when it is empty; this is what turns a piece of a lone line
        // feed into an empty line.
        lines.emplace_back(rest);
    }
    return lines;
}

ButtonBoxRequest layoutButtonBox(const Texts& texts, const std::string& prompt, const std::string& title,
                                 const std::string& c1, const std::string& c2, const std::string& c3,
                                 const std::string& c4, const std::string& cancelCaption) {
    const std::string okay = texts.ResText(textid::Okay);
    ButtonBoxRequest r;
    r.title = title;
    r.icon = iconForTitle(texts, title);

    // n counts the captions given, wherever they stand. The caption rules below test n together
    // with a position, so the same caption can have another effect as c1 than as c2.
    const std::string given[4] = {c1, c2, c3, c4};
    // Button 1 reads "&Okay" unless given another caption, shown or not.
    std::string caption[4] = {okay, {}, {}, {}};
    bool shown[4] = {false, false, false, false};
    int n = 0;
    for (int k = 0; k < 4; ++k) {
        if (!given[k].empty()) {
            caption[k] = given[k];
            shown[k] = true;
            ++n;
        }
    }
    if (n == 0) shown[0] = true;

    std::string cancel = texts.ResText(textid::Cancel);
    // Button 1 holds the Okay caption even while hidden, so a single caption placed on button 2, 3
    // or 4 also meets the first rule and names the cancel button Exit. If that single caption is
    // Okay on button 2, a later rule hides the cancel button altogether.
    bool cancelShown = true;
    // The rules apply one after the other; a later one overrides an earlier.
    if (n == 1 && caption[0] == okay) cancel = texts.ResText(textid::Exit);
    if (n == 1 && caption[0] == texts.ResText(textid::Yes)) cancel = texts.ResText(textid::No);
    if (n == 1 && caption[0] == texts.ResText(textid::No)) cancel = texts.ResText(textid::Yes);
    if (n == 1 && caption[1] == okay) cancelShown = false;
    // ErrorReport depends on this rule: with Retry and Abort as the buttons, the cancel button
    // becomes Ignore and its answer 0 means go on.
    if (n == 2 && caption[0] == texts.ResText(textid::Retry) && caption[1] == texts.ResText(textid::Abort)) {
        cancel = texts.ResText(textid::Ignore);
        cancelShown = true;
    }
    if (n == 1 && caption[0] == texts.ResText(textid::Retry)) {
        cancel = texts.ResText(textid::Abort);
        cancelShown = true;
    }
    // A caption from the caller wins over every rule above and also brings back a cancel button
    // that the single Okay rule had hidden.
    if (!cancelCaption.empty()) {
        cancel = cancelCaption;
        cancelShown = true;
    }

    // An empty caption is how the request marks a button as hidden, so the hidden button 1 must
    // lose its preset Okay here.
    for (int k = 0; k < 4; ++k) r.captions[k] = shown[k] ? caption[k] : std::string();
    r.cancelCaption = cancelShown ? cancel : std::string();
    // The focus rests on the leftmost shown button, the one with the highest number.
    for (int k = 0; k < 4; ++k)
        if (shown[k]) r.defaultButton = k + 1;

    std::vector<std::string> lines = wrapPrompt(prompt.empty() ? texts.ResText(textid::DepressOkay) : prompt);
    // A prompt of carriage returns only wraps to no lines at all; the count still stays at 1.
    r.lineCount = std::max<int>(1, static_cast<int>(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) r.prompt += '\n';
        r.prompt += lines[i];
    }
    return r;
}

// Builds each line character by character in cur. A CR pushes cur even when it is empty, so
// "A\r\rB" keeps its empty middle line, unlike in wrapPrompt.
std::vector<std::string> cutFlashLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    for (char ch : text) {
        if (ch == '\n') continue;
        if (ch == '\r') {
            lines.push_back(cur);
            cur.clear();
            continue;
        }
        // True once cur already holds 65 characters and ch would be the 66th.
        if (cur.size() + 1 > static_cast<size_t>(FlashLineWidth)) {
            if (ch == ' ') {
                // The blank that overflows is the break itself.
                lines.push_back(cur);
                cur.clear();
                continue;
            }
            size_t blank = cur.rfind(' ');
            if (blank != std::string::npos) {
                // The unfinished word moves to the next line. With 65 characters in cur and the
                // last blank at index 60, the line gets 60 characters, the 4 after the blank stay
                // in cur, and ch is added to them below.
                lines.push_back(cur.substr(0, blank));
                cur.erase(0, blank + 1);
            } else {
                lines.push_back(cur);
                cur.clear();
            }
        }
        cur += ch;
    }
    // A text that ends in a CR has already pushed its last line, so no empty line is added after
    // it.
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

// NextToken must take each token and its delimiter off the front of rest, as the loop ends only
// when rest is empty.
std::vector<std::string> splitLongMessage(const std::string& msgDisplay) {
    std::vector<std::string> out;
    std::string rest = msgDisplay;
    while (!rest.empty()) out.push_back(NextToken(rest, "\r\n"));
    return out;
}

AllowedAnswers parseAllowedAnswers(const std::string& allowedIn) {
    AllowedAnswers a;
    std::string allowed = TrimStr(allowedIn);
    std::vector<std::string> all;
    std::string delimiter = "/";
    int position = 0;
    while (position != -1) all.push_back(NextField(position, allowed, delimiter, ""));
    // The first ten and the last count.
    for (size_t i = 0; i < all.size(); ++i) {
        // With 13 answers, indexes 10 and 11 are dropped and index 12, the last, is kept: 11
        // answers remain and dropped is 2.
        if (i >= 10 && i + 1 < all.size()) {
            ++a.dropped;
            continue;
        }
        a.answers.push_back(all[i]);
    }
    // The width grows as the answers are read, and pattern is set only once it has passed 1, each
    // later answer replacing it. "Y/N" leaves it empty with width 1; "YES/NO" ends with "A" and
    // width 3. Both give format code 0. "<ESC>" stays an accepted answer but does not widen the
    // field.
    std::string pattern;
    int width = 1;
    for (const auto& ans : a.answers) {
        if (ans == "<ESC>") continue;
        // Every answer sets the width, the last one too, so that each allowed
        // answer can be typed in full.
        width = std::max<int>(width, static_cast<int>(ans.size()));
        if (width > 1) pattern = ans.find('#') != std::string::npos ? ans : "A";
    }
    a.width = width;
    a.formatCode = pattern == "#" ? 4 : 0;
    return a;
}

// Only references are kept, so the port, the texts and the error state must outlive this object.
Boxes::Boxes(UiPort& ui, Texts& texts, ErrorState& errors) : ui_(ui), texts_(texts), errors_(errors) {}

int Boxes::showBox(const ButtonBoxRequest& request) {
    // A box asked while another is open is not shown and answers at once.
    const bool refused = ui_.boxOpen();
    int answer = ui_.showButtonBox(request);
    // Answers must lie in 0..4, because QueryButtons uses them as an index into its five captions.
    if (answer < 0 || answer > 4) answer = 0;
    // Only a 0 from a refused box is replaced, by the choice safeAnswer makes from the request.
    // The refusal has to be noted before the call, since it is the state at that moment that
    // counts.
    if (refused && answer == 0) answer = safeAnswer(request, texts_.ResText(textid::Yes), texts_.ResText(textid::No));
    return answer;
}

int Boxes::ButtonBox(const std::string& prompt, const std::string& title, const std::string& c1, const std::string& c2,
                     const std::string& c3, const std::string& c4, const std::string& cancelCaption,
                     int defaultButton) {
    ButtonBoxRequest r = layoutButtonBox(texts_, prompt, title, c1, c2, c3, c4, cancelCaption);
    if (defaultButton >= 0) r.defaultButton = defaultButton;
    return showBox(r);
}

// The box answers with a number only, so the captions are gathered again in a, with index 0 for
// the cancel button. The cases below repeat caption rules of layoutButtonBox; a change to the
// rules there must be matched here.
std::string Boxes::QueryButtons(const std::string& prompt, const std::string& title, const std::string& c1,
                                const std::string& c2, const std::string& c3, const std::string& c4,
                                const std::string& c5) {
    const std::string okay = texts_.ResText(textid::Okay);
    std::string a[5];
    a[0] = texts_.ResText(textid::Cancel);
    const std::string c[4] = {c1, c2, c3, c4};
    // m is the highest caption position in use, not the number of captions: c3 alone gives 3. A c5
    // selects the last case whatever else is given.
    int m = 0;
    for (int k = 0; k < 4; ++k)
        if (!c[k].empty()) m = k + 1;
    if (!c5.empty()) m = 5;

    int answer = 0;
    switch (m) {
        case 0:
            answer = ButtonBox(prompt, title);
            a[1] = okay;
            break;
        case 1:
            answer = ButtonBox(prompt, title, c1);
            a[1] = c1;
            if (c1 == texts_.ResText(textid::Yes))
                a[0] = texts_.ResText(textid::No);
            else if (c1 == texts_.ResText(textid::No))
                a[0] = texts_.ResText(textid::Yes);
            else if (c1 == okay)
                a[0] = texts_.ResText(textid::Exit);
            break;
        case 2:
            // This box has no cancel button, so closing it without pressing one is answered as
            // Okay too.
            if (c1.empty() && c2 == okay) {
                answer = ButtonBox(prompt, title, {}, c2);
                a[2] = okay;
                a[0] = okay;
            } else {
                answer = ButtonBox(prompt, title, c1, c2);
                a[1] = c1;
                a[2] = c2;
                if (c1 == texts_.ResText(textid::Retry) && c2 == texts_.ResText(textid::Abort))
                    a[0] = texts_.ResText(textid::Ignore);
            }
            break;
        case 3:
        case 4:
            answer = ButtonBox(prompt, title, c1, c2, c3, c4);
            for (int k = 0; k < 4; ++k) a[k + 1] = c[k];
            break;
        default:
            answer = ButtonBox(prompt, title, c1, c2, c3, c4, c5);
            for (int k = 0; k < 4; ++k) a[k + 1] = c[k];
            a[0] = c5;
            break;
    }
    return a[answer];
}

// Okay is passed as the second caption on purpose: alone on button 2 it hides the cancel button,
// while as the first caption it would bring an Exit button beside it.
void Boxes::OkayBox(const std::string& message) {
    ButtonBox(message, texts_.ResText(textid::MessageTitle), {}, texts_.ResText(textid::Okay));
}

int Boxes::InputQuery(const std::string& prompt, const std::string& defaultText, double formatCode, int length,
                      int decimals, std::string& answer, const std::string& title, const std::string& c1,
                      const std::string& c2, const std::string& c3, const std::string& c4) {
    // Overtyping is switched on before the open-box check, so it stays on for later questions even
    // when this one goes unasked.
    if (!defaultText.empty()) OvertypeMode = 1;
    // A box already open keeps its own question; this one goes unasked and
    // the caller's answer stays as it was.
    if (ui_.boxOpen()) return 0;

    const std::string okay = texts_.ResText(textid::Okay);
    InputBoxRequest r;
    r.box.title = title;
    r.box.icon = iconForTitle(texts_, title);
    const std::string given[4] = {c1, c2, c3, c4};
    std::string caption[4] = {okay, {}, {}, {}};
    int n = 0;
    for (int k = 0; k < 4; ++k) {
        if (!given[k].empty()) {
            caption[k] = given[k];
            r.box.captions[k] = given[k];
            ++n;
        }
    }
    if (n == 0) r.box.captions[0] = okay;
    // Only the two Okay rules apply here; a single Yes, No or Retry leaves the cancel button
    // reading Cancel. As in layoutButtonBox, button 1 counts as Okay even when it is not shown.
    r.box.cancelCaption = texts_.ResText(textid::Cancel);
    if (n == 1 && caption[0] == okay) r.box.cancelCaption = texts_.ResText(textid::Exit);
    if (n == 1 && caption[1] == okay) r.box.cancelCaption.clear();
    for (int k = 0; k < 4; ++k)
        if (!r.box.captions[k].empty()) r.box.defaultButton = k + 1;

    std::vector<std::string> lines = wrapPrompt(prompt.empty() ? texts_.ResText(textid::DepressOkay) : prompt);
    r.box.lineCount = std::max<int>(1, static_cast<int>(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) r.box.prompt += '\n';
        r.box.prompt += lines[i];
    }

    r.defaultText = defaultText;
    r.formatCode = formatCode;
    r.fieldLength = std::min(length, 70);
    r.decimals = decimals;
    r.overtypeMode = OvertypeMode;

    InputBoxAnswer a = ui_.showInputBox(r);
    // A negative mode in the answer leaves the current one unchanged; otherwise the operator's
    // last setting carries over to the next question.
    if (a.overtypeMode >= 0) OvertypeMode = a.overtypeMode;
    // The text is handed over on Cancel too, so callers must check the returned button before
    // using it.
    answer = a.text;
    return a.button < 0 || a.button > 4 ? 0 : a.button;
}

int Boxes::AskSmallNumber(int defaultValue, const std::string& prompt) {
    const std::string def = TrimStr(std::to_string(defaultValue));
    for (;;) {
        std::string answer;
        const int button =
            InputQuery(prompt, def, 4, 3, 0, answer, texts_.ResText(textid::QueryTitle), texts_.ResText(textid::Okay));
        // 32767 lies beyond what three digits can express, so it cannot be mistaken for a typed
        // number. It is also returned at once when another box is open, because InputQuery then
        // answers 0.
        if (button == 0) return 32767;
        if (TrimStr(answer).empty()) continue;
        return static_cast<int>(std::lround(LeadingNumber(answer)));
    }
}

std::string Boxes::AskAllowed(const std::string& promptIn, const std::string& allowed) {
    AllowedAnswers a = parseAllowedAnswers(allowed);
    // The operator sees message 1 once for each answer that was left out, before the question
    // itself.
    for (int i = 0; i < a.dropped; ++i) ShowMsg(1);
    std::string prompt = promptIn;
    // Prompt, field and 4 further characters must fit in 76. With width 1, a prompt of 72 or more
    // characters is cut to 71, as 71 + 1 + 4 is 76. The max keeps a field wider than 72 from
    // turning into a huge unsigned length.
    if (static_cast<int>(prompt.size()) + a.width + 4 > 76)
        prompt = prompt.substr(0, static_cast<size_t>(std::max(0, 72 - a.width)));
    const std::string title = texts_.ResText(textid::QueryTitle);
    const std::string shownList = TrimStr(allowed);
    while (true) {
        std::string typed;
        // An empty result means Cancel or a box already open, but also an accepted empty answer
        // when the list starts with "/"; the caller cannot tell these apart.
        if (InputQuery(prompt, {}, a.formatCode, a.width, 0, typed, title) == 0) return {};
        // The match is exact, including case and blanks; anything else brings the error box and
        // then the question again.
        if (std::find(a.answers.begin(), a.answers.end(), typed) != a.answers.end()) return typed;
        ButtonBox("RESPONSE MUST BE " + shownList + "\r\n\r\nLA R\xC3\x89PONSE DOIT \xC3\x8ATRE " + shownList,
                  texts_.ResText(textid::ErrorTitle), {}, texts_.ResText(textid::Okay));
    }
}

std::string Boxes::PickFromList(const std::string& prompt, const std::vector<std::string>& choices, int defaultEntry) {
    // An entry number past the list chooses nothing.
    int preselect = defaultEntry > static_cast<int>(choices.size()) ? 0 : defaultEntry;
    std::optional<std::string> chosen = ui_.showListBox(prompt, choices, preselect);
    if (!chosen) return {};
    // An entry made of blanks is answered as " " as well, so an empty result is left to mean
    // Cancel alone.
    if (TrimView(*chosen).empty()) return " ";
    return *chosen;
}

std::vector<std::string> fieldTooLargeMessages(const Texts& texts, double value, double limit) {
    return {texts.ResText(textid::MsgTableBase + 2) + " <" + numberText(value) + ">",
            " " + numberText(limit) + " " + texts.ResText(textid::MsgTableBase + 3)};
}

void Boxes::FieldTooLarge(double value, double limit) {
    for (const std::string& message : fieldTooLargeMessages(texts_, value, limit)) ShowMsg(0, message);
}

void Boxes::ShowMsg(int msgNo, const std::string& text) {
    // Cleared for every message, including a plain text, so a flag set by an earlier failure is
    // lost here.
    errors_.ErrFlag = 0;
    std::string msg;
    if (msgNo > Texts::MsgCount) {
        errors_.ErrFlag = 1;
        msg = texts_.msgEntry(21);
    } else if (msgNo > 0) {
        msg = texts_.msgEntry(msgNo);
    } else {
        msg = TrimStr(text);
    }
    // The sound comes first because OkayBox returns only after the box has been answered.
    ui_.playSound("Windows XP Exclamation");
    OkayBox(msg);
}

void Boxes::FlashMsg(int topOffset, bool, const std::string& text, int, int, const std::string& alignment,
                     const std::string& title, const std::string& owner) {
    // The old notice goes before anything else is checked, so an empty text works as a plain
    // removal and a new text replaces the old one.
    ui_.hideFlash();
    if (text.empty()) return;
    FlashTop = topOffset >= 0 ? topOffset : 1000;
    FlashRequest r;
    r.topOffset = FlashTop;
    r.title = title.empty() ? texts_.ResText(textid::FlashTitle) : title;
    r.lines = cutFlashLines(text);
    if (r.lines.size() > static_cast<size_t>(FlashMaxLines)) r.lines.resize(FlashMaxLines);
    // Any alignment other than exactly "C" or "R", an empty one included, counts as left.
    r.alignment = alignment == "C" ? 'C' : alignment == "R" ? 'R' : 'L';
    r.owner = owner;
    // A text of line feeds only has nothing to show.
    if (r.lines.empty()) return;
    ui_.showFlash(r);
}

// The empty text makes FlashMsg return before it stores the offset, so FlashTop keeps its value
// and the 0 passed here has no effect.
void Boxes::HideFlashMsg() {
    FlashMsg(0, false, {}, 0, 0, "L", {}, {});
}

void Boxes::ShowWarning(const std::string& text) {
    if (ui_.boxOpen()) return;
    if (text.empty()) {
        ui_.showWarning({});
        return;
    }
    std::string t = TrimStr(text);
    // A text of blanks only is not the same as an empty one: it leaves the warning shown so far in
    // place.
    if (t.empty()) return;
    ui_.showWarning(t);
}

int Boxes::ShowLongMsg(const std::string& msgDisplay) {
    int a = ui_.showLongMessage(splitLongMessage(msgDisplay));
    return a < 0 || a > 2 ? 0 : a;
}

std::string Boxes::errorMessage() const {
    std::string number = std::to_string(errors_.ErrNumber);
    // Error 9 reads "Error #  9" with two blanks, and error -5 reads "Error # -5" with one.
    if (errors_.ErrNumber >= 0) number = " " + number;  // the blank of the sign
    return "Error # " + number + " " + texts_.ResText(textid::GeneratedBy) + " " + errors_.ErrSource + "\r" +
           errors_.ErrDesc + "\r" + texts_.ResText(textid::IgnoreWarning);
}

int Boxes::ErrorReport() {
    for (int i = 0; i < 3; ++i) ui_.beep();
    ButtonBoxRequest r = layoutButtonBox(texts_, errorMessage(), texts_.ResText(textid::ErrorTitle),
                                         texts_.ResText(textid::Retry), texts_.ResText(textid::Abort), {}, {}, {});
    // Retry, not Abort, answers Enter: a stray key must never end a race.
    r.defaultButton = 1;
    int answer = showBox(r);
    if (answer == 2) {
        // Stored before the throw, because runGuarded assigns ErrAnswer only when this method
        // returns.
        errors_.ErrAnswer = ErrAbort;
        throw ProgramAborted();
    }
    // Any answer but Retry and Abort counts as Ignore, including a box closed without a button.
    return answer == 1 ? ErrRetry : ErrIgnore;
}

// op may run several times, so it must be able to start again after stopping halfway. A first run
// that succeeds does not touch ErrFlag here, so the flag tells of this run only if the caller
// cleared it or checks the Outcome.
Boxes::Outcome Boxes::runGuarded(const std::function<void()>& op, const std::string& source, bool subscriptQuiet) {
    while (true) {
        try {
            op();
            return Outcome::Done;
        } catch (const ProgramAborted&) {
            // This handler must stand before the general one. Otherwise an Abort chosen in a
            // nested guarded call would be recorded as a new error and open a second box instead
            // of ending the program.
            throw;
        } catch (...) {
            // The exception must be recorded inside the handler, while it is still the current
            // one; the box is shown after the handler has ended.
            errors_.recordException(std::current_exception(), source);
        }
        if (subscriptQuiet) {
            if (errors_.ErrNumber == errnum::Subscript) {
                errors_.ErrFlag = 1;
                return Outcome::Ignored;
            }
            // Cleared before the box, so on this path the flag reports a skipped index error and
            // nothing else.
            errors_.ErrFlag = 0;
            errors_.ErrAnswer = ErrorReport();
            if (errors_.ErrAnswer == ErrRetry) continue;
            return Outcome::Ignored;
        }
        errors_.ErrFlag = 1;
        errors_.ErrAnswer = ErrorReport();
        if (errors_.ErrAnswer != ErrRetry) return Outcome::Ignored;
        errors_.ErrFlag = 0;
    }
}

Boxes::Outcome Boxes::runInPass(const std::function<void()>& op, const std::string& source) {
    return runGuarded(
        [&] {
            // The pass is created inside the operation, so each Retry begins a new one. When op
            // throws, the pass is destroyed without end() having been called.
            guarded::Pass pass;
            op();
            // end() reports a failure through its return value. Throwing it as an error makes
            // runGuarded record it and offer Retry, just as for a failure of op.
            if (const guarded::PassEnd ended = pass.end(); !ended)
                throw VexalError(errnum::PathFileAccess, ended.error, source);
        },
        source);
}

void Boxes::showFieldFormatMessage(const std::string& picture) {
    ui_.showPlainMessage(texts_.ProgramTitle, texts_.ResText(textid::EntryError) + " " + picture);
}

}  // namespace vexal
