/*
 * Works out what a key does to the text, caret and selection of a formatted entry field.
 * FieldKeyPress decodes the format, has workOf split the text at its point and colons, deals with
 * the control keys and lets a Checker judge characters of the decimal and time kinds; then it
 * overwrites in place or inserts through native. FieldPaste feeds that path one character at a
 * time, and FieldKeyDown handles Delete and Insert. Nothing is kept between calls, so the caller
 * hands the returned field and overtype state back with the next key.
 */
#include "common/entry_field.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "common/text_routines.h"

namespace vexal {

namespace {

double leadNum(std::string_view s) {
    return LeadingNumber(s);
}

// Largest whole number of that many digits: 2 gives 99, 0 gives 0.
double limitOf(int digits) {
    return std::pow(10.0, digits) - 1;
}

bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// The text as it would read once its point is deleted: "12.34" gives "1234".
std::string withoutPoint(std::string s) {
    size_t p = s.find('.');
    if (p != std::string::npos) s.erase(p, 1);
    return s;
}

// What the text box does with a key nobody filtered: a character replaces the
// selection, Backspace deletes the selection or the character left of the caret.
FieldEdit native(const FieldEdit& f, int key) {
    FieldEdit out = f;
    int len = static_cast<int>(f.text.size());
    // Clamped because erase and replace throw on a start beyond the text; the selection is cut to
    // what lies right of the caret.
    int start = std::clamp(f.selStart, 0, len);
    int sel = std::clamp(f.selLength, 0, len - start);
    if (key == keys::Backspace) {
        if (sel > 0) {
            out.text.erase(start, sel);
        } else if (start > 0) {
            out.text.erase(start - 1, 1);
            --start;
        }
        out.selStart = start;
        out.selLength = 0;
        return out;
    }
    if (key < 32 || key == keys::Del) return out;
    // One byte per character: the field holds Windows-1252 text, as the race files do.
    if (key > 255) return out;
    std::string ins(1, static_cast<char>(key));
    out.text.replace(start, sel, ins);
    out.selStart = start + static_cast<int>(ins.size());
    out.selLength = 0;
    return out;
}

// The working values of a number or time field, positions from 1.
struct Work {
    std::string t;  // working copy (kind 8: its ":" written as ".")
    int len = 0;
    int c = 1;         // position of the character right of the caret
    int P = 0;         // the point
    int I = 0, F = 0;  // lengths of the integer part and the fraction
    std::string intPart, frac;
    int L = 0, K = 0;  // last colon, first colon (when there are two)
    int colons = 0;
    int pointAsColon = 0;  // kind 8: position of the ":" read as the point
};

// A position of 0 means the mark is absent. For kind 8, "12:30" becomes "12.30" with pointAsColon
// 3, P 3, intPart "12" and frac "30", so hours and minutes use the same split as a decimal number.
// For kind 7, "1:02:03" gives K 2, L 5 and colons 2.
Work workOf(const std::string& text, int selStart, int kind) {
    Work w;
    w.t = text;
    if (kind == 8 && w.t.find('.') == std::string::npos) {
        size_t colon = w.t.find(':');
        if (colon != std::string::npos) {
            w.t[colon] = '.';
            w.pointAsColon = static_cast<int>(colon) + 1;
        }
    }
    w.len = static_cast<int>(w.t.size());
    w.c = selStart + 1;
    size_t p = w.t.find('.');
    w.P = p == std::string::npos ? 0 : static_cast<int>(p) + 1;
    w.intPart = w.P ? w.t.substr(0, w.P - 1) : w.t;
    w.frac = w.P ? w.t.substr(w.P) : std::string();
    w.I = static_cast<int>(w.intPart.size());
    w.F = static_cast<int>(w.frac.size());
    if (kind == 6 || kind == 7) {
        size_t last = w.t.rfind(':');
        size_t first = w.t.find(':');
        w.L = last == std::string::npos ? 0 : static_cast<int>(last) + 1;
        w.K = (first != std::string::npos && first != last) ? static_cast<int>(first) + 1 : 0;
        w.colons = w.K ? 2 : w.L ? 1 : 0;
    }
    return w;
}

// A position beyond the end gives an empty text where substr alone could throw; one below 1 starts
// at the first character.
std::string from(const std::string& s, int pos1) {  // the characters from position pos1 on
    return pos1 - 1 < static_cast<int>(s.size()) ? s.substr(std::max(0, pos1 - 1)) : std::string();
}

// Pass lets the key through; Beeps and Message refuse it, and refuse turns them into two beeps or
// the format message.
enum class Verdict { Pass, Beeps, Message };

// Judges one printable character for kinds 3 and 5 to 8. It borrows the format and the Work of the
// running FieldKeyPress, which reads overwrite back afterwards, because the checks can turn an
// overtyped key into an inserted one.
struct Checker {
    const DecodedFormat& f;
    const Work& w;
    int overtypeMode;
    bool overwrite;  // placement; the checks may decide it again

