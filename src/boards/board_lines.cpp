/*
 * Turns a bib, time, rank and name into the bytes a scoreboard is sent, following the board's
 * template. BuildBoardLine counts the template's letters, formats one field per kind of letter and
 * then walks the template, handing out one character per place; DNS, DNF and the blanking word go
 * to fixed frames instead. Texts are brought to one byte per character before they are cut or
 * padded, because a board counts places. Further functions switch a template between its hour and
 * minute forms and check a board's codes, width and template length. Nothing is kept here between
 * calls.
 */
#include "boards/board_lines.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/boxes.h"
#include "common/cp1252.h"
#include "common/error_state.h"
#include "common/text_routines.h"
#include "common/time_routines.h"
#include "racefiles/race_file.h"

namespace vexal {

namespace {

using namespace boardchar;

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// A text shorter than n comes back whole and unpadded; rightAligned does the padding first.
std::string lastChars(std::string_view text, int n) {
    if (n <= 0) return {};
    if (static_cast<int>(text.size()) <= n) return std::string(text);
    return std::string(text.substr(text.size() - n));
}

std::string firstChars(std::string_view text, int n) {
    if (n <= 0) return {};
    return std::string(text.substr(0, static_cast<size_t>(n)));
}

// Blank- or zero-padded on the left to n characters, then its last n.
std::string rightAligned(std::string_view text, int n, char pad = ' ') {
    if (n <= 0) return {};
    std::string s(text);
    if (static_cast<int>(s.size()) < n) s.insert(0, n - s.size(), pad);
    // A longer text loses its leading characters: "1234" in three places gives "234".
    return lastChars(s, n);
}

// Blank-padded on the right to n characters, then its first n.
std::string leftAligned(std::string_view text, int n) {
    if (n <= 0) return {};
    std::string s(text);
    if (static_cast<int>(s.size()) < n) s.append(n - s.size(), ' ');
    return firstChars(s, n);
}

// A name or affiliation in n places of the board: its first n characters, one
// byte each, blank-padded. A board counts places, not UTF-8 bytes, so an
// accented name never spills half a letter onto the next display.
std::string textField(std::string_view text, int n) {
    if (n <= 0) return {};
    return leftAligned(singleByteText(text, static_cast<size_t>(n)), n);
}

// ALGE, ALGEA, DLINE and RTNM boards show the bib with leading zeros.
bool zeroPaddedBib(std::string_view model) {
    return contains(model, "DLINE") || contains(model, "ALGE") || contains(model, "RTNM");
}

// Matches part of the name, so both "ALGE " and "ALGEA" count.
bool addressedModel(std::string_view model) {
    return contains(model, "ALGE") || contains(model, "DLINE");
}

bool isTagModel(std::string_view model) {
    return contains(model, "HL980") || contains(model, "HL970");
}

// Blanks are trimmed off before zero-padding, so " 12" in three places becomes "012". An empty bib
// becomes "000", which the driver's resultRules takes as the sign of a blank board.
std::string bibField(const BoardCfg& board, const std::string& bib, int nB) {
    if (zeroPaddedBib(board.Model)) return rightAligned(TrimStr(singleByteText(bib)), nB, '0');
    return rightAligned(singleByteText(bib), nB, ' ');
}

// The two digits of a time group: the last n of them.
std::string groupField(std::string_view eleven, size_t at, int n) {
    // With one place only the units digit is left: the group "05" gives "5". More than two places
    // still yield just two characters.
    return lastChars(eleven.substr(at, 2), n);
}

// Builds the fixed lines for DNS and DNF, which take nothing from the template but the width of
// the bib. A model without a line of its own gets an empty text, which the driver does not send.
std::string statusLine(const BoardCfg& board, int course, const std::string& bib, const std::string& time,
                       const std::string& rank, const std::string& name, const std::string& affiliation,
                       const TemplateLetterCounts& n) {
    const bool dns = time == "DNS";
    const std::string& model = board.Model;
    if (contains(model, "RTNM")) {
        return bibField(board, bib, n.B) + std::string(9, ' ') + (dns ? " D:NS.  " : " D:NF.  ") + "  " +
               textField(name, 40) + textField(affiliation, 5) + CR;
    }
    if (addressedModel(model)) {
        // With three bib places this makes 3 + 9 + 7 + 3 + 1 = 23 bytes, the same length as
        // blankFrame gives these models.
        return bibField(board, bib, n.B) + std::string(9, ' ') + (dns ? "D:NS.  " : "D:NF.  ") + "   " + CR;
    }
    if (isTagModel(model)) return BuildTagFrame(board, course, bib, time, rank, name, "");
    if (model == "OMEGA") {
        std::string line{SOH, DC4, 'S', '0', '2', STX, BS};
        // The bib goes out at its own length here, not padded to the template's B places.
        line += singleByteText(bib);
        line += STX;
        // The S of DNS goes out as the digit 5. Both texts are 12 characters long, like the time
        // part of the blank frame.
        line += dns ? "   DN:5 .   " : "   DN:F .   ";
        line += EOT;
        return line;
    }
    return {};
}

// Leaves the digits blank but keeps the colon and the point. Models not handled here get an empty
// text.
std::string blankFrame(const BoardCfg& board) {
    if (addressedModel(board.Model)) return std::string(12, ' ') + " :  .  " + "   " + CR;
    if (board.Model == "OMEGA") {
        std::string line{SOH, DC4, 'S', '0', '2', STX, BS};
        line += "   ";
        line += STX;
        line += "     :  .   ";
        line += EOT;
        return line;
    }
    return {};
}

char controlAt(const BoardCfg& board, char letter) {
    // Codes is counted from 1, so a uses entry 1 and l entry 12; the caller must pass a letter
    // from a to l.
    return controlCharacter(board.Codes[static_cast<size_t>(letter - 'a' + 1)], letter);
}

// Parses a code text as the template form and the line builder read it:
// true with the value when it is a whole number (blanks around allowed).
bool wholeCode(std::string_view text, long& value) {
    std::string t = TrimStr(text);
    // With at most three digits the value stays below 1000 and cannot overflow. A sign or a
    // decimal point makes the code invalid.
    if (t.empty() || t.size() > 3) return false;
    value = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

}  // namespace

// A capital stands for one place to fill, so a count is the width of that field. J differs: it
// prints nothing and marks a template whose line may take the course's address.
TemplateLetterCounts countTemplateLetters(std::string_view templ) {
    const std::string t(templ);
    TemplateLetterCounts n;
    n.A = CountChar("A", t);
    n.B = CountChar("B", t);
    n.D = CountChar("D", t);
    n.H = CountChar("H", t);
    n.J = CountChar("J", t);
    n.M = CountChar("M", t);
    n.N = CountChar("N", t);
    n.R = CountChar("R", t);
    n.S = CountChar("S", t);
    return n;
}

// Gives the byte sent for a control letter. Without a code the letter itself goes out; code "27"
// gives byte 27. A number that is not whole or lies outside 0 to 255 throws, and when the driver
// is building the line that error ends in its board error box.
char controlCharacter(std::string_view codeText, char letter) {
    std::string code = TrimStr(codeText);
    if (code.empty()) return letter;
    double value = LeadingNumber(code);
    // The range test is negated as a whole, so a value that is not a number fails it too.
    if (!(value >= 0 && value <= 255) || value != std::floor(value)) {
        throw VexalError(BadControlCodeError,
                         "Invalid procedure call or argument: code " + code + " of the letter '" +
                             std::string(1, letter) + "' is no character code (0 to 255)",
                         "BuildBoardLine");
    }
    // Going through unsigned char keeps the bit pattern of codes 128 to 255 where char is signed.
    return static_cast<char>(static_cast<unsigned char>(value));
}

std::string BuildBoardLine(const BoardCfg& board, int course, const std::string& bib, const std::string& time,
                           const std::string& rank, const std::string& name, const std::string& affiliation) {
    // The counts follow the template as it stands, so a template changed in
    // memory (the course digit of a TAG board) can never disagree with them.
    const TemplateLetterCounts n = countTemplateLetters(board.Template);
    std::string rankText = TrimStr(rank);
    if (rankText.empty()) rankText = " ";

    std::string line;
    // This word in place of a time asks for a blank board.
    if (time == "VEXAL") {
        line = blankFrame(board);
    } else if (time == "DNS" || time == "DNF") {
        line = statusLine(board, course, bib, time, rankText, name, affiliation, n);
    } else {
        std::string fB, fH, fM, fS, fD, fR, fN, fA;
        if (n.B > 0) fB = bibField(board, bib, n.B);
        // The time is read only when the template has a place for it.
        if (n.H > 0 || n.M > 0 || n.S > 0 || n.D > 0) {
            const double seconds = TimeToSecs(time);
            // The zeros in front fix the length at eleven, so the groups start at 0, 3, 6 and 9. A
            // time text of 1:05.43 becomes "00001:05.43", which gives H "00", M "01", S "05" and D
            // "43".
            const std::string eleven = lastChars("00000000000" + SecsToTime(seconds, 2, 0), 11);
            fH = groupField(eleven, 0, n.H);
            fM = groupField(eleven, 3, n.M);
            fS = groupField(eleven, 6, n.S);
            fD = groupField(eleven, 9, n.D);
            if (n.S >= 3 && n.M == 0) {
                // A seconds-only board (SSS.D): all the seconds in the S places.
                const std::string secs = STRNUM(seconds, n.S, n.D);
                // The S places take the front of the number and the D places its end, so the point
                // between them has to come from the template. Without D places the second piece is
                // empty.
                fS = firstChars(secs, n.S);
                fD = lastChars(secs, n.D);
            }
        }
        if (n.R > 0) {
            fR = singleByteText(rankText);
            // A rank too wide for its places is blanked, not cut: rank 12 in one place would
            // otherwise show as 2.
            if (LeadingNumber(fR) >= std::pow(10.0, n.R)) fR = " ";
            fR = rightAligned(fR, n.R, ' ');
        }
        if (n.N > 0) fN = textField(name, n.N);
        if (n.A > 0) fA = textField(affiliation, n.A);

        TemplateLetterCounts used;
        auto take = [](const std::string& field, int& k) -> std::string {
            // Each letter has its own counter, so the places of one field need not stand side by
            // side. Past the end of a field nothing is added and the line becomes shorter.
            const int at = k++;
            return at < static_cast<int>(field.size()) ? std::string(1, field[static_cast<size_t>(at)]) : std::string();
        };
        // The template's own characters go out as the board's bytes too, so
        // its places are counted in those.
        const std::string templ = singleByteText(board.Template);
        // A template longer than Width is cut here. With a negative Width the loop does not run,
        // and the max below keeps reserve from getting a negative size.
        const int walk = std::min<int>(board.Width, static_cast<int>(templ.size()));
        line.reserve(static_cast<size_t>(std::max(walk, 0)) + 1);
        for (int i = 0; i < walk; ++i) {
            const char c = templ[static_cast<size_t>(i)];
            switch (c) {
                case 'B':
                    line += take(fB, used.B);
                    break;
                case 'H':
                    line += take(fH, used.H);
                    break;
                case 'M':
                    line += take(fM, used.M);
                    break;
                case 'S':
                    line += take(fS, used.S);
                    break;
                case 'D':
                    line += take(fD, used.D);
                    break;
                case 'R':
                    line += take(fR, used.R);
                    break;
                case 'N':
                    line += take(fN, used.N);
                    break;
                case 'A':
                    line += take(fA, used.A);
                    break;
                case 'J':
                    // J uses up a step of the walk without printing. With Width 4, the template
                    // JBBB prints three characters and leaves room for a one-character address in
                    // front.
                    break;
                default:
                    // Letters a to l are looked up in Codes; characters without a meaning here,
                    // such as the colon and the point, go out as they stand.
                    if (c >= 'a' && c <= 'l') {
                        line += controlAt(board, c);
                    } else {
                        line += c;
                    }
            }
        }
    }

    // ALGE and D-LINE boards of one course each take the course's address in
    // front of every line.
    if (addressedModel(board.Model) && n.J > 0 && board.CourseBoards > 0 && course >= 1 && course <= 2 &&
        course <= board.CourseBoards) {
        // The course needs a board of its own: with CourseBoards at 1, course 2 gets no address.
        line.insert(0, singleByteText(board.BoardAddr[static_cast<size_t>(course)]));
    }
    if (board.Width <= 0) return {};
    // The cut comes after the address is put in front, so the address counts towards Width and an
    // overlong line loses its end.
    if (static_cast<int>(line.size()) > board.Width) line.resize(static_cast<size_t>(board.Width));
    return line;
}

// Builds the rows of a TAG board for a racer with a status instead of a time. Width decides the
// layout: 12 shows the status alone, 24 adds the bib, and 48 puts the name on the two rows above
// them. Other widths give four blank rows.
std::string BuildTagFrame(const BoardCfg& board, int course, const std::string& bib, const std::string& time,
                          const std::string& rank, const std::string& name, const std::string& affiliation) {
    const int nB = countTemplateLetters(board.Template).B;
    const std::string bibText = rightAligned(singleByteText(bib), nB, ' ');
    std::string status = singleByteText(upperAscii(TrimStr(time)));
    // The colon makes the word four characters long, so two blanks on either side of D:NS fill the
    // eight places of a display, and so do a three-place bib, a blank and D:NS.
    if (status == "DNS" || status == "DNF" || status == "DSQ") status = status.substr(0, 1) + ":" + status.substr(1);
    const std::string name16 = textField(name, 16);
    const std::string blank8(8, ' ');

    auto row = [](const char* address, const std::string& content) {
        return std::string(1, STX) + address + content + LF;
    };
    switch (board.Width) {
        case 12:
            return row("13", "  " + status + "  ");
        case 24:
            return row("13", bibText + " " + status) + row("23", blank8);
        case 48:
            // textField has padded the name to 16 characters, so the second half exists even for a
            // short name.
            return row("13", name16.substr(0, 8)) + row("23", name16.substr(8, 8)) + row("33", bibText + " " + status) +
                   row("43", blank8);
        default:
            return row("13", blank8) + row("23", blank8) + row("33", blank8) + row("43", blank8);
    }
}

// Changes the template in memory, so letter counts taken before this call may no longer fit it. A
// course other than 1 or 2 leaves the template alone.
void putTagCourseAddress(BoardCfg& board, int course) {
    if (course < 1 || course > 2) return;
    board.Template = PutField(board.Template, board.BoardAddr[static_cast<size_t>(course)], 2, 1);
}

// Moves each time group up one unit, and the order of the three passes matters. MM:SS.DD goes to
// HH:SS.DD, then HH:MM.DD, then HH:MM.SS; changing S before M would turn the seconds into hours as
// well. A template that already has an H is returned unchanged.
std::string toHourForm(std::string templ) {
    if (contains(templ, "H")) return templ;
    for (char& c : templ) {
        if (c == 'M') c = 'H';
    }
    for (char& c : templ) {
        if (c == 'S') c = 'M';
    }
    for (char& c : templ) {
        if (c == 'D') c = 'S';
    }
    return templ;
}

// The reverse of toHourForm, so the passes run from the other end: HH:MM.SS goes to HH:MM.DD, then
// HH:SS.DD, then MM:SS.DD. A template that already has a D is returned unchanged.
std::string toMinuteForm(std::string templ) {
    if (contains(templ, "D")) return templ;
    for (char& c : templ) {
        if (c == 'S') c = 'D';
    }
    for (char& c : templ) {
        if (c == 'M') c = 'S';
    }
    for (char& c : templ) {
        if (c == 'H') c = 'M';
    }
    return templ;
}

// Picks the template to use and asks about hours only when the templates do not settle it. Both
// current and proposed are trimmed in the caller's own variables, except for a board of model
// "NONE ".
std::string chooseHourFormat(const BoardCfg& board, int startKind, std::string& current, std::string& proposed,
                             const std::function<bool()>& askShowHours) {
    if (board.Model == "NONE ") return current;
    current = TrimStr(current);
    proposed = TrimStr(proposed);
    if (startKind == 0) {
        // Without a proposal, start kind 0 drops hours from the current template without asking.
        if (proposed.empty()) return contains(current, "H") ? toMinuteForm(current) : current;
        // Neither template shows hours, so there is nothing to ask and the proposal is taken.
        if (!contains(current, "H") && !contains(proposed, "H")) return proposed;
    }
    // A proposal goes before the current template as the one to be converted.
    const std::string& working = proposed.empty() ? current : proposed;
    // Without a function to ask with, the answer counts as no and the minute form is used.
    const bool yes = askShowHours && askShowHours();
    return yes ? toHourForm(working) : toMinuteForm(working);
}

std::string AskDisplayHourFormat(Boxes& boxes, const BoardCfg& board, int startKind, std::string& current,
                                 std::string& proposed) {
    return chooseHourFormat(board, startKind, current, proposed, [&boxes] {
        return boxes.AskAllowed("Show HH:MM.SS rather than MM:SS.DD on DISPLAY BOARD (Y/N): ", "/Y/N") == "Y";
    });
}

std::string AskMatrixHourFormat(Boxes& boxes, const BoardCfg& board, int startKind, std::string& current,
                                std::string& proposed) {
    return chooseHourFormat(board, startKind, current, proposed, [&boxes] {
        Texts& texts = boxes.texts();
        // The answer is compared with the same caption that is passed in, so the test does not
        // depend on the language of the texts.
        return boxes.QueryButtons(texts.ResText(3233), texts.ResText(1100), texts.YesText) == texts.YesText;
    });
}

namespace {
// The text of id with each marker replaced by its value.
std::string filledText(const Texts& texts, int id, std::initializer_list<std::pair<const char*, std::string>> values) {
    std::string text = texts.ResText(id);
    for (const auto& [marker, value] : values) {
        // The search goes on behind the inserted value, so a value that contains its own marker is
        // not replaced again and the loop ends.
        for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size())) {
            text.replace(at, std::strlen(marker), value);
        }
    }
    return text;
}
}  // namespace

