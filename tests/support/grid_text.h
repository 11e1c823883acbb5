#pragma once
// The timing screen's 28 lines of 114 characters as painted, one line each,
// for comparing a screen with a golden copy and for failure messages.

#include <string>

#include "timing/timing_grid.h"

namespace vexal {

inline std::string gridText(const TimingGrid& grid) {
    const auto cells = grid.paint();
    std::string out;
    out.reserve((GridColumns + 1) * GridRows);
    for (const auto& row : cells) {
        for (const GridCell& c : row) out += c.ch;
        out += '\n';
    }
    return out;
}

}  // namespace vexal
