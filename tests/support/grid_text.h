#pragma once
// The timing screen's 28 lines of 114 characters as painted, one line each,
// for comparing a screen with a golden copy and for failure messages.

#include <string>

#include "timing/timing_grid.h"

namespace vexal {

// One cell's character as UTF-8.
inline void appendCell(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The grid's lines, each cell one character (UTF-8 text).
inline std::string gridText(const TimingGrid& grid) {
    const auto cells = grid.paint();
    std::string out;
    out.reserve((GridColumns + 1) * GridRows);
    for (const auto& row : cells) {
        for (const GridCell& c : row) appendCell(out, c.ch);
        out += '\n';
    }
    return out;
}

}  // namespace vexal
