/*
 * Moves single fields between a record's raw bytes and memory values: text, 16-bit integers and
 * doubles. Text takes a fast path when isAscii finds no high bit, since such bytes are the same in
 * Windows-1252 and UTF-8; otherwise it goes through the cp1252 conversions. Numbers are put
 * together low byte first whatever the host's byte order. Nothing here checks bounds, so the
 * caller must pass a buffer that covers offset plus field width, and a width that is not negative.
 */
#include "racefiles/record_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "common/cp1252.h"

namespace vexal::rec {

// Eight bytes at a time: every text of every record read or written passes here.
bool isAscii(const void* bytes, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        // Copied rather than read through a cast pointer, because a field may start at an
        // unaligned offset.
        std::memcpy(&w, p + i, sizeof w);
        if (w & 0x8080808080808080ULL) return false;
    }
    // The up to seven bytes left over; with n = 0 neither loop runs and the answer is true.
    for (; i < n; ++i)
        if (p[i] >= 0x80) return false;
    return true;
}

std::string getText(const std::uint8_t* bytes, int offset, int width) {
    // Most texts are plain ASCII: no conversion needed.
    if (isAscii(bytes + offset, static_cast<std::size_t>(width)))
        return std::string(reinterpret_cast<const char*>(bytes + offset), static_cast<std::size_t>(width));
    // The result can have more bytes than width: 0xE9 becomes the two bytes C3 A9.
    return cp1252ToUtf8(
        std::string_view(reinterpret_cast<const char*>(bytes + offset), static_cast<std::size_t>(width)));
}

void getTextInto(std::string& out, const std::uint8_t* bytes, int offset, int width) {
    const auto w = static_cast<std::size_t>(width);
    if (isAscii(bytes + offset, w)) {
        // A text read over one of its field's width (a record decoded again
        // into the same value) only needs its characters copied.
        if (out.size() == w)
            std::memcpy(out.data(), bytes + offset, w);
        else
            out.assign(reinterpret_cast<const char*>(bytes + offset), w);
        return;
    }
    out = getText(bytes, offset, width);
}

void putText(std::uint8_t* bytes, int offset, int width, std::string_view utf8) {
    const auto w = static_cast<std::size_t>(width);
    if (isAscii(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size())) {
        std::size_t n = std::min(w, utf8.size());
        std::memcpy(bytes + offset, utf8.data(), n);
        // "AB" in a field of 5 gets three spaces, so no old bytes of the field remain.
        std::memset(bytes + offset + n, ' ', w - n);
        return;
    }
    // Converted before cutting, as a cut at w UTF-8 bytes could split a character.
    std::string single = singleByteText(utf8, w);
    single.resize(w, ' ');
    std::memcpy(bytes + offset, single.data(), static_cast<std::size_t>(width));
}

std::int16_t getInt16(const std::uint8_t* bytes, int offset) {
    // FE FF gives 0xFFFE, which the signed cast turns into -2.
    auto v = static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
    return static_cast<std::int16_t>(v);
}

void putInt16(std::uint8_t* bytes, int offset, std::int16_t value) {
    auto v = static_cast<std::uint16_t>(value);
    bytes[offset] = static_cast<std::uint8_t>(v & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(v >> 8);
}

double getDouble(const std::uint8_t* bytes, int offset) {
    std::uint64_t v = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, bytes + offset, sizeof v);
    } else {
        // From the highest byte down, so bytes[offset] ends up lowest.
        for (int i = 7; i >= 0; --i) v = (v << 8) | bytes[offset + i];
    }
    return std::bit_cast<double>(v);
}

void putDouble(std::uint8_t* bytes, int offset, double value) {
    auto v = std::bit_cast<std::uint64_t>(value);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(bytes + offset, &v, sizeof v);
        return;
    }
    for (int i = 0; i < 8; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(v & 0xFF);
        v >>= 8;
    }
}

std::string fitText(std::string_view utf8, int width) {
    // Through the single-byte form so that the width counts characters.
    std::string single = singleByteText(utf8, static_cast<std::size_t>(width));
    single.resize(static_cast<std::size_t>(width), ' ');
    return cp1252ToUtf8(single);
}

}  // namespace vexal::rec
