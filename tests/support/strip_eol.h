#pragma once
// A line without any character of the timer's end code: what the tests of
// the line routines compare the program's one-pass strip with.

#include <string>
#include <string_view>

namespace vexal {

// found = -1 when one went, else 0.
inline std::string StripEolFlag(std::string_view text, int timerEol, int& found) {
    found = 0;
    const std::size_t first =
        timerEol >= 0 && timerEol < 256 ? text.find(static_cast<char>(timerEol)) : std::string_view::npos;
    if (first == std::string_view::npos) return std::string(text);
    found = -1;
    std::string out(text.substr(0, first));
    for (char c : text.substr(first + 1))
        if (c != static_cast<char>(timerEol)) out += c;
    return out;
}

inline std::string StripEol(std::string_view text, int timerEol) {
    int found = 0;
    return StripEolFlag(text, timerEol, found);
}

}  // namespace vexal