    bool overMax(const std::string& s, int max, char key, int pos) const {
        return FieldOverMax(s, max, key, pos, !overwrite);
    }

    // ":" in a minutes-and-seconds or hours-minutes-seconds field. accepted:
    // the colon stands; the integer-part check is skipped.
    Verdict colonRules(bool& accepted) const {
        const int c = w.c, d = f.digits;
        if (w.colons == 2) {
            if (c == w.K || c == w.L) {
                accepted = true;
                return Verdict::Pass;
            }
            return Verdict::Message;
        }
        if (w.colons == 1) {
            if (c == w.L) {
                // Accepted only as far as this method goes: kindRules beeps at a second colon
                // here, and refuse then steps the caret over the existing one. In "1:30" the caret
                // moves from 1 to 2.
                accepted = true;
                return Verdict::Pass;
            }
            if (f.kind == 6) return Verdict::Message;
        }
        // Furthest place a colon can take: 3 for code 6.2 ("12:"), 6 for 7.2 ("12:34:").
        const int lastPlace = f.kind == 7 ? d + 4 : d + 1;
        if (c > lastPlace) return Verdict::Message;
        if (c == 1) return Verdict::Beeps;
        if (f.kind == 7) {
            if (c > w.L) {
                if (w.colons == 0 || (w.P > 0 && c == w.P) || (!overwrite && c == w.L + 1)) {
                    accepted = true;
                    return Verdict::Pass;
                }
                if (leadNum(w.intPart) > limitOf(d)) return Verdict::Message;
                std::string after = from(w.intPart, w.L + 1);
                if (!after.empty()) after.pop_back();
                if (leadNum(after) > 59) return Verdict::Message;
                accepted = true;
                return Verdict::Pass;
            }
        } else if (leadNum(w.t.substr(0, c - 1)) > limitOf(d)) {
            return Verdict::Message;
        }
        return Verdict::Pass;
    }

    // Checks of the integer part, caret at or left of the point.
    Verdict integerPart(char ch) {
        const int c = w.c;
        const bool timeColon = ch == ':' && (f.kind == 6 || f.kind == 7);
        // Overtyping stops at the end of the integer part: with the caret on the point of "12.5",
        // a 3 is inserted, giving "123.5", instead of replacing the point.
        if (!timeColon) overwrite = overtypeMode == 1 && w.I > 0 && c != w.P && c <= w.I;
        if (f.kind == 8 && overMax(w.intPart, 23, ch, c)) return Verdict::Message;
        if (f.kind == 6 && ch == ':' && w.colons == 0) {
            if (c < w.I) {
                // These digits become the seconds: a colon typed after the 1 of "175" would leave
                // 75 on its right and is refused. When overwriting, the character under the caret
                // vanishes and is not counted.
                std::string right = from(w.intPart, overwrite ? c + 1 : c);
                if (leadNum(right) > 59) return Verdict::Message;
            }
            return Verdict::Pass;
        }
        if (f.kind == 7) {
            if (overtypeMode == 1 && w.L > 0 && c == w.L) return Verdict::Beeps;
            if (w.colons == 2) {
                // At or left of the first colon the key goes into the hours.
                if (c > w.K && c <= w.L) {
                    // The minutes lie between the colons. In "1:23:45" they are "23", and a 6
                    // typed over the 2 gives 63, which is refused.
                    if (overMax(w.t.substr(w.K, w.L - w.K - 1), 59, ch, c - w.K)) return Verdict::Message;
                } else if (c > w.L) {
                    if (overMax(from(w.intPart, w.L + 1), 59, ch, c - w.L)) return Verdict::Message;
                }
            } else if (w.colons == 1 && c > w.L) {
                if (ch == ':' && w.P > 0 && c > w.P) return Verdict::Beeps;
                if (overMax(from(w.intPart, w.L + 1), 59, ch, c - w.L)) return Verdict::Message;
            }
        }
        if (f.kind == 6 && w.colons >= 1) {
            if (ch == '.' && !overwrite && c == w.L && w.P == 0) return Verdict::Beeps;
            // Right of the colon the key goes into the seconds; at it, into the minutes.
            if (c > w.L && overMax(from(w.intPart, w.L + 1), 59, ch, c - w.L)) return Verdict::Message;
        }
        // width counts digits only, so the colons already present are added: code 6.2 has width 4
        // and takes "12:34". A minus uses up a place like a digit, the point does not.
        if (!overwrite && ch != '.' && w.I + 1 > f.width + w.colons) return Verdict::Beeps;
        return Verdict::Pass;
    }