// Checks the codes, then the width, then the template's length, and returns at the first one that
// fails, with the field and the message to show. Entry 0 of codes is not looked at, since the
// letters a to l use entries 1 to 12.
TemplateCheck checkBoardTemplate(const std::array<std::string, 13>& codes, const std::string& widthText,
                                 const std::string& templ, const Texts& texts) {
    TemplateCheck check;
    for (int i = 1; i <= 12; ++i) {
        const char letter = static_cast<char>('a' + i - 1);
        const std::string code = TrimStr(codes[static_cast<size_t>(i)]);
        long value = 0;
        if (code.empty()) {
            // An empty code matters only when the template uses its letter. controlCharacter would
            // send the letter itself in that case; here it is refused.
            if (contains(templ, std::string(1, letter))) {
                check.field = TemplateField::Code;
                check.codeIndex = i;
                check.message = filledText(texts, 1273, {{"XaaaX", std::string(1, letter)}});
                return check;
            }
        } else if (!wholeCode(code, value) || value > 255) {
            // A code that is filled in is checked even when the template does not use its letter.
            check.field = TemplateField::Code;
            check.codeIndex = i;
            check.message = filledText(texts, 7651, {{"XaaaX", std::string(1, letter)}, {"XcccX", code}});
            return check;
        }
    }
    long width = 0;
    const std::string w = TrimStr(widthText);
    bool widthOk = !w.empty() && w.size() <= 3;
    for (char c : w) widthOk = widthOk && c >= '0' && c <= '9';
    // By now the text is known to be one to three digits, so std::stol cannot throw.
    if (widthOk) width = std::stol(w);
    if (!widthOk || width < 1 || width > MaxBoardWidth) {
        check.field = TemplateField::Width;
        check.message = texts.ResText(7652);
        return check;
    }
    if (static_cast<int>(templ.size()) > MaxTemplateLength) {
        check.field = TemplateField::Template;
        check.message = filledText(texts, 7653, {{"XnnnX", std::to_string(templ.size())}});
        return check;
    }
    return check;
}

}  // namespace vexal
