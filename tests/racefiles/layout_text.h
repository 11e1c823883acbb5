#pragma once
// A released layout read back as text, one line a field, for the digests
// the released layouts must keep.

#include <string>

#include "racefiles/layout_steps.h"

namespace vexal::test {

// "Sect(3).IntSec", "BestTime(11)", "TotalKey".
inline std::string fieldName(const layout::Spot& s) {
    std::string name;
    if (!s.group.empty()) name = std::string(s.group) + "(" + std::to_string(s.groupIndex) + ").";
    name += std::string(s.name);
    if (s.nameIndex >= 0) name += "(" + std::to_string(s.nameIndex) + ")";
    return name;
}

// One line a field: its name, offset, width and kind.
inline std::string tableText(const layout::ReleasedLayout& l) {
    std::string text;
    for (std::size_t i = 0; i < l.spots.count(); ++i) {
        const layout::Spot& s = l.spots[i];
        text += fieldName(s) + " " + std::to_string(s.offset) + " " + std::to_string(s.width) + " " +
                std::to_string(static_cast<int>(s.kind)) + "\n";
    }
    return text;
}

}  // namespace vexal::test