    // Decides where a mark may stand, after the value checks have passed: a minus only in first
    // place and only in kind 3, a single point, and no colon right of the point.
    Verdict kindRules(char ch) const {
        const int c = w.c;
        const bool hasMinus = w.t.find('-') != std::string::npos;
        if (f.kind == 3) {
            if (ch == '-' && (hasMinus || c != 1)) return Verdict::Beeps;
            if (ch == '.' && (f.decimals == 0 || w.P > 0)) return Verdict::Beeps;
            return Verdict::Pass;
        }
        if (ch == '-') return Verdict::Beeps;
        if (ch == '.' && (w.P > 0 || (w.K > 0 && c == w.K) || (w.colons == 2 && w.L == w.K + 1 && c == w.L)))
            return Verdict::Beeps;
        if (ch == ':' && f.kind == 7 &&
            (w.colons == 2 || (w.colons == 1 && w.L <= c && c <= w.L + 1 && c <= w.len) || (w.P > 0 && c > w.P)))
            return Verdict::Beeps;
        if (ch == ':' && f.kind == 6 && (w.colons >= 1 || (w.P > 0 && c > w.P))) return Verdict::Beeps;
        return Verdict::Pass;
    }

    // The first verdict other than Pass wins. Right of the point the fraction rules apply,
    // elsewhere integerPart, unless colonRules has accepted a colon; kindRules closes either way.
    Verdict check(char ch) {
        const int c = w.c;
        bool skipInteger = false;
        if (ch == ':' && (f.kind == 6 || f.kind == 7)) {
            Verdict v = colonRules(skipInteger);
            if (v != Verdict::Pass) return v;
        } else {
            if (!isDigit(ch) && ch != '-' && ch != '.') return Verdict::Beeps;
            if (w.P > 0 && c > w.P) {
                overwrite = overtypeMode == 1 && c <= w.len;
                // Minutes end at 59: after "12:" a 6 passes, and a 0 after it makes 60 and is
                // refused.
                if (f.kind == 8 && overMax(w.frac, 59, ch, c - w.P)) return Verdict::Message;
                if (!overwrite && w.F + 1 > f.decimals) return Verdict::Beeps;
                skipInteger = true;
            }
        }
        if (!skipInteger && (w.P == 0 || c <= w.P)) {
            Verdict v = integerPart(ch);
            if (v != Verdict::Pass) return v;
        }
        return kindRules(ch);
    }
};

}  // namespace

DecodedFormat decodeFieldFormat(const FieldFormat& format) {
    DecodedFormat f;
    const double code = format.code;
    auto lastDigit = [](double v) {
        // The code is a single-precision number; its shortest decimal text
        // ("6.2") names the digits.
        char buf[32];
        // The shortest text of the float 6.2 is "6.2", so the digit is 2; the float itself lies
        // slightly below, and cutting its fraction to one digit would give 1.
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v));
        return ec == std::errc() && p > buf && isDigit(p[-1]) ? p[-1] - '0' : 0;
    };
    if (code < 0) {
        f.kind = -1;
        return f;
    }
    if (code > 6 && code < 7) {
        f.kind = 6;
        f.digits = lastDigit(code);
    } else if (code > 7 && code < 8) {
        f.kind = 7;
        f.digits = lastDigit(code);
    } else {
        // 5.5 therefore becomes kind 6 and 8.5 kind 8. A code that rounds to 6 or 7 here names no
        // minute or hour digits, so digits stays 0.
        f.kind = static_cast<int>(std::nearbyint(code));  // halves to the even number
        if (f.kind == 6 || f.kind == 7) f.wholeCode = true;
        if (f.kind > 9) f.kind = 9;
    }
    f.decimals = format.decimals > 0 ? format.decimals : 0;
    switch (f.kind) {
        case 6:
            f.width = f.digits + 2;
            break;
        case 7:
            f.width = f.wholeCode ? 3 : f.digits + 5;
            break;
        case 8:
            // Fixed for HH:MM: the minutes count as a fraction of two digits, whatever
            // format.decimals says.
            f.width = 2;
            f.decimals = 2;
            break;
        default:
            // One place goes to the point: length 6 with 2 decimals leaves 3, pictured as
            // "###.##".
            f.width = format.decimals > 0 ? format.length - format.decimals - 1 : format.length;
            break;
    }
    if (f.kind == 8) {
        f.picture = "HH:MM";
    } else {
        if (f.kind == 6)
            f.picture = std::string(f.digits, 'M') + ":SS";
        else if (f.kind == 7)
            f.picture = f.wholeCode ? "::SS" : std::string(f.digits, 'H') + ":MM:SS";
        else
            f.picture = std::string(std::max(0, f.width), '#');
        if (format.decimals > 0) f.picture += "." + std::string(format.decimals, '#');
    }
    return f;
}

