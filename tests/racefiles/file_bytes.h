#pragma once
// Byte-level helpers for the race-file tests: fixtures are laid out byte by
// byte here, independently of the codec under test.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace vexal::test {

using Bytes = std::vector<std::uint8_t>;

// Bytes of a race file of n categories: the header and three records a category.
inline std::uintmax_t raceFileSize(int numCats) {
    return 1280 + 3840ULL * static_cast<unsigned>(numCats);
}

inline Bytes spaces(std::size_t n) {
    return Bytes(n, ' ');
}

inline void putTxt(Bytes& b, std::size_t off, const std::string& text) {
    std::memcpy(b.data() + off, text.data(), text.size());
}
inline void putI16(Bytes& b, std::size_t off, int v) {
    auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
    b[off] = static_cast<std::uint8_t>(u & 0xFF);
    b[off + 1] = static_cast<std::uint8_t>(u >> 8);
}
inline void putF64(Bytes& b, std::size_t off, double v) {
    auto u = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) b[off + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(u >> (8 * i));
}
inline std::string txtAt(const Bytes& b, std::size_t off, std::size_t n) {
    return std::string(reinterpret_cast<const char*>(b.data() + off), n);
}
inline int i16At(const Bytes& b, std::size_t off) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[off] | (b[off + 1] << 8)));
}
inline double f64At(const Bytes& b, std::size_t off) {
    std::uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = (u << 8) | b[off + static_cast<std::size_t>(i)];
    return std::bit_cast<double>(u);
}

inline Bytes readBytes(const std::string& path) {
    std::string s = TempDir::readFile(path);
    return Bytes(s.begin(), s.end());
}
inline void writeBytes(const std::string& path, const Bytes& b) {
    TempDir::writeFile(path, std::string(b.begin(), b.end()));
}
// Record r (1-based) of a file of recSize-byte records.
inline Bytes record(const Bytes& file, int r, std::size_t recSize) {
    std::size_t off = static_cast<std::size_t>(r - 1) * recSize;
    return Bytes(file.begin() + static_cast<long>(off), file.begin() + static_cast<long>(off + recSize));
}
inline void append(Bytes& file, const Bytes& rec) {
    file.insert(file.end(), rec.begin(), rec.end());
}

// A digest of a layout's text (FNV-1a): a released layout's table, read
// back as text, must keep the digest it was released with.
inline std::uint64_t digestOf(const std::string& text) {
    std::uint64_t h = 14695981039346656037ULL;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

}  // namespace vexal::test
