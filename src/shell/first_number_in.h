#pragma once
// The first run of digits in a text: the bib in "Bib 123 on course", the
// stack entry in "#4 10:02:13.45". Header only, so every subsystem that reads
// a number out of a pick-list line can use it without linking the shell.

#include <string>
#include <string_view>

namespace vexal {

// The digits 0..9 from the first digit of text up to the next non-digit; ""
// when the text holds no digit.
inline std::string FirstNumberIn(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            out += c;
        else if (!out.empty())
            break;
    }
    return out;
}

}  // namespace vexal
