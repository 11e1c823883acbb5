#pragma once
// Key-by-key filtering of the formatted entry fields where the operator types
// bibs, numbers, times and codes. Pure functions of the field's text and
// caret, the key, the overtype state and the field's format: the window only
// applies the outcome (new text and caret, beeps, the format message).
//
// Format codes: below 0 no checking; 0 upper-case text; 1 free text; 2 loose
// number; 3 signed decimal; 4 whole number; 5 unsigned decimal; 6.d minutes
// and seconds with d minute digits (M:SS); 7.d hours, minutes and seconds
// with d hour digits (H:MM:SS); 8 hours and minutes (HH:MM); 9 and above free
// text. decimals gives the digits after the point.

#include <string>

namespace vexal {

struct FieldFormat {
    double code = 1;
    int length = 80;  // most characters the field takes by typing
    int decimals = 0;
};

// The format decoded once per key.
struct DecodedFormat {
    int kind = 1;            // -1: no checking; 0..9 as above
    int digits = 0;          // d of kinds 6 and 7
    bool wholeCode = false;  // a whole code 6 or 7 (d = 0)
    int width = 0;           // W: most digits of the integer part
    int decimals = 0;        // digits allowed after the point (kind 8: 2)
    std::string picture;     // "MM:SS.##", "####", "HH:MM" ...
};
DecodedFormat decodeFieldFormat(const FieldFormat& format);

// The text, caret and selection of a field.
struct FieldEdit {
    std::string text;
    int selStart = 0;   // characters left of the caret
    int selLength = 0;  // selected characters right of the caret
};

// Key codes the filters look at.
namespace keys {
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Enter = 13;
inline constexpr int Esc = 27;
inline constexpr int Del = 127;       // the DEL character: empties the field
inline constexpr int InsertKey = 45;  // key codes of FieldKeyDown
inline constexpr int DeleteKey = 46;
}  // namespace keys

struct KeyPressOutcome {
    FieldEdit field;             // the field after the key
    int keyAscii = 0;            // the key as it reached the field; 0 when dropped
    int result = -1;             // 1 Enter accepted, 2 Esc, 0 otherwise; -1: leave the form's result as it was
    int beeps = 0;               // 0 or 2
    bool formatMessage = false;  // show "Entry Error- Field Format is" + blank + picture
    std::string picture;
};

// One typed character: a Windows-1252 code 0..255 (13 Enter, 27 Esc, 8
// Backspace, 127 clears). The field's text holds one byte per character in
// the same code page, and positions count those bytes.
KeyPressOutcome FieldKeyPress(const FieldEdit& field, int keyAscii, const FieldFormat& format, int overtypeMode);

// Pasted text, put in character by character through FieldKeyPress so a
// paste cannot put into a field what typing could not; characters the field
// refuses are left out (line ends are dropped). One refusal gives the beeps.
KeyPressOutcome FieldPaste(const FieldEdit& field, const std::string& pasted, const FieldFormat& format,
                           int overtypeMode);

struct KeyDownOutcome {
    FieldEdit field;  // the field after the key (Delete applied when it passed)
    int keyCode = 0;  // 0 when refused
    int beeps = 0;
    int overtypeMode = 0;  // the overtype state after the key
    bool recreateCaret = false;
};

// Insert and Delete. Insert toggles the overtype state unless the form sees
// keys first (formKeyPreview), in which case the form toggles it itself.
KeyDownOutcome FieldKeyDown(const FieldEdit& field, int keyCode, int shift, const FieldFormat& format, int overtypeMode,
                            bool formKeyPreview);

// Would s exceed max (by its leading number) with key typed at pos (1-based),
// inserted or overwriting.
bool FieldOverMax(const std::string& s, int max, char key, int pos, bool insert);

// Racer-editor field exit: maps a console key sequence (Esc, Tab, Shift+Tab,
// Page Up, Page Down) to a code; keyText is emptied when it was one of them.
int MapConsoleKey(std::string& keyText, int defaultCode, int tabCode, int shiftTabCode, int pgUpCode, int pgDnCode,
                  int escCode);

}  // namespace vexal
