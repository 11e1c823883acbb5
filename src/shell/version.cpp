/*
 * Builds the program's version texts from separate numbers and reads such texts back into number
 * lists that can be compared part by part.
 */
#include "shell/version.h"

#include <algorithm>

namespace vexal {

std::string makeVersionNumber(int major, int minor, int revision) {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(revision);
}

std::string makeVersionText(int major, int minor, int revision) {
    // A number turned to text keeps a place for its sign: a blank for a
    // positive major number.
    std::string head = major < 0 ? std::to_string(major) : " " + std::to_string(major);
    return head + "." + std::to_string(minor) + "." + std::to_string(revision);
}

std::string makeProgramTitle(std::string_view programName, std::string_view versionNumber) {
    return std::string(programName) + "  v" + std::string(versionNumber);
}

std::optional<std::vector<long>> parseVersion(std::string_view text) {
    constexpr std::size_t maxParts = 8;
    constexpr std::size_t maxDigits = 9;
    std::vector<long> parts;
    std::size_t i = 0;
    while (true) {
        std::size_t start = i;
        long value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            value = value * 10 + (text[i] - '0');
            ++i;
            if (i - start > maxDigits) return std::nullopt;
        }
        if (i == start) return std::nullopt;  // empty part or a character that is no digit
        parts.push_back(value);
        if (parts.size() > maxParts) return std::nullopt;
        if (i == text.size()) break;
        if (text[i] != '.') return std::nullopt;
        // Moving past the dot sends the loop on to another part, so a trailing dot, as in "2.",
        // meets the empty-part test and gives nothing.
        ++i;
    }
    return parts;
}

// The first differing part decides and later ones are not looked at: "2.3" against "2.2.13"
// differs at the second part, 3 against 2, and gives 1. Numbers are compared, not text, so 13 is
// newer than 9.
int compareVersions(const std::vector<long>& a, const std::vector<long>& b) {
    std::size_t n = std::max(a.size(), b.size());
    for (std::size_t k = 0; k < n; ++k) {
        long x = k < a.size() ? a[k] : 0;
        long y = k < b.size() ? b[k] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

}  // namespace vexal
