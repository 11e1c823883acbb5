/*
 * Cuts the pattern at its placeholders into fixed pieces, then walks the line from left to right,
 * matching the pieces in order and collecting what lies between them.
 */
#include "common/placeholder_texts.h"

#include <cctype>

#include "common/text_routines.h"

namespace vexal {

namespace {

bool isPlaceholderAt(const std::string& p, std::size_t at) {
    return at + 4 < p.size() && p[at] == 'X' && p[at + 4] == 'X' &&
           std::islower(static_cast<unsigned char>(p[at + 1])) && std::islower(static_cast<unsigned char>(p[at + 2])) &&
           std::islower(static_cast<unsigned char>(p[at + 3]));
}

}  // namespace

std::optional<std::vector<std::string>> placeholderTexts(const std::string& line, const std::string& pattern) {
    // Each placeholder opens a new piece, so words[w] is the fixed text right after the w-th one,
    // empty if the pattern ends there.
    std::vector<std::string> words{""};
    const std::string p = TrimStr(pattern);
    for (std::size_t i = 0; i < p.size();) {
        if (isPlaceholderAt(p, i)) {
            words.emplace_back();
            i += 5;
        } else {
            words.back() += p[i++];
        }
    }
    const std::string l = TrimStr(line);
    if (l.rfind(words.front(), 0) != 0) return std::nullopt;
    std::size_t pos = words.front().size();
    std::vector<std::string> held;
    for (std::size_t w = 1; w < words.size(); ++w) {
        const std::string& next = words[w];
        std::size_t end;
        // The last piece is matched at the line's end, so the last value may contain it: "Lap
        // XabcX of XdefX." reads "Lap 3 of 1.5." as "3" and "1.5".
        if (w + 1 == words.size()) {
            if (l.size() < pos + next.size() || l.compare(l.size() - next.size(), next.size(), next) != 0)
                return std::nullopt;
            end = l.size() - next.size();
        } else {
            // With no text between two placeholders, nothing tells where the first value ends.
            if (next.empty()) return std::nullopt;
            end = l.find(next, pos);
            if (end == std::string::npos) return std::nullopt;
        }
        held.push_back(l.substr(pos, end - pos));
        pos = end + next.size();
    }
    return held;
}

}  // namespace vexal

