#pragma once
// Where a timing point's live record lies, by the point's name: "START",
// "FINISH", "I1".."I5" (intermediates) or "S0".."S6" (speed traps). 0 for a
// point that is not in use.

#include <cstddef>
#include <string_view>

#include "common/text_routines.h"
#include "live/live_link.h"

namespace vexal {

inline int liveSectionIndex(const LiveLink& live, std::string_view name) {
    const std::string_view n = TrimView(name);
    if (n == "START") return live.IntPointMap[0];
    if (n == "FINISH") return live.IntPointMap[8];
    if (n.size() == 2 && (n[0] == 'I' || n[0] == 'S') && n[1] >= '0' && n[1] <= '6') {
        const auto k = static_cast<std::size_t>(n[1] - '0' + 1);
        return n[0] == 'I' ? live.IntPointMap[k] : live.SpeedPointMap[k];
    }
    return 0;
}

}  // namespace vexal
