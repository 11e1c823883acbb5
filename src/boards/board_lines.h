#pragma once
// Scoreboard lines. Every text a scoreboard receives is built here from the
// board's line template: upper-case letters are fields (bib, time digits,
// rank, name, affiliation, board address), "a".."l" stand for control
// characters given by their decimal codes, anything else goes out as it is.
// Pure functions: board settings and racer data in, the exact bytes out.

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "boards/board_settings.h"
#include "common/texts.h"

namespace vexal {

class Boxes;

namespace boardchar {
inline constexpr char SOH = 1;
inline constexpr char STX = 2;
inline constexpr char EOT = 4;
inline constexpr char BS = 8;
inline constexpr char LF = 10;
inline constexpr char CR = 13;
inline constexpr char DC4 = 20;
}  // namespace boardchar

// Error number of a control code that is no character code (0..255).
inline constexpr int BadControlCodeError = 5;

// How often each field letter stands in a template (upper case only).
struct TemplateLetterCounts {
    int A = 0, B = 0, D = 0, H = 0, J = 0, M = 0, N = 0, R = 0, S = 0;
};
TemplateLetterCounts countTemplateLetters(std::string_view templ);

// The character a control letter sends: the code text without blanks read as
// a decimal number; a blank code sends the letter itself, a code that is no
// number sends character 0. A code outside 0..255, or not a whole number,
// throws VexalError(BadControlCodeError).
char controlCharacter(std::string_view codeText, char letter);

// One line for a board (the 1st board's lines are built on DspBoard, the
// 2nd board's on MtxBoard). course 1 Blue, 2 Red
// selects the board address. time is a time text, or "DNS"/"DNF" (the status
// line of the model) or "VEXAL" (the model's blank frame). The texts are
// UTF-8; the line is the board's Windows-1252 bytes, one per place, at most
// Width of them, and may be empty.
std::string BuildBoardLine(const BoardCfg& board, int course, const std::string& bib, const std::string& time,
                           const std::string& rank, const std::string& name, const std::string& affiliation);

// The status frame of a TAG Heuer HL970/HL980 board (rows of STX, address
// "13".."43", eight characters, LF) showing the status where the time stands.
// Only bib, time and name shape it.
std::string BuildTagFrame(const BoardCfg& board, int course, const std::string& bib, const std::string& time,
                          const std::string& rank, const std::string& name, const std::string& affiliation);

// A TAG Heuer board for each course takes the course's board value in the
// template's second column before a line of that course is built (the
// course's own board then answers).
void putTagCourseAddress(BoardCfg& board, int course);

// --- Hour form of a template ------------------------------------------------

// M:SS.DD -> H:MM.SS (M->H, S->M, D->S); a template holding "H" is kept.
std::string toHourForm(std::string templ);
// Back: a template holding "D" is kept, else S->D, M->S, H->M.
std::string toMinuteForm(std::string templ);

// The template a board set-up stores for a model: decides whether to ask the
// operator about the hour form (askShowHours answers yes or no) and rewrites
// the time letters. current and proposed are trimmed in place, except for a
// board without a model, whose current template comes back untouched.
std::string chooseHourFormat(const BoardCfg& board, int startKind, std::string& current, std::string& proposed,
                             const std::function<bool()>& askShowHours);

// The same with the operator's question: the 1st board asks by a typed Y/N
// answer, the 2nd board by a Yes/No box.
std::string AskDisplayHourFormat(Boxes& boxes, const BoardCfg& board, int startKind, std::string& current,
                                 std::string& proposed);
std::string AskMatrixHourFormat(Boxes& boxes, const BoardCfg& board, int startKind, std::string& current,
                                std::string& proposed);

// --- Checks of a template typed by the operator -------------------------------

// The width field takes three digits; a board of 0 characters would be sent
// nothing at all.
inline constexpr int MaxBoardWidth = 999;
inline constexpr int MaxTemplateLength = 80;

// Which field the operator must correct.
enum class TemplateField { None, Code, Width, Template };

struct TemplateCheck {
    TemplateField field = TemplateField::None;
    int codeIndex = 0;    // 1..12 (letters a..l) when field is Code
    std::string message;  // what the operator is told; empty when all is well
    bool ok() const { return field == TemplateField::None; }
};

// Checks what the template form is about to store for a board of an unlisted
// model: a control letter used in the template needs a code; every code that
// is not blank is a whole number 0..255; the width is a whole number 1..80;
// the template holds at most 80 characters. The first fault found is
// reported, in the operator's language.
TemplateCheck checkBoardTemplate(const std::array<std::string, 13>& codes, const std::string& widthText,
                                 const std::string& templ, const Texts& texts);

}  // namespace vexal
