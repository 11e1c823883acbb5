#pragma once
// Whether two texts are equal, compared a machine word at a time without a
// library call. The timing screen checks every text it keeps against its
// source on every tick (racer texts, run texts, speeds), and these texts are
// short.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vexal {

inline bool sameText(std::string_view a, std::string_view b) noexcept {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    auto word = [](const char* at) {
        std::uint64_t w;
        std::memcpy(&w, at, sizeof w);
        return w;
    };
    auto half = [](const char* at) {
        std::uint32_t w;
        std::memcpy(&w, at, sizeof w);
        return w;
    };
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8)
            if (word(p + i) != word(q + i)) return false;
        return word(p + n - 8) == word(q + n - 8);
    }
    if (n >= 4) return half(p) == half(q) && half(p + n - 4) == half(q + n - 4);
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] != q[i]) return false;
    return true;
}

// Whether a text is all blanks (or empty), looked at a word at a time: a
// free slot's racer text is 35 of them.
inline bool blankText(std::string_view text) noexcept {
    constexpr std::uint64_t blanks = 0x2020202020202020;
    const std::size_t n = text.size();
    const char* p = text.data();
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, sizeof w);
        if (w != blanks) return false;
    }
    for (; i < n; ++i)
        if (p[i] != ' ') return false;
    return true;
}

// Sets a kept text to another: one of the same length (a running time that
// moved on, a row that changed) is copied over in place, a short one a
// word or two at a time without a library call.
inline void keepText(std::string& kept, std::string_view text) {
    const std::size_t n = text.size();
    if (kept.size() != n) {
        kept.assign(text);
        return;
    }
    char* to = kept.data();
    const char* from = text.data();
    // Both words are read before either is written: the texts may overlap.
    if (n >= 8 && n <= 16) {
        std::uint64_t head, tail;
        std::memcpy(&head, from, sizeof head);
        std::memcpy(&tail, from + n - 8, sizeof tail);
        std::memcpy(to, &head, sizeof head);
        std::memcpy(to + n - 8, &tail, sizeof tail);
    } else if (n >= 4 && n < 8) {
        std::uint32_t head, tail;
        std::memcpy(&head, from, sizeof head);
        std::memcpy(&tail, from + n - 4, sizeof tail);
        std::memcpy(to, &head, sizeof head);
        std::memcpy(to + n - 4, &tail, sizeof tail);
    } else if (n > 16) {
        std::memmove(to, from, n);
    } else {
        for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    }
}

}  // namespace vexal
