/*
 * Converts text between single-byte Windows-1252 and UTF-8, in both directions. kHigh serves both
 * ways: decoding indexes it by byte and encoding searches it for the code point, so the two stay
 * inverse as long as its entries are distinct. UTF-8 input is walked by nextCodePoint, which moves
 * its index forward on every call, malformed or not, so the loops of singleByteText and utf8Length
 * end and count a bad sequence as one character.
 */
#include "common/cp1252.h"

#include <algorithm>
#include <cstdint>

namespace vexal {

namespace {

// Code points of bytes 0x80..0x9F; the rest of the bytes are their own code point.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes are enough because the largest value passed is 0x2122. 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

int byteFor(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    // The five undefined bytes are found here as well; U+0080, which the table lacks, ends as '?'.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp) return 0x80 + i;
    return '?';
}

// Decodes one UTF-8 sequence at text[i]; advances i. Malformed input gives -1.
long nextCodePoint(std::string_view text, std::size_t& i) {
    auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        ++i;
        return -1;
    }
    std::size_t j = i + 1;
    for (int k = 0; k < extra; ++k, ++j) {
        if (j >= text.size() || (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) {
            // Resume at the byte that broke the sequence, not after it: C3 41 gives '?' and then
            // 'A'.
            i = j;
            return -1;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
    }
    i = j;
    // Smallest value each length may carry; anything below has a shorter form, so C0 80 is
    // refused.
    static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    return static_cast<long>(cp);
}

}  // namespace

std::string cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    cp1252ToUtf8(bytes, out);
    return out;
}

void cp1252ToUtf8(std::string_view bytes, std::string& out) {
    // Plain ASCII, most of what the files hold, is its own UTF-8. The look
    // at every byte has no early way out, so it runs many bytes at a time.
    unsigned char high = 0;
    for (char c : bytes) high |= static_cast<unsigned char>(c);
    if (high < 0x80) {
        out.assign(bytes);
        return;
    }
    // From here bytes must not view out's own buffer, which is about to be overwritten.
    out.clear();
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else if (b < 0xA0) {
            appendUtf8(out, kHigh[b - 0x80]);
        } else {
            appendUtf8(out, b);
        }
    }
}

std::string singleByteText(std::string_view utf8, std::size_t maxChars) {
    std::string out;
    out.reserve(std::min(utf8.size(), maxChars));
    for (std::size_t i = 0; i < utf8.size() && out.size() < maxChars;) {
        long cp = nextCodePoint(utf8, i);
        // One byte per turn, so out.size() counts characters against maxChars.
        out += static_cast<char>(cp < 0 ? '?' : byteFor(static_cast<char32_t>(cp)));
    }
    return out;
}

std::size_t utf8Length(std::string_view utf8) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        nextCodePoint(utf8, i);
        ++n;
    }
    return n;
}

}  // namespace vexal
