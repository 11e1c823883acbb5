#pragma once
// Reading fields straight out of the bytes of a written file.

#include <cstdint>
#include <cstring>
#include <string>

#include "support/temp_dir.h"

namespace vexal::test {

struct FileView {
    std::string bytes;
    explicit FileView(const std::string& path) : bytes(TempDir::readFile(path)) {}
    std::size_t size() const { return bytes.size(); }
    std::string text(std::size_t offset, std::size_t width) const { return bytes.substr(offset, width); }
    int i16(std::size_t offset) const {
        auto lo = static_cast<unsigned char>(bytes[offset]);
        auto hi = static_cast<unsigned char>(bytes[offset + 1]);
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
    }
    double f64(std::size_t offset) const {
        double d;
        std::memcpy(&d, bytes.data() + offset, 8);
        return d;
    }
    // Offset of byte `offset` of record r (1-based) of recSize-byte records.
    static std::size_t at(int r, std::size_t recSize, std::size_t offset) {
        return static_cast<std::size_t>(r - 1) * recSize + offset;
    }
};

inline std::string padded(const std::string& t, std::size_t width) {
    std::string s = t;
    s.resize(width, ' ');
    return s;
}

}  // namespace vexal::test