bool FieldOverMax(const std::string& s, int max, char key, int pos, bool insert) {
    const int n = static_cast<int>(s.size());
    std::string would;
    pos = std::max(pos, 1);
    if (pos == 1) {
        would = insert ? key + s : (s.empty() ? std::string(1, key) : key + s.substr(1));
    } else if (pos >= n + 1) {
        would = insert ? s + key : s.substr(0, n - 1) + key;
    } else {
        would = s.substr(0, pos - 1) + key + (insert ? s.substr(pos - 1) : s.substr(pos));
    }
    return leadNum(would) > max;
}

// A printable character ends in one of three ways. Refused, the old text comes back with keyAscii
// 0; overwriting, the new text comes back and keyAscii is also 0; inserted, keyAscii holds the
// character as placed. A 0 alone therefore does not mean refusal.
KeyPressOutcome FieldKeyPress(const FieldEdit& field, int keyAscii, const FieldFormat& format, int overtypeMode) {
    KeyPressOutcome o;
    o.field = field;
    o.keyAscii = keyAscii;
    const DecodedFormat f = decodeFieldFormat(format);
    o.picture = f.picture;
    if (keyAscii == keys::Tab || f.kind < 0) {
        o.field = native(field, keyAscii);
        return o;
    }
    const int kind = f.kind;
    const bool numberKind = kind >= 3 && kind <= 8;
    const bool timeKind = kind == 6 || kind == 7;
    const int len = static_cast<int>(field.text.size());
    const int selStart = std::clamp(field.selStart, 0, len);

    char ch = keyAscii >= 32 && keyAscii <= 126 ? static_cast<char>(keyAscii) : '\0';
    std::string text = field.text;
    if (timeKind && ch == '/') ch = ':';
    if (timeKind && ch == ':') {
        size_t slash = text.find('/');
        if (slash != std::string::npos) text[slash] = ':';
    }
    // Both marks run as the point in kind 8, matching the text workOf rewrites; shown turns it
    // back into a colon.
    if (kind == 8 && (ch == '.' || ch == ':')) ch = '.';
    Work w = workOf(text, selStart, kind);

    o.result = 0;
    auto skipRules = [&] {
        // A dropped key still moves the caret past the mark it stands on.
        if (!numberKind) return;
        if (ch == '.' && w.P > 0 && w.c == w.P)
            o.field.selStart = w.c;
        else if (ch == ':' && w.L > 0 && w.c == w.L)
            o.field.selStart = w.L;
        else if (kind == 3 && ch == '-' && w.c <= w.len && w.t[w.c - 1] == '-')
            o.field.selStart = w.c;
        o.field.selLength = 0;
    };
    // Verdict::Pass drops the key silently, as kind 2 needs. skipRules must run last, since it
    // moves the caret of the field just restored.
    auto refuse = [&](Verdict v) {
        o.keyAscii = 0;
        o.field = field;
        if (v == Verdict::Beeps) o.beeps = 2;
        if (v == Verdict::Message) o.formatMessage = true;
        skipRules();
    };

    // Overtype shortcuts: typing over the point or a colon steps past it.
    if (numberKind && overtypeMode == 1 && ch != '\0' &&
        ((ch == '.' && w.P > 0 && w.c == w.P) || (ch == ':' && ((w.K > 0 && w.c == w.K) || (w.L > 0 && w.c == w.L))))) {
        o.result = 0;
        o.keyAscii = 0;
        o.field = field;
        skipRules();
        return o;
    }
    bool overwrite = overtypeMode == 1 && w.c <= w.len;

    if (keyAscii == keys::Backspace) {
        // Backspace here would delete the point and join the two parts, so the joined number is
        // tested first. "1:30.5" would get 305 seconds and is refused; in kind 8 "12:30" would
        // become 1230, above the limit of 99.
        if (numberKind && w.P > 0 && w.c == w.P + 1) {
            bool tooBig;
            if (timeKind && w.colons > 0)
                tooBig = leadNum(withoutPoint(from(w.t, w.L + 1))) > 59;
            else
                tooBig = std::fabs(leadNum(withoutPoint(w.t))) > limitOf(f.width);
            if (tooBig) {
                refuse(Verdict::Beeps);
                return o;
            }
        }
        o.field = native(field, keyAscii);
        return o;
    }
    if (keyAscii == keys::Enter) {
        o.result = 1;
        if (numberKind) {
            // In kind 8 "24:00" fails because 24 is above 23. A rejected Enter leaves the text for
            // correction and only sets result 0 with the message; empty parts are not tested.
            const double intLimit = kind == 8 ? 23 : limitOf(f.width);
            const double fracLimit = kind == 8 ? 59 : limitOf(f.decimals);
            if ((!w.intPart.empty() && std::fabs(leadNum(w.intPart)) > intLimit) ||
                (!w.frac.empty() && leadNum(w.frac) > fracLimit)) {
                o.result = 0;
                o.formatMessage = true;
            }
        }
        return o;
    }
    if (keyAscii == keys::Esc) {
        o.result = 2;
        return o;
    }
    if (keyAscii == keys::Del) {
        o.keyAscii = 0;
        o.field = FieldEdit{};
        return o;
    }
    if (ch == '\0') {
        // Other control characters and characters beyond ASCII pass unchecked.
        o.field = native(field, keyAscii);
        return o;
    }

    switch (kind) {
        case 0:
            // Only ASCII letters arrive here; accented ones have ch '\0' and were passed on above
            // unchanged.
            if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
            break;
        case 2:
            if (!isDigit(ch) && ch != '-' && ch != '.') {
                refuse(Verdict::Pass);  // dropped without a beep
                return o;
            }
            break;
        case 4:
            if (!isDigit(ch)) {
                refuse(Verdict::Beeps);
                return o;
            }
            break;
        case 3:
        case 5:
        case 6:
        case 7:
        case 8: {
            Checker checker{f, w, overtypeMode, overwrite};
            Verdict v = checker.check(ch);
            overwrite = checker.overwrite;
            if (v != Verdict::Pass) {
                refuse(v);
                return o;
            }
            break;
        }
        default:
            break;
    }

    const char shown = kind == 8 && ch == '.' ? ':' : ch;
    if (overwrite) {
        std::string t = w.t;
        // workOf wrote the colon as a point; without putting it back the field would show "12.30".
        if (w.pointAsColon) t[w.pointAsColon - 1] = ':';
        o.field.text = t.substr(0, w.c - 1) + shown + from(t, w.c + 1);
        o.field.selStart = w.c;
        o.field.selLength = 0;
        o.keyAscii = 0;
        return o;
    }
    if (len + 1 > format.length) {
        // A full field takes no more characters; no beep.
        o.keyAscii = 0;
        o.field = field;
        return o;
    }
    o.keyAscii = static_cast<unsigned char>(shown);
    o.field = native(field, o.keyAscii);
    return o;
}

