#pragma once
// The better of a racer's two run times, the sort key of rankings by best run.

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

namespace vexal {

namespace run_compare_detail {

inline std::string_view trimmed(std::string_view t) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return t;
}

// A plain number text: digits, at most one ".", a "-" only in front; no ":".
inline bool isPlainNumber(std::string_view t) {
    if (t.empty()) return false;
    bool point = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (c >= '0' && c <= '9') continue;
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c == '-' && i == 0) continue;
        return false;
    }
    return true;
}

// The time in whole 1/100000 s, so equal times compare equal whatever their texts.
inline long long wholeUnits(std::string_view t) {
    std::string s(t);
    double v = std::strtod(s.c_str(), nullptr);
    return std::llround(v * 100000.0);
}

}  // namespace run_compare_detail

// The better (smaller) of a racer's run-1 and run-2 times: both trimmed; a
// missing time whose status begins with "D" counts as "00999.99"; the run-1
// text unless the run-2 text is a number and strictly smaller (a tie keeps
// run 1); nine spaces when the run-1 text is not a number.
inline std::string BetterRunTime(std::string_view run1Time, std::string_view run2Time, std::string_view run1Status,
                                 std::string_view run2Status) {
    using namespace run_compare_detail;
    std::string_view t1 = trimmed(run1Time);
    std::string_view t2 = trimmed(run2Time);
    if (t1.empty() && !run1Status.empty() && run1Status.front() == 'D') t1 = "00999.99";
    if (t2.empty() && !run2Status.empty() && run2Status.front() == 'D') t2 = "00999.99";
    if (!isPlainNumber(t1)) return std::string(9, ' ');
    if (isPlainNumber(t2) && wholeUnits(t2) < wholeUnits(t1)) return std::string(t2);
    return std::string(t1);
}

}  // namespace vexal
