/*
 * Cuts, pads and aligns UTF-8 text by character position, so a column holds whole characters
 * whatever their byte length. byteOffset turns a character count into a byte offset, and the cuts
 * are made at the offsets it gives. fitText and rightText build their string through the append
 * forms, and startField is rightText at width 3.
 */
#include "ranking/text_columns.h"

#include <algorithm>

#include "common/text_routines.h"

namespace vexal {

namespace {

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte offset of character index n (0-based), or text.size() past the end.
size_t byteOffset(std::string_view text, size_t n) {
    // Plain ASCII up to and with the byte after the n-th character (the
    // labels and lines shown every tick): each character is one byte.
    const size_t ascii = std::min(text.size(), n + 1);
    size_t k = 0;
    while (k < ascii && static_cast<unsigned char>(text[k]) < 0x80) ++k;
    // The byte at n is checked too, because a continuation byte there belongs to the character
    // before it, as the loop below counts.
    if (k == ascii) return std::min(text.size(), n);
    // Each turn steps over one lead byte and its continuation bytes: for "Mü" and n = 2, i goes 0,
    // 1, 3.
    size_t i = 0;
    while (n > 0 && i < text.size()) {
        ++i;
        while (i < text.size() && isContinuation(text[i])) ++i;
        --n;
    }
    return i;
}

}  // namespace

std::string_view charColumns(std::string_view line, int start, int length) {
    if (start < 1 || length <= 0) return {};
    const size_t from = byteOffset(line, static_cast<size_t>(start - 1));
    if (from >= line.size()) return {};
    const std::string_view rest = line.substr(from);
    return rest.substr(0, byteOffset(rest, static_cast<size_t>(length)));
}

int charCount(std::string_view text) {
    int n = 0;
    for (char c : text) n += isContinuation(c) ? 0 : 1;
    return n;
}

std::string fitText(std::string_view text, int width) {
    std::string out;
    appendFitText(out, text, width);
    return out;
}

std::string rightText(std::string_view text, int width) {
    std::string out;
    appendRightText(out, text, width);
    return out;
}

void appendFitText(std::string& out, std::string_view text, int width) {
    if (width <= 0) return;
    const std::string_view kept = text.substr(0, byteOffset(text, static_cast<size_t>(width)));
    out.append(kept);
    const int have = charCount(kept);
    if (have < width) out.append(static_cast<size_t>(width - have), ' ');
}

void appendRightText(std::string& out, std::string_view text, int width) {
    if (width <= 0) return;
    const int have = charCount(text);
    if (have >= width) {
        // The first have - width characters are dropped: "12345" in width 3 skips 2 and leaves
        // "345".
        out.append(text.substr(byteOffset(text, static_cast<size_t>(have - width))));
        return;
    }
    out.append(static_cast<size_t>(width - have), ' ');
    out.append(text);
}

std::string startField(std::string_view stored) {
    return rightText(TrimStr(stored), 3);
}

}  // namespace vexal