// Each character meets the field its predecessor left, so the limits apply to the growing text.
// The selection goes first and stays gone even when every pasted character is refused. result
// remains -1, and a format message is reduced to the beeps.
KeyPressOutcome FieldPaste(const FieldEdit& field, const std::string& pasted, const FieldFormat& format,
                           int overtypeMode) {
    KeyPressOutcome o;
    o.field = field;
    o.result = -1;
    const DecodedFormat f = decodeFieldFormat(format);
    o.picture = f.picture;
    // The pasted text replaces the selection, as typing does.
    if (o.field.selLength > 0) o.field = native(o.field, keys::Backspace);
    bool refused = false;
    for (unsigned char ch : pasted) {
        // Enter, Esc, Backspace or DEL inside a paste would act as commands in FieldKeyPress, so
        // they are passed over without counting as refused.
        if (ch < 32 || ch == keys::Del) continue;
        KeyPressOutcome k = FieldKeyPress(o.field, ch, format, overtypeMode);
        // Dropped: beeps, the format message, or nothing moved at all (a full field).
        if (k.beeps > 0 || k.formatMessage ||
            (k.keyAscii == 0 && k.field.text == o.field.text && k.field.selStart == o.field.selStart))
            refused = true;
        // Taken over even after a refusal, which may have stepped the caret past a point or colon.
        o.field = k.field;
    }
    if (refused) o.beeps = 2;
    o.keyAscii = 0;
    return o;
}

