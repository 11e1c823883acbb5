#pragma once
// The timing screen's 28 lines of 114 characters as painted, one line each,
// for comparing a screen with a golden copy and for failure messages.

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

// Every visible label, one line each: zone, slot, form row and column,
// width, fore and back colour (hex) and the text in quotes.
inline std::string dumpLabels(const TimingGrid& grid) {
    std::ostringstream out;
    const char* names[] = {"HDR", "BLU", "RED", "CRS"};
    const Zone zones[] = {Zone::Header, Zone::Blue, Zone::Red, Zone::CourseInfo};
    for (int k = 0; k < 4; ++k) {
        const Zone z = zones[k];
        const auto [r0, c0] = grid.origin(z);
        for (int s = 1; s <= grid.labelCount(z); ++s) {
            const ScreenLabel* l = grid.label(z, s);
            if (!l || !l->visible || l->text.empty()) continue;
            const ScreenLabelRec& rec = grid.cells(z)[static_cast<std::size_t>(s)];
            char buf[96];
            std::snprintf(buf, sizeof buf, "%s %3d r%02d c%03d w%03d %08X %08X ", names[k], s, rec.Row + r0,
                          rec.Col + c0, static_cast<int>(rec.Width), static_cast<unsigned>(l->fore),
                          static_cast<unsigned>(l->back));
            out << buf << '"' << l->text << "\"\n";
        }
    }
    return out.str();
}

// Every visible label, course-information frame and fixed control as placed
// on the form (clipped to its container), with a name for messages. The
// ignore and arm banners, which cover a row on purpose while shown, are left
// out.
inline std::vector<std::pair<std::string, FormPlace>> placedLabels(const TimingGrid& grid) {
    std::vector<std::pair<std::string, FormPlace>> out;
    const char* names[] = {"HDR", "BLU", "RED", "CRS"};
    const Zone zones[] = {Zone::Header, Zone::Blue, Zone::Red, Zone::CourseInfo};
    for (int k = 0; k < 4; ++k) {
        const Zone z = zones[k];
        if (!grid.panelVisible(z) || (z == Zone::CourseInfo && !grid.twoCourses())) continue;
        const auto [r0, c0] = grid.origin(z);
        const int right = c0 + grid.containerWidth(z);
        for (int s = 1; s <= grid.labelCount(z); ++s) {
            const ScreenLabel* l = grid.label(z, s);
            if (!l || (!l->visible && z != Zone::CourseInfo)) continue;
            const ScreenLabelRec& rec = grid.cells(z)[static_cast<std::size_t>(s)];
            FormPlace at{rec.Row + r0, rec.Col + c0, rec.Width};
            at.width = std::min(at.width, right - at.col + 1);
            if (at.width <= 0 || rec.Row > grid.containerHeight(z)) continue;
            std::string name = std::string(names[k]) + " " + std::to_string(s);
            if (z != Zone::CourseInfo) name += " \"" + l->text + "\"";
            out.emplace_back(name, at);
        }
    }
    out.emplace_back("RunningTime", grid.runningTimePlace());
    if (grid.DisplayButton.visible)
        out.emplace_back("cmdDisplay \"" + grid.DisplayButton.text + "\"", TimingGrid::DisplayButtonPlace);
    return out;
}

}  // namespace vexal
