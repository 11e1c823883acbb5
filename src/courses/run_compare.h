#pragma once
// The better of a racer's two run times, the sort key of rankings by best run.

#include <cmath>
#include <string>
#include <string_view>

#include "common/text_routines.h"

namespace vexal {

namespace run_compare_detail {

// The time in whole 1/100000 s, so equal times compare equal whatever their texts.
inline long long wholeUnits(std::string_view t) {
    return std::llround(SafeVal(t) * 100000.0);
}

}  // namespace run_compare_detail

// The better (smaller) of a racer's run-1 and run-2 times: both trimmed; a
// missing time whose status begins with "D" counts as "00999.99"; the run-1
// text unless the run-2 text is a number and strictly smaller (a tie keeps
// run 1); nine spaces when the run-1 text is not a number.
inline std::string BetterRunTime(std::string_view run1Time, std::string_view run2Time, std::string_view run1Status,
                                 std::string_view run2Status) {
    using namespace run_compare_detail;
    std::string t1 = TrimStr(run1Time);
    std::string t2 = TrimStr(run2Time);
    if (t1.empty() && !run1Status.empty() && run1Status.front() == 'D') t1 = "00999.99";
    if (t2.empty() && !run2Status.empty() && run2Status.front() == 'D') t2 = "00999.99";
    if (!IsNumText(t1, false, false)) return std::string(9, ' ');
    if (IsNumText(t2, false, false) && wholeUnits(t2) < wholeUnits(t1)) return t2;
    return t1;
}

}  // namespace vexal