KeyDownOutcome FieldKeyDown(const FieldEdit& field, int keyCode, int shift, const FieldFormat& format, int overtypeMode,
                            bool formKeyPreview) {
    KeyDownOutcome o;
    o.field = field;
    o.keyCode = keyCode;
    o.overtypeMode = overtypeMode;
    const double code = format.code;
    // With checking off no key is applied here: the field comes back as it was and Insert does not
    // toggle.
    if (code < 0) return o;
    const DecodedFormat f = decodeFieldFormat(format);
    if (keyCode == keys::DeleteKey) {
        const std::string& t = field.text;
        size_t p = t.find('.');
        const int c = field.selStart + 1;
        // The caret stands directly left of the point, so Delete would join the two parts and the
        // joined value is tested. Kind 3 with length 6 and 2 decimals allows 999: "1.25" may lose
        // its point, "12.34" may not.
        if (p != std::string::npos && c == static_cast<int>(p) + 1) {
            bool tooBig = false;
            if ((code > 6 && code < 7) || (code > 7 && code < 8)) {
                size_t colon = t.rfind(':');
                if (colon != std::string::npos)
                    tooBig = leadNum(withoutPoint(t.substr(colon + 1))) > 59;
                else
                    tooBig = leadNum(withoutPoint(t)) > limitOf(f.width);
            } else if (code == 3 || code == 5) {
                tooBig = std::fabs(leadNum(withoutPoint(t))) > limitOf(format.length - format.decimals - 1);
            }
            if (tooBig) {
                o.keyCode = 0;
                o.beeps = 2;
                return o;
            }
        }
        // The key passes: the field deletes the selection or the character right of the caret.
        int len = static_cast<int>(t.size());
        int start = std::clamp(field.selStart, 0, len);
        int sel = std::clamp(field.selLength, 0, len - start);
        o.field.text.erase(start, sel > 0 ? sel : 1);
        o.field.selStart = start;
        o.field.selLength = 0;
        return o;
    }
    if (keyCode == keys::InsertKey) {
        // Swaps 0 and 1. The caret is rebuilt even when the form does the toggling.
        if (!formKeyPreview) o.overtypeMode = overtypeMode ^ 1;
        o.recreateCaret = true;
    }
    return o;
}

// Blank text gives defaultCode and stays as it is; that test also makes keyText[0] below valid.
// Enter is emptied but returns 0, and text that matches no key returns 0 untouched.
int MapConsoleKey(std::string& keyText, int defaultCode, int tabCode, int shiftTabCode, int pgUpCode, int pgDnCode,
                  int escCode) {
    if (keyText.find_first_not_of(' ') == std::string::npos) return defaultCode;
    int result = 0;
    if (keyText[0] == 27) {
        result = escCode;
        keyText.clear();
    }
    // The length 2 is needed: the text starts with a zero byte, and a plain literal would end
    // there.
    if (keyText == std::string("\0\x0F", 2)) {
        result = shiftTabCode;
        keyText.clear();
    } else if (keyText == std::string("\0I", 2)) {
        result = pgUpCode;
        keyText.clear();
    } else if (keyText == std::string("\0Q", 2)) {
        result = pgDnCode;
        keyText.clear();
    } else if (keyText == "\t") {
        result = tabCode;
        keyText.clear();
    }
    if (keyText == "\r") keyText.clear();
    return result;
}

}  // namespace vexal
